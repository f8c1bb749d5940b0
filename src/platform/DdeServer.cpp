#include "platform/DdeServer.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusError>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <dlfcn.h>

#include <cstdio>
#include <exception>
#include <limits>

#include "platform/LogCategories.h"

// ---------------------------------------------------------------- names

QString ddeSanitisedName(const QString &text)
{
    QString out;
    const QList<uint> codePoints = text.toUcs4();
    out.reserve(codePoints.size() + 1);
    for (uint c : codePoints) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        out += ok ? QChar(char16_t(c)) : QChar(u'_');
    }
    if (out.isEmpty() || (out.at(0) >= u'0' && out.at(0) <= u'9'))
        out.prepend(u'_');
    return out;
}

QString ddeBusName(const QString &executableBaseName)
{
    return QStringLiteral("org.kelvano.dde.") + ddeSanitisedName(executableBaseName);
}

QString ddeObjectPath(const QString &topic)
{
    return QStringLiteral("/org/kelvano/dde/") + ddeSanitisedName(topic);
}

QString ddeDefaultServiceName()
{
    QString path = QCoreApplication::applicationFilePath();
    if (path.isEmpty() && !QCoreApplication::arguments().isEmpty())
        path = QCoreApplication::arguments().constFirst();
    return QFileInfo(path).completeBaseName();
}

void DdeLines::const_iterator::find()
{
    const qsizetype n = text_.size();
    end_ = start_;
    while (end_ < n && text_[end_] != u'\r' && text_[end_] != u'\n')
        ++end_;
    next_ = end_;
    if (next_ < n) {
        // CR LF is one line break.
        if (text_[next_] == u'\r' && next_ + 1 < n && text_[next_ + 1] == u'\n')
            ++next_;
        ++next_;
    }
}

QStringList DdeLines::toList() const
{
    QStringList lines;
    for (QStringView line : *this)
        lines << line.toString();
    return lines;
}

QStringList ddeSplitLines(const QString &text)
{
    return DdeLines(text).toList();
}

// ---------------------------------------------------------------- bus object

// The object exported on the bus. Its slot and signal signatures make the
// interface that clients see; org.kelvano.dde.Conversation1.xml describes the
// same interface for people and tools. Every call is handed to the
// conversation, which answers it now or once the running handler has
// returned.
class DdeBusObject : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kelvano.dde.Conversation1")
public:
    explicit DdeBusObject(DdeServerConv *conv) : QObject(conv), conv_(conv) {}

public slots:
    // The argument names are part of the introspected interface; the values
    // are read from the message.
    QString Request([[maybe_unused]] const QString &item)
    {
        take();
        return QString();
    }
    void Poke([[maybe_unused]] const QString &item, [[maybe_unused]] const QString &text) { take(); }
    void Execute([[maybe_unused]] const QString &macro) { take(); }

signals:
    void ItemChanged(const QString &item, const QString &text);

private:
    void take()
    {
        if (!calledFromDBus())
            return;
        setDelayedReply(true);
        conv_->arrived(connection(), message());
    }

    DdeServerConv *conv_;
};

namespace {

void printStartFailure(const QString &service, const QString &why)
{
    QString line = service + QStringLiteral(": DDE server not started (") + why
                   + QStringLiteral("); running without it");
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    qCWarning(lcDde).noquote() << line;
}

// Lets the program's bus connection take in a macro as long as the bus
// allows, and never stop reading. libdbus stops reading a connection while
// more than 63 MB of received messages are held, and starts again when the
// message that holds them is freed; the main thread frees a call, and Qt
// (6.4) cannot turn its reader back on from there, so after one long macro
// no call would ever be read again. libdbus is loaded already (Qt's D-Bus
// module opens it); its two setters are looked up there.
void liftReceiveLimits(const QDBusConnection &bus)
{
    using SetLong = void (*)(void *, long);
    void *connection = bus.internalPointer();
    auto setMaxReceived
        = reinterpret_cast<SetLong>(dlsym(RTLD_DEFAULT, "dbus_connection_set_max_received_size"));
    auto setMaxMessage = reinterpret_cast<SetLong>(dlsym(RTLD_DEFAULT, "dbus_connection_set_max_message_size"));
    if (!connection || !setMaxReceived || !setMaxMessage) {
        qCWarning(lcDde).noquote() << QStringLiteral("the bus connection's read limits could not be lifted");
        return;
    }
    setMaxReceived(connection, std::numeric_limits<long>::max());
    // The session bus passes messages of up to 1,000,000,000 bytes.
    setMaxMessage(connection, 1000000000L);
}

} // namespace

