#pragma once
#include <QDialog>
#include <QString>

#include "platform/Edition.h"

class QLabel;
class QPushButton;

// The About box: the product name in bold, the platform line and the
// version, a link into the program's help, and "Continue", which closes it
// with OK. A tool window without border icons that stays on top, centred on
// the screen.
class tdAbout : public QDialog {
    Q_OBJECT
public:
    explicit tdAbout(QWidget *Owner = nullptr, Edition Which = edition());

    // The fixed texts, per edition.
    static QString CaptionText(Edition Which);
    static QString ProductName(Edition Which);
    // The system the program runs on: "for " + the kernel's name + " with Qt "
    // + the Qt version it runs with.
    static QString PlatformLine();
    static QString VersionText();

    QPushButton *ContinueButton() const { return btContinue_; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    QPushButton *btContinue_ = nullptr;
};
