/*
 * Checks that RealPortIO throws PortAccessDenied, naming the port, for reads and writes of ports
 * never granted. It checks that an empty grant, or one running past the last port, fails and
 * grants nothing. It also checks that wait() goes through the clock and that port instructions are
 * reported only on x86.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/FakeClock.h"
#include "platform/RealPortIO.h"

// Only refusals are exercised here: the tests never touch a real port.

TEST(RealPortIO, RefusesUngrantedPortsWithoutTouchingThem)
{
    FakeClock clock;
    RealPortIO io(clock);
    for (uint16_t port : {0x30C, 0x20C, 0x350, 0x0, 0xFFFF}) {
        EXPECT_FALSE(io.isGranted(port));
        try {
            io.in(port);
            // Reached only if in() returns instead of throwing; the port goes into the failure
            // message.
            FAIL() << port;
        } catch (const PortAccessDenied &e) {
            EXPECT_EQ(e.port(), port);
        }
        EXPECT_THROW(io.out(port, 0xC8), PortAccessDenied);
    }
}

TEST(RealPortIO, InvalidGrantsFailAndGrantNothing)
{
    FakeClock clock;
    RealPortIO io(clock);
    EXPECT_FALSE(io.grant(0x30C, 0));
    EXPECT_FALSE(io.grant(0xFFF8, 16));  // runs past the last port
    EXPECT_FALSE(io.isGranted(0xFFF8));
    EXPECT_THROW(io.in(0xFFF8), PortAccessDenied);
    EXPECT_THROW(io.out(0x30C, 0), PortAccessDenied);
}

TEST(RealPortIO, WaitsThroughTheClock)
{
    FakeClock clock;
    RealPortIO io(clock);
    io.wait(2000);
    EXPECT_EQ(clock.nowMs(), 2000);
    EXPECT_EQ(clock.totalSleptMs(), 2000);
}

TEST(RealPortIO, PortInstructionsExistOnX86Only)
{
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_TRUE(RealPortIO::supported());
#else
    EXPECT_FALSE(RealPortIO::supported());
    FakeClock clock;
    RealPortIO io(clock);
    EXPECT_FALSE(io.probeAccess());
#endif
}
