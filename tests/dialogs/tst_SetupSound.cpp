// The settings dialog's "Sound control" page over a block, as the dialog
// drives it: filled, then the volume-line list of the current model; on
// sound cards in memory and on the test ALSA card.
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include "FakeFormMixer.h"
#include "TestShots.h"
#include "TextsFitCheck.h"
#include "controls/ScreenFont.h"
#include "dialogs/Beep.h"
#include "dialogs/SetupSound.h"
#include "sound/AlsaSandbox.h"

namespace {

using Line = FakeSoundCard::Line;

// Playback Master and four sources, one without a volume ("Beep");
// recording Capture, Mic, Line and Mix (no volume). A second device with
// three destinations.
FakeSoundCard twoDevices() { return typicalCard(); }

// Four destinations whose lines all have a volume control.
FakeSoundCard fourDestinations()
{
    // One device with four destinations: index 0 is reached through "Player", 1 through
    // "Recorder", and 2 and 3 through "Other" and the "DestSel" list. For example, group 2 shows
    // DestSel entry 0 and group 3 shows entry 1 in storedMasksAreFitted.
    FakeSoundCard c;
    FakeSoundCard::Device d;
    d.product = QStringLiteral("Studio Card");
    d.destinations = {
        {{"Master", 1, 1, 0}, {"PCM", 1, 1, 0}, {"Line", 1, 1, 0}, {"CD", 1, 1, 0}, {"Radio", 1, 1, 0}},
        {{"Capture", 1, 1, -1}, {"Mic", 1, -1, -1}, {"Line", 1, 1, -1}, {"CD", 1, 1, -1}},
        {{"Monitor", 1, 1, 0}, {"Mic", 1, 1, 0}},
        {{"Aux Out", 1, 1, 0}, {"Aux", 1, 1, 0}, {"Phone", 1, 1, 0}},
    };
    // With a single device, the "Mixers" list holds one entry.
    c.devices.push_back(d);
    return c;
}

// A card that can only play (no recording destination).
FakeSoundCard playbackOnly()
{
    // One device with one destination of two lines. Any stored group other than 0 has nothing to
    // show, so the page falls back to the player and a stored mask is fitted to two lines.
    FakeSoundCard c;
    FakeSoundCard::Device d;
    d.product = QStringLiteral("HDMI Out");
    d.destinations = {{{"Front", 1, 1, 0}, {"Headphone", 1, 1, 0}}};
    c.devices.push_back(d);
    return c;
}

// The page as the settings dialog drives it: the block holds the window's
// settings, the model entries are seeded from it, the page is filled and
// then the current model's volume-line list.
struct Rig {
    // The fake mixer reads this card when realMixer is false; tests may change it before open().
    FakeSoundCard card;
    // The settings block the page reads in open() and writes on the page's handlers and on ok();
    // tests set its fields before open() and compare them after.
    tSetupBlock B;
    SetupEnv env;
    // Returned by env.SystemMixer. An empty value disables "mWin95NT" and turns a stored WIN95NT
    // choice into NATIVE, as the mixerProgram rows show.
    QString systemMixer = QStringLiteral("/usr/bin/pavucontrol");
    std::unique_ptr<QDialog> dialog;
    tSetupSound *page = nullptr;
    // Counts calls of the callback given to the page, the dialog's OK rule; okRuleMoments compares
    // differences of it.
    int okCalls = 0;
    bool realMixer = false;  // the sound card's own mixer (ALSA)
    QLabel *recTime = nullptr;  // the "File" page's estimate, when asked for
    bool withRecTime = false;

    explicit Rig(FakeSoundCard Card = twoDevices(), Edition Ed = Edition::Full) : card(std::move(Card))
    {
        env.Ed = Ed;
        env.HasWaveDevice = true;
        B.MixerDevice = 0;
        B.MixerGroup = 0;
        B.MixerLines = QStringLiteral("Y");
        B.RecChannel = 0;
        B.VolumeLine = -1;
        B.Mixer = QStringLiteral("NATIVE");
    }
    // Mirrors the dialog's order: environment callbacks first, then model entries seeded, then the
    // page built, filled, and its volume-line list built for the current model. Tests must set the
    // block and env before calling it.
    void open()
    {
        // With realMixer set, MakeMixer keeps whatever env holds, so the ALSA sandbox set up by
        // alsaCards is used instead of the fake card.
        if (!realMixer)
            env.MakeMixer = [this] { return std::unique_ptr<tFormMixer>(new FakeFormMixer(card)); };
        env.SystemMixer = [this] { return systemMixer; };
        // Every model's entry is reset first, so only the current model carries the stored device
        // and volume line; other models' entries are left default-constructed.
        for (tCardSetting &e : B.CardSettings)
            e = tCardSetting{};
        // The current model's entry takes the block's device and volume line, as the dialog seeds
        // it before the page is filled.
        tCardSetting &own = B.CardSettings[size_t(B.CardModel)];
        own.MixerDevice = B.MixerDevice;
        own.VolumeLine = B.VolumeLine;
        dialog = std::make_unique<QDialog>();
        auto *tabs = new QTabWidget(dialog.get());
        new QVBoxLayout(dialog.get());
        dialog->layout()->addWidget(tabs);
        // The "RecTime" label is added in its own tab before the page is constructed, so it
        // already exists under the dialog when the page fills its estimate.
        if (withRecTime) {
            recTime = new QLabel(tabs);
            recTime->setObjectName(QStringLiteral("RecTime"));
            tabs->addTab(recTime, QStringLiteral("File"));
        }
        // The callback is the dialog's OK rule as the page sees it; each call only counts.
        page = new tSetupSound(B, env, dialog.get(), [this] { ++okCalls; });
        tabs->addTab(page->Page, QStringLiteral("Sound control"));
        // Fill settles the working device and destination; only then is the volume-line list built
        // for the current model, since that list follows the working device (see
        // anotherSoundCard).
        page->Fill();
        page->FillVolumeLineList(B.CardModel);
    }
    // Finds a widget by object name anywhere under the dialog. It warns and returns null when
    // there is none, so a misspelt name shows up in the log.
    template <class T> T *w(const char *name) const
    {
        T *found = dialog->findChild<T *>(QLatin1String(name));
        if (!found)
            qWarning("no control %s", name);
        return found;
    }
    // Texts of a combo box in order; an empty list when the combo is missing or empty.
    QStringList items(const char *name) const
    {
        QStringList l;
        if (auto *c = w<QComboBox>(name))
            for (int i = 0; i < c->count(); ++i)
                l << c->itemText(i);
        return l;
    }
    // Texts of the line list, that is, the lines of the destination now shown.
    QStringList lines() const
    {
        QStringList l;
        auto *s = w<QListWidget>("SourceSel");
        for (int i = 0; i < s->count(); ++i)
            l << s->item(i)->text();
        return l;
    }
    // The line list's check states as a Y/N string, the same form as the stored masks, so it
    // compares directly with a LineMasks entry. For example, the first and fifth ticked gives
    // "YNNNY".
    QString ticks() const
    {
        QString t;
        auto *s = w<QListWidget>("SourceSel");
        for (int i = 0; i < s->count(); ++i)
            t += s->item(i)->checkState() == Qt::Checked ? QLatin1Char('Y') : QLatin1Char('N');
        return t;
    }
    // Name of the checked destination button, or an empty string when none of the three is
    // checked.
    QString checkedDestination() const
    {
        for (const char *n : {"Player", "Recorder", "Other"})
            if (w<QRadioButton>(n)->isChecked())
                return QLatin1String(n);
        return QString();
    }
    // What the dialog hands back on OK.
    void ok() { page->TakeMixerLines(); }
    // Device is the working device: shown, every model's, its recording
    // lines listed; OK hands it back with Lines.
    void checkWorkingDevice(int Device, const QStringList &RecordingLines, const QString &Lines)
    {
        // The "Mixers" combo shows the working device, and "Channel" lists that device's recording
        // lines.
        QCOMPARE(w<QComboBox>("Mixers")->currentIndex(), Device);
        QCOMPARE(items("Channel"), RecordingLines);
        // Every model's entry, not only the current one, must point at the working device.
        for (const tCardSetting &e : B.CardSettings)
            QCOMPARE(e.MixerDevice, Device);
        // OK hands back the working device and the fitted mask of the shown destination.
        ok();
        QCOMPARE(B.MixerDevice, Device);
        QCOMPARE(B.MixerLines, Lines);
    }
    // setCurrentIndex alone does not emit activated, which Qt emits only on user interaction;
    // emitting it by hand runs the page's handler as a user's pick would.
    void choose(const char *combo, int index)
    {
        auto *c = w<QComboBox>(combo);
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
    // Changing an item's check state reaches the page through the list's item-change notification,
    // so the page may refuse the tick and clear it again (see ticks).
    void tick(int item, bool on)
    {
        w<QListWidget>("SourceSel")->item(item)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
};

// Expected rate texts are written with a dot. The dot is swapped for the system locale's decimal
// point, so "172.3" also matches where the locale uses a comma.
QString decimal(const char *text)
{
    return QString::fromLatin1(text).replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

}  // namespace

// Lets FakeSoundCard and Edition serve as data-table columns for addColumn and QFETCH.
Q_DECLARE_METATYPE(FakeSoundCard)
Q_DECLARE_METATYPE(Edition)

class TestSetupSound : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseScreenFont(); }
    // QtTest calls this after each test function and after each data row. It puts back the beeper
    // replaced by setBeeper and clears the form-mixer maker, so neither leaks into the next test.
    void cleanup()
    {
        resetBeeper();
        SetFormMixerMaker(nullptr);
    }

