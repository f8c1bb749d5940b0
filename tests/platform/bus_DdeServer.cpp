// The DDE server on a real session bus (ctest runs this under
// dbus-run-session). Clients use their own bus connection, as another program
// would, or the dbus-send command.
#include <QtTest>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include <cstdio>
#include <atomic>
#include <stdexcept>
#include <memory>
#include <thread>
#include <malloc.h>
#include <unistd.h>

#include "platform/DdeServer.h"

namespace {

// The service name given to every DdeServerConv here. For it the server is expected to own
// kBusName on the session bus, since every call below addresses that name.
const QString kService = QStringLiteral("kelvano-bus.test");
const QString kBusName = QStringLiteral("org.kelvano.dde.kelvano_bus_test");
// Path and interface that every call here addresses. defaultNamesComeFromTheExecutable checks that
// a conversation made without a service gets the same path.
const QString kPath = QStringLiteral("/org/kelvano/dde/Kelvano");
const QString kIface = QStringLiteral("org.kelvano.dde.Conversation1");

// Sends fd 2 into a temporary file while it lives. Log lines take Qt's own
// way to stderr meanwhile, as in the program, not the test log's.
class StderrCapture {
public:
    // stderr is flushed before the dup2, so text it already buffered goes to the real fd 2 and not
    // into the file. Installing a null handler puts Qt's default back, which writes to stderr and
    // so into the captured fd. The previous handler is kept for restore.
    StderrCapture()
    {
        file_.open();
        std::fflush(stderr);
        saved_ = ::dup(2);
        ::dup2(file_.handle(), 2);
        testHandler_ = qInstallMessageHandler(nullptr);
    }
    ~StderrCapture() { restore(); }
    // Restores fd 2 first, so the file holds everything written, then reads the whole file through
    // a separate QFile opened on its name.
    QString text()
    {
        restore();
        QFile f(file_.fileName());
        f.open(QIODevice::ReadOnly);
        return QString::fromLocal8Bit(f.readAll());
    }

private:
    // saved_ doubles as a guard, so text() and the destructor can both call this and only the
    // first call acts. The flush before dup2 sends anything still buffered into the file rather
    // than onto the real stderr.
    void restore()
    {
        if (saved_ < 0)
            return;
        qInstallMessageHandler(testHandler_);
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    // Lives as long as the capture, so text() can reopen it by name after fd 2 is back.
    QTemporaryFile file_;
    // The duplicate of the original fd 2, or -1 once it has been put back.
    int saved_ = -1;
    QtMessageHandler testHandler_ = nullptr;
};

// Receives ItemChanged from the bus.
class SignalSink : public QObject {
    Q_OBJECT
public slots:
    // Re-emits the bus signal as a Qt signal so that a QSignalSpy can record it.
    // QDBusConnection::connect needs a QObject slot as receiver.
    void onItemChanged(const QString &item, const QString &text) { emit received(item, text); }
signals:
    void received(const QString &item, const QString &text);
};

// exitCode stays -1, with out and err empty, when dbus-send did not start, did not end within the
// wait, or crashed.
struct ProcessResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// One member of an introspected interface, e.g. "method Poke in(s item,s text) out()".
QStringList interfaceMembers(const QString &xml, const QString &interfaceName)
{
    // Walks the XML once, tracking whether it is inside the named interface. A method or signal
    // start opens a member, its arg elements collect into ins or outs, and its end element emits
    // one line for the member.
    QStringList members;
    QXmlStreamReader r(xml);
    bool inIface = false;
    // kind is empty between members, so an arg met outside a method or signal is ignored.
    QString kind, name;
    QStringList ins, outs;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const auto a = r.attributes();
            if (r.name() == u"interface") {
                inIface = a.value(QStringLiteral("name")) == interfaceName;
            } else if (inIface && (r.name() == u"method" || r.name() == u"signal")) {
                kind = r.name().toString();
                name = a.value(QStringLiteral("name")).toString();
                ins.clear();
                outs.clear();
            } else if (inIface && r.name() == u"arg" && !kind.isEmpty()) {
                QString dir = a.value(QStringLiteral("direction")).toString();
                // An arg with no direction is "out" for a signal and "in" for a method, the D-Bus
                // introspection default.
                if (dir.isEmpty())
                    dir = kind == u"signal" ? QStringLiteral("out") : QStringLiteral("in");
                // Type then name, trimmed so an unnamed arg gives just its type, as in "out(s)".
                const QString arg = a.value(QStringLiteral("type")).toString() + QLatin1Char(' ') + a.value(QStringLiteral("name")).toString();
                (dir == u"in" ? ins : outs) << arg.trimmed();
            }
        } else if (r.isEndElement()) {
            if (r.name() == u"interface") {
                inIface = false;
            } else if (inIface && (r.name() == u"method" || r.name() == u"signal")) {
                // For example, Request with arg item of type s in and an unnamed s out gives
                // "method Request in(s item) out(s)".
                members << QStringLiteral("%1 %2 in(%3) out(%4)").arg(kind, name, ins.join(u','), outs.join(u','));
                // Cleared so args after this member's end are not collected into it.
                kind.clear();
            }
        }
    }
    // Sorted so the file's order and the introspected order need not agree.
    members.sort();
    return members;
}

} // namespace

// Each test gets a new server holding two items, Frequency at "98.5" and Mute at "OFF", plus its
// own client connection. The server answers from this thread, so every wait for a reply keeps the
// event loop turning; a blocking call here would never be answered.
class BusDdeServer : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requestReturnsTheItemText();
    void pokeStoresTheTextThenRunsTheHandler();
    void replyWaitsForTheHandler();
    void failingHandlerAnswersWithOurError_data();
    void failingHandlerAnswersWithOurError();
    void callArrivingDuringAHandlerWaitsForIt();
    void callsDuringADialogAreAnsweredAtOnce();
    void callsTakenInWhileAHandlerWorks();
    void nestedCallsRunOneLevelDeep();
    void waitingCallsAnsweredWhenTheServerStops();
    void itemNamesMatchCaseInsensitively();
    void unknownItemIsABusError_data();
    void unknownItemIsABusError();
    void pokeLineSplitting_data();
    void pokeLineSplitting();
    void executeHandsOverTheLines_data();
    void executeHandsOverTheLines();
    void longMacroCostsMemoryOnceAndGivesItBack();
    void itemChangedOnlyOnRealChange();
    void macroChangesToldWhenTheMacroGivesWay_data();
    void macroChangesToldWhenTheMacroGivesWay();
    void setLinesAndSetTextNotify();
    void busyPokeKeepsTextAndRunsNothing();
    void busyMacroReachesNoHandler();
    void dbusSendAsAUserWould();
    void dbusSendUnknownItem();
    void nameTakenByAnotherConnection();
    void pathTakenOnTheSameConnection();
    void noSessionBus();
    void stopGivesTheNameUp();
    void interfaceMatchesTheXmlFile();
    void defaultNamesComeFromTheExecutable();

private:
    QDBusMessage call(const QString &method, const QVariantList &args);
    QDBusPendingCall send(QDBusConnection &from, const QString &method, const QVariantList &args);
    ProcessResult dbusSend(const QStringList &args);

    // Made again in init and dropped in cleanup, so handlers and busy rules set by one test do not
    // carry into the next.
    std::unique_ptr<DdeServerConv> conv_;
    // Pointers returned by addItem, used only while conv_ lives.
    DdeServerItem *frequency_ = nullptr;
    DdeServerItem *mute_ = nullptr;
    // A private connection, so calls come from a different bus peer than the server's own, as from
    // another program.
    QDBusConnection client_{QString()};
    // Gives each test's client a connection name not used before.
    int clientNo_ = 0;
};

