/*
 * Holds one replaceable beep for the whole process. Without one, only a QApplication beeps, so
 * core-only runs stay silent.
 */
#include "dialogs/Beep.h"

#include <QApplication>

namespace {
std::function<void()> &beeper()
{
    static std::function<void()> b;
    return b;
}
}

void systemBeep()
{
    if (beeper())
        beeper()();
    else if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

void setBeeper(std::function<void()> b) { beeper() = std::move(b); }
void resetBeeper() { beeper() = nullptr; }
