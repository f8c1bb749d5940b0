// The tuner component's envelope: property writers and their side effects,
// state checks, volume lines, mixer notifications. The per-model sequences
// are replaced by a recording driver except where the wiring itself is tested.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/FakeClock.h"
#include "platform/PortIO.h"
#include "platform/SerialPort.h"
#include "radiocards/RadioCard.h"
#include "support_FakeMixer.h"

namespace {

using Log = std::vector<std::string>;

// Formats with four decimals so tune log entries compare as exact strings, e.g. 100.0 becomes
// "100.0000" and 80.0125 stays "80.0125".
std::string num(double f)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", f);
    return buf;
}

// A model driver that records what the component asks of it and keeps the
// state the way the real sequences roughly do.
class RecordingDriver : public CardDriver {
public:
    // Holds references to the fixture's log and signal byte. The card that owns this driver is the
    // fixture's last member, so it is destroyed before the log and byte it refers to.
    RecordingDriver(Log &log, uint8_t &signal) : log_(log), signal_(signal) {}

    // Open copies OpenMuted into Muted, so a card opens muted only when it was asked to.
    void open(CardState &s) override
    {
        log_.push_back("open");
        s.Muted = s.OpenMuted;
    }
    // Close always leaves the state muted, which is what the open/close tests read back through
    // Muted().
    void close(CardState &s) override
    {
        log_.push_back("close");
        s.Muted = true;
    }
    void mute(CardState &s) override
    {
        log_.push_back("mute");
        s.Muted = true;
    }
    void unmute(CardState &s) override
    {
        log_.push_back("unmute");
        s.Muted = false;
    }
    // The volume steps only log and leave s.Volume alone, so any volume change seen after them
    // comes from the component, not the driver.
    void volumeUp(CardState &) override { log_.push_back("up"); }
    void volumeDown(CardState &) override { log_.push_back("down"); }
    void setVolume(CardState &s, int v) override
    {
        log_.push_back("set " + std::to_string(v));
        s.Volume = v;
    }
    void resetVolume(CardState &) override { log_.push_back("reset"); }
    // Logs e.g. "tune st FM 95.0000 @780", with the port address in decimal. Tests cut the entry
    // at " @" when only the tune itself matters.
    void tune(CardState &s, bool st, tBand band, double f) override
    {
        log_.push_back(std::string("tune ") + (st ? "st " : "mono ") + (band == bFM ? "FM " : "AM ") +
                       num(f) + " @" + std::to_string(s.PortAddress));
    }
    // Returns whatever the fixture's signal byte holds at the moment of the call, so tests set it
    // before reading GetSignal.
    uint8_t signal(CardState &) override
    {
        log_.push_back("signal");
        return signal_;
    }

private:
    Log &log_;
    uint8_t &signal_;
};

// openMode picks one of three outcomes for open(): Works marks the port open, Throws raises
// SerialError, StaysClosed logs the open but leaves the port closed.
class FakeSerialPort : public SerialPort {
public:
    enum class OpenMode { Works, Throws, StaysClosed };
    explicit FakeSerialPort(Log &log) : log_(log) {}
    // Logging "port freed" lets the destruction tests see the port object being released after any
    // close.
    ~FakeSerialPort() override { log_.push_back("port freed"); }

    OpenMode openMode = OpenMode::Works;
    // Left public so openCard can mark the port open itself, as the recording driver never opens
    // it.
    bool open_ = false;
    QString device;

    bool isOpen() const override { return open_; }
    QString deviceName() const override { return device; }
    void setDeviceName(const QString &d) override { device = d; }
    void open() override
    {
        // Throws before open_ or the log change, so a failed open leaves no "port open" entry.
        if (openMode == OpenMode::Throws)
            throw SerialError(QStringLiteral("Cannot open \"%1\"").arg(device));
        open_ = openMode == OpenMode::Works;
        log_.push_back("port open");
    }
    void close() override
    {
        // Only a port that was open logs "port close"; closing a closed port leaves the log as it
        // was.
        if (open_)
            log_.push_back("port close");
        open_ = false;
    }
    void write(const QByteArray &bytes) override
    {
        // Writes to a closed port raise, as a real closed device would.
        if (!open_)
            throw SerialError(QStringLiteral("closed"));
        log_.push_back("port write " + bytes.toHex(' ').toStdString());
    }
    // Reads return nothing and the line controls do nothing; only open, close and write are
    // observed.
    QByteArray read(int) override { return {}; }
    void setDtr() override {}
    void setRts() override {}
    void purgeRx() override {}

private:
    Log &log_;
};

// Port layer that records every access.
class RecordingPortIO : public PortIO {
public:
    // The port layer grants every range and every probe, so no test sees access refused.
    bool grant(uint16_t, uint16_t) override { return true; }
    bool probeAccess() override { return true; }
    // Each read logs its port and returns 0xFF, the value of an empty bus; the RadioTrack II
    // stereo-bit test relies on that.
    uint8_t in(uint16_t port) override
    {
        log.push_back("in " + hex(port));
        return 0xFF;
    }
    // Logs e.g. "out 24c 10": lowercase hex without prefix, port then value.
    void out(uint16_t port, uint8_t value) override { log.push_back("out " + hex(port) + " " + hex(value)); }
    // Waits are logged too; tests that check every access names the card's port skip entries
    // beginning with "wait".
    void wait(int ms) override { log.push_back("wait " + std::to_string(ms)); }

    Log log;

private:
    static std::string hex(unsigned v)
    {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%x", v);
        return buf;
    }
};

// Builds a fresh card per test around a fake mixer, a fake serial port, a recording port layer and
// a fake clock, all of which write into or read from the fixture's members.
class RadioCardTest : public ::testing::Test {
protected:
    // A card with a mixer (one wave device) and the recording driver.
    void make(bool withMixer = true, bool recordingDriver = true)
    {
        // The previous card goes first, so its destruction, which may log "port freed" through its
        // own serial port, finishes before new fakes replace the raw pointers.
        card.reset();
        auto mixerOwned = std::make_unique<FakeMixer>();
        mixer = mixerOwned.get();
        // The mixer is configured before the card exists because the card's constructor already
        // selects a mixer device.
        mixerConfig(*mixer);
        auto portOwned = std::make_unique<FakeSerialPort>(log);
        // Raw pointers into objects the card now owns; they are valid only while this card lives.
        serial = portOwned.get();
        card = std::make_unique<TRadioCard>(ports, std::move(portOwned), clock,
                                            withMixer ? std::move(mixerOwned) : nullptr);
        // Without a mixer the unique_ptr was never moved, so the fake mixer dies when make returns
        // and the pointer must not be kept.
        if (!withMixer)
            mixer = nullptr;
        // Replaces the per-model drivers for every model with the recording one; passing false
        // keeps the real sequences that drive ports and the serial device.
        if (recordingDriver)
            card->SetDriverFactory([this](tModel, PortIO &, SerialPort &, Clock &) {
                return std::make_unique<RecordingDriver>(log, signal);
            });
    }
    // Model and port chosen, card open, log cleared.
    void openCard(tModel model, int port = 1)
    {
        // Model before port, because the port index is looked up in the chosen model's table.
        card->SetModel(model);
        card->SetPort(port);
        serial->openMode = FakeSerialPort::OpenMode::Works;
        // Marked open by hand so serial models behave as if their device opened.
        serial->open_ = true;  // the recording driver does not open the port itself
        card->Open();
        // Cleared so each test sees only what happens after the card is open.
        log.clear();
    }