void BusDdeServer::init()
{
    conv_ = std::make_unique<DdeServerConv>(kService);
    frequency_ = conv_->addItem(QStringLiteral("Frequency"));
    mute_ = conv_->addItem(QStringLiteral("Mute"));
    frequency_->setText(QStringLiteral("98.5"));
    mute_->setText(QStringLiteral("OFF"));
    // A failed start fails the test here, before its body runs.
    QVERIFY(conv_->start());
    client_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                            QStringLiteral("client%1").arg(++clientNo_));
    QVERIFY(client_.isConnected());
}

void BusDdeServer::cleanup()
{
    // The name is taken before the member is replaced. The member is emptied before
    // disconnectFromBus because Qt keeps a connection open while QDBusConnection objects still
    // refer to it.
    const QString name = client_.name();
    client_ = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(name);
    conv_.reset();
}

// A call from the client connection; the event loop keeps running so the
// server (in this same thread) can answer.
QDBusMessage BusDdeServer::call(const QString &method, const QVariantList &args)
{
    // Sent with asyncCall and awaited with qWaitFor, so the event loop keeps running and the
    // server can answer. The bus timeout is 10 s and the wait 15 s. If nothing arrives, an empty
    // message is returned, so a caller's check of the reply type fails.
    QDBusMessage msg = QDBusMessage::createMethodCall(kBusName, kPath, kIface, method);
    msg.setArguments(args);
    QDBusPendingCall pending = client_.asyncCall(msg, 10000);
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 15000))
        return QDBusMessage();
    return pending.reply();
}

// A call that does not wait for its reply.
QDBusPendingCall BusDdeServer::send(QDBusConnection &from, const QString &method, const QVariantList &args)
{
    // The 20 s bus timeout covers handlers that keep a call open while the test waits up to 30 s.
    QDBusMessage msg = QDBusMessage::createMethodCall(kBusName, kPath, kIface, method);
    msg.setArguments(args);
    return from.asyncCall(msg, 20000);
}

ProcessResult BusDdeServer::dbusSend(const QStringList &args)
{
    // dbus-send is pointed at the session bus and the server's bus name. The test passes the path,
    // member and typed arguments.
    QProcess p;
    p.start(QStringLiteral("dbus-send"), QStringList{QStringLiteral("--session"),
                                                     QStringLiteral("--dest=") + kBusName}
                                             + args);
    ProcessResult res;
    if (!p.waitForStarted(10000))
        return res;
    // Not waitForFinished: the server answers from this thread's event loop.
    if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 15000)) {
        p.kill();
        p.waitForFinished();
        return res;
    }
    // A crash counts as -1, like a failed start, so a test that expects 0 or a positive code fails
    // either way.
    res.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    res.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    res.err = QString::fromLocal8Bit(p.readAllStandardError());
    return res;
}

void BusDdeServer::requestReturnsTheItemText()
{
    // Lines are joined with "\n" in the Request reply.
    frequency_->setLines({QStringLiteral("first"), QStringLiteral("second")});
    const QDBusMessage reply = call(QStringLiteral("Request"), {QStringLiteral("Frequency")});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(reply.arguments().value(0).toString(), QStringLiteral("first\nsecond"));

    // This reply is taken before Mute is cleared and checked after. The answer keeps the text as
    // it stood when the request was served, and a cleared item answers an empty string.
    const QDBusMessage empty = call(QStringLiteral("Request"), {QStringLiteral("Mute")});
    mute_->setText(QString());
    QCOMPARE(call(QStringLiteral("Request"), {QStringLiteral("Mute")}).arguments().value(0).toString(), QString());
    QCOMPARE(empty.arguments().value(0).toString(), QStringLiteral("OFF"));
}

