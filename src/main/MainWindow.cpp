// The main window's construction, its close request and the shutdown that
// follows it.
#include "main/MainWindow.h"

#include <QCloseEvent>
#include <QMoveEvent>
#include <QCoreApplication>

#include "main/MainWindowDde.h"
#include "main/TrayIcon.h"
#include "dialogs/MainDialogs.h"
#include "dialogs/Beep.h"
#include "platform/Clock.h"
#include "platform/Edition.h"
#include "radiocards/emulated/EmulatedPortBus.h"
#include "dialogs/MessageBoxes.h"
#include "radiocards/RadioCard.h"
#include "sound/Audio.h"  // the recorder member
#include "sound/AudioMixer.h"

namespace {
tdMain *theMainWindow = nullptr;
}

tdMain *dMain() { return theMainWindow; }

tdMain::tdMain(const MainServices &services, QWidget *parent)
    : QMainWindow(parent), services_(services)
{
    setObjectName(QStringLiteral("dMain"));
    setWindowTitle(QStringLiteral("Kelvano"));

    if (services_.card) {
        card_ = services_.card;
    } else {
        PortIO *ports = services_.ports;
        if (!ports) {
            ownPorts_ = std::make_unique<DenyingPortIO>(clock());
            ports = ownPorts_.get();
        }
        // The card's volume line goes through the sound card's mixer; with
        // no sound card the card keeps no mixer (SoundCard -1).
        ownCard_ = std::make_unique<TRadioCard>(*ports, nullptr, clock(), std::make_unique<TAudioMixer>());
        card_ = ownCard_.get();
    }
    if (hasRecording())
        AudioMixer = new TAudioMixer(this);
    if (services_.dialogs) {
        dialogs_ = services_.dialogs;
    } else {
        ownDialogs_ = std::make_unique<QtMainDialogs>();
        dialogs_ = ownDialogs_.get();
    }
    if (services_.items) {
        items_ = services_.items;
    } else {
        ownItems_ = std::make_unique<tConvDdeItems>();
        items_ = ownItems_.get();
    }
    dde_ = services_.dde ? services_.dde : items_;
    for (int i = 0; i <= kPresetCount; ++i)
        ::ClearPreset(PresetTable[i]);

    buildPanel();
    buildMenus();
    buildRecorder();
    buildScanControls();
    InitKeyboard();
    connectVolumeHandlers();
    initAlarmAndScripts();
    InitWaveRecording();
    initRadioPrograms();
    arrangeMenus();  // ---- tray and window visibility ----
    watchOwnDialogs();
    resize(697, sizeHint().height());
    DesignWidth = width();

    if (!theMainWindow)
        theMainWindow = this;
}

tdMain::~tdMain()
{
    endRecorder();
    if (theMainWindow == this)
        theMainWindow = nullptr;
    // A temporary recording nobody saved does not outlive the window.
    if (hasRecording() && WaveFiles)
        DeleteQuickRecordingFile();
}

Clock &tdMain::clock() const { return services_.clock ? *services_.clock : defaultClock(); }
MessageBoxes &tdMain::boxes() const { return services_.boxes ? *services_.boxes : messageBoxes(); }

bool tdMain::cardMustMuteOnExit() const
{
    const int m = Settings.CardModel;
    return m >= 0 && m < kModelCount && DevCapsCatalogue()[m].MustMuteOnExit;
}

void tdMain::AppException() { systemBeep(); }

void tdMain::moveEvent(QMoveEvent *e)
{
    QMainWindow::moveEvent(e);
    // Moved by the program itself, not by the placement nor by the desktop
    // (whose moves the look at the frame judges): that is its place now. A
    // move event that only catches up on a place (at the first show) moves
    // nothing.
    if (!e->spontaneous() && !placingFrame_ && e->pos() != e->oldPos())
        frame_.Forget();
    // Anyone following the window's place learns it at once; a failure
    // there must not disturb the move.
    try {
        if (dde_)
            PublishFramePos();
    } catch (...) {
    }
}

