// Protocol tests of the serial radio driver against a recording fake port.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/FakeClock.h"
#include "platform/SerialPort.h"
#include "radiocards/SerialDriver.h"

namespace {

// Renders bytes as lowercase hex separated by spaces, the same form as the log entries and the k*
// constants below; for example bytes 1D 23 02 23 give "1d 23 02 23".
std::string hex(const QByteArray &b) { return b.toHex(' ').toStdString(); }

// Records every call in one log shared with the clock, so tests can check the
// order of writes, purges, reads and waits.
class FakeSerialPort : public SerialPort {
public:
    // Holds a reference to the caller's log, so the log must outlive the port; the fixture
    // declares log before port so it is built first.
    explicit FakeSerialPort(std::vector<std::string> &log) : log_(log) {}

    enum class OpenMode { Works, Throws, StaysClosed };
    // Works leaves the port open, StaysClosed returns normally with the port closed, and Throws
    // raises SerialError after logging "open" and before open_ changes.
    OpenMode openMode = OpenMode::Works;
    bool throwOnWrite = false;
    bool chatter = false;             // every read of the line returns a byte
    QByteArray replyToStatus;         // queued when the status command is written
    QByteArray rx;                    // bytes waiting to be read
    QString device;
    // Public so a test can force the port open without any logged call, as openPort does.
    bool open_ = false;

    bool isOpen() const override { return open_; }
    QString deviceName() const override { return device; }
    void setDeviceName(const QString &d) override
    {
        // A rename while open throws, so a driver that reopens must close before it sets the
        // device name.
        if (open_)
            throw SerialError(QStringLiteral("open"));
        device = d;
        log_.push_back("device " + d.toStdString());
    }
    void open() override
    {
        log_.push_back("open");
        if (openMode == OpenMode::Throws)
            throw SerialError(QStringLiteral("Cannot open serial device \"%1\"").arg(device));
        open_ = openMode == OpenMode::Works;
    }
    void close() override
    {
        log_.push_back("close");
        open_ = false;
    }
    void write(const QByteArray &bytes) override
    {
        // A call on a closed port fails the test but still goes on, so the rest of the log stays
        // available to the later checks.
        EXPECT_TRUE(open_) << "write on a closed port";
        log_.push_back("write " + hex(bytes));
        if (throwOnWrite)
            throw SerialError(QStringLiteral("write"));
        // Only the exact status command queues the canned reply, and it is appended, so stale
        // bytes already in rx stay ahead of it unless purged.
        if (bytes == QByteArray("\x1D\x23\x08\x23", 4))
            rx += replyToStatus;
    }
    QByteArray read(int maxBytes) override
    {
        EXPECT_TRUE(open_) << "read on a closed port";
        log_.push_back("read");
        // A chattering line hands back at most one 'x' per read and never runs dry.
        if (chatter)
            return QByteArray(std::min(maxBytes, 1), 'x');
        // Otherwise reads take up to maxBytes from the front of rx and drop them; an empty rx
        // gives an empty read.
        QByteArray out = rx.left(maxBytes);
        rx.remove(0, out.size());
        return out;
    }
    void setDtr() override { log_.push_back("dtr"); }
    void setRts() override { log_.push_back("rts"); }
    void purgeRx() override
    {
        EXPECT_TRUE(open_) << "purge on a closed port";
        log_.push_back("purge");
        rx.clear();
    }

private:
    std::vector<std::string> &log_;
};

// Expected log lines for the mute, unmute and status commands, in the form hex() writes them.
const std::string kMute = "write 1d 23 02 23";
const std::string kUnmute = "write 1d 23 01 23";
const std::string kStatus = "write 1d 23 08 23";

class SerialDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sleeps on the fake clock land in the same log as the port calls, so a test can check
        // where a wait falls among the writes.
        clock.setSleepHook([this](int ms) { log.push_back("sleep " + std::to_string(ms)); });
        state.Model = mRadioMan;
        // Port address 3 makes open use comDevicePath(3); a test that sets 0 gets no port at all.
        state.PortAddress = 3;
    }
    // Marks the port as already open and empties the log, so a test sees only the calls made by
    // the method under test; state and rx are kept.
    void openPort()
    {
        port.open_ = true;
        log.clear();
    }
    // Reads are dropped because their number follows the reply length; the signal test counts them
    // on its own.
    std::vector<std::string> withoutReads() const
    {
        std::vector<std::string> out;
        for (const auto &e : log)
            if (e != "read")
                out.push_back(e);
        return out;
    }

    std::vector<std::string> log;
    FakeSerialPort port{log};
    FakeClock clock;
    // Members are built in declaration order, so the driver is made over an already built port and
    // clock; the cast assumes makeSerialDriver returns a SerialDriver, which gives access to
    // portOpen and readReply.
    std::unique_ptr<CardDriver> owned = makeSerialDriver(port, clock);
    SerialDriver &driver = static_cast<SerialDriver &>(*owned);
    CardState state;
};