void BusDdeServer::pokeStoresTheTextThenRunsTheHandler()
{
    QStringList seen;
    // The handler sees the poked text already stored ("fm98.5"). The text it sets itself is what a
    // later Request returns.
    frequency_->SetOnPokeData([&](DdeServerItem *item) {
        seen << item->text();
        item->setText(QStringLiteral("echo:") + item->text());
    });
    QStringList macro;
    conv_->SetOnExecuteMacro([&](const DdeLines &lines) { macro = lines.toList(); });

    // A plain blocking client, as another program would write it. It runs in
    // its own thread, since the server answers from this one.
    struct Results {
        bool valid = false;
        QDBusMessage poke, request, execute;
    } res;
    std::atomic<bool> done{false};
    // A copy of the connection handle for the worker thread to use.
    const QDBusConnection client = client_;
    std::thread worker([&] {
        QDBusInterface iface(kBusName, kPath, kIface, client);
        res.valid = iface.isValid();
        res.poke = iface.call(QStringLiteral("Poke"), QStringLiteral("Frequency"), QStringLiteral("fm98.5"));
        res.request = iface.call(QStringLiteral("Request"), QStringLiteral("Frequency"));
        // CR LF ends each line and the trailing break is dropped, so the handler gets two lines.
        // It only records them, so Mute stays "OFF".
        res.execute = iface.call(QStringLiteral("Execute"), QStringLiteral("MUTE:ON\r\nTUNE:FM98.5\r\n"));
        done = true;
    });
    // Waiting with qWaitFor keeps this thread's event loop running, so the server answers the
    // worker's blocking calls. The join comes only after the worker is done or the wait has run
    // out.
    const bool finished = QTest::qWaitFor([&] { return done.load(); }, 30000);
    worker.join();
    QVERIFY(finished);
    QVERIFY(res.valid);
    QCOMPARE(res.poke.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(seen, QStringList{QStringLiteral("fm98.5")});
    // A client that waited for the reply sees the settled text.
    QCOMPARE(res.request.arguments().value(0).toString(), QStringLiteral("echo:fm98.5"));
    QCOMPARE(res.execute.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(macro, (QStringList{QStringLiteral("MUTE:ON"), QStringLiteral("TUNE:FM98.5")}));
    QCOMPARE(mute_->text(), QStringLiteral("OFF"));
}

void BusDdeServer::replyWaitsForTheHandler()
{
    // The handler keeps the event loop running (as a scan does) and a second
    // client's request is answered inside it; the poke's own reply comes only
    // when the handler returns.
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other"));
    // A placeholder so the handler can read outer before it is ever assigned. fromError makes a
    // call that is already finished, with an error.
    QDBusPendingCall outer = QDBusPendingCall::fromError(QDBusError());
    bool nestedAnswered = false;
    // Starts true, so the check fails unless the handler ran and saw outer still unanswered.
    bool outerFinishedInside = true;
    mute_->SetOnPokeData([&](DdeServerItem *item) {
        QDBusMessage msg = QDBusMessage::createMethodCall(kBusName, kPath, kIface, QStringLiteral("Request"));
        // Lowercase "mute" still finds the item. "ON" is expected because the poke stored its text
        // before the handler ran.
        msg << QStringLiteral("mute");
        QDBusPendingCall nested = other.asyncCall(msg, 10000);
        nestedAnswered = QTest::qWaitFor([&] { return nested.isFinished(); }, 15000)
                         && nested.reply().arguments().value(0).toString() == QStringLiteral("ON");
        // A short extra wait, so a reply sent too early would have time to arrive before outer is
        // looked at.
        QTest::qWait(50);
        outerFinishedInside = outer.isFinished();
        item->setText(QStringLiteral("DONE"));
    });
    QDBusMessage msg = QDBusMessage::createMethodCall(kBusName, kPath, kIface, QStringLiteral("Poke"));
    msg << QStringLiteral("Mute") << QStringLiteral("ON");
    outer = client_.asyncCall(msg, 20000);
    QVERIFY(QTest::qWaitFor([&] { return outer.isFinished(); }, 20000));
    QVERIFY(!outer.isError());
    QVERIFY(nestedAnswered);
    QVERIFY(!outerFinishedInside);
    QCOMPARE(mute_->text(), QStringLiteral("DONE"));
    QDBusConnection::disconnectFromBus(QStringLiteral("other"));
}

void BusDdeServer::failingHandlerAnswersWithOurError_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("raise");  // 0 a text, 1 an empty text, 2 blanks, 3 no std::exception
    QTest::addColumn<QString>("message");
    const QString device = QStringLiteral("Write failed on serial device \"/dev/pts/7\": Input/output error");
    QTest::newRow("poke, with a text") << "Poke" << 0 << device;
    // A message that is empty, or only blanks, falls back to kDdeFailedText, and so does a thrown
    // value that is no std::exception.
    QTest::newRow("poke, empty text") << "Poke" << 1 << QString::fromLatin1(kDdeFailedText);
    QTest::newRow("macro, with a text") << "Execute" << 0 << device;
    QTest::newRow("macro, blank text") << "Execute" << 2 << QString::fromLatin1(kDdeFailedText);
    QTest::newRow("macro, not a std::exception") << "Execute" << 3 << QString::fromLatin1(kDdeFailedText);
}

void BusDdeServer::failingHandlerAnswersWithOurError()
{
    QFETCH(QString, method);
    QFETCH(int, raise);
    QFETCH(QString, message);
    bool fail = true;
    int ran = 0;
    // Shared by both handlers, so the Poke and Execute rows fail through the same throws.
    auto work = [&] {
        ++ran;
        if (!fail)
            return;
        switch (raise) {
        case 0: throw std::runtime_error("Write failed on serial device \"/dev/pts/7\": Input/output error");
        case 1: throw std::runtime_error("");
        case 2: throw std::runtime_error("  ");
        default: throw 42;
        }
    };
    frequency_->SetOnPokeData([&](DdeServerItem *) { work(); });
    conv_->SetOnExecuteMacro([&](const DdeLines &) { work(); });
    int failures = 0;
    // Counts how often the server reports a failed handler.
    conv_->SetOnHandlerFailure([&] { ++failures; });
    const QVariantList args = method == u"Poke" ? QVariantList{QStringLiteral("Frequency"), QStringLiteral("fm99")}
                                                : QVariantList{QStringLiteral("TUNE:FM99")};

    const QDBusMessage reply = call(method, args);
    QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(reply.errorName(), QStringLiteral("org.kelvano.dde.Error.Failed"));
    QCOMPARE(reply.errorMessage(), message);
    QCOMPARE(failures, 1);
    // The flag that a handler runs is cleared even though it threw.
    QVERIFY(!conv_->isHandling());

    // The object is still there and the next calls work.
    QVERIFY(client_.interface()->isServiceRegistered(kBusName).value());
    const QDBusMessage read = call(QStringLiteral("Request"), {QStringLiteral("Frequency")});
    QCOMPARE(read.type(), QDBusMessage::ReplyMessage);
    fail = false;
    // With fail off, the same call succeeds. ran reaches 2 (the failing call and this one), and
    // failures stays 1, so a successful call adds nothing.
    QCOMPARE(call(method, args).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(ran, 2);
    QCOMPARE(failures, 1);
}

void BusDdeServer::callArrivingDuringAHandlerWaitsForIt()
{
    // The Mute handler keeps the event loop running, as a modal dialog does.
    // A client that does not wait for replies sends a poke and then a request
    // of the same item meanwhile: the poke runs only after the handler has
    // returned, and the request is answered after the poke.
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("pipelined"));
    bool insideMute = false;
    bool ranInside = false;
    int frequencyRuns = 0;
    frequency_->SetOnPokeData([&](DdeServerItem *item) {
        ++frequencyRuns;
        // Records whether Frequency's handler ever ran while Mute's handler was still inside.
        ranInside = ranInside || insideMute;
        item->setText(QStringLiteral("tuned"));
    });
    QDBusPendingCall poke = QDBusPendingCall::fromError(QDBusError());
    QDBusPendingCall read = poke;
    bool queuedInside = false;
    mute_->SetOnPokeData([&](DdeServerItem *) {
        insideMute = true;
        // Both calls come from the "pipelined" connection without waiting for replies, so the
        // request is already queued behind the poke.
        poke = send(other, QStringLiteral("Poke"), {QStringLiteral("Frequency"), QStringLiteral("fm99")});
        read = send(other, QStringLiteral("Request"), {QStringLiteral("Frequency")});
        // The server must hold both calls waiting, not run them, while Mute's handler keeps the
        // event loop going.
        queuedInside = QTest::qWaitFor([&] { return conv_->waitingCalls() == 2; }, 15000);
        // A short wait gives a call that ran too early time to show up in ranInside.
        QTest::qWait(20);
        insideMute = false;
    });
    QDBusPendingCall outer = send(client_, QStringLiteral("Poke"), {QStringLiteral("Mute"), QStringLiteral("ON")});
    QVERIFY(QTest::qWaitFor([&] { return outer.isFinished() && poke.isFinished() && read.isFinished(); }, 30000));
    QVERIFY(queuedInside);
    QVERIFY(!outer.isError());
    QVERIFY(!poke.isError());
    QCOMPARE(frequencyRuns, 1);
    QVERIFY(!ranInside);
    // The request was served after the held poke, so it sees the text the poke's handler set.
    QCOMPARE(read.reply().arguments().value(0).toString(), QStringLiteral("tuned"));
    QCOMPARE(conv_->waitingCalls(), 0);
    QDBusConnection::disconnectFromBus(QStringLiteral("pipelined"));
}

void BusDdeServer::callsDuringADialogAreAnsweredAtOnce()
{
    // A dialog opens inside the Mute handler. A poke that came before it
    // opened and still waits, and a poke and a macro that come while it is
    // open, are all answered while it stays open, as the busy rule says: the
    // pokes only store their text, the macro reaches no handler.
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("duringdialog"));
    bool busy = false;
    // Setting busy part way through Mute's handler stands for a dialog opening.
    conv_->SetBusy([&] { return busy; });
    // A third item, added to a server that is already running, and served by it in this test.
    DdeServerItem *scan = conv_->addItem(QStringLiteral("Scan"));
    int pokeRuns = 0;
    frequency_->SetOnPokeData([&](DdeServerItem *) { ++pokeRuns; });
    scan->SetOnPokeData([&](DdeServerItem *) { ++pokeRuns; });
    int macroRuns = 0;
    conv_->SetOnExecuteMacro([&](const DdeLines &) { ++macroRuns; });
    QDBusPendingCall before = QDBusPendingCall::fromError(QDBusError());
    QDBusPendingCall poke = before;
    QDBusPendingCall execute = before;
    QDBusPendingCall read = before;
    bool waitedBeforeTheDialog = false;
    bool beforeAnswered = false;
    bool answeredInside = false;
    qint64 insideMs = -1;
    mute_->SetOnPokeData([&](DdeServerItem *) {
        before = send(other, QStringLiteral("Poke"), {QStringLiteral("Scan"), QStringLiteral("up")});
        // Before busy is on, a call from another client waits, as in
        // callArrivingDuringAHandlerWaitsForIt.
        waitedBeforeTheDialog = QTest::qWaitFor([&] { return conv_->waitingCalls() == 1; }, 15000);
        // The dialog opens; the poke that waited is answered without any
        // further call coming.
        busy = true;
        QElapsedTimer timer;
        timer.start();
        // Turning busy on is enough for the waiting poke to be answered.
        beforeAnswered = QTest::qWaitFor([&] { return before.isFinished(); }, 15000);
        poke = send(other, QStringLiteral("Poke"), {QStringLiteral("Frequency"), QStringLiteral("fm99")});
        execute = send(other, QStringLiteral("Execute"), {QStringLiteral("MUTE:ON")});
        read = send(other, QStringLiteral("Request"), {QStringLiteral("Frequency")});
        answeredInside = QTest::qWaitFor([&] {
            return before.isFinished() && poke.isFinished() && execute.isFinished() && read.isFinished();
        }, 15000);
        // Time spent inside the "dialog" must stay under 1000 ms, so no call there is held until a
        // timeout.
        insideMs = timer.elapsed();
        busy = false;
    });
    QDBusPendingCall outer = send(client_, QStringLiteral("Poke"), {QStringLiteral("Mute"), QStringLiteral("ON")});
    QVERIFY(QTest::qWaitFor([&] { return outer.isFinished(); }, 30000));
    QVERIFY(waitedBeforeTheDialog);
    QVERIFY(beforeAnswered);
    QVERIFY(answeredInside);
    QVERIFY2(insideMs < 1000, qPrintable(QString::number(insideMs)));
    for (const QDBusPendingCall &c : {before, poke, execute, read})
        QVERIFY(!c.isError());
    // Neither handler ran, yet every call was answered without an error. The pokes under busy only
    // stored their text, and the macro was dropped.
    QCOMPARE(pokeRuns, 0);
    QCOMPARE(macroRuns, 0);
    QCOMPARE(scan->text(), QStringLiteral("up"));
    QCOMPARE(frequency_->text(), QStringLiteral("fm99"));
    QCOMPARE(read.reply().arguments().value(0).toString(), QStringLiteral("fm99"));
    QCOMPARE(conv_->waitingCalls(), 0);

    // Calls that arrive when nothing is open act.
    QCOMPARE(call(QStringLiteral("Poke"), {QStringLiteral("Frequency"), QStringLiteral("fm98")}).type(),
             QDBusMessage::ReplyMessage);
    // With busy off again, a poke reaches its handler and a macro reaches the macro handler.
    QCOMPARE(pokeRuns, 1);
    call(QStringLiteral("Execute"), {QStringLiteral("MUTE:OFF")});
    QCOMPARE(macroRuns, 1);
    QDBusConnection::disconnectFromBus(QStringLiteral("duringdialog"));
}