    // Each *_data slot supplies the rows for the slot of the same name without the suffix.
    void storedDeviceIsTheWorkingDevice_data();
    void storedDeviceIsTheWorkingDevice();
    void devicesWithoutARecordingSide_data();
    void devicesWithoutARecordingSide();
    void soundCardWithoutAMixer_data();
    void soundCardWithoutAMixer();
    void noSoundCard_data();
    void noSoundCard();
    void otherPlacesShowThePicture();
    void storedMasksAreFitted_data();
    void storedMasksAreFitted();
    void ticks();
    void anotherSoundCard();
    void estimates_data();
    void estimates();
    void formatButtons();
    void sampleRate_data();
    void sampleRate();
    void sampleRateTyped();
    void volumeLine_data();
    void volumeLine();
    void volumeLineAfterAModelSwitch();
    void okRuleMoments_data();
    void okRuleMoments();
    void mixerProgram_data();
    void mixerProgram();
    void mixerProgramChoices();
    void alsaCards_data();
    void alsaCards();
    void look_data();
    void look();
};

// OK without a change hands back the stored device and its mask, and the
// lists show that device's lines.
void TestSetupSound::storedDeviceIsTheWorkingDevice_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<int>("workingDevice");
    QTest::addColumn<QString>("lines");  // handed back
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QStringList>("volumeLines");
    QTest::addColumn<QStringList>("recordingLines");
    // Volume-line list for device 0: the card's own line, the destination, then the destination's
    // four sources. "Beep" is listed here although it has no volume control.
    const QStringList first{"Radio native", "Master", "PCM", "Line", "Beep", "Radio"};
    const QStringList second{"Radio native", "Speaker"};
    // The lower-case "y" comes back as "Y". Device 1's player destination has one line, so the
    // mask is one character long.
    QTest::newRow("second device, player") << 1 << 0 << "y" << 1 << "Y" << "Player" << "Speaker" << second
                                           << QStringList{"Mic"};
    // Group 2 on device 1 is reached through "Other"; its first line is "Sidetone".
    QTest::newRow("second device, other") << 1 << 2 << "Y" << 1 << "Y" << "Other" << "Sidetone" << second
                                          << QStringList{"Mic"};
    // "NYYY" on the four recording lines becomes "NYYN", because "Mix" has no volume and cannot
    // stay ticked.
    QTest::newRow("first device, recorder") << 0 << 1 << "NYYY" << 0 << "NYYN" << "Recorder" << "Capture"
                                            << first << QStringList{"Capture", "Mic", "Line", "Mix"};
    // Device 5 of two devices works on device 1, the last one. "YYY" is cut to that device's
    // single player line.
    QTest::newRow("beyond the last device") << 5 << 0 << "YYY" << 1 << "Y" << "Player" << "Speaker" << second
                                            << QStringList{"Mic"};
}

void TestSetupSound::storedDeviceIsTheWorkingDevice()
{
    QFETCH(int, device);
    QFETCH(int, group);
    QFETCH(QString, mask);
    QFETCH(int, workingDevice);
    // Default two-device card, with the stored device, group and mask overridden from the row.
    Rig r;
    r.B.MixerDevice = device;
    r.B.MixerGroup = group;
    r.B.MixerLines = mask;
    r.B.CardModel = mAztech;
    r.open();
    QFETCH(QStringList, recordingLines);
    QFETCH(QString, lines);
    // Both devices are offered, whichever one is stored.
    QCOMPARE(r.items("Mixers"), (QStringList{"Emulated Audio", "USB Headset"}));
    QTEST(r.checkedDestination(), "button");
    QTEST(r.lines().value(0), "firstLine");
    QTEST(r.items("ScList"), "volumeLines");
    // The block holds one mask per destination of the working device.
    QCOMPARE(r.B.LineMasks.size(), int(r.card.devices[size_t(workingDevice)].destinations.size()));
    r.checkWorkingDevice(workingDevice, recordingLines, lines);
    // A failing QCOMPARE inside checkWorkingDevice returns only from that helper, so the test must
    // stop here itself.
    if (QTest::currentTestFailed())
        return;
    // The stored destination survives OK unchanged.
    QCOMPARE(r.B.MixerGroup, group);
    QVERIFY(r.page->MaskHasShownLine());
}

