// The volume handlers and the sound dialogs on the test sound card (an ALSA
// control plugin of the test build): the window's own mixer, the card's
// mixer and each dialog's mixer are separate handles on one card, and a
// change made through another handle shows in each of them.
#include <QCheckBox>
#include <QLabel>
#include <QSlider>

#include "MainWindowTestKit.h"
#include "dialogs/MixerDialog.h"
#include "dialogs/VolumeDialog.h"
#include "platform/Edition.h"
#include "sound/AlsaSandbox.h"
#include "sound/AudioMixer.h"

namespace {

int keyCounter = 0;

// A test card of the given layout as mixer device 0, then a main window
// whose card keeps its volume on VolumeLine of that card.
struct AlsaRig {
    std::unique_ptr<AlsaSandbox> sandbox;
    std::unique_ptr<MainRig> rig;

    AlsaRig(const QByteArray &layout, int volumeLine, int recChannel)
    {
        sandbox = std::make_unique<AlsaSandbox>();
        const QByteArray key = "mv" + QByteArray::number(++keyCounter);
        sandbox->setConfig(AlsaSandbox::testCardType() + AlsaSandbox::testCard("kv_card", layout, key));
        sandbox->setMixerDevices({QStringLiteral("kv_card")});
        rig = std::make_unique<MainRig>();
        rig->card = std::make_unique<TRadioCard>(rig->bus, std::make_unique<TermiosSerialPort>(), rig->clock,
                                                 std::make_unique<TAudioMixer>());
        rig->card->SetModel(mRadioTrack);
        rig->card->SetPort(DevCapsCatalogue()[mRadioTrack].DefaultPort);
        rig->card->SetSoundCard(volumeLine == -1 ? -1 : 0);
        rig->card->SetVolumeLine(volumeLine);
        rig->open();
        w().Settings.VolumeLine = volumeLine;
        w().Settings.MixerDevice = 0;
        w().Settings.RecChannel = recChannel;
        w().UpdateVolumeSlider();
        w().InitRecordingLines();
    }
    ~AlsaRig()
    {
        rig.reset();
        sandbox.reset();
    }
    tdMain &w() { return *rig->w; }
    QSlider *slider() { return rig->find<QSlider>(QStringLiteral("sVolume")); }
    QSlider *recorder() { return rig->find<QSlider>(QStringLiteral("rVolume")); }
    QAction *lineItem(int n)
    {
        return rig->find<QAction>(QStringLiteral("Channel_%1").arg(n, 3, 10, QLatin1Char('0')));
    }
    int recordingLine(const QString &name) { return w().RecordingMixer()->lineNames(1).indexOf(name); }
};

struct Level {
    int left = -1, right = -1, mute = -1;
};
Level readLine(TAudioMixer &m, int dest, int line)
{
    Level l;
    bool vd, md;
    m.GetLineVolume(dest, line, l.left, l.right, l.mute, vd, md);
    return l;
}

// Lets every queued change notice run (the writer's own and the card's).
void settle()
{
    QTest::qWait(20);
}

// The controls that step a level by one: the Vol menu's Up and Down, the
// arrow keys on the volume and recorder sliders and on a mixer strip's
// balance.
enum class Stepper { VolumeMenu, VolumeKeys, RecorderKeys, BalanceKeys };

}  // namespace

Q_DECLARE_METATYPE(Stepper)

class TestMainVolumeAlsa : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { setEdition(Edition::Full); }
    void sliderMovesTheMaster();
    void stepsStayOnceTheNoticesRan_data();
    void stepsStayOnceTheNoticesRan();
    void otherHandleMovesTheSliders();
    void recordingLineMenuAndSelection();
    void restoreOnASingleSelectCard_data();
    void restoreOnASingleSelectCard();
    void cardWithoutRecordingSide();
    void dialogsOnTheCard();
};

void TestMainVolumeAlsa::sliderMovesTheMaster()
{
    AlsaRig a("full", 0, 1);
    TAudioMixer other;
    a.slider()->setValue(256);
    QTRY_COMPARE(readLine(other, 0, -1).left, 65535);
    a.slider()->setValue(0);
    QTRY_COMPARE(readLine(other, 0, -1).left, 0);
    QCOMPARE(a.rig->item("Mute"), QStringLiteral("ON"));
    a.slider()->setValue(128);
    a.w().Volume_Up();
    QCOMPARE(a.slider()->value(), 129);
    QCOMPARE(a.rig->card->Volume(), 129);
}

void TestMainVolumeAlsa::stepsStayOnceTheNoticesRan_data()
{
    QTest::addColumn<Stepper>("stepper");
    QTest::addColumn<int>("start");
    QTest::newRow("Vol menu Up and Down") << Stepper::VolumeMenu << 124;
    QTest::newRow("volume slider, arrow keys") << Stepper::VolumeKeys << 124;
    QTest::newRow("recorder slider, arrow keys") << Stepper::RecorderKeys << 100;
    QTest::newRow("mixer strip balance, arrow keys") << Stepper::BalanceKeys << 0;
}