// ---------------------------------------------------------------- item

DdeServerItem::DdeServerItem(const QString &name, DdeServerConv *conv)
    : QObject(conv), name_(name), conv_(conv)
{
}

void DdeServerItem::setText(const QString &text)
{
    setLines(ddeSplitLines(text));
}

void DdeServerItem::setLines(const QStringList &lines)
{
    const QString before = text();
    lines_ = lines;
    const QString after = text();
    if (after == before)
        return;
    emit changed(name_, after);
    if (conv_)
        conv_->notifyChanged(this, before);
}

// ---------------------------------------------------------------- conversation

DdeServerConv::DdeServerConv(const QString &service, const QString &topic, QObject *parent)
    : QObject(parent), service_(service), topic_(topic)
{
    busObject_ = new DdeBusObject(this);
    dialogWatch_ = new QTimer(this);
    dialogWatch_->setInterval(20);
    connect(dialogWatch_, &QTimer::timeout, this, [this] {
        if (queue_.empty())
            dialogWatch_->stop();
        else if (isBusy())
            answerWaitingWhileBusy();
    });
}

DdeServerConv::~DdeServerConv()
{
    stop();
}

// Counts a running handler; once it has returned, a waiting call may run.
class DdeServerConv::HandlerScope {
public:
    explicit HandlerScope(DdeServerConv &conv) : conv_(conv) { ++conv_.depth_; }
    ~HandlerScope()
    {
        --conv_.depth_;
        conv_.scheduleQueue();
    }
    HandlerScope(const HandlerScope &) = delete;
    HandlerScope &operator=(const HandlerScope &) = delete;

private:
    DdeServerConv &conv_;
};

// Holds the bus's ItemChanged while it lives (hold), or lets each change go
// at once (a poke inside a macro); what was held before is told first, what
// was held meanwhile when it ends.
class DdeServerConv::SignalHold {
public:
    SignalHold(DdeServerConv &conv, bool hold) : conv_(conv), was_(conv.holdSignals_)
    {
        if (!hold)
            conv_.tellHeldChanges();
        conv_.holdSignals_ = hold;
    }
    ~SignalHold()
    {
        conv_.holdSignals_ = was_;
        conv_.tellHeldChanges();
    }
    SignalHold(const SignalHold &) = delete;
    SignalHold &operator=(const SignalHold &) = delete;

private:
    DdeServerConv &conv_;
    bool was_;
};

DdeServerConv::NestedCalls::NestedCalls(DdeServerConv &Conv) : conv_(Conv)
{
    if (conv_.depth_ != 1 || conv_.allowedDepth_ != 1)
        return;
    opened_ = true;
    conv_.allowedDepth_ = 2;
    conv_.scheduleQueue();
}

DdeServerConv::NestedCalls::~NestedCalls()
{
    if (opened_)
        conv_.allowedDepth_ = 1;
}

DdeServerItem *DdeServerConv::addItem(const QString &name)
{
    if (DdeServerItem *existing = item(name))
        return existing;
    auto *it = new DdeServerItem(name, this);
    items_ << it;
    itemsByName_.insert(name, it);
    return it;
}

DdeServerItem *DdeServerConv::item(const QString &name) const
{
    // No two items differ in case only, so the exact name is the one match.
    if (DdeServerItem *exact = itemsByName_.value(name))
        return exact;
    for (DdeServerItem *it : items_)
        if (it->name().compare(name, Qt::CaseInsensitive) == 0)
            return it;
    return nullptr;
}