// A device without a recording side, or a stored destination the device
// does not have: the player's destination, no recording line list.
void TestSetupSound::devicesWithoutARecordingSide_data()
{
    // Every row must end on the player's destination, with the group reset to 0.
    QTest::addColumn<FakeSoundCard>("card");
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("group");
    QTest::addColumn<QStringList>("recordingLines");
    QTest::addColumn<bool>("recorderEnabled");
    QTest::addColumn<bool>("otherEnabled");
    QTest::addColumn<QString>("lines");
    // The play-only card has no destination 1 or 3, so Recorder and Other are both disabled and
    // the five-Y mask is cut to "YY".
    QTest::newRow("playback only, recorder stored") << playbackOnly() << 0 << 1 << QStringList() << false << false
                                                    << "YY";
    QTest::newRow("playback only, other stored") << playbackOnly() << 0 << 3 << QStringList() << false << false
                                                 << "YY";
    // Device 1 has three destinations, so Recorder and Other stay enabled, but group 7 is beyond
    // them.
    QTest::newRow("destination beyond the device") << twoDevices() << 1 << 7 << QStringList{"Mic"} << true << true
                                                   << "Y";
    // Device 0 has two destinations, so Other is disabled. "YYYYY" becomes "YYYNY" because "Beep"
    // at index 3 has no volume.
    QTest::newRow("negative destination") << twoDevices() << 0 << -1
                                          << QStringList{"Capture", "Mic", "Line", "Mix"} << true << false
                                          << "YYYNY";
}

void TestSetupSound::devicesWithoutARecordingSide()
{
    QFETCH(FakeSoundCard, card);
    QFETCH(int, device);
    QFETCH(int, group);
    Rig r(card);
    r.B.MixerDevice = device;
    r.B.MixerGroup = group;
    // Longer than any destination here, so the fitting always shortens it.
    r.B.MixerLines = QStringLiteral("YYYYY");
    r.B.RecChannel = 3;
    r.open();
    QCOMPARE(r.checkedDestination(), QStringLiteral("Player"));
    QCOMPARE(r.B.MixerGroup, 0);
    QTEST(r.items("Channel"), "recordingLines");
    QTEST(r.w<QRadioButton>("Recorder")->isEnabled(), "recorderEnabled");
    QTEST(r.w<QRadioButton>("Other")->isEnabled(), "otherEnabled");
    // DestSel only serves Other, which is never shown in these rows.
    QVERIFY(!r.w<QComboBox>("DestSel")->isEnabled());
    // The recording line keeps its value when the list cannot show it.
    QCOMPARE(r.B.RecChannel, 3);
    // Even with the destination changed, a line stays ticked, so OK is not held back.
    r.ok();
    QTEST(r.B.MixerLines, "lines");
    QVERIFY(r.B.AnyLineTicked);
}

// A sound card without any mixer device: nothing to choose, nothing that
// blocks OK.
// A sound card whose mixer cannot be opened, or has no destination: the
// page has no lines to choose from, and OK hands the stored [Native Mixer]
// choice back whole.
void TestSetupSound::soundCardWithoutAMixer_data()
{
    // false: a card with no devices at all; true: one device with no destinations.
    QTest::addColumn<bool>("mixerDevice");
    QTest::newRow("no mixer device") << false;
    QTest::newRow("a mixer without destinations") << true;
}

void TestSetupSound::soundCardWithoutAMixer()
{
    QFETCH(bool, mixerDevice);
    FakeSoundCard card;
    if (mixerDevice) {
        FakeSoundCard::Device empty;
        empty.product = QStringLiteral("Empty");
        card.devices.push_back(empty);
    }
    Rig r(card);
    // Stored values that the card cannot show; OK must still hand them back unchanged.
    r.B.MixerDevice = 1;
    r.B.MixerGroup = 1;
    r.B.MixerLines = QStringLiteral("YYNY");
    r.B.VolumeLine = 2;
    r.open();
    QCOMPARE(r.w<QComboBox>("Mixers")->count(), mixerDevice ? 1 : 0);
    QCOMPARE(r.lines(), QStringList());
    QCOMPARE(r.items("Channel"), QStringList());
    // With no lines, the volume list holds only the card's own entry.
    QCOMPARE(r.items("ScList"), QStringList{"Radio native"});
    // The stored 2 has no entry in that one-item list, so it falls back to -1.
    QCOMPARE(r.B.VolumeLine, -1);
    // Neither the tick flag nor the mask check blocks OK when there is nothing to tick.
    QVERIFY(r.B.AnyLineTicked);
    QVERIFY(r.page->MaskHasShownLine());
    r.ok();
    // Device 1, group 1 and "YYNY" come back exactly as stored.
    QCOMPARE(r.B.MixerDevice, 1);
    QCOMPARE(r.B.MixerGroup, 1);
    QCOMPARE(r.B.MixerLines, QStringLiteral("YYNY"));
}

void TestSetupSound::noSoundCard_data()
{
    QTest::addColumn<Edition>("edition");
    QTest::newRow("full") << Edition::Full;
    QTest::newRow("middle") << Edition::Middle;
    QTest::newRow("small") << Edition::Small;
}

