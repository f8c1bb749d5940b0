// The settings dialog's frame and "Radio card" page, on fakes only: the COM
// ports, the port access and the help are the test's.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <stdexcept>

#include "FakeFormMixer.h"
#include "controls/ComCombo.h"
#include "dialogs/CardProperties.h"
#include "dialogs/SetupDialog.h"
#include "model/Settings.h"
#include "platform/IniFile.h"

// Registers tModel with Qt's meta-type system, so the data-driven tests can use it as a QTest
// column type and QFETCH can read it back.
Q_DECLARE_METATYPE(tModel)
using tStore = std::function<void(tSettings &)>;
// Registers the settings-editing function type, so a whole edit can travel through one QTest data
// column; an empty tStore means "no edit".
Q_DECLARE_METATYPE(tStore)

namespace {

// What the dialog is told, with the probes and the help it asked for.
struct FakeEnv {
    // COM port numbers that the fake probe reports as free. The default is COM1 and COM2, and
    // tests replace the set before the dialog is built.
    QSet<int> freePorts{1, 2};
    // Each port number the dialog probed, in call order, including probes that then throw. Tests
    // count it to see which ports were asked and how often.
    QList<int> probed;
    // Ports whose probe throws instead of answering. The dialog must cope: with port 2 failing,
    // the port list simply leaves Com2 out.
    QSet<int> failingProbes;
    // Each help topic requested, in order, so a test can check that exactly one topic was opened.
    QStringList helpTopics;
    // The environment handed to the dialog. Its callbacks capture this FakeEnv's address, so the
    // FakeEnv must outlive every dialog built from it and must not be copied or moved after
    // construction.
    SetupEnv env;

    // The defaults describe a full edition whose card in use is the RadioTrack. Tests pass the
    // opened model as the model in use, unless they check what happens when the two differ.
    explicit FakeEnv(tModel current = mRadioTrack, Edition ed = Edition::Full)
    {
        env.Ed = ed;
        env.CurrentModel = current;
        // The probe records the port before answering, so even a throwing probe is counted in
        // probed.
        env.ComPortAvailable = [this](int n) {
            probed << n;
            if (failingProbes.contains(n))
                throw std::runtime_error("probe failed");
            return freePorts.contains(n);
        };
        // The parent widget is ignored; only the topic is kept.
        env.OpenHelp = [this](QWidget *, const QString &topic) { helpTopics << topic; };
        // Every call answers 0 whatever its argument, so nothing the dialog draws at random varies
        // between runs.
        env.Random = [](int) { return 0; };
    }
};

// A snapshot of the window's settings that a dialog without a sound card
// hands back as it is when nothing is changed.
tSettings snapshot(tModel model = mRadioTrack, int port = 1)
{
    // Only the card and the mixer fields are set; the rest keep tSettings' own defaults, which
    // both sides of each comparison share.
    tSettings s;
    s.CardModel = model;
    // Hardware is derived from the model, so the two fields agree as they would in a real settings
    // file.
    s.Hardware = ModelToHardware(model);
    s.PortIndex = port;
    // -1 is what the dialog reports for a model with no volume line picked; in the volume-line
    // test that is entry 0 of the line list.
    s.VolumeLine = -1;
    // Zero mixer device, group and record channel, and empty lines, are what a dialog without a
    // wave device hands back; the mixer test checks this.
    s.MixerDevice = 0;
    s.MixerGroup = 0;
    s.RecChannel = 0;
    s.MixerLines.clear();
    return s;
}

// Every key as the settings file would hold it: two blocks are the same to
// the program exactly when these texts are.
QByteArray iniText(const tSettings &s)
{
    // The temporary directory, and the file in it, are removed when this function returns, so the
    // contents are read into memory first.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kelvano.ini"));
    {
        IniFile ini(path);
        // Empty presets and programs, so that only the settings block can make two texts differ.
        tPresetsP presets{};
        tRadioProgs programs{};
        // A marker text is returned instead of the contents, so a failed write shows up in the
        // QCOMPARE output.
        if (!WriteSettings(ini, s, presets, programs))
            return QByteArray("not written");
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("not read");
    return f.readAll();
}

// The lines in which two settings files differ, "got | expected".
QString iniDifference(const QByteArray &Got, const QByteArray &Expected)
{
    // Splitting on '\n' and trimming each line drops the '\r' of CRLF endings and any padding, so
    // only the key text itself is compared.
    const QList<QByteArray> got = Got.split('\n');
    const QList<QByteArray> expected = Expected.split('\n');
    QStringList found;
    // Runs to the longer list. QList::value returns an empty array past the end, so an extra line
    // shows up against nothing. For example, got "a\nb" and expected "a" give "b | ".
    for (qsizetype i = 0; i < std::max(got.size(), expected.size()); ++i) {
        const QByteArray g = got.value(i).trimmed();
        const QByteArray e = expected.value(i).trimmed();
        if (g != e)
            found << QString::fromLatin1(g + " | " + e);
    }
    return found.join(QLatin1String("; "));
}

// Finds a descendant of any depth by object name. When none is found it warns with the name, so a
// renamed widget is easy to trace, and returns null.
template <class T> T *part(const QWidget &d, const char *name)
{
    T *w = d.findChild<T *>(QLatin1String(name));
    if (!w)
        qWarning("no part %s", name);
    return w;
}

// isVisibleTo asks whether the widget would be visible once d is shown, so group visibility can be
// checked on a dialog that was never shown.
bool shown(const QWidget &d, const char *name)
{
    QWidget *w = part<QWidget>(d, name);
    return w && w->isVisibleTo(&d);
}

// The user clicks the model's line in the card list.
void choose(tdSetup &d, tModel m)
{
    // The list row equals the tModel value: row m is model m throughout these tests.
    QListWidget *list = part<QListWidget>(d, "HwList");
    // A real mouse click needs an exposed window, so the dialog is shown first if a test built it
    // hidden.
    if (!d.isVisible())
        d.show();
    // QVERIFY and QCOMPARE here return only from this helper on failure; the calling test still
    // records the failure.
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Tab 0 is the "Radio card" page that holds the list; the click would miss while another page
    // is current.
    d.sSetup->setCurrentIndex(0);
    // Scrolling first makes sure the item's rectangle lies inside the viewport before its centre
    // is clicked.
    list->scrollToItem(list->item(m));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(m)).center());
    // The check confirms the click landed on the intended row and not on a neighbour.
    QCOMPARE(list->currentRow(), int(m));
}

// OK's enabled state is what the dialog's acceptance rule shows; a disabled default button also
// ignores Enter.
bool okEnabled(const tdSetup &d) { return part<QPushButton>(d, "btOk")->isEnabled(); }

// The user picks entry Index of the named drop-down list.
void pick(const QWidget &d, const char *name, int Index)
{
    auto *c = part<QComboBox>(d, name);
    c->setCurrentIndex(Index);
    // QComboBox emits activated only for user interaction, not for setCurrentIndex, so the signal
    // is emitted by hand to reach the handlers that react to a user's choice.
    emit c->activated(Index);
}

