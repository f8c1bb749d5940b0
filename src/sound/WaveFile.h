#pragma once
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <sys/types.h>
#include <vector>

#include "sound/WaveFormat.h"

// The file operations the wave writer leans on, so that tests can make a
// write come up short, a disk look full or a read meet another file
// system's rules.
struct tWaveFileSystem {
    // pwrite(2): the bytes written, or -1 with errno set.
    std::function<ssize_t(int Fd, const void *Data, std::size_t Count, off_t At)> Write;
    // pread(2): the bytes read, 0 at the end, or -1 with errno set.
    std::function<ssize_t(int Fd, void *Data, std::size_t Count, off_t At)> Read;
    // Free bytes this user may still write in the folder of the file Path
    // (statvfs: f_bavail * f_frsize); 0 for an empty name or a folder that
    // cannot be asked.
    std::function<int64_t(const QString &Path)> FreeSpace;
    // rename(2): 0, or -1 with errno set (EXDEV across file systems).
    std::function<int(const QString &From, const QString &To)> Rename;

    // The real system calls.
    static const tWaveFileSystem &Real();
};

// One PCM wave file being written: the 44-byte header with both size fields
// 0, the sample blocks appended, and the two size fields patched when the
// file is finished. Sizes always come from the file itself (fstat), so the
// header tells exactly what is on disk.
//
// While the file grows the two size fields are kept near the truth: they are
// written after the first block and then whenever another second of sound
// (the format's bytes a second) has gone in since they were last written. A
// recording that is killed before it is finished is therefore a well-formed
// file that lacks at most its last second.
//
// Not thread-safe: the recording that owns it serialises every call.
class tWaveFile {
public:
    static constexpr int64_t kHeaderSize = 44;
    // The RIFF size fields are 32-bit: a file never grows past this.
    static constexpr int64_t kMaxSize = 0xFFFFFFFFLL;

    // The header of a new file in Format, both size fields 0.
    static QByteArray Header(const tWaveFormat &Format);

    explicit tWaveFile(const tWaveFileSystem &Fs = tWaveFileSystem::Real());
    ~tWaveFile();
    tWaveFile(const tWaveFile &) = delete;
    tWaveFile &operator=(const tWaveFile &) = delete;

    // Creates Path, which must not exist yet, and writes the header. Whatever
    // stands at that name (a file, or a symbolic link, even one that leads
    // nowhere) is never followed, emptied or replaced: the creation fails
    // then with *Existed (when given) set. False, with nothing left open, on
    // any failure; a file made here is removed again.
    bool Create(const QString &Path, const tWaveFormat &Format, bool *Existed = nullptr);
    // Takes an already created, empty file (its descriptor is owned from now
    // on, and closed on failure; removing the file is then the caller's) and
    // writes the header.
    bool Adopt(int Fd, const QString &Path, const tWaveFormat &Format);

    bool IsOpen() const { return fd_ >= 0; }
    const QString &Path() const { return path_; }
    const tWaveFormat &Format() const { return format_; }
    // The file's size in bytes, -1 when none is open or it cannot be read.
    int64_t Size() const;
    // Whether Bytes more keep the file within kMaxSize.
    bool Fits(std::size_t Bytes) const;

    // Appends one block: Size bytes at LP, or, with RP, the two channels of
    // Size bytes each interleaved sample by sample, left first. The file's
    // size afterwards, or -1 on failure; a write that stopped half-way is
    // cut back to the last whole frame, so the file stays well-formed.
    int64_t WriteBlock(const uint8_t *LP, const uint8_t *RP, std::size_t Size);
    // Cuts the file back to its header (whose sizes then say so): the
    // recording starts again at the beginning of its data.
    bool CutToData();
    // Patches both size fields from the file's size and closes it. With no
    // file open it does nothing and succeeds, so finishing twice is
    // harmless. False when a patch or the close failed (the file is closed
    // anyway).
    bool Finish();
    // Closes without patching. The name is forgotten, as after Finish().
    void Close();
    // Closes and deletes the open file; nothing without one (a file already
    // finished or never made is not touched).
    void Abort();

private:
    bool writeAt(const void *Data, std::size_t Count, int64_t At, int64_t *Written);
    // Writes the two size fields for a file of Size bytes.
    bool writeSizes(int64_t Size);

    const tWaveFileSystem &fs_;
    int fd_ = -1;
    QString path_;
    tWaveFormat format_;
    int64_t sizedFor_ = -1;        // the file size the size fields tell, -1 none yet
    std::vector<uint8_t> frames_;  // the interleaving buffer, kept between blocks
};