void TestSetupSound::noSoundCard()
{
    QFETCH(Edition, edition);
    Rig r(twoDevices(), edition);
    // Without a wave device, the page treats the machine as having no sound card, whatever the
    // fake card holds.
    r.env.HasWaveDevice = false;
    r.B.MixerDevice = 1;
    r.B.MixerGroup = 2;
    r.B.RecChannel = 3;
    r.B.MixerLines = QStringLiteral("YY");
    r.B.VolumeLine = 2;
    r.open();
    QVERIFY(!r.page->HasSoundCard());
    auto *mixers = r.w<QComboBox>("Mixers");
    // A single disabled placeholder entry, styled in red.
    QCOMPARE(r.items("Mixers"), QStringList{"No Sound Card Detected"});
    QCOMPARE(mixers->currentIndex(), 0);
    QVERIFY(!mixers->isEnabled());
    QVERIFY(mixers->styleSheet().contains(QLatin1String("red")));
    QCOMPARE(r.items("ScList"), QStringList{"Radio native"});
    QCOMPARE(r.w<QComboBox>("ScList")->currentIndex(), 0);
    // The Small edition lacks these group boxes entirely, so a missing box is accepted only there;
    // any box that exists must be disabled.
    for (const char *box : {"gbMixer", "gbRecorder", "gMixer"}) {
        auto *g = r.dialog->findChild<QGroupBox *>(QLatin1String(box));
        if (!g) {
            QCOMPARE(edition, Edition::Small);
            continue;
        }
        QVERIFY(!g->isEnabled());
    }
    // Any of these controls that exists must be hidden behind the pictures.
    for (const char *control : {"SourceSel", "Player", "Other", "mNative", "mPath", "mBrowse", "Channel", "Rec16"})
        if (QWidget *c = r.dialog->findChild<QWidget *>(QLatin1String(control)))
            QVERIFY2(c->isHidden(), control);
    // All three pictures exist, except "NoSc2" in the Small edition, and each shows within the
    // page.
    for (const char *picture : {"NoSc1", "NoSc2", "NoSc3"}) {
        QWidget *p = r.dialog->findChild<QWidget *>(QLatin1String(picture));
        QCOMPARE(p != nullptr, edition != Edition::Small || QByteArray(picture) != "NoSc2");
        if (p)
            QVERIFY2(p->isVisibleTo(r.page->Page), picture);
    }
    QVERIFY(!r.page->NativeChecked());
    QVERIFY(r.page->MaskHasShownLine());
    // OK resets the recording choices: device, group and channel 0, an empty mask, volume line -1,
    // and device 0 for every model.
    r.ok();
    QCOMPARE(r.B.MixerDevice, 0);
    QCOMPARE(r.B.MixerGroup, 0);
    QCOMPARE(r.B.RecChannel, 0);
    QCOMPARE(r.B.MixerLines, QString());
    QCOMPARE(r.B.VolumeLine, -1);
    for (const tCardSetting &e : r.B.CardSettings)
        QCOMPARE(e.MixerDevice, 0);
}

// The other pages' places use the same picture the same way.
void TestSetupSound::otherPlacesShowThePicture()
{
    // A group box with one direct edit and one nested two levels deep: ShowNoSoundCard must hide
    // children at any depth, disable the box and show the picture.
    QWidget page;
    auto *box = new QGroupBox(QStringLiteral("Quick recording"), &page);
    auto *edit = new QLineEdit(box);
    edit->setObjectName(QStringLiteral("RecMaxSize"));
    auto *inner = new QWidget(box);
    auto *deep = new QLineEdit(inner);
    deep->setObjectName(QStringLiteral("ArchivePath"));
    // The picture is created hidden and keeps the object name given to it.
    QLabel *picture = tSetupSound::MakeNoSoundCardPicture(box, QStringLiteral("NoSc4"));
    QVERIFY(picture->isHidden());
    tSetupSound::ShowNoSoundCard(box, picture);
    QVERIFY(!box->isEnabled());
    QVERIFY(edit->isHidden() && inner->isHidden() && deep->isHidden());
    QVERIFY(!picture->isHidden());
    QCOMPARE(picture->objectName(), QStringLiteral("NoSc4"));
}

void TestSetupSound::storedMasksAreFitted_data()
{
    QTest::addColumn<FakeSoundCard>("card");
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("fitted");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("destSel");
    QTest::addColumn<QString>("firstLine");
    // Nine ticks on five lines are cut to five.
    QTest::newRow("nine on five lines") << fourDestinations() << 0 << "YYYYYYYYY" << "YYYYY" << "Player" << 0
                                        << "Master";
    // Two ticks on four recording lines are padded with "N" to "YYNN".
    QTest::newRow("two on four lines") << fourDestinations() << 1 << "YY" << "YYNN" << "Recorder" << 0
                                       << "Capture";
    // Device 0 of twoDevices has no third destination, so DestSel has no current entry (-1).
    QTest::newRow("a line without volume") << twoDevices() << 0 << "YYYYY" << "YYYNY" << "Player" << -1
                                           << "Master";
    QTest::newRow("destination 2") << fourDestinations() << 2 << "NY" << "NY" << "Other" << 0 << "Monitor";
    // "yny" is upper-cased; group 3 is the second entry of DestSel.
    QTest::newRow("destination 3") << fourDestinations() << 3 << "yny" << "YNY" << "Other" << 1 << "Aux Out";
    // An empty mask shows nothing, so OK would wait for a tick.
    QTest::newRow("nothing stored") << fourDestinations() << 0 << "" << "NNNNN" << "Player" << 0 << "Master";
}

void TestSetupSound::storedMasksAreFitted()
{
    QFETCH(FakeSoundCard, card);
    QFETCH(int, group);
    QFETCH(QString, stored);
    QFETCH(QString, fitted);
    Rig r(card);
    r.B.MixerGroup = group;
    r.B.MixerLines = stored;
    r.open();
    // value() gives an empty string if the group has no mask, which then fails the comparison.
    QCOMPARE(r.B.LineMasks.value(group), fitted);
    QCOMPARE(r.ticks(), fitted);  // the lines show the mask
    QCOMPARE(r.B.AnyLineTicked, fitted.contains(QLatin1Char('Y')));
    QTEST(r.checkedDestination(), "button");
    QTEST(r.w<QComboBox>("DestSel")->currentIndex(), "destSel");
    // DestSel is usable only when an "Other" destination (group 2 or above) is shown.
    QCOMPARE(r.w<QComboBox>("DestSel")->isEnabled(), group >= 2);
    QTEST(r.lines().value(0), "firstLine");
    QCOMPARE(r.page->MaskHasShownLine(), fitted.contains(QLatin1Char('Y')));
    // The other destinations start with no line shown.
    for (int d = 0; d < r.B.LineMasks.size(); ++d)
        if (d != group)
            QVERIFY(!r.B.LineMasks[d].contains(QLatin1Char('Y')));
    // OK hands back the fitted mask, not the stored one.
    r.ok();
    QCOMPARE(r.B.MixerLines, fitted);
}

void TestSetupSound::ticks()
{
    Rig r;
    r.B.MixerLines = QStringLiteral("Y");
    r.open();
    // "Beep" has no volume control: its tick does not stay.
    r.tick(3, true);
    QCOMPARE(r.ticks(), QStringLiteral("YNNNN"));
    QCOMPARE(r.B.LineMasks[0], QStringLiteral("YNNNN"));
    // Index 4, "Radio", keeps its tick.
    r.tick(4, true);
    QCOMPARE(r.B.LineMasks[0], QStringLiteral("YNNNY"));
    // With both ticks removed, no line is ticked and OK would be held.
    r.tick(0, false);
    r.tick(4, false);
    QVERIFY(!r.B.AnyLineTicked);
    QVERIFY(!r.page->MaskHasShownLine());
    r.tick(2, true);
    QVERIFY(r.B.AnyLineTicked);
    QVERIFY(r.page->MaskHasShownLine());
    // Each destination keeps its own mask.
    r.w<QRadioButton>("Recorder")->click();
    QCOMPARE(r.ticks(), QStringLiteral("NNNN"));
    QVERIFY(!r.B.AnyLineTicked);
    r.tick(1, true);
    // Back on the player, its mask "NNYNN" is as it was left.
    r.w<QRadioButton>("Player")->click();
    QCOMPARE(r.ticks(), QStringLiteral("NNYNN"));
    // OK hands back the destination shown at that moment and its mask.
    r.w<QRadioButton>("Recorder")->click();
    r.ok();
    QCOMPARE(r.B.MixerGroup, 1);
    QCOMPARE(r.B.MixerLines, QStringLiteral("NYNN"));
}