// The test card has 32 steps on its master and 16 on its recording line,
// far fewer than the levels: each step must stay once the card's change
// notices have been read back, ten steps up and ten down passing through
// ten distinct levels each way and ending where they began.
void TestMainVolumeAlsa::stepsStayOnceTheNoticesRan()
{
    QFETCH(Stepper, stepper);
    QFETCH(int, start);
    AlsaRig a("full", 0, 1);
    const int line = a.recordingLine(QStringLiteral("Line"));
    QVERIFY(line > 0);
    a.w().RecorderLineClick(a.lineItem(line));
    std::unique_ptr<tdMixer> mixer;
    QSlider *slider = nullptr;
    switch (stepper) {
    case Stepper::VolumeMenu:
    case Stepper::VolumeKeys:
        slider = a.slider();
        break;
    case Stepper::RecorderKeys:
        slider = a.recorder();
        break;
    case Stepper::BalanceKeys:
        mixer = std::make_unique<tdMixer>();
        mixer->BuildMixerLines(0, 0, QStringLiteral("Y"));
        QCOMPARE(int(mixer->Strips().size()), 1);
        part<QSlider>(*mixer->Strips()[0], QStringLiteral("Volume"))->setValue(40000);
        slider = part<QSlider>(*mixer->Strips()[0], QStringLiteral("Balance"));
        break;
    }
    QVERIFY(slider);
    slider->setValue(start);
    settle();
    QCOMPARE(slider->value(), start);

    TAudioMixer other;
    auto step = [&](bool up) {
        if (stepper == Stepper::VolumeMenu) {
            if (up)
                a.w().Volume_Up();
            else
                a.w().Volume_Down();
        } else {
            QTest::keyClick(slider, up ? Qt::Key_Right : Qt::Key_Left);
        }
        settle();
    };
    QList<int> seen;
    for (int i = 0; i < 10; ++i) {
        step(true);
        seen << slider->value();
    }
    for (int i = 0; i < 10; ++i) {
        step(false);
        seen << slider->value();
    }
    QList<int> expected;
    for (int i = 1; i <= 10; ++i)
        expected << start + i;
    for (int i = 9; i >= 0; --i)
        expected << start + i;
    QCOMPARE(seen, expected);

    // What is shown is what the card holds, read through another handle.
    if (stepper == Stepper::VolumeMenu || stepper == Stepper::VolumeKeys) {
        QCOMPARE(a.rig->card->Volume(), start);
        QCOMPARE(readLine(other, 0, -1).left, start * 256 - 1);
        QCOMPARE(a.rig->item("Volume"), QString::number(std::lround(start * 100.0 / 256)));
    } else if (stepper == Stepper::RecorderKeys) {
        QCOMPARE(readLine(other, 1, line - 1).left, start * 255);
    }
}

void TestMainVolumeAlsa::otherHandleMovesTheSliders()
{
    AlsaRig a("full", 0, 1);
    const int line = a.recordingLine(QStringLiteral("Line"));
    QVERIFY(line > 0);
    a.w().Settings.RecChannel = line;
    TAudioMixer other;
    other.SetLineVolume(0, -1, 32767, 32767, -1);
    // Half way, to the card's step (31 steps here).
    QTRY_VERIFY(qAbs(a.slider()->value() - 128) <= 5);
    QCOMPARE(a.slider()->toolTip(),
             QStringLiteral("Volume %1%").arg(std::lround(a.slider()->value() * 100.0 / 256)));
    other.SetLineVolume(1, line - 1, 65535, 65535, -1);
    QTRY_COMPARE(a.recorder()->value(), 256);
    QCOMPARE(a.recorder()->toolTip(), QStringLiteral("Recorder 100%"));
    other.SetLineVolume(1, line - 1, 0, 0, -1);
    QTRY_COMPARE(a.recorder()->value(), 0);
}

void TestMainVolumeAlsa::recordingLineMenuAndSelection()
{
    AlsaRig a("full", 0, 1);
    TAudioMixer other;
    const QStringList names = other.lineNames(1);
    QCOMPARE(names.value(0), QStringLiteral("Capture"));
    QString states;
    for (int n = 0; n < names.size(); ++n) {
        QAction *item = a.lineItem(n);
        QVERIFY(item);
        QCOMPARE(item->text(), names[n]);
        Level l = readLine(other, 1, n - 1);
        // Only lines with a capture volume of their own can be chosen.
        QCOMPARE(item->isEnabled(), n == 0 || l.left != -1);
        states += l.mute != 0 ? QLatin1Char('1') : QLatin1Char('0');
    }
    QCOMPARE(a.w().GetRecordLineStates(), states);
    QVERIFY(!a.lineItem(a.recordingLine("CD"))->isEnabled());

    // Choosing Mic switches its capture on and shows its level.
    const int mic = a.recordingLine(QStringLiteral("Mic"));
    const int lineIn = a.recordingLine(QStringLiteral("Line"));
    QTRY_COMPARE(readLine(other, 1, mic - 1).mute, 0);
    a.lineItem(mic)->trigger();
    QCOMPARE(a.w().Settings.RecChannel, mic);
    QTRY_COMPARE(readLine(other, 1, mic - 1).mute, 1);
    QCOMPARE(a.recorder()->value(), std::max(0, readLine(other, 1, mic - 1).left) / 255);
    a.recorder()->setValue(256);
    QTRY_VERIFY(readLine(other, 1, mic - 1).left >= 65280 - 4400);  // to the card's step
    // At exit the lines are put back as they were found.
    a.w().SaveAndQuit();
    QTRY_COMPARE(readLine(other, 1, mic - 1).mute, 0);
    QTRY_COMPARE(readLine(other, 1, lineIn - 1).mute, 1);
}

