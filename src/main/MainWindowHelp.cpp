// The tip of the day, the About box and the program's help, opened from the
// main window.
#include "dialogs/AboutDialog.h"
#include "dialogs/HelpWindow.h"
#include "dialogs/TipDialog.h"
#include "main/DialogScope.h"
#include "main/MainWindow.h"
#include "radiocards/RadioCard.h"

void tdMain::Help_About()
{
    if (Scanning)
        return;
    DialogScope scope(*this);
    tdAbout dialog(this);
    if (AboutDialog)
        AboutDialog(dialog);
    else
        dialog.exec();
}

void tdMain::Help_Topics() { OpenHelp(this, QStringLiteral("Welcome")); }

void tdMain::TODShutdown()
{
    // The program ends next whatever the card answers.
    try {
        card_->Close();
    } catch (...) {
    }
}

TTipOfTheDayDlg &tdMain::TipOfTheDayDlg()
{
    // Owned by the window, as its other components.
    if (!TOD)
        TOD = new TTipOfTheDayDlg(this);
    return *TOD;
}

bool tdMain::ExecTipOfTheDay(const QString &TipFile)
{
    TTipOfTheDayDlg &tod = TipOfTheDayDlg();
    tod.TipFile = TipFile;
    tod.ShowOnStart = true;
    tod.OnShutdown = [this] { TODShutdown(); };
    tod.Execute(this);
    return tod.ShowOnStart;
}
