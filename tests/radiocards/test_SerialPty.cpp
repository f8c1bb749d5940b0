// The serial radios end to end over a pseudo-terminal: the real termios port
// on the slave side, an emulated radio on the master side.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/Clock.h"
#include "platform/FakeClock.h"
#include "platform/SerialPort.h"
#include "radiocards/CardModels.h"
#include "platform/Mixer.h"
#include "platform/PortIO.h"
#include "radiocards/RadioCard.h"
#include "radiocards/support_PtyRadio.h"

namespace {

// COM number shared by the emulated radio and the card under test.
constexpr int kCom = 5;

using Cmd = PtyRadio::Command;

// The serial radios never touch the ISA port bus.
class NoPortIO : public PortIO {
public:
    // Grants and probes are refused, and any read or write fails the test, so a serial model that
    // reaches the port bus shows up as a failure.
    bool grant(uint16_t, uint16_t) override { return false; }
    bool probeAccess() override { return false; }
    uint8_t in(uint16_t port) override
    {
        ADD_FAILURE() << "port read " << port;
        return 0xFF;
    }
    void out(uint16_t port, uint8_t) override { ADD_FAILURE() << "port write " << port; }
    void wait(int) override {}
};

class SerialPtyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stops the test at once if the pseudo-terminal could not be set up.
        ASSERT_TRUE(radio.ok()) << radio.error().toStdString();
        radio.attach(clock);
    }
    // Only configures the card; the port is opened by a later card.Open().
    void select(tModel model, int com, bool mutedStartup = false)
    {
        card.SetMutedStartup(mutedStartup);
        card.SetModel(model);
        card.SetPort(com);
    }
    // Opens at kCom, requires the port to be open, then lets the radio consume what arrived and
    // empties its log, so each test starts with no commands recorded.
    void openAs(tModel model, bool japanese = false, bool mutedStartup = false)
    {
        select(model, kCom, mutedStartup);
        card.SetJapaneseFM(japanese);
        card.Open();
        ASSERT_TRUE(portOpen());
        radio.service();
        radio.clearLog();
    }
    // The card owns its serial port; Comm() exposes it so tests can see whether it is open.
    bool portOpen() const { return card.Comm()->isOpen(); }

    FakeClock clock;
    PtyRadio radio{kCom};
    NoPortIO ports;
    // ports and clock are declared before card, so both exist when the card is built over them.
    TRadioCard card{ports, std::make_unique<TermiosSerialPort>(), clock};
};

TEST_F(SerialPtyTest, OpenSetsARawLineAndSendsNothing)
{
    // Hardware flow control is left as the port had it.
    for (bool rtscts : {false, true}) {
        // Dirties the slave's settings first: software flow control, canonical mode and echo
        // turned on, and CRTSCTS set per run, to see which settings open replaces and which it
        // keeps.
        termios before;
        ASSERT_TRUE(radio.slaveAttributes(before));
        if (rtscts)
            before.c_cflag |= CRTSCTS;
        else
            before.c_cflag &= ~CRTSCTS;
        before.c_iflag |= IXON | IXOFF;
        before.c_lflag |= ICANON | ECHO;
        {
            // The settings go through a separate descriptor that is closed before the card opens
            // the device.
            const int fd = ::open(QFile::encodeName(radio.slavePath()).constData(), O_RDWR | O_NOCTTY);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::tcsetattr(fd, TCSANOW, &before), 0);
            ::close(fd);
        }

        select(mWizard, kCom);
        const int64_t slept = clock.totalSleptMs();
        card.Open(); // DTR and RTS cannot be raised on a pty; that must not fail
        ASSERT_TRUE(portOpen());

        termios t;
        ASSERT_TRUE(radio.slaveAttributes(t));
        // After open the line is 9600 baud, 8 data bits, no parity, one stop bit, local, receiver
        // on, raw input and output, and VMIN and VTIME 0 so a read returns at once with whatever
        // is waiting.
        EXPECT_EQ(::cfgetispeed(&t), speed_t(B9600));
        EXPECT_EQ(::cfgetospeed(&t), speed_t(B9600));
        EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
        EXPECT_FALSE(t.c_cflag & PARENB);
        EXPECT_FALSE(t.c_cflag & CSTOPB);
        EXPECT_TRUE(t.c_cflag & CLOCAL);
        EXPECT_TRUE(t.c_cflag & CREAD);
        EXPECT_EQ(bool(t.c_cflag & CRTSCTS), rtscts);
        EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
        EXPECT_FALSE(t.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP));
        EXPECT_FALSE(t.c_oflag & OPOST);
        EXPECT_EQ(t.c_cc[VMIN], 0);
        EXPECT_EQ(t.c_cc[VTIME], 0);

        // The radio got no bytes; open only spent its 100 ms settle time on the fake clock.
        radio.service();
        EXPECT_TRUE(radio.received().isEmpty());
        EXPECT_EQ(clock.totalSleptMs() - slept, 100);
        // Close, drain and clear so the next run starts from a closed port and an empty log.
        card.Close();
        radio.service();
        radio.clearLog();
    }
}