void BusDdeServer::callsTakenInWhileAHandlerWorks()
{
    // A handler that works long without returning to the event loop (a long
    // macro) takes in the calls that came meanwhile: another client's
    // request is answered at once, a poke waits for the handler.
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("taken"));
    int frequencyRuns = 0;
    frequency_->SetOnPokeData([&](DdeServerItem *) { ++frequencyRuns; });
    QDBusPendingCall read = QDBusPendingCall::fromError(QDBusError());
    QDBusPendingCall poke = read;
    bool readAnswered = false;
    bool pokeWaited = false;
    bool postedRan = false;
    mute_->SetOnPokeData([&](DdeServerItem *item) {
        item->setText(QStringLiteral("working"));
        // Posted to the event loop as a probe. postedRan stays false while the handler works,
        // which shows that takeWaitingCalls answers calls without running the event loop.
        QMetaObject::invokeMethod(this, [&] { postedRan = true; }, Qt::QueuedConnection);
        read = send(other, QStringLiteral("Request"), {QStringLiteral("Mute")});
        poke = send(other, QStringLiteral("Poke"), {QStringLiteral("Frequency"), QStringLiteral("fm99")});
        QElapsedTimer timer;
        timer.start();
        // Busy work, not an event loop: only takeWaitingCalls lets calls in.
        // The poke, sent after the request, may come in a round later.
        while ((!read.isFinished() || conv_->waitingCalls() == 0) && timer.elapsed() < 15000) {
            conv_->takeWaitingCalls();
            QThread::msleep(5);
        }
        readAnswered = read.isFinished();
        // The poke was taken in but held: one call waiting and Frequency's handler not yet called.
        pokeWaited = conv_->waitingCalls() == 1 && frequencyRuns == 0;
        QVERIFY(!postedRan);
        item->setText(QStringLiteral("ON"));
    });
    QDBusPendingCall outer = send(client_, QStringLiteral("Poke"), {QStringLiteral("Mute"), QStringLiteral("ON")});
    QVERIFY(QTest::qWaitFor([&] { return outer.isFinished() && poke.isFinished(); }, 30000));
    QVERIFY(readAnswered);
    // "working" was set before the busy work began, so the request was answered in the middle of
    // the handler.
    QCOMPARE(read.reply().arguments().value(0).toString(), QStringLiteral("working"));
    QVERIFY(pokeWaited);
    // The held poke ran exactly once, after Mute's handler returned.
    QCOMPARE(frequencyRuns, 1);
    QVERIFY(postedRan);
    QDBusConnection::disconnectFromBus(QStringLiteral("taken"));
}

void BusDdeServer::nestedCallsRunOneLevelDeep()
{
    // The Mute handler lets calls in while it works, as a scan does. A poke
    // that arrives then runs inside it; a call that arrives while that inner
    // poke itself keeps the event loop running waits until it has returned.
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("nested"));
    DdeServerItem *scan = conv_->addItem(QStringLiteral("Scan"));
    QStringList order;
    QDBusPendingCall inner = QDBusPendingCall::fromError(QDBusError());
    QDBusPendingCall deeper = inner;
    bool deeperWaited = false;
    bool innerRan = false;
    bool innerDone = false;
    frequency_->SetOnPokeData([&](DdeServerItem *) {
        order << QStringLiteral("frequency begins");
        innerRan = true;
        // This deeper poke arrives while Frequency's handler, itself nested, keeps the event loop
        // running. It must wait rather than run inside it.
        deeper = send(other, QStringLiteral("Poke"), {QStringLiteral("Scan"), QStringLiteral("up")});
        deeperWaited = QTest::qWaitFor([&] { return conv_->waitingCalls() == 1; }, 15000);
        QTest::qWait(20);
        order << QStringLiteral("frequency ends");
    });
    scan->SetOnPokeData([&](DdeServerItem *) { order << QStringLiteral("scan"); });
    mute_->SetOnPokeData([&](DdeServerItem *) {
        order << QStringLiteral("mute begins");
        // While this object lives, calls that arrive during Mute's handler run inside it instead
        // of waiting.
        DdeServerConv::NestedCalls open(*conv_);
        {
            // Opened again inside, it changes nothing.
            DdeServerConv::NestedCalls again(*conv_);
        }
        inner = send(other, QStringLiteral("Poke"), {QStringLiteral("Frequency"), QStringLiteral("fm99")});
        // Waits until the inner poke and the deeper one it triggered have both finished.
        innerDone = QTest::qWaitFor([&] { return innerRan && inner.isFinished() && deeper.isFinished(); }, 15000);
        order << QStringLiteral("mute ends");
    });
    QDBusPendingCall outer = send(client_, QStringLiteral("Poke"), {QStringLiteral("Mute"), QStringLiteral("ON")});
    QVERIFY(QTest::qWaitFor([&] { return outer.isFinished() && inner.isFinished() && deeper.isFinished(); }, 30000));
    QVERIFY(deeperWaited);
    QVERIFY(innerDone);
    QVERIFY(!outer.isError());
    QVERIFY(!inner.isError());
    QVERIFY(!deeper.isError());
    // The scan poke did not wait for the outer handler: the nested ones run
    // as soon as the inner handler has returned, still inside the outer one.
    QCOMPARE(order, (QStringList{QStringLiteral("mute begins"), QStringLiteral("frequency begins"),
                                 QStringLiteral("frequency ends"), QStringLiteral("scan"),
                                 QStringLiteral("mute ends")}));

    // Once the outer handler has returned, calls wait again while one runs.
    order.clear();
    bool waited = false;
    // The second handler opens no NestedCalls, so the scan poke it triggers must wait.
    mute_->SetOnPokeData([&](DdeServerItem *) {
        inner = send(other, QStringLiteral("Poke"), {QStringLiteral("Scan"), QStringLiteral("up")});
        waited = QTest::qWaitFor([&] { return conv_->waitingCalls() == 1; }, 15000);
        order << QStringLiteral("mute ends");
    });
    outer = send(client_, QStringLiteral("Poke"), {QStringLiteral("Mute"), QStringLiteral("ON")});
    QVERIFY(QTest::qWaitFor([&] { return outer.isFinished() && inner.isFinished(); }, 30000));
    QVERIFY(waited);
    // Without NestedCalls, the scan poke runs only after Mute's handler has returned.
    QCOMPARE(order, (QStringList{QStringLiteral("mute ends"), QStringLiteral("scan")}));
    QDBusConnection::disconnectFromBus(QStringLiteral("nested"));
}

