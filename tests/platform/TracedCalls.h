#pragma once
// A child process traced system call by system call, so that a test can
// act at a chosen moment of what it does: another process acting while the
// child waits at the door of a call, or a kill -9 there.
#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ChildProcess.h"

namespace tracedcalls {

// What becomes of the traced child at the door of a system call.
enum class Then {
    Go,      // it makes the call, and is asked about the next one
    Detach,  // it makes the call and goes on untraced
    Kill,    // it is killed there, as a kill -9 would end it
};

// Runs Before and then Work in a child process, tracing Work: at the entry
// of each system call it makes, At is asked what becomes of it, given the
// call's number and how many calls Work has entered so far (this one
// included, from 1), while the child waits there. What Work returned when
// the child ended by itself (traced to its end or detached); nothing when
// it was killed or could not be traced.
inline std::optional<QByteArray> Traced(const std::function<Then(long Call, int Count)> &At,
                                        const std::function<QByteArray()> &Work,
                                        const std::function<void()> &Before = {})
{
    int out = -1;
    const pid_t child = childprocess::Start(
        [&] {
            if (Before)
                Before();
            if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
                ::_exit(1);
            ::raise(SIGSTOP);
            return Work();
        },
        &out);
    if (out < 0)
        return std::nullopt;
    int status = 0;
    // Whether the child is stopped (and so not yet reaped).
    const auto stopped = [&] { return ::waitpid(child, &status, 0) == child && WIFSTOPPED(status); };
    bool alive = child > 0 && stopped();
    const bool traced = alive
                        && ::ptrace(PTRACE_SETOPTIONS, child, nullptr,
                                    reinterpret_cast<void *>(intptr_t(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL)))
                               == 0;
    Then then = Then::Go;
    int count = 0;
    intptr_t signal = 0;
    while (traced && then == Then::Go
           && ::ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void *>(signal)) == 0
           && (alive = stopped())) {
        signal = 0;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            signal = WSTOPSIG(status);  // the child's own signal, handed on
            continue;
        }
        __ptrace_syscall_info call = {};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, child, reinterpret_cast<void *>(sizeof call), &call) > 0
            && call.op == PTRACE_SYSCALL_INFO_ENTRY)
            then = At(long(call.entry.nr), ++count);
    }
    if (then == Then::Detach)
        ::ptrace(PTRACE_DETACH, child, nullptr, nullptr);
    const bool ended = traced && then != Then::Kill;
    if (alive && then != Then::Detach)
        ::kill(child, SIGKILL);
    QByteArray result;
    char chunk[4096];
    for (ssize_t n; (n = ::read(out, chunk, sizeof chunk)) != 0;) {
        if (n < 0 && errno != EINTR)
            break;
        if (n > 0)
            result.append(chunk, int(n));
    }
    ::close(out);
    if (alive)
        ::waitpid(child, nullptr, 0);
    return ended ? std::optional<QByteArray>(result) : std::nullopt;
}

// Runs Work in a traced child, and runs Act here the first time the child
// enters one of the system calls Calls, while the child waits at its door:
// another process acting at that very moment of what Work does. What Work
// returned; nothing when the child could not be traced or never made such
// a call.
inline std::optional<QByteArray> ActingAtCall(const std::vector<long> &Calls, const std::function<void()> &Act,
                                              const std::function<QByteArray()> &Work)
{
    bool acted = false;
    const std::optional<QByteArray> result = Traced(
        [&](long Call, int) {
            if (std::find(Calls.begin(), Calls.end(), Call) == Calls.end())
                return Then::Go;
            Act();
            acted = true;
            return Then::Detach;
        },
        Work);
    return acted ? result : std::nullopt;
}

// Runs Before and then Work in a traced child, killed at the door of the
// Count-th system call Work makes. What Work returned when it made fewer
// calls (and so ended by itself); nothing when it was killed.
inline std::optional<QByteArray> KilledAtCall(int Count, const std::function<QByteArray()> &Work,
                                              const std::function<void()> &Before = {})
{
    return Traced([Count](long, int Made) { return Made == Count ? Then::Kill : Then::Go; }, Work, Before);
}

}  // namespace tracedcalls
