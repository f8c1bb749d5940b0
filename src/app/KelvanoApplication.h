#pragma once
#include <QApplication>
#include <QPointer>
#include <exception>

#include "main/MainWindow.h"

class QSessionManager;
class QSocketNotifier;

// The application object. It catches every exception that leaves an event
// or timer handler (Qt must never unwind through its event dispatch):
//  - while the main window is being created (policy Defer) the first one is
//    kept for the start-up to re-raise, so a refused port access there can
//    still end the program with the port-driver notice;
//  - once the event loop runs (policy Beep) it only sounds the system beep
//    and the program goes on.
// It also turns SIGTERM/SIGHUP and the desktop session's save request into
// the end-session close of the main window, and refuses every other request
// to quit: the program ends only through its own shutdown.
class KelvanoApplication : public QApplication {
    Q_OBJECT
public:
    enum class FailurePolicy { Defer, Beep };

    KelvanoApplication(int &argc, char **argv);
    ~KelvanoApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;
    bool event(QEvent *e) override;

    void setFailurePolicy(FailurePolicy p) { policy_ = p; }
    // Re-raises (and clears) the failure kept under Defer, if any.
    void rethrowDeferredFailure();
    bool hasDeferredFailure() const { return bool(deferred_); }

    // Routes SIGTERM and SIGHUP through a self-pipe to requestSessionEnd()
    // on the main thread. False when the pipe could not be made.
    bool installSessionEndSignals();

    // The window that the session end closes.
    void setMainWindow(tdMain *w) { mainWindow_ = w; }

    // A session end arrived while there was no main window (a notice or the
    // creation was running): the start-up ends without writing anything.
    bool sessionEndRequested() const { return sessionEndRequested_; }

    static KelvanoApplication *instance();

public slots:
    // EndingSession := true and the main window is closed, which saves and
    // ends the program. Without a main window there is nothing to save: any
    // running event loop (a modal notice) is left and the start-up ends.
    // When the window is already ending with the box of a failed write
    // open, the box's loop is left as well.
    void requestSessionEnd();

signals:
    // The session ends while the main window is still being created (the
    // tip of the day may be open).
    void sessionEndBeforeWindow();

private slots:
    void readSignalPipe();
#ifndef QT_NO_SESSIONMANAGER
    void commitData(QSessionManager &manager);
#endif

private:
    FailurePolicy policy_ = FailurePolicy::Defer;
    std::exception_ptr deferred_;
    QPointer<tdMain> mainWindow_;
    QSocketNotifier *signalNotifier_ = nullptr;
    bool sessionEndRequested_ = false;
};
