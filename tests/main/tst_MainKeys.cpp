// The main window's keyboard: each one-key command reaching its handler in
// every edition, the Alt keys, the direct frequency entry on the digit
// cells, and the Ctrl shortcuts the commands give their menu items.
#include "CreateTestKit.h"
#include "StationTestKit.h"

#include <QMenuBar>
#include <QSlider>

#include <cmath>

#include "model/KeyboardCommands.h"
#include "platform/Edition.h"
#include "platform/SerialPort.h"
#include "radiocards/support_FakeMixer.h"

Q_DECLARE_METATYPE(tBand)

namespace {

bool near(double a, double b) { return std::abs(a - b) < 1e-6; }

// A window on the emulated RadioTrack tuned to 95.0 MHz, its command keys
// the edition's defaults (its station tools the test's when given).
std::unique_ptr<MainRig> keyRig(IStationDialogs *StationTools = nullptr)
{
    auto rig = std::make_unique<MainRig>();
    rig->stationDialogs = StationTools;
    // The volume goes through a sound card's mixer, so the volume keys act.
    rig->card = std::make_unique<TRadioCard>(rig->bus, std::make_unique<TermiosSerialPort>(), rig->clock,
                                             std::make_unique<FakeMixer>());
    rig->card->SetModel(mRadioTrack);
    rig->card->SetPort(DevCapsCatalogue()[mRadioTrack].DefaultPort);
    rig->card->SetSoundCard(0);
    rig->card->SetVolumeLine(0);
    rig->open();
    rig->w->Settings.KeyboardCommands = DefaultKeyboardCommands(edition());
    rig->w->Settings.FMStep = 0.1;
    rig->w->TuneTo(bFM, false, 95.0);
    return rig;
}

// Presses the key that produces Character (Shift where the character needs it).
void press(QWidget *w, QChar Character)
{
    QTest::keyClick(w, Character.toLatin1());
}

// The commands the window was told about while Keys were pressed; their
// handlers do not run.
QList<int> commandsOf(tdMain &w, const QString &Keys)
{
    QList<int> seen;
    w.SetKeyboardCommandWatch([&](int c) {
        seen << c;
        return false;
    });
    for (QChar c : Keys)
        press(&w, c);
    w.SetKeyboardCommandWatch({});
    return seen;
}

// The item named Name, made in the window when the menus have none yet.
QAction *menuItem(tdMain &w, const char *Name)
{
    if (QAction *a = w.findChild<QAction *>(QLatin1String(Name)))
        return a;
    auto *a = new QAction(QLatin1String(Name), &w);
    a->setObjectName(QLatin1String(Name));
    w.addAction(a);
    return a;
}

}  // namespace

