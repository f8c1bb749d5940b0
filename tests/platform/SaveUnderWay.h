#pragma once
// A save under way in another process, caught in the middle: a child
// process saves (by default Target with WriteFileAtomically), its notes in
// Notes, under a file-size limit whose signal stops it inside the write,
// its copy and its note made and held, until the test kills it; a kill then
// leaves both behind as a killed save does.
#include <QByteArray>
#include <QString>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/AtomicFile.h"

namespace saveunderway {

inline int stoppedFd = -1;

inline void stayInTheSave(int)
{
    const char c = 1;
    (void)!::write(stoppedFd, &c, 1);
    for (;;)
        ::pause();
}

// The child's id once Save is stopped inside a write of more than 4096
// bytes, -1 when it never got there.
inline pid_t SaveHeldMidWay(const QString &Notes, const std::function<void()> &Save)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        stoppedFd = ready[1];
        SetSaveNotesFolder(Notes);
        struct sigaction sa = {};
        sa.sa_handler = stayInTheSave;
        ::sigaction(SIGXFSZ, &sa, nullptr);
        rlimit small{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &small);
        Save();
        ::_exit(0);
    }
    ::close(ready[1]);
    char c = 0;
    const bool stopped = child > 0 && ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    if (child > 0 && !stopped) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

inline pid_t SaveHeldMidWay(const QString &Notes, const QString &Target)
{
    return SaveHeldMidWay(Notes, [&Target] { WriteFileAtomically(Target, QByteArray(100000, 'x')); });
}

// Kills the child as a kill -9 of the program would.
inline void KillSave(pid_t Child)
{
    if (Child > 0) {
        ::kill(Child, SIGKILL);
        ::waitpid(Child, nullptr, 0);
    }
}

// A save held mid-way in a child, killed by Kill() or at the latest when
// this goes out of scope (a test stopped by a failed assertion too).
class HeldSave {
public:
    HeldSave(const QString &Notes, const QString &Target) : child_(SaveHeldMidWay(Notes, Target)) {}
    HeldSave(const QString &Notes, const std::function<void()> &Save) : child_(SaveHeldMidWay(Notes, Save)) {}
    ~HeldSave() { Kill(); }
    HeldSave(const HeldSave &) = delete;
    HeldSave &operator=(const HeldSave &) = delete;
    bool UnderWay() const { return child_ > 0; }
    void Kill()
    {
        KillSave(child_);
        child_ = -1;
    }

private:
    pid_t child_;
};

}  // namespace saveunderway
