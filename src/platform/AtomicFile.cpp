#include "platform/AtomicFile.h"

#include <QSaveFile>

bool WriteFileAtomically(const QString &Path, const QByteArray &Bytes)
{
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // commit() does not look at an error met while the buffer was flushed
    // (a full disk, a file-size limit), so flush and check first.
    if (file.write(Bytes) != Bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
