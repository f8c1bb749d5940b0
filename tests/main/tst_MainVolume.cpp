// The volume handlers of the main window: the volume slider and commands,
// mute, reset, the card's mixer changes, the recording line with its slider
// and submenu, the restore of the recording lines at exit and the mixer
// launcher.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <stdexcept>

#include "MainWindowTestKit.h"
#include "sound/FakeMixerLineKit.h"
#include "ScopedEnv.h"
#include "dialogs/Beep.h"
#include "dialogs/FakeFormMixer.h"
#include "dialogs/MixerDialog.h"
#include "dialogs/VolumeDialog.h"
#include "main/MainWindowDde.h"
#include "platform/Edition.h"
#include "radiocards/support_FakeMixer.h"

namespace {

// A mixer with a playback and a recording destination. Recording sources
// without a mute control are chosen through a single-select list (as most
// sound cards have it): writing "selected" to one deselects the others,
// writing "not selected" clears the list.
class TwoSidedMixer : public ::Mixer {
public:
    using Line = FakeMixerLine;
    // The playback side: entry 0 is the destination and entries 1 and 2 are its lines. at() maps
    // line -1 to entry 0 and line n to entry n + 1.
    std::vector<Line> playback{{"Master", 40000, 40000, 0}, {"Radio", 1000, 1000, 0}};
    std::vector<Line> recording{{"Capture", 30000, 30000, -1},
                                {"Mic", 5000, -1, -1, false},
                                {"Line", 20000, 20000, -1, true},
                                {"Mix", -1, -1, -1, false}};
    // The chosen mixer device; -1 means none. While it is -1, side() returns null, so every lookup
    // and write fails.
    int id = -1;
    // The number of devices that setMixerID accepts. Setting it to 0 makes every id fall back to
    // -1, which gives a mixer with no device.
    int devices = 1;
    // One logged call to setLineVolume, keeping the arguments exactly as the window passed them.
    struct Write {
        int dest, line, left, right, mute;
    };
    // Every setLineVolume call, in order, including calls that WriteFakeLine then refuses. Tests
    // compare its size, front or back to see what the window wrote.
    std::vector<Write> writes;

    int waveOutDeviceCount() const override { return 1; }
    int mixerID() const override { return id; }
    // Only ids in [0, devices) are kept; anything else leaves no device chosen. With devices = 1,
    // only id 0 works.
    void setMixerID(int n) override { id = n >= 0 && n < devices ? n : -1; }
    // The caption of every entry on one side, with the destination first. If the side does not
    // exist, the list is empty, and the recorder menu is built from it.
    QStringList lineNames(int dest) const override
    {
        QStringList l;
        if (const std::vector<Line> *d = side(dest))
            for (const Line &x : *d)
                l << x.name;
        return l;
    }
    // Reads go through at(), so an unknown destination or line reaches ReadFakeLine as a null
    // entry.
    bool getLineVolume(int dest, int line, int &left, int &right, int &mute, bool &vd, bool &md) override
    {
        return ReadFakeLine(at(dest, line), dest, line, left, right, mute, vd, md);
    }
    // The write is logged before it is tried. A change notification goes out only when
    // WriteFakeLine accepts the write, so a refused write never reaches the window as a mixer
    // change.
    bool setLineVolume(int dest, int line, int left, int right, int mute) override
    {
        writes.push_back({dest, line, left, right, mute});
        if (!WriteFakeLine(at(dest, line), &recording, dest, line, left, right, mute))
            return false;
        // Notifies the window the same way a change from outside would. The window must therefore
        // not write back in reply, or the log would grow with echoes.
        notifyControlChange(id, line);
        return true;
    }
    // A change made by another program.
    void changeElsewhere(int dest, int line, int left, int right)
    {
        Line *x = at(dest, line);
        x->left = left;
        x->right = right;
        notifyControlChange(id, line);
    }
    // Resolves a destination to its vector. Destination 0 is playback. Destination 1 is recording,
    // but only while the recording vector has entries. Everything else, and any destination while
    // no device is chosen, gives null.
    std::vector<Line> *side(int dest)
    {
        if (id < 0)
            return nullptr;
        return dest == 0 ? &playback : dest == 1 && !recording.empty() ? &recording : nullptr;
    }
    // The const overload reuses the non-const lookup through const_cast, so both follow one rule.
    const std::vector<Line> *side(int dest) const { return const_cast<TwoSidedMixer *>(this)->side(dest); }
    Line *at(int dest, int line)
    {
        std::vector<Line> *d = side(dest);
        if (!d || line < -1 || line + 1 >= int(d->size()))
            return nullptr;
        return &(*d)[line + 1];
    }
};

// A main window whose card keeps its volume on a line of a (fake) sound
// card and whose own mixer is a TwoSidedMixer (owned by the window; `mixer`
// points at it).
struct VolumeRig : MainRig {
    // The radio card's own mixer. The card owns it; this pointer lets tests read its levels and
    // its write log.
    FakeMixer *cardMixer = nullptr;
    // Points at the window's recording mixer, or at `spare` when the window did not take it.
    // Either way it stays valid for the rig's lifetime.
    TwoSidedMixer *mixer = nullptr;
    // Keeps the TwoSidedMixer alive when the window does not take a recording mixer. Without it,
    // `mixer` would dangle after the constructor.
    std::unique_ptr<TwoSidedMixer> spare;  // kept here when the window takes none
    // Counts calls to the beeper installed below, so tests can check whether a handler beeped.
    int beeps = 0;

