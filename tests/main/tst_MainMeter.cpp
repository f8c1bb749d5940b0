// The level meter in the main window: its popup menu, the click cycle, the
// type changes, the feeding from the capture thread, the volume scale and
// the editions without a meter.
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

#include <thread>

#include "TestShots.h"
#include "../controls/PaintCounter.h"
#include "CreateTestKit.h"
#include "MainWindowTestKit.h"
#include "controls/LevelMeterField.h"
#include "platform/Edition.h"
#include "radiocards/support_FakeMixer.h"

namespace {

// A main window whose card has a sound card (a mixer in memory) or none.
struct MeterRig {
    // Declared first because the bus below takes it by reference; the members are destroyed in
    // reverse order, so the window goes before the dialogs, boxes, card, bus and clock it was
    // given pointers to.
    FakeClock clock;
    EmulatedPortBus bus{clock};
    // Points into the FakeMixer whose ownership moves into the card; stays null for a rig built
    // without a sound card, so only tests using the default constructor may use it.
    FakeMixer *mixer = nullptr;
    std::unique_ptr<TRadioCard> card;
    RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    std::unique_ptr<tdMain> w;

    // The card must be set up, plugged and opened before the window is built from it. The window's
    // dialogs are bound only once the window exists.
    explicit MeterRig(bool soundCard = true)
    {
        bus.setStations(MainRig::defaultStations());
        // Stays empty when soundCard is false, so the card is built without a mixer.
        std::unique_ptr<::Mixer> m;
        if (soundCard) {
            auto fake = std::make_unique<FakeMixer>();
            mixer = fake.get();
            m = std::move(fake);
        }
        // The card takes ownership of the mixer; mixer above keeps a raw pointer into it for the
        // tests to set levels.
        card = std::make_unique<TRadioCard>(bus, std::make_unique<TermiosSerialPort>(), clock, std::move(m));
        card->SetModel(mAztech);
        card->SetPort(DevCapsCatalogue()[mAztech].DefaultPort);
        // Plugs the emulated card into the bus at the model's default port, which is also the port
        // the card was just set to.
        bus.plug(mAztech, defaultPortOf(mAztech));
        card->Open();
        UseScreenFont();
        // Every service is a pointer to a member of this rig; they outlive w because w is declared
        // last and so destroyed first.
        MainServices s;
        s.ports = &bus;
        s.clock = &clock;
        s.boxes = &boxes;
        s.card = card.get();
        s.dialogs = &dialogs;
        w = std::make_unique<tdMain>(s);
        dialogs.window = w.get();
    }
    // Finds the meter by its object name; returns null in editions built without a meter.
    TLevelMeter *meter() const { return w->findChild<TLevelMeter *>(QStringLiteral("Meter")); }
    QAction *item(const char *name) const { return w->findChild<QAction *>(QLatin1String(name)); }
    // The names of the checked type items.
    QStringList checkedItems() const
    {
        QStringList names;
        for (QAction *a : w->GetMeterMenu()->actions())
            if (a->isChecked())
                names << a->objectName();
        return names;
    }
    // With the default arguments the recorder runs unlocked, the only state in which SetMeterType
    // accepts a new type.
    void running(bool Running = true, bool Locked = false)
    {
        w->SetRecorderRunning(Running);
        w->SetRecorderLocked(Locked);
    }
    // The click lands at (20, 20), inside the 138 x 42 meter field.
    void click() { QTest::mouseClick(meter(), Qt::LeftButton, {}, QPoint(20, 20)); }
};

// Listed in menu order. Index i stands for type i up to 3 and for type i + 1 from 4 on, because
// type 4 ("No sound card") has no item.
const char *const kItems[] = {"zInactive", "zBarsContinuous", "zBarsSegmented", "zWave",
                              "zPoints",   "zBalls",          "zCircles"};

// Builds 8192 two-byte samples, 16384 bytes in all, each with low byte 0x00 and high byte 0x80.
// The tests expect this block to drive a non-proportional meter to level 100.
std::vector<uint8_t> fullScale16()
{
    std::vector<uint8_t> b;
    for (int i = 0; i < 8192; ++i) {
        b.push_back(0x00);
        b.push_back(0x80);
    }
    return b;
}

// Restores the edition in its destructor, so a test that returns early on a failed check still
// leaves the saved edition behind.
struct EditionGuard {
    Edition saved = edition();
    ~EditionGuard() { setEdition(saved); }
};

}  // namespace