// Another sound card: every mask cleared, the player's lines, the new
// device's volume and recording lines, every model on it.
void TestSetupSound::anotherSoundCard()
{
    Rig r;
    r.B.MixerGroup = 1;
    r.B.MixerLines = QStringLiteral("YY");
    r.B.VolumeLine = 0;
    r.B.CardModel = mZoltrix;
    r.open();
    QVERIFY(r.B.AnyLineTicked);
    // Device 1 has three destinations of one line each, so every mask becomes "N".
    r.choose("Mixers", 1);
    QCOMPARE(r.B.MixerDevice, 1);
    QCOMPARE(r.checkedDestination(), QStringLiteral("Player"));
    QCOMPARE(r.B.MixerGroup, 0);
    QCOMPARE(r.B.LineMasks, (QStringList{"N", "N", "N"}));
    QCOMPARE(r.ticks(), QStringLiteral("N"));
    QCOMPARE(r.items("ScList"), (QStringList{"Radio native", "Speaker"}));
    QCOMPARE(r.w<QComboBox>("ScList")->currentIndex(), 1);
    QCOMPARE(r.items("Channel"), QStringList{"Mic"});
    // Only device 1's third destination is offered; the box stays disabled while the player is
    // shown.
    QCOMPARE(r.items("DestSel"), QStringList{"Sidetone"});
    QVERIFY(!r.w<QComboBox>("DestSel")->isEnabled());
    QVERIFY(r.w<QRadioButton>("Other")->isEnabled());
    // The player's lines were shown on the old masks, before the new ones.
    QVERIFY(!r.B.AnyLineTicked);
    for (const tCardSetting &e : r.B.CardSettings)
        QCOMPARE(e.MixerDevice, 1);
    // The model's own volume line is kept, and only the device changes in every entry.
    QCOMPARE(r.B.CardSettings[mZoltrix].VolumeLine, 0);
    // The same device again changes nothing.
    r.tick(0, true);
    r.choose("Mixers", 1);
    QCOMPARE(r.B.LineMasks[0], QStringLiteral("Y"));
    r.ok();
    QCOMPARE(r.B.MixerLines, QStringLiteral("Y"));
    // Back to the first card: every new mask shows nothing, and the OK rule
    // is asked again at once, so OK waits for a tick.
    const int calls = r.okCalls;
    r.choose("Mixers", 0);
    QVERIFY(!r.B.AnyLineTicked);
    QCOMPARE(r.okCalls, calls + 1);
    // One empty mask per destination of device 0: five player lines and four recording lines.
    QCOMPARE(r.B.LineMasks, (QStringList{"NNNNN", "NNNN"}));
    QCOMPARE(r.ticks(), QStringLiteral("NNNNN"));
    QVERIFY(!r.page->MaskHasShownLine());
    r.tick(1, true);
    QVERIFY(r.B.AnyLineTicked);
    QVERIFY(r.page->MaskHasShownLine());
    r.ok();
    QCOMPARE(r.B.MixerLines, QStringLiteral("NYNNN"));
}

void TestSetupSound::estimates_data()
{
    QTest::addColumn<int>("resolution");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<qint64>("maxSize");
    QTest::addColumn<QString>("rateText");
    QTest::addColumn<QString>("timeText");
    // 16 bits stereo is 4 × 44100 = 176400 bytes a second; divided by 1024 that is about 172.3. A
    // limit of 10 gives 10 × 1048576 / 176400 ≈ 59.4, shown as 59.
    QTest::newRow("16 bits stereo 44100") << 16 << 2 << 44100 << qint64(10) << decimal("172.3") << "59";
    // 22050 / 1024 ≈ 21.5; 10 × 1048576 / 22050 ≈ 475.5, shown as 476.
    QTest::newRow("8 bits mono 22050") << 8 << 1 << 22050 << qint64(10) << decimal("21.5") << "476";
    // A limit of 0 gives no time estimate.
    QTest::newRow("no size limit") << 16 << 2 << 44100 << qint64(0) << decimal("172.3") << "?";
    // Below 8 bits a sample counts as 0 bytes, so the rate is 0.0 and there is no time.
    QTest::newRow("a resolution below 8 bits") << 4 << 2 << 44100 << qint64(10) << decimal("0.0") << "?";
    // 12 bits count as one byte: 8000 / 1024 ≈ 7.8; 1048576 / 8000 ≈ 131.1, shown as 131.
    QTest::newRow("12 bits count as one byte") << 12 << 1 << 8000 << qint64(1) << decimal("7.8") << "131";
    // 88200 bytes a second; 10 × 1048576 / 88200 ≈ 118.9, rounded up to 119.
    QTest::newRow("to the nearest second") << 16 << 1 << 44100 << qint64(10) << decimal("86.1") << "119";
    // Only the low 32 bits, here 10, take part, so the result matches the first row.
    QTest::newRow("the low 32 bits of the limit") << 16 << 2 << 44100 << qint64(0x10000000A) << decimal("172.3")
                                                  << "59";
}

void TestSetupSound::estimates()
{
    QFETCH(int, resolution);
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(qint64, maxSize);
    Rig r;
    r.B.RecResolution = resolution;
    r.B.RecChannels = channels;
    r.B.RecSampleRate = rate;
    r.B.MaxSizeRecording = maxSize;
    // The "File" page's estimate is shown by the dialog's widget of that name.
    r.withRecTime = true;
    r.open();
    QTEST(r.recTime->text(), "timeText");
    // Cleared so that the update below must write it again.
    r.recTime->clear();
    QSignalSpy spy(r.page, &tSetupSound::RecTimeChanged);
    r.page->UpdateRecordingEstimates();
    QTEST(r.w<QLabel>("RecRate")->text(), "rateText");
    QTEST(r.page->RecTime(), "timeText");
    QTEST(r.recTime->text(), "timeText");
    // One signal per update, carrying the same text as the label.
    QCOMPARE(spy.size(), 1);
    QTEST(spy.at(0).at(0).toString(), "timeText");
    // The block's limit is cut to its low 32 bits, read as a signed number.
    QCOMPARE(r.B.MaxSizeRecording, int64_t(int32_t(uint32_t(maxSize))));
    // The format buttons follow the stored format; 4 or 12 bits check neither resolution button.
    QCOMPARE(r.w<QRadioButton>("Rec08")->isChecked(), resolution == 8);
    QCOMPARE(r.w<QRadioButton>("Rec16")->isChecked(), resolution == 16);
    QCOMPARE(r.w<QRadioButton>("RecMono")->isChecked(), channels == 1);
    QCOMPARE(r.w<QRadioButton>("RecStereo")->isChecked(), channels == 2);
    QCOMPARE(r.w<QComboBox>("RecSampleRate")->currentText(), QString::number(rate));
}