    // volumeLine -1 uses the card's own volume and mute (no sound card). 0 uses the playback
    // destination. A positive value picks that line of the card mixer, written as volumeLine - 1.
    // `shape` can change the recording mixer before the window sees it.
    explicit VolumeRig(int volumeLine = 0, tModel model = mRadioTrack,
                       std::function<void(TwoSidedMixer &)> shape = nullptr)
    {
        auto fake = std::make_unique<FakeMixer>();
        cardMixer = fake.get();
        card = std::make_unique<TRadioCard>(bus, std::make_unique<TermiosSerialPort>(), clock, std::move(fake));
        card->SetModel(model);
        card->SetPort(DevCapsCatalogue()[model].DefaultPort);
        card->SetSoundCard(volumeLine == -1 ? -1 : 0);
        card->SetVolumeLine(volumeLine);
        // The window must exist before its settings, recording mixer and slider can be set. open()
        // creates it.
        open();
        w->Settings.VolumeLine = volumeLine;
        // Channel 2 is the Line entry, which the mixer already has selected. The menu therefore
        // starts with Line checked.
        w->Settings.RecChannel = 2;
        auto m = std::make_unique<TwoSidedMixer>();
        if (shape)
            shape(*m);
        mixer = m.get();
        if (hasRecording())
            w->SetRecordingMixer(std::move(m));
        else
            spare = std::move(m);
        // Runs after the card and settings are in place, so the slider starts from the card's real
        // volume.
        w->UpdateVolumeSlider();
        // Reads the recording side's states after the recording mixer is set. These states are
        // what SaveAndQuit puts back later.
        w->InitRecordingLines();
        // The beeper captures `this`, so the destructor removes it. A later beep then cannot reach
        // a destroyed rig.
        setBeeper([this] { ++beeps; });
    }
    ~VolumeRig() { resetBeeper(); }

    QSlider *slider() const { return find<QSlider>(QStringLiteral("sVolume")); }
    QSlider *recorder() const { return find<QSlider>(QStringLiteral("rVolume")); }
    QMenu *lines() const { return find<QMenu>(QStringLiteral("zRecorderLine")); }
    QAction *lineItem(int n) const
    {
        // Item names pad the channel to three digits: 1 becomes "Channel_001".
        return find<QAction>(QStringLiteral("Channel_%1").arg(n, 3, 10, QLatin1Char('0')));
    }
    // The text of the most recent message box, or an empty string if none has been shown. Tests
    // use the empty string to mean "no error".
    QString lastError() const { return boxes.shown().isEmpty() ? QString() : boxes.shown().last().text; }
};

}  // namespace

class TestMainVolume : public QObject {
    Q_OBJECT
private slots:
    void sliderMovesTheLineAndPublishes_data();
    void sliderMovesTheLineAndPublishes();
    void stepsFollowOnTheSlider();
    void menuItemsRunTheirHandlers_data();
    void menuItemsRunTheirHandlers();
    void muteToggles();
    void resetOnTheMixerLineSilencesIt();
    void resetRefusedOnASource();
    void cardMixerChangesMoveTheSlider();
    void cardOwnVolumeIgnoresMixerChanges();
    void recorderLineMenu();
    void recorderLineClickSelects();
    void recorderSliderWritesTheLine();
    void recorderSliderFollowsOtherHandles();
    void recordingLinesRestoredAtExit();
    void missingRecordingLineRefused();
    void noRecordingSide();
    void middleEditionKeepsTheStates();
    void volumeDialogSetsTheCard();
    void mixerFromTheVolumeDialog();
    void launcher_data();
    void launcher();
    void launcherStartsInTheProgramsFolder();
    void launcherTakesARelativePathFromTheProgramsOwnFolder();
    void launcherOpensDocuments();
    void systemMixerMissing();
    void mixerLeftEarlyLeavesBusyAsItWas_data();
    void mixerLeftEarlyLeavesBusyAsItWas();
    void nativeMixerTakesBackItsChoice();
    void nativeMixerKeepsAnUnpluggedDevice();
};

// The level is value * 256 - 1 for a nonzero value, and 0 at 0. For example, 128 gives 32767, 256
// gives 65535 and 3 gives 767. The percentage is value / 256, rounded down: 3 gives 1. Only a
// value of 0 reports mute ON.
void TestMainVolume::sliderMovesTheLineAndPublishes_data()
{
    QTest::addColumn<int>("volumeLine");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("mute");
    QTest::newRow("playback half") << 0 << 128 << 32767 << "50" << "OFF";
    QTest::newRow("playback top") << 0 << 256 << 65535 << "100" << "OFF";
    QTest::newRow("source 2 at 0") << 2 << 0 << 0 << "0" << "ON";
    QTest::newRow("source 1 low") << 1 << 3 << 767 << "1" << "OFF";
}