// A machine with two sound cards (the page's own mixer works on Card).
void withSoundCard(FakeEnv &f, FakeSoundCard &Card)
{
    // Without HasWaveDevice the dialog treats the machine as having no sound card and hands back
    // zero mixer fields.
    f.env.HasWaveDevice = true;
    // Each call builds a new mixer on the same Card, captured by reference; Card must outlive the
    // dialog.
    f.env.MakeMixer = [&Card] { return std::unique_ptr<tFormMixer>(new FakeFormMixer(Card)); };
    // A fixed program path, so the sound page has a system mixer to offer.
    f.env.SystemMixer = [] { return QStringLiteral("/usr/bin/pavucontrol"); };
}

// Answers the next modal window with Act.
void whenModal(std::function<void(QWidget *)> Act)
{
    // A zero timer fires only once an event loop runs, which is the modal loop Execute or exec
    // starts. So callers arm this before the blocking call, never after it.
    QTimer::singleShot(0, [Act] {
        QWidget *w = QApplication::activeModalWidget();
        // When the timer fires before the modal window is up, it is armed again for the next pass
        // of the loop.
        if (!w) {
            whenModal(Act);
            return;
        }
        Act(w);
    });
}

}  // namespace

// Each private slot is one test run by QTest. A slot named X_data supplies rows to slot X, which
// reads them with QFETCH, and each test builds its own FakeEnv and dialog.
class TestSetupDialog : public QObject {
    Q_OBJECT
private slots:
    void frameAndPagesByEdition_data();
    void frameAndPagesByEdition();
    void cardListAndPortCaptions();
    void okWithoutChangesHandsBackTheSnapshot();
    void okHandsBackExactlyWhatChanged();
    void cancelAndEscapeHandBackNothing();
    void withoutASoundCardNoMixerSettingsGoBack();
    void withSoundCardsOkHandsBackTheSnapshotCancelNothing_data();
    void withSoundCardsOkHandsBackTheSnapshotCancelNothing();
    void volumeLineOfEachModelSurvivesSwitches();
    void portsSurviveModelSwitches();
    void cardDefaultsPerModel_data();
    void cardDefaultsPerModel();
    void maskedJapaneseBandAndThresholdComeBackAfterSwitching();
    void theTunedCheckEnablesOnlyItsPeriod();
    void installedDriverLabelFollowsTheCardInUse_data();
    void installedDriverLabelFollowsTheCardInUse();
    void refusedPortAccessBlocksOkUntilASerialRadio();
    void noFreeSerialPortDoesNotBlockOk();
    void shownPortIsTheOneHandedBack_data();
    void shownPortIsTheOneHandedBack();
    void comListHoldsOurOwnPortWithoutAProbe();
    void aComPortThatIsGoneIsNotListed();
    void outOfRangeSettingsShowClampedValues();
    void storedValuesOutsideTheControlsComeBackWithoutAnEdit_data();
    void storedValuesOutsideTheControlsComeBackWithoutAnEdit();
    void helpOpensTheSettingsTopic();
    void propertiesShowTheModelChosenInTheList();
};

void TestSetupDialog::frameAndPagesByEdition_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<QStringList>("tabs");
    // The full edition has all nine pages in this order; "middle" lacks Meter, and "small" lacks
    // both Meter and File.
    const QStringList all{"Radio card", "General", "Colors", "Buttons", "Keyboard",
                          "Scanner", "Sound control", "Meter", "File"};
    QStringList middle = all;
    middle.removeAll(QStringLiteral("Meter"));
    QStringList small = middle;
    small.removeAll(QStringLiteral("File"));
    QTest::newRow("full") << int(Edition::Full) << all;
    QTest::newRow("middle") << int(Edition::Middle) << middle;
    QTest::newRow("small") << int(Edition::Small) << small;
}

void TestSetupDialog::frameAndPagesByEdition()
{
    QFETCH(int, edition);
    QFETCH(QStringList, tabs);
    // The edition travels through the data column as int and is cast back, so Edition needs no
    // meta-type registration.
    FakeEnv f(mRadioTrack, static_cast<Edition>(edition));
    tdSetup d(snapshot(), f.env);
    QCOMPARE(d.windowTitle(), QString("Kelvano settings"));
    QTabWidget *notebook = part<QTabWidget>(d, "sSetup");
    QVERIFY(notebook);
    QStringList captions;
    for (int i = 0; i < notebook->count(); ++i)
        captions << notebook->tabText(i);
    QCOMPARE(captions, tabs);
    // The dialog opens on the first page, "Radio card", which choose() also relies on.
    QCOMPARE(notebook->currentIndex(), 0);
    QCOMPARE(part<QPushButton>(d, "btHelp")->text(), QString("Help"));
    QCOMPARE(part<QPushButton>(d, "btCancel")->text(), QString("Cancel"));
    // OK is the default button, so Enter anywhere in the dialog presses it; several tests close
    // the dialog that way.
    QVERIFY(part<QPushButton>(d, "btOk")->isDefault());
}