    std::function<void(FakeMixer &)> mixerConfig = [](FakeMixer &) {};
    // Declaration order matters: card is last, so it is destroyed first while log, signal, ports
    // and clock still exist.
    FakeClock clock;
    RecordingPortIO ports;
    Log log;
    uint8_t signal = 0;
    FakeMixer *mixer = nullptr;
    FakeSerialPort *serial = nullptr;
    std::unique_ptr<TRadioCard> card;
};

// ---- Construction ----

TEST_F(RadioCardTest, NewCardWithAWaveDevice)
{
    // A new card starts closed and muted, on port 0, with the card's own volume line and the
    // band's opening frequencies 87.0 and 0.531 remembered.
    make();
    EXPECT_TRUE(card->HasWaveDevice());
    EXPECT_EQ(card->SoundCard(), 0);
    EXPECT_EQ(card->Mixer(), mixer);
    EXPECT_EQ(mixer->mixerID(), 0);
    EXPECT_TRUE(card->Muted());
    EXPECT_FALSE(card->OpenMuted());
    EXPECT_FALSE(card->Active());
    EXPECT_EQ(card->VolumeLine(), -1);
    EXPECT_EQ(card->Port(), 0);
    EXPECT_DOUBLE_EQ(card->LastFM(), 87.0);
    EXPECT_DOUBLE_EQ(card->LastAM(), 0.531);
    EXPECT_EQ(card->LineNames(), mixer->devices[0]);
    EXPECT_TRUE(mixer->hasOnControlChange());
}

TEST_F(RadioCardTest, NewCardWithoutAWaveDeviceHasNoMixer)
{
    // A mixer with no wave-out devices counts as no sound card: SoundCard is -1 and Mixer() is
    // null even though a fake mixer was passed.
    mixerConfig = [](FakeMixer &m) { m.waveOutDevices = 0; };
    make();
    EXPECT_FALSE(card->HasWaveDevice());
    EXPECT_EQ(card->SoundCard(), -1);
    EXPECT_EQ(card->Mixer(), nullptr);
    EXPECT_TRUE(card->LineNames().isEmpty());

    // Building without any mixer at all gives the same result.
    make(/*withMixer=*/false);
    EXPECT_FALSE(card->HasWaveDevice());
    EXPECT_EQ(card->SoundCard(), -1);
}

TEST_F(RadioCardTest, MixerDeviceZeroRefusedTwiceLeavesNoSoundCard)
{
    mixerConfig = [](FakeMixer &m) { m.failingDevices = {0}; };
    make();
    EXPECT_EQ(mixer->selects, (std::vector<int>{0, 0}));
    EXPECT_EQ(card->SoundCard(), -1);
    EXPECT_EQ(card->VolumeLine(), -1);
    EXPECT_EQ(card->VolumeLineName(0), QStringLiteral("None"));
}

// The main window's form values, written in stream order.
TEST_F(RadioCardTest, FormValuesInStreamOrder)
{
    // Values written in the order the stream holds them, before any Open. The port index 2 of this
    // model resolves to address 0x20C.
    make();
    card->SetSoundCard(0);
    card->SetModel(mRA300);
    card->SetMuteOnExit(false);
    card->SetPort(2);
    card->SetBand(bFM);
    card->SetVolume(0);
    card->SetVolumeLine(-1);
    card->SetJapaneseFM(false);
    card->SetStereo(false);
    EXPECT_TRUE(card->Muted());
    card->SetMutedStartup(false);
    // Muted followed the default muted start until MutedStartup was written false.
    EXPECT_FALSE(card->Muted());  // the stream's MutedStartup False clears it
    card->SetSignalStrenght(0);
    EXPECT_EQ(card->Port(), 2);
    EXPECT_EQ(card->PortAddress(), 0x20C);
    EXPECT_EQ(card->VolumeStep(), 16);
    EXPECT_EQ(card->VolumeMax(), 256);
    EXPECT_TRUE(log.empty());  // nothing reaches the card before it is opened
}

// ---- Model ----

TEST_F(RadioCardTest, ModelCopiesItsRecord)
{
    make();
    // Walks every catalogue entry; SCOPED_TRACE names the model in any failure message.
    for (int m = 0; m < TRadioCard::ModelCount(); ++m) {
        const tDevCap &c = DevCapsCatalogue()[m];
        card->SetModel(tModel(m));
        SCOPED_TRACE(c.Name.toStdString());
        EXPECT_EQ(card->Model(), tModel(m));
        EXPECT_EQ(card->Name(), c.Name);
        EXPECT_EQ(card->Maker(), c.Maker);
        EXPECT_EQ(card->Web(), c.Web);
        EXPECT_EQ(card->VolumeStep(), c.VolumeStep);
        EXPECT_DOUBLE_EQ(card->FMStep(), c.FMStep);
        EXPECT_DOUBLE_EQ(card->AMStep(), c.AMStep);
        EXPECT_EQ(card->HasAM(), c.HasAM);
        EXPECT_EQ(card->PortKind(), c.PortKind);
        EXPECT_EQ(card->PortCount(), c.PortCount);
        EXPECT_EQ(card->Ports(), c.Ports);
        EXPECT_EQ(card->HasMuteOrVolume(), c.HasMute || c.HasVolume);
        // After a model change Stereo equals whether the model can switch stereo.
        EXPECT_EQ(card->Stereo(), c.StereoSwitchable);
    }
}

TEST_F(RadioCardTest, ModelOnAFreshCardPicksThePortOfItsAddress)
{
    // Wizard's catalogue address 2 matches the second entry of its port table, so Port becomes 2.
    make();
    card->SetModel(mWizard);
    EXPECT_EQ(card->Port(), 2);  // COM2
    EXPECT_EQ(card->PortAddress(), 2);

    make();
    // Zoltrix's catalogue address 1 matches no entry: Port stays 0 while PortAddress keeps 1.
    card->SetModel(mZoltrix);
    EXPECT_EQ(card->Port(), 0);  // address 1 names no table entry
    EXPECT_EQ(card->PortAddress(), 1);
}

