#pragma once
#include <QByteArray>
#include <QString>

// Writes Bytes to Path in one step: a new file is written beside the old one
// and renamed over it. On any failure (no space, a size limit, no rights) the
// new file is thrown away, the old one stays as it was, and false comes back.
bool WriteFileAtomically(const QString &Path, const QByteArray &Bytes);