void TestSetupDialog::cardListAndPortCaptions()
{
    FakeEnv f;
    tdSetup d(snapshot(mAztech), f.env);
    QListWidget *list = part<QListWidget>(d, "HwList");
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    // The ten rows follow tModel order, so the current row is the opened model's value.
    QCOMPARE(lines, (QStringList{"AimsLab Radiotrack", "Reveal RA300", "Gemtek Wizard Radio", "Gemtek RadioMan",
                                 "Justy RadionMaru", "Unit Rajikoma", "Zoltrix Radio Plus 108",
                                 "Aztech/PackardBell/Express FM radio card", "AimsLab Radiotrack II",
                                 "Gemtek Radio card"}));
    QCOMPARE(list->currentRow(), int(mAztech));
    // Object name and caption of every port button in the RadioTrack, Aztech, Zoltrix and Gemtek
    // groups. Button k of a group is port index k, so ZoltrixPort_0360, the sixth Zoltrix button,
    // is index 6.
    const struct {
        const char *name;
        const char *caption;
    } buttons[] = {
        {"Radiotrack_030C", "30Ch (default)"},    {"Radiotrack_020C", "20Ch (alternate)"},
        {"Aztech_0350", "350h (default)"},        {"Aztech_0358", "358h (alternate)"},
        {"ZoltrixPort_030C", "30Ch (default)"},   {"ZoltrixPort_020C", "20Ch (alternate)"},
        {"ZoltrixPort_0300", "300h (alternate 1)"}, {"ZoltrixPort_0320", "320h (alternate 2)"},
        {"ZoltrixPort_0340", "340h (default)"},   {"ZoltrixPort_0360", "360h (alternate 3)"},
        {"GemtekRC_034C", "34Ch (default)"},      {"GemtekRC_020C", "20Ch (alternate 1)"},
        {"GemtekRC_024C", "24Ch (alternate 2)"},  {"GemtekRC_030C", "30Ch (alternate 3)"},
    };
    for (const auto &b : buttons)
        QCOMPARE(part<QRadioButton>(d, b.name)->text(), QString(b.caption));
    // The groups start with their first button checked, GemtekRC with none.
    QVERIFY(part<QRadioButton>(d, "Radiotrack_030C")->isChecked());
    QVERIFY(part<QRadioButton>(d, "ZoltrixPort_030C")->isChecked());
    for (const char *g : {"GemtekRC_034C", "GemtekRC_020C", "GemtekRC_024C", "GemtekRC_030C"})
        QVERIFY(!part<QRadioButton>(d, g)->isChecked());
    // Opened on Aztech, only the Aztech group is visible; the serial, other port groups, and the
    // two warning groups are hidden.
    QVERIFY(shown(d, "gAztech"));
    for (const char *g : {"gSerial", "gRadiotrack", "gZoltrix", "gGemtek_RadioCard", "gWinNT", "gNoSerials"})
        QVERIFY2(!shown(d, g), g);
    QCOMPARE(part<QLabel>(d, "Installed_Aztech")->text(), QString("Kelvano is currently\nusing this driver"));
    QCOMPARE(part<QToolButton>(d, "btProperties")->text(), QString("Click to show properties"));
    QCOMPARE(part<QCheckBox>(d, "xCheckIfTuned")->text(), QString("Check signal strenght every"));
    QCOMPARE(part<QLabel>(d, "LStrenght")->text(), QString("Strenght"));
    QCOMPARE(part<QLabel>(d, "LWeak")->text(), QString("wk"));
    QCOMPARE(part<QLabel>(d, "LStrong")->text(), QString("st"));
    QCOMPARE(part<QCheckBox>(d, "xJapFM")->text(), QString("Japanese FM frequencies"));
    QCOMPARE(part<QLabel>(d, "lWinNT")->text(),
             QString("\nThe operating system installed in this computer is WinNT and the driver Giveio.sys is not "
                     "loaded"));
    QCOMPARE(part<QLabel>(d, "lNoSerials")->text(),
             QString("In your computer seems that there aren't free serial ports. In this case you can't use this "
                     "device. If a serial radio device was installed, try to launch the Reconfigure program from the "
                     "Kelvano group."));
    // The tuned-check period runs 1 to 60 and the threshold slider ends at 3; values stored
    // outside these ranges are tested further down.
    QCOMPARE(part<QSpinBox>(d, "StTime")->minimum(), 1);
    QCOMPARE(part<QSpinBox>(d, "StTime")->maximum(), 60);
    QCOMPARE(part<QSlider>(d, "SStrenght")->maximum(), 3);
}

void TestSetupDialog::okWithoutChangesHandsBackTheSnapshot()
{
    // Loading the page runs no handler: the block is handed back as it
    // came, also for a model on a serial port.
    for (tModel m : {mRadioTrack, mRadioTrackII, mRajikoma, mGemtekRC}) {
        FakeEnv f(m);
        tSettings s = snapshot(m, 2);
        s.CheckIfTuned = true;
        s.CheckIfTunedSec = 17;
        // Execute edits out in place and returns true only on OK; s stays as the reference copy.
        tSettings out = s;
        // Armed before Execute, because Execute blocks in the modal loop until the dialog closes.
        whenModal([](QWidget *w) { part<QPushButton>(*w, "btOk")->click(); });
        QVERIFY(tdSetup::Execute(nullptr, out, f.env));
        // Equal settings-file texts mean the program sees the two blocks as the same.
        QCOMPARE(iniText(out), iniText(s));
    }
}

void TestSetupDialog::okHandsBackExactlyWhatChanged()
{
    FakeEnv f(mRadioTrack);
    const tSettings s = snapshot(mRadioTrack, 1);
    tSettings out = s;
    whenModal([](QWidget *w) {
        auto &d = *static_cast<tdSetup *>(w);
        // Switching to Zoltrix makes the Zoltrix group the one whose port goes back.
        choose(d, mZoltrix);
        part<QRadioButton>(d, "ZoltrixPort_0360")->click();
        part<QCheckBox>(d, "xCheckIfTuned")->click();
        part<QSpinBox>(d, "StTime")->setValue(9);  // as typed
        part<QPushButton>(d, "btOk")->click();
    });
    QVERIFY(tdSetup::Execute(nullptr, out, f.env));
    tSettings expected = s;
    expected.CardModel = mZoltrix;
    expected.Hardware = ModelToHardware(mZoltrix);
    // ZoltrixPort_0360 is the sixth Zoltrix button, so the port index handed back is 6.
    expected.PortIndex = 6;
    expected.CheckIfTuned = true;
    expected.CheckIfTunedSec = 9;
    QCOMPARE(iniText(out), iniText(expected));
}

void TestSetupDialog::cancelAndEscapeHandBackNothing()
{
    // Cancel, Escape and a window close must all reject and leave out untouched.
    const std::function<void(tdSetup &)> closers[] = {
        [](tdSetup &d) { part<QPushButton>(d, "btCancel")->click(); },
        [](tdSetup &d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](tdSetup &d) { d.close(); },
    };
    for (const auto &close : closers) {
        FakeEnv f(mRadioTrack);
        const tSettings s = snapshot(mRadioTrack, 1);
        tSettings out = s;
        whenModal([close](QWidget *w) {
            auto &d = *static_cast<tdSetup *>(w);
            // Changes on several models.
            part<QRadioButton>(d, "Radiotrack_020C")->click();
            // Changes on both RadioTrack and GemtekRC, plus the Japanese box, so a reject that
            // kept any one model's edits would show in the text.
            choose(d, mGemtekRC);
            part<QRadioButton>(d, "GemtekRC_024C")->click();
            part<QCheckBox>(d, "xJapFM")->click();
            close(d);
        });
        // A rejected Execute returns false and leaves out as it was given.
        QVERIFY(!tdSetup::Execute(nullptr, out, f.env));
        QCOMPARE(iniText(out), iniText(s));
    }
}

void TestSetupDialog::withoutASoundCardNoMixerSettingsGoBack()
{
    FakeEnv f(mRadioTrack);
    tSettings s = snapshot(mRadioTrack, 1);
    // Mixer values as if a sound card had been set up before; this machine has none, since
    // HasWaveDevice is not set.
    s.MixerDevice = 1;
    s.MixerGroup = 1;
    s.RecChannel = 2;
    s.MixerLines = QStringLiteral("YNY");
    tSettings out = s;
    whenModal([](QWidget *w) { part<QPushButton>(*w, "btOk")->click(); });
    QVERIFY(tdSetup::Execute(nullptr, out, f.env));
    // OK hands back zero device, group and channel and empty lines, not the stored ones.
    QCOMPARE(out.MixerDevice, 0);
    QCOMPARE(out.MixerGroup, 0);
    QCOMPARE(out.RecChannel, 0);
    QCOMPARE(out.MixerLines, QString());
    // A second dialog, built without being shown, checks that every per-model card entry also
    // starts with mixer device 0.
    const tdSetup d(s, f.env);
    for (const tCardSetting &c : d.GetBlock().CardSettings)
        QCOMPARE(c.MixerDevice, 0);
}

