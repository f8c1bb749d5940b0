#pragma once
#include <QString>

// One running Kelvano per user, whatever the edition: an exclusive,
// non-blocking flock on a lock file whose name is the same for all three
// programs. The kernel drops the lock when the process ends, however it ends,
// so a crashed instance never blocks the next start.
//
// The lock file lies in a folder that only this user can reach, so no other
// user can take the lock or plant something in its place.
class SingleInstance {
public:
    // The lock file "kelvano.lock" in the first private folder of:
    //  - $XDG_RUNTIME_DIR;
    //  - "kelvano-<uid>" in QDir::tempPath(), created when missing;
    //  - "kelvano" in $XDG_CACHE_HOME (or ~/.cache), created when missing
    //    (for when another user holds the name in the shared temp folder).
    // A private folder is a real folder (not a symbolic link) owned by this
    // user that no one else may enter or change (no group or other rights);
    // folders are created with mode 0700. Empty when none is found.
    static QString lockFilePath();
    // Whether Folder is private in the sense above.
    static bool isPrivateFolder(const QString &Folder);

    // Tries to take the lock at once (never waits). An empty path: no guard.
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