class TestMainKeys : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { setEdition(Edition::Full); }

    void everyDefaultKeyReachesItsCommand_data()
    {
        QTest::addColumn<int>("ed");
        QTest::newRow("full") << int(Edition::Full);
        QTest::newRow("middle") << int(Edition::Middle);
        QTest::newRow("small") << int(Edition::Small);
    }
    void everyDefaultKeyReachesItsCommand()
    {
        QFETCH(int, ed);
        setEdition(Edition(ed));
        auto rig = keyRig();
        const QString keys = DefaultKeyboardCommands(edition());
        QCOMPARE(keys.size(), edition() == Edition::Small ? 35 : 39);
        for (int p = 1; p <= keys.size(); ++p) {
            const TKeyboardCommand expected = KeyboardCommandInfo(p - 1, edition())->Command;
            const QList<int> seen = commandsOf(*rig->w, keys.mid(p - 1, 1));
            if (expected == cmReserved)
                QVERIFY2(seen.isEmpty(), "the reserved position runs nothing");
            else
                QCOMPARE(seen, QList<int>{expected});
        }
        // The small edition's 35th key is the presets list; the recording
        // and scheduler keys run nothing there.
        if (edition() == Edition::Small) {
            QCOMPARE(commandsOf(*rig->w, QStringLiteral(":")), QList<int>{cmPresetsList});
            QVERIFY(commandsOf(*rig->w, QStringLiteral("GNVW")).isEmpty());
        }
        // Lower case works as upper case; an unbound character does nothing.
        QCOMPARE(commandsOf(*rig->w, QStringLiteral("u")), QList<int>{cmVolumeUp});
        QVERIFY(commandsOf(*rig->w, QStringLiteral("#")).isEmpty());
    }

    void aChangedKeyStringIsFollowed()
    {
        auto rig = keyRig();
        QString keys = rig->w->Settings.KeyboardCommands;
        keys[cmVolumeUp] = QLatin1Char('#');
        rig->w->Settings.KeyboardCommands = keys;
        QVERIFY(commandsOf(*rig->w, QStringLiteral("U")).isEmpty());
        QCOMPARE(commandsOf(*rig->w, QStringLiteral("#")), QList<int>{cmVolumeUp});
    }

    void keysRunTheRealHandlers()
    {
        FakeStationDialogs tools;
        auto rig = keyRig(&tools);
        tdMain &w = *rig->w;
        press(&w, QLatin1Char('+'));
        QVERIFY(near(rig->card->Frequency(), 95.1));
        press(&w, QLatin1Char('-'));
        press(&w, QLatin1Char('-'));
        QVERIFY(near(rig->card->Frequency(), 94.9));
        const int layout = w.Settings.DisplayType;
        press(&w, QLatin1Char('c'));
        QVERIFY(w.Settings.DisplayType != layout);
        const double step = w.Settings.FMStep;
        press(&w, QLatin1Char(','));
        QVERIFY(w.Settings.FMStep > step);
        press(&w, QLatin1Char('.'));
        QVERIFY(near(w.Settings.FMStep, step));
        rig->card->ChangeVolume(128);
        const int volume = rig->card->Volume();
        press(&w, QLatin1Char('U'));
        QVERIFY(rig->card->Volume() > volume);
        press(&w, QLatin1Char('d'));
        QCOMPARE(rig->card->Volume(), volume);
        press(&w, QLatin1Char('U'));
        const bool mute = w.MuteOn;
        press(&w, QLatin1Char('M'));
        QCOMPARE(w.MuteOn, !mute);
        press(&w, QLatin1Char('0'));
        QCOMPARE(rig->card->Volume(), 0);
        // The scanner's key opens the scanner (through the window's station
        // tools).
        press(&w, QLatin1Char('B'));
        QCOMPARE(tools.calls(StationTool::Scanner), 1);
    }

    void aFocusedControlDoesNotTakeTheKeysFirst()
    {
        auto rig = keyRig();
        rig->w->show();
        auto *slider = rig->find<QSlider>(QStringLiteral("sFrequency"));
        slider->setFocus();
        QTest::keyClick(slider, '+');
        QVERIFY(near(rig->card->Frequency(), 95.1));
        QTest::keyClick(slider, Qt::Key_Left, Qt::AltModifier);
        QVERIFY(near(rig->card->Frequency(), 95.0));
    }

    void altKeys()
    {
        auto rig = keyRig();
        tdMain &w = *rig->w;
        QTest::keyClick(&w, Qt::Key_Right, Qt::AltModifier);
        QVERIFY(near(rig->card->Frequency(), 95.1));
        QTest::keyClick(&w, Qt::Key_Left, Qt::AltModifier);
        QTest::keyClick(&w, Qt::Key_Left, Qt::AltModifier);
        QVERIFY(near(rig->card->Frequency(), 94.9));
        QCOMPARE(int(w.PresetRow), 1);
        QTest::keyClick(&w, Qt::Key_PageDown, Qt::AltModifier);
        QCOMPARE(int(w.PresetRow), 2);
        QTest::keyClick(&w, Qt::Key_PageUp, Qt::AltModifier);
        QCOMPARE(int(w.PresetRow), 1);
        rig->card->ChangeVolume(128);
        const int volume = rig->card->Volume();
        QTest::keyClick(&w, Qt::Key_Up, Qt::AltModifier);
        QVERIFY(rig->card->Volume() > volume);
        QTest::keyClick(&w, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(rig->card->Volume(), volume);
        // Other keys with Alt, and Insert alone (no character), run nothing.
        QVERIFY(commandsOf(w, QString()).isEmpty());
        QList<int> seen;
        w.SetKeyboardCommandWatch([&](int c) {
            seen << c;
            return false;
        });
        QTest::keyClick(&w, Qt::Key_U, Qt::AltModifier);
        QTest::keyClick(&w, Qt::Key_Insert);
        QTest::keyClick(&w, Qt::Key_U, Qt::ControlModifier);  // a shortcut, never a command
        QVERIFY(seen.isEmpty());
        QVERIFY(near(rig->card->Frequency(), 94.9));
    }

    void panelKeysWaitWhileAScanRuns()
    {
        // A scan stopped with "!" at its second step, once with only that
        // key and once with tuning, step and scan keys pressed before it:
        // the scan ends at the same place and nothing else moved.
        double ends[2] = {0, 0};
        for (int run = 0; run < 2; ++run) {
            auto rig = keyRig();
            tdMain &w = *rig->w;
            const double step = w.Settings.FMStep;
            int steps = 0;
            int scans = 0;
            w.SetScanPump([&] {
                if (++steps != 2)
                    return;
                if (run == 1)
                    for (char c : {'+', '-', ',', '<', '>'})
                        QTest::keyClick(&w, c);
                QTest::keyClick(&w, '!');
                scans += w.Scanning ? 1 : 0;
            });
            QTest::keyClick(&w, '>');
            QCOMPARE(scans, 1);
            QVERIFY(!w.Scanning);
            QVERIFY(near(w.Settings.FMStep, step));
            ends[run] = rig->card->Frequency();
        }
        QVERIFY(near(ends[0], ends[1]));
        QVERIFY(ends[0] > 95.0 && ends[0] < 98.0);
    }

    void directEntry_data()
    {
        QTest::addColumn<tBand>("band");
        QTest::addColumn<QString>("keys");  // E Enter, X Escape, B Backspace, k keypad digit
        QTest::addColumn<double>("tuned");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("digits");  // the digits typed so far while active
        QTest::newRow("98.5 padded") << bFM << "E0985E" << 98.5 << false << "";
        QTest::newRow("101.1 at the sixth digit") << bFM << "E101100" << 101.1 << false << "";
        QTest::newRow("87.0") << bFM << "E087E" << 87.0 << false << "";
        QTest::newRow("870 clamped to the band") << bFM << "E87E" << 108.0 << false << "";
        QTest::newRow("escape keeps the frequency") << bFM << "E98X" << 95.0 << false << "";
        QTest::newRow("backspace takes the last digit") << bFM << "E98B7" << 95.0 << true << "97";
        QTest::newRow("backspace with nothing typed") << bFM << "EB" << 95.0 << true << "";
        QTest::newRow("keypad digits are ignored") << bFM << "Ek9" << 95.0 << true << "";
        QTest::newRow("commands wait") << bFM << "E+UZ" << 95.0 << true << "";
        QTest::newRow("AM 1440 kHz at the fourth digit") << bAM << "E1440" << 1.44 << false << "";
        QTest::newRow("AM padded") << bAM << "E09E" << 0.9 << false << "";
    }
    void directEntry()
    {
        QFETCH(tBand, band);
        QFETCH(QString, keys);
        QFETCH(double, tuned);
        QFETCH(bool, active);
        QFETCH(QString, digits);
        MainRig rig(mRadioMan, false, 7);
        QVERIFY2(rig.pty->ok(), qPrintable(rig.pty->error()));
        rig.open();
        tdMain &w = *rig.w;
        w.Settings.KeyboardCommands = DefaultKeyboardCommands(edition());
        w.Settings.FMStep = 0.1;
        w.TuneTo(band, false, band == bFM ? 95.0 : 1.0);
        if (band == bAM)
            tuned = tuned == 95.0 ? 1.0 : tuned;
        const bool stereo = w.StereoOn;
        bool keypad = false;
        for (QChar c : keys) {
            if (c == QLatin1Char('k')) {
                keypad = true;
                continue;
            }
            if (c == QLatin1Char('E'))
                QTest::keyClick(&w, Qt::Key_Return);
            else if (c == QLatin1Char('X'))
                QTest::keyClick(&w, Qt::Key_Escape);
            else if (c == QLatin1Char('B'))
                QTest::keyClick(&w, Qt::Key_Backspace);
            else
                QTest::keyClick(&w, c.toLatin1(), keypad ? Qt::KeypadModifier : Qt::NoModifier);
            keypad = false;
        }
        QVERIFY2(near(rig.card->Frequency(), tuned), qPrintable(QString::number(rig.card->Frequency())));
        QCOMPARE(w.GetDirectEntryActive(), active);
        QCOMPARE(w.GetDirectEntryDigits(), digits);
        QCOMPARE(w.StereoOn, stereo);
        if (active && band == bFM)
            QCOMPARE(rig.digits(), digits + QString(6 - digits.size(), QLatin1Char('X')));
    }

    void directEntryShowsItsCells()
    {
        MainRig rig(mRadioMan, false, 7);
        QVERIFY2(rig.pty->ok(), qPrintable(rig.pty->error()));
        rig.open();
        tdMain &w = *rig.w;
        w.TuneTo(bAM, false, 1.0);
        const QString before = rig.digits();
        QTest::keyClick(&w, Qt::Key_Return);
        QCOMPARE(rig.digits(), before.left(2) + QStringLiteral("XXXX"));
        QTest::keyClick(&w, '1');
        QCOMPARE(rig.digits(), before.left(2) + QStringLiteral("1XXX"));
        // The blink dims the typed digit; Backspace lights its cell again.
        w.BlinkEntryDigits();
        auto *cell = digitCell(w, 3);
        const QColor lit = cell->OnColor();
        w.BlinkEntryDigits();
        QVERIFY(cell->OnColor() != lit);
        QTest::keyClick(&w, Qt::Key_Backspace);
        QCOMPARE(cell->OnColor(), lit);
        QCOMPARE(rig.digits(), before.left(2) + QStringLiteral("XXXX"));
        // Any tuning ends the entry and shows the frequency again.
        w.Actions_TuneNext();
        QVERIFY(!w.GetDirectEntryActive());
        QVERIFY(!rig.digits().contains(QLatin1Char('X')));
    }

    void menuShortcutsFollowTheKeys()
    {
        auto rig = keyRig();
        tdMain &w = *rig->w;
        QAction *up = menuItem(w, "msVolumeUp");
        QAction *down = menuItem(w, "msVolumeDown");
        QAction *left = menuItem(w, "msTuneLeft");
        QAction *reset = menuItem(w, "msVolumeReset");
        QAction *about = menuItem(w, "msAbout");
        w.ApplyMenuShortcuts();
        QCOMPARE(up->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
        QCOMPARE(down->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
        QCOMPARE(reset->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
        QCOMPARE(about->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_6));
        QVERIFY(left->shortcut().isEmpty());  // "-" gives none

        // cmVolumeUp moves to "-", cmVolumeDown takes "U", cmDecFreq "7":
        // the old shortcuts go, so no two items share one.
        QString keys = w.Settings.KeyboardCommands;
        keys[cmVolumeUp] = QLatin1Char('-');
        keys[cmVolumeDown] = QLatin1Char('U');
        keys[cmDecFreq] = QLatin1Char('D');
        keys[cmReserved] = QLatin1Char('7');
        w.Settings.KeyboardCommands = keys;
        w.ApplyMenuShortcuts();
        QVERIFY(up->shortcut().isEmpty());
        QCOMPARE(down->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
        QCOMPARE(left->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));

        // Ctrl+U now fires the one item that has it (the volume is set
        // between its ends, so both volume items are enabled).
        w.sVolumeChange(128);
        QVERIFY(up->isEnabled() && down->isEnabled());
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        int ups = 0, downs = 0;
        connect(up, &QAction::triggered, [&] { ++ups; });
        connect(down, &QAction::triggered, [&] { ++downs; });
        QTest::keyClick(&w, Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(ups, 0);
        QCOMPARE(downs, 1);
    }

    // A key and Ctrl + the key run the same command, also with the menu
    // bar hidden (its items and their shortcuts stay).
    void aKeyAndItsShortcutDoTheSame_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("menuHidden");
        for (bool hidden : {false, true}) {
            const char *bar = hidden ? ", menu bar hidden" : "";
            QTest::newRow(qPrintable(QStringLiteral("cmDecStep%1").arg(bar))) << int(cmDecStep) << hidden;
            QTest::newRow(qPrintable(QStringLiteral("cmIncStep%1").arg(bar))) << int(cmIncStep) << hidden;
            QTest::newRow(qPrintable(QStringLiteral("cmVolumeUp%1").arg(bar))) << int(cmVolumeUp) << hidden;
        }
    }
    void aKeyAndItsShortcutDoTheSame()
    {
        QFETCH(int, command);
        QFETCH(bool, menuHidden);
        auto rig = keyRig();
        tdMain &w = *rig->w;
        QString keys = w.Settings.KeyboardCommands;
        keys[command] = QLatin1Char('1');
        w.Settings.KeyboardCommands = keys;
        w.ApplyMenuShortcuts();
        // The step and the volume can move both ways.
        w.Actions_StepDec();  // "Step +"
        w.sVolumeChange(128);
        if (menuHidden != w.Settings.MenuHidden)
            w.Do_HSM();
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.menuBar()->isVisible(), !menuHidden);
        // The state the command moves: the step, or the volume.
        auto state = [&] { return command == cmVolumeUp ? double(rig->card->Volume()) : w.Settings.FMStep; };
        const double before = state();
        QTest::keyClick(&w, Qt::Key_1);
        const double byKey = state();
        QVERIFY(byKey != before);
        QTest::keyClick(&w, Qt::Key_1, Qt::ControlModifier);
        const double byShortcut = state();
        QVERIFY2((byKey - before) * (byShortcut - byKey) > 0,
                 qPrintable(QStringLiteral("%1 -> %2 -> %3").arg(before).arg(byKey).arg(byShortcut)));
    }

    void creationAndTheSettingsDialogGiveTheShortcuts()
    {
        CreateRig rig;
        QByteArray text = canonicalSettings();
        const QByteArray defaults = "KeyboardCommands=" + DefaultKeyboardCommands(Edition::Full).toLatin1();
        QVERIFY(text.contains(defaults));
        // Mute on "Q", exit on "M".
        text.replace(defaults, "KeyboardCommands=UD0XQ-+,.SA<>!EIOPMJTZCRLYKH6789BFGNVW:");
        rig.write(text);
        QVERIFY(rig.start({}, [](QWidget *, tSettings &Block) {
            // Tune left takes "Q", mute "-".
            Block.KeyboardCommands = QStringLiteral("UD0X-Q+,.SA<>!EIOPMJTZCRLYKH6789BFGNVW:");
            return true;
        }));
        QAction *mute = rig.w->findChild<QAction *>(QStringLiteral("msMute"));
        QAction *left = rig.w->findChild<QAction *>(QStringLiteral("msTuneLeft"));
        QVERIFY(mute && left);
        QCOMPARE(mute->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        QVERIFY(left->shortcut().isEmpty());
        rig.w->Options_Settings();
        QVERIFY(mute->shortcut().isEmpty());
        QCOMPARE(left->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    }

    void aCommandBoundToTheReservedDigitGetsItsShortcut()
    {
        auto rig = keyRig();
        tdMain &w = *rig->w;
        QAction *exitItem = menuItem(w, "msExit");
        QString keys = w.Settings.KeyboardCommands;
        std::swap(keys[cmExit], keys[cmReserved]);  // cmExit on "7"
        w.Settings.KeyboardCommands = keys;
        w.ApplyMenuShortcuts();
        QCOMPARE(exitItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_7));
    }
};

QTEST_MAIN(TestMainKeys)
#include "tst_MainKeys.moc"