// The whole dialog on a machine with two sound cards: OK without a change
// hands back the window's settings as they came, the second card's
// included; Cancel after changes on every page hands back nothing.
void TestSetupDialog::withSoundCardsOkHandsBackTheSnapshotCancelNothing_data()
{
    QTest::addColumn<tModel>("model");
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<int>("volumeLine");
    QTest::addColumn<int>("recChannel");
    QTest::addColumn<QString>("mixer");
    // Each row pairs a model with a sound-card device, a destination group, the line mask, a
    // volume line (-2 in the last row, one that no list entry stands for), a recording channel and
    // a mixer choice.
    QTest::newRow("second card, another destination") << mAztech << 1 << 2 << "Y" << 0 << 0 << "NATIVE";
    QTest::newRow("first card, recording side") << mRadioTrackII << 0 << 1 << "NYYN" << 4 << 2
                                                << "CUSTOM:/opt/Mix/mixer";
    QTest::newRow("first card, no volume line") << mRajikoma << 0 << 0 << "YYYNY" << -2 << 3 << "WIN95NT";
}

void TestSetupDialog::withSoundCardsOkHandsBackTheSnapshotCancelNothing()
{
    QFETCH(tModel, model);
    // The same fake card serves both dialogs below; each withSoundCard call builds new mixers on
    // it.
    FakeSoundCard card = typicalCard();
    tSettings s = snapshot(model, 2);
    QFETCH(int, device);
    s.MixerDevice = device;
    QFETCH(int, group);
    s.MixerGroup = group;
    QFETCH(QString, lines);
    s.MixerLines = lines;
    QFETCH(int, volumeLine);
    s.VolumeLine = volumeLine;
    QFETCH(int, recChannel);
    s.RecChannel = recChannel;
    QFETCH(QString, mixer);
    s.Mixer = mixer;
    // Recording and tuned-check values away from the ones snapshot leaves, so that OK passing them
    // through unchanged is actually tested.
    s.RecResolution = 8;
    s.RecChannels = 1;
    s.RecSampleRate = 11025;
    s.MaxSizeRecording = 700;
    s.CheckIfTuned = true;
    s.CheckIfTunedSec = 17;
    {
        // A fresh FakeEnv for each dialog, since each env's callbacks point back at their own
        // FakeEnv.
        FakeEnv f(model);
        withSoundCard(f, card);
        tSettings out = s;
        whenModal([](QWidget *w) { part<QPushButton>(*w, "btOk")->click(); });
        QVERIFY(tdSetup::Execute(nullptr, out, f.env));
        QCOMPARE(iniText(out), iniText(s));
    }
    {
        FakeEnv f(model);
        withSoundCard(f, card);
        tSettings out = s;
        whenModal([](QWidget *w) {
            auto &d = *static_cast<tdSetup *>(w);
            pick(d, "ScList", 1);
            // 1 - device toggles between the two sound cards, whichever one the block started on.
            pick(d, "Mixers", 1 - d.GetBlock().MixerDevice);
            // Setting the check state directly stands in for a user's tick in the source list.
            part<QListWidget>(d, "SourceSel")->item(0)->setCheckState(Qt::Checked);
            part<QRadioButton>(d, "Rec16")->click();
            part<QRadioButton>(d, "mNative")->click();
            choose(d, mZoltrix);
            part<QPushButton>(d, "btCancel")->click();
        });
        QVERIFY(!tdSetup::Execute(nullptr, out, f.env));
        QCOMPARE(iniText(out), iniText(s));
    }
}

// Each model keeps its own volume line through the sound page, also one
// that the sound card's list does not hold; OK hands back the shown
// model's, on the sound card in use.
void TestSetupDialog::volumeLineOfEachModelSurvivesSwitches()
{
    FakeSoundCard card = typicalCard();
    FakeEnv f(mRadioTrack);
    withSoundCard(f, card);
    tSettings s = snapshot(mRadioTrack, 1);
    s.MixerLines = QStringLiteral("Y");
    s.VolumeLine = 2;
    tdSetup d(s, f.env);
    QComboBox *lines = part<QComboBox>(d, "ScList");
    QCOMPARE(lines->currentIndex(), 3);
    choose(d, mZoltrix);
    QCOMPARE(lines->currentIndex(), 0);  // its default, the card's own
    QCOMPARE(d.GetBlock().VolumeLine, -1);
    pick(d, "ScList", 5);
    QCOMPARE(d.GetBlock().VolumeLine, 4);
    choose(d, mRadioTrack);
    QCOMPARE(lines->currentIndex(), 3);
    QCOMPARE(d.GetBlock().VolumeLine, 2);
    choose(d, mZoltrix);
    QCOMPARE(lines->currentIndex(), 5);
    QCOMPARE(d.GetBlock().VolumeLine, 4);
    // The USB card has one line: Zoltrix's line 4 is none of its lines,
    // and stays Zoltrix's after a switch.
    pick(d, "Mixers", 1);
    QCOMPARE(lines->count(), 2);
    QCOMPARE(lines->currentIndex(), -1);
    choose(d, mAztech);
    // The new card's player mask shows no line yet: a port group shown
    // evaluates the OK rule, which now refuses; a tick lets OK again.
    QVERIFY(!okEnabled(d));
    part<QListWidget>(d, "SourceSel")->item(0)->setCheckState(Qt::Checked);
    QVERIFY(okEnabled(d));
    choose(d, mZoltrix);
    QCOMPARE(lines->currentIndex(), -1);
    QCOMPARE(d.GetBlock().VolumeLine, 4);
    // The sound card chosen stays in use across model switches, while each model keeps its own
    // volume line.
    QCOMPARE(d.GetBlock().MixerDevice, 1);
    choose(d, mRadioTrack);
    QCOMPARE(d.GetBlock().VolumeLine, 2);
    QCOMPARE(d.GetBlock().MixerDevice, 1);
    pick(d, "ScList", 1);
    part<QPushButton>(d, "btOk")->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.GetBlock().CardModel, mRadioTrack);
    QCOMPARE(d.GetBlock().VolumeLine, 0);
    QCOMPARE(d.GetBlock().MixerDevice, 1);
    QCOMPARE(d.GetBlock().MixerLines, QStringLiteral("Y"));
}