class TestMainMeter : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test, so each MeterRig is built in the edition with a meter unless the
    // test changes it.
    void init() { setEdition(Edition::Full); }

    void menuHoldsEveryTypeAndTheRecorderLine()
    {
        MeterRig r;
        QVERIFY(r.meter());
        QCOMPARE(r.meter()->geometry(), QRect(477, 78, 138, 42));
        QMenu *menu = r.w->GetMeterMenu();
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QStringLiteral("MeterMenu"));
        const QStringList captions{"Inactive", "Bars (continuous)", "Bars (segmented)", "Wave",
                                   "Points",   "Balls",             "Circles"};
        QStringList names, texts;
        for (QAction *a : menu->actions()) {
            // Skips separators and the recorder line submenu, so only the seven type items are
            // compared.
            if (a->isSeparator() || a->menu())
                continue;
            names << a->objectName();
            texts << a->text();
            QVERIFY(a->isCheckable());
        }
        QCOMPARE(names, QStringList(std::begin(kItems), std::end(kItems)));
        QCOMPARE(texts, captions);
        QMenu *line = r.w->GetRecorderLineMenu();
        QVERIFY(line);
        QCOMPARE(line->objectName(), QStringLiteral("zRecorderLine"));
        QCOMPARE(line->title(), QStringLiteral("Recorder line"));
        // The recorder line submenu sits inside the meter menu, reached through its menu action.
        QVERIFY(menu->actions().contains(line->menuAction()));
        // No popup until the type is applied.
        QCOMPARE(r.meter()->meterMenu(), nullptr);
    }

    void clickCyclesTheTypesSkippingNoSoundCard()
    {
        MeterRig r;
        r.running();
        r.w->Settings.MeterType = 0;
        r.w->UpdateMeterMenu(0);
        // Type 4 is skipped, and after 7 the cycle wraps to 0 and goes on to 1. The eight clicks
        // therefore cover one full round plus one step.
        const int expected[] = {1, 2, 3, 5, 6, 7, 0, 1};
        const char *checked[] = {"zBarsContinuous", "zBarsSegmented", "zWave",           "zPoints",
                                 "zBalls",          "zCircles",       "zInactive", "zBarsContinuous"};
        for (int i = 0; i < 8; ++i) {
            r.click();
            QCOMPARE(r.w->Settings.MeterType, expected[i]);
            QCOMPARE(r.checkedItems(), QStringList{QLatin1String(checked[i])});
            QCOMPARE(r.meter()->meterMenu(), r.w->GetMeterMenu());
        }
        // From "no sound card" (or a type the cycle does not know) to 0.
        for (int from : {4, -3, 12}) {
            r.w->Settings.MeterType = from;
            r.click();
            QCOMPARE(r.w->Settings.MeterType, 0);
        }
    }

    void clickOnlyRepaintsWhileTheRecorderCannotFeed_data()
    {
        QTest::addColumn<bool>("soundCard");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("repaints");
        // A click leaves type 2 in every row. It repaints only when the recorder cannot feed the
        // meter, either because it is stopped or because it is locked. Without a sound card the
        // click gives no repaint.
        QTest::newRow("not started") << true << false << false << true;
        QTest::newRow("locked") << true << true << true << true;
        QTest::newRow("no sound card") << false << true << false << false;
    }
    void clickOnlyRepaintsWhileTheRecorderCannotFeed()
    {
        QFETCH(bool, soundCard);
        QFETCH(bool, running);
        QFETCH(bool, locked);
        QFETCH(bool, repaints);
        MeterRig r(soundCard);
        r.running(running, locked);
        r.w->Settings.MeterType = 2;
        r.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(r.w.get()));
        // Events are processed before taking the baseline, so paints still pending from show() are
        // not counted as the click's.
        PaintCounter counter(r.meter());
        QCoreApplication::processEvents();
        const int before = counter.count;
        r.click();
        QCoreApplication::processEvents();
        QCOMPARE(r.w->Settings.MeterType, 2);
        QCOMPARE(counter.count > before, repaints);
    }

    void setMeterTypeKeepsTheRange_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("checked");
        // Any n outside 0..7 becomes 0. Type 4 is kept, but its meter loses the popup.
        QTest::newRow("negative") << -1 << 0 << "zInactive";
        QTest::newRow("far negative") << -100 << 0 << "zInactive";
        QTest::newRow("0") << 0 << 0 << "zInactive";
        QTest::newRow("3") << 3 << 3 << "zWave";
        QTest::newRow("4 drops the popup") << 4 << 4 << "";
        QTest::newRow("5") << 5 << 5 << "zPoints";
        QTest::newRow("7") << 7 << 7 << "zCircles";
        QTest::newRow("8") << 8 << 0 << "zInactive";
        QTest::newRow("1000") << 1000 << 0 << "zInactive";
    }
    void setMeterTypeKeepsTheRange()
    {
        QFETCH(int, n);
        QFETCH(int, type);
        QFETCH(QString, checked);
        MeterRig r;
        r.running();
        // Starting from 1 lets rows that expect 0 prove that the type really changed.
        r.w->Settings.MeterType = 1;
        r.w->SetMeterType(n);
        QCOMPARE(r.w->Settings.MeterType, type);
        if (checked.isEmpty()) {
            QCOMPARE(r.meter()->meterMenu(), nullptr);
        } else {
            QCOMPARE(r.meter()->meterMenu(), r.w->GetMeterMenu());
            QCOMPARE(r.checkedItems(), QStringList{checked});
        }
        // RefreshMeter applies the current type again.
        r.w->RefreshMeter();
        QCOMPARE(r.w->Settings.MeterType, type);
    }

    void setMeterTypeWaitsForARunningRecorder()
    {
        MeterRig r;
        r.w->Settings.MeterType = 1;
        // Both the stopped recorder and the running but locked one keep the old type 1. Only the
        // running, unlocked state takes 6.
        r.running(false, false);
        r.w->SetMeterType(6);
        QCOMPARE(r.w->Settings.MeterType, 1);
        r.running(true, true);
        r.w->SetMeterType(6);
        QCOMPARE(r.w->Settings.MeterType, 1);
        r.running(true, false);
        r.w->SetMeterType(6);
        QCOMPARE(r.w->Settings.MeterType, 6);
    }

    void popupItemsPickTheirType()
    {
        MeterRig r;
        r.running();
        r.w->UpdateMeterMenu(0);
        const int types[] = {0, 1, 2, 3, 5, 6, 7};
        // Triggered from last to first, so each step moves the check off the item checked before
        // it; types[i] gives the type that kItems[i] picks.
        for (int i = 6; i >= 0; --i) {
            r.item(kItems[i])->trigger();
            QCOMPARE(r.w->Settings.MeterType, types[i]);
            QCOMPARE(r.checkedItems(), QStringList{QLatin1String(kItems[i])});
        }
    }

    void updateMeterMenuAttachesOrRemovesThePopup()
    {
        MeterRig r;
        r.w->UpdateMeterMenu(5);
        QCOMPARE(r.meter()->meterMenu(), r.w->GetMeterMenu());
        QCOMPARE(r.checkedItems(), QStringList{"zPoints"});
        // -1 and 4 detach the popup. 9, below, keeps it attached but checks no item.
        r.w->UpdateMeterMenu(-1);
        QCOMPARE(r.meter()->meterMenu(), nullptr);
        r.w->UpdateMeterMenu(2);
        QCOMPARE(r.checkedItems(), QStringList{"zBarsSegmented"});
        r.w->UpdateMeterMenu(4);
        QCOMPARE(r.meter()->meterMenu(), nullptr);
        // A type without an item leaves every item unchecked.
        r.w->UpdateMeterMenu(9);
        QCOMPARE(r.meter()->meterMenu(), r.w->GetMeterMenu());
        QVERIFY(r.checkedItems().isEmpty());
    }

    void feedFromTheCaptureThreadPaintsOnTheMainThread()
    {
        MeterRig r;
        r.running();
        r.w->Settings.MeterType = mtBarsContinuous;
        r.w->Settings.MeterProportional = false;
        r.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(r.w.get()));
        PaintCounter counter(r.meter());
        QCoreApplication::processEvents();
        const int before = counter.count;
        const std::vector<uint8_t> block = fullScale16();
        tWaveFormat f;
        f.BitsPerSample = TBPS::_16;
        // Feeds the block from a second thread. After the join, QTRY_VERIFY keeps running the
        // event loop until the paint shows up, which means the repaint is handled on the main
        // thread.
        std::thread capture([&] { r.w->FeedMeter(f, block.data(), nullptr, block.size()); });
        capture.join();
        QTRY_VERIFY(counter.count > before);
        // With proportional scaling off, the full-scale block puts the first row's level at index
        // 1 to 100.
        QCOMPARE(r.meter()->CurrentPicture().BarPicture.Rows.at(0).Levels[1], 100);
        const QImage img = r.meter()->grab().toImage();
        QCOMPARE(img.pixelColor(19 + 99, 16), QColor(255, 0, 0));

        // The recorder's start forgets the last block.
        r.w->ResetMeterBuffers();
        // After the reset the snapshot holds no bytes, so the next block starts on an empty field.
        QCOMPARE(r.meter()->Snapshot().Size(), std::size_t(0));
    }

    void scaleFollowsThePlaybackVolume_data()
    {
        QTest::addColumn<bool>("proportional");
        QTest::addColumn<int>("volumeLine");
        QTest::addColumn<int>("mixerLine");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("level");
        QTest::newRow("destination at half") << true << 0 << -1 << 32767 << -1 << 50;
        QTest::newRow("source line 2 at a quarter") << true << 2 << 1 << 16384 << 16384 << 25;
        QTest::newRow("not proportional") << false << 0 << -1 << 32767 << -1 << 100;
        QTest::newRow("line without volume") << true << 0 << -1 << -1 << -1 << 100;
    }
    void scaleFollowsThePlaybackVolume()
    {
        QFETCH(bool, proportional);
        QFETCH(int, volumeLine);
        QFETCH(int, mixerLine);
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(int, level);
        MeterRig r;
        QVERIFY(r.mixer->mixerID() >= 0);
        r.card->SetVolumeLine(volumeLine);
        FakeMixer::Level l;
        l.left = left;
        l.right = right;
        // A negative left level marks the line as having no volume control.
        l.volumeDisabled = left < 0;
        r.mixer->levels[mixerLine] = l;
        r.running();
        r.w->Settings.MeterType = mtBarsSegmented;
        r.w->Settings.MeterProportional = proportional;
        r.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(r.w.get()));
        const std::vector<uint8_t> block = fullScale16();
        tWaveFormat f;
        f.BitsPerSample = TBPS::_16;
        r.w->FeedMeter(f, block.data(), nullptr, block.size());
        QCOMPARE(r.meter()->CurrentPicture().BarPicture.Rows.at(0).Levels[1], level);
    }

    void otherEditionsHaveNoMeter_data()
    {
        QTest::addColumn<int>("ed");
        QTest::newRow("middle") << int(Edition::Middle);
        QTest::newRow("small") << int(Edition::Small);
    }
    void otherEditionsHaveNoMeter()
    {
        QFETCH(int, ed);
        // Declared before setEdition, so the saved edition is the one in force when the test
        // began.
        EditionGuard guard;
        setEdition(Edition(ed));
        MeterRig r;
        QVERIFY(!r.w->findChild<QWidget *>(QStringLiteral("Meter")));
        QVERIFY(!r.w->findChild<QMenu *>(QStringLiteral("MeterMenu")));
        QVERIFY(!r.w->findChild<QMenu *>(QStringLiteral("zRecorderLine")));
        QVERIFY(!r.w->GetMeterMenu());
        // Every meter handler is harmless without the field.
        r.running();
        r.w->Settings.MeterType = 2;
        // 64 bytes of 128 fed in a default format; the call has no meter to reach in these
        // editions.
        const std::vector<uint8_t> block(64, 128);
        r.w->FeedMeter(tWaveFormat(), block.data(), nullptr, block.size());
        r.w->MeterClick();
        r.w->SetMeterType(5);
        r.w->UpdateMeterMenu(3);
        r.w->RefreshMeter();
        r.w->ResetMeterBuffers();
        // None of the handlers above changes the stored type when there is no meter.
        QCOMPARE(r.w->Settings.MeterType, 2);
    }

    void startWithoutSoundCardKeepsTheStoredType()
    {
        // The window's own card has no sound card: the recorder never runs,
        // the meter says "No sound card" in red and offers no popup; the
        // stored type is kept.
        CreateRig rig;
        // The stored settings are started through CreateRig, whose own card has no sound card.
        // That is why type 5 survives instead of being applied or reset.
        rig.write(withKey(canonicalSettings(), "MeterType", "5"));
        QVERIFY(rig.start());
        QCOMPARE(rig.w->Settings.MeterType, 5);
        QVERIFY(!rig.w->GetRecorderRunning());
        TLevelMeter *m = rig.w->findChild<TLevelMeter *>(QStringLiteral("Meter"));
        QVERIFY(m);
        const tMeterPicture p = m->CurrentPicture();
        QCOMPARE(p.Message.Text, QStringLiteral("No sound card"));
        QCOMPARE(p.Message.Colour, tMeterColour::Red);
        // The field is painted once before its popup is checked.
        m->grab();
        QCOMPARE(m->meterMenu(), nullptr);
    }

    void recorderStartAppliesTheType_data()
    {
        QTest::addColumn<bool>("started");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("popup");
        // A running recorder turns a stored 4 into 0 and attaches the popup. With the recorder not
        // meant to start, the stored type and the missing popup are both left alone.
        QTest::newRow("no sound card stored becomes inactive") << true << 4 << 0 << true;
        QTest::newRow("a picture stays") << true << 6 << 6 << true;
        QTest::newRow("recorder not meant to run") << false << 6 << 6 << false;
    }
    void recorderStartAppliesTheType()
    {
        QFETCH(bool, started);
        QFETCH(int, stored);
        QFETCH(int, type);
        QFETCH(bool, popup);
        MeterRig r;
        r.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(r.w.get()));
        // A block is fed before InitRecorder, so a snapshot size of 0 afterwards shows that a
        // starting recorder cleared it. Without a start, all 64 bytes remain.
        const std::vector<uint8_t> block(64, 200);
        r.w->FeedMeter(tWaveFormat(), block.data(), nullptr, block.size());
        r.w->Settings.RecorderStarted = started;
        r.w->Settings.MeterType = stored;
        r.w->UpdateMeterMenu(stored);
        r.w->InitRecorder();
        QCOMPARE(r.w->GetRecorderRunning(), started);
        QCOMPARE(r.w->Settings.MeterType, type);
        QCOMPARE(r.meter()->meterMenu() != nullptr, popup);
        // A recorder that starts shows its first block on a clean field.
        QCOMPARE(r.meter()->Snapshot().Size(), started ? std::size_t(0) : block.size());
    }

    void settingsOkUpdatesTheMenu()
    {
        MeterRig r;
        r.running();
        r.w->Settings.CardModel = r.card->Model();
        r.w->Settings.PortIndex = r.card->Port();
        r.w->Settings.MeterType = 1;
        r.w->UpdateMeterMenu(1);
        // Stands in for the settings dialog. It edits the copy it is handed and returns true, as
        // OK would, so Options_Settings applies the values.
        r.w->SetSettingsDialog([](QWidget *, tSettings &D) {
            D.MeterType = 5;
            D.MeterProportional = false;
            return true;
        });
        r.w->Options_Settings();
        QCOMPARE(r.w->Settings.MeterType, 5);
        QVERIFY(!r.w->Settings.MeterProportional);
        // After OK the menu reflects the new type 5 by checking the points item.
        QCOMPARE(r.checkedItems(), QStringList{"zPoints"});
    }

    void screenshotsOfEveryStyle()
    {
        // With KELVANO_SHOTS set to a folder, the main window with the
        // meter in each style is saved there for a look.
        if (shotFolder().isEmpty())
            QSKIP("KELVANO_SHOTS not set");
        MeterRig r;
        r.w->Settings.MeterProportional = false;
        r.w->ApplyLayout();
        r.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(r.w.get()));
        std::vector<uint8_t> left, right;
        // Two sine waves, of amplitude 20000 with period factor 40 and of amplitude 9000 with
        // factor 17, are written low byte first as 16-bit stereo channels, 8192 samples each.
        for (int i = 0; i < 8192; ++i) {
            const int16_t l = int16_t(20000 * std::sin(i / 40.0));
            const int16_t rr = int16_t(9000 * std::sin(i / 17.0));
            left.push_back(uint8_t(l & 0xFF));
            left.push_back(uint8_t(uint16_t(l) >> 8));
            right.push_back(uint8_t(rr & 0xFF));
            right.push_back(uint8_t(uint16_t(rr) >> 8));
        }
        tWaveFormat f;
        f.BitsPerSample = TBPS::_16;
        f.Channels = TChannels::Stereo;
        struct Shot {
            bool running, locked;
            int type;
            const char *name;
        };
        // The shots cover the not-started and locked states plus every type from 0 to 7, including
        // 4, which has no menu item.
        for (const Shot &s : {Shot{false, false, 0, "not-started"}, Shot{true, true, 0, "locked"},
                              Shot{true, false, 0, "inactive"}, Shot{true, false, 1, "bars"},
                              Shot{true, false, 2, "segments"}, Shot{true, false, 3, "wave"},
                              Shot{true, false, 4, "no-sound-card"}, Shot{true, false, 5, "points"},
                              Shot{true, false, 6, "balls"}, Shot{true, false, 7, "circles"}}) {
            r.running(s.running, s.locked);
            r.w->Settings.MeterType = s.type;
            r.w->FeedMeter(f, left.data(), right.data(), left.size());
            QCoreApplication::processEvents();
            const QString name = QStringLiteral("meter-") + QLatin1String(s.name);
            saveShot(*r.w, name);
            const QPixmap field = r.meter()->grab();
            // The field alone, scaled four times, is saved next to each window shot.
            saveShot(field.scaled(field.size() * 4).toImage(), name + QStringLiteral("-zoom"));
        }
    }
};

QTEST_MAIN(TestMainMeter)
#include "tst_MainMeter.moc"
