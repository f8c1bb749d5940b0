// The mixer window with its line strips, the mixer-options dialog and the
// volume dialog, on a sound card in memory whose every form mixer sees the
// others' writes.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QToolButton>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QtTest>

#include "FakeFormMixer.h"
#include "TestShots.h"
#include "TextsFitCheck.h"
#include "controls/ScreenFont.h"
#include "dialogs/MixerDialog.h"
#include "dialogs/MixerOptions.h"
#include "dialogs/VolumeDialog.h"
#include "platform/Clock.h"
#include "platform/FakeClock.h"
#include "platform/Edition.h"
#include "radiocards/RadioCard.h"
#include "radiocards/emulated/EmulatedPortBus.h"
#include "radiocards/support_FakeMixer.h"
#include "platform/SerialPort.h"

namespace {

// Looks up a child widget of type T by its object name and returns null if there is none, so the
// tests below, which use the result without checking it, crash at once if a widget is renamed.
template <class T> T *part(const QWidget &w, const char *name) { return w.findChild<T *>(QLatin1String(name)); }

// Shows the widget and waits until it is exposed, so the saved shot has drawn pixels; a failed
// wait is recorded and returns from shoot without saving.
void shoot(QWidget &w, const QString &name)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    saveShot(w, name);
}

// Builds an opened radio card on an emulated port bus driven by a fake clock; the card owns its
// FakeMixer, and cardMixer keeps a raw pointer to it for as long as card lives.
struct CardRig {
    FakeClock clock;
    // Declared after clock because it is built from it, and members are built in declaration
    // order.
    EmulatedPortBus bus{clock};
    std::unique_ptr<TRadioCard> card;
    FakeMixer *cardMixer = nullptr;
    // A volumeLine of -1 leaves the card without a sound card (-1); any other value selects sound
    // card 0 and passes the line on, so -2 gives a card with a sound card but no volume control.
    explicit CardRig(int volumeLine)
    {
        auto fake = std::make_unique<FakeMixer>();
        // Taken before the move below, which leaves fake empty.
        cardMixer = fake.get();
        card = std::make_unique<TRadioCard>(bus, std::make_unique<TermiosSerialPort>(), clock, std::move(fake));
        card->SetModel(mRadioTrack);
        card->SetPort(DevCapsCatalogue()[mRadioTrack].DefaultPort);
        // Plugs the emulated device at the address listed for the model's default port, the same
        // port given to the card, so Open finds hardware there.
        bus.plug(mRadioTrack, uint16_t(DevCapsCatalogue()[mRadioTrack].Ports[DevCapsCatalogue()[mRadioTrack].DefaultPort]));
        card->SetSoundCard(volumeLine == -1 ? -1 : 0);
        card->SetVolumeLine(volumeLine);
        // Opened last, once model, port, sound card and volume line are all set.
        card->Open();
    }
};

}  // namespace

class TestSoundDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseScreenFont(); }
    // Each test gets a fresh copy of the typical card, so writes made by one test never reach the
    // next.
    void init()
    {
        card_ = typicalCard();
        card_.install();
    }
    // Editions are global; resetting to Full undoes tests that switch to Small or another edition.
    void cleanup()
    {
        FakeSoundCard::uninstall();
        setEdition(Edition::Full);
    }

    void balance_data();
    void balance();
    void stripsFollowTheMask_data();
    void stripsFollowTheMask();
    void stripShowsAndChangesItsLine();
    void stripFollowsOtherHandles();
    void stripCap();
    void missingDestinationAndNoDevice();
    void bassAndTreble();
    void optionsDialog();
    void optionsRefusesLinesWithoutVolume();
    void optionsFromTheMixerWindow();
    void volumeDialog();
    void volumeDialogFollowsTheDevice();
    void volumeDialogWithoutVolume();
    void screenshots_data();
    void screenshots();

private:
    // The in-memory card every form mixer in the dialogs talks to; tests read devices for the
    // stored levels and writes for what was written.
    FakeSoundCard card_;
};

