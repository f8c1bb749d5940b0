#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

// The texts of the DDE items the main window publishes. The main window only
// writes and reads texts through this interface; the server that offers them
// to other programs sits behind it.
class IDdeItems {
public:
    virtual ~IDdeItems() = default;
    // Replaces the item's text (one line; a built text may hold several,
    // separated by "\n").
    virtual void SetItemText(const QString &Item, const QString &Text) = 0;
    virtual QString ItemText(const QString &Item) const = 0;
};

// Items kept in memory; it also remembers the order of the writes, so a
// test can see what was published and how often.
class MemoryDdeItems : public IDdeItems {
public:
    void SetItemText(const QString &Item, const QString &Text) override
    {
        items_.insert(Item, Text);
        log_.append(Item + QLatin1Char('=') + Text);
    }
    QString ItemText(const QString &Item) const override { return items_.value(Item); }
    bool HasItem(const QString &Item) const { return items_.contains(Item); }

    // "Item=Text" for every write since the last ClearLog().
    const QStringList &Log() const { return log_; }
    void ClearLog() { log_.clear(); }

private:
    QHash<QString, QString> items_;
    QStringList log_;
};
