/*
 * Tests PortLog and makePortIO. PortLog wraps another PortIO, forwards each access to it and
 * appends a text trace to a file; makePortIO picks a bus and wrapping from environment variables.
 * The trace has one line per out, wait or in, in lower-case hex without padding. Consecutive reads
 * of one port collapse into a single line with a *count. Buffered lines reach the file on flush,
 * on destruction, or when the outermost PortIO::Operation ends, including by exception. A file
 * that cannot be opened turns tracing off but leaves the wrapped bus working.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "platform/Clock.h"
#include "platform/FakeClock.h"
#include "radiocards/emulated/EmulatedPortBus.h"
#include "platform/PortLog.h"
#include "radiocards/emulated/PortStack.h"
#include "platform/RealPortIO.h"
#include "ScopedEnv.h"

namespace {


// Returns an empty array when the file cannot be opened, so an absent trace reads as empty text.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

}  // namespace

TEST(PortLog, WritesEveryAccessInLowerCaseHex)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ports.log");
    FakeClock clock;
    auto bus = std::make_unique<EmulatedPortBus>(clock);
    EmulatedPortBus &inner = *bus;
    {
        // The log takes ownership of the bus. Ending this block destroys the log, which puts the
        // trace on disk before it is read.
        PortLog log(std::move(bus), path.toStdString());
        ASSERT_TRUE(log.isOpen());
        // Values and ports carry no padding or prefix, so 0x0A is written "a" and 0x30C is written
        // "30c".
        log.out(0x30C, 0xC8);
        log.out(0x30C, 0x0A);
        // The wait is forwarded to the bus, so the FakeClock advances by 375, as checked at the
        // end.
        log.wait(375);
        // The 50000 reads become the one line "in 30c *50000". The read of 30d breaks the run, so
        // the next read of 30c is a line without a count.
        for (int i = 0; i < 50000; ++i)
            log.in(0x30C);
        log.in(0x30D);
        log.in(0x30C);
        log.out(0x350, 0xFF);
        for (int i = 0; i < 3; ++i)
            log.in(0x350);
    }
    EXPECT_EQ(readFile(path), QByteArray("out 30c c8\n"
                                         "out 30c a\n"
                                         "wait 375\n"
                                         "in 30c *50000\n"
                                         "in 30d\n"
                                         "in 30c\n"
                                         "out 350 ff\n"
                                         "in 350 *3\n"));
    EXPECT_EQ(clock.nowMs(), 375);
    (void)inner;
}

TEST(PortLog, AppendsToAnExistingTraceAndPassesAccessOn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ports.log");
    {
        // The file is closed when this block ends. The expected text, which starts with "earlier",
        // shows the log appends rather than truncates.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier\n");
    }
    FakeClock clock;
    auto bus = std::make_unique<EmulatedPortBus>(clock);
    EmulatedPortBus *inner = bus.get();
    PortLog log(std::move(bus), path.toStdString());
    // Switching on the inner bus's own event log shows that exactly the out and in below reach it.
    inner->setLogging(true);
    // cardSelected is forwarded, after which the bus reports a card at 0x34C.
    log.cardSelected(mGemtekRC, 0x34C);
    EXPECT_NE(inner->cardAt(0x34C), nullptr);
    // probeAccess and grant are forwarded and their answers returned, but they add no line to the
    // trace.
    EXPECT_TRUE(log.probeAccess());
    EXPECT_TRUE(log.grant(0x34C, 8));
    log.out(0x34C, 0x20);
    EXPECT_EQ(log.in(0x34C), 0xFF);
    EXPECT_EQ(inner->events().size(), 2u);
    // flush puts the buffered lines on disk while the log stays alive.
    log.flush();
    EXPECT_EQ(readFile(path), QByteArray("earlier\nout 34c 20\nin 34c\n"));
}

TEST(PortLog, RefusedAccessStillThrows)
{
    QTemporaryDir dir;
    FakeClock clock;
    // DenyingPortIO refuses each access by throwing PortAccessDenied. The log must let that
    // exception through.
    PortLog log(std::make_unique<DenyingPortIO>(clock), dir.filePath("x.log").toStdString());
    EXPECT_THROW(log.out(0x30C, 1), PortAccessDenied);
    EXPECT_THROW(log.in(0x30C), PortAccessDenied);
}

TEST(PortLog, UnopenableFileWritesNothing)
{
    FakeClock clock;
    // The folder does not exist, so the file cannot be opened. Out, in and wait are still
    // forwarded, as the reply 0xFF and the clock's 5 show.
    PortLog log(std::make_unique<EmulatedPortBus>(clock), "/nonexistent-dir/ports.log");
    EXPECT_FALSE(log.isOpen());
    log.out(0x30C, 1);
    EXPECT_EQ(log.in(0x30C), 0xFF);
    log.wait(5);
    EXPECT_EQ(clock.nowMs(), 5);
}

// The trace can be followed while the program runs: an operation's lines are
// on disk when it ends, not access by access and not only at a nested end.
TEST(PortLog, OperationEndPutsItsLinesOnDisk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ports.log");
    FakeClock clock;
    PortLog log(std::make_unique<EmulatedPortBus>(clock), path.toStdString());
    ASSERT_TRUE(log.isOpen());
    {
        // Only the end of the outermost Operation writes to disk. The nested end does not, as the
        // empty read inside shows.
        const PortIO::Operation tune(log);
        log.out(0x30C, 0xC8);
        log.wait(10);
        {
            const PortIO::Operation nested(log);
            log.in(0x30C);
            log.in(0x30C);
        }
        EXPECT_EQ(readFile(path).toStdString(), "") << "written before the outermost end";
        // This read continues the run started inside the nested operation, so the three reads give
        // "*3".
        log.in(0x30C);
    }
    EXPECT_EQ(readFile(path).toStdString(), "out 30c c8\nwait 10\nin 30c *3\n");

    // A run of reads that an operation end interrupts is written as it
    // stands; the next operation's reads of that port start a new line.
    {
        // This operation's end writes the unfinished run with its count. The next operation's read
        // of the same port starts a fresh line without one.
        const PortIO::Operation signal(log);
        for (int i = 0; i < 5000; ++i)
            log.in(0x30C);
    }
    EXPECT_EQ(readFile(path).toStdString(), "out 30c c8\nwait 10\nin 30c *3\nin 30c *5000\n");
    {
        const PortIO::Operation mute(log);
        log.in(0x30C);
        log.out(0x30C, 0xD0);
    }
    EXPECT_EQ(readFile(path).toStdString(), "out 30c c8\nwait 10\nin 30c *3\nin 30c *5000\nin 30c\nout 30c d0\n");
}

TEST(PortLog, OperationEndedByAnExceptionStillShowsWhatItTried)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ports.log");
    FakeClock clock;
    PortLog log(std::make_unique<DenyingPortIO>(clock), path.toStdString());
    // Each out throws. The Operation ending during unwinding still writes its line, so both
    // attempts are on disk while the log is still alive.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        try {
            const PortIO::Operation open(log);
            log.out(0x30C, 0);
        } catch (const PortAccessDenied &) {
        }
    }
    EXPECT_EQ(readFile(path).toStdString(), "out 30c 0\nout 30c 0\n") << "both attempts ended the operation";
}

TEST(PortIOFactory, EnvironmentChoosesBusAndTrace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("trace.log");
    FakeClock clock;
    {
        ScopedEnv ports("KELVANO_PORTS", "emulated");
        ScopedEnv log("KELVANO_PORT_LOG", nullptr);
        // The emulated bus takes its stations from this variable. "99.9s" becomes an entry at
        // 99900000 of kind Stereo.
        ScopedEnv st("KELVANO_STATIONS", "99.9s");
        auto io = makePortIO(clock);
        auto *bus = dynamic_cast<EmulatedPortBus *>(io.get());
        ASSERT_NE(bus, nullptr);
        EXPECT_EQ(bus->stations().at(99900000), StationKind::Stereo);
        EXPECT_TRUE(portsEmulatedByEnvironment());
        // The emulated cards' delays pass in the bus's own time.
        bus->wait(2000);
        EXPECT_EQ(clock.totalSleptMs(), 0);
    }
    {
        ScopedEnv ports("KELVANO_PORTS", nullptr);
        ScopedEnv log("KELVANO_PORT_LOG", nullptr);
        // With KELVANO_PORTS unset, the factory returns a RealPortIO and
        // portsEmulatedByEnvironment reports false.
        auto io = makePortIO(clock);
        EXPECT_NE(dynamic_cast<RealPortIO *>(io.get()), nullptr);
        EXPECT_FALSE(portsEmulatedByEnvironment());
    }
    {
        ScopedEnv ports("KELVANO_PORTS", "emulated");
        // Naming a trace file makes the factory wrap the emulated bus in a PortLog. The bus stays
        // reachable through inner().
        ScopedEnv log("KELVANO_PORT_LOG", path.toUtf8().constData());
        auto io = makePortIO(clock);
        auto *traced = dynamic_cast<PortLog *>(io.get());
        ASSERT_NE(traced, nullptr);
        EXPECT_NE(dynamic_cast<EmulatedPortBus *>(&traced->inner()), nullptr);
        io->wait(125);
    }
    // The PortLog was destroyed at the end of the block, so its single wait line is on disk.
    EXPECT_EQ(readFile(path), QByteArray("wait 125\n"));
    {
        ScopedEnv log("KELVANO_PORT_LOG", nullptr);
        auto bus = std::make_unique<EmulatedPortBus>(clock);
        PortIO *raw = bus.get();
        // Without KELVANO_PORT_LOG, withPortLogFromEnvironment returns the very bus it was given,
        // unwrapped.
        EXPECT_EQ(withPortLogFromEnvironment(std::move(bus)).get(), raw);
    }
}