struct FMBand {
    tModel model;
    bool japanese;
    int loKHz, hiKHz;
};

TEST_F(SerialPtyTest, EveryFMGridPointReachesTheRadio)
{
    // Each model is run over the plain FM band, 87 to 108 MHz, and the Japanese band, 76 to 91
    // MHz.
    const FMBand bands[] = {{mWizard, false, 87000, 108000},  {mWizard, true, 76000, 91000},
                            {mRadioMan, false, 87000, 108000}, {mRadioMan, true, 76000, 91000},
                            {mRadionMaru, false, 87000, 108000}, {mRadionMaru, true, 76000, 91000},
                            {mRajikoma, false, 87000, 108000}, {mRajikoma, true, 76000, 91000}};
    for (const auto &b : bands) {
        openAs(b.model, b.japanese);
        int wrong = 0;
        // Stepping in whole kilohertz and dividing only at the call keeps floating error from
        // building up; 87000 to 108000 kHz in 50 kHz steps is (108000 - 87000) / 50 + 1 = 421
        // tunes.
        for (int khz = b.loKHz; khz <= b.hiKHz; khz += 50) {
            card.Tune(false, bFM, khz / 1000.0);
            radio.service();
            // Every mismatch is counted, but only the first five are reported.
            if (radio.frequencyHz() != int64_t(khz) * 1000 && ++wrong <= 5)
                ADD_FAILURE() << "model " << b.model << (b.japanese ? " JFM " : " FM ") << khz
                              << " kHz decoded as " << radio.frequencyHz() << " Hz";
        }
        EXPECT_EQ(wrong, 0) << "model " << b.model << (b.japanese ? " JFM" : " FM");
        // One radio command per grid point, so the command count equals the number of tunes.
        EXPECT_EQ(radio.commands().size(), size_t((b.hiKHz - b.loKHz) / 50 + 1));
        EXPECT_EQ(radio.protocolErrors(), 0);
        // Close and drain between bands so the next openAs starts clean.
        card.Close();
        radio.service();
    }
}

TEST_F(SerialPtyTest, EveryAMKilohertzReachesTheRadioAfterTheMuteState)
{
    for (tModel model : {mRadioMan, mRajikoma}) {
        for (bool muted : {false, true}) {
            // The mute state comes from muted startup; unmuted runs unmute explicitly before
            // tuning.
            openAs(model, false, muted);
            if (!muted)
                card.Unmute();
            radio.service();
            radio.clearLog();
            int wrong = 0;
            // 520 to 1730 kHz in 1 kHz steps is 1211 tunes per model and mute state.
            for (int khz = 520; khz <= 1730; ++khz) {
                card.Tune(false, bAM, khz / 1000.0);
                radio.service();
                // Each AM tune must give exactly two commands: the current mute state, then TuneAM
                // at khz * 1000 Hz.
                const std::vector<Cmd> expected{{muted ? Cmd::Mute : Cmd::Unmute, 0}, {Cmd::TuneAM, khz * 1000}};
                if (radio.commands() != expected && ++wrong <= 5)
                    ADD_FAILURE() << "model " << model << " AM " << khz << " kHz: radio at "
                                  << radio.frequencyHz() << " Hz after " << radio.commands().size()
                                  << " commands";
                radio.clearLog();
            }
            EXPECT_EQ(wrong, 0) << "model " << model << (muted ? " muted" : " unmuted");
            EXPECT_EQ(radio.muted(), muted);
            EXPECT_EQ(radio.protocolErrors(), 0);
            card.Close();
            radio.service();
        }
    }
}

