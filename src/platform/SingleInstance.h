#pragma once
#include <QString>

// One running Kelvano per user, whatever the edition: an exclusive,
// non-blocking flock on a lock file whose name is the same for all three
// programs. The kernel drops the lock when the process ends, however it ends,
// so a crashed instance never blocks the next start.
class SingleInstance {
public:
    // The lock file: "kelvano.lock" in $XDG_RUNTIME_DIR when that is an
    // existing folder, else "kelvano-<uid>.lock" in QDir::tempPath().
    static QString lockFilePath();

    // Tries to take the lock at once (never waits).
    explicit SingleInstance(const QString &path = lockFilePath());
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // False only when another process (or another SingleInstance object)
    // holds the lock. When the lock file cannot be opened at all the program
    // runs unguarded rather than not at all, so this is true then.
    bool acquired() const { return acquired_; }
    // True when the lock is really held (acquired() and the file opened).
    bool holdsLock() const { return fd_ >= 0; }

    // Gives the lock up early (the destructor does it otherwise).
    void release();

private:
    int fd_ = -1;
    bool acquired_ = false;
};
