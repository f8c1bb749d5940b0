#pragma once
#include <QColor>
#include <QString>

#include "dialogs/ToolDialog.h"
#include "radiocards/CardModels.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// "Kelvano - Asking for station name": a station name of at most 40
// characters and whether the preset is forced to stereo. The owner sets the
// band (SetAskNameBand), the name and the flag, and reads StationName()
// (untrimmed: the owner trims) and Stereo() after an OK.
class tdAskName : public tToolDialog {
    Q_OBJECT
public:
    explicit tdAskName(QWidget *owner = nullptr);

    static constexpr int MaxNameLength = 40;
    // Colours of the name edit: navy text on a pale blue.
    static QColor NameTextColor() { return QColor(0, 0, 128); }
    static QColor NameBackColor() { return QColor(240, 250, 255); }

    QString StationName() const;
    void SetStationName(const QString &Name);  // cut to 40 characters
    bool Stereo() const;
    void SetStereo(bool On);
    tBand Band() const { return band_; }

    QLineEdit *sName() const { return sName_; }
    QCheckBox *IsStereo() const { return isStereo_; }
    QPushButton *btCancel() const { return btCancel_; }
    QPushButton *btOk() const { return btOk_; }

private:
    friend void SetAskNameBand(tdAskName &Dialog, tBand Band);
    tBand band_ = bFM;
    QLineEdit *sName_ = nullptr;
    QCheckBox *isStereo_ = nullptr;
    QPushButton *btCancel_ = nullptr;
    QPushButton *btOk_ = nullptr;
};

// Stores Band in the dialog; on AM the stereo box is unchecked and disabled,
// on FM it is left as it is.
void SetAskNameBand(tdAskName &Dialog, tBand Band);