TEST_F(RadioCardTest, EachModelRemembersTheLastPortWrittenForIt)
{
    // The card keeps its own copy of each model's record; SetPort writes the address into that
    // copy only.
    make();
    card->SetModel(mRadioTrack);
    card->SetPort(2);
    EXPECT_EQ(card->PortAddress(), 0x20C);
    EXPECT_EQ(card->GetDevCap(mRadioTrack).PortAddress, 0x20C);
    EXPECT_EQ(DevCapsCatalogue()[mRadioTrack].PortAddress, 1);  // the factory table is untouched

    // Switching to Aztech leaves the index at 2; Aztech's SetPort(1) then changes Aztech's copy,
    // not RadioTrack's, so RadioTrack comes back on 2 and 0x20C.
    card->SetModel(mAztech);  // its address names no entry: Port stays 2
    EXPECT_EQ(card->Port(), 2);
    card->SetPort(1);
    card->SetModel(mRadioTrack);
    EXPECT_EQ(card->Port(), 2);
    EXPECT_EQ(card->PortAddress(), 0x20C);
}

TEST_F(RadioCardTest, StereoFollowsTheModel)
{
    // Aztech reports stereo and GemtekRC not, and GemtekRC ignores SetStereo(true); Zoltrix
    // follows SetStereo both ways.
    make();
    card->SetModel(mAztech);
    EXPECT_TRUE(card->Stereo());
    card->SetModel(mGemtekRC);
    EXPECT_FALSE(card->Stereo());
    card->SetStereo(true);
    EXPECT_FALSE(card->Stereo());
    card->SetModel(mZoltrix);
    card->SetStereo(false);
    EXPECT_FALSE(card->Stereo());
    card->SetStereo(true);
    EXPECT_TRUE(card->Stereo());
}

TEST_F(RadioCardTest, ModelResetsSignalThresholdAndDropsJapaneseFMItCannotTune)
{
    // Any model change resets the signal threshold to 0. Japanese FM survives a move to another
    // model that has it, but Zoltrix drops it and refuses to take it again.
    make();
    card->SetModel(mRadioTrackII);
    card->SetSignalStrenght(2);
    card->SetJapaneseFM(true);
    EXPECT_TRUE(card->JapaneseFM());
    card->SetModel(mGemtekRC);  // has Japanese FM too
    EXPECT_TRUE(card->JapaneseFM());
    EXPECT_EQ(card->SignalStrenght(), 0);
    card->SetModel(mZoltrix);
    EXPECT_FALSE(card->JapaneseFM());
    card->SetJapaneseFM(true);
    EXPECT_FALSE(card->JapaneseFM());
}

TEST_F(RadioCardTest, JapaneseFMMovesTheFMBand)
{
    // The Japanese band moves FM and the current band to 76–91; the AM limits stay 0.52–1.73.
    make();
    card->SetModel(mRadioTrackII);
    EXPECT_DOUBLE_EQ(card->FMMin(), 87.0);
    EXPECT_DOUBLE_EQ(card->FMMax(), 108.0);
    card->SetJapaneseFM(true);
    EXPECT_DOUBLE_EQ(card->FMMin(), 76.0);
    EXPECT_DOUBLE_EQ(card->FMMax(), 91.0);
    EXPECT_DOUBLE_EQ(card->BandMin(), 76.0);
    EXPECT_DOUBLE_EQ(card->BandMax(), 91.0);
    EXPECT_DOUBLE_EQ(card->AMMin(), 0.52);
    EXPECT_DOUBLE_EQ(card->AMMax(), 1.73);
}

TEST_F(RadioCardTest, ModelAndPortCannotChangeWhileOpen)
{
    // While open, both writers throw eCantSetup and the model and port keep their values.
    make();
    openCard(mRadioTrack);
    EXPECT_THROW(card->SetModel(mAztech), eCantSetup);
    EXPECT_THROW(card->SetPort(2), eCantSetup);
    EXPECT_EQ(card->Model(), mRadioTrack);
    EXPECT_EQ(card->Port(), 1);
    // If writing the same port while open throws, the exception carries an empty message.
    try {
        card->SetPort(1);
    } catch (const eCantSetup &e) {
        EXPECT_STREQ(e.what(), "");
    }
    // After Close the model can be changed again.
    card->Close();
    card->SetModel(mAztech);
    EXPECT_EQ(card->Model(), mAztech);
}

TEST_F(RadioCardTest, PortOutsideTheTableIsNotFound)
{
    make();
    card->SetModel(mWizard);
    // Indexes past either end of the table throw ePortNotFound and leave Port at 2.
    for (int bad : {9, -1, 1000}) {
        EXPECT_THROW(card->SetPort(bad), ePortNotFound) << bad;
        EXPECT_EQ(card->Port(), 2);
    }
    card->SetModel(mAztech);
    EXPECT_THROW(card->SetPort(3), ePortNotFound);
    // The ePortNotFound message is empty.
    try {
        card->SetPort(3);
    } catch (const ePortNotFound &e) {
        EXPECT_STREQ(e.what(), "");
    }
    card->SetPort(2);
    EXPECT_EQ(card->PortAddress(), 0x358);
}

// A port index kept from another model past this model's table names no port:
// nothing is sent anywhere.
TEST_F(RadioCardTest, StalePortIndexDrivesNothing)
{
    make();
    // Zoltrix's table has an index 5 at 0x340; Aztech's has none, yet the index is kept when the
    // model changes.
    card->SetModel(mZoltrix);
    card->SetPort(5);  // 0x340
    card->SetModel(mAztech);
    EXPECT_EQ(card->Port(), 5);
    card->Open();
    card->Tune(true, bFM, 95.0);
    card->Mute();
    EXPECT_EQ(card->GetSignal(), 0);
    // The message streams log.front() only when the check fails, that is when the log is not
    // empty.
    EXPECT_TRUE(log.empty()) << log.front();
}

// ---- Port 0 ----

TEST_F(RadioCardTest, PortZeroMakesEveryOperationANoOp)
{
    // Port 0 opens the card without calling the driver; tunes are stored unclamped and unsnapped,
    // e.g. 120.0 on a band ending at 108.0.
    make();
    card->SetModel(mRadioTrack);
    card->SetPort(0);
    EXPECT_EQ(card->PortAddress(), 0);
    signal = 2;
    card->Open();
    EXPECT_TRUE(card->Active());
    card->Tune(false, bFM, 120.0);
    EXPECT_DOUBLE_EQ(card->Frequency(), 120.0);  // stored as given, not snapped
    EXPECT_DOUBLE_EQ(card->LastFM(), 120.0);
    card->Tune(false, bFM, 95.0123);
    EXPECT_DOUBLE_EQ(card->Frequency(), 95.0123);
    card->Mute();
    card->Unmute();
    card->ChangeVolume(128);
    card->VolumeUp();
    card->ResetVolume();
    // GetSignal returns 0 on port 0 even though the driver's byte holds 2.
    EXPECT_EQ(card->GetSignal(), 0);
    card->Close();
    EXPECT_TRUE(log.empty()) << log.front();
}

