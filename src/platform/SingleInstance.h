#pragma once
#include <QString>

// One running Kelvano per user, whatever the edition: an exclusive,
// non-blocking flock on a lock file whose name is the same for all three
// programs. The kernel drops the lock when the process ends, however it ends,
// so a crashed instance never blocks the next start.
//
// The lock lies with the user's own state, in the home folder, so every
// start of the same user with the same home meets it, whatever the rest of
// its environment: a start after su, from cron or from a login without a
// runtime folder, or with another TMPDIR or XDG_STATE_HOME. A program given
// a home of its own (as the tests give each program they start) has a lock
// of its own. The folder is this user's alone, so no other user can take
// the lock or plant something in its place.
class SingleInstance {
public:
    // "kelvano" in ~/.local/state (the home as UserHomeFolder() gives it).
    static QString lockFolder();
    // The lock file "kelvano.lock" in lockFolder(), which is made (mode
    // 0700, its parents as needed) when missing. An existing folder must be
    // a real folder (not a symbolic link) owned by this user that nobody
    // else may change (no group or other write rights); other rights are
    // taken away. Empty when the folder cannot be had: the program then
    // runs unguarded. No other folder is tried, since one that depends on
    // the environment would give the same user two locks.
    static QString lockFilePath();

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