// Volume is the louder channel and balance runs from -100 to 100; the quieter channel is volume ×
// (100 - |balance|) / 100, and a positive balance lowers the left: 40000 at +50 gives left 20000,
// right 40000.
void TestSoundDialogs::balance_data()
{
    QTest::addColumn<int>("volume");
    QTest::addColumn<int>("balance");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::newRow("right +50") << 40000 << 50 << 20000 << 40000;
    QTest::newRow("left -50") << 40000 << -50 << 40000 << 20000;
    QTest::newRow("centre") << 65535 << 0 << 65535 << 65535;
    QTest::newRow("full right") << 1000 << 100 << 0 << 1000;
    QTest::newRow("silent") << 0 << 30 << 0 << 0;
}

// Checks the split into channels and the reverse reading, so a level stored and read back keeps
// both volume and balance.
void TestSoundDialogs::balance()
{
    QFETCH(int, volume);
    QFETCH(int, balance);
    QFETCH(int, left);
    QFETCH(int, right);
    int l, r;
    tdLine::ChannelLevels(volume, balance, l, r);
    QCOMPARE(l, left);
    QCOMPARE(r, right);
    int v, b;
    tdLine::ReadBack(l, r, v, b);
    QCOMPARE(v, volume);
    // With both channels at 0 no balance can be read, so it comes back as 0 whatever was asked.
    QCOMPARE(b, volume == 0 ? 0 : balance);
}

// Destination 0 of device 0 has five lines (Master, PCM, Line, Beep, Radio); one letter per line,
// only Y lines get strips, and the stored mask is padded with N or cut to five letters.
void TestSoundDialogs::stripsFollowTheMask_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("stored");
    QTest::newRow("Y N Y padded") << "YNY" << QStringList{"Master", "Line"} << "YNYNN";
    QTest::newRow("longer mask cut") << "NNNNYYYYYY" << QStringList{"Radio"} << "NNNNY";
    QTest::newRow("none") << "" << QStringList{} << "NNNNN";
}

void TestSoundDialogs::stripsFollowTheMask()
{
    QFETCH(QString, mask);
    QFETCH(QStringList, names);
    QFETCH(QString, stored);
    tdMixer w;
    w.SetRadioVolumeLine(0, 4);
    w.BuildMixerLines(0, 0, mask);
    QStringList shown;
    for (tdLine *s : w.Strips())
        shown << part<QLabel>(*s, "LineName")->text();
    QCOMPARE(shown, names);
    QCOMPARE(w.Lines(), stored);
    // The title ends with the product name of the device shown.
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvano mixer - Emulated Audio"));
    // Side by side, a strip's width apart; the window no wider than they.
    for (std::size_t i = 0; i < w.Strips().size(); ++i)
        QCOMPARE(w.Strips()[i]->x(), int(i) * w.Strips()[0]->StripWidth());
    // The width can range over all strips but one: with two strips maximum minus minimum is one
    // strip width; with none the width is fixed.
    if (!w.Strips().empty())
        QCOMPARE(w.maximumWidth() - w.minimumWidth(), int(w.Strips().size() - 1) * w.Strips()[0]->StripWidth());
    else
        QCOMPARE(w.maximumWidth(), w.minimumWidth());
    // As high as a strip and the scroll bar under the strips: no empty band.
    const int scrollBar = part<QScrollArea>(w, "DigitalLines")->horizontalScrollBar()->sizeHint().height();
    // 139 is the height of a strip; the window is fixed at that plus the scroll bar's height.
    QCOMPARE(w.height(), 139 + scrollBar);
    QCOMPARE(w.minimumHeight(), w.maximumHeight());
    for (tdLine *s : w.Strips())
        QCOMPARE(s->height(), 139);
    // The radio's line (VolumeLine 4, "Radio") on black.
    for (tdLine *s : w.Strips()) {
        QLabel *name = part<QLabel>(*s, "LineName");
        // Compares two conditions, so a black background on any strip but Radio fails, and so does
        // Radio without one.
        QCOMPARE(name->palette().color(QPalette::Window) == QColor(Qt::black), name->text() == "Radio");
    }
}

