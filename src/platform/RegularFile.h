#pragma once
// Reading a whole file that must be a regular file: a pipe, a device or a
// folder under that name is refused with a reason instead of blocking the
// program or acting on the device.
#include <QByteArray>
#include <QString>

enum class FileRead {
    Read,     // Bytes holds the whole file
    Missing,  // there is no file of that name
    Failed,   // Error says why; Bytes is empty
};

FileRead ReadRegularFile(const QString &Path, QByteArray &Bytes, QString &Error);

// The system's text for an errno value.
QString SystemErrorText(int Errno);

// Why a file of this type (st_mode) is not taken for a regular file: the
// system's text for a folder, else "Not a regular file".
QString NotRegularFileText(unsigned Mode);

// The permissions a new file of this user gets: 0666 less the umask.
unsigned UsualNewFileMode();