void TestSetupDialog::portsSurviveModelSwitches()
{
    FakeEnv f(mRA300);
    // RA300 and RadioTrack share the Radiotrack button group, but each model's entry keeps its own
    // port index.
    tdSetup d(snapshot(mRA300, 1), f.env);
    choose(d, mRA300);
    // Radiotrack_020C is button 2, so RA300's port becomes 2 while RadioTrack stays at 1.
    part<QRadioButton>(d, "Radiotrack_020C")->click();
    choose(d, mZoltrix);
    QVERIFY(part<QRadioButton>(d, "ZoltrixPort_030C")->isChecked());  // Zoltrix's default, index 1
    // ZoltrixPort_0340 is the fifth Zoltrix button, so Zoltrix's port becomes 5.
    part<QRadioButton>(d, "ZoltrixPort_0340")->click();
    choose(d, mRadioTrack);  // the same group: its own entry's port
    QVERIFY(part<QRadioButton>(d, "Radiotrack_030C")->isChecked());
    choose(d, mRA300);
    QVERIFY(part<QRadioButton>(d, "Radiotrack_020C")->isChecked());
    QCOMPARE(d.GetBlock().PortIndex, 2);
    choose(d, mZoltrix);
    QVERIFY(part<QRadioButton>(d, "ZoltrixPort_0340")->isChecked());
    QCOMPARE(d.GetBlock().PortIndex, 5);
    choose(d, mRA300);
    part<QPushButton>(d, "btOk")->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.GetBlock().CardModel, mRA300);
    QCOMPARE(d.GetBlock().PortIndex, 2);
}

void TestSetupDialog::cardDefaultsPerModel_data()
{
    QTest::addColumn<tModel>("model");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("sliderEnabled");
    QTest::addColumn<bool>("japaneseEnabled");
    QTest::addColumn<int>("port");
    // Only RadioTrack II starts with the tuned check on and has both the threshold slider and the
    // Japanese band. Wizard and GemtekRC have only the band, RA300 and Zoltrix neither. Wizard's
    // default port is 2, the others' 1.
    QTest::newRow("RadioTrack II") << mRadioTrackII << true << true << true << 1;
    QTest::newRow("RA300") << mRA300 << false << false << false << 1;
    QTest::newRow("Wizard") << mWizard << false << false << true << 2;
    QTest::newRow("Zoltrix") << mZoltrix << false << false << false << 1;
    QTest::newRow("GemtekRC") << mGemtekRC << false << false << true << 1;
}

void TestSetupDialog::cardDefaultsPerModel()
{
    QFETCH(tModel, model);
    QFETCH(bool, checked);
    QFETCH(bool, sliderEnabled);
    QFETCH(bool, japaneseEnabled);
    QFETCH(int, port);
    // The dialog opens on another model, Aztech, so everything checked after choose() comes from
    // the chosen model's own entry.
    FakeEnv f(mAztech);
    // COM3 is free as well, so a serial model's default port is listed.
    f.freePorts = {1, 2, 3};
    tSettings s = snapshot(mAztech, 2);
    // The opposite of the model's default, with a 40 s period and threshold 0, so the assertions
    // prove the defaults are not taken from the opening settings.
    s.CheckIfTuned = !checked;
    s.CheckIfTunedSec = 40;
    s.CheckIfTunedST = 0;
    tdSetup d(s, f.env);
    choose(d, model);
    QCOMPARE(part<QCheckBox>(d, "xCheckIfTuned")->isChecked(), checked);
    // Every model's entry starts with a 2 s period and threshold 3, whatever the window's settings
    // held.
    QCOMPARE(part<QSpinBox>(d, "StTime")->value(), 2);
    QCOMPARE(part<QSlider>(d, "SStrenght")->value(), 3);
    QCOMPARE(part<QSlider>(d, "SStrenght")->isEnabled(), sliderEnabled);
    QCOMPARE(part<QCheckBox>(d, "xJapFM")->isEnabled(), japaneseEnabled);
    QVERIFY(!part<QCheckBox>(d, "xJapFM")->isChecked());
    const tSetupBlock &b = d.GetBlock();
    QCOMPARE(b.CheckIfTuned, checked);
    QCOMPARE(b.CheckIfTunedSec, 2);
    QCOMPARE(b.CheckIfTunedST, 3);
    QCOMPARE(b.PortIndex, port);
    QCOMPARE(b.VolumeLine, -1);
}

void TestSetupDialog::maskedJapaneseBandAndThresholdComeBackAfterSwitching()
{
    // RadioTrack has neither the Japanese band nor a threshold.
    FakeEnv f(mRadioTrack);
    tSettings s = snapshot(mRadioTrack, 1);
    s.JapaneseFM = true;
    s.CheckIfTunedST = 1;
    tdSetup d(s, f.env);
    QCheckBox *jfm = part<QCheckBox>(d, "xJapFM");
    // On open a model without the band shows the box disabled and unchecked, and the block reports
    // false and threshold 3, until the model's entry is loaded.
    QVERIFY(!jfm->isEnabled());
    QVERIFY(!jfm->isChecked());
    QCOMPARE(part<QSlider>(d, "SStrenght")->value(), 3);
    QVERIFY(!part<QSlider>(d, "SStrenght")->isEnabled());
    QCOMPARE(d.GetBlock().JapaneseFM, false);
    QCOMPARE(d.GetBlock().CheckIfTunedST, 3);
    // A click on the line already chosen loads the model's entry as well:
    // the entry holds the window's values as they were.
    choose(d, mRadioTrack);
    QCOMPARE(d.GetBlock().JapaneseFM, true);
    QCOMPARE(d.GetBlock().CheckIfTunedST, 1);
    // Away and back: the same.
    choose(d, mWizard);
    QCOMPARE(d.GetBlock().JapaneseFM, false);
    choose(d, mRadioTrack);
    QCOMPARE(d.GetBlock().JapaneseFM, true);
    QVERIFY(jfm->isChecked());
    QVERIFY(!jfm->isEnabled());
    QCOMPARE(d.GetBlock().CheckIfTunedST, 1);
    // Back on RadioTrack the slider shows the stored threshold 1 although it stays disabled.
    QCOMPARE(part<QSlider>(d, "SStrenght")->value(), 1);

    // A model with both keeps its choice through a switch.
    FakeEnv g(mRadioTrackII);
    tSettings t = snapshot(mRadioTrackII, 2);
    t.JapaneseFM = true;
    t.CheckIfTuned = true;
    t.CheckIfTunedST = 1;
    // A second, independent dialog on RadioTrack II, a model with both controls enabled.
    tdSetup e(t, g.env);
    QVERIFY(part<QCheckBox>(e, "xJapFM")->isChecked());
    QVERIFY(part<QSlider>(e, "SStrenght")->isEnabled());
    choose(e, mGemtekRC);
    // GemtekRC's own entry has the Japanese box unticked; RadioTrack II's ticked box comes back
    // with its entry.
    QVERIFY(!part<QCheckBox>(e, "xJapFM")->isChecked());
    choose(e, mRadioTrackII);
    QVERIFY(part<QCheckBox>(e, "xJapFM")->isChecked());
    QCOMPARE(e.GetBlock().JapaneseFM, true);
    QCOMPARE(e.GetBlock().CheckIfTunedST, 1);
    // The port 2 of the opening settings survives the round trip.
    QCOMPARE(e.GetBlock().PortIndex, 2);
}

