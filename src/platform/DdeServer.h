#pragma once
#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Our DDE server on the D-Bus session bus. One conversation (topic
// "Kelvano") owns named items; other programs read an item (Request), poke a
// text into it (Poke) or send a macro (Execute), and are told of every change
// of an item's text by the ItemChanged signal (the old advise loop).
//
//   bus name     org.kelvano.dde.<executable base name, sanitised>
//   object path  /org/kelvano/dde/<topic, sanitised>
//   interface    org.kelvano.dde.Conversation1 (see org.kelvano.dde.Conversation1.xml)
//
// The conversation also works without a bus: request(), poke() and execute()
// are what the bus calls end in, so the main window's handlers can be tested
// directly.

class DdeServerConv;

// Bus naming helpers.
// Every character outside [A-Za-z0-9_] becomes "_" (one "_" per character,
// also for characters outside the BMP); a leading digit gets a "_" in front;
// an empty text gives "_".
QString ddeSanitisedName(const QString &text);
// "org.kelvano.dde." + the sanitised executable base name.
QString ddeBusName(const QString &executableBaseName);
// "/org/kelvano/dde/" + the sanitised topic.
QString ddeObjectPath(const QString &topic);
// The executable's file name without its extension ("kelvano-quarno").
QString ddeDefaultServiceName();
// Splits a poked text or macro into lines: CR LF, LF and CR each end a line;
// one trailing line break is dropped ("" gives no line, "\n" one empty line).
QStringList ddeSplitLines(const QString &text);

inline constexpr const char *kDdeInterface = "org.kelvano.dde.Conversation1";
inline constexpr const char *kDdeUnknownItemError = "org.kelvano.dde.Error.UnknownItem";

class DdeServerItem : public QObject {
    Q_OBJECT
public:
    // Items are made by DdeServerConv::addItem and owned by the conversation.
    QString name() const { return name_; }
    DdeServerConv *conversation() const { return conv_; }

    QStringList lines() const { return lines_; }
    // The lines joined by "\n", no trailing line break.
    QString text() const { return lines_.join(QLatin1Char('\n')); }

    // Both emit changed() (and the conversation's ItemChanged) only when the
    // text really changes. setText splits as ddeSplitLines does.
    void setText(const QString &text);
    void setLines(const QStringList &lines);

    // Runs after a poke has stored its text in the item (not while the
    // conversation is busy). The handler reads the poked text from the item.
    std::function<void(DdeServerItem *item)> OnPokeData;

signals:
    void changed(const QString &name, const QString &text);

private:
    friend class DdeServerConv;
    DdeServerItem(const QString &name, DdeServerConv *conv);

    QString name_;
    DdeServerConv *conv_;
    QStringList lines_;
};

class DdeServerConv : public QObject {
    Q_OBJECT
public:
    // service: the DDE service name, by default the executable's base name;
    // the bus name is made from it with ddeBusName.
    explicit DdeServerConv(const QString &service = ddeDefaultServiceName(),
                           const QString &topic = QStringLiteral("Kelvano"),
                           QObject *parent = nullptr);
    ~DdeServerConv() override;

    QString service() const { return service_; }
    QString topic() const { return topic_; }
    QString busName() const { return ddeBusName(service_); }
    QString objectPath() const { return ddeObjectPath(topic_); }

    // Adds an item (or returns the existing one of that name, matched
    // case-insensitively). The conversation owns it.
    DdeServerItem *addItem(const QString &name);
    // Case-insensitive look-up; nullptr when there is no such item.
    DdeServerItem *item(const QString &name) const;
    QList<DdeServerItem *> items() const { return items_; }

    // Runs for every Execute with the macro's lines. It is called also while
    // busy: the handler decides what to drop.
    std::function<void(const QStringList &lines)> OnExecuteMacro;
    // While this returns true, pokes only store their text (no OnPokeData).
    std::function<bool()> Busy;
    bool isBusy() const { return Busy && Busy(); }

    // The transactions, without any bus. request/poke give nullopt/false for
    // an unknown item (and then do nothing).
    std::optional<QString> request(const QString &itemName) const;
    bool poke(const QString &itemName, const QString &text);
    void execute(const QString &macro);

    // Registers the object and takes the bus name. On failure (no bus, name
    // taken, path taken) logs one warning line (kelvano.dde, on stderr by
    // default) and returns false; the program then runs on without the server.
    bool start(const QDBusConnection &bus = QDBusConnection::sessionBus());
    // Gives the name and the object up (the destructor does it too).
    void stop();
    bool isRunning() const { return running_; }

signals:
    // Every change of an item's text, with the item's own spelling.
    void itemChanged(const QString &item, const QString &text);

private:
    friend class DdeServerItem;
    void notifyChanged(DdeServerItem *item);

    QString service_;
    QString topic_;
    QList<DdeServerItem *> items_;
    QObject *busObject_ = nullptr;
    QDBusConnection bus_{QString()};
    bool running_ = false;
};
