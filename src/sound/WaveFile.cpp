/*
 * Writes a PCM WAV file as recording blocks arrive. Create opens a new path exclusively and passes
 * the descriptor to Adopt, which empties the file and writes a header whose two size fields start
 * at zero. WriteBlock appends at the file's current end, interleaving split channels and keeping
 * whole frames, and rewrites the sizes once per second of audio or more; Finish trims to whole
 * frames, patches the sizes and closes, while Abort closes and deletes. fd_, format_ and sizedFor_
 * (the size the header last described, -1 for none) are shared by these steps, and writes and
 * reads go through the tWaveFileSystem given to the constructor.
 */
#include "sound/WaveFile.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FreeSpace.h"

namespace {

// Least significant byte first, the order WAV fields use.
void putLE32(char *At, uint32_t v)
{
    At[0] = char(v & 0xFF);
    At[1] = char((v >> 8) & 0xFF);
    At[2] = char((v >> 16) & 0xFF);
    At[3] = char((v >> 24) & 0xFF);
}

void putLE16(char *At, uint16_t v)
{
    At[0] = char(v & 0xFF);
    At[1] = char((v >> 8) & 0xFF);
}

// Asks about the folder holding the path; an empty path or a negative answer gives 0.
int64_t folderFreeSpace(const QString &Path)
{
    if (Path.isEmpty())
        return 0;
    return std::max<int64_t>(0, FreeBytesAt(QFileInfo(Path).absolutePath()));
}

}  // namespace

const tWaveFileSystem &tWaveFileSystem::Real()
{
    // A function-local static, built once on the first call and shared by every caller.
    static const tWaveFileSystem real{
        [](int Fd, const void *Data, std::size_t Count, off_t At) { return ::pwrite(Fd, Data, Count, At); },
        [](int Fd, void *Data, std::size_t Count, off_t At) { return ::pread(Fd, Data, Count, At); },
        folderFreeSpace,
        [](const QString &From, const QString &To) {
            return ::rename(From.toLocal8Bit().constData(), To.toLocal8Bit().constData());
        },
    };
    return real;
}

QByteArray tWaveFile::Header(const tWaveFormat &Format)
{
    // The RIFF size at 4 and the data size at 40 stay zero until writeSizes patches them; the fmt
    // chunk is 16 bytes with format tag 1.
    QByteArray h(int(kHeaderSize), '\0');
    char *p = h.data();
    std::memcpy(p, "RIFF", 4);
    putLE32(p + 4, 0);
    std::memcpy(p + 8, "WAVE", 4);
    std::memcpy(p + 12, "fmt ", 4);
    putLE32(p + 16, 16);
    putLE16(p + 20, 1);
    putLE16(p + 22, uint16_t(Format.channelCount()));
    putLE32(p + 24, Format.SampleRate);
    putLE32(p + 28, Format.bytesPerSecond());
    putLE16(p + 32, uint16_t(Format.blockAlign()));
    putLE16(p + 34, uint16_t(Format.bits()));
    std::memcpy(p + 36, "data", 4);
    putLE32(p + 40, 0);
    return h;
}

tWaveFile::tWaveFile(const tWaveFileSystem &Fs) : fs_(Fs) {}

tWaveFile::~tWaveFile() { Close(); }

bool tWaveFile::Create(const QString &Path, const tWaveFormat &Format, bool *Existed)
{
    Close();
    if (Existed)
        *Existed = false;
    const QByteArray native = Path.toLocal8Bit();
    // One step decides "new file" against "already there", so nothing that
    // appears in between is ever written through.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (Existed)
            *Existed = errno == EEXIST;
        return false;
    }
    if (!Adopt(fd, Path, Format)) {
        ::unlink(native.constData());
        return false;
    }
    return true;
}

bool tWaveFile::Adopt(int Fd, const QString &Path, const tWaveFormat &Format)
{
    Close();
    fd_ = Fd;
    path_ = Path;
    format_ = Format;
    // -1 makes the first WriteBlock patch the sizes.
    sizedFor_ = -1;
    const QByteArray h = Header(Format);
    int64_t written = 0;
    // On any failure Close closes Fd as well, so the caller no longer owns it afterwards.
    if (Fd < 0 || ::ftruncate(Fd, 0) != 0 || !writeAt(h.constData(), std::size_t(h.size()), 0, &written)) {
        Close();
        return false;
    }
    return true;
}