void TestSoundDialogs::stripShowsAndChangesItsLine()
{
    tdMixer w;
    w.BuildMixerLines(0, 0, QStringLiteral("YYYYY"));
    QCOMPARE(int(w.Strips().size()), 5);
    tdLine *line = w.Strips()[2];  // "Line": 20000 / 10000, muted
    auto *volume = part<QSlider>(*line, "Volume");
    auto *balance = part<QSlider>(*line, "Balance");
    auto *mute = part<QCheckBox>(*line, "Mute");
    // Volume is the louder channel (20000) and balance -50 because the right (10000) is half the
    // left.
    QCOMPARE(volume->value(), 20000);
    QCOMPARE(balance->value(), -50);
    QVERIFY(mute->isChecked());
    QCOMPARE(mute->text(), QStringLiteral("Mute/Sel"));
    // Moving the volume keeps the balance.
    card_.writes.clear();
    // With balance -50 held, 40000 gives left 40000 and right 20000; the tooltip is 40000 / 65535
    // ≈ 61%.
    volume->setValue(40000);
    QCOMPARE(card_.devices[0].destinations[0][2].left, 40000);
    QCOMPARE(card_.devices[0].destinations[0][2].right, 20000);
    QCOMPARE(balance->value(), -50);
    QCOMPARE(volume->toolTip(), QStringLiteral("61%"));
    // Reversing the balance swaps the channels, the louder still at 40000.
    balance->setValue(50);
    QCOMPARE(card_.devices[0].destinations[0][2].left, 20000);
    QCOMPARE(card_.devices[0].destinations[0][2].right, 40000);
    QCOMPARE(balance->toolTip(), QStringLiteral("50%"));
    // Unchecking the box writes mute 0 at once.
    mute->click();
    QCOMPARE(card_.devices[0].destinations[0][2].mute, 0);
    // "Beep" has no volume, "Radio" one channel.
    QVERIFY(!part<QSlider>(*w.Strips()[3], "Volume")->isEnabled());
    QVERIFY(!part<QSlider>(*w.Strips()[3], "Balance")->isEnabled());
    QVERIFY(part<QSlider>(*w.Strips()[4], "Volume")->isEnabled());
    QVERIFY(!part<QSlider>(*w.Strips()[4], "Balance")->isEnabled());
    // A one-channel line is written on the left only; right stays -1.
    part<QSlider>(*w.Strips()[4], "Volume")->setValue(9000);
    QCOMPARE(card_.devices[0].destinations[0][4].left, 9000);
    QCOMPARE(card_.devices[0].destinations[0][4].right, -1);

    // A recording source without a mute of its own: the box selects it, and
    // a level change leaves the selection alone.
    w.BuildMixerLines(0, 1, QStringLiteral("YYYY"));
    tdLine *mic = w.Strips()[1];
    QVERIFY(!part<QCheckBox>(*mic, "Mute")->isChecked());
    part<QCheckBox>(*mic, "Mute")->click();
    QVERIFY(card_.devices[0].destinations[1][1].selected);
    QVERIFY(!card_.devices[0].destinations[1][2].selected);
    QVERIFY(!part<QCheckBox>(*w.Strips()[2], "Mute")->isChecked());  // followed at once
    // A level change on another source leaves the selection where the click put it.
    part<QSlider>(*w.Strips()[2], "Volume")->setValue(1000);
    QVERIFY(card_.devices[0].destinations[1][1].selected);
}

// Another form mixer writing the same device must move the strips without the window writing the
// values back.
void TestSoundDialogs::stripFollowsOtherHandles()
{
    tdMixer w;
    w.BuildMixerLines(0, 0, QStringLiteral("YY"));
    auto *pcm = part<QSlider>(*w.Strips()[1], "Volume");
    // Another program (another mixer of the same device) writes.
    FakeFormMixer other(card_);
    card_.writes.clear();
    // Left 65535 and right 0 read back as volume 65535 and balance -100, and mute 1 checks the
    // box.
    other.setLineVolume(0, 0, 65535, 0, 1);
    QCOMPARE(pcm->value(), 65535);
    QCOMPARE(part<QSlider>(*w.Strips()[1], "Balance")->value(), -100);
    QVERIFY(part<QCheckBox>(*w.Strips()[1], "Mute")->isChecked());
    // Shown without being written back.
    QCOMPARE(int(card_.writes.size()), 1);
}

