/*
 * Free space is the count of blocks statvfs leaves to unprivileged users, times the fragment size
 * those blocks are counted in.
 */
#include "platform/FreeSpace.h"

#include <QFile>
#include <sys/statvfs.h>

qint64 FreeBytesAt(const QString &Path)
{
    if (Path.isEmpty())
        return -1;
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(Path).constData(), &st) != 0)
        return -1;
    // Both factors are widened to 64 bits before they are multiplied.
    return qint64(st.f_bavail) * qint64(st.f_frsize);
}
