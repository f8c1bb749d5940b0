#pragma once
// Free space on the volume that holds a folder.
#include <QString>
#include <QtGlobal>

// Bytes this user may still write on the volume of Path (a folder or a
// file). The path itself is asked (statvfs), not the table of mounted
// volumes, which does not show the root inside a chroot or some containers.
// -1 when the path cannot be asked (it does not exist, no permission).
qint64 FreeBytesAt(const QString &Path);
