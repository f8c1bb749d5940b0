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
