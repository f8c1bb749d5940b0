#pragma once
#include <QString>

#include <functional>

#include "dialogs/ToolDialog.h"
#include "model/Presets.h"
#include "model/RadioPrograms.h"

class MessageBoxes;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;

// What the radio-program manager works on: the main window's table (the
// manager edits a copy of it), its presets, and the services a test replaces.
struct tRPManagerHost {
    const tRadioProgs *Programs = nullptr;
    const tPresetsP *Presets = nullptr;
    // Message boxes (nullptr: the program's own).
    MessageBoxes *Boxes = nullptr;
    // The open and save file dialogs: the chosen file, empty on Cancel
    // (empty functions: the Qt file dialogs).
    std::function<QString(QWidget *Owner)> AskOpenName;
    std::function<QString(QWidget *Owner, const QString &Current)> AskSaveName;
};

// "Kelvano radio program manager": the 100 slots of the radio programs in a
// grid, the selected slot's fields below it, loading and saving radio-programs
// files. Every change is validated at once; OK is enabled only while the
// table is valid, and the validator's message stands in the status bar. The
// owner takes RadioProgs after an OK.
class tdRPManager : public tToolDialog {
    Q_OBJECT
public:
    explicit tdRPManager(const tRPManagerHost &Host, QWidget *Owner = nullptr);

    tRadioProgs RadioProgs;   // the edited copy
    int CurrentSlot = 1;      // 1..100
    QString FileName;         // the file of Open and Save
    bool Untitled = true;     // no file loaded or saved yet

    // Routines.
    void ShowSlot(int n);
    void UpdateMoveButtons();
    void ValidatePrograms();
    void ShowGridRow(int n);
    bool ProgramsUnchanged() const;
    // Slot n (1..100) is empty; for any other n, every slot is.
    bool RadioProgramIsEmpty(int n) const;
    void SaveRadioPrograms();

    // Events.
    void RadioProgramsSelectCell(int Row);
    void DescriptionChange();
    void StationsChange();
    void DowClick(int Day);  // 0 Sunday .. 6 Saturday
    void BTimeChange();
    void ETimeChange();
    void BTimeExit();
    void ETimeExit();
    void btDeleteClick();
    void btMoveUpClick();
    void btMoveDownClick();
    void btReloadClick();
    void btClearAllClick();
    void btLoadClick();
    void btSaveClick();
    void btSaveAsClick();
    void btCancelClick();

    // The parts, for the owner and the tests.
    QTableWidget *Grid() const { return grid_; }
    QLineEdit *Description() const { return description_; }
    QComboBox *Stations() const { return stations_; }
    QCheckBox *Dow(int Day) const { return dow_[Day]; }
    QLineEdit *BTime() const { return bTime_; }
    QLineEdit *ETime() const { return eTime_; }
    QGroupBox *gbRadioProgram() const { return group_; }
    QStatusBar *StatusBar() const { return status_; }
    QPushButton *btOk() const { return btOk_; }
    QPushButton *btCancel() const { return btCancel_; }
    QPushButton *btDelete() const { return btDelete_; }
    QPushButton *btMoveUp() const { return btMoveUp_; }
    QPushButton *btMoveDown() const { return btMoveDown_; }
    QString StatusText() const;

    // A time text as the edits leave it: hours above "23" become "23",
    // minutes above "59" become "59", each part two digits (missing digits
    // are zeros), joined by the time separator.
    static QString ClampedTime(const QString &Text);

    void reject() override;  // Escape and the close box ask as Cancel does

private:
    MessageBoxes &boxes() const;
    bool confirm(const QString &Text);
    void selectSlot(int n);
    void refreshAllRows();
    void timeExit(QLineEdit *Edit);
    void setStatus(const QString &Text);

    tRPManagerHost host_;
    bool showing_ = false;  // ShowSlot fills the fields: no change handlers
    QTableWidget *grid_ = nullptr;
    QLineEdit *description_ = nullptr;
    QComboBox *stations_ = nullptr;
    QCheckBox *dow_[7] = {};
    QLineEdit *bTime_ = nullptr;
    QLineEdit *eTime_ = nullptr;
    QGroupBox *group_ = nullptr;
    QStatusBar *status_ = nullptr;
    QLabel *statusText_ = nullptr;
    QPushButton *btDelete_ = nullptr;
    QPushButton *btReload_ = nullptr;
    QPushButton *btClearAll_ = nullptr;
    QPushButton *btMoveUp_ = nullptr;
    QPushButton *btMoveDown_ = nullptr;
    QPushButton *btOpen_ = nullptr;
    QPushButton *btSave_ = nullptr;
    QPushButton *btCancel_ = nullptr;
    QPushButton *btOk_ = nullptr;
};