// Each row checks the card volume, the last mixer write, the published Volume and Mute items, the
// tooltip and the enabled state of the step commands.
void TestMainVolume::sliderMovesTheLineAndPublishes()
{
    QFETCH(int, volumeLine);
    QFETCH(int, value);
    QFETCH(int, level);
    QFETCH(QString, percent);
    QFETCH(QString, mute);
    VolumeRig rig(volumeLine);
    // Moves the slider to some other value first. A QSlider emits no change when set to its
    // current value, so the real setValue below would otherwise do nothing.
    rig.slider()->setValue(value == 128 ? 100 : 128);
    rig.cardMixer->writes.clear();
    rig.slider()->setValue(value);
    QCOMPARE(rig.card->Volume(), value);
    QVERIFY(!rig.cardMixer->writes.empty());
    const FakeMixer::Write last = rig.cardMixer->writes.back();
    QCOMPARE(last.dest, 0);
    QCOMPARE(last.line, volumeLine - 1);
    QCOMPARE(last.left, level);
    QCOMPARE(rig.item("Volume"), percent);
    QCOMPARE(rig.item("Mute"), mute);
    QCOMPARE(rig.w->MuteOn, mute == "ON");
    QCOMPARE(rig.slider()->toolTip(), QStringLiteral("Volume ") + percent + "%");
    // Down is disabled only at 0, and Up only at 256, the slider's top.
    QCOMPARE(rig.action("msVolumeDown")->isEnabled(), value > 0);
    QCOMPARE(rig.action("tsmVolumeUp")->isEnabled(), value < 256);
}

// The step commands move by one unit and go through the slider. Going from 255 up gives 256, which
// is 100%. Going from 1 down gives 0, which also turns mute on.
void TestMainVolume::stepsFollowOnTheSlider()
{
    VolumeRig rig(0);
    rig.slider()->setValue(255);
    rig.w->Volume_Up();
    QCOMPARE(rig.card->Volume(), 256);
    QCOMPARE(rig.slider()->value(), 256);
    QCOMPARE(rig.item("Volume"), QStringLiteral("100"));
    rig.w->Volume_Up();  // at the top: stays
    QCOMPARE(rig.card->Volume(), 256);
    rig.slider()->setValue(1);
    rig.w->Volume_Down();
    QCOMPARE(rig.slider()->value(), 0);
    QCOMPARE(rig.item("Mute"), QStringLiteral("ON"));
    QCOMPARE(rig.slider()->toolTip(), QStringLiteral("Volume 0%"));
}

// Starting from 100: Up gives 101, Down gives 99 and Reset gives 0. Each command exists under both
// the "ms" and the "tsm" prefix.
void TestMainVolume::menuItemsRunTheirHandlers_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("volume");
    for (const char *prefix : {"ms", "tsm"}) {
        QTest::newRow(qPrintable(QString(prefix) + "Up")) << QString(prefix) + "VolumeUp" << 101;
        QTest::newRow(qPrintable(QString(prefix) + "Down")) << QString(prefix) + "VolumeDown" << 99;
        QTest::newRow(qPrintable(QString(prefix) + "Reset")) << QString(prefix) + "VolumeReset" << 0;
    }
}

void TestMainVolume::menuItemsRunTheirHandlers()
{
    QFETCH(QString, item);
    QFETCH(int, volume);
    VolumeRig rig(0);
    rig.slider()->setValue(100);
    QVERIFY(rig.action(item));
    // A disabled QAction ignores trigger(), so it is enabled first. That way only the handler is
    // under test, not the window's enable rules.
    rig.action(item)->setEnabled(true);
    rig.action(item)->trigger();
    QCOMPARE(rig.card->Volume(), volume);
    QCOMPARE(rig.slider()->value(), volume);
}

void TestMainVolume::muteToggles()
{
    // Mute runs through the card here (volume line -1), so the card's own Muted() state must
    // follow the window's MuteOn.
    VolumeRig rig(-1);  // the card's own volume and mute
    QVERIFY(rig.card->HasMute());
    rig.card->ChangeVolume(128);
    rig.w->MuteOn = false;
    // The button, the menu items and the macro all toggle.
    rig.find<TLedSpeedButton>("btMute")->click();
    QVERIFY(rig.w->MuteOn);
    QCOMPARE(rig.item("Mute"), QStringLiteral("ON"));
    QVERIFY(rig.card->Muted());
    rig.action("msMute")->trigger();
    QVERIFY(!rig.w->MuteOn);
    QCOMPARE(rig.item("Mute"), QStringLiteral("OFF"));
    rig.action("tsmMute")->trigger();
    QVERIFY(rig.w->MuteOn);
    // The DDE command path needs the server set up before ExecuteCommand can run MUTE.
    rig.w->InitDdeServer(false);
    QString error;
    rig.w->ExecuteCommand(QStringLiteral("MUTE"), error);
    QVERIFY(!rig.w->MuteOn);

    // A card at 0 is already silent: mute is ignored.
    VolumeRig zero(0);
    zero.slider()->setValue(0);
    const QString before = zero.item("Mute");
    // MuteOn is forced on with the slider at 0. Volume_Mute must then leave both the flag and the
    // published item alone.
    zero.w->MuteOn = true;
    zero.w->Volume_Mute();
    QVERIFY(zero.w->MuteOn);
    QCOMPARE(zero.item("Mute"), before);
}