void tdMain::File_Exit()
{
    StopScanRequest = true;
    close();
}

void tdMain::closeEvent(QCloseEvent *e)
{
    bool canClose = true;
    inCloseQuery_ = true;
    FormCloseQuery(canClose);
    inCloseQuery_ = false;
    if (canClose)
        e->accept();
    else
        e->ignore();
}

void tdMain::FormCloseQuery(bool &CanClose)
{
    if (quitting_) {  // the program is already ending (e.g. the session ended meanwhile)
        CanClose = true;
        return;
    }
    rememberWindowPlace();
    ResizeHandlerAttached = false;

    if (EndingSession) {
        endSessionClose();
        CanClose = true;
        return;
    }

    auto leavePlaying = [&] {
        CloseSequence();
        CanClose = true;
        SaveAndQuit();
    };
    auto switchOff = [&] {
        CloseSequence();
        CloseCard();
        CanClose = true;
        SaveAndQuit();
    };

    if (Settings.ShutDown == 1) {
        leavePlaying();
        return;
    }
    if (Settings.ShutDown != 2) {
        switchOff();
        return;
    }

    // Asked also while a dialog is open (the tray's short menu offers
    // "Exit"): "Not exit" then leaves the window busy for that dialog, with
    // the tray's short menu.
    const bool wasBusy = Busy;
    const TrayPopup trayBefore = GetTrayPopupMenu();
    Busy = true;
    SetTrayMenuAttached(false);
    const bool wasHidden = FormHidden;
    const bool hideHere = Settings.HideMainForm && !wasHidden;
    if (hideHere)
        HideMainWindow();
    const ExitAnswer answer = services_.askExit ? services_.askExit(this, cardMustMuteOnExit())
                                                : tdExit::Ask(this, cardMustMuteOnExit());
    if (quitting_) {  // the session ended while the question was open
        CanClose = true;
        return;
    }
    switch (answer) {
    case ExitAnswer::Yes:
        leavePlaying();
        break;
    case ExitAnswer::No:
        switchOff();
        break;
    case ExitAnswer::NotExit:
        // Also the dialog's close box: nothing is lost and the program goes on.
        if (trayBefore == TrayPopup::Normal)
            SetTrayMenuAttached(true);
        else
            SetTrayPopup(trayBefore);
        if (hideHere)
            ShowMainWindow();
        Busy = wasBusy;
        ResizeHandlerAttached = true;
        CanClose = false;
        break;
    }
}

void tdMain::endSessionClose()
{
    // The session ends: no question, the card is switched off whatever
    // ShutDown says, the temporary recording goes without asking, and the
    // settings are still written in full.
    if (hasRecording())
        StopRecordingTimers();
    DetachMixerChangeHandler();
    if (hasRecording()) {
        StopRecorderWhenIdle();
        DetachRecordHandler();
    }
    CloseCard();
    if (hasRecording()) {
        DeleteQuickRecording();
        // A radio program being recorded keeps what it has, with a valid
        // header.
        if (RecordingProgram > 0)
            FinishProgramRecording();
    }
    SaveAndQuit();
}

void tdMain::CloseSequence()
{
    if (!hasRecording())
        return;
    StopRecordingTimers();
    StopRecorderWhenIdle();
    if (!QuickWaveName.isEmpty()) {
        if (Settings.SaveQuickRecording)
            FinishQuickRecording();
        DeleteQuickRecording();
    }
    if (RecordingProgram > 0) {
        StopRecordingTimers();
        FinishProgramRecording();
    }
}

void tdMain::SaveAndQuit()
{
    if (quitting_)
        return;
    quitting_ = true;
    // A scan running further down the stack ends at its next step; the
    // event loop cannot end while it pumps.
    StopScanRequest = true;
    if (hasRecording())
        RestoreRecordingLines();
    SaveSettings();
    TerminateApplication();
}

void tdMain::TerminateApplication() { QCoreApplication::exit(0); }

