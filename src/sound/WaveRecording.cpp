#include "sound/WaveRecording.h"

#include <QFile>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/HeldFile.h"
#include "platform/PrivateFolder.h"
#include "platform/RegularFile.h"

namespace {
// A quick recording's name: "QTX", six letters or digits, ".tmp".
const QString kQuickHead = QStringLiteral("QTX");
const QString kQuickTail = QStringLiteral(".tmp");
}  // namespace

int MakeTempWaveFile(const QString &Folder, QString *Name, QString *Error)
{
    Name->clear();
    // The folder judged private as it stands, and the file made through
    // the descriptor judged, so that no link at the folder's name leads it
    // elsewhere. Its name: "QTX", six letters or digits, ".tmp"; it is open
    // for reading and writing and held from the start.
    const int folder = JudgeFolder(Folder, tFolderRule::Private, tMissingFolder::Refused, Error);
    if (folder < 0)
        return -1;
    QByteArray name;
    const int fd = CreateHeldFile(kQuickHead, kQuickTail, O_RDWR, &name, Error, folder);
    const int err = errno;
    ::close(folder);
    if (fd < 0) {
        errno = err;
        return -1;
    }
    const auto [parent, own] = FolderAndName(Folder);
    *Name = QFile::decodeName((parent == "/" ? QByteArray() : parent) + '/' + own + '/' + name);
    return fd;
}

int RemoveOldQuickRecordings(const QString &Folder)
{
    // Only the whole names MakeTempWaveFile() gives.
    return RemoveOwnFiles(Folder,
                          [](const QString &Name, int) { return IsHeldFileName(Name, kQuickHead, kQuickTail); });
}

tWaveRecording::tWaveRecording(std::atomic<bool> &QuickOn, std::atomic<int> &Program, const tWaveFileSystem &Fs)
    : quickOn_(QuickOn), program_(Program), fs_(Fs), quick_(Fs), programFile_(Fs)
{
}

namespace {

// The system's text of an error number, for a failure that reports one.
QString errorText(int Error, const char *Otherwise)
{
    return Error != 0 ? SystemErrorText(Error) : QString::fromLatin1(Otherwise);
}

}  // namespace

tWaveRecording::~tWaveRecording() { letGoOfQuickLocked(); }

void tWaveRecording::letGoOfQuickLocked()
{
    if (quickHold_ >= 0)
        ::close(quickHold_);
    quickHold_ = -1;
}

bool tWaveRecording::StartQuick(const QString &Folder, const tWaveFormat &Format, QString *Error)
{
    const auto fail = [Error](const QString &Reason) {
        if (Error)
            *Error = Reason;
        return false;
    };
    // Only a folder of this user's own, and always a new file: a file left
    // there (by a crash, or by anyone) is never written into.
    QString reason;
    if (!EnsurePrivateFolder(Folder, &reason))
        return fail(reason);
    QString name;
    const int fd = MakeTempWaveFile(Folder, &name, &reason);
    if (fd < 0)
        return fail(reason);
    // A second descriptor of the same open file keeps it held after the
    // writer closes it, until it is saved, declined or deleted.
    const int hold = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (hold < 0) {
        const int err = errno;
        ::unlink(name.toLocal8Bit().constData());
        ::close(fd);
        return fail(errorText(err, "no temporary file could be made"));
    }
    std::lock_guard<std::mutex> g(lock_);
    quickOn_ = false;
    quick_.Close();
    letGoOfQuickLocked();
    ++quickGeneration_;
    errno = 0;
    if (!quick_.Adopt(fd, name, Format)) {
        const int err = errno;
        ::unlink(name.toLocal8Bit().constData());
        ::close(hold);
        return fail(errorText(err, "the wave header could not be written"));
    }
    quickHold_ = hold;
    quickOn_ = true;
    return true;
}

QString tWaveRecording::QuickName() const
{
    std::lock_guard<std::mutex> g(lock_);
    return quick_.Path();
}

uint64_t tWaveRecording::QuickGeneration() const
{
    std::lock_guard<std::mutex> g(lock_);
    return quickGeneration_;
}

bool tWaveRecording::FinishQuick()
{
    std::lock_guard<std::mutex> g(lock_);
    quickOn_ = false;
    return quick_.Finish();
}

void tWaveRecording::AbortQuick()
{
    std::lock_guard<std::mutex> g(lock_);
    quickOn_ = false;
    quick_.Abort();
    letGoOfQuickLocked();
}

int tWaveRecording::QuickHold() const
{
    std::lock_guard<std::mutex> g(lock_);
    return quickHold_;
}

void tWaveRecording::ForgetQuick()
{
    std::lock_guard<std::mutex> g(lock_);
    quickOn_ = false;
    quick_.Close();
    letGoOfQuickLocked();
}

bool tWaveRecording::StartProgram(const QString &Path, const tWaveFormat &Format, int Program, bool *Existed)
{
    std::lock_guard<std::mutex> g(lock_);
    program_ = 0;
    programFile_.Close();
    if (!programFile_.Create(Path, Format, Existed))
        return false;
    program_ = Program;
    return true;
}

bool tWaveRecording::finishProgramLocked()
{
    program_ = 0;
    if (!programFile_.IsOpen())
        return true;
    const QString path = programFile_.Path();
    if (programFile_.Finish())
        return true;
    // A program file that cannot be finished is not left half-written.
    ::unlink(path.toLocal8Bit().constData());
    return false;
}

bool tWaveRecording::ProgramOpen() const
{
    std::lock_guard<std::mutex> g(lock_);
    return programFile_.IsOpen();
}