// Reset writes 0 to the line itself, not only to the display. The card mixer's level for line -1
// (the destination) therefore ends at 0.
void TestMainVolume::resetOnTheMixerLineSilencesIt()
{
    VolumeRig rig(0);
    rig.slider()->setValue(200);
    rig.cardMixer->writes.clear();
    rig.action("msVolumeReset")->trigger();
    // Shown 0 and muted, and so it is: the line itself went to 0.
    QCOMPARE(rig.slider()->value(), 0);
    QCOMPARE(rig.card->Volume(), 0);
    QVERIFY(!rig.cardMixer->writes.empty());
    QCOMPARE(rig.cardMixer->writes.back().left, 0);
    QCOMPARE(rig.cardMixer->levels[-1].left, 0);
    QVERIFY(rig.w->MuteOn);
    QCOMPARE(rig.item("Mute"), QStringLiteral("ON"));
    QCOMPARE(rig.item("Volume"), QStringLiteral("0"));
    QCOMPARE(rig.slider()->toolTip(), QStringLiteral("Volume 0%"));

    // Not while a scan runs.
    rig.slider()->setValue(50);
    // While Scanning is set, Volume_0 returns without touching the volume, so 50 stays.
    rig.w->Scanning = true;
    rig.w->Volume_0();
    QCOMPARE(rig.card->Volume(), 50);
}

void TestMainVolume::resetRefusedOnASource()
{
    VolumeRig rig(2);
    rig.slider()->setValue(90);
    rig.w->MuteOn = false;
    rig.w->Volume_0();
    QCOMPARE(rig.card->Volume(), 90);
    QVERIFY(!rig.w->MuteOn);
}

void TestMainVolume::cardMixerChangesMoveTheSlider()
{
    VolumeRig rig(2);
    rig.slider()->setValue(10);
    rig.cardMixer->writes.clear();
    // Another program sets the line to 75 %.
    rig.cardMixer->levels[1].left = rig.cardMixer->levels[1].right = 192 * 256 - 1;
    rig.cardMixer->fireControlChange(7);
    QCOMPARE(rig.slider()->value(), 192);
    QCOMPARE(rig.slider()->toolTip(), QStringLiteral("Volume 75%"));
    // Set without writing back.
    QVERIFY(rig.cardMixer->writes.empty());
}

// With the card's own volume (line -1), a mixer change report must not move the slider, even one
// carrying a different value.
void TestMainVolume::cardOwnVolumeIgnoresMixerChanges()
{
    VolumeRig rig(-1);
    const int before = rig.slider()->value();
    rig.w->RadioCardMixerChange(rig.card.get(), before + 5, false);
    QCOMPARE(rig.slider()->value(), before);
}

// The menu mirrors the recording side. Items without a level of their own (Mix) are disabled, and
// the item at Settings.RecChannel is checked.
void TestMainVolume::recorderLineMenu()
{
    VolumeRig rig(0);
    QMenu *menu = rig.lines();
    QVERIFY(menu);
    QCOMPARE(menu->title(), QStringLiteral("Recorder line"));
    QStringList names, captions;
    for (QAction *a : menu->actions()) {
        names << a->objectName();
        captions << a->text();
    }
    QCOMPARE(names, (QStringList{"Channel_000", "Channel_001", "Channel_002", "Channel_003"}));
    QCOMPARE(captions, (QStringList{"Capture", "Mic", "Line", "Mix"}));
    QVERIFY(rig.lineItem(0)->isEnabled());
    QVERIFY(rig.lineItem(1)->isEnabled());
    QVERIFY(!rig.lineItem(3)->isEnabled());  // no volume of its own
    QVERIFY(rig.lineItem(2)->isChecked());
    QVERIFY(!rig.lineItem(1)->isChecked());
    // The destination (no mute: on), Mic off, Line selected, Mix off.
    QCOMPARE(rig.w->GetRecordLineStates(), QStringLiteral("1010"));

    // Built again: the old items go, no doubles.
    rig.w->BuildRecorderLineMenu();
    QCOMPARE(menu->actions().size(), 4);
}