std::optional<QString> DdeServerConv::request(const QString &itemName) const
{
    if (const DdeServerItem *it = item(itemName))
        return it->text();
    return std::nullopt;
}

bool DdeServerConv::poke(const QString &itemName, const QString &text)
{
    return pokeAs(itemName, text, isBusy());
}

void DdeServerConv::execute(const QString &macro)
{
    executeAs(macro, isBusy());
}

bool DdeServerConv::pokeAs(const QString &itemName, const QString &text, bool busy)
{
    QPointer<DdeServerItem> it = item(itemName);
    if (!it)
        return false;
    const SignalHold atOnce(*this, false);
    it->setLines(ddeSplitLines(text));
    if (!it)
        return true;
    // While busy the poke ends here and the item keeps the poked text.
    if (busy) {
        if (!keptPokes_.contains(it->name()))
            keptPokes_ << it->name();
        return true;
    }
    // A copy, so a handler may replace the item's handler while it runs.
    const std::function<void(DdeServerItem *)> handler = it->onPokeData_;
    if (handler) {
        HandlerScope scope(*this);
        handler(it);
    }
    return true;
}

void DdeServerConv::executeAs(const QString &macro, bool busy)
{
    // While busy the macro's lines would do nothing.
    if (busy)
        return;
    const std::function<void(const DdeLines &)> handler = onExecuteMacro_;
    if (handler) {
        HandlerScope scope(*this);
        const SignalHold held(*this, true);
        handler(DdeLines(macro));
    }
}

void DdeServerConv::arrived(const QDBusConnection &connection, const QDBusMessage &message)
{
    Call call{connection, message};
    if (isBusy()) {
        // A dialog is open: the call is answered now, after the ones that
        // still wait, so each client's answers keep their order.
        answerWaitingWhileBusy();
        answer(call, true);
        return;
    }
    const QString sender = message.service();
    // A Request only waits behind its own client's calls; pokes and macros
    // wait for the running handler and for every call that came before.
    const bool wait = message.member() == QLatin1String("Request")
                          ? queuedBySender_.value(sender) > 0
                          : !queue_.empty() || !roomForHandler();
    if (!wait) {
        answer(call, false);
        return;
    }
    queue_.push_back(std::move(call));
    ++queuedBySender_[sender];
    scheduleQueue();
    if (!dialogWatch_->isActive())
        dialogWatch_->start();
}

void DdeServerConv::takeWaitingCalls()
{
    // The listeners first, so no answer waits behind a pile of signals and
    // none tells an older text than the Request answered after it.
    tellHeldChanges();
    // The bus hands each call to the object as an event of its own.
    if (running_)
        QCoreApplication::sendPostedEvents(busObject_, 0);
}

