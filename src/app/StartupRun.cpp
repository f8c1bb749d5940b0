// The program's run: kept apart from the start-up decisions so that those
// can be tested without the port backends.
#include <csignal>

#include "dialogs/GiveIODialog.h"
#include "dialogs/TipDialog.h"
#include "app/HomeEnvironment.h"
#include "app/KelvanoApplication.h"
#include "app/Startup.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/LogCategories.h"
#include "dialogs/MessageBoxes.h"
#include "platform/PortLog.h"
#include "radiocards/emulated/PortStack.h"
#include "platform/RealPortIO.h"
#include "controls/ScreenFont.h"
#include "main/MainWindowDde.h"
#include "platform/SingleInstance.h"

int ProbePortsExitCode()
{
    // Always the real ports, whatever KELVANO_PORTS says: the question is
    // whether this process may touch the card's ports.
    try {
        RealPortIO io(defaultClock());
        return io.probeAccess() ? 0 : 1;
    } catch (...) {
        return 1;
    }
}

int RunKelvano(int &argc, char **argv)
{
    // A file-size limit makes a write fail with an error that is reported,
    // instead of ending the program in the middle of the save.
    std::signal(SIGXFSZ, SIG_IGN);

    // One instance of any edition: a second start ends here, silently. A
    // start that cannot have the lock runs, and says so.
    SingleInstance instance;
    if (!instance.acquired())
        return 0;
    if (!instance.holdsLock())
        qCWarning(lcStartup).noquote()
            << QStringLiteral("running without the one-instance lock (%1); another start may run beside this one")
                   .arg(instance.unguardedReason());
    // What killed runs left behind can go; the files another program of
    // this user still works on are held and stay. From here on every save
    // notes its target, so that a copy it leaves is found at the next start
    // wherever it was. The notes lie beside the lock, in its folder as the
    // lock took it; a refused folder gets none.
    RemoveLeftoversOfEarlierRuns();
    SetSaveNotesFolder(DefaultSaveNotesFolder());

    setGiveIOPresent(false);
    // What Qt and the libraries keep for the program goes to the home the
    // program keeps its own state in; Qt reads some of it once, as the
    // application object is made.
    UseOwnHomeEnvironment();
    KelvanoApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kelvano"));
    app.installSessionEndSignals();
    // Before the first form: every form is laid out in pixels for this font.
    UseScreenFont();

    // The system check cannot fail here: this system takes the part of
    // Windows NT, so only the port-driver probe remains.
    std::unique_ptr<PortIO> ports = makePortIO(defaultClock());
    const QString ini = iniFilePath();
    if (ProbeGiveIO(*ports, ini) == PortDriverVerdict::ShowGiveIOAndEnd) {
        if (!app.sessionEndRequested())
            tdGiveIO::Show();
        return 0;
    }

    // The conversation's items: the window publishes into them while it is
    // created, and the DDE server offers them on the bus once it is up.
    tConvDdeItems ddeItems;
    MainServices services;
    services.items = &ddeItems;
    services.ports = ports.get();
    services.clock = &defaultClock();
    services.boxes = &messageBoxes();
    services.iniPath = ini;
    services.options = ReadStartOptions(QCoreApplication::arguments().mid(1));

    // The settings file stays open until the program ends; it outlives the
    // window, which writes it back at exit.
    std::unique_ptr<IniFile> settingsFile;
    std::unique_ptr<tdMain> window;
    app.setFailurePolicy(KelvanoApplication::FailurePolicy::Defer);
    QString failure;
    bool cancelled = false;
    const CreationOutcome outcome = RunGuarded(
        [&] {
            window = std::make_unique<tdMain>(services);
            app.rethrowDeferredFailure();
            // The tip of the day at start; a session end while it shows
            // switches the radio off and ends the start-up.
            tdMain *w = window.get();
            window->SetTipDialog([w](QWidget *, const QString &TipFile) { return w->ExecTipOfTheDay(TipFile); });
            QObject::connect(&app, &KelvanoApplication::sessionEndBeforeWindow, &w->TipOfTheDayDlg(),
                             &TTipOfTheDayDlg::EndSession);
            window->InitDdeServer(false);  // pokes and macros handled; offered on the bus below
            settingsFile = std::make_unique<IniFile>(ini);
            if (!window->initialise(*settingsFile)) {
                cancelled = true;
                return;
            }
            app.rethrowDeferredFailure();
            if (services.options.noMenuIcons || ReadHideIconsSetting(ini))
                window->HideMenuIcons();
            app.rethrowDeferredFailure();
        },
        &failure);
    switch (outcome) {
    case CreationOutcome::Created:
        if (cancelled) {
            // The first-run settings were cancelled: nothing is written.
            window.reset();
            return 0;
        }
        break;
    case CreationOutcome::PortAccessRefused:
        // Ends without writing anything.
        window.reset();
        if (!app.sessionEndRequested())
            tdGiveIO::Show();
        return 0;
    case CreationOutcome::Failed:
        window.reset();
        qCCritical(lcStartup).noquote() << failure;
        return 1;
    }

    if (app.sessionEndRequested())
        return 0;  // ended before the window was complete: nothing is written
    app.setMainWindow(window.get());
    app.setFailurePolicy(KelvanoApplication::FailurePolicy::Beep);
    window->InitDdeServer();  // remote: the DDE server on the session bus
    const int rc = app.exec();
    // The settings could not be saved: the caller learns it from the status.
    const int status = rc != 0 ? rc : window->ExitCode();
    // Freed only here, never inside a handler that may still be on the stack.
    app.setMainWindow(nullptr);
    window.reset();
    return status;
}