TEST_F(SerialPtyTest, FMOnlyRadiosNeverSeeAnAMCommand)
{
    for (tModel model : {mWizard, mRadionMaru}) {
        openAs(model);
        // An AM tune on an FM-only model reaches the radio as no command at all.
        card.Tune(false, bAM, 1.0);
        radio.service();
        EXPECT_TRUE(radio.commands().empty());
        card.Close();
        radio.service();
    }
}

struct ReplyCase {
    PtyRadio::Reply reply;
    uint8_t expected;
};

TEST_F(SerialPtyTest, SignalReadsTheRadiosAnswer)
{
    const ReplyCase cases[] = {{PtyRadio::Reply::Tuned, 1},
                               {PtyRadio::Reply::TunedWithNoise, 1},
                               {PtyRadio::Reply::Partial, 0},
                               {PtyRadio::Reply::None, 0}};
    openAs(mRadioMan);
    // Tuned to FM because the status query is only sent on FM.
    card.Tune(false, bFM, 100.0);
    for (const auto &c : cases) {
        // Draining before clearing drops whatever the previous query left, so each GetSignal is
        // judged alone.
        radio.service();
        radio.clearLog();
        radio.setReply(c.reply);
        EXPECT_EQ(card.GetSignal(), c.expected) << int(c.reply);
        // Each GetSignal sends exactly one status command.
        EXPECT_EQ(radio.commands(), (std::vector<Cmd>{{Cmd::Status, 0}}));
    }
}

TEST_F(SerialPtyTest, AStaleReplyIsPurgedBeforeTheQuery)
{
    openAs(mWizard);
    card.Tune(false, bFM, 100.0);
    radio.setReply(PtyRadio::Reply::None);
    // A tuned reply waits on the line before the query; with the radio answering None, a result of
    // 0 shows it was purged and not read.
    radio.inject(QByteArray("\x1D\x23\x04\x23", 4));
    EXPECT_EQ(card.GetSignal(), 0);
}

TEST_F(SerialPtyTest, NoStatusQueryOnAM)
{
    openAs(mRajikoma);
    card.Tune(false, bAM, 1.0);
    radio.service();
    radio.clearLog();
    // On AM GetSignal returns 0 and the radio receives no command.
    EXPECT_EQ(card.GetSignal(), 0);
    radio.service();
    EXPECT_TRUE(radio.commands().empty());
}

TEST_F(SerialPtyTest, CloseMutesAsTheLastThingBeforeHangingUp)
{
    openAs(mRadioMan);
    card.Unmute();
    card.Tune(false, bFM, 95.5);
    card.Close();
    radio.service();
    ASSERT_FALSE(radio.commands().empty());
    // The mute is the last command the radio sees before the line hangs up.
    EXPECT_EQ(radio.commands().back(), (Cmd{Cmd::Mute, 0}));
    EXPECT_TRUE(radio.muted());
    EXPECT_TRUE(radio.hungUp());
    EXPECT_TRUE(card.Muted());
    EXPECT_FALSE(portOpen());
}