// ---- Tuning ----

struct TuneCase {
    // model and japanese pick the band limits; request is what Tune gets and stored is the value
    // the card should keep and send.
    tModel model;
    bool japanese;
    tBand band;
    double request;
    double stored;
};

class TuneTest : public RadioCardTest, public ::testing::WithParamInterface<TuneCase> {};

// With a port open, Tune clamps into the band, snaps onto the model's grid, remembers the value
// for its band and calls the driver exactly once.
TEST_P(TuneTest, ClampsAndSnapsWithAPort)
{
    const TuneCase &c = GetParam();
    make();
    card->SetModel(c.model);
    card->SetJapaneseFM(c.japanese);
    openCard(c.model, 1);
    card->Tune(true, c.band, c.request);
    EXPECT_NEAR(card->Frequency(), c.stored, 1e-9);
    EXPECT_EQ(card->Band(), c.band);
    EXPECT_NEAR(c.band == bFM ? card->LastFM() : card->LastAM(), c.stored, 1e-9);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].substr(0, log[0].find(" @")),
              std::string("tune st ") + (c.band == bFM ? "FM " : "AM ") + num(c.stored));
}

INSTANTIATE_TEST_SUITE_P(
    Table, TuneTest,
    ::testing::Values(TuneCase{mRadioTrack, false, bFM, 120.0, 108.0},
                      TuneCase{mRadioTrack, false, bFM, 50.0, 87.0},
                      TuneCase{mRadioTrack, false, bFM, 87.51, 87.5},
                      TuneCase{mZoltrix, false, bFM, 99.9974, 99.995},
                      TuneCase{mRadioTrackII, true, bFM, 95.0, 91.0},
                      TuneCase{mRadioTrackII, true, bFM, 80.0063, 80.0125},
                      TuneCase{mRadioMan, false, bAM, 2.0, 1.73},
                      TuneCase{mRadioMan, false, bAM, 0.1, 0.52},
                      TuneCase{mRajikoma, false, bAM, 1.0004, 1.0},
                      TuneCase{mWizard, true, bFM, 76.01, 76.0}));

TEST_F(RadioCardTest, TuneDrivesThePortInUseWithTheStereoArgument)
{
    // Aztech's port 2 is 0x358, logged as 856; the stereo argument false shows as "mono".
    make();
    openCard(mAztech, 2);
    card->Tune(false, bFM, 100.0);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "tune mono FM 100.0000 @" + std::to_string(0x358));
}

TEST_F(RadioCardTest, TuneOfABandTheModelLacksDoesNothing)
{
    // Wizard has no AM: an AM tune calls nothing and leaves band, frequency and LastAM as they
    // were.
    make();
    openCard(mWizard, 2);
    card->Tune(true, bFM, 100.0);
    log.clear();
    card->Tune(true, bAM, 1.0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(card->Band(), bFM);
    EXPECT_DOUBLE_EQ(card->Frequency(), 100.0);
    EXPECT_DOUBLE_EQ(card->LastAM(), 0.531);
}

TEST_F(RadioCardTest, NothingIsTunedOrStoredWhileClosed)
{
    // On a closed card Tune, SetFrequency and SetBand neither reach the driver nor store anything.
    make();
    card->SetModel(mRadioMan);
    card->SetPort(3);
    card->Tune(false, bFM, 100.0);
    card->SetFrequency(99.0);
    card->SetBand(bAM);
    EXPECT_TRUE(log.empty());
    EXPECT_DOUBLE_EQ(card->Frequency(), 0.0);
    EXPECT_EQ(card->Band(), bFM);
    EXPECT_DOUBLE_EQ(card->LastFM(), 87.0);
    EXPECT_DOUBLE_EQ(card->LastAM(), 0.531);
}

TEST_F(RadioCardTest, BandSwitchReturnsToTheLastFrequencyOfTheBand)
{
    // Each band switch tunes to the band's remembered frequency; the six tunes are AM 0.531, AM
    // 1.0, FM 87.0, FM 101.35, AM 1.0 and FM 101.35.
    make();
    openCard(mRadioMan, 3);
    card->SetBand(bAM);  // the first AM tune goes to 0.531
    EXPECT_EQ(card->Band(), bAM);
    EXPECT_DOUBLE_EQ(card->Frequency(), 0.531);
    card->SetFrequency(1.0);  // in the current band
    EXPECT_EQ(card->Band(), bAM);
    EXPECT_DOUBLE_EQ(card->LastAM(), 1.0);
    card->SetBand(bFM);
    EXPECT_DOUBLE_EQ(card->Frequency(), 87.0);
    card->SetFrequency(101.35);
    card->SetBand(bAM);
    EXPECT_DOUBLE_EQ(card->Frequency(), 1.0);
    card->SetBand(bFM);
    EXPECT_NEAR(card->Frequency(), 101.35, 1e-9);
    EXPECT_EQ(log.size(), 6u);
    EXPECT_DOUBLE_EQ(card->BandMax(), 108.0);
}

TEST_F(RadioCardTest, AMOnAnFMOnlyModelChangesNothing)
{
    make();
    // RadionMaru has only FM, so asking for AM neither tunes nor changes the band.
    openCard(mRadionMaru, 2);
    card->SetBand(bFM);
    log.clear();
    card->SetBand(bAM);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(card->Band(), bFM);
}

TEST_F(RadioCardTest, SetFrequencyUsesTheStereoProperty)
{
    // SetFrequency passes the Stereo property to the driver, giving one mono and one stereo tune.
    make();
    openCard(mZoltrix, 1);
    card->SetStereo(false);
    card->SetFrequency(88.0);
    card->SetStereo(true);
    card->SetFrequency(89.0);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].substr(0, 9), "tune mono");
    EXPECT_EQ(log[1].substr(0, 7), "tune st");
}

// ---- Open, close, mute ----

TEST_F(RadioCardTest, OpenAndCloseState)
{
    // A second Open on an open card calls the driver no more.
    make();
    card->SetModel(mRadioTrack);
    card->SetPort(1);
    card->SetMutedStartup(true);
    EXPECT_TRUE(card->OpenMuted());
    card->Open();
    card->Open();  // already open: nothing
    EXPECT_EQ(log, (Log{"open"}));
    EXPECT_TRUE(card->Active());
    EXPECT_TRUE(card->Muted());
    card->Unmute();
    EXPECT_FALSE(card->Muted());
    // Unmute clears OpenMuted, so the next open will not start muted.
    EXPECT_FALSE(card->OpenMuted());  // the first unmute clears it
    card->Close();
    EXPECT_FALSE(card->Active());
    EXPECT_TRUE(card->Muted());
    // On a closed card Close, Mute and Unmute reach no driver.
    card->Close();
    card->Mute();
    card->Unmute();
    EXPECT_EQ(log, (Log{"open", "unmute", "close"}));
    card->Open();  // can be opened again
    EXPECT_TRUE(card->Active());
}

