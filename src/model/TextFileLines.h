#pragma once
// Plain-text file access shared by the presets, script and radio-programs
// files: whole-file reading split into lines, and replacing a file in one step.
#include <QString>
#include <QStringList>

namespace TextFile {

// Reads the whole file and splits it into lines. Line ends are CR LF or LF; a
// final line end does not start another line, so an empty file gives no lines
// and "a\r\n" gives one. A carriage return inside a line reads as a blank,
// as WriteLines writes it. Text is UTF-8; a file that is not valid UTF-8 is read
// as Latin-1. False when the file cannot be opened or read, or is not a
// regular file (a pipe, a device, a folder); Lines is then empty.
bool ReadLines(const QString &FileName, QStringList &Lines);

// Writes every line followed by CR LF, as UTF-8, into a new file that replaces
// FileName only when everything was written. False on any failure; the previous
// file (if any) is then left as it was.
bool WriteLines(const QString &FileName, const QStringList &Lines);

// Removes leading and trailing characters up to and including the blank
// (control characters and spaces), as the file formats define trimming.
QString Trim(const QString &Text);

}  // namespace TextFile