// A device of 230 lines: strips stop at kMaxStrips while the stored mask keeps a letter for every
// line.
void TestSoundDialogs::stripCap()
{
    FakeSoundCard::Device big;
    big.product = QStringLiteral("Wide");
    big.destinations.resize(1);
    for (int i = 0; i < 230; ++i)
        big.destinations[0].push_back({QStringLiteral("L%1").arg(i), 100, 100, 0});
    card_.devices = {big};
    tdMixer w;
    w.BuildMixerLines(0, 0, QString(230, QLatin1Char('Y')));
    QCOMPARE(int(w.Strips().size()), tdMixer::kMaxStrips);
    QCOMPARE(w.Lines().size(), 230);
}

void TestSoundDialogs::missingDestinationAndNoDevice()
{
    {
        tdMixer w;
        // Destination 7 does not exist, so the window falls back to destination 0 and its first
        // line, Master.
        w.BuildMixerLines(0, 7, QStringLiteral("Y"));
        QCOMPARE(w.Group(), 0);
        QCOMPARE(int(w.Strips().size()), 1);
        QCOMPARE(part<QLabel>(*w.Strips()[0], "LineName")->text(), QStringLiteral("Master"));
        // A device above the last (a card unplugged): the last is shown, and
        // the choice asked for is kept as it was.
        w.BuildMixerLines(5, 2, QStringLiteral("YNY"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Kelvano mixer - USB Headset"));
        QCOMPARE(int(w.Strips().size()), 1);
        QCOMPARE(part<QLabel>(*w.Strips()[0], "LineName")->text(), QStringLiteral("Sidetone"));
        QCOMPARE(w.Device(), 5);
        QCOMPARE(w.Group(), 2);
        QCOMPARE(w.Lines(), QStringLiteral("YNY"));
    }
    // A card with no devices at all: no strips, tone sliders off, and the options dialog cannot be
    // accepted.
    card_.devices.clear();
    tdMixer w;
    w.BuildMixerLines(0, 1, QStringLiteral("YYY"));
    QVERIFY(w.Strips().empty());
    QVERIFY(!part<QSlider>(w, "Bass")->isEnabled());
    QVERIFY(!part<QSlider>(w, "Treble")->isEnabled());
    // Nothing to show: the choice asked for comes back as it was.
    QCOMPARE(w.Device(), 0);
    QCOMPARE(w.Group(), 1);
    QCOMPARE(w.Lines(), QStringLiteral("YYY"));
    tdMixerOptions o;
    QCOMPARE(part<QComboBox>(o, "Mixers")->count(), 0);
    QCOMPARE(part<QListWidget>(o, "SourceSel")->count(), 0);
    QVERIFY(!part<QPushButton>(o, "btOk")->isEnabled());
    // Setting options for a device that does not exist lists no sources.
    o.SetMixerOptions(3, 2, QStringLiteral("YY"));
    QCOMPARE(part<QListWidget>(o, "SourceSel")->count(), 0);
}

void TestSoundDialogs::bassAndTreble()
{
    tdMixer w;
    auto *bass = part<QSlider>(w, "Bass");
    auto *treble = part<QSlider>(w, "Treble");
    QVERIFY(bass->isEnabled() && treble->isEnabled());
    // The typical card starts with bass at 32768 and treble at 16384.
    QCOMPARE(bass->value(), 32768);
    QCOMPARE(treble->value(), 16384);
    // Written straight to the device; 65535 of 65535 shows 100%.
    treble->setValue(65535);
    QCOMPARE(card_.devices[0].treble, 65535);
    QCOMPARE(treble->toolTip(), QStringLiteral("100%"));
    FakeFormMixer other(card_);
    // 6554 / 65535 ≈ 10%, shown without the window touching the card.
    other.writeTone(tFormMixer::Tone::Bass, 6554);
    QCOMPARE(bass->value(), 6554);
    QCOMPARE(bass->toolTip(), QStringLiteral("10%"));
    // The second device has neither.
    w.BuildMixerLines(1, 0, QStringLiteral("Y"));
    QVERIFY(!bass->isEnabled() && !treble->isEnabled());
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvano mixer - USB Headset"));
}

void TestSoundDialogs::optionsDialog()
{
    tdMixerOptions o;
    auto *mixers = part<QComboBox>(o, "Mixers");
    auto *player = part<QRadioButton>(o, "Player");
    auto *recorder = part<QRadioButton>(o, "Recorder");
    auto *other = part<QRadioButton>(o, "Other");
    auto *destSel = part<QComboBox>(o, "DestSel");
    auto *sources = part<QListWidget>(o, "SourceSel");
    auto *ok = part<QPushButton>(o, "btOk");
    // One entry per device of the card.
    QCOMPARE(mixers->count(), 2);
    QCOMPARE(mixers->itemText(0), QStringLiteral("Emulated Audio"));
    QCOMPARE(player->text(), QStringLiteral("Player (you should use this)"));
    QVERIFY(player->isChecked());
    // Two destinations: no Other, nothing to choose from.
    QVERIFY(recorder->isEnabled());
    QVERIFY(!other->isEnabled());
    QCOMPARE(destSel->count(), 0);
    QVERIFY(!destSel->isEnabled());
    QCOMPARE(sources->count(), 5);
    // OK stays off until the shown destination's mask has a Y.
    QVERIFY(!ok->isEnabled());

    // Lower case counts as upper case and the mask is cut to five letters: YNYYY becomes YNYNY
    // because Beep, with no volume, cannot be chosen.
    o.SetMixerOptions(0, 0, QStringLiteral("ynyYyyy"));
    QCOMPARE(o.Mask(0), QStringLiteral("YNYNY"));  // fitted, "Beep" has no volume
    QCOMPARE(sources->item(0)->checkState(), Qt::Checked);
    QCOMPARE(sources->item(3)->checkState(), Qt::Unchecked);
    QVERIFY(ok->isEnabled());
    // Recorder shows destination 1's four sources, whose mask is still all N, so OK goes off
    // again.
    recorder->click();
    QCOMPARE(sources->count(), 4);
    QCOMPARE(sources->item(0)->text(), QStringLiteral("Capture"));
    QVERIFY(!ok->isEnabled());
    sources->item(1)->setCheckState(Qt::Checked);
    QVERIFY(ok->isEnabled());
    QCOMPARE(o.Mask(1), QStringLiteral("NYNN"));
    // Each destination keeps its own mask while the user switches between them.
    player->click();
    QCOMPARE(sources->item(2)->checkState(), Qt::Checked);  // the player's mask kept
    recorder->click();
    // On OK the dialog reports the destination shown and that destination's mask.
    ok->click();
    QCOMPARE(o.result(), int(QDialog::Accepted));
    QCOMPARE(o.Device(), 0);
    QCOMPARE(o.Destination(), 1);
    QCOMPARE(o.Lines(), QStringLiteral("NYNN"));

    // Another device: masks cleared, Player again, three destinations.
    mixers->setCurrentIndex(1);
    emit mixers->activated(1);
    QCOMPARE(o.Device(), 1);
    QVERIFY(player->isChecked());
    // Device 1 has three destinations; DestSel lists those from the third on, here only Sidetone.
    QVERIFY(other->isEnabled());
    QCOMPARE(destSel->count(), 1);
    QCOMPARE(destSel->itemText(0), QStringLiteral("Sidetone"));
    other->click();
    QVERIFY(destSel->isEnabled());
    QCOMPARE(o.Destination(), 2);
    QCOMPARE(sources->item(0)->text(), QStringLiteral("Sidetone"));
    // Switching device cleared the masks, so the one source starts as N.
    QCOMPARE(o.Mask(0), QStringLiteral("N"));

    tdMixerOptions again;
    // Opened straight on destination 2, the dialog selects Other and enables DestSel.
    again.SetMixerOptions(1, 2, QStringLiteral("Y"));
    QVERIFY(part<QRadioButton>(again, "Other")->isChecked());
    QVERIFY(part<QComboBox>(again, "DestSel")->isEnabled());
    QCOMPARE(part<QListWidget>(again, "SourceSel")->item(0)->checkState(), Qt::Checked);
}

void TestSoundDialogs::optionsRefusesLinesWithoutVolume()
{
    tdMixerOptions o;
    o.SetMixerOptions(0, 0, QStringLiteral("Y"));
    auto *sources = part<QListWidget>(o, "SourceSel");
    // Checking Beep, which has no volume, is undone at once and leaves its letter N.
    sources->item(3)->setCheckState(Qt::Checked);  // "Beep"
    QCOMPARE(sources->item(3)->checkState(), Qt::Unchecked);
    QCOMPARE(o.Mask(0), QStringLiteral("YNNNN"));
    // With no line checked OK goes off.
    sources->item(0)->setCheckState(Qt::Unchecked);
    QVERIFY(!part<QPushButton>(o, "btOk")->isEnabled());
}

void TestSoundDialogs::optionsFromTheMixerWindow()
{
    tdMixer w;
    w.BuildMixerLines(0, 0, QStringLiteral("Y"));
    // The runner takes the place of showing the options dialog; it receives the dialog and drives
    // it as a user would.
    w.SetOptionsRunner([](QDialog *d) {
        auto *o = static_cast<tdMixerOptions *>(d);
        // The window's mask "Y" reaches the dialog padded to five letters.
        QCOMPARE(o->Mask(0), QStringLiteral("YNNNN"));
        part<QRadioButton>(*o, "Recorder")->click();
        part<QListWidget>(*o, "SourceSel")->item(2)->setCheckState(Qt::Checked);
        part<QPushButton>(*o, "btOk")->click();
    });
    part<QPushButton>(w, "btOptions")->click();
    // On OK the window rebuilds with the dialog's destination and mask: one strip, Line.
    QCOMPARE(w.Group(), 1);
    QCOMPARE(w.Lines(), QStringLiteral("NNYN"));
    QCOMPARE(int(w.Strips().size()), 1);
    QCOMPARE(part<QLabel>(*w.Strips()[0], "LineName")->text(), QStringLiteral("Line"));
    // Cancel changes nothing.
    w.SetOptionsRunner([](QDialog *d) { d->reject(); });
    part<QPushButton>(w, "btOptions")->click();
    QCOMPARE(w.Lines(), QStringLiteral("NNYN"));
}

void TestSoundDialogs::volumeDialog()
{
    CardRig rig(1);  // the card's volume on the playback source "PCM"
    rig.card->ChangeVolume(64);
    tdVolume d(*rig.card, 64, QStringLiteral("Volume 25%"), 2, 0);
    auto *p = part<QSlider>(d, "sVolume");
    auto *r = part<QSlider>(d, "rVolume");
    QVERIFY(r);
    // The player slider runs 0..256, so 64 shows as 25%.
    QCOMPARE(p->maximum(), 256);
    QCOMPARE(p->value(), 64);
    QCOMPARE(p->toolTip(), QStringLiteral("Volume 25%"));
    // The recording line ("Line", 20000) is shown from the start.
    QCOMPARE(r->value(), 20000 / 255);
    QSignalSpy changed(&d, &tdVolume::playerChanged);
    p->setValue(128);
    // Moving the player slider sets the card's volume and emits playerChanged once; 128 of 256
    // shows 50%.
    QCOMPARE(rig.card->Volume(), 128);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(p->toolTip(), QStringLiteral("50%"));
    card_.writes.clear();
    r->setValue(256);
    QCOMPARE(int(card_.writes.size()), 1);
    QCOMPARE(card_.writes[0].dest, 1);
    QCOMPARE(card_.writes[0].line, 1);
    // The slider value goes back times 255: 256 × 255 = 65280, in a single write.
    QCOMPARE(card_.writes[0].left, 65280);
    QCOMPARE(card_.writes[0].mute, 1);
    QSignalSpy mixer(&d, &tdVolume::mixerRequested);
    part<QToolButton>(d, "btMixer")->click();
    QCOMPARE(mixer.count(), 1);
    part<QPushButton>(d, "btDone")->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
}

void TestSoundDialogs::volumeDialogFollowsTheDevice()
{
    CardRig rig(1);
    rig.card->ChangeVolume(10);
    tdVolume d(*rig.card, 10, QString(), 2, 0);
    FakeFormMixer other(card_);
    // 65535 / 255 = 257, beyond the slider's 256, so it stops at 256 and shows 100%.
    other.setLineVolume(1, 1, 65535, 65535, -1);  // 257 once over 255
    QCOMPARE(part<QSlider>(d, "rVolume")->value(), 256);
    QCOMPARE(part<QSlider>(d, "rVolume")->toolTip(), QStringLiteral("Recorder 100%"));
    other.setLineVolume(0, 0, 25500, 25500, -1);
    // 25500 / 255 = 100 on the player slider, and 100 / 256 ≈ 39%.
    QCOMPARE(part<QSlider>(d, "sVolume")->value(), 100);
    QCOMPARE(part<QSlider>(d, "sVolume")->toolTip(), QStringLiteral("Player 39%"));
    QCOMPARE(rig.card->Volume(), 10);  // shown, not written to the card

    // A recording line the card lacks is never written.
    tdVolume bad(*rig.card, 10, QString(), 9, 0);
    card_.writes.clear();
    part<QSlider>(bad, "rVolume")->setValue(30);
    QVERIFY(card_.writes.empty());

    // The small edition: the card's volume only, no mixer of its own.
    setEdition(Edition::Small);
    // Counted before, to show that the small edition's dialog makes no form mixer of its own.
    const int made = card_.made;
    tdVolume small(*rig.card, 10, QString(), 2, 0);
    QVERIFY(!part<QSlider>(small, "rVolume"));
    QCOMPARE(card_.made, made);
}

void TestSoundDialogs::volumeDialogWithoutVolume()
{
    // -2 gives a card with a sound card but no volume line, so VolumeMax is 0.
    CardRig rig(-2);  // no volume control at all
    QCOMPARE(rig.card->VolumeMax(), 0);
    tdVolume d(*rig.card, 0, QString(), 0, 0);
    // With a maximum of 0 the tooltip still reads 0%.
    d.sVolumeChange(5);
    QCOMPARE(part<QSlider>(d, "sVolume")->toolTip(), QStringLiteral("0%"));
}

// One row per edition; cleanup puts the edition back to Full.
void TestSoundDialogs::screenshots_data()
{
    QTest::addColumn<int>("ed");
    QTest::newRow("full") << int(Edition::Full);
    QTest::newRow("middle") << int(Edition::Middle);
    QTest::newRow("small") << int(Edition::Small);
}

void TestSoundDialogs::screenshots()
{
    QFETCH(int, ed);
    setEdition(Edition(ed));
    // The edition's number goes into each shot's name, so the three rows do not overwrite each
    // other's files.
    const QString suffix = QStringLiteral("-ed%1").arg(ed);
    {
        tdMixer w;
        // Puts the radio's line on PCM so the black strip appears in the shot.
        w.SetRadioVolumeLine(0, 1);
        w.BuildMixerLines(0, 0, QStringLiteral("YYYYY"));
        shoot(w, QStringLiteral("mixer") + suffix);
        checkTextsFit(w);
        // Strips are checked on their own as well as inside the window.
        for (tdLine *s : w.Strips())
            checkTextsFit(*s);
        // The same window rebuilt for a single recording source, to shoot the narrowest form.
        w.BuildMixerLines(0, 1, QStringLiteral("Y"));
        shoot(w, QStringLiteral("mixer-one") + suffix);
        checkTextsFit(w);
    }
    {
        tdMixerOptions o;
        o.SetMixerOptions(0, 0, QStringLiteral("YYY"));
        shoot(o, QStringLiteral("options") + suffix);
        checkTextsFit(o);
    }
    {
        CardRig rig(1);
        tdVolume d(*rig.card, 64, QStringLiteral("Volume 25%"), 2, 0);
        shoot(d, QStringLiteral("volume") + suffix);
        checkTextsFit(d);
    }
}

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestSoundDialogs)
#include "tst_SoundDialogs.moc"