// Choosing a channel stores it in the settings, moves the check mark and selects it in the mixer.
// The mixer's single-select rule then clears Line.
void TestMainVolume::recorderLineClickSelects()
{
    VolumeRig rig(0);
    rig.lineItem(1)->trigger();
    QCOMPARE(rig.w->Settings.RecChannel, 1);
    QVERIFY(rig.lineItem(1)->isChecked());
    QVERIFY(!rig.lineItem(2)->isChecked());
    QVERIFY(rig.mixer->recording[1].selected);
    QVERIFY(!rig.mixer->recording[2].selected);
    // Mic keeps its level; the slider shows it.
    QCOMPARE(rig.mixer->recording[1].left, 5000);
    // The recorder slider shows the level divided by 255: 5000 / 255 = 19. The tooltip is 19 / 256
    // = 7%.
    QCOMPARE(rig.recorder()->value(), 5000 / 255);
    QCOMPARE(rig.recorder()->toolTip(), QStringLiteral("Recorder 7%"));
}

void TestMainVolume::recorderSliderWritesTheLine()
{
    VolumeRig rig(0);
    rig.mixer->writes.clear();
    rig.recorder()->setValue(256);
    QVERIFY(!rig.mixer->writes.empty());
    const TwoSidedMixer::Write wr = rig.mixer->writes.front();
    QCOMPARE(wr.dest, 1);
    QCOMPARE(wr.line, 1);
    QCOMPARE(wr.left, 65280);
    QCOMPARE(wr.right, 65280);
    QCOMPARE(wr.mute, 1);
    QVERIFY(rig.mixer->recording[2].selected);
    QCOMPARE(rig.mixer->recording[2].left, 65280);
    QCOMPARE(rig.recorder()->toolTip(), QStringLiteral("Recorder 100%"));
}

// The slider follows the louder channel, divided by 255. 65535 / 255 = 257 is clamped to 256. With
// 2550 and 25500, the right channel's 25500 / 255 = 100 wins, and 100 / 256 = 39%.
void TestMainVolume::recorderSliderFollowsOtherHandles()
{
    VolumeRig rig(0);
    rig.mixer->writes.clear();
    rig.mixer->changeElsewhere(1, 1, 65535, 100);
    // 65535 over 255 is one above the end: the slider stops at it.
    QCOMPARE(rig.recorder()->value(), 256);
    rig.mixer->changeElsewhere(1, 1, 2550, 25500);
    QCOMPARE(rig.recorder()->value(), 100);
    QCOMPARE(rig.recorder()->toolTip(), QStringLiteral("Recorder 39%"));
    // Rereading after an outside change must not write anything back.
    QVERIFY(rig.mixer->writes.empty());
}

// States are read when the window starts and written back by SaveAndQuit.
void TestMainVolume::recordingLinesRestoredAtExit()
{
    VolumeRig rig(0);
    QCOMPARE(rig.w->GetRecordLineStates(), QStringLiteral("1010"));
    rig.lineItem(1)->trigger();  // Mic selected during the session
    QVERIFY(!rig.mixer->recording[2].selected);
    rig.mixer->writes.clear();
    rig.w->SaveAndQuit();
    // Line is selected again and Mic is not, even on a single-select list;
    // the levels stay as they are.
    QVERIFY(rig.mixer->recording[2].selected);
    QVERIFY(!rig.mixer->recording[1].selected);
    QCOMPARE(rig.mixer->recording[2].left, 20000);
    QCOMPARE(rig.mixer->recording[1].left, 5000);
    // The restore makes exactly four writes with this mixer.
    QCOMPARE(int(rig.mixer->writes.size()), 4);
}

// Channels 9 and -3 both lie outside 0 to 3. Selecting them, moving the slider and a mixer change
// report must all leave the mixer untouched and the slider at 77.
void TestMainVolume::missingRecordingLineRefused()
{
    for (int channel : {9, -3}) {
        VolumeRig rig(0);
        rig.w->Settings.RecChannel = channel;
        rig.mixer->writes.clear();
        rig.w->SelectRecorderLine(channel);
        rig.recorder()->setValue(77);
        rig.w->AudioMixerControlChange(0, 0);
        QVERIFY(rig.mixer->writes.empty());
        QCOMPARE(rig.recorder()->value(), 77);
        QVERIFY(!rig.w->RecorderLineOn(channel));
        QVERIFY(!rig.w->RecorderLineHasVolume(channel));
    }
}

// The recording vector is emptied, so side(1) is null. There is no menu, no states and nothing to
// restore at exit.
void TestMainVolume::noRecordingSide()
{
    VolumeRig rig(0, mRadioTrack, [](TwoSidedMixer &m) { m.recording.clear(); });
    QVERIFY(rig.lines()->actions().isEmpty());
    QVERIFY(rig.w->GetRecordLineStates().isEmpty());
    rig.recorder()->setValue(40);
    rig.w->SelectRecorderLine(0);
    QVERIFY(rig.mixer->writes.empty());
    rig.w->SaveAndQuit();
    QVERIFY(rig.mixer->writes.empty());

    // No mixer device at all.
    VolumeRig none(0, mRadioTrack, [](TwoSidedMixer &m) { m.devices = 0; });
    QVERIFY(none.lines()->actions().isEmpty());
    none.w->SaveAndQuit();
    QVERIFY(none.mixer->writes.empty());
}