void BusDdeServer::waitingCallsAnsweredWhenTheServerStops()
{
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stopping"));
    QDBusPendingCall waiting = QDBusPendingCall::fromError(QDBusError());
    int frequencyRuns = 0;
    bool queued = false;
    frequency_->SetOnPokeData([&](DdeServerItem *) { ++frequencyRuns; });
    mute_->SetOnPokeData([&](DdeServerItem *) {
        waiting = send(other, QStringLiteral("Poke"), {QStringLiteral("Frequency"), QStringLiteral("fm99")});
        queued = QTest::qWaitFor([&] { return conv_->waitingCalls() == 1; }, 15000);
        // stop is called inside the handler while a poke waits. That poke must get the server's
        // Failed error, and its handler must never run.
        conv_->stop();
    });
    QDBusPendingCall outer = send(client_, QStringLiteral("Poke"), {QStringLiteral("Mute"), QStringLiteral("ON")});
    QVERIFY(QTest::qWaitFor([&] { return outer.isFinished() && waiting.isFinished(); }, 30000));
    QVERIFY(queued);
    QVERIFY(waiting.isError());
    QCOMPARE(waiting.error().name(), QStringLiteral("org.kelvano.dde.Error.Failed"));
    QCOMPARE(frequencyRuns, 0);
    // Stopping leaves no call waiting.
    QCOMPARE(conv_->waitingCalls(), 0);
    QDBusConnection::disconnectFromBus(QStringLiteral("stopping"));
}

void BusDdeServer::itemNamesMatchCaseInsensitively()
{
    SignalSink sink;
    QSignalSpy spy(&sink, &SignalSink::received);
    // The match rule for ItemChanged on the test's client. The slot forwards each signal to the
    // spy.
    QVERIFY(client_.connect(kBusName, kPath, kIface, QStringLiteral("ItemChanged"), &sink,
                            SLOT(onItemChanged(QString, QString))));
    int pokes = 0;
    frequency_->SetOnPokeData([&](DdeServerItem *) { ++pokes; });

    // Three spellings that differ only in case must all read Frequency.
    for (const QString &spelling : {QStringLiteral("frequency"), QStringLiteral("FREQUENCY"),
                                    QStringLiteral("fReQuEnCy")}) {
        QCOMPARE(call(QStringLiteral("Request"), {spelling}).arguments().value(0).toString(),
                 frequency_->text());
    }
    const QDBusMessage reply = call(QStringLiteral("Poke"), {QStringLiteral("fREQUENCY"), QStringLiteral("87.5")});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(pokes, 1);
    QCOMPARE(frequency_->text(), QStringLiteral("87.5"));
    // QTRY_COMPARE because the signal arrives over the bus later than the reply.
    QTRY_COMPARE(spy.count(), 1);
    // The signal carries the item's own spelling.
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("Frequency"));
    QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("87.5"));
    // addItem with a name that differs only in case returns the existing item rather than making a
    // second one.
    QCOMPARE(conv_->addItem(QStringLiteral("MUTE")), mute_);
}

void BusDdeServer::unknownItemIsABusError_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("request") << "Request" << QVariantList{QStringLiteral("Nope")} << "Unknown item: Nope";
    QTest::newRow("poke") << "Poke" << QVariantList{QStringLiteral("Recorder"), QStringLiteral("ON")}
                          << "Unknown item: Recorder";
    // An empty name and a prefix of a real name both fail, so the match is on the whole name.
    QTest::newRow("empty name") << "Request" << QVariantList{QString()} << "Unknown item: ";
    QTest::newRow("prefix only") << "Request" << QVariantList{QStringLiteral("Freq")} << "Unknown item: Freq";
}

void BusDdeServer::unknownItemIsABusError()
{
    QFETCH(QString, method);
    QFETCH(QVariantList, args);
    QFETCH(QString, message);
    // Item texts are recorded before and after the call, so a failing call that changed any text
    // would be caught.
    QStringList before;
    for (DdeServerItem *item : conv_->items())
        before << item->text();
    const QDBusMessage reply = call(method, args);
    QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(reply.errorName(), QStringLiteral("org.kelvano.dde.Error.UnknownItem"));
    QCOMPARE(reply.errorMessage(), message);
    QStringList after;
    for (DdeServerItem *item : conv_->items())
        after << item->text();
    QCOMPARE(after, before);
    // The failing call added no item; the two are those from init.
    QCOMPARE(conv_->items().size(), 2);
}

void BusDdeServer::pokeLineSplitting_data()
{
    QTest::addColumn<QString>("poked");
    QTest::addColumn<QStringList>("lines");
    // CR LF, lone LF and lone CR each end one line, and a single trailing break is dropped. So
    // "a\n\n" gives "a" and "", and "a\n\rb" gives a, "", b, since LF then CR are two breaks.
    QTest::newRow("one line") << "98.5" << QStringList{"98.5"};
    QTest::newRow("CR LF") << "a\r\nb" << QStringList{"a", "b"};
    QTest::newRow("LF") << "a\nb" << QStringList{"a", "b"};
    QTest::newRow("CR") << "a\rb" << QStringList{"a", "b"};
    QTest::newRow("mixed") << "a\r\nb\nc\rd" << QStringList{"a", "b", "c", "d"};
    QTest::newRow("trailing CR LF") << "a\r\n" << QStringList{"a"};
    QTest::newRow("trailing LF") << "a\n" << QStringList{"a"};
    QTest::newRow("trailing CR") << "a\r" << QStringList{"a"};
    QTest::newRow("only one trailing break dropped") << "a\n\n" << QStringList{"a", ""};
    QTest::newRow("LF CR is two breaks") << "a\n\rb" << QStringList{"a", "", "b"};
    QTest::newRow("CR CR LF") << "a\r\r\nb" << QStringList{"a", "", "b"};
    QTest::newRow("empty") << "" << QStringList{};
    // A lone break gives one empty line, while an empty text gives no lines at all.
    QTest::newRow("lone break") << "\r\n" << QStringList{""};
    QTest::newRow("blanks kept") << "  x  \n" << QStringList{"  x  "};
}

void BusDdeServer::pokeLineSplitting()
{
    QFETCH(QString, poked);
    QFETCH(QStringList, lines);
    // A different text is set first, so each row's poke is a real change.
    frequency_->setText(QStringLiteral("something else"));
    const QDBusMessage reply = call(QStringLiteral("Poke"), {QStringLiteral("Frequency"), poked});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(frequency_->lines(), lines);
    // Request joins the stored lines with "\n", so "a\r\nb" reads back as "a\nb".
    QCOMPARE(call(QStringLiteral("Request"), {QStringLiteral("Frequency")}).arguments().value(0).toString(),
             lines.join(QLatin1Char('\n')));
}

void BusDdeServer::executeHandsOverTheLines_data()
{
    QTest::addColumn<QString>("macro");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("three lines LF") << "TUNE:FM98.5\nWAIT:0:00:05\nMUTE:ON"
                                    << QStringList{"TUNE:FM98.5", "WAIT:0:00:05", "MUTE:ON"};
    QTest::newRow("CR LF with trailing") << "MUTE:ON\r\nSLEEP:5\r\n" << QStringList{"MUTE:ON", "SLEEP:5"};
    QTest::newRow("CR") << "A\rB\r" << QStringList{"A", "B"};
    QTest::newRow("empty line kept") << "A\n\nB" << QStringList{"A", "", "B"};
    // Even an empty macro reaches the handler once, with no lines.
    QTest::newRow("empty macro") << "" << QStringList{};
}

