/*
 * Renders the emulated bus's recorded port events as text lines, one per event, and builds the
 * lines a test expects in the same notation, so the two compare as plain string vectors. A Trace
 * keeps a base port; each call appends lines at that port or at an offset from it and returns the
 * Trace, so calls chain in the order the events must occur.
 */
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "radiocards/emulated/EmulatedPortBus.h"

// The emulated bus's event log in the port-log notation:
// "out 30c c8", "in 30c", "in 30c *50000", "wait 375".
inline std::vector<std::string> traceOf(const std::vector<PortEvent> &events)
{
    std::vector<std::string> lines;
    char buf[64];
    for (const PortEvent &e : events) {
        switch (e.kind) {
        case PortEvent::Out:
            std::snprintf(buf, sizeof buf, "out %x %x", unsigned(e.port), unsigned(e.value));
            break;
        case PortEvent::In:
            // A count above 1 gets the "*count" suffix, while 0 and 1 print as a plain read.
            // Trace::in makes the same choice, so the two traces match.
            if (e.count > 1)
                std::snprintf(buf, sizeof buf, "in %x *%u", unsigned(e.port), unsigned(e.count));
            else
                std::snprintf(buf, sizeof buf, "in %x", unsigned(e.port));
            break;
        case PortEvent::Wait:
            std::snprintf(buf, sizeof buf, "wait %d", e.value);
            break;
        }
        lines.push_back(buf);
    }
    return lines;
}

// Expected-trace builder.
class Trace {
public:
    explicit Trace(unsigned port) : port_(port) {}
    Trace &out(std::initializer_list<unsigned> values)
    {
        for (unsigned v : values)
            add("out %x %x", port_, v);
        return *this;
    }
    Trace &outAt(unsigned offset, unsigned v)
    {
        add("out %x %x", port_ + offset, v);
        return *this;
    }
    Trace &in(unsigned offset = 0, unsigned count = 1)
    {
        if (count > 1)
            add("in %x *%u", port_ + offset, count);
        else
            add("in %x", port_ + offset);
        return *this;
    }
    Trace &wait(int ms)
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, "wait %d", ms);
        lines_.push_back(buf);
        return *this;
    }
    const std::vector<std::string> &lines() const { return lines_; }
    operator std::vector<std::string>() const { return lines_; }

private:
    // b defaults to 0 for the formats with one conversion, where snprintf ignores it.
    void add(const char *fmt, unsigned a, unsigned b = 0)
    {
        char buf[64];
        std::snprintf(buf, sizeof buf, fmt, a, b);
        lines_.push_back(buf);
    }
    unsigned port_;
    std::vector<std::string> lines_;
};
