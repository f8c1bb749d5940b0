#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

#include "remote/DdeItems.h"

// Item texts kept in memory; it also remembers the order of the writes, so a
// test can see what was published and how often. Given another table, it
// passes every write on to it, so the conversation behind it stays as the
// program would have it.
class MemoryDdeItems : public IDdeItems {
public:
    explicit MemoryDdeItems(IDdeItems *passOnTo = nullptr) : passOnTo_(passOnTo) {}

    void SetItemText(const QString &Item, const QString &Text) override
    {
        items_.insert(Item, Text);
        log_.append(Item + QLatin1Char('=') + Text);
        if (passOnTo_)
            passOnTo_->SetItemText(Item, Text);
    }
    QString ItemText(const QString &Item) const override { return items_.value(Item); }
    bool HasItem(const QString &Item) const { return items_.contains(Item); }

    // "Item=Text" for every write since the last ClearLog().
    const QStringList &Log() const { return log_; }
    void ClearLog() { log_.clear(); }

private:
    IDdeItems *passOnTo_;
    QHash<QString, QString> items_;
    QStringList log_;
};
