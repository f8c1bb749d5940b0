#pragma once
// Reading back what the recordings wrote: little-endian fields of a wave
// header and whole files.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>

inline uint32_t le32(const QByteArray &b, int at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16
           | uint32_t(uint8_t(b[at + 3])) << 24;
}

inline uint16_t le16(const QByteArray &b, int at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

// The file's bytes; empty when it cannot be read.
inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A finished wave file holding dataBytes of samples: its size fields agree
// with its size.
inline bool validWave(const QString &path, int64_t dataBytes)
{
    const QByteArray b = readAll(path);
    return b.size() == 44 + dataBytes && b.startsWith("RIFF") && le32(b, 4) == uint32_t(b.size() - 8)
           && le32(b, 40) == uint32_t(dataBytes);
}

// What a strict reader refuses in a wave file's bytes, empty when it takes
// the file: the chunk names, a PCM format whose fields agree with one
// another, a RIFF size that covers exactly the header and the data chunk,
// and a data chunk of whole frames that the file holds in full. Bytes after
// the data chunk (a recording killed after its sizes were written) are
// ignored, as readers do.
inline QString strictWaveProblem(const QByteArray &b)
{
    if (b.size() < 44)
        return QStringLiteral("only %1 bytes").arg(b.size());
    if (b.left(4) != "RIFF" || b.mid(8, 8) != "WAVEfmt " || b.mid(36, 4) != "data")
        return QStringLiteral("chunk names");
    const uint32_t channels = le16(b, 22), rate = le32(b, 24), align = le16(b, 32), bits = le16(b, 34);
    if (le32(b, 16) != 16 || le16(b, 20) != 1 || channels < 1 || (bits != 8 && bits != 16)
        || align != channels * bits / 8 || le32(b, 28) != rate * align)
        return QStringLiteral("format fields");
    const uint32_t riff = le32(b, 4), data = le32(b, 40);
    if (riff != data + 36)
        return QStringLiteral("RIFF size %1 for a data chunk of %2").arg(riff).arg(data);
    if (int64_t(data) > int64_t(b.size()) - 44)
        return QStringLiteral("data size %1 beyond the %2 bytes there").arg(data).arg(b.size() - 44);
    if (data % align != 0)
        return QStringLiteral("data size %1 is no whole number of frames").arg(data);
    return QString();
}