void BusDdeServer::executeHandsOverTheLines()
{
    QFETCH(QString, macro);
    QFETCH(QStringList, lines);
    QList<QStringList> calls;
    conv_->SetOnExecuteMacro([&](const DdeLines &l) {
        calls << l.toList();
        mute_->setText(QStringLiteral("macro done"));
    });
    const QDBusMessage reply = call(QStringLiteral("Execute"), {macro});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    // Execute returns no value, only an empty reply.
    QCOMPARE(reply.arguments().size(), 0);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.at(0), lines);
    QCOMPARE(mute_->text(), QStringLiteral("macro done"));
}

// The bytes the heap holds now (small blocks and mapped ones).
size_t heapInUse()
{
    // uordblks counts bytes in use in ordinary heap blocks and hblkhd bytes in mmap'd blocks.
    // mallinfo2 is glibc's call.
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void BusDdeServer::longMacroCostsMemoryOnceAndGivesItBack()
{
    // A macro of 2.5 million short lines: held as received while it runs,
    // not once more as a string per line, and freed once answered.
    constexpr qsizetype kLines = 2500000;
    QString macro;
    macro.reserve(2 * kLines);
    for (qsizetype i = 0; i < kLines; ++i)
        macro += QLatin1String("A\n");
    // 2 characters times 2,500,000 lines gives 5,000,000 characters.
    const qsizetype macroChars = macro.size();
    // Taken after the macro string is built, so the test's own copy does not count toward the
    // growth.
    const size_t before = heapInUse();
    size_t whileRunning = 0;
    qsizetype linesSeen = 0;
    // Each line is "A", so the sum of line sizes equals the number of lines, 2,500,000.
    conv_->SetOnExecuteMacro([&](const auto &lines) {
        for (const auto &line : lines)
            linesSeen += line.size();
        // The heap is read while the macro is still held, before the reply is sent.
        whileRunning = heapInUse();
    });
    QCOMPARE(call(QStringLiteral("Execute"), {macro}).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(linesSeen, kLines);
    // If the heap did not grow by at least the macro's size while it ran, the figures do not
    // reflect it and the checks below would mean nothing.
    if (whileRunning < before + size_t(macroChars))
        QSKIP("the heap's figures do not show the received macro (another allocator)");
    const size_t after = heapInUse();
    qInfo("macro of %lld characters: %.1f MB more while it ran, %.1f MB more after", qlonglong(macroChars),
          (double(whileRunning) - double(before)) / 1e6, (double(after) - double(before)) / 1e6);
    // The macro as the bus delivered it and as text, and the client's copy
    // on its way: a few times its size. A string per line took some forty.
    QVERIFY(whileRunning - before < size_t(8 * macroChars));
    // Once answered, the growth must be under one macro size, that is less than 5,000,000 bytes
    // above the starting figure.
    QVERIFY(after < before + size_t(macroChars));
}

void BusDdeServer::itemChangedOnlyOnRealChange()
{
    SignalSink sink;
    QSignalSpy spy(&sink, &SignalSink::received);
    QVERIFY(client_.connect(kBusName, kPath, kIface, QStringLiteral("ItemChanged"), &sink,
                            SLOT(onItemChanged(QString, QString))));
    // The in-program signal is recorded next to the bus one, to compare the two counts.
    QSignalSpy local(conv_.get(), &DdeServerConv::itemChanged);
    // A round trip makes sure the match rule is in place.
    call(QStringLiteral("Request"), {QStringLiteral("Mute")});

    // OFF to ON is a real change and the first signal.
    QCOMPARE(call(QStringLiteral("Poke"), {QStringLiteral("Mute"), QStringLiteral("ON")}).type(),
             QDBusMessage::ReplyMessage);
    // The same text again, also with a trailing break: no change, no signal.
    call(QStringLiteral("Poke"), {QStringLiteral("Mute"), QStringLiteral("ON")});
    // A lowercase name and a trailing CR LF still store just "ON", so there is no change and no
    // signal.
    call(QStringLiteral("Poke"), {QStringLiteral("mute"), QStringLiteral("ON\r\n")});
    // setLines with the same single line is no change either.
    mute_->setLines({QStringLiteral("ON")});
    // The second real change, made in-process; listeners on the bus are told too.
    frequency_->setText(QStringLiteral("100"));
    // A round trip after the changes, so any signal they sent has had its chance to arrive.
    call(QStringLiteral("Request"), {QStringLiteral("Mute")});
    QTRY_COMPARE(spy.count(), 2);
    // A further wait that would reveal a third signal arriving late.
    QTest::qWait(50);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0), (QList<QVariant>{QStringLiteral("Mute"), QStringLiteral("ON")}));
    QCOMPARE(spy.at(1), (QList<QVariant>{QStringLiteral("Frequency"), QStringLiteral("100")}));
    // The in-program signal also fires only on the two real changes.
    QCOMPARE(local.count(), 2);
}

void BusDdeServer::macroChangesToldWhenTheMacroGivesWay_data()
{
    QTest::addColumn<QString>("givesWay");
    // Busy work that takes in the calls that came (and answers a Request).
    QTest::newRow("takes calls in") << "takes calls in";
    // The event loop runs, as in a dialog's modal loop.
    QTest::newRow("dialog") << "dialog";
    // A poke runs inside the macro (as during a scan).
    QTest::newRow("poke inside") << "poke inside";
    // No way given until the macro returns.
    QTest::newRow("returns") << "returns";
}

