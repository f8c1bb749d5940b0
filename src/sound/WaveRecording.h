#pragma once
#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "sound/WaveFile.h"
#include "sound/WaveFormat.h"

// 1 MB: the unit of the quick recording's size limit and the free space
// below which a recording stops.
inline constexpr int64_t kOneMB = 1048576;

// The quick recording's limits, read from the settings for each block.
struct tRecordLimits {
    int64_t MaxSizeRecording = 0;  // MB, 0 = no limit
    bool Looping = false;          // at the limit start again instead of stopping
};

// What one block did to the recordings. The files are already finished
// when a recording stopped; what is left for the caller is the window's part
// (buttons, captions, items, timers).
struct tRecordOutcome {
    bool QuickStopped = false;    // the quick recording stopped (its file is finished)
    bool ProgramStopped = false;  // the program recording stopped (its file is finished)
    bool WriteFailed = false;     // a write failed: the block is not fed to the meter
    int Percent = -1;             // how full the quick recording is (its limit 100), -1 none
    // Which quick recording the above is about (QuickGeneration()), so that
    // a late report never acts on the next one.
    uint64_t QuickGeneration = 0;
};

// Makes a new, empty temporary wave file in Folder, named "QTX" + six
// letters or digits + ".tmp", with mode 0600 whatever the umask, and held
// (platform/HeldFile.h) as long as its descriptor is open; never waiting on
// another's lock (a file another process got hold of first is given up for
// another name, a bounded number of times). Folder must be a private folder
// of this user's (platform/PrivateFolder.h), judged as it stands however it
// is spelled, and the file is made through the descriptor judged. Its
// descriptor (to be adopted by a tWaveFile), or -1 with Name empty, errno
// set and the reason in *Error (when given).
int MakeTempWaveFile(const QString &Folder, QString *Name, QString *Error = nullptr);
// Removes the temporary quick recordings an earlier run of this user left
// in Folder when it was killed before it could delete them: this user's
// regular files named exactly as MakeTempWaveFile() names them that no
// running program holds, and only when Folder is a private folder of this
// user (nothing is made). Returns how many went.
int RemoveOldQuickRecordings(const QString &Folder);

// The two wave files that the record handler writes: the quick recording
// and the radio-program recording. Their flags belong to the main window
// (QuickOn: the quick recording runs; Program: the radio program recorded,
// 0 none); this object sets and clears them so that a flag is set only once
// its file is open and cleared before the file is finished.
//
// One mutex serialises everything: the record handler holds it for a whole
// block, the main thread while it opens, patches, closes or cuts a file.
// Nothing in here waits for anything else, so the capture thread never
// waits on the main thread beyond one file operation.
class tWaveRecording {
public:
    tWaveRecording(std::atomic<bool> &QuickOn, std::atomic<int> &Program,
                   const tWaveFileSystem &Fs = tWaveFileSystem::Real());
    ~tWaveRecording();

    // ---- main thread ----
    // A fresh temporary file in Folder (never one found there), its header in
    // Format, then QuickOn. False when no file could be made (Folder missing,
    // not this user's alone, full...); nothing is left behind then, and
    // *Error (when given) has the reason. The file is held (platform/HeldFile.h)
    // from its creation until ForgetQuick(), AbortQuick() or the next start:
    // through FinishQuick() too, as long as it waits to be saved.
    bool StartQuick(const QString &Folder, const tWaveFormat &Format, QString *Error = nullptr);
    // The quick recording's file name (empty before the first start).
    QString QuickName() const;
    // Counts the quick recordings started.
    uint64_t QuickGeneration() const;
    // QuickOn cleared, then the file patched and closed. Harmless without an
    // open file. False when the patch failed (the file stays as it is).
    bool FinishQuick();
    // QuickOn cleared, the file closed and deleted, the hold let go.
    void AbortQuick();
    // Closes the quick file without patching and forgets it (its name is
    // returned by QuickName() no more); lets go of its hold, so call it once
    // the file is saved or just before it is deleted.
    void ForgetQuick();
    // The descriptor that holds the quick file (open for reading and
    // writing), -1 when none is held: for SaveWaveFile() to read the
    // stopped recording through. It stays this object's own and open until
    // ForgetQuick(), AbortQuick() or the next StartQuick().
    int QuickHold() const;

    // Path created, its header in Format; Program is set only after that.
    // A file or link already at Path is left alone and nothing starts
    // (*Existed, when given, tells this case apart from a failure).
    bool StartProgram(const QString &Path, const tWaveFormat &Format, int Program, bool *Existed = nullptr);
    bool ProgramOpen() const;
    // Program := 0, then the file patched and closed; a file whose sizes
    // cannot be patched is deleted. Harmless without an open file.
    bool FinishProgram();
    // Program := 0, the file closed and deleted.
    void AbortProgram();

    // ---- capture thread ----
    // One block (Size bytes at LP, or split into LP and RP of Size bytes
    // each) appended to each running recording, with the stops: a failed
    // write, the quick recording's size limit (or its loop back), less than
    // 1 MB free, and the 4 GiB limit of the wave format.
    tRecordOutcome Record(const tWaveFormat &Format, const uint8_t *LP, const uint8_t *RP, std::size_t Size,
                          const tRecordLimits &Limits);

private:
    bool finishProgramLocked();
    void letGoOfQuickLocked();

    std::atomic<bool> &quickOn_;
    std::atomic<int> &program_;
    const tWaveFileSystem &fs_;
    mutable std::mutex lock_;
    tWaveFile quick_;
    int quickHold_ = -1;  // the quick file's hold, kept past its writer's close
    uint64_t quickGeneration_ = 0;
    tWaveFile programFile_;
};

// How saving a finished recording under another name went.
enum class tWaveSave {
    Saved,       // the file is at its new name and gone from the old one
    WriteError,  // the target could not be written or replaced
    NoSpace,     // the target's folder has less room than the file needs
    IoError,     // reading or writing failed while copying
};

// Moves the finished wave file From to To. A rename when both are on one
// file system; otherwise a copy in blocks of 16384 bytes, through Fs, into a
// new file beside To that replaces To only once it is complete, then From
// is deleted. That copy is made, held, noted and cleaned as every save's
// copy is (platform/AtomicFile.h, WriteNewFileAtomically()): a kill at any
// moment leaves To as it was or whole, and the next start's clean-up
// removes the copy. The copy reads From through Held, a descriptor of
// From's open file that holds it (tWaveRecording::QuickHold(); it stays
// open), when one is given: on a file system whose locks are mandatory a
// held file can be read through no other. Whatever fails, From stays and an
// existing To is left as it was.
tWaveSave SaveWaveFile(const QString &From, const QString &To, const tWaveFileSystem &Fs = tWaveFileSystem::Real(),
                       int Held = -1);
