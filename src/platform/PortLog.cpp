/*
 * Wraps another PortIO, traces each access to a file opened for appending, and then passes the
 * access on unchanged. Reads of one port in a row are kept as a pending run in runPort_ and
 * runCount_. endRun() writes that run when anything else is traced, on flush, when the outermost
 * operation ends, and at destruction. grant, probeAccess and cardSelected are only forwarded and
 * leave no line.
 */
#include "platform/PortLog.h"

#include <cstdlib>
#include <cstring>

#include "platform/LogCategories.h"

PortLog::PortLog(std::unique_ptr<PortIO> inner, const std::string &path) : inner_(std::move(inner))
{
    // When opening fails, file_ stays null and every method only forwards.
    file_ = std::fopen(path.c_str(), "a");
    if (file_)
        qCDebug(lcPorts, "every port access is appended to %s", path.c_str());
    else
        qCDebug(lcPorts, "the port log %s could not be opened: nothing is traced", path.c_str());
}

PortLog::~PortLog()
{
    if (file_) {
        // A run of reads still pending is written before the file is closed.
        endRun();
        std::fclose(file_);
    }
}

void PortLog::endRun()
{
    if (runCount_ == 0)
        return;
    if (file_) {
        // For example, three reads of 0x30c in a row give "in 30c *3", and one read gives "in
        // 30c".
        if (runCount_ == 1)
            std::fprintf(file_, "in %x\n", unsigned(runPort_));
        else
            std::fprintf(file_, "in %x *%llu\n", unsigned(runPort_), static_cast<unsigned long long>(runCount_));
    }
    runCount_ = 0;
    // No uint16_t port equals -1, so the next read always starts a new run.
    runPort_ = -1;
}

void PortLog::flush()
{
    endRun();
    if (file_)
        std::fflush(file_);
}

bool PortLog::grant(uint16_t base, uint16_t count)
{
    return inner_->grant(base, count);
}

bool PortLog::probeAccess()
{
    return inner_->probeAccess();
}

uint8_t PortLog::in(uint16_t port)
{
    if (file_) {
        if (runPort_ == int(port)) {
            ++runCount_;
        } else {
            endRun();
            runPort_ = port;
            runCount_ = 1;
        }
    }
    // Only the port is traced, not the value read.
    return inner_->in(port);
}

void PortLog::out(uint16_t port, uint8_t value)
{
    if (file_) {
        // The pending run is written first so the lines keep the order of the accesses.
        endRun();
        std::fprintf(file_, "out %x %x\n", unsigned(port), unsigned(value));
    }
    inner_->out(port, value);
}

void PortLog::wait(int ms)
{
    if (file_) {
        endRun();
        std::fprintf(file_, "wait %d\n", ms);
    }
    inner_->wait(ms);
}

void PortLog::operationEnded() noexcept
{
    // Called only when the outermost Operation ends, so each operation's lines reach the file
    // together.
    flush();
}

void PortLog::cardSelected(int model, uint16_t base)
{
    inner_->cardSelected(model, base);
}

std::unique_ptr<PortIO> withPortLogFromEnvironment(std::unique_ptr<PortIO> io)
{
    const char *path = std::getenv("KELVANO_PORT_LOG");
    // When the variable is unset or empty, io is returned as it is, with no wrapper.
    if (!path || !*path)
        return io;
    return std::make_unique<PortLog>(std::move(io), path);
}

bool portsEmulatedByEnvironment()
{
    const char *env = std::getenv("KELVANO_PORTS");
    return env && std::strcmp(env, "emulated") == 0;
}