void TestSetupSound::formatButtons()
{
    Rig r;
    r.B.RecResolution = 16;
    r.B.RecChannels = 2;
    r.B.RecSampleRate = 22050;
    r.open();
    // 16 bits stereo at 22050 is 88200 bytes a second, 88200 / 1024 ≈ 86.1.
    QCOMPARE(r.w<QLabel>("RecRate")->text(), decimal("86.1"));
    r.w<QRadioButton>("Rec08")->click();
    QCOMPARE(r.B.RecResolution, 8);
    // 8 bits halves it to about 43.1.
    QCOMPARE(r.w<QLabel>("RecRate")->text(), decimal("43.1"));
    r.w<QRadioButton>("RecMono")->click();
    QCOMPARE(r.B.RecChannels, 1);
    // Mono halves it again to about 21.5.
    QCOMPARE(r.w<QLabel>("RecRate")->text(), decimal("21.5"));
    r.w<QRadioButton>("Rec16")->click();
    r.w<QRadioButton>("RecStereo")->click();
    QCOMPARE(r.B.RecResolution, 16);
    QCOMPARE(r.B.RecChannels, 2);
    // Choosing a recording line is stored but leaves the rate untouched.
    r.choose("Channel", 2);
    QCOMPARE(r.B.RecChannel, 2);
    QCOMPARE(r.w<QLabel>("RecRate")->text(), decimal("86.1"));
}

void TestSetupSound::sampleRate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    // Only whole numbers from 1 to 65535 are accepted; everything else beeps once and keeps the
    // old rate.
    QTest::newRow("a letter") << "22050x" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("a fraction") << "8000.5" << false;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("negative") << "-8000" << false;
    QTest::newRow("above 16 bits") << "65536" << false;
    QTest::newRow("far above") << "4294967297" << false;
    QTest::newRow("the highest") << "65535" << true;
    QTest::newRow("the lowest") << "1" << true;
    QTest::newRow("a common rate") << "48000" << true;
}

void TestSetupSound::sampleRate()
{
    QFETCH(QString, text);
    QFETCH(bool, taken);
    int beeps = 0;
    // Counts refusals without a real beep; cleanup() puts the beeper back.
    setBeeper([&] { ++beeps; });
    Rig r;
    r.B.RecResolution = 16;
    r.B.RecChannels = 2;
    r.B.RecSampleRate = 44100;
    r.open();
    // Filling the page refuses nothing.
    QCOMPARE(beeps, 0);
    const QString before = r.w<QLabel>("RecRate")->text();
    // Setting the edit text runs the page's edit handler as typing would.
    r.w<QComboBox>("RecSampleRate")->setEditText(text);
    QCOMPARE(beeps, taken ? 0 : 1);
    QCOMPARE(r.B.RecSampleRate, taken ? text.toInt() : 44100);
    if (!taken)
        QCOMPARE(r.w<QLabel>("RecRate")->text(), before);
    else
        QCOMPARE(r.w<QLabel>("RecRate")->text(), tSetupSound::RecRateText(4 * text.toInt()));
}

void TestSetupSound::sampleRateTyped()
{
    int beeps = 0;
    setBeeper([&] { ++beeps; });
    Rig r;
    r.B.RecSampleRate = 22050;
    r.open();
    auto *combo = r.w<QComboBox>("RecSampleRate");
    // Select everything so the typed keys replace "22050".
    combo->lineEdit()->selectAll();
    // Each partial text ("8", "80", "800", "8000") is a valid rate, so none of them beeps.
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("8000"));
    QCOMPARE(r.B.RecSampleRate, 8000);
    // "8000k" is refused with one beep, and the rate stays 8000.
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("k"));
    QCOMPARE(beeps, 1);
    QCOMPARE(r.B.RecSampleRate, 8000);
    // Picking from the list stores the chosen rate.
    r.choose("RecSampleRate", 3);
    QCOMPARE(r.B.RecSampleRate, 44100);
}

// The volume line: -2 none, -1 the card's own, 0 the destination, n its
// source n - 1; beyond the list it falls back to the card's own.
void TestSetupSound::volumeLine_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("item");
    // The list item is the volume line plus one; -2 selects no item at all.
    QTest::newRow("none") << -2 << -2 << -1;
    QTest::newRow("the card's own") << -1 << -1 << 0;
    QTest::newRow("the destination") << 0 << 0 << 1;
    QTest::newRow("the last source") << 4 << 4 << 5;
    // Any value above 4 or below -2 falls back to -1, item 0.
    QTest::newRow("one beyond") << 5 << -1 << 0;
    QTest::newRow("far beyond") << 40 << -1 << 0;
    QTest::newRow("below none") << -7 << -1 << 0;
}

void TestSetupSound::volumeLine()
{
    QFETCH(int, stored);
    Rig r;
    r.B.VolumeLine = stored;
    // A model other than mAztech, to show that the choice lands only in this model's entry.
    r.B.CardModel = mGemtekRC;
    r.open();
    QTEST(r.B.VolumeLine, "shown");
    QTEST(r.w<QComboBox>("ScList")->currentIndex(), "item");
    // The user's choice goes into the block and the shown model's entry.
    r.choose("ScList", 3);
    QCOMPARE(r.B.VolumeLine, 2);
    QCOMPARE(r.B.CardSettings[mGemtekRC].VolumeLine, 2);
    QCOMPARE(r.B.CardSettings[mAztech].VolumeLine, -1);
    r.choose("ScList", 0);
    QCOMPARE(r.B.VolumeLine, -1);
    QCOMPARE(r.B.CardSettings[mGemtekRC].VolumeLine, -1);
}

