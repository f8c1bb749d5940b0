#include "app/KelvanoApplication.h"

#include <QSocketNotifier>
#ifndef QT_NO_SESSIONMANAGER
#include <QSessionManager>
#endif

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "controls/RadioPicture.h"
#include "controls/ToolWindowHints.h"
#include "main/MainWindow.h"
#include "dialogs/Beep.h"

namespace {
// Self-pipe: the signal handler only writes one byte; the main thread reads
// it through a socket notifier.
int signalPipe[2] = {-1, -1};

extern "C" void onSessionEndSignal(int)
{
    const int saved = errno;
    const char c = 1;
    if (signalPipe[1] >= 0) {
        const ssize_t r = ::write(signalPipe[1], &c, 1);
        (void)r;  // a full pipe already holds a pending request
    }
    errno = saved;
}

void setSessionEndHandler(void (*handler)(int))
{
    struct sigaction sa = {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGHUP, &sa, nullptr);
}
}

KelvanoApplication::KelvanoApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // The main window may hide in the tray; the program ends only through
    // its own shutdown. Without the last-window rule, Qt would quit on its
    // own whenever the last lock on the event loop went: no such quit.
    setQuitOnLastWindowClosed(false);
    setQuitLockEnabled(false);
    // Every window of the program carries the radio picture unless it sets
    // its own (the main window shows its mute state instead).
    setWindowIcon(ProgramIcon());
    // Every tool window (a title and at most a close box) asks the window
    // manager for just that frame as it is shown.
    installEventFilter(new tToolWindowHints(this));
#ifndef QT_NO_SESSIONMANAGER
    connect(this, &QGuiApplication::commitDataRequest, this, &KelvanoApplication::commitData,
            Qt::DirectConnection);
#endif
}

KelvanoApplication::~KelvanoApplication()
{
    if (signalNotifier_) {
        setSessionEndHandler(SIG_DFL);
        delete signalNotifier_;
        signalNotifier_ = nullptr;
        for (int &fd : signalPipe) {
            ::close(fd);
            fd = -1;
        }
    }
}

KelvanoApplication *KelvanoApplication::instance()
{
    return qobject_cast<KelvanoApplication *>(QCoreApplication::instance());
}

bool KelvanoApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (policy_ == FailurePolicy::Defer) {
            if (!deferred_)
                deferred_ = std::current_exception();
        } else if (mainWindow_) {
            mainWindow_->AppException();
        } else {
            systemBeep();
        }
        return false;
    }
}

bool KelvanoApplication::event(QEvent *e)
{
    // A quit the program did not make (a library's, the platform's) would
    // close every shown window, and the main window would ask its exit
    // question out of nowhere, once per request. The program ends through
    // its own shutdown (the main window's close, the session's end), which
    // leaves the event loop without this event.
    if (e->type() == QEvent::Quit) {
        e->ignore();
        return true;
    }
    return QApplication::event(e);
}

void KelvanoApplication::rethrowDeferredFailure()
{
    if (deferred_) {
        std::exception_ptr e = deferred_;
        deferred_ = nullptr;
        std::rethrow_exception(e);
    }
}

bool KelvanoApplication::installSessionEndSignals()
{
    if (signalNotifier_)
        return true;
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        signalPipe[0] = signalPipe[1] = -1;
        return false;
    }
    signalNotifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(signalNotifier_, &QSocketNotifier::activated, this, &KelvanoApplication::readSignalPipe);
    setSessionEndHandler(onSessionEndSignal);
    return true;
}

void KelvanoApplication::readSignalPipe()
{
    char buf[64];
    while (::read(signalPipe[0], buf, sizeof buf) > 0) {
    }
    requestSessionEnd();
}

#ifndef QT_NO_SESSIONMANAGER
void KelvanoApplication::commitData(QSessionManager &) { requestSessionEnd(); }
#endif

void KelvanoApplication::requestSessionEnd()
{
    tdMain *w = mainWindow_;
    if (!w) {
        sessionEndRequested_ = true;
        emit sessionEndBeforeWindow();
        QCoreApplication::exit(0);
        return;
    }
    if (w->quitting()) {
        // Already saving and ending; only the box of a failed write may
        // still wait for an answer: leave it, and the program ends.
        if (w->ReportingSaveFailure())
            QCoreApplication::exit(1);
        return;
    }
    w->EndingSession = true;
    if (w->inCloseQuery()) {
        // The close request is waiting in the exit question: end the session
        // from here; the waiting request then finds the program ending.
        bool canClose = true;
        w->FormCloseQuery(canClose);
    } else {
        w->close();
    }
}