TEST_F(SerialDriverTest, OpenRaisesModemLinesAndWaitsWithoutSendingAnything)
{
    // Muted is set opposite to OpenMuted in each run, so the check below shows that open copies
    // OpenMuted into Muted.
    for (bool openMuted : {false, true}) {
        log.clear();
        port.open_ = false;
        state.Muted = !openMuted;
        state.OpenMuted = openMuted;
        driver.open(state);
        const std::vector<std::string> expected{
            "device " + comDevicePath(3).toStdString(), "open", "dtr", "rts", "sleep 100"};
        EXPECT_EQ(log, expected);
        EXPECT_TRUE(driver.portOpen());
        EXPECT_EQ(state.Muted, openMuted);
    }
}

TEST_F(SerialDriverTest, OpenClosesAnOpenPortFirst)
{
    openPort();
    driver.open(state);
    ASSERT_GE(log.size(), 3u);
    // The fake refuses a rename while open, so the close must come before the device line and the
    // open.
    EXPECT_EQ(log[0], "close");
    EXPECT_EQ(log[2], "open");
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](auto &e) { return e.rfind("write", 0) == 0; }), 0);
}

TEST_F(SerialDriverTest, OpenFailurePropagatesAndLaterCommandsOnlyChangeState)
{
    port.openMode = FakeSerialPort::OpenMode::Throws;
    state.Muted = true;
    state.OpenMuted = false;
    EXPECT_THROW(driver.open(state), SerialError);
    EXPECT_FALSE(driver.portOpen());
    EXPECT_EQ(std::count(log.begin(), log.end(), "dtr"), 0);

    // After the failed open every command below only updates state; the log must stay empty.
    log.clear();
    driver.unmute(state);
    EXPECT_FALSE(state.Muted);
    driver.tune(state, false, bFM, 100.0);
    driver.tune(state, false, bAM, 1.0);
    driver.mute(state);
    EXPECT_TRUE(state.Muted);
    EXPECT_EQ(driver.signal(state), 0);
    driver.close(state);
    EXPECT_TRUE(state.Muted);
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(SerialDriverTest, PortLeftClosedWithoutErrorIsReportedToTheCaller)
{
    // Open returns normally, yet the driver sees the port still closed, raises no modem lines and
    // leaves Muted untouched rather than copying OpenMuted.
    port.openMode = FakeSerialPort::OpenMode::StaysClosed;
    state.OpenMuted = false;
    state.Muted = true;
    EXPECT_NO_THROW(driver.open(state));
    EXPECT_FALSE(driver.portOpen());
    EXPECT_EQ(std::count(log.begin(), log.end(), "dtr"), 0);
    EXPECT_TRUE(state.Muted);
}

TEST_F(SerialDriverTest, NoPortChosenLeavesEverythingAlone)
{
    // Address 0 means no port: not even the device name is set.
    state.PortAddress = 0;
    state.Muted = false;
    driver.open(state);
    driver.mute(state);
    driver.tune(state, false, bFM, 100.0);
    EXPECT_EQ(driver.signal(state), 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(SerialDriverTest, MuteAndUnmuteWriteThenPurge)
{
    openPort();
    state.OpenMuted = true;
    driver.mute(state);
    EXPECT_TRUE(state.Muted);
    EXPECT_TRUE(state.OpenMuted) << "mute leaves the open-muted flag alone";
    // Unmute clears OpenMuted while mute left it set.
    driver.unmute(state);
    EXPECT_FALSE(state.Muted);
    EXPECT_FALSE(state.OpenMuted);
    // Each command is one write followed by a purge of the receive buffer.
    const std::vector<std::string> expected{kMute, "purge", kUnmute, "purge"};
    EXPECT_EQ(log, expected);
}

TEST_F(SerialDriverTest, CloseMutesBeforeClosing)
{
    openPort();
    state.Muted = false;
    driver.close(state);
    // Close sends the mute and its purge before closing and records Muted.
    const std::vector<std::string> expected{kMute, "purge", "close"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(state.Muted);
    EXPECT_FALSE(driver.portOpen());

    log.clear();
    // A second close on a closed port touches nothing.
    driver.close(state);
    EXPECT_TRUE(log.empty());
}

TEST_F(SerialDriverTest, CloseStillClosesWhenTheMuteWriteFails)
{
    openPort();
    // The mute write throws, yet the driver has closed the port and set Muted before the error
    // reaches the caller.
    port.throwOnWrite = true;
    EXPECT_THROW(driver.close(state), SerialError);
    EXPECT_FALSE(driver.portOpen());
    EXPECT_TRUE(state.Muted);
}

struct FMCase {
    double mhz;
    const char *digits;
};

// Each expected string is the count of 0.05 MHz steps above 76 MHz as three ASCII digits; for
// example 100.1 MHz gives (100.1 - 76) / 0.05 = 482, written as "482".
TEST_F(SerialDriverTest, TuneFMWritesTheExactStepCountAsThreeDigits)
{
    // 87.05, 88.10, 100.10, 104.35 and 76.05 are points where a truncated
    // product lands one step low.
    const FMCase cases[] = {{87.5, "230"},  {76.0, "000"},  {108.0, "640"}, {87.0, "220"},
                            {87.05, "221"}, {88.1, "242"},  {100.1, "482"}, {104.35, "567"},
                            {76.05, "001"}, {91.0, "300"}};
    for (const auto &c : cases) {
        // Reset inside the loop so each case logs only its own tune.
        openPort();
        driver.tune(state, false, bFM, c.mhz);
        // The prefix and the frequency digits are two writes, then one purge.
        const std::vector<std::string> seq{"write 1d 23 05 23", "write " + hex(QByteArray(c.digits)), "purge"};
        EXPECT_EQ(log, seq) << c.mhz;
    }
}

struct AMCase {
    double mhz;
    QByteArray bytes;
};

TEST_F(SerialDriverTest, TuneAMResendsTheMuteStateThenPrefixAndThreeBytes)
{
    const AMCase cases[] = {{1.0, QByteArray("\x00\x01\xE0", 3)},
                            {0.52, QByteArray("\x00\x00\x00", 3)},
                            {1.73, QByteArray("\x00\x04\xBA", 3)},
                            {0.531, QByteArray("\x00\x00\x0B", 3)}};
    for (const auto &c : cases) {
        for (bool muted : {false, true}) {
            openPort();
            state.Muted = muted;
            // OpenMuted starts true in every run so the test can see which runs clear it.
            state.OpenMuted = true;
            driver.tune(state, false, bAM, c.mhz);
            // AM tuning first resends the current mute state with its purge, then the AM prefix,
            // the three frequency bytes and a final purge.
            const std::vector<std::string> seq{muted ? kMute : kUnmute, "purge", "write 1d 23 09 23",
                                               "write " + hex(c.bytes), "purge"};
            EXPECT_EQ(log, seq) << c.mhz << " muted " << muted;
            EXPECT_EQ(state.Muted, muted);
            // In muted runs the resent mute leaves OpenMuted true, so the flag ends equal to muted
            // in both runs.
            EXPECT_EQ(state.OpenMuted, muted) << "the unmute clears the open-muted flag";
        }
    }
}

TEST_F(SerialDriverTest, AMIsRefusedForFMOnlyModels)
{
    // For these models an AM tune writes, purges and reads nothing.
    for (tModel m : {mWizard, mRadionMaru}) {
        openPort();
        state.Model = m;
        driver.tune(state, false, bAM, 1.0);
        EXPECT_TRUE(log.empty());
    }
}

struct SignalCase {
    const char *name;
    QByteArray reply;
    int expected;
};

TEST_F(SerialDriverTest, SignalPurgesAsksWaitsAndLooksForTheTunedBytes)
{
    const SignalCase cases[] = {
        {"tuned", QByteArray("\x1D\x23\x04\x23", 4), 1},
        {"tuned within noise", QByteArray("\x55\x1D\x23\x04\x23\x00", 6), 1},
        {"partial", QByteArray("\x1D\x23\x04", 3), 0},
        {"other status", QByteArray("\x1D\x23\x03\x23", 4), 0},
        {"nothing", QByteArray(), 0},
    };
    // The status query is only made on FM.
    state.Band = bFM;
    for (const auto &c : cases) {
        openPort();
        port.replyToStatus = c.reply;
        port.rx = QByteArray("\x1D\x23\x04\x23", 4); // stale: must be purged first
        EXPECT_EQ(driver.signal(state), c.expected) << c.name;
        // The purge comes before the query so the stale bytes cannot be taken for the answer, and
        // one 50 ms wait separates the query from the reads; the noise case shows the four bytes
        // are found anywhere in the reply, and the partial case that all four are needed.
        const std::vector<std::string> seq{"purge", kStatus, "sleep 50"};
        EXPECT_EQ(withoutReads(), seq) << c.name;
        // one read per byte of the reply, plus the read that finds nothing
        EXPECT_EQ(std::count(log.begin(), log.end(), "read"), c.reply.size() + 1) << c.name;
    }
}

TEST_F(SerialDriverTest, SignalOnAMSendsNothing)
{
    openPort();
    // On AM signal returns 0 without a purge, write or read.
    state.Band = bAM;
    port.replyToStatus = QByteArray("\x1D\x23\x04\x23", 4);
    EXPECT_EQ(driver.signal(state), 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(SerialDriverTest, ReadReplyStopsOnAChatteringLine)
{
    openPort();
    port.chatter = true;
    // On a line that never goes quiet, readReply stops at kMaxReply bytes after its single 50 ms
    // wait.
    const QByteArray reply = driver.readReply();
    EXPECT_EQ(reply.size(), SerialDriver::kMaxReply);
    EXPECT_EQ(clock.totalSleptMs(), 50);
}

TEST(ComDevicePath, DefaultsToTtySAndFollowsTheEnvironment)
{
    // The variable is saved and restored at the end so later tests in the same process see it
    // unchanged.
    const QByteArray saved = qgetenv("KELVANO_COM4");
    const bool had = qEnvironmentVariableIsSet("KELVANO_COM4");
    qunsetenv("KELVANO_COM4");
    // With no override COM n maps to /dev/ttyS(n-1); COM 0 gives an empty path.
    EXPECT_EQ(comDevicePath(1), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(comDevicePath(4), QStringLiteral("/dev/ttyS3"));
    EXPECT_EQ(comDevicePath(8), QStringLiteral("/dev/ttyS7"));
    EXPECT_TRUE(comDevicePath(0).isEmpty());
    // An override set to an empty value counts as absent.
    qputenv("KELVANO_COM4", "");
    EXPECT_EQ(comDevicePath(4), QStringLiteral("/dev/ttyS3"));
    qputenv("KELVANO_COM4", "/dev/pts/77");
    EXPECT_EQ(comDevicePath(4), QStringLiteral("/dev/pts/77"));
    // An override changes only its own COM number.
    EXPECT_EQ(comDevicePath(3), QStringLiteral("/dev/ttyS2"));
    if (had)
        qputenv("KELVANO_COM4", saved);
    else
        qunsetenv("KELVANO_COM4");
}

} // namespace