void TestSetupDialog::theTunedCheckEnablesOnlyItsPeriod()
{
    FakeEnv f(mRadioTrackII);
    tSettings s = snapshot(mRadioTrackII, 1);
    s.CheckIfTuned = false;
    tdSetup d(s, f.env);
    QSpinBox *period = part<QSpinBox>(d, "StTime");
    QSlider *slider = part<QSlider>(d, "SStrenght");
    // At opening the slider follows the model only; the period starts
    // enabled whatever the box says.
    QVERIFY(slider->isEnabled());
    QVERIFY(period->isEnabled());
    // The first click turns the check on; the second turns it off, which disables only the period
    // spin box.
    part<QCheckBox>(d, "xCheckIfTuned")->click();
    QVERIFY(d.GetBlock().CheckIfTuned);
    part<QCheckBox>(d, "xCheckIfTuned")->click();
    QVERIFY(!period->isEnabled());
    QVERIFY(slider->isEnabled());
    // A switch leaves the period as it is and takes the box into account
    // for the slider.
    choose(d, mGemtekRC);
    QVERIFY(!period->isEnabled());
    choose(d, mRadioTrackII);
    // After a switch the slider is enabled only while the tuned check is on; here it is off, so
    // the slider is disabled.
    QVERIFY(!slider->isEnabled());
    // Even a disabled slider's value change reaches the block as the threshold.
    slider->setValue(2);  // as dragged
    QCOMPARE(d.GetBlock().CheckIfTunedST, 2);
}

void TestSetupDialog::installedDriverLabelFollowsTheCardInUse_data()
{
    QTest::addColumn<tModel>("inUse");
    QTest::addColumn<tModel>("shownModel");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("visible");
    // Each row names the "installed driver" label of the group shown for shownModel. It is visible
    // only when that model is the one in use; sharing a group, as RA300 does with RadioTrack, is
    // not enough.
    QTest::newRow("Zoltrix in use") << mZoltrix << mZoltrix << "Installed_Zoltrix" << true;
    QTest::newRow("Aztech shown, Zoltrix in use") << mZoltrix << mAztech << "Installed_Aztech" << false;
    QTest::newRow("RA300 shares RadioTrack's group") << mRadioTrack << mRA300 << "Installed_Radiotrack" << false;
    QTest::newRow("RadioTrack in use") << mRadioTrack << mRadioTrack << "Installed_Radiotrack" << true;
    QTest::newRow("serial in use") << mRajikoma << mRajikoma << "Installed_Serial" << true;
    QTest::newRow("another serial") << mRajikoma << mWizard << "Installed_Serial" << false;
}

void TestSetupDialog::installedDriverLabelFollowsTheCardInUse()
{
    QFETCH(tModel, inUse);
    QFETCH(tModel, shownModel);
    QFETCH(QString, label);
    QFETCH(bool, visible);
    FakeEnv f(inUse);
    // The snapshot uses the model's catalogue default port, so the dialog opens on a consistent
    // setting.
    tdSetup d(snapshot(inUse, DevCapsCatalogue()[inUse].DefaultPort), f.env);
    if (shownModel != inUse)
        choose(d, shownModel);
    QCOMPARE(shown(d, label.toLatin1().constData()), visible);
}

void TestSetupDialog::refusedPortAccessBlocksOkUntilASerialRadio()
{
    FakeEnv f(mWizard);
    // With port access refused, models that need I/O ports show the gWinNT warning instead of
    // their port group and block OK; serial models are unaffected.
    f.env.PortAccessRefused = true;
    tdSetup d(snapshot(mWizard, 2), f.env);
    QVERIFY(okEnabled(d));
    QVERIFY(!shown(d, "gWinNT"));
    QVERIFY(shown(d, "gSerial"));
    choose(d, mAztech);
    QVERIFY(shown(d, "gWinNT"));
    QVERIFY(!shown(d, "gAztech"));
    QVERIFY(!okEnabled(d));
    // The block also records that the port driver is missing while such a model is shown.
    QVERIFY(d.GetBlock().PortDriverMissing);
    // Enter does nothing while OK is disabled.
    QTest::keyClick(&d, Qt::Key_Return);
    // The dialog is still open, since the disabled default button ignored Enter.
    QVERIFY(d.isVisible());
    choose(d, mRadioMan);
    QVERIFY(!shown(d, "gWinNT"));
    QVERIFY(shown(d, "gSerial"));
    QVERIFY(okEnabled(d));
    // Once a serial model is shown, Enter reaches the enabled OK and accepts with that model.
    QTest::keyClick(&d, Qt::Key_Return);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.GetBlock().CardModel, mRadioMan);

    // Opened on a card that needs the ports: blocked at once.
    FakeEnv g(mRadioTrack);
    g.env.PortAccessRefused = true;
    tdSetup e(snapshot(mRadioTrack, 1), g.env);
    // Opened directly on a port-based model, OK is blocked before any user action.
    QVERIFY(!okEnabled(e));
    QVERIFY(shown(e, "gWinNT"));
    QVERIFY(!shown(e, "gRadiotrack"));
}

void TestSetupDialog::noFreeSerialPortDoesNotBlockOk()
{
    FakeEnv f(mRadioTrack);
    // No free serial port at all: a serial model shows gNoSerials in place of its port list, yet
    // OK stays enabled.
    f.freePorts.clear();
    tdSetup d(snapshot(mRadioTrack, 1), f.env);
    choose(d, mRajikoma);
    QVERIFY(shown(d, "gNoSerials"));
    QVERIFY(!shown(d, "gSerial"));
    QVERIFY(okEnabled(d));
    part<QPushButton>(d, "btOk")->click();
    QCOMPARE(d.GetBlock().CardModel, mRajikoma);
    // The port handed back is the model's entry port, 2, not one taken from the empty list.
    QCOMPARE(d.GetBlock().PortIndex, 2);  // the entry's, COM2 by default
}

