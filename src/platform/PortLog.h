#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/PortIO.h"

class Clock;

// A trace of every port access, for diagnosing a card's protocol: wraps
// another PortIO and appends one line per access in lower-case hex:
//   out 30c c8
//   in 30c            (a run of n > 1 reads of one port: in 30c *n)
//   wait 375
// The lines of a card operation reach the file when the operation ends, so
// the trace can be followed while the program runs (tail -f); within an
// operation they are buffered, never flushed access by access. A run of
// reads still open when an operation ends is written as it stands: reads of
// the same port in the next operation start a line of their own.
class PortLog : public PortIO {
public:
    // Appends to path; when the file cannot be opened nothing is written.
    PortLog(std::unique_ptr<PortIO> inner, const std::string &path);
    ~PortLog() override;

    bool isOpen() const { return file_ != nullptr; }
    PortIO &inner() const { return *inner_; }
    // Writes a pending run of reads and flushes the file.
    void flush();

    bool grant(uint16_t base, uint16_t count) override;
    bool probeAccess() override;
    uint8_t in(uint16_t port) override;
    void out(uint16_t port, uint8_t value) override;
    void wait(int ms) override;
    void cardSelected(int model, uint16_t base) override;

protected:
    void operationEnded() noexcept override;

private:
    void endRun();

    std::unique_ptr<PortIO> inner_;
    FILE *file_ = nullptr;
    int runPort_ = -1;
    uint64_t runCount_ = 0;
};

// Wraps io in a PortLog when KELVANO_PORT_LOG names a file, else returns it.
std::unique_ptr<PortIO> withPortLogFromEnvironment(std::unique_ptr<PortIO> io);

// True when KELVANO_PORTS=emulated.
bool portsEmulatedByEnvironment();

