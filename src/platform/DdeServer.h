#pragma once
#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QStringView>

#include <deque>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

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
//
// Order of the calls: a poke or macro handler always runs to its end before
// the next one starts. A call that arrives while a handler runs waits in a
// queue and is carried out and answered afterwards, in order of arrival,
// from the event loop; so a client that sends without waiting for each reply
// cannot make handlers nest. A Request changes nothing and is answered at
// once, unless earlier calls of the same client still wait (its answer then
// comes after theirs). A handler that must let calls run while it works (a
// scan) opens a NestedCalls: they then run inside it, one level deep, never
// deeper.
//
// Nothing waits for a dialog. While Busy is set (a modal dialog of the
// program is open) every call is answered at once, and so is every call that
// was still waiting when the dialog opened: a poke only stores its text in
// the item, a macro is dropped without reaching its handler, a request reads
// as always. No handler runs inside the dialog.
//
// A handler that raises does not take the conversation down: the caller gets
// the error org.kelvano.dde.Error.Failed with the exception's text, the
// program's own handling runs (OnHandlerFailure), and the next call works.
//
// Listeners on the bus are told of a change when it is made, with one
// ItemChanged each: by a poke, by the program itself (its window, its
// timers). While a macro handler runs they are told less often: a long macro
// that changes an item on every line would otherwise fill the connection
// with signals, and the answers to Requests would wait behind them. Its
// changes are held, each item once, and told when the macro gives way: when
// it takes in waiting calls (takeWaitingCalls, before they are answered),
// when the event loop runs (a dialog or a scan inside the macro) and when
// the handler returns (before the macro is answered). Each held item is then
// told with its text as it stands, and only when that differs from the text
// last told: several changes of one item within one stretch of macro work
// are told as its last text, and a change undone within it is not told at
// all. A poke that runs meanwhile (nested, or under the busy rule) tells
// what is held and then its own changes at once. Within the program
// itemChanged and the items' changed tell every change at once.

class DdeServerConv;
class QTimer;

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
// The lines of a poked text or macro: CR LF, LF and CR each end a line; one
// trailing line break is dropped ("" gives no line, "\n" one empty line).
// DdeLines walks the text where it lies, one line at a time, each line a view
// into it: a macro of many megabytes is run without a copy of each of its
// lines. The text must outlive the walk.
class DdeLines {
public:
    explicit DdeLines(QStringView text) : text_(text) {}

    class const_iterator {
    public:
        using value_type = QStringView;
        using difference_type = qsizetype;
        using iterator_category = std::forward_iterator_tag;
        using pointer = const QStringView *;
        using reference = QStringView;

        const_iterator() = default;
        QStringView operator*() const { return text_.sliced(start_, end_ - start_); }
        const_iterator &operator++()
        {
            start_ = next_;
            find();
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const const_iterator &a, const const_iterator &b) { return a.start_ == b.start_; }
        friend bool operator!=(const const_iterator &a, const const_iterator &b) { return !(a == b); }

    private:
        friend class DdeLines;
        const_iterator(QStringView text, qsizetype start) : text_(text), start_(start) { find(); }
        // The end of the line at start_ and the start of the one after it.
        void find();

        QStringView text_;
        qsizetype start_ = 0;
        qsizetype end_ = 0;
        qsizetype next_ = 0;
    };

    const_iterator begin() const { return const_iterator(text_, 0); }
    // A text that ends with a line break has no further line after it.
    const_iterator end() const { return const_iterator(text_, text_.size()); }
    // Each line copied (for short texts: an item's lines).
    QStringList toList() const;

private:
    QStringView text_;
};
// The lines of a text as a list, split as DdeLines walks them.
QStringList ddeSplitLines(const QString &text);

inline constexpr const char *kDdeInterface = "org.kelvano.dde.Conversation1";
inline constexpr const char *kDdeUnknownItemError = "org.kelvano.dde.Error.UnknownItem";
inline constexpr const char *kDdeFailedError = "org.kelvano.dde.Error.Failed";
// The message of kDdeFailedError for an exception without any text.
inline constexpr const char *kDdeFailedText = "The command could not be carried out";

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
    void SetOnPokeData(std::function<void(DdeServerItem *item)> Handler)
    {
        onPokeData_ = std::move(Handler);
    }

signals:
    void changed(const QString &name, const QString &text);

