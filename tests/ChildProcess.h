#pragma once
// Work run in a forked child process, what it returns coming back through a
// pipe.
#include <QByteArray>

#include <functional>
#include <sys/types.h>
#include <unistd.h>

namespace childprocess {

// Forks a child that runs Work, writes what it returned into a pipe and
// ends. The child's id (-1 when none could be made), with the pipe's
// reading end in *Result for the caller to read and close (-1 when there is
// no pipe).
inline pid_t Start(const std::function<QByteArray()> &Work, int *Result)
{
    *Result = -1;
    int out[2];
    if (::pipe(out) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        const QByteArray result = Work();
        (void)!::write(out[1], result.constData(), size_t(result.size()));
        ::_exit(0);
    }
    ::close(out[1]);
    *Result = out[0];
    return child;
}

}  // namespace childprocess
