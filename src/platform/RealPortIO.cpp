#include "platform/RealPortIO.h"

#include "platform/Clock.h"

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
#include <sys/io.h>
// One compile-time switch decides whether the port instructions are built in at all.
#define KELVANO_PORT_INSTRUCTIONS 1
#else
#define KELVANO_PORT_INSTRUCTIONS 0
#endif

RealPortIO::RealPortIO(Clock &clock) : clock_(clock) {}

bool RealPortIO::supported()
{
    return KELVANO_PORT_INSTRUCTIONS != 0;
}

bool RealPortIO::grant(uint16_t base, uint16_t count)
{
    // The sum is taken in 32 bits so it cannot wrap: base 0xFFF8 with count 8 ends exactly at
    // 0x10000 and is taken, while count 9 is refused.
    if (count == 0 || uint32_t(base) + count > 0x10000u)
        return false;
#if KELVANO_PORT_INSTRUCTIONS
    if (ioperm(base, count, 1) != 0)
        return false;
    // Ports are marked only after ioperm has succeeded.
    for (uint32_t p = base; p < uint32_t(base) + count; ++p)
        granted_.set(p);
    return true;
#else
    return false;
#endif
}

bool RealPortIO::probeAccess()
{
    // 0x200 ports from 0x200 cover 0x200..0x3FF.
    return grant(0x200, 0x200);
}

uint8_t RealPortIO::in(uint16_t port)
{
    if (!granted_.test(port))
        throw PortAccessDenied(port);
#if KELVANO_PORT_INSTRUCTIONS
    return inb(port);
#else
    throw PortAccessDenied(port);
#endif
}

void RealPortIO::out(uint16_t port, uint8_t value)
{
    if (!granted_.test(port))
        throw PortAccessDenied(port);
#if KELVANO_PORT_INSTRUCTIONS
    outb(value, port);
#else
    (void)value;
    throw PortAccessDenied(port);
#endif
}

void RealPortIO::wait(int ms)
{
    clock_.sleepMs(ms);
}

void RealPortIO::cardSelected(int, uint16_t base)
{
    // Base 0 asks for nothing. When the first and the last of the eight ports are already granted,
    // nothing is asked either. A failed grant is ignored here and shows as PortAccessDenied on the
    // first access.
    if (base != 0 && !(granted_.test(base) && granted_.test(uint16_t(base + 7))))
        grant(base, 8);
}