private:
    friend class DdeServerConv;
    DdeServerItem(const QString &name, DdeServerConv *conv);

    QString name_;
    DdeServerConv *conv_;
    QStringList lines_;
    std::function<void(DdeServerItem *item)> onPokeData_;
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

    // Runs for every Execute with the macro's lines, never while busy. The
    // lines are views into the macro as received, valid while the handler
    // runs; the macro is freed once it has been answered.
    void SetOnExecuteMacro(std::function<void(const DdeLines &lines)> Handler)
    {
        onExecuteMacro_ = std::move(Handler);
    }
    // While this returns true, pokes only store their text (no OnPokeData)
    // and macros are dropped.
    void SetBusy(std::function<bool()> Busy) { busy_ = std::move(Busy); }
    bool isBusy() const { return busy_ && busy_(); }
    // The items whose pokes the busy rule kept from running (each once, in
    // the order of the first such poke), taken: they hold the poked text,
    // and once no longer busy the program shows its real state in them
    // again.
    QStringList takeKeptPokes() { return std::exchange(keptPokes_, QStringList()); }
    // Runs inside the catch block when a poke or macro handler of a bus call
    // raised (std::current_exception() is the failure), before the caller is
    // answered with kDdeFailedError.
    void SetOnHandlerFailure(std::function<void()> Handler) { onHandlerFailure_ = std::move(Handler); }

    // True while a poke or macro handler runs.
    bool isHandling() const { return depth_ > 0; }
    // Bus calls waiting for the running handler to return.
    int waitingCalls() const { return int(queue_.size()); }
    // For a handler that works long without returning to the event loop (a
    // long macro): takes in the bus calls that have come meanwhile, and
    // nothing else (no timer, input or paint event is handled). Requests are
    // answered at once; pokes and macros wait for the handler as usual.
    void takeWaitingCalls();

    // Opened by a handler that keeps the event loop running while it works
    // (a scan): while it lives, calls that arrive run at once inside that
    // handler. Only the outermost handler can open it, so such calls run one
    // level deep; calls that arrive while one of them runs wait as usual.
    class NestedCalls {
    public:
        explicit NestedCalls(DdeServerConv &Conv);
        ~NestedCalls();
        NestedCalls(const NestedCalls &) = delete;
        NestedCalls &operator=(const NestedCalls &) = delete;

    private:
        DdeServerConv &conv_;
        bool opened_ = false;
    };

    // The transactions, without any bus. request/poke give nullopt/false for
    // an unknown item (and then do nothing). A handler's exception passes
    // through to the caller here; only bus calls are answered with an error.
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
    // Every change of an item's text, with the item's own spelling, at once
    // (also while a macro runs, see the class notes).
    void itemChanged(const QString &item, const QString &text);

private:
    friend class DdeServerItem;
    friend class DdeBusObject;
    // The item's text has changed from before.
    void notifyChanged(DdeServerItem *item, const QString &before);
    // Tells the bus of the held items whose text differs from the one last
    // told (see the class notes).
    void tellHeldChanges();

    class HandlerScope;
    class SignalHold;
    // One call from the bus.
    struct Call {
        QDBusConnection connection;
        QDBusMessage message;
    };
    // A call from the bus: carried out now, or queued (see the class notes).
    void arrived(const QDBusConnection &connection, const QDBusMessage &message);
    // Carries a call out and sends its answer; busy: under the busy rule.
    void answer(const Call &call, bool busy);
    // The poke and macro transactions, under the busy rule or not.
    bool pokeAs(const QString &itemName, const QString &text, bool busy);
    void executeAs(const QString &macro, bool busy);
    // While a dialog is open: answers every waiting call, in order, under
    // the busy rule.
    void answerWaitingWhileBusy();
    Call takeFirstWaiting();
    bool roomForHandler() const { return depth_ < allowedDepth_; }
    // Runs the first waiting call when a handler may run, one per pass of the
    // event loop.
    void scheduleQueue();
    void runQueue();
    // Answers every waiting call with kDdeFailedError (the server stops).
    void dropQueue();

    QString service_;
    QString topic_;
    QList<DdeServerItem *> items_;
    std::function<void(const DdeLines &lines)> onExecuteMacro_;
    std::function<bool()> busy_;
    std::function<void()> onHandlerFailure_;
    // The items by their exact names, the way the program itself names them.
    QHash<QString, DdeServerItem *> itemsByName_;
    QObject *busObject_ = nullptr;
    QDBusConnection bus_{QString()};
    bool running_ = false;

    int depth_ = 0;          // handlers running, one inside another
    int allowedDepth_ = 1;   // 2 while the outermost handler lets calls in
    std::deque<Call> queue_;
    // Runs while calls wait: a dialog that opens meanwhile (its modal loop
    // runs the timer) gets them answered.
    QTimer *dialogWatch_ = nullptr;
    QHash<QString, int> queuedBySender_;
    bool queueScheduled_ = false;
    QStringList keptPokes_;

    // While a macro handler runs: the bus's ItemChanged is held.
    bool holdSignals_ = false;
    // The items changed while held, each once, in the order of their first
    // change, with the text the bus was last told.
    struct HeldChange {
        DdeServerItem *item;
        QString told;
    };
    std::vector<HeldChange> held_;
    // A call to tellHeldChanges waits in the event loop.
    bool tellPosted_ = false;
};
