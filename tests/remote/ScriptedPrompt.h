#pragma once
// Answers warnings from a queue instead of showing the dialog, and keeps
// what each warning showed and whether the host was Busy meanwhile.
#include <QList>

#include <functional>

#include "remote/Warning.h"

class ScriptedPrompt : public tWarningPrompt {
public:
    explicit ScriptedPrompt(tRemoteHost &host) : host_(host) {}

    QList<int> answers;  // used in order; wrContinue when empty
    QList<tWarningContent> shown;
    QList<bool> busyWhileShown;
    std::function<void()> onAsk;  // runs while the warning is "open"

    int Ask(QWidget *, const tWarningContent &Content) override
    {
        shown << Content;
        busyWhileShown << host_.GetBusy();
        if (onAsk)
            onAsk();
        return answers.isEmpty() ? int(wrContinue) : answers.takeFirst();
    }

private:
    tRemoteHost &host_;
};
