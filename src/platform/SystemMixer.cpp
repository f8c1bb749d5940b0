#include "platform/SystemMixer.h"

#include <QStandardPaths>

QString SystemMixerProgram()
{
    // Graphical mixers in the order they are preferred; PATH is searched anew
    // on every call, so a mixer installed while the program runs is found.
    static const char *const kCandidates[] = {
        "pavucontrol",
        "pavucontrol-qt",
        "pwvucontrol",
        "qasmixer",
        "gnome-alsamixer",
        "xfce4-mixer",
    };
    for (const char *name : kCandidates) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}