TEST_F(RadioCardTest, MutedStartupNeedsAMute)
{
    // On a closed card MutedStartup sets and clears Muted directly; clearing it also clears
    // OpenMuted.
    make();
    card->SetModel(mGemtekRC);
    card->SetMutedStartup(true);
    EXPECT_TRUE(card->MutedStartup());
    EXPECT_TRUE(card->Muted());
    card->SetMutedStartup(false);
    EXPECT_FALSE(card->Muted());
    EXPECT_FALSE(card->OpenMuted());
}

TEST_F(RadioCardTest, MuteOnExitIsForcedForTheSerialRadios)
{
    make();
    card->SetModel(mRadioTrack);
    card->SetMuteOnExit(false);
    EXPECT_FALSE(card->MuteOnExit());
    card->SetMuteOnExit(true);
    EXPECT_TRUE(card->MuteOnExit());
    // Rajikoma keeps MuteOnExit true whatever is written.
    card->SetModel(mRajikoma);
    card->SetMuteOnExit(false);
    EXPECT_TRUE(card->MuteOnExit());
}

TEST_F(RadioCardTest, SignalThresholdIsKeptWithinThree)
{
    make();
    card->SetModel(mRadioTrackII);
    // The threshold is clamped into 0..3: 4 and 200 become 3, -5 becomes 0.
    for (auto [in, out] : std::vector<std::pair<int, int>>{{0, 0}, {2, 2}, {3, 3}, {4, 3}, {200, 3}, {-5, 0}}) {
        card->SetSignalStrenght(in);
        EXPECT_EQ(card->SignalStrenght(), out) << in;
    }
}

TEST_F(RadioCardTest, SignalIsZeroWhileClosedAndTheDriversReadingWhileOpen)
{
    // While closed GetSignal returns 0 without calling the driver; once open it returns the
    // driver's byte.
    make();
    card->SetModel(mAztech);
    card->SetPort(1);
    signal = 2;
    EXPECT_EQ(card->GetSignal(), 0);
    EXPECT_TRUE(log.empty());
    card->Open();
    EXPECT_EQ(card->GetSignal(), 2);
}

// ---- Serial radios: open failures ----

class SerialOpenTest : public RadioCardTest {
protected:
    void SetUp() override
    {
        // Uses the real serial sequences for RadioMan on port 3, clearing anything logged while
        // setting it up.
        make(true, /*recordingDriver=*/false);  // the real serial sequences
        card->SetModel(mRadioMan);
        card->SetPort(3);
        log.clear();
    }
};