void TestMainVolumeAlsa::restoreOnASingleSelectCard_data()
{
    QTest::addColumn<QByteArray>("layout");
    QTest::newRow("exclusive switches") << QByteArray("mux");
    QTest::newRow("enumerated source") << QByteArray("enum");
}

void TestMainVolumeAlsa::restoreOnASingleSelectCard()
{
    QFETCH(QByteArray, layout);
    AlsaRig a(layout, 0, 0);
    TAudioMixer other;
    const QString states = a.w().GetRecordLineStates();
    QCOMPARE(states.count(QLatin1Char('1')), 2);  // the destination and its one source
    const int chosen = int(states.indexOf(QLatin1Char('1'), 1));
    const int another = chosen == 1 ? 2 : 1;
    a.w().SelectRecorderLine(another);
    QTRY_COMPARE(readLine(other, 1, another - 1).mute, 1);
    QTRY_COMPARE(readLine(other, 1, chosen - 1).mute, 0);
    a.w().SaveAndQuit();
    QTRY_COMPARE(readLine(other, 1, chosen - 1).mute, 1);
    QTRY_COMPARE(readLine(other, 1, another - 1).mute, 0);
}

void TestMainVolumeAlsa::cardWithoutRecordingSide()
{
    AlsaRig a("playonly", 1, 3);
    QVERIFY(a.rig->find<QMenu>(QStringLiteral("zRecorderLine"))->actions().isEmpty());
    QVERIFY(a.w().GetRecordLineStates().isEmpty());
    a.recorder()->setValue(100);
    a.w().SelectRecorderLine(3);
    a.w().SaveAndQuit();
    // The window's own volume still works on the playback side.
    TAudioMixer other;
    a.slider()->setValue(256);
    QTRY_COMPARE(readLine(other, 0, 0).left, 65535);

    tdMixer mixer;
    mixer.BuildMixerLines(0, 1, QStringLiteral("YYY"));
    QCOMPARE(mixer.Group(), 0);
    QCOMPARE(int(mixer.Strips().size()), 2);
    QCOMPARE(part<QLabel>(*mixer.Strips()[0], QStringLiteral("LineName"))->text(), QStringLiteral("Headphone"));
}

void TestMainVolumeAlsa::dialogsOnTheCard()
{
    AlsaRig a("full", 0, 1);
    tdMixer mixer;
    mixer.SetRadioVolumeLine(0, 0);
    mixer.BuildMixerLines(0, 0, QStringLiteral("YYYYY"));
    QCOMPARE(mixer.windowTitle(), QStringLiteral("Kelvano mixer - Kelvano Test Card"));
    QCOMPARE(int(mixer.Strips().size()), 5);
    QVERIFY(part<QSlider>(mixer, QStringLiteral("Bass"))->isEnabled());
    QVERIFY(part<QSlider>(mixer, QStringLiteral("Treble"))->isEnabled());
    auto *master = part<QSlider>(*mixer.Strips()[0], QStringLiteral("Volume"));
    TAudioMixer other;
    QCOMPARE(master->value(), readLine(other, 0, -1).left);
    // The strip writes the card; the main slider follows.
    master->setValue(65535);
    QTRY_COMPARE(readLine(other, 0, -1).left, 65535);
    QTRY_COMPARE(a.slider()->value(), 256);
    // Another handle writes; the strip follows.
    other.SetLineVolume(0, -1, 0, 0, 1);
    QTRY_COMPARE(master->value(), 0);
    QTRY_VERIFY(part<QCheckBox>(*mixer.Strips()[0], QStringLiteral("Mute"))->isChecked());
    // Treble to the top reaches the card and comes back.
    part<QSlider>(mixer, QStringLiteral("Treble"))->setValue(65535);
    tdMixer second;
    QCOMPARE(part<QSlider>(second, QStringLiteral("Treble"))->value(), 65535);

    // The volume dialog follows the card too.
    tdVolume volume(a.w().RadioCard(), 10, QString(), a.recordingLine(QStringLiteral("Line")), 0);
    other.SetLineVolume(0, -1, 25500, 25500, -1);  // about 100 once over 255, to the card's step
    QTRY_VERIFY(qAbs(part<QSlider>(volume, QStringLiteral("sVolume"))->value() - 100) <= 5);
    part<QSlider>(volume, QStringLiteral("rVolume"))->setValue(0);
    QTRY_COMPARE(readLine(other, 1, a.recordingLine(QStringLiteral("Line")) - 1).left, 0);
}

QTEST_MAIN(TestMainVolumeAlsa)
#include "tst_MainVolumeAlsa.moc"