void BusDdeServer::macroChangesToldWhenTheMacroGivesWay()
{
    // A macro changes Frequency on every line, and Mute on every line back
    // and forth, in rounds; after each round it gives way as the row says.
    // Listeners on the bus are told each item's text as it stands whenever
    // the macro gives way, and only when it differs from what they were told
    // last: not a signal per line, and nothing more for Mute once it keeps
    // coming back to "ON". A poke's changes are each told at once, inside a
    // macro too. Within the program every change is told.
    QFETCH(QString, givesWay);
    // Rounds times lines gives 20,000 changes of Frequency inside one macro.
    constexpr int kRounds = 4;
    constexpr int kLines = 5000;
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("givesway"));
    SignalSink sink;
    QSignalSpy spy(&sink, &SignalSink::received);
    QVERIFY(client_.connect(kBusName, kPath, kIface, QStringLiteral("ItemChanged"), &sink,
                            SLOT(onItemChanged(QString, QString))));
    // A round trip so the match rule is in place before the macro runs.
    call(QStringLiteral("Request"), {QStringLiteral("Mute")});
    // Made after that Request, so it records only what the macro and the pokes change.
    QSignalSpy local(conv_.get(), &DdeServerConv::itemChanged);
    // The told signals as "item=text", for example "Frequency=4999".
    auto told = [&] {
        QStringList items;
        for (const QList<QVariant> &s : std::as_const(spy))
            items << s.at(0).toString() + QLatin1Char('=') + s.at(1).toString();
        return items;
    };
    // Each poke of Scan stores its text and then changes it three times.
    DdeServerItem *scan = conv_->addItem(QStringLiteral("Scan"));
    scan->SetOnPokeData([](DdeServerItem *item) {
        for (const char *step : {"1", "2", "3"})
            item->setText(QLatin1String(step));
    });
    // A poke of Scan is told four times: the stored "up" and then each of the handler's three
    // steps.
    const QStringList pokeTold{QStringLiteral("Scan=up"), QStringLiteral("Scan=1"), QStringLiteral("Scan=2"),
                               QStringLiteral("Scan=3")};

    QStringList answers;   // the answers to Requests made during the macro
    QStringList standing;  // the text as it stood then
    bool toldInside = true;
    conv_->SetOnExecuteMacro([&](const DdeLines &) {
        for (int round = 0; round < kRounds; ++round) {
            for (int i = 0; i < kLines; ++i) {
                // Frequency's last value in a round is (round + 1) * 5000 - 1, for example 4999
                // after round 0 and 19999 after round 3.
                frequency_->setText(QString::number(round * kLines + i));
                // i = 4999 is odd, so every round ends with Mute at "ON".
                mute_->setText(i % 2 ? QStringLiteral("ON") : QStringLiteral("OFF"));
            }
            const QString now = QStringLiteral("Frequency=") + frequency_->text();
            if (givesWay == u"takes calls in") {
                // Sent from another connection; only takeWaitingCalls lets it in, since this is
                // busy work.
                QDBusPendingCall read = send(other, QStringLiteral("Request"), {QStringLiteral("Frequency")});
                QElapsedTimer timer;
                timer.start();
                while (!read.isFinished() && timer.elapsed() < 15000) {
                    conv_->takeWaitingCalls();
                    QThread::msleep(2);
                }
                // answers and standing must match, so the request saw the text as it stood at that
                // moment.
                answers << read.reply().arguments().value(0).toString();
                standing << frequency_->text();
            } else if (givesWay == u"dialog") {
                // In the "dialog" row the event loop runs until the listener has been told this
                // round's Frequency; a failed wait clears toldInside.
                toldInside = QTest::qWaitFor([&] { return told().contains(now); }, 15000) && toldInside;
            } else if (givesWay == u"poke inside") {
                // NestedCalls lets the Scan poke run inside the macro while the event loop turns.
                DdeServerConv::NestedCalls open(*conv_);
                QDBusPendingCall poke
                    = send(other, QStringLiteral("Poke"), {QStringLiteral("Scan"), QStringLiteral("up")});
                // Waits until the poke is answered and its last step, "Scan=3", has been told.
                toldInside = QTest::qWaitFor([&] { return poke.isFinished() && told().endsWith(pokeTold.last()); },
                                             15000)
                             && toldInside;
            }
        }
    });
    QCOMPARE(call(QStringLiteral("Execute"), {QStringLiteral("lines")}).type(), QDBusMessage::ReplyMessage);
    // A poke afterwards, as ever.
    QCOMPARE(call(QStringLiteral("Poke"), {QStringLiteral("Scan"), QStringLiteral("up")}).type(),
             QDBusMessage::ReplyMessage);

    // "returns" tells only the last round: Frequency=19999, then Mute=ON. The other rows tell
    // Frequency=4999, 9999, 14999 and 19999, with Mute=ON only after the first, since Mute ends
    // every round at "ON". "poke inside" adds the four Scan lines after each round.
    QStringList expected;
    for (int round = 0; round < kRounds; ++round) {
        if (givesWay == u"returns" && round < kRounds - 1)
            continue;
        expected << QStringLiteral("Frequency=%1").arg((round + 1) * kLines - 1);
        if (expected.size() == 1)
            expected << QStringLiteral("Mute=ON");
        if (givesWay == u"poke inside")
            expected << pokeTold;
    }
    // The poke made after the macro is told as usual.
    expected << pokeTold;
    QTRY_COMPARE(spy.count(), expected.size());
    QTest::qWait(50);
    QCOMPARE(told(), expected);
    QVERIFY(toldInside);
    QCOMPARE(answers, standing);
    // In this row one request was answered per round, four in all.
    if (givesWay == u"takes calls in")
        QCOMPARE(answers.size(), kRounds);
    int frequencyChanges = 0;
    for (const QList<QVariant> &s : std::as_const(local))
        frequencyChanges += s.at(0).toString() == u"Frequency";
    // Within the program every setText of Frequency is a change and is told: 4 * 5000 = 20,000.
    QCOMPARE(frequencyChanges, kRounds * kLines);
    QDBusConnection::disconnectFromBus(QStringLiteral("givesway"));
}

void BusDdeServer::setLinesAndSetTextNotify()
{
    QSignalSpy itemSpy(frequency_, &DdeServerItem::changed);
    QSignalSpy convSpy(conv_.get(), &DdeServerConv::itemChanged);
    frequency_->setLines({QStringLiteral("=== Stored stations: 1 ==="), QStringLiteral("> FM 098.500 MHz")});
    QCOMPARE(frequency_->text(), QStringLiteral("=== Stored stations: 1 ===\n> FM 098.500 MHz"));
    // The same text given as one text: no change.
    frequency_->setText(QStringLiteral("=== Stored stations: 1 ===\r\n> FM 098.500 MHz\r\n"));
    QCOMPARE(frequency_->lines().size(), 2);
    // Clearing the text leaves no lines at all.
    frequency_->setText(QString());
    QCOMPARE(frequency_->lines(), QStringList{});
    // Two changes: the setLines and the clearing. The equal setText sent nothing on either signal.
    QCOMPARE(itemSpy.count(), 2);
    QCOMPARE(convSpy.count(), 2);
    QCOMPARE(convSpy.at(1), (QList<QVariant>{QStringLiteral("Frequency"), QString()}));
}

void BusDdeServer::busyPokeKeepsTextAndRunsNothing()
{
    bool busy = true;
    conv_->SetBusy([&] { return busy; });
    int handled = 0;
    mute_->SetOnPokeData([&](DdeServerItem *item) {
        ++handled;
        item->setText(QStringLiteral("ON"));
    });
    SignalSink sink;
    QSignalSpy spy(&sink, &SignalSink::received);
    QVERIFY(client_.connect(kBusName, kPath, kIface, QStringLiteral("ItemChanged"), &sink,
                            SLOT(onItemChanged(QString, QString))));
    // A round trip so the match rule is in place before the poke.
    call(QStringLiteral("Request"), {QStringLiteral("Mute")});

    const QDBusMessage reply = call(QStringLiteral("Poke"), {QStringLiteral("Mute"), QStringLiteral("toggle")});
    // A poke under busy still succeeds, stores its text and is told, but its handler does not run.
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(handled, 0);
    QCOMPARE(mute_->text(), QStringLiteral("toggle"));
    // Reading works while busy.
    QCOMPARE(call(QStringLiteral("Request"), {QStringLiteral("MUTE")}).arguments().value(0).toString(),
             QStringLiteral("toggle"));
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("toggle"));
    // An unknown item is still an error while busy.
    QCOMPARE(call(QStringLiteral("Poke"), {QStringLiteral("Nope"), QString()}).type(), QDBusMessage::ErrorMessage);

    busy = false;
    // With busy off, poking the same "toggle" text runs the handler, even though the text does not
    // change.
    call(QStringLiteral("Poke"), {QStringLiteral("Mute"), QStringLiteral("toggle")});
    QCOMPARE(handled, 1);
    QCOMPARE(mute_->text(), QStringLiteral("ON"));
}

void BusDdeServer::busyMacroReachesNoHandler()
{
    conv_->SetBusy([] { return true; });
    int runs = 0;
    conv_->SetOnExecuteMacro([&](const DdeLines &) { ++runs; });
    const QDBusMessage reply = call(QStringLiteral("Execute"), {QStringLiteral("WAIT:5\nMUTE:ON")});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(runs, 0);
    // The in-process execute is held back by busy too, not only the bus method.
    conv_->execute(QStringLiteral("MUTE:ON"));
    QCOMPARE(runs, 0);
}