// A model switch: the list is rebuilt (with the fall-back), then the dialog
// reloads the entry's own value, which stays even when the list lacks it.
void TestSetupSound::volumeLineAfterAModelSwitch()
{
    // Default open() seeds mAztech's entry; the test then overwrites it with values the list
    // cannot show.
    Rig r;
    r.open();
    r.B.CardSettings[mAztech].VolumeLine = 9;
    r.B.CardModel = mAztech;
    // Rebuilding the list for the model reads its entry; 9 has no item, so the block falls back to
    // -1.
    r.page->FillVolumeLineList(mAztech);
    QCOMPARE(r.B.VolumeLine, -1);
    QCOMPARE(r.w<QComboBox>("ScList")->currentIndex(), 0);
    // The dialog reloads the entry's own value after the rebuild.
    r.B.VolumeLine = r.B.CardSettings[mAztech].VolumeLine;
    // Selecting a value the list lacks shows no item but keeps 9 in the block.
    r.page->SelectVolumeLine();
    QCOMPARE(r.w<QComboBox>("ScList")->currentIndex(), -1);
    QCOMPARE(r.B.VolumeLine, 9);
    QCOMPARE(r.B.MixerDevice, 0);
    r.B.CardSettings[mRA300].VolumeLine = -2;
    // -2 is a valid value with no item, so it stays -2 rather than falling back.
    r.page->FillVolumeLineList(mRA300);
    QCOMPARE(r.B.VolumeLine, -2);
    QCOMPARE(r.w<QComboBox>("ScList")->currentIndex(), -1);
}

// The OK rule runs after a destination change, after ticks and after the
// stored options are loaded; not after a change of mixer program, and at
// most once on a change of sound card, before the new masks.
void TestSetupSound::okRuleMoments_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("calls");
    // Switching to Recorder or back to Player asks the rule once; clicking the already checked
    // Player does not.
    QTest::newRow("recorder") << "recorder" << 1;
    QTest::newRow("player again") << "player" << 1;
    QTest::newRow("the checked button again") << "player checked" << 0;
    QTest::newRow("other") << "other" << 1;
    QTest::newRow("an entry of other") << "destsel" << 1;
    QTest::newRow("a tick") << "tick" << 1;
    // Ticking "Beep" is refused, yet the rule still runs once.
    QTest::newRow("a tick refused") << "silent tick" << 1;
    QTest::newRow("stored options") << "options" << 1;
    QTest::newRow("sound card from the player") << "device" << 1;
    // From the recorder, the device change asks the rule once for the return to the player and
    // once more after the switch.
    QTest::newRow("sound card from the recorder") << "device from recorder" << 2;
    // Changes of mixer program, volume line and recording format never ask the rule.
    QTest::newRow("mixer program") << "programs" << 0;
    QTest::newRow("volume line") << "volume line" << 0;
    QTest::newRow("recording format") << "format" << 0;
}

void TestSetupSound::okRuleMoments()
{
    QFETCH(QString, action);
    FakeSoundCard card = twoDevices();
    // Three more destinations on the first device, for "Other".
    card.devices[0].destinations.push_back({{"Monitor", 1, 1, 0}});
    card.devices[0].destinations.push_back({{"Aux", 1, 1, 0}});
    Rig r(card);
    r.B.MixerLines = QStringLiteral("Y");
    r.open();
    // For these actions the recorder is shown first, so the measured click is a real change of
    // destination.
    if (action == "device from recorder" || action == "player")
        r.w<QRadioButton>("Recorder")->click();
    // Clicks made while opening or preparing are not counted.
    const int before = r.okCalls;
    if (action == "recorder")
        r.w<QRadioButton>("Recorder")->click();
    else if (action == "player" || action == "player checked")
        r.w<QRadioButton>("Player")->click();
    else if (action == "other")
        r.w<QRadioButton>("Other")->click();
    else if (action == "destsel")
        r.choose("DestSel", 1);
    else if (action == "tick")
        r.tick(1, true);
    else if (action == "silent tick")
        r.tick(3, true);
    else if (action == "options")
        r.page->SetMixerOptions(0, 0, QStringLiteral("YYYYY"));
    else if (action.startsWith("device"))
        r.choose("Mixers", 1);
    else if (action == "programs") {
        // Goes through all three program buttons and a typed path; none of them should call the
        // rule.
        r.w<QRadioButton>("mCustom")->click();
        r.w<QLineEdit>("mPath")->setText(QStringLiteral("/usr/bin/mixer"));
        r.w<QRadioButton>("mWin95NT")->click();
        r.w<QRadioButton>("mNative")->click();
    } else if (action == "volume line")
        r.choose("ScList", 2);
    else if (action == "format") {
        r.w<QRadioButton>("Rec08")->click();
        r.w<QComboBox>("RecSampleRate")->setEditText(QStringLiteral("11025"));
        r.choose("Channel", 1);
    }
    QTEST(r.okCalls - before, "calls");
}

void TestSetupSound::mixerProgram_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("systemMixer");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("mixer");
    QTest::addColumn<bool>("systemEnabled");
    QTest::addColumn<bool>("pathEnabled");
    QTest::addColumn<QString>("path");
    const QString pav = QStringLiteral("/usr/bin/pavucontrol");
    QTest::newRow("native") << "NATIVE" << pav << "mNative" << "NATIVE" << true << false << "";
    QTest::newRow("system mixer") << "WIN95NT" << pav << "mWin95NT" << "WIN95NT" << true << false << "";
    // Without a system mixer the WIN95NT choice turns into NATIVE, and the system button is
    // disabled.
    QTest::newRow("system mixer missing") << "WIN95NT" << "" << "mNative" << "NATIVE" << false << false << "";
    QTest::newRow("custom") << "CUSTOM:/opt/My Mixer/mix" << pav << "mCustom" << "CUSTOM:/opt/My Mixer/mix" << true
                            << true << "/opt/My Mixer/mix";
    // The "custom:" prefix is matched in any letter case; the stored text is kept as written, and
    // the path after the colon is shown.
    QTest::newRow("custom in other case") << "Custom:/opt/Mix" << pav << "mCustom" << "Custom:/opt/Mix" << true
                                          << true << "/opt/Mix";
    // An unknown value checks no button and is kept as stored.
    QTest::newRow("anything else") << "SNDVOL" << pav << "" << "SNDVOL" << true << false << "";
}

void TestSetupSound::mixerProgram()
{
    QFETCH(QString, stored);
    QFETCH(QString, checked);
    Rig r;
    r.B.Mixer = stored;
    // Set before open() so the page sees it when it fills the program choice.
    QFETCH(QString, systemMixer);
    r.systemMixer = systemMixer;
    r.open();
    for (const char *b : {"mNative", "mWin95NT", "mCustom"})
        QCOMPARE(r.w<QRadioButton>(b)->isChecked(), checked == QLatin1String(b));
    QCOMPARE(r.page->NativeChecked(), checked == "mNative");
    QTEST(r.B.Mixer, "mixer");
    QTEST(r.w<QRadioButton>("mWin95NT")->isEnabled(), "systemEnabled");
    QTEST(r.w<QLineEdit>("mPath")->isEnabled(), "pathEnabled");
    QTEST(r.w<QToolButton>("mBrowse")->isEnabled(), "pathEnabled");
    QTEST(r.w<QLineEdit>("mPath")->text(), "path");
}