TEST_F(SerialPtyTest, AMissingDeviceRaisesAndLaterCommandsAreSkipped)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("ttyGone"));
    // COM6 is pointed at a path that does not exist inside a fresh temporary directory, so open
    // must fail with a SerialError that names that path.
    qputenv("KELVANO_COM6", QFile::encodeName(missing));
    select(mRadioMan, 6);
    try {
        card.Open();
        FAIL() << "no error for a missing device";
    } catch (const SerialError &e) {
        EXPECT_TRUE(e.text().contains(missing)) << e.what();
    }
    // The card stays active after the failed open, later commands only change its state, and Close
    // makes it inactive.
    EXPECT_TRUE(card.Active());
    EXPECT_FALSE(portOpen());
    card.Unmute();
    EXPECT_FALSE(card.Muted());
    card.Mute();
    EXPECT_TRUE(card.Muted());
    card.Tune(false, bFM, 100.0);
    EXPECT_EQ(card.GetSignal(), 0);
    card.Close();
    EXPECT_FALSE(card.Active());
    // The radio must have received nothing from the failed card.
    qunsetenv("KELVANO_COM6");
    radio.service();
    EXPECT_TRUE(radio.received().isEmpty());
}

TEST_F(SerialPtyTest, ComPortAvailabilityFollowsTheLock)
{
    // A lock held by the radio makes the port unavailable and makes a second port's open throw.
    EXPECT_TRUE(comPortAvailable(kCom));
    ASSERT_TRUE(radio.holdLock());
    EXPECT_FALSE(comPortAvailable(kCom));
    TermiosSerialPort other(comDevicePath(kCom));
    EXPECT_THROW(other.open(), SerialError);
    radio.releaseLock();
    EXPECT_TRUE(comPortAvailable(kCom));

    openAs(mWizard); // our own open port holds the lock too
    EXPECT_FALSE(comPortAvailable(kCom));
    card.Close();
    EXPECT_TRUE(comPortAvailable(kCom));
}

// A missing path and a regular file are both unavailable; opening the regular file throws and
// leaves the port closed, and COM 0 is never available.
TEST(ComPortAvailable, MissingOrNonTerminalDevicesAreNotPorts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    qputenv("KELVANO_COM7", QFile::encodeName(dir.filePath(QStringLiteral("none"))));
    EXPECT_FALSE(comPortAvailable(7));
    qputenv("KELVANO_COM7", QFile::encodeName(plain.fileName()));
    EXPECT_FALSE(comPortAvailable(7));
    TermiosSerialPort port(comDevicePath(7));
    EXPECT_THROW(port.open(), SerialError);
    EXPECT_FALSE(port.isOpen());
    qunsetenv("KELVANO_COM7");
    EXPECT_FALSE(comPortAvailable(0));
}

TEST_F(SerialPtyTest, AWriteTheLineDoesNotTakeEndsAtTheTimeOut)
{
    TermiosSerialPort port(comDevicePath(kCom));
    port.open();
    port.setWriteTimeoutMs(0); // the radio never reads: the pty fills up
    const QByteArray block(1 << 20, '\x55');
    // A write that the timeout cuts short returns without raising, even though a 1 MiB block
    // cannot fit into a pseudo-terminal nobody reads.
    EXPECT_NO_THROW(port.write(block));
    // The real port refuses a rename while open and allows it after close.
    EXPECT_THROW(port.setDeviceName(QStringLiteral("/dev/null")), SerialError);
    port.close();
    EXPECT_NO_THROW(port.setDeviceName(QStringLiteral("/dev/null")));
}

TEST_F(SerialPtyTest, RepliesAreBinary)
{
    TermiosSerialPort port(comDevicePath(kCom));
    port.open();
    QByteArray all;
    // All 256 byte values, control bytes and zero included, must pass unchanged both ways on the
    // raw line.
    for (int i = 0; i < 256; ++i)
        all += char(i);
    radio.inject(all);
    QByteArray got;
    // Up to eight reads, since with VMIN 0 a single read may return only part of the data.
    for (int tries = 0; tries < 8 && got.size() < all.size(); ++tries)
        got += port.read(all.size());
    EXPECT_EQ(got, all);
    port.write(all);
    radio.service();
    EXPECT_EQ(radio.received(), all);
}

} // namespace
