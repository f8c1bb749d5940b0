#pragma once
#include <QDialog>

// The notice shown when the configured card is driven through I/O ports and
// the program was not granted port access; the program ends after it.
class tdGiveIO : public QDialog {
    Q_OBJECT
public:
    explicit tdGiveIO(QWidget *owner = nullptr);

    static QString captionText();
    // The three paragraphs, in order, and the text under the picture.
    static QStringList paragraphs();
    static QString pictureText();

    // Creates the notice, shows it modally and frees it.
    static void Show(QWidget *owner = nullptr);

protected:
    void showEvent(QShowEvent *e) override;
};