void TestSetupDialog::comListHoldsOurOwnPortWithoutAProbe()
{
    FakeEnv f(mRadioMan);
    // Port 3 is the port of the card in use, RadioMan, so the dialog lists it without probing;
    // port 2's probe throws, so Com2 is left out.
    f.env.CurrentPort = 3;
    f.freePorts = {1, 6};
    f.failingProbes = {2};
    tdSetup d(snapshot(mRadioMan, 3), f.env);
    TComCombo *ports = part<TComCombo>(d, "Port_Serial");
    QStringList entries;
    for (int i = 0; i < ports->count(); ++i)
        entries << ports->itemText(i);
    // Com1 and Com6 answer free, Com3 is the card in use, and the others are either taken or
    // failed.
    QCOMPARE(entries, (QStringList{"Com1", "Com3", "Com6"}));
    QVERIFY(!f.probed.contains(3));
    // Seven probes, none of them for port 3. The same count after the switches below shows the
    // list is built only once.
    QCOMPARE(f.probed.size(), 7);
    QCOMPARE(ports->currentText(), QString("Com3"));
    // The list is built once: switching models probes nothing again.
    choose(d, mWizard);
    choose(d, mRadioMan);
    QCOMPARE(f.probed.size(), 7);
    // Choosing a port writes its number.
    ports->setCurrentIndex(2);
    emit ports->activated(2);
    // Entry 2 is Com6, so the block takes port number 6, not the entry index.
    QCOMPARE(d.GetBlock().PortIndex, 6);
    choose(d, mWizard);
    choose(d, mRadioMan);
    QCOMPARE(ports->currentText(), QString("Com6"));

    // Another model in use: its port is probed like any other.
    FakeEnv g(mRadioTrack);
    g.env.CurrentPort = 3;
    // The card in use is RadioTrack, so port 3 is not the program's own and is probed like the
    // rest.
    tdSetup e(snapshot(mRadioMan, 3), g.env);
    QVERIFY(g.probed.contains(3));
}

void TestSetupDialog::aComPortThatIsGoneIsNotListed()
{
    FakeEnv f(mWizard);
    f.freePorts = {1, 2};
    // The stored port, 4, is not free, so the list holds only Com1 and Com2.
    tdSetup d(snapshot(mWizard, 4), f.env);
    TComCombo *ports = part<TComCombo>(d, "Port_Serial");
    QCOMPARE(ports->count(), 2);
    // No entry for COM4: none shows selected, and the stored port is kept
    // until the user picks one.
    QCOMPARE(ports->currentIndex(), -1);
    QCOMPARE(ports->currentText(), QString());
    QCOMPARE(d.GetBlock().PortIndex, 4);
    QVERIFY(okEnabled(d));
    ports->setCurrentIndex(0);
    emit ports->activated(0);
    // Picking entry 0 (Com1) replaces the stored 4 with 1.
    QCOMPARE(d.GetBlock().PortIndex, 1);
}

// What the port list shows is what OK hands back: a serial radio at its
// default port (COM2) where only COM1 exists shows no port, not "Com1".
void TestSetupDialog::shownPortIsTheOneHandedBack_data()
{
    QTest::addColumn<tModel>("opened");  // the model the dialog opens on
    QTest::addColumn<int>("port");
    QTest::addColumn<QList<int>>("clicks");  // the models then chosen in the list
    // Row 1 opens a serial model at its port 2. Row 2 opens RadioTrack at port 1 and chooses
    // RadioMan, whose own entry holds port 2. Row 3 goes to Aztech and back to Rajikoma. In every
    // row only COM1 exists.
    QTest::newRow("first start, serial radio") << mWizard << 2 << QList<int>{};
    QTest::newRow("serial radio chosen in the list") << mRadioTrack << 1 << QList<int>{mRadioMan};
    QTest::newRow("away and back") << mRajikoma << 2 << QList<int>{mAztech, mRajikoma};
}

void TestSetupDialog::shownPortIsTheOneHandedBack()
{
    QFETCH(tModel, opened);
    QFETCH(int, port);
    QFETCH(QList<int>, clicks);
    FakeEnv f(opened);
    f.freePorts = {1};
    // With only COM1 free, the entry port 2 has no list entry.
    tdSetup d(snapshot(opened, port), f.env);
    for (int m : clicks)
        choose(d, static_cast<tModel>(m));
    TComCombo *ports = part<TComCombo>(d, "Port_Serial");
    QVERIFY(shown(d, "gSerial"));
    part<QPushButton>(d, "btOk")->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    const int handedBack = d.GetBlock().PortIndex;
    QCOMPARE(handedBack, 2);
    // The list must show either no port or the port that OK hands back, never a different one such
    // as Com1.
    QVERIFY2(ports->currentIndex() == -1 || ports->SelectedPort() == handedBack, qPrintable(ports->currentText()));
}

void TestSetupDialog::outOfRangeSettingsShowClampedValues()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kelvano.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Every value is out of range, and VolumeLine is not even a number; the lines end in CRLF.
    file.write("[Configuration]\r\nHardware=99\r\nPort=9\r\nCheckIfTunedSec=500\r\nCheckIfTunedST=-4\r\n"
               "JapaneseFM=7\r\nVolumeLine=x\r\n");
    file.close();
    tSettings s;
    // s holds whatever ReadGeneralSettings made of the file; the test then checks that the dialog
    // shows those values within its controls' limits.
    ReadGeneralSettings(IniFile(path), s);
    FakeEnv f(s.CardModel);
    tdSetup d(s, f.env);
    QCOMPARE(part<QListWidget>(d, "HwList")->currentRow(), int(s.CardModel));
    QCOMPARE(part<QSpinBox>(d, "StTime")->value(), s.CheckIfTunedSec);
    // The period read from the file lies within the spin box's 1 to 60 range, and the spin box
    // shows it unchanged.
    QVERIFY(s.CheckIfTunedSec >= 1 && s.CheckIfTunedSec <= 60);
    QCOMPARE(part<QSlider>(d, "SStrenght")->value(), 3);
    // The port index lies between 1 and the model's port count in the catalogue.
    QVERIFY(s.PortIndex >= 1 && s.PortIndex <= DevCapsCatalogue()[s.CardModel].PortCount);
    QVERIFY(part<QRadioButton>(d, "Radiotrack_030C")->isChecked());
    // Clamped values leave OK enabled.
    QVERIFY(okEnabled(d));
}

