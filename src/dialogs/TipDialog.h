#pragma once
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTextEdit;

// The tip of the day: one line of the plain-text tip file (one tip a line),
// shown at start when the TipOfTheDay setting is on.

// Draws a whole number from 0 to Bound - 1 (Bound > 0).
using tTipRandom = std::function<int(int Bound)>;

// The program's draw: a generator seeded from the clock on every draw.
int ClockSeededDraw(int Bound);

// Reads the tip file into Lines: line breaks CR LF, LF or CR; a final break
// ends the last line rather than starting an empty one. Text that is not
// UTF-8 is read as Latin-1. Only the first TipFileLimit bytes are read. False
// (Lines empty) when the file cannot be read or is not a regular file.
constexpr qint64 TipFileLimit = 1 << 20;
bool LoadTipLines(const QString &FileName, QStringList &Lines);

// How many lines can be drawn: every line but the last, which is never
// shown; a one-line file still shows its line.
int DrawableTipCount(int LineCount);

// The form: caption "Tip of the Day", a white panel with a bulb, the heading
// "Did you know that..." and the tip; OK (default), "Next Tip" and the box
// "Show Tips at Startup".
class tTipOfTheDayForm : public QDialog {
    Q_OBJECT
public:
    tTipOfTheDayForm(const QString &TipFile, tTipRandom Random, QWidget *Owner = nullptr);

    void SetShowOnStart(bool On);
    bool ShowOnStart() const;
    // Called when the session ends while the form is shown.
    std::function<void()> OnShutdown;

    // The session is ending: the flag is set and the form asked to close,
    // which runs OnShutdown and tells the application to end.
    void QueryEndSession();
    bool EndingSession() const { return endingSession_; }

    // The loaded lines and the index of the shown one (-1: none).
    const QStringList &Lines() const { return lines_; }
    int ShownIndex() const { return shown_; }

    QLabel *Heading() const { return diduknow_; }
    QTextEdit *Tip() const { return tip_; }
    QPushButton *NextButton() const { return btNext_; }
    QPushButton *OkButton() const { return btOk_; }
    QCheckBox *ShowBox() const { return cbShow_; }

public slots:
    void NextBtnClick();
    void OKBtnClick();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void FormShow();
    void ShowLine(int Index);
    int Draw(int Bound);

    QString tipFile_;
    tTipRandom random_;
    QStringList lines_;
    int shown_ = -1;
    bool loaded_ = false;
    bool endingSession_ = false;
    QLabel *diduknow_ = nullptr;
    QTextEdit *tip_ = nullptr;
    QPushButton *btOk_ = nullptr;
    QPushButton *btNext_ = nullptr;
    QCheckBox *cbShow_ = nullptr;
};

// The tip of the day as the main window uses it: Execute shows the form for
// TipFile modally, its box set from ShowOnStart, and reads the box back.
class TTipOfTheDayDlg : public QObject {
    Q_OBJECT
public:
    explicit TTipOfTheDayDlg(QObject *Parent = nullptr) : QObject(Parent) {}

    QString TipFile;
    bool ShowOnStart = true;
    std::function<void()> OnShutdown;
    // Empty: ClockSeededDraw.
    tTipRandom Random;

    void Execute(QWidget *Owner);
    // The form shown now (null outside Execute).
    tTipOfTheDayForm *Form() const { return form_; }

public slots:
    // The session ends: the shown form, if any, ends it.
    void EndSession();

private:
    QPointer<tTipOfTheDayForm> form_;
};
