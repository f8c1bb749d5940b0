#pragma once
#include <QByteArray>
#include <QString>

#include "platform/AppPaths.h"

// One running Kelvano per user and machine, whatever the edition: an
// exclusive, non-blocking flock on a lock file whose name is the same for
// all three programs. The kernel drops the lock when the process ends,
// however it ends, so a crashed instance never blocks the next start.
//
// The lock lies with the user's own state, in the home folder, so every
// start of the same user with the same home meets it, whatever the rest of
// its environment: a start after su, from cron or from a login without a
// runtime folder, or with another TMPDIR or XDG_STATE_HOME. A program given
// a home of its own (as the tests give each program they start) has a lock
// of its own. Only a home of the effective user's own that others cannot
// write into is used (UserHomeFolder()), so a start as root with another
// user's HOME, or with HOME=/tmp, leaves that home alone. The lock's folder
// is this user's alone, so no other user can take the lock or plant
// something in its place. The lock's name carries the machine's name: a
// second machine sharing the home over the network runs a Kelvano of its
// own.
class SingleInstance {
public:
    // The program's state folder in Home (StateFolderIn()).
    static QString lockFolder(const QString &Home = UserHomeFolder());
    // "kelvano-<host>.lock", with this machine's name.
    static QString lockFileName();
    // The lock's name for the given host name: every byte other than an
    // ASCII letter, digit, '.', '-' or '_' becomes '_' (no '/', no line
    // end); an empty name becomes "localhost".
    static QString lockFileNameFor(const QByteArray &HostName);
    // lockFileName() in lockFolder(Home); empty when Home is. Nothing is made.
    static QString lockFilePath(const QString &Home = UserHomeFolder());

    // Tries to take the lock in Home's state folder at once (never waits).
    // The state folder is opened as OpenStateFolder() does (the missing
    // folders below the home made 0700 whatever the umask, the home never;
    // nothing of another user's taken on the way; an existing folder of the
    // user's own taken whatever its rights, even ones that shut out its
    // owner, and closed to others; a link, a file or another user's folder
    // refused). The lock file is opened through that folder's descriptor
    // without following a link or waiting on a pipe, and trusted only when
    // it is a regular file of the user's own; it is then given mode 0600,
    // also when its rights shut out its owner (it is judged first through a
    // descriptor that needs no rights, then opened again as the same file).
    // An empty Home, a refused folder or lock file, or a file system without
    // flock leaves the program unguarded: acquired() is true then and
    // unguardedReason() says why. No other folder is tried, since one that
    // depends on the environment would give the same user two locks.
    explicit SingleInstance(const QString &Home = UserHomeFolder());
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // False only when another process (or another SingleInstance object)
    // holds the lock.
    bool acquired() const { return acquired_; }
    // True when the lock is really held (acquired() and the file opened).
    bool holdsLock() const { return fd_ >= 0; }
    // Why no lock is held though the program may run, in one line (in a
    // path a line feed shows as "\n" and any other control character as
    // "\xNN"); empty when the lock is held or another holds it.
    QString unguardedReason() const;

    // Gives the lock up early (the destructor does it otherwise).
    void release();

private:
    int fd_ = -1;
    bool acquired_ = false;
    QString unguarded_;
};
