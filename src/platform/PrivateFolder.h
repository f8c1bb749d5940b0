#pragma once
#include <QString>

// A folder that only this user may use, for files nobody else should read or
// replace (the temporary quick recording). Path is made with mode 0700 when
// it does not exist. An existing entry is accepted only when it is a real
// folder (a symbolic link is never followed), owned by this user, with mode
// 0700 exactly; anything else is refused and left as it is. False on
// refusal or failure, with the reason in *Error when given.
bool EnsurePrivateFolder(const QString &Path, QString *Error = nullptr);