// A stored value that a control cannot show (outside its range, or none
// of its entries) is shown as near as the control can. OK hands it back as
// it was stored unless the user changed that control: also when the focus
// was in the control and Enter pressed OK (a spin box then hands on the
// value it shows). A change the user made is handed back.
void TestSetupDialog::storedValuesOutsideTheControlsComeBackWithoutAnEdit_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<tStore>("store");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("edit");  // the value the user gives the control; -1 none
    QTest::addColumn<tStore>("edited");
    const struct {
        const char *name;
        tStore store;
        const char *control;
        bool recording;  // only in the editions that record
        int edit;
        tStore edited;
    } cases[] = {
        {"recording limit above 999", [](tSettings &s) { s.MaxSizeRecording = 2000; }, "RecMaxSize", true, -1, {}},
        {"recording limit below 0", [](tSettings &s) { s.MaxSizeRecording = -7; }, "RecMaxSize", true, -1, {}},
        {"recording limit edited", [](tSettings &s) { s.MaxSizeRecording = 2000; }, "RecMaxSize", true, 998,
         [](tSettings &s) { s.MaxSizeRecording = 998; }},
        {"recording limit edited to the shown value", [](tSettings &s) { s.MaxSizeRecording = 2000; },
         "RecMaxSize", true, 999, [](tSettings &s) { s.MaxSizeRecording = 999; }},
        {"tuned check period 0", [](tSettings &s) { s.CheckIfTunedSec = 0; }, "StTime", false, -1, {}},
        {"tuned check period 75", [](tSettings &s) { s.CheckIfTunedSec = 75; }, "StTime", false, -1, {}},
        {"tuned check period edited", [](tSettings &s) { s.CheckIfTunedSec = 0; }, "StTime", false, 7,
         [](tSettings &s) { s.CheckIfTunedSec = 7; }},
        {"threshold 9", [](tSettings &s) { s.CheckIfTunedST = 9; }, "SStrenght", false, -1, {}},
        {"threshold -4", [](tSettings &s) { s.CheckIfTunedST = -4; }, "SStrenght", false, -1, {}},
        {"threshold edited", [](tSettings &s) { s.CheckIfTunedST = 9; }, "SStrenght", false, 1,
         [](tSettings &s) { s.CheckIfTunedST = 1; }},
        {"double click 0", [](tSettings &s) { s.DoubleClick = 0; }, "DblClk", false, -1, {}},
        {"double click 1500", [](tSettings &s) { s.DoubleClick = 1500; }, "DblClk", false, -1, {}},
        {"double click edited", [](tSettings &s) { s.DoubleClick = 1500; }, "DblClk", false, 300,
         [](tSettings &s) { s.DoubleClick = 300; }},
        {"recording channel 40", [](tSettings &s) { s.RecChannel = 40; }, "Channel", true, -1, {}},
    };
    // Editions 0 and 1 get all fourteen cases and edition 2 only the nine that need no recording
    // page, giving 37 rows.
    for (int ed : {0, 1, 2})
        for (const auto &c : cases)
            if (!c.recording || ed != 2)
                QTest::addRow("ed%d %s", ed, c.name)
                    << ed << c.store << QString::fromLatin1(c.control) << c.edit << c.edited;
}

void TestSetupDialog::storedValuesOutsideTheControlsComeBackWithoutAnEdit()
{
    QFETCH(int, edition);
    QFETCH(tStore, store);
    QFETCH(QString, control);
    QFETCH(int, edit);
    QFETCH(tStore, edited);
    FakeSoundCard card = typicalCard();
    // RadioTrack II has the threshold slider enabled, and CheckIfTuned being on below keeps the
    // period spin box enabled, so both can take focus and edits.
    FakeEnv f(mRadioTrackII, static_cast<Edition>(edition));
    withSoundCard(f, card);
    tSettings s = snapshot(mRadioTrackII, 1);
    // Sound-card values that the device list can show, so the case's value is the only one out of
    // the controls' reach.
    s.MixerDevice = 1;
    s.MixerGroup = 2;
    s.MixerLines = QStringLiteral("Y");
    s.VolumeLine = 0;
    s.Mixer = QStringLiteral("NATIVE");
    s.CheckIfTuned = true;
    // The case's out-of-range value goes into s, which is both the dialog's input and, after any
    // edit, the expected result.
    store(s);
    tdSetup d(s, f.env);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Every page shown, the focus through every control of it.
    for (int page = 0; page < d.sSetup->count(); ++page) {
        d.sSetup->setCurrentIndex(page);
        for (QWidget *c : d.sSetup->widget(page)->findChildren<QWidget *>())
            if (c->isVisible() && c->isEnabled() && c->focusPolicy() != Qt::NoFocus)
                c->setFocus(Qt::TabFocusReason);
    }
    // The control's page, the focus in it; the user's change, if any; Enter.
    auto *w = part<QWidget>(d, qPrintable(control));
    QVERIFY(w);
    // Walks up from the control to the page widget that the tab widget knows, since indexOf finds
    // only direct pages, then makes that page current.
    for (QWidget *page = w; page; page = page->parentWidget())
        if (d.sSetup->indexOf(page) >= 0)
            d.sSetup->setCurrentWidget(page);
    QVERIFY(w->isVisible());
    // The window must be active for setFocus and the key clicks to reach the control.
    QApplication::setActiveWindow(&d);
    w->setFocus(Qt::TabFocusReason);
    if (edit >= 0) {
        if (auto *spin = qobject_cast<QSpinBox *>(w)) {
            // Selecting all first makes the typed digits replace the shown value instead of adding
            // to it.
            spin->selectAll();
            QTest::keyClicks(spin, QString::number(edit));
        } else if (auto *slider = qobject_cast<QSlider *>(w)) {
            slider->setValue(edit);  // as dragged
        }
        // The expected block takes the user's change only when one was made.
        edited(s);
    }
    QVERIFY(okEnabled(d));
    // Return is sent to the focused control itself, so whatever the control does with a pending
    // edit happens before the default OK button accepts.
    QTest::keyClick(w, Qt::Key_Return);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // The difference lists the keys that differ, so a failure names them.
    const QString difference = iniDifference(iniText(d.GetBlock()), iniText(s));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestSetupDialog::helpOpensTheSettingsTopic()
{
    FakeEnv f;
    tdSetup d(snapshot(), f.env);
    // Help asks the env for one topic and does not close the dialog as accepted; a dialog never
    // run reports Rejected.
    part<QPushButton>(d, "btHelp")->click();
    QCOMPARE(f.helpTopics, QStringList{"Tuning_the_configuration"});
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QVERIFY(!d.isVisible());
}

void TestSetupDialog::propertiesShowTheModelChosenInTheList()
{
    FakeEnv f(mRadioTrack);
    tdSetup d(snapshot(mRadioTrack, 1), f.env);
    choose(d, mRadioTrackII);
    QString title, model, frequencies, ports;
    // Armed before the click, because the properties window is modal and the click blocks until
    // btDone closes it; the captured strings are read afterwards.
    whenModal([&](QWidget *w) {
        title = w->windowTitle();
        model = part<QLabel>(*w, "dcDescription")->text();
        frequencies = part<QLabel>(*w, "dcFrequencies")->text();
        ports = part<QLabel>(*w, "dcControlPorts")->text();
        part<QPushButton>(*w, "btDone")->click();
    });
    part<QToolButton>(d, "btProperties")->click();
    QCOMPARE(title, QString("Properties"));
    // The window describes the model chosen in the list, RadioTrack II, not the opened RadioTrack.
    QCOMPARE(model, QString("Radiotrack II"));
    QCOMPARE(frequencies, QString("FM (76-91, 87-108 MHz, Step=13 kHz)"));
    QCOMPARE(ports, QString("I/O ports ($030C $020C)"));
    // Viewing properties leaves the chosen model in the block.
    QCOMPARE(d.GetBlock().CardModel, mRadioTrackII);
}

// QTEST_MAIN creates the QApplication these widget tests need and runs every private slot, each
// _data slot before its test.
QTEST_MAIN(TestSetupDialog)
#include "tst_SetupDialog.moc"