// The Middle edition still reads the record line states but offers no line menu. The Small edition
// has no recording mixer.
void TestMainVolume::middleEditionKeepsTheStates()
{
    setEdition(Edition::Middle);
    {
        VolumeRig rig(0);
        QCOMPARE(rig.w->GetRecordLineStates(), QStringLiteral("1010"));
        QVERIFY(!rig.lines() || rig.lines()->actions().isEmpty());
    }
    setEdition(Edition::Small);
    {
        VolumeRig rig(0);
        QVERIFY(!rig.w->RecordingMixer());
        QVERIFY(rig.w->GetRecordLineStates().isEmpty());
    }
    // Puts the Full edition back, so later tests run with it.
    setEdition(Edition::Full);
}

// The runner stands in for the modal loop. It records Busy and the tray menu while the dialog is
// open, and moves the dialog's own slider. That move must reach the card at once, because 192 /
// 256 = 75%.
void TestMainVolume::volumeDialogSetsTheCard()
{
    VolumeRig rig(0);
    rig.slider()->setValue(64);
    bool busy = false;
    TrayPopup tray = TrayPopup::Normal;
    rig.w->SetSoundDialogRunner([&](QDialog *d) {
        busy = rig.w->Busy;
        tray = rig.w->GetTrayPopupMenu();
        auto *p = d->findChild<QSlider *>(QStringLiteral("sVolume"));
        QVERIFY(p);
        QCOMPARE(p->value(), 64);
        QCOMPARE(p->maximum(), 256);
        p->setValue(192);
        QCOMPARE(rig.card->Volume(), 192);
        QCOMPARE(rig.item("Volume"), QStringLiteral("75"));
        QCOMPARE(p->toolTip(), QStringLiteral("75%"));
    });
    rig.action("msVolumeSet")->setEnabled(true);
    rig.action("msVolumeSet")->trigger();
    QVERIFY(busy);
    QCOMPARE(tray, TrayPopup::Alt);
    QVERIFY(!rig.w->Busy);
    // After the dialog, Busy is cleared, the tray menu is back to Normal, and the main slider
    // shows what the dialog set.
    QCOMPARE(rig.w->GetTrayPopupMenu(), TrayPopup::Normal);
    QCOMPARE(rig.slider()->value(), 192);
    QCOMPARE(rig.slider()->toolTip(), QStringLiteral("Volume 75%"));
}

// The runner is entered twice. The first time is for the volume dialog, whose Mixer button opens
// the native mixer. The second time is for that mixer, named "dMixer", which is only counted.
void TestMainVolume::mixerFromTheVolumeDialog()
{
    VolumeRig rig(0);
    rig.w->Settings.Mixer = QStringLiteral("NATIVE");
    int mixers = 0;
    bool busyAfter = false;
    TrayPopup trayAfter = TrayPopup::Normal;
    rig.w->SetSoundDialogRunner([&](QDialog *d) {
        if (d->objectName() == QLatin1String("dMixer")) {
            ++mixers;
            return;
        }
        d->findChild<QToolButton *>(QStringLiteral("btMixer"))->click();
        // The volume dialog is still open: the window stays in its state.
        busyAfter = rig.w->Busy;
        trayAfter = rig.w->GetTrayPopupMenu();
    });
    rig.w->Volume_Set();
    QCOMPARE(mixers, 1);
    QVERIFY(busyAfter);
    QCOMPARE(trayAfter, TrayPopup::Alt);
    QVERIFY(!rig.w->Busy);
    QCOMPARE(rig.w->GetTrayPopupMenu(), TrayPopup::Normal);
}

void TestMainVolume::launcher_data()
{
    // The relative path can hold spaces and "--tab=1". It is all one file name, never split into
    // arguments.
    QTest::addColumn<QString>("relative");  // inside a temporary folder
    QTest::addColumn<QByteArray>("content");  // empty: no file
    QTest::addColumn<bool>("executable");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("text");
    QTest::newRow("missing file") << "mixer" << QByteArray() << false << 2 << "The specified file was not found";
    QTest::newRow("missing folder") << "nofolder/mixer" << QByteArray() << false << 3
                                    << "The specified path was not found";
    QTest::newRow("not a program") << "mixer" << QByteArray("just text\n") << true << 11
                                   << "The .EXE file is invalid";
    // Each run of this script appends one newline to "ran", so two runs leave two bytes.
    QTest::newRow("program") << "my mixer --tab=1" << QByteArray("#!/bin/sh\necho >> ran\n") << true << 33 << "";
}

