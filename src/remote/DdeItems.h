#pragma once
#include <QString>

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