TEST_F(SerialOpenTest, DeviceThatCannotBeOpenedLeavesTheCardActive)
{
    // A device that cannot open lets SerialError out of Open, yet the card counts as active. Mute
    // still updates the state; tune and close write nothing, and no "port close" is logged since
    // the port never opened.
    serial->openMode = FakeSerialPort::OpenMode::Throws;
    EXPECT_THROW(card->Open(), SerialError);
    EXPECT_TRUE(card->Active());
    EXPECT_FALSE(serial->isOpen());
    card->Mute();  // skipped on the closed port, state still follows
    EXPECT_TRUE(card->Muted());
    card->Tune(false, bFM, 100.0);
    card->Close();
    EXPECT_FALSE(card->Active());
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(SerialOpenTest, PortStillClosedAfterOpenIsNotOpened)
{
    // The device "opens" but reports closed, so Open raises ePortNotOpened and the card is still
    // marked active.
    serial->openMode = FakeSerialPort::OpenMode::StaysClosed;
    EXPECT_THROW(card->Open(), ePortNotOpened);
    EXPECT_TRUE(card->Active());
    // Close and a second Open are retried; if that throws, its message is empty.
    try {
        card->Close();
        card->Open();
    } catch (const ePortNotOpened &e) {
        EXPECT_STREQ(e.what(), "");
    }
}

TEST_F(SerialOpenTest, OpenUsesTheCOMNumberOfThePort)
{
    // The device name is built from the COM number of port 3 by comDevicePath.
    card->Open();
    EXPECT_TRUE(serial->isOpen());
    EXPECT_EQ(serial->device, comDevicePath(3));
}

// ---- Destruction ----

TEST_F(RadioCardTest, DestroyingAnOpenSerialRadioMutesItThenFreesThePort)
{
    // Destroying an open Wizard with its real sequence writes four bytes, then closes the port,
    // then frees it, in that order.
    make(true, false);
    card->SetModel(mWizard);
    card->SetPort(1);
    card->Open();
    log.clear();
    card.reset();
    EXPECT_EQ(log, (Log{"port write 1d 23 02 23", "port close", "port freed"}));
}

TEST_F(RadioCardTest, DestroyingAnOpenISACardLeavesItPlaying)
{
    // An ISA card with the recording driver calls neither close nor mute on destruction; only the
    // port object is freed.
    make();
    openCard(mRadioTrack);
    card.reset();
    EXPECT_EQ(log, (Log{"port freed"}));
}

TEST_F(RadioCardTest, NoMixerNotificationReachesTheOwnerDuringDestruction)
{
    // The fake mixer fires a change while the card is being destroyed; the owner's callback must
    // not run.
    mixerConfig = [](FakeMixer &m) { m.notifyOnDestroy = true; };
    make();
    card->SetVolumeLine(1);
    int calls = 0;
    card->SetOnMixerChange([&](TRadioCard *, int, bool) { ++calls; });
    card.reset();
    EXPECT_EQ(calls, 0);
}

// ---- Volume line ----

struct VolumeLineCase {
    // line is written after volumeBefore is stored; step, max and volumeAfter are what the card
    // should report then.
    tModel model;
    int line;
    int volumeBefore;
    int step, max, volumeAfter;
};

class VolumeLineTest : public RadioCardTest, public ::testing::WithParamInterface<VolumeLineCase> {};

// Writing the volume line recomputes step and maximum and quantises the stored volume, without
// touching the driver or the mixer.
TEST_P(VolumeLineTest, SetsStepMaximumAndQuantisesTheVolume)
{
    const VolumeLineCase &c = GetParam();
    make();
    card->SetModel(c.model);
    card->StoreVolume(c.volumeBefore);
    card->SetVolumeLine(c.line);
    EXPECT_EQ(card->VolumeLine(), c.line);
    EXPECT_EQ(card->VolumeStep(), c.step);
    EXPECT_EQ(card->VolumeMax(), c.max);
    EXPECT_EQ(card->Volume(), c.volumeAfter);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(mixer->writes.empty());
}

// With step 16, 24 and 40 are 1.5 and 2.5 steps and both become 2 steps, 32; 56 is 3.5 steps and
// becomes 64: halves go to the even count. With Aztech's step 84, 126 is 1.5 steps and becomes
// 168. Mixer lines get step 1 and maximum 256; line -2 gives 0 and 0.
INSTANTIATE_TEST_SUITE_P(
    Table, VolumeLineTest,
    ::testing::Values(VolumeLineCase{mRadioTrack, -1, 24, 16, 256, 32},  // 1.5 steps: 2
                      VolumeLineCase{mRadioTrack, -1, 8, 16, 256, 0},    // 0.5 steps: 0
                      VolumeLineCase{mRadioTrack, -1, 40, 16, 256, 32},  // 2.5 steps: 2
                      VolumeLineCase{mRadioTrack, -1, 56, 16, 256, 64},  // 3.5 steps: 4
                      VolumeLineCase{mAztech, -1, 100, 84, 256, 84},
                      VolumeLineCase{mAztech, -1, 126, 84, 256, 168},
                      VolumeLineCase{mGemtekRC, -1, 100, 0, 0, 100},     // no own control: left as it is
                      VolumeLineCase{mRadioTrack, 3, 100, 1, 256, 100},
                      VolumeLineCase{mRadioTrack, 0, 7, 1, 256, 7},
                      VolumeLineCase{mRadioTrack, -2, 100, 0, 0, 100}));

TEST_F(RadioCardTest, ModelStepStaysUntilTheVolumeLineIsWrittenAgain)
{
    make();
    card->SetModel(mRadioTrack);
    card->SetVolumeLine(2);
    EXPECT_EQ(card->VolumeStep(), 1);
    card->SetModel(mAztech);
    EXPECT_EQ(card->VolumeStep(), 84);
    card->SetVolumeLine(2);
    EXPECT_EQ(card->VolumeStep(), 1);
}

// GemtekRC has no volume control of its own, so line -1 gives maximum 0 and both volume writers do
// nothing.
TEST_F(RadioCardTest, NoOwnVolumeControlMakesChangeVolumeDoNothing)
{
    make();
    openCard(mGemtekRC);
    card->SetVolumeLine(-1);
    EXPECT_EQ(card->VolumeMax(), 0);
    card->ChangeVolume(128);
    card->SetVolume(128);
    EXPECT_EQ(card->Volume(), 0);
    EXPECT_TRUE(log.empty());
}

// With the card's own line, every volume call goes to the driver: 500 is clamped to 256 and -3 to
// 0 before setVolume.
TEST_F(RadioCardTest, OwnVolumeControlGoesToTheModelSequences)
{
    make();
    openCard(mRadioTrack);
    card->SetVolumeLine(-1);
    card->VolumeUp();
    card->VolumeDown();
    card->ChangeVolume(500);  // clamped to the maximum
    card->ChangeVolume(-3);
    card->ResetVolume();
    EXPECT_EQ(log, (Log{"up", "down", "set 256", "set 0", "reset"}));
    EXPECT_TRUE(mixer->writes.empty());
}

// For Zoltrix and Aztech a reset is sent as setVolume(0) rather than the driver's reset.
TEST_F(RadioCardTest, ResetVolumeOfZoltrixAndAztechSetsVolumeZero)
{
    for (tModel m : {mZoltrix, mAztech}) {
        make();
        openCard(m);
        card->SetVolumeLine(-1);
        card->ResetVolume();
        EXPECT_EQ(log, (Log{"set 0"})) << m;
    }
}

// GemtekRC with line -1 leaves maximum 0, and the later model change keeps it at 0. With that
// maximum Zoltrix and Aztech reset nothing, while RadioTrack and RA300 still call the driver's
// reset.
TEST_F(RadioCardTest, ResetVolumeWithoutAVolumeMaximumDrivesOnlyTheRadioTrackPulse)
{
    // The card's own line chosen on a model without steps leaves the maximum
    // at 0; a later model keeps it until the line is written again.
    struct Case {
        tModel model;
        Log want;
    } cases[] = {{mZoltrix, {}}, {mAztech, {}}, {mRadioTrack, {"reset"}}, {mRA300, {"reset"}}};
    for (const Case &c : cases) {
        make();
        card->SetModel(mGemtekRC);
        card->SetVolumeLine(-1);
        card->SetModel(c.model);
        openCard(c.model);
        ASSERT_EQ(card->VolumeMax(), 0);
        card->ResetVolume();
        EXPECT_EQ(log, c.want) << c.model;
    }
}

// On port 0 Close leaves Muted false; on a real port Close mutes.
TEST_F(RadioCardTest, CloseWithoutAPortLeavesTheMuteStateAlone)
{
    make();
    card->SetModel(mRadioTrack);
    card->SetPort(0);
    card->SetMutedStartup(false);
    card->Open();
    ASSERT_FALSE(card->Muted());
    card->Close();
    EXPECT_FALSE(card->Active());
    EXPECT_FALSE(card->Muted());
    EXPECT_TRUE(log.empty());

    card->SetPort(1);
    card->Open();
    card->Unmute();
    card->Close();
    EXPECT_FALSE(card->Active());
    EXPECT_TRUE(card->Muted());
}

// Line -2 means no volume control: no volume call reaches the driver or the mixer.
TEST_F(RadioCardTest, NoVolumeControlDrivesNothing)
{
    make();
    openCard(mAztech);
    card->SetVolumeLine(-2);
    card->VolumeUp();
    card->VolumeDown();
    card->ChangeVolume(100);
    card->ResetVolume();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(mixer->writes.empty());
}

// On a closed card the volume calls leave the stored 100 and write nothing to the mixer.
TEST_F(RadioCardTest, VolumeOperationsNeedAnOpenCard)
{
    make();
    card->SetModel(mRadioTrack);
    card->SetPort(1);
    card->SetVolumeLine(2);
    card->StoreVolume(100);
    card->VolumeUp();
    card->VolumeDown();
    card->ChangeVolume(10);
    card->SetVolume(10);
    EXPECT_EQ(card->Volume(), 100);
    EXPECT_TRUE(mixer->writes.empty());
}

// StoreVolume only stores, clamped into 0..256: 5000 gives 256 and -1 gives 0.
TEST_F(RadioCardTest, StoreVolumeDrivesNothingAndStaysOnTheScale)
{
    make();
    openCard(mRadioTrack);
    card->SetVolumeLine(3);
    card->StoreVolume(77);
    EXPECT_EQ(card->Volume(), 77);
    card->StoreVolume(5000);
    EXPECT_EQ(card->Volume(), 256);
    card->StoreVolume(-1);
    EXPECT_EQ(card->Volume(), 0);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(mixer->writes.empty());
}

// ---- Mixer line ----

class MixerLineTest : public RadioCardTest {
protected:
    void SetUp() override
    {
        make();
        openCard(mRadioTrack);
        card->SetVolumeLine(3);  // source 2 of destination 0
        // The card's own writes must not come back as notifications here, so each test sees only
        // its writes.
        mixer->notifyOnWrite = false;
    }
};

// From 255 one step of 1 reaches 256, written as 65535 on both channels; stepping up also unmutes.
// A second step at the top writes nothing.
TEST_F(MixerLineTest, StepUpToTheTop)
{
    card->StoreVolume(255);
    card->Mute();
    card->VolumeUp();
    EXPECT_EQ(card->Volume(), 256);
    EXPECT_FALSE(card->Muted());
    card->VolumeUp();  // at the top: nothing
    EXPECT_EQ(mixer->writes, (std::vector<FakeMixer::Write>{{0, 2, 65535, 65535, 0}}));
}

// The written level is volume × 65535 / 256 cut to an integer: volume 1 gives 255. Reaching 0
// writes 0 and mutes the card; a further step down writes nothing.
TEST_F(MixerLineTest, StepDownToSilence)
{
    card->StoreVolume(2);
    card->Unmute();
    card->VolumeDown();
    EXPECT_FALSE(card->Muted());
    card->VolumeDown();
    EXPECT_EQ(card->Volume(), 0);
    EXPECT_TRUE(card->Muted());
    card->VolumeDown();  // at the bottom: nothing
    EXPECT_EQ(mixer->writes,
              (std::vector<FakeMixer::Write>{{0, 2, 255, 255, 0}, {0, 2, 0, 0, 0}}));
}

// ChangeVolume and SetVolume clamp (300 to 256, -4 to 0) and never touch mute; 128 writes 32767,
// and the only driver call is Mute's.
TEST_F(MixerLineTest, ChangeVolumeClampsAndLeavesMuteAlone)
{
    card->Mute();
    card->ChangeVolume(300);
    EXPECT_EQ(card->Volume(), 256);
    EXPECT_TRUE(card->Muted());
    card->SetVolume(-4);
    EXPECT_EQ(card->Volume(), 0);
    card->ChangeVolume(128);
    EXPECT_EQ(mixer->writes, (std::vector<FakeMixer::Write>{
                                 {0, 2, 65535, 65535, 0}, {0, 2, 0, 0, 0}, {0, 2, 32767, 32767, 0}}));
    EXPECT_EQ(log, (Log{"mute"}));
}

TEST_F(MixerLineTest, DestinationItselfIsLineMinusOne)
{
    card->SetVolumeLine(0);
    card->ChangeVolume(1);
    EXPECT_EQ(mixer->writes, (std::vector<FakeMixer::Write>{{0, -1, 255, 255, 0}}));
}

// With a mixer line, ResetVolume changes neither the stored volume nor the mixer.
TEST_F(MixerLineTest, ResetVolumeLeavesTheLineAlone)
{
    card->StoreVolume(100);
    card->ResetVolume();
    EXPECT_EQ(card->Volume(), 100);
    EXPECT_TRUE(mixer->writes.empty());
    EXPECT_TRUE(log.empty());
}

// ---- Mixer notifications ----

struct ReadingCase {
    int left, right, mute;
    int volume;
    bool muted;
};

class MixerReadingTest : public RadioCardTest, public ::testing::WithParamInterface<ReadingCase> {};

TEST_P(MixerReadingTest, VolumeAndMuteFollowTheLine)
{
    const ReadingCase &c = GetParam();
    make();
    card->SetModel(mRadioTrack);
    card->SetVolumeLine(2);
    mixer->levels[1] = FakeMixer::Level{c.left, c.right, c.mute};
    std::vector<std::pair<int, bool>> seen;
    card->SetOnMixerChange([&](TRadioCard *sender, int volume, bool mute) {
        EXPECT_EQ(sender, card.get());
        seen.push_back({volume, mute});
    });
    mixer->fireControlChange(7);
    EXPECT_EQ(card->Volume(), c.volume);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(c.volume, c.muted));
}