void TestMainVolume::launcher()
{
    QFETCH(QString, relative);
    QFETCH(QByteArray, content);
    QFETCH(bool, executable);
    QFETCH(int, result);
    QFETCH(QString, text);
    // A missing file or folder is produced simply by writing nothing, because `relative` is only
    // joined onto the temporary folder.
    QTemporaryDir dir;
    const QString path = dir.filePath(relative);
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    VolumeRig rig(0);
    rig.w->Settings.Mixer = QStringLiteral("CUSTOM:") + path;
    rig.w->Volume_Mixer();
    // Volume_Mixer beeps whether or not the start worked, so the count is one in every row.
    QCOMPARE(rig.beeps, 1);  // the beep comes also after a start
    QCOMPARE(rig.lastError(), text);
    // The second start, through OpenMixerProgram, returns the row's code directly without the
    // message box.
    QCOMPARE(rig.w->OpenMixerProgram(path), result);
    QVERIFY(!rig.w->Busy);
    // Waits for both runs to append their byte before QTemporaryDir removes the folder.
    if (result == 33)  // both starts ran before the folder goes
        QTRY_COMPARE(QFileInfo(dir.filePath(QStringLiteral("ran"))).size(), qint64(2));
}

void TestMainVolume::launcherStartsInTheProgramsFolder()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("my mixers"));
    QVERIFY(QDir().mkpath(folder));
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    // The file name holds shell characters. The check below expects the program to run by its file
    // name with no arguments, so the name must never pass through a shell.
    const QString program = folder + QStringLiteral("/show; rm -rf $HOME");
    QFile f(program);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\npwd > \"" + QFile::encodeName(out) + "\"\nprintf '%s' \"$#\" >> \"" +
            QFile::encodeName(out) + "\"\n");
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    VolumeRig rig(0);
    // Spaces around the path are added on purpose. The launcher must trim them to find the file.
    rig.w->Settings.Mixer = QStringLiteral("CUSTOM:  ") + program + QStringLiteral("  ");
    rig.w->Volume_Mixer();
    QTRY_VERIFY(QFile::exists(out) && QFileInfo(out).size() > 0);
    // pwd writes the folder and a newline, then "$#" writes one character. So the expected size is
    // the folder's encoded length plus 2.
    QTRY_COMPARE(QFileInfo(out).size(), qint64(QFile::encodeName(folder).size() + 2));
    QFile r(out);
    QVERIFY(r.open(QIODevice::ReadOnly));
    // "\n0": the program ran in its own folder with zero arguments.
    QCOMPARE(QString::fromLocal8Bit(r.readAll()), folder + QStringLiteral("\n0"));
    QVERIFY(rig.boxes.shown().isEmpty());
}

// "CUSTOM:bin/mix" names bin/mix in the program's own folder, whatever
// folder the program was started from, and runs there in bin/.
void TestMainVolume::launcherTakesARelativePathFromTheProgramsOwnFolder()
{
    // KELVANO_HOME points at `home`, where bin/mix lives. `elsewhere` is a second current folder,
    // used to show that the working folder does not matter.
    QTemporaryDir home, elsewhere;
    ScopedEnv kelvanoHome("KELVANO_HOME", QFile::encodeName(home.path()).constData());
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("bin")));
    const QString out = home.filePath(QStringLiteral("out.txt"));
    QFile f(home.filePath(QStringLiteral("bin/mix")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\npwd >> \"" + QFile::encodeName(out) + "\"\n");
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    const QString started = QDir::currentPath();
    VolumeRig rig(0);
    rig.w->Settings.Mixer = QStringLiteral("CUSTOM:bin/mix");
    const QString bin = home.filePath(QStringLiteral("bin"));
    int runs = 0;
    for (const QString &current : {home.path(), elsewhere.path()}) {
        // The current folder is restored right after each call, so a failing check cannot leave
        // the process in a temporary folder.
        QVERIFY(QDir::setCurrent(current));
        rig.w->Volume_Mixer();
        QDir::setCurrent(started);
        ++runs;
        QCOMPARE(rig.lastError(), QString());
        // Each run appends the bin path and a newline. After n runs the size is n times that
        // length.
        QTRY_COMPARE(QFileInfo(out).size(), qint64(runs * (QFile::encodeName(bin).size() + 1)));
    }
    QFile r(out);
    QVERIFY(r.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(r.readAll()), bin + QStringLiteral("\n") + bin + QStringLiteral("\n"));
}

// Collects URLs handed to it by QDesktopServices. setUrlHandler invokes the slot by its name,
// "open".
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &u) { urls << u; }
};

void TestMainVolume::launcherOpensDocuments()
{
    QTemporaryDir dir;
    const QString doc = dir.filePath(QStringLiteral("levels.txt"));
    QFile f(doc);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    UrlCatcher catcher;
    // Routes file URLs to the catcher, so opening the document starts no real application.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    VolumeRig rig(0);
    // A plain document is handed to QDesktopServices as a file URL. This still reports 33 and
    // shows no box.
    QCOMPARE(rig.w->OpenMixerProgram(doc), 33);
    // The handler is removed before the checks, so later tests open files normally.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(doc)});
    QVERIFY(rig.boxes.shown().isEmpty());
}

