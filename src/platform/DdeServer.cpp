#include "platform/DdeServer.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusError>
#include <QFileInfo>
#include <QPointer>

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

QStringList ddeSplitLines(const QString &text)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // A text that ends with a line break has no further line after it.
    if (start < n)
        lines << text.mid(start);
    return lines;
}

// ---------------------------------------------------------------- bus object

namespace {

// The object exported on the bus. Its slot and signal signatures make the
// interface that clients see; org.kelvano.dde.Conversation1.xml describes the
// same interface for people and tools.
class DdeBusObject : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kelvano.dde.Conversation1")
public:
    explicit DdeBusObject(DdeServerConv *conv) : QObject(conv), conv_(conv) {}

public slots:
    QString Request(const QString &item)
    {
        const std::optional<QString> text = conv_->request(item);
        if (!text) {
            unknownItem(item);
            return QString();
        }
        return *text;
    }

    void Poke(const QString &item, const QString &text)
    {
        if (!conv_->poke(item, text))
            unknownItem(item);
    }

    void Execute(const QString &macro) { conv_->execute(macro); }

signals:
    void ItemChanged(const QString &item, const QString &text);

private:
    void unknownItem(const QString &item)
    {
        if (calledFromDBus())
            sendErrorReply(QString::fromLatin1(kDdeUnknownItemError), QStringLiteral("Unknown item: ") + item);
    }

    DdeServerConv *conv_;
};

void printStartFailure(const QString &service, const QString &why)
{
    QString line = service + QStringLiteral(": DDE server not started (") + why
                   + QStringLiteral("); running without it");
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    qCWarning(lcDde).noquote() << line;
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
        conv_->notifyChanged(this);
}

// ---------------------------------------------------------------- conversation

DdeServerConv::DdeServerConv(const QString &service, const QString &topic, QObject *parent)
    : QObject(parent), service_(service), topic_(topic)
{
    busObject_ = new DdeBusObject(this);
}

DdeServerConv::~DdeServerConv()
{
    stop();
}

DdeServerItem *DdeServerConv::addItem(const QString &name)
{
    if (DdeServerItem *existing = item(name))
        return existing;
    auto *it = new DdeServerItem(name, this);
    items_ << it;
    return it;
}

DdeServerItem *DdeServerConv::item(const QString &name) const
{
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
    QPointer<DdeServerItem> it = item(itemName);
    if (!it)
        return false;
    it->setLines(ddeSplitLines(text));
    // While busy the poke ends here and the item keeps the poked text.
    if (!it || isBusy())
        return true;
    // A copy, so a handler may replace the item's handler while it runs.
    const std::function<void(DdeServerItem *)> handler = it->OnPokeData;
    if (handler)
        handler(it);
    return true;
}

void DdeServerConv::execute(const QString &macro)
{
    const QStringList lines = ddeSplitLines(macro);
    const std::function<void(const QStringList &)> handler = OnExecuteMacro;
    if (handler)
        handler(lines);
}

void DdeServerConv::notifyChanged(DdeServerItem *item)
{
    const QString text = item->text();
    emit itemChanged(item->name(), text);
    emit static_cast<DdeBusObject *>(busObject_)->ItemChanged(item->name(), text);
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
    bus_.unregisterService(busName());
    bus_.unregisterObject(objectPath());
    bus_ = QDBusConnection(QString());
}

#include "DdeServer.moc"
