// The settings dialog opened by the window: at the first start (or on
// \CONFIGURE) and from the Options menu, its key and the CONFIGURE macro.
#include <QRandomGenerator>

#include "dialogs/FolderChooser.h"
#include "dialogs/HelpWindow.h"
#include "dialogs/SetupBlock.h"
#include "dialogs/SetupDialog.h"
#include "main/MainWindow.h"
#include "platform/AppPaths.h"
#include "platform/Edition.h"
#include "radiocards/CardModels.h"
#include "radiocards/RadioCard.h"

SetupEnv tdMain::MakeSetupEnv() const
{
    SetupEnv e;
    e.Ed = edition();
    const TRadioCard &c = *card_;
    e.CurrentModel = Settings.CardModel;
    // The COM port this program holds open: only a serial radio whose port
    // did open holds one (at the first start the card is not opened yet, and
    // a device that could not be opened is held by no one).
    const bool holdsPort = c.Active() && c.GetDevCap(c.Model()).PortKind == 1 && c.Comm() && c.Comm()->isOpen();
    e.CurrentPort = holdsPort ? c.Port() : 0;
    e.FMMin = c.FMMin();
    e.FMMax = c.FMMax();
    e.HasWaveDevice = c.HasWaveDevice();
    e.PortAccessRefused = IsWinNT && !GiveIOPresent();
    e.ComPortAvailable = [](int N) { return N >= 1 && N <= 255 && ComPortAvailable(static_cast<uint8_t>(N)); };
    e.OpenHelp = [](QWidget *Owner, const QString &Topic) { OpenHelp(Owner, Topic); };
    e.ChooseFolder = [](QWidget *Owner, QString &Folder) { return ChooseFolder(Owner, Folder); };
    e.Random = [](int Bound) { return Bound > 0 ? static_cast<int>(QRandomGenerator::global()->bounded(Bound)) : 0; };
    return e;
}

bool tdMain::ExecSettingsDialog(QWidget *Owner, tSettings &Block)
{
    return tdSetup::Execute(Owner, Block, MakeSetupEnv());
}