void TestSetupSound::mixerProgramChoices()
{
    Rig r;
    QStringList asked;
    QString answer = QStringLiteral("/usr/local/bin/My Mixer");
    // Counts calls of the file dialog and returns the answer; an empty answer means the dialog was
    // cancelled.
    r.env.GetExe = [&](QWidget *) {
        asked << QStringLiteral("asked");
        return answer;
    };
    r.open();
    r.w<QRadioButton>("mCustom")->click();
    // Choosing custom with an empty path stores just the prefix.
    QCOMPARE(r.B.Mixer, QStringLiteral("CUSTOM:"));
    QVERIFY(r.w<QLineEdit>("mPath")->isEnabled());
    // Each typed key updates the stored program text.
    QTest::keyClicks(r.w<QLineEdit>("mPath"), QStringLiteral("/usr/bin/Mix"));
    QCOMPARE(r.B.Mixer, QStringLiteral("CUSTOM:/usr/bin/Mix"));
    r.w<QToolButton>("mBrowse")->click();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(r.w<QLineEdit>("mPath")->text(), answer);
    QCOMPARE(r.B.Mixer, QStringLiteral("CUSTOM:/usr/local/bin/My Mixer"));
    answer.clear();  // the dialog cancelled
    // A cancelled browse leaves both the path and the stored program as they were.
    r.w<QToolButton>("mBrowse")->click();
    QCOMPARE(r.B.Mixer, QStringLiteral("CUSTOM:/usr/local/bin/My Mixer"));
    r.w<QRadioButton>("mWin95NT")->click();
    QCOMPARE(r.B.Mixer, QStringLiteral("WIN95NT"));
    // Path and browse are only usable while custom is checked.
    QVERIFY(!r.w<QLineEdit>("mPath")->isEnabled());
    QVERIFY(!r.w<QToolButton>("mBrowse")->isEnabled());
    r.w<QRadioButton>("mNative")->click();
    QCOMPARE(r.B.Mixer, QStringLiteral("NATIVE"));
    QVERIFY(r.page->NativeChecked());
}

// The real mixer component on the test ALSA cards: a full card and one that
// can only play; a device that cannot be opened gives way to device 0.
void TestSetupSound::alsaCards_data()
{
    // "devices" lists the mixer device names given to the sandbox; "names" are the card names the
    // page should show.
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<int>("working");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("recordingLines");
    QTest::addColumn<QString>("lines");
    const QStringList two{"kv_full", "kv_play"};
    const QStringList both{"Kelvano Test Card", "Second Card"};
    QTest::newRow("full card, recording") << two << 0 << 1 << "YYYY" << 0 << both
                                          << QStringList{"Capture", "Line", "CD", "Mic"} << "YYNY";
    // The play-only card has no recording list, and the two-line player mask stays "YY".
    QTest::newRow("play-only card") << two << 1 << 1 << "YY" << 1 << both << QStringList() << "YY";
    // "kv_gone" is not in the sandbox configuration, so stored device 1 cannot be opened. The page
    // works on device 0, and the stored "Y" is padded to five player lines.
    QTest::newRow("device gone") << QStringList{"kv_full", "kv_gone"} << 1 << 0 << "Y" << 0
                                 << QStringList{"Kelvano Test Card"} << QStringList{"Capture", "Line", "CD", "Mic"}
                                 << "YNNNN";
}

void TestSetupSound::alsaCards()
{
    QFETCH(QStringList, devices);
    QFETCH(int, stored);
    QFETCH(int, group);
    QFETCH(QString, mask);
    QFETCH(int, working);
    // A new key for every row and every run within the process.
    static int keys = 0;
    const QByteArray key = "setup" + QByteArray::number(++keys);
    AlsaSandbox sandbox;
    // Without a usable sandbox the row fails here, before any mixer is opened.
    QVERIFY(sandbox.isValid());
    sandbox.setConfig(AlsaSandbox::testCardType() + AlsaSandbox::testCard("kv_full", "full", key) +
                      AlsaSandbox::testCard("kv_play", "playonly", key + "p", "Second Card"));
    sandbox.setMixerDevices(devices);
    Rig r;
    // Keeps the environment's own mixer maker, so the page opens the sandbox's ALSA devices.
    r.realMixer = true;
    r.B.MixerDevice = stored;
    r.B.MixerGroup = group;
    r.B.MixerLines = mask;
    r.B.RecChannel = 1;
    r.open();
    QFETCH(QStringList, recordingLines);
    QFETCH(QString, lines);
    QTEST(r.items("Mixers"), "names");
    QCOMPARE(r.B.RecChannel, 1);
    // Only the full card, device 0, has a recording side.
    QCOMPARE(r.w<QRadioButton>("Recorder")->isEnabled(), working == 0);
    r.checkWorkingDevice(working, recordingLines, lines);
}

void TestSetupSound::look_data()
{
    QTest::addColumn<Edition>("edition");
    QTest::addColumn<bool>("soundCard");
    QTest::newRow("full") << Edition::Full << true;
    QTest::newRow("middle") << Edition::Middle << true;
    QTest::newRow("small") << Edition::Small << true;
    QTest::newRow("full, no sound card") << Edition::Full << false;
    QTest::newRow("small, no sound card") << Edition::Small << false;
}

// Paints the page for each edition, with and without a sound card, and saves a screenshot of each.
void TestSetupSound::look()
{
    QFETCH(Edition, edition);
    QFETCH(bool, soundCard);
    Rig r(twoDevices(), edition);
    r.env.HasWaveDevice = soundCard;
    r.B.MixerLines = QStringLiteral("YYNY");
    r.B.Mixer = QStringLiteral("CUSTOM:/usr/local/bin/mixer");
    r.open();
    // Sized to its hint and shown, so the layout is real before the width check.
    r.dialog->resize(r.dialog->sizeHint());
    r.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(r.dialog.get()));
    // The page gets at least the width its layout asks for.
    QVERIFY(r.page->Page->width() >= r.page->Page->minimumSizeHint().width());
    // The file name carries the edition's number and "card" or "nocard".
    saveShot(*r.dialog, QStringLiteral("setup-sound-%1-%2").arg(int(edition)).arg(soundCard ? "card" : "nocard"));
    // Runs the text check over every widget on the page as laid out.
    checkTextsFit(*r.page->Page);
}

// Creates the application object that the widgets need and runs every slot above.
QTEST_MAIN(TestSetupSound)
#include "tst_SetupSound.moc"