INSTANTIATE_TEST_SUITE_P(Table, MixerReadingTest,
                         ::testing::Values(ReadingCase{32896, 32896, 0, 128, false},  // 128.5: to even
                                           ReadingCase{33152, 0, 0, 130, false},      // 129.5: to even
                                           ReadingCase{65535, 0, 0, 256, false},
                                           ReadingCase{0, 65535, 1, 256, true},
                                           ReadingCase{4000, -1, 1, 16, true},      // one channel
                                           ReadingCase{0, 0, -1, 0, false}));       // no mute control

// When the line has no volume reading, a notification changes nothing and does not call the owner.
TEST_F(RadioCardTest, NoVolumeReadingChangesNothing)
{
    make();
    card->SetVolumeLine(1);
    card->StoreVolume(50);
    mixer->levels[0] = FakeMixer::Level{0, 0, 0, /*volumeDisabled=*/true, false};
    int calls = 0;
    card->SetOnMixerChange([&](TRadioCard *, int, bool) { ++calls; });
    mixer->fireControlChange();
    EXPECT_EQ(card->Volume(), 50);
    EXPECT_EQ(calls, 0);
}

// On line -1 or -2 mixer notifications are ignored, even with a full-scale level on the
// destination.
TEST_F(RadioCardTest, CardOwnVolumeIgnoresTheMixer)
{
    make();
    card->SetModel(mRadioTrack);
    int calls = 0;
    card->SetOnMixerChange([&](TRadioCard *, int, bool) { ++calls; });
    mixer->levels[-1] = FakeMixer::Level{65535, 65535, 0};
    for (int line : {-1, -2}) {
        card->SetVolumeLine(line);
        mixer->fireControlChange();
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(card->Volume(), 0);
}

// Here the card's own mixer writes reach the owner: 9 stepped up by 1 gives 10, then ChangeVolume
// gives 200.
TEST_F(RadioCardTest, OwnMixerWritesAreFollowedByTheOwner)
{
    make();
    openCard(mRadioTrack);
    card->SetVolumeLine(1);
    card->StoreVolume(9);
    std::vector<int> seen;
    card->SetOnMixerChange([&](TRadioCard *, int volume, bool) { seen.push_back(volume); });
    card->VolumeUp();
    card->ChangeVolume(200);
    EXPECT_EQ(seen, (std::vector<int>{10, 200}));
}

// ---- Mixer device and line names ----

TEST_F(RadioCardTest, VolumeLineNames)
{
    // Names come from the fake's device 0 list; -2, negatives below it and lines past the device's
    // list read "None".
    make();
    EXPECT_EQ(card->VolumeLineName(-2), QStringLiteral("None"));
    EXPECT_EQ(card->VolumeLineName(-1), QStringLiteral("Radio card native"));
    EXPECT_EQ(card->VolumeLineName(0), QStringLiteral("Master"));
    EXPECT_EQ(card->VolumeLineName(2), QStringLiteral("CD Audio"));
    EXPECT_EQ(card->VolumeLineName(4), QStringLiteral("None"));  // a line the device does not have
    EXPECT_EQ(card->VolumeLineName(-7), QStringLiteral("None"));
}

TEST_F(RadioCardTest, WithoutASoundCardOnlyTheCardOwnLineHasAName)
{
    // Without a sound card only the card's own line, -1, keeps a name.
    mixerConfig = [](FakeMixer &m) { m.waveOutDevices = 0; };
    make();
    EXPECT_EQ(card->VolumeLineName(-1), QStringLiteral("Radio card native"));
    for (int line : {-2, 0, 1, 3})
        EXPECT_EQ(card->VolumeLineName(line), QStringLiteral("None")) << line;
}

TEST_F(RadioCardTest, AnotherSoundCardRebuildsTheLineNames)
{
    make();
    card->SetModel(mRadioTrack);
    card->SetVolumeLine(-1);
    card->SetSoundCard(1);
    EXPECT_EQ(card->SoundCard(), 1);
    EXPECT_EQ(mixer->mixerID(), 1);
    EXPECT_EQ(card->LineNames(), mixer->devices[1]);
    EXPECT_EQ(card->VolumeLine(), 0);   // the field only:
    EXPECT_EQ(card->VolumeStep(), 16);  // step and maximum wait for the writer
    EXPECT_EQ(card->VolumeLineName(1), QStringLiteral("Radio"));
    // Writing the same device again selects nothing: the two selects are the constructor's and
    // device 1's.
    card->SetSoundCard(1);  // same value: nothing
    EXPECT_EQ(mixer->selects.size(), 2u);
}

TEST_F(RadioCardTest, RefusedSoundCardFallsBackToDeviceZero)
{
    // A refused device falls back to device 0 and resets the line to 0.
    make();
    card->SetSoundCard(1);
    card->SetSoundCard(5);  // no such device
    EXPECT_EQ(card->SoundCard(), 0);
    EXPECT_EQ(mixer->mixerID(), 0);
    EXPECT_EQ(card->LineNames(), mixer->devices[0]);
    EXPECT_EQ(card->VolumeLine(), 0);
}

TEST_F(RadioCardTest, RefusedSoundCardAndDeviceZeroLeaveNone)
{
    // When device 0 is refused too, no sound card is left and the line is -1; later writes cannot
    // select one again.
    make();
    mixer->failingDevices = {0, 1};
    card->SetVolumeLine(2);
    card->SetSoundCard(1);
    EXPECT_EQ(card->SoundCard(), -1);
    EXPECT_EQ(card->VolumeLine(), -1);
    card->SetSoundCard(0);  // once none, always none
    EXPECT_EQ(card->SoundCard(), -1);
}

TEST_F(RadioCardTest, MixerThatRaisesCountsAsRefused)
{
    // A mixer that throws on select is handled as a refusal.
    make();
    mixer->throwOnSelect = true;
    card->SetSoundCard(1);
    EXPECT_EQ(card->SoundCard(), -1);
    EXPECT_EQ(card->VolumeLine(), -1);
}

TEST_F(RadioCardTest, NegativeSoundCardLeavesTheDeviceAlone)
{
    make();
    card->SetVolumeLine(2);
    card->SetSoundCard(-1);
    EXPECT_EQ(card->SoundCard(), -1);
    EXPECT_EQ(mixer->selects.size(), 1u);  // the device is not touched
    EXPECT_EQ(card->VolumeLine(), 2);
    EXPECT_EQ(card->VolumeLineName(2), QStringLiteral("None"));
}

// ---- Catalogue access ----

TEST_F(RadioCardTest, DeviceCapabilities)
{
    // There are 10 models; a model outside the catalogue yields a record with an empty name.
    make();
    EXPECT_EQ(TRadioCard::ModelCount(), 10);
    tDevCap rec;
    card->GetDevCap(mAztech, rec);
    EXPECT_EQ(rec.VolumeStep, 84);
    EXPECT_EQ(rec.Maker, QStringLiteral("Aztech/PackardBell/Express"));
    EXPECT_EQ(card->GetDevCap(tModel(42)).Name, QString());
}

// ---- The real drivers behind the component ----

TEST_F(RadioCardTest, DefaultDriversReachThePortOfTheModel)
{
    // With the real drivers, GemtekRC on port 3 uses address 0x24C: every non-wait access names it
    // and Mute ends with one write to it.
    make(true, false);
    card->SetModel(mGemtekRC);
    card->SetPort(3);  // 0x24C
    card->Open();
    card->Mute();
    ASSERT_FALSE(ports.log.empty());
    for (const std::string &access : ports.log) {
        if (access.rfind("wait", 0) != 0) {
            EXPECT_NE(access.find(" 24c"), std::string::npos) << access;
        }
    }
    EXPECT_EQ(ports.log.back(), "out 24c 10");
}

TEST_F(RadioCardTest, RadioTrackIIWordsGoToTheCardPort)
{
    // The RadioTrack II word goes to port 1's address 0x30C; reading the stereo bit costs one
    // read, and the bus's 0xFF gives false.
    make(true, false);
    card->SetModel(mRadioTrackII);
    card->SetPort(1);
    card->RT2SendWord(0x401EB0);
    ASSERT_GE(ports.log.size(), 3u);
    EXPECT_EQ(ports.log[0], "out 30c c8");
    EXPECT_EQ(ports.log[1], "out 30c c9");
    ports.log.clear();
    EXPECT_FALSE(card->RT2StereoBit());  // an empty bus reads 0xFF
    EXPECT_EQ(ports.log, (Log{"in 30c"}));
}

TEST_F(RadioCardTest, RadioTrackIIWordsWithoutAPortTouchNothing)
{
    make(true, false);
    card->SetModel(mRadioTrackII);
    card->SetPort(0);
    uint32_t word = 0x1234;
    card->RT2SendWord(0x401EB0);
    card->RT2ReadWord(word);
    EXPECT_EQ(word, 0x1234u);
    EXPECT_FALSE(card->RT2StereoBit());
    // A serial radio's port is a COM number, never an I/O address.
    card->SetModel(mWizard);
    card->SetPort(2);
    card->RT2SendWord(0x401EB0);
    card->RT2ReadWord(word);
    EXPECT_FALSE(card->RT2StereoBit());
    EXPECT_EQ(word, 0x1234u);
    EXPECT_TRUE(ports.log.empty());
}

}  // namespace