bool tWaveRecording::FinishProgram()
{
    std::lock_guard<std::mutex> g(lock_);
    return finishProgramLocked();
}

void tWaveRecording::AbortProgram()
{
    std::lock_guard<std::mutex> g(lock_);
    program_ = 0;
    programFile_.Abort();
}

tRecordOutcome tWaveRecording::Record(const tWaveFormat &Format, const uint8_t *LP, const uint8_t *RP,
                                      std::size_t Size, const tRecordLimits &Limits)
{
    tRecordOutcome out;
    std::lock_guard<std::mutex> g(lock_);
    out.QuickGeneration = quickGeneration_;
    const std::size_t bytes = RP ? 2 * Size : Size;
    const bool quick = quickOn_ && quick_.IsOpen();
    const bool program = program_ > 0 && programFile_.IsOpen();

    auto stopQuick = [&] {
        quickOn_ = false;
        quick_.Finish();  // a failed patch leaves the quick file as it is
        out.QuickStopped = true;
    };
    auto stopProgram = [&] {
        finishProgramLocked();
        out.ProgramStopped = true;
    };

    // The free space is measured before the block goes in.
    const int64_t quickFree = quick ? fs_.FreeSpace(quick_.Path()) : 0;
    const int64_t programFree = program ? fs_.FreeSpace(programFile_.Path()) : 0;

    int64_t quickSize = -1;
    if (quick) {
        if (Format != quick_.Format()) {
            // Blocks of another format would corrupt the file: it ends here.
            out.WriteFailed = true;
            stopQuick();
        } else if (!quick_.Fits(bytes)) {
            // The wave format's 4 GiB end counts as the size limit.
            if (!Limits.Looping || !quick_.CutToData())
                stopQuick();
        }
        if (quickOn_) {
            quickSize = quick_.WriteBlock(LP, RP, Size);
            if (quickSize < 0) {
                out.WriteFailed = true;
                stopQuick();
            }
        }
    }
    if (program) {
        if (Format != programFile_.Format()) {
            out.WriteFailed = true;
            stopProgram();
        } else if (!programFile_.Fits(bytes)) {
            stopProgram();
        } else if (programFile_.WriteBlock(LP, RP, Size) < 0) {
            out.WriteFailed = true;
            stopProgram();
        }
    }

    if (quickOn_ && Limits.MaxSizeRecording > 0)
        out.Percent = int(std::nearbyint(double(quickSize) / double(kOneMB) / double(Limits.MaxSizeRecording) * 100.0));
    if (quickOn_ && ((Limits.MaxSizeRecording > 0 && quickSize / kOneMB >= Limits.MaxSizeRecording)
                     || quickFree <= kOneMB)) {
        if (!Limits.Looping || !quick_.CutToData())
            stopQuick();
    }
    if (program_ > 0 && programFile_.IsOpen() && programFree <= kOneMB)
        stopProgram();
    return out;
}

tWaveSave SaveWaveFile(const QString &From, const QString &To, const tWaveFileSystem &Fs, int Held)
{
    const QByteArray from = From.toLocal8Bit();
    // The temporary file is this user's alone; the saved one gets the mode
    // any new file of the user gets. It is held open across the rename, so
    // the mode goes to the very file that was moved, never to another one
    // put at the new name.
    const int moved = ::open(from.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (Fs.Rename(From, To) == 0) {
        if (moved >= 0) {
            // Should the mode not take, the file is saved all the same and
            // only stays private.
            ::fchmod(moved, mode_t(UsualNewFileMode()));
            ::close(moved);
        }
        return tWaveSave::Saved;
    }
    const int renameError = errno;
    if (moved >= 0)
        ::close(moved);
    if (renameError != EXDEV)
        return tWaveSave::WriteError;

    // Another file system: copy, read through the descriptor that holds the
    // file when there is one (where locks are mandatory, a file held
    // exclusively cannot be read through any other).
    const int in = Held >= 0 ? Held : ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return tWaveSave::IoError;
    const auto closeIn = [in, Held] {
        if (in != Held)
            ::close(in);
    };
    struct stat st {};
    if (::fstat(in, &st) != 0) {
        closeIn();
        return tWaveSave::IoError;
    }
    if (Fs.FreeSpace(To) < int64_t(st.st_size)) {
        closeIn();
        return tWaveSave::NoSpace;
    }
    // The copy is made, held, noted and put in To's place as every save's
    // copy is, so a kill at any moment leaves the old file or the whole new
    // one and no copy after the next start's clean-up.
    const auto copy = [&](int Out) {
        std::vector<char> chunk(16384);
        int64_t at = 0;
        for (;;) {
            const ssize_t n = Fs.Read(in, chunk.data(), chunk.size(), off_t(at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            // Every chunk goes out, the last short one too.
            std::size_t done = 0;
            while (done < std::size_t(n)) {
                const ssize_t w = Fs.Write(Out, chunk.data() + done, std::size_t(n) - done, off_t(at + int64_t(done)));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w == 0)
                    errno = ENOSPC;
                if (w <= 0)
                    return false;
                done += std::size_t(w);
            }
            at += n;
        }
    };
    bool contentFailed = false;
    const bool saved = WriteNewFileAtomically(To, copy, nullptr, &contentFailed);
    closeIn();
    if (!saved)
        return contentFailed ? tWaveSave::IoError : tWaveSave::WriteError;
    ::unlink(from.constData());
    return tWaveSave::Saved;
}
