/*
 * Builds the PortAccessDenied message, naming the refused port in hex, and keeps the port for
 * callers.
 */
#include "platform/PortIO.h"

#include <cstdio>
#include <string>

namespace {
std::string deniedText(uint16_t port)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "port access denied: 0x%x", static_cast<unsigned>(port));
    return buf;
}
}

PortAccessDenied::PortAccessDenied(uint16_t port) : std::runtime_error(deniedText(port)), port_(port) {}