void DdeServerConv::answer(const Call &call, bool busy)
{
    const QDBusMessage &m = call.message;
    const QList<QVariant> args = m.arguments();
    // The item name, or the macro of an Execute.
    const QString first = args.value(0).toString();
    auto unknownItem = [&] {
        return m.createErrorReply(QString::fromLatin1(kDdeUnknownItemError), QStringLiteral("Unknown item: ") + first);
    };
    auto failed = [&](const QString &what) {
        // The program's own handling first; a hook that raises changes
        // nothing for the caller.
        if (onHandlerFailure_) {
            try {
                onHandlerFailure_();
            } catch (...) {
            }
        }
        const QString text = what.trimmed().isEmpty() ? QString::fromLatin1(kDdeFailedText) : what;
        return m.createErrorReply(QString::fromLatin1(kDdeFailedError), text);
    };

    QDBusMessage reply;
    try {
        if (m.member() == QLatin1String("Request")) {
            const std::optional<QString> text = request(first);
            reply = text ? m.createReply(*text) : unknownItem();
        } else if (m.member() == QLatin1String("Poke")) {
            reply = pokeAs(first, args.value(1).toString(), busy) ? m.createReply() : unknownItem();
        } else {
            executeAs(first, busy);
            reply = m.createReply();
        }
    } catch (const std::exception &e) {
        reply = failed(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        reply = failed(QString());
    }
    if (m.isReplyRequired())
        call.connection.send(reply);
}

void DdeServerConv::scheduleQueue()
{
    if (queueScheduled_ || queue_.empty() || !roomForHandler())
        return;
    queueScheduled_ = true;
    QMetaObject::invokeMethod(this, &DdeServerConv::runQueue, Qt::QueuedConnection);
}

void DdeServerConv::runQueue()
{
    queueScheduled_ = false;
    if (queue_.empty() || !roomForHandler())
        return;
    const Call call = takeFirstWaiting();
    answer(call, isBusy());
    scheduleQueue();
}

void DdeServerConv::answerWaitingWhileBusy()
{
    while (!queue_.empty() && isBusy()) {
        const Call call = takeFirstWaiting();
        answer(call, true);
    }
}

DdeServerConv::Call DdeServerConv::takeFirstWaiting()
{
    Call call = std::move(queue_.front());
    queue_.pop_front();
    const QString sender = call.message.service();
    if (--queuedBySender_[sender] <= 0)
        queuedBySender_.remove(sender);
    return call;
}

void DdeServerConv::dropQueue()
{
    std::deque<Call> waiting;
    waiting.swap(queue_);
    queuedBySender_.clear();
    dialogWatch_->stop();
    for (const Call &call : waiting) {
        if (call.message.isReplyRequired())
            call.connection.send(call.message.createErrorReply(QString::fromLatin1(kDdeFailedError),
                                                               QStringLiteral("The DDE server has stopped")));
    }
}

void DdeServerConv::notifyChanged(DdeServerItem *item, const QString &before)
{
    const QString text = item->text();
    emit itemChanged(item->name(), text);
    if (!holdSignals_) {
        emit static_cast<DdeBusObject *>(busObject_)->ItemChanged(item->name(), text);
        return;
    }
    for (const HeldChange &h : held_)
        if (h.item == item)
            return;
    // Every change before this one has been told: the text before it is
    // the one the bus knows.
    held_.push_back({item, before});
    // A dialog's or a scan's event loop inside the macro tells them too.
    if (!tellPosted_) {
        tellPosted_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                tellPosted_ = false;
                tellHeldChanges();
            },
            Qt::QueuedConnection);
    }
}

void DdeServerConv::tellHeldChanges()
{
    if (held_.empty())
        return;
    std::vector<HeldChange> held;
    held.swap(held_);
    for (const HeldChange &h : held) {
        const QString text = h.item->text();
        if (text != h.told)
            emit static_cast<DdeBusObject *>(busObject_)->ItemChanged(h.item->name(), text);
    }
}

bool DdeServerConv::start(const QDBusConnection &bus)
{
    if (running_)
        return true;
    const QString name = busName();
    const QString path = objectPath();
    if (!bus.isConnected()) {
        const QString err = bus.lastError().message();
        printStartFailure(service_, err.isEmpty() ? QStringLiteral("no D-Bus session bus")
                                                  : QStringLiteral("no D-Bus session bus: ") + err);
        return false;
    }
    QDBusConnection conn = bus;
    if (!conn.registerObject(path, busObject_,
                             QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)) {
        printStartFailure(service_, QStringLiteral("the object path ") + path + QStringLiteral(" is in use"));
        return false;
    }
    if (!conn.registerService(name)) {
        conn.unregisterObject(path);
        printStartFailure(service_, QStringLiteral("the bus name ") + name + QStringLiteral(" is taken"));
        return false;
    }
    liftReceiveLimits(conn);
    bus_ = conn;
    running_ = true;
    qCDebug(lcDde).noquote() << service_ << QStringLiteral("offered on the session bus as") << name << path;
    return true;
}

void DdeServerConv::stop()
{
    if (!running_)
        return;
    running_ = false;
    dropQueue();
    bus_.unregisterService(busName());
    bus_.unregisterObject(objectPath());
    bus_ = QDBusConnection(QString());
}

#include "DdeServer.moc"