void TestMainVolume::systemMixerMissing()
{
    QTemporaryDir empty;
    // PATH points at an empty folder, so the system mixer cannot be found anywhere.
    ScopedEnv path("PATH", empty.path().toLocal8Bit().constData());
    VolumeRig rig(0);
    rig.w->Settings.Mixer = QStringLiteral("WIN95NT");
    rig.w->Volume_Mixer();
    QCOMPARE(rig.beeps, 1);
    QCOMPARE(rig.lastError(), QStringLiteral("The specified file was not found"));
    // Any other setting opens nothing.
    rig.w->Settings.Mixer = QStringLiteral("custom");
    rig.w->Volume_Mixer();
    QCOMPARE(rig.beeps, 1);
}

// A mixer handler that ends early (here its beep fails, which the event
// loop reports with a beep of its own and goes on) leaves the window as busy
// as it found it: idle, pokes and macros run again; opened from the volume
// dialog, busy for that dialog.
void TestMainVolume::mixerLeftEarlyLeavesBusyAsItWas_data()
{
    QTest::addColumn<QString>("mixer");
    QTest::addColumn<bool>("busyBefore");
    QTest::newRow("system mixer, window idle") << "WIN95NT" << false;
    QTest::newRow("custom mixer, window idle") << "CUSTOM:/nonexistent/mixer" << false;
    QTest::newRow("custom mixer, from the volume dialog") << "CUSTOM:/nonexistent/mixer" << true;
}

void TestMainVolume::mixerLeftEarlyLeavesBusyAsItWas()
{
    // PATH is emptied here too, so the system mixer row also fails before it starts anything.
    QFETCH(QString, mixer);
    QFETCH(bool, busyBefore);
    QTemporaryDir empty;
    ScopedEnv path("PATH", empty.path().toLocal8Bit().constData());
    VolumeRig rig(0);
    rig.w->Settings.Mixer = mixer;
    // Replaces the rig's counting beeper with one that throws. The handler is then cut off partway
    // through, and Busy must still come back to busyBefore.
    setBeeper([] { throw std::runtime_error("no beep"); });
    rig.w->Busy = busyBefore;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, rig.w->Volume_Mixer());
    QCOMPARE(bool(rig.w->Busy), busyBefore);
}

// The mask "YNY" is stored before the mixer opens. The test accepts any result that starts with Y
// or is empty, because the mask is fitted to the lines the device really has.
void TestMainVolume::nativeMixerTakesBackItsChoice()
{
    VolumeRig rig(0);
    rig.w->Settings.Mixer = QStringLiteral("NATIVE");
    rig.w->Settings.MixerDevice = 0;
    rig.w->Settings.MixerGroup = 0;
    rig.w->Settings.MixerLines = QStringLiteral("YNY");
    bool ran = false, busy = false;
    rig.w->SetSoundDialogRunner([&](QDialog *d) {
        ran = true;
        busy = rig.w->Busy;
        QCOMPARE(d->objectName(), QStringLiteral("dMixer"));
    });
    rig.find<QToolButton>("btMixer")->click();
    QVERIFY(ran);
    QVERIFY(busy);
    QVERIFY(!rig.w->Busy);
    // Whatever the device has, the mask comes back fitted to its lines.
    QVERIFY(rig.w->Settings.MixerLines.startsWith(QLatin1String("Y")) || rig.w->Settings.MixerLines.isEmpty());
}

// The stored second sound card is unplugged: the window shows the one that
// is there, and the stored choice comes back as it was.
void TestMainVolume::nativeMixerKeepsAnUnpluggedDevice()
{
    // Installs a fake sound system with only one device. The stored MixerDevice 1 then no longer
    // exists.
    FakeSoundCard sound = typicalCard();
    sound.devices.resize(1);
    sound.install();
    VolumeRig rig(0);
    rig.w->Settings.Mixer = QStringLiteral("NATIVE");
    rig.w->Settings.MixerDevice = 1;
    rig.w->Settings.MixerGroup = 2;
    rig.w->Settings.MixerLines = QStringLiteral("YNYNNNY");
    QString caption;
    int strips = -1;
    rig.w->SetSoundDialogRunner([&](QDialog *d) {
        caption = d->windowTitle();
        strips = int(static_cast<tdMixer *>(d)->Strips().size());
    });
    rig.w->Volume_Mixer();
    // Uninstalled right after the call, before any check, so a failing comparison cannot leave the
    // fake in place.
    FakeSoundCard::uninstall();
    QCOMPARE(caption, QStringLiteral("Kelvano mixer - Emulated Audio"));
    QCOMPARE(strips, 2);  // the first card's playback lines, "YNYNN" of the mask
    // The stored device, group and mask are kept exactly as they were, even though the dialog
    // showed device 0.
    QCOMPARE(rig.w->Settings.MixerDevice, 1);
    QCOMPARE(rig.w->Settings.MixerGroup, 2);
    QCOMPARE(rig.w->Settings.MixerLines, QStringLiteral("YNYNNNY"));
}

// Runs every private slot of TestMainVolume inside a Qt application, in declaration order, with
// each _data function feeding its test's rows.
QTEST_MAIN(TestMainVolume)
#include "tst_MainVolume.moc"