void BusDdeServer::dbusSendAsAUserWould()
{
    QStringList pokedSeen;
    frequency_->SetOnPokeData([&](DdeServerItem *item) { pokedSeen << item->text(); });
    QStringList macro;
    conv_->SetOnExecuteMacro([&](const DdeLines &lines) { macro = lines.toList(); });

    // Each call waits for dbus-send to exit while this thread's event loop answers it.
    ProcessResult r = dbusSend({QStringLiteral("--print-reply"), kPath, kIface + QStringLiteral(".Poke"),
                                QStringLiteral("string:Frequency"), QStringLiteral("string:fm98.5")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(pokedSeen, QStringList{QStringLiteral("fm98.5")});

    // The literal reply printed by dbus-send is trimmed of the whitespace around the value.
    r = dbusSend({QStringLiteral("--print-reply=literal"), kPath, kIface + QStringLiteral(".Request"),
                  QStringLiteral("string:frequency")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.trimmed(), QStringLiteral("fm98.5"));

    // An empty poke.
    r = dbusSend({QStringLiteral("--print-reply"), kPath, kIface + QStringLiteral(".Poke"),
                  QStringLiteral("string:Frequency"), QStringLiteral("string:")});
    // An empty poke clears the text and still runs the handler, the second entry in pokedSeen.
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(frequency_->text(), QString());
    QCOMPARE(pokedSeen.size(), 2);

    // The "\n" here are real newlines inside one argument; QProcess passes it as it is, with no
    // shell involved.
    r = dbusSend({QStringLiteral("--print-reply"), kPath, kIface + QStringLiteral(".Execute"),
                  QStringLiteral("string:TUNE:FM98.5\nWAIT:0:00:05\nMUTE:ON")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(macro, (QStringList{QStringLiteral("TUNE:FM98.5"), QStringLiteral("WAIT:0:00:05"),
                                 QStringLiteral("MUTE:ON")}));

    // Without waiting for the reply, as for a poke that opens a dialog.
    r = dbusSend({QStringLiteral("--type=method_call"), kPath, kIface + QStringLiteral(".Poke"), QStringLiteral("string:Mute"),
                  QStringLiteral("string:ON")});
    // Without --print-reply dbus-send does not wait for the reply, so it exits 0 at once and the
    // text is awaited with QTRY_COMPARE.
    QCOMPARE(r.exitCode, 0);
    QTRY_COMPARE(mute_->text(), QStringLiteral("ON"));
}

void BusDdeServer::dbusSendUnknownItem()
{
    const ProcessResult r = dbusSend({QStringLiteral("--print-reply"), kPath, kIface + QStringLiteral(".Request"),
                                      QStringLiteral("string:Topicz")});
    // dbus-send exits above 0 and writes both the error name and the message to stderr.
    QVERIFY(r.exitCode > 0);
    QVERIFY2(r.err.contains(QStringLiteral("org.kelvano.dde.Error.UnknownItem")), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("Unknown item: Topicz")), qPrintable(r.err));
}

void BusDdeServer::nameTakenByAnotherConnection()
{
    QDBusConnection second = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second"));
    QVERIFY(second.isConnected());
    {
        // Same service, so it asks for the bus name that conv_ already owns.
        DdeServerConv other(kService);
        other.addItem(QStringLiteral("Frequency"))->setText(QStringLiteral("IMPOSTOR"));
        StderrCapture capture;
        QVERIFY(!other.start(second));
        const QString err = capture.text();
        // Exactly one complete line of error text.
        QCOMPARE(err.count(QLatin1Char('\n')), 1);
        QVERIFY2(err.endsWith(QLatin1Char('\n')), qPrintable(err));
        QVERIFY2(err.contains(kBusName), qPrintable(err));
        QVERIFY(!other.isRunning());
        // The object was not left behind on the second connection.
        QVERIFY(!second.objectRegisteredAt(kPath));
    }
    // The name still belongs to the default session connection, where conv_ registered.
    QCOMPARE(second.interface()->serviceOwner(kBusName).value(), QDBusConnection::sessionBus().baseService());
    // The real server still answers, with "98.5" rather than "IMPOSTOR".
    QCOMPARE(call(QStringLiteral("Request"), {QStringLiteral("Frequency")}).arguments().value(0).toString(),
             QStringLiteral("98.5"));
    QDBusConnection::disconnectFromBus(QStringLiteral("second"));
}

void BusDdeServer::pathTakenOnTheSameConnection()
{
    DdeServerConv other(kService);
    StderrCapture capture;
    // start() without a connection uses the one conv_ already serves on, where the path is taken.
    // It fails with one line of error and leaves conv_ running.
    QVERIFY(!other.start());
    const QString err = capture.text();
    QCOMPARE(err.count(QLatin1Char('\n')), 1);
    QVERIFY(!other.isRunning());
    QVERIFY(conv_->isRunning());
}

void BusDdeServer::noSessionBus()
{
    const QString name = QStringLiteral("nobus");
    // An address that cannot be reached, so the connection is never connected.
    QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/kelvano-no-bus"), name);
    QVERIFY(!none.isConnected());
    DdeServerConv lonely(QStringLiteral("kelvano-lonely"));
    DdeServerItem *item = lonely.addItem(QStringLiteral("Mute"));
    StderrCapture capture;
    QVERIFY(!lonely.start(none));
    const QString err = capture.text();
    QCOMPARE(err.count(QLatin1Char('\n')), 1);
    QVERIFY2(err.contains(QStringLiteral("session bus")), qPrintable(err));
    // It still works as a plain object.
    int handled = 0;
    item->SetOnPokeData([&](DdeServerItem *) { ++handled; });
    // Used in-process: a name in another case and a trailing LF still store "ON" and run the
    // handler.
    QVERIFY(lonely.poke(QStringLiteral("MUTE"), QStringLiteral("ON\n")));
    QCOMPARE(handled, 1);
    QCOMPARE(lonely.request(QStringLiteral("mute")).value_or(QStringLiteral("?")), QStringLiteral("ON"));
    // An unknown item gives no value for request and false for poke.
    QVERIFY(!lonely.request(QStringLiteral("nope")).has_value());
    QVERIFY(!lonely.poke(QStringLiteral("nope"), QString()));
    QDBusConnection::disconnectFromBus(name);
}

void BusDdeServer::stopGivesTheNameUp()
{
    conv_->stop();
    QVERIFY(!conv_->isRunning());
    // After stop, the name is gone from the bus and a call to it gets the bus's own ServiceUnknown
    // error.
    QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(kBusName).value());
    const QDBusMessage gone = call(QStringLiteral("Request"), {QStringLiteral("Frequency")});
    QCOMPARE(gone.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(gone.errorName(), QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"));

    // The freed name can be taken again by a new conversation, which then answers.
    DdeServerConv next(kService);
    next.addItem(QStringLiteral("Frequency"))->setText(QStringLiteral("next"));
    QVERIFY(next.start());
    QCOMPARE(call(QStringLiteral("Request"), {QStringLiteral("Frequency")}).arguments().value(0).toString(),
             QStringLiteral("next"));
}

void BusDdeServer::interfaceMatchesTheXmlFile()
{
    // The interface file from the source tree, so the test fails if it and the live object drift
    // apart.
    const QString xmlPath = QStringLiteral(KELVANO_SOURCE_DIR "/src/platform/org.kelvano.dde.Conversation1.xml");
    QFile file(xmlPath);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(xmlPath));
    const QStringList documented = interfaceMembers(QString::fromUtf8(file.readAll()), kIface);

    const QDBusMessage msg = QDBusMessage::createMethodCall(kBusName, kPath,
                                                            QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                                            QStringLiteral("Introspect"));
    QDBusPendingCall pending = client_.asyncCall(msg, 10000);
    QVERIFY(QTest::qWaitFor([&] { return pending.isFinished(); }, 15000));
    // The live object's own introspection, reduced to the same member lines as the file.
    const QStringList live = interfaceMembers(pending.reply().arguments().value(0).toString(), kIface);

    QCOMPARE(live, documented);
    // Four members in all, two of which are checked by their exact signature.
    QCOMPARE(live.size(), 4);
    QVERIFY(live.contains(QStringLiteral("method Request in(s item) out(s)")));
    QVERIFY(live.contains(QStringLiteral("signal ItemChanged in() out(s item,s text)")));
}

void BusDdeServer::defaultNamesComeFromTheExecutable()
{
    // Made without a service; the expected names follow this test binary's name, while the topic
    // and path stay fixed.
    DdeServerConv conv;
    QCOMPARE(conv.topic(), QStringLiteral("Kelvano"));
    QCOMPARE(conv.objectPath(), kPath);
    QCOMPARE(conv.service(), QStringLiteral("platform_bus_DdeServer"));
    QCOMPARE(conv.busName(), QStringLiteral("org.kelvano.dde.platform_bus_DdeServer"));
}

// A QCoreApplication only; its event loop is what the server answers from.
QTEST_GUILESS_MAIN(BusDdeServer)
#include "bus_DdeServer.moc"
