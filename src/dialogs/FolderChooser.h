#pragma once
#include <QDialog>
#include <QString>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QStatusBar;
class QTreeView;

// The folder chooser "Kelvano - Choose folder": a tree of this system's
// folders (hidden ones dimmed, read-only, following changes on disk), the
// mounted volumes above it and the free space of the chosen folder's volume
// below. The folder is taken only when it is set or the tree is clicked;
// choosing a volume moves the tree and leaves the folder as it was.
//
// Folder names keep their case here: the system's file names are
// case-sensitive, so the folder is only trimmed.
class tdFolder : public QDialog {
    Q_OBJECT
public:
    explicit tdFolder(QWidget *Owner = nullptr);

    // The starting folder: trimmed, shown in the tree (a folder that does
    // not exist shows its nearest existing parent, else the home folder),
    // then taken as the tree shows it.
    void SetFolder(const QString &Start);
    // The chosen folder, valid after OK.
    QString Folder;

    QTreeView *Path = nullptr;
    QComboBox *Drive = nullptr;
    QStatusBar *StatusBar = nullptr;
    QPushButton *btOk = nullptr;
    QPushButton *btCancel = nullptr;

    // Free kilobytes of the volume that holds Folder; -1 when it cannot be
    // told (a missing or unready volume).
    static qint64 FreeKilobytes(const QString &Folder);
    // "Free space = 1,234 KB" (the regional thousands separator); a
    // negative figure shows 0.
    static QString FreeSpaceText(qint64 Kilobytes);

public slots:
    // The tree's click and double click: the tree's current folder becomes
    // Folder and the status bar shows its free space.
    void GetPath();
    // The volume list: the tree goes to the chosen volume's root.
    void DriveChange(int Index);

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void goTo(const QString &Folder);
    QFileSystemModel *model_ = nullptr;
    QLabel *status_ = nullptr;
    bool keepInView_ = false;  // the tree follows its current folder while it loads
};

// Shows the folder chooser at Folder; true when the user chose a folder
// with OK (then in Folder).
bool ChooseFolder(QWidget *Owner, QString &Folder);