int64_t tWaveFile::Size() const
{
    if (fd_ < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return -1;
    return int64_t(st.st_size);
}

bool tWaveFile::Fits(std::size_t Bytes) const
{
    const int64_t size = Size();
    // A closed file or failed fstat (size -1) never fits.
    return size >= 0 && size + int64_t(Bytes) <= kMaxSize;
}

bool tWaveFile::writeAt(const void *Data, std::size_t Count, int64_t At, int64_t *Written)
{
    const auto *p = static_cast<const uint8_t *>(Data);
    std::size_t done = 0;
    // Repeats partial writes, retries after EINTR and stops on an error or a zero-byte write;
    // Written reports the bytes done even on failure.
    while (done < Count) {
        const ssize_t n = fs_.Write(fd_, p + done, Count - done, off_t(At + int64_t(done)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    *Written = int64_t(done);
    return done == Count;
}

int64_t tWaveFile::WriteBlock(const uint8_t *LP, const uint8_t *RP, std::size_t Size)
{
    if (fd_ < 0 || !LP)
        return -1;
    // Appends at the file's real end, so a file without a full header is refused.
    const int64_t start = this->Size();
    if (start < kHeaderSize)
        return -1;
    const void *data = LP;
    std::size_t count = Size;
    if (RP) {
        // The recorder hands the channels apart: put them back into frames.
        const std::size_t sample = std::size_t(format_.bytesPerSample());
        frames_.resize(2 * Size);
        uint8_t *out = frames_.data();
        // 16-bit, Size 6: L0 R0 L1 R1 L2 R2, 12 bytes; with Size 7 the odd trailing byte is
        // dropped.
        for (std::size_t i = 0; i + sample <= Size; i += sample) {
            std::memcpy(out, LP + i, sample);
            out += sample;
            std::memcpy(out, RP + i, sample);
            out += sample;
        }
        data = frames_.data();
        count = std::size_t(out - frames_.data());
    }
    // Only whole frames go in, so the data stays aligned whatever comes.
    count -= count % std::size_t(format_.blockAlign());
    int64_t written = 0;
    if (!writeAt(data, count, start, &written)) {
        // A short write (a full disk): keep only whole frames, so that the
        // sizes patched at the end describe a well-formed file.
        const int64_t align = format_.blockAlign();
        // Start 1044, written 6, align 4: kept 1006, cut back to 44 + 1004.
        const int64_t kept = start - kHeaderSize + written;
        if (::ftruncate(fd_, off_t(kHeaderSize + kept / align * align)) != 0) {
            // Finish() cuts to whole frames again before it patches.
        }
        return -1;
    }
    const int64_t size = start + written;
    // A failed update is not the recording's failure: Finish() patches the
    // fields again.
    if (sizedFor_ < 0 || size - sizedFor_ >= int64_t(format_.bytesPerSecond()))
        writeSizes(size);
    return size;
}

bool tWaveFile::writeSizes(int64_t Size)
{
    if (Size < kHeaderSize || Size > kMaxSize)
        return false;
    char field[4];
    int64_t written = 0;
    // The RIFF field excludes its first 8 bytes; the data field counts bytes after the header.
    putLE32(field, uint32_t(Size - 8));
    bool ok = writeAt(field, 4, 4, &written);
    putLE32(field, uint32_t(Size - kHeaderSize));
    // The second write runs even when the first failed; sizedFor_ moves only when both succeeded.
    ok = writeAt(field, 4, 40, &written) && ok;
    if (ok)
        sizedFor_ = Size;
    return ok;
}

bool tWaveFile::CutToData()
{
    if (fd_ < 0)
        return false;
    if (::ftruncate(fd_, off_t(kHeaderSize)) != 0)
        return false;
    // The old sizes would now point past the end of the file.
    if (!writeSizes(kHeaderSize))
        sizedFor_ = -1;
    return true;
}

bool tWaveFile::Finish()
{
    // With no open file there is nothing left to finish.
    if (fd_ < 0)
        return true;
    bool ok = true;
    int64_t size = Size();
    if (size < kHeaderSize || size > kMaxSize) {
        ok = false;
    } else {
        const int64_t align = format_.blockAlign();
        // Size 1047 with align 4 keeps 44 + 1000 = 1044.
        const int64_t whole = kHeaderSize + (size - kHeaderSize) / align * align;
        if (whole != size) {
            ok = ::ftruncate(fd_, off_t(whole)) == 0;
            size = whole;
        }
        ok = ok && writeSizes(size);
    }
    // fd_ is cleared before close, so a later Close never closes it twice.
    const int fd = fd_;
    fd_ = -1;
    path_.clear();
    if (::close(fd) != 0)
        ok = false;
    return ok;
}

void tWaveFile::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    path_.clear();
}

void tWaveFile::Abort()
{
    if (fd_ < 0)
        return;
    // The path is copied first because Close clears path_.
    const QByteArray path = path_.toLocal8Bit();
    Close();
    ::unlink(path.constData());
}
