// The main window opens the real settings dialog: at the first start, on
// \CONFIGURE and from the Options menu.
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <stdexcept>

#include "controls/ComCombo.h"
#include "dialogs/SetupDialog.h"
#include "main/CreateTestKit.h"
#include "platform/AppPaths.h"
#include "ScopedEnv.h"

namespace {

// Answers the next settings dialog with Act.
void whenSettingsOpen(std::function<void(tdSetup &)> Act)
{
    // Reschedules itself through a zero-delay timer until the settings dialog is the active modal
    // widget. Act therefore runs inside the dialog's own event loop. The test must enter that loop
    // right after this call, by starting the window or calling Options_Settings; until a tdSetup
    // shows up, the retry keeps firing on every pass of the event loop.
    QTimer::singleShot(0, [Act] {
        auto *d = qobject_cast<tdSetup *>(QApplication::activeModalWidget());
        if (!d) {
            whenSettingsOpen(Act);
            return;
        }
        Act(*d);
    });
}

// As CreateRig::start, with the window's own settings dialog.
bool startWithTheRealDialog(CreateRig &rig, const QStringList &params = {})
{
    // Each service is taken from the rig's own fakes, so ports, clock, message boxes and the ini
    // path are those the test prepared. The start options are parsed from params, which is how the
    // \CONFIGURE row reaches the window.
    MainServices s;
    s.ports = &rig.bus;
    s.clock = &rig.clock;
    s.boxes = &rig.boxes;
    s.iniPath = rig.path();
    s.options = ReadStartOptions(params);
    s.dialogs = &rig.dialogs;
    s.items = &rig.items;
    // Any exit question is answered No at once, without a box.
    s.askExit = [](QWidget *, bool) { return ExitAnswer::No; };
    UseScreenFont();
    rig.w = std::make_unique<CreatedMain>(s);
    // The dialog fakes get the window before initialise runs, because at the first start
    // initialise already opens the settings dialog.
    rig.dialogs.window = rig.w.get();
    rig.ini = std::make_unique<IniFile>(rig.path());
    // False when the first-start dialog is cancelled. In that case the window stays uninitialised,
    // as the first test checks.
    return rig.w->initialise(*rig.ini);
}

void chooseModel(tdSetup &d, tModel m)
{
    // The model's enum value is used as the row number in HwList. The click lands on the centre of
    // that row's rectangle, so the selection goes through the list's mouse handling as a user's
    // would.
    QListWidget *list = d.findChild<QListWidget *>(QStringLiteral("HwList"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(m)).center());
}

// Port access granted, as on the emulated bus, for the test's length.
struct PortAccess {
    // The previous flag is kept and put back by the destructor, so a refused access in one test
    // never carries into the next.
    explicit PortAccess(bool granted) : was_(GiveIOPresent()) { setGiveIOPresent(granted); }
    ~PortAccess() { setGiveIOPresent(was_); }
    bool was_;
};

// The machine's own serial ports are never probed: every COM number that
// the test did not map elsewhere names a device that does not exist.
struct NoMachinePorts {
    NoMachinePorts()
    {
        // Covers only COM1 to COM8. A variable that is already set is left alone. Each ScopedEnv
        // in guards restores its variable when the struct is destroyed at the end of the test.
        for (int n = 1; n <= 8; ++n) {
            const QByteArray name = "KELVANO_COM" + QByteArray::number(n);
            if (qEnvironmentVariableIsEmpty(name.constData()))
                guards.push_back(std::make_unique<ScopedEnv>(name.constData(), "/nonexistent/kelvano-tty"));
        }
    }
    std::vector<std::unique_ptr<ScopedEnv>> guards;
};

}  // namespace

class TestMainSetup : public QObject {
    Q_OBJECT
private slots:
    void firstRunCancelEndsWithoutWriting_data();
    void firstRunCancelEndsWithoutWriting();
    void firstRunOkSetsUpTheChosenCard();
    void optionsSettingsShowsTheRealDialogAndApplies();
    void optionsSettingsLeftEarlyPutsTheWindowBack_data();
    void optionsSettingsLeftEarlyPutsTheWindowBack();
    void theConfigureMacroOpensTheDialog();
    void theSerialPortTheCardHoldsIsListed();
    void refusedPortAccessAtFirstRunAllowsOnlySerialRadios();
    void aSerialDeviceThatCannotBeOpenedIsReported();
};

void TestMainSetup::firstRunCancelEndsWithoutWriting_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QStringList>("params");
    // Each row makes the first start open the settings dialog: a zero Hardware key, a zero Port
    // key, or complete settings with the \CONFIGURE option.
    QTest::newRow("no card yet") << withKey(canonicalSettings(), "Hardware", "0") << QStringList();
    QTest::newRow("no port yet") << withKey(canonicalSettings(), "Port", "0") << QStringList();
    QTest::newRow("\\CONFIGURE") << canonicalSettings() << QStringList{"\\CONFIGURE"};
}

void TestMainSetup::firstRunCancelEndsWithoutWriting()
{
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, params);
    PortAccess access(true);
    NoMachinePorts noPorts;
    CreateRig rig;
    rig.write(settings);
    // The file's bytes before the start. They must come back unchanged, so neither the cancelled
    // dialog, with its unsaved model choice, nor the window's destruction writes the file.
    const QByteArray before = rig.fileText();
    QString title;
    whenSettingsOpen([&](tdSetup &d) {
        title = d.windowTitle();
        // Changes made before the Cancel go nowhere.
        chooseModel(d, mZoltrix);
        d.findChild<QPushButton *>(QStringLiteral("btCancel"))->click();
    });
    QVERIFY(!startWithTheRealDialog(rig, params));
    QCOMPARE(title, QString("Kelvano settings"));
    QVERIFY(!rig.w->Initialised());
    // The window and the IniFile are destroyed before the comparison, so any write either would
    // make on the way out has already happened.
    rig.w.reset();
    rig.ini.reset();
    QCOMPARE(rig.fileText(), before);
}

void TestMainSetup::firstRunOkSetsUpTheChosenCard()
{
    PortAccess access(true);
    NoMachinePorts noPorts;
    CreateRig rig;
    // An emulated Zoltrix answers at 0x340, the address that the ZoltrixPort_0340 button selects.
    rig.bus.plug(mZoltrix, 0x340);
    rig.write(withKey(canonicalSettings(), "Hardware", "0"));
    whenSettingsOpen([](tdSetup &d) {
        chooseModel(d, mZoltrix);
        d.findChild<QRadioButton *>(QStringLiteral("ZoltrixPort_0340"))->click();
        d.findChild<QPushButton *>(QStringLiteral("btOk"))->click();
    });
    QVERIFY(startWithTheRealDialog(rig));
    QCOMPARE(rig.w->Settings.CardModel, mZoltrix);
    // The 0x0340 button corresponds to port index 5. Both the saved settings and the opened card
    // carry that index.
    QCOMPARE(rig.w->Settings.PortIndex, 5);
    QCOMPARE(rig.card().Model(), mZoltrix);
    QCOMPARE(rig.card().Port(), 5);
}

void TestMainSetup::optionsSettingsShowsTheRealDialogAndApplies()
{
    PortAccess access(true);
    NoMachinePorts noPorts;
    CreateRig rig;
    rig.write(canonicalSettings());
    QVERIFY(startWithTheRealDialog(rig));
    bool installedShown = false;
    bool busy = false;
    // Busy and the visibility of the installed-card label are read from inside the dialog. After
    // Options_Settings returns, Busy must be false again.
    whenSettingsOpen([&](tdSetup &d) {
        busy = rig.w->Busy;
        installedShown = d.findChild<QWidget *>(QStringLiteral("Installed_Radiotrack"))->isVisibleTo(&d);
        d.findChild<QCheckBox *>(QStringLiteral("xCheckIfTuned"))->click();
        d.findChild<QSpinBox *>(QStringLiteral("StTime"))->setValue(7);
        d.findChild<QPushButton *>(QStringLiteral("btOk"))->click();
    });
    // Returns only after the modal dialog has closed, so the lambda has already run.
    rig.w->Options_Settings();
    QVERIFY(busy);
    QVERIFY(installedShown);
    QVERIFY(!rig.w->Busy);
    QVERIFY(rig.w->Settings.CheckIfTuned);
    QCOMPARE(rig.w->Settings.CheckIfTunedSec, 7);

    // Cancel: the window keeps what it has.
    whenSettingsOpen([](tdSetup &d) {
        d.findChild<QSpinBox *>(QStringLiteral("StTime"))->setValue(30);
        d.findChild<QPushButton *>(QStringLiteral("btCancel"))->click();
    });
    // The 30 typed before Cancel never reaches Settings, so the value stays 7.
    rig.w->Options_Settings();
    QCOMPARE(rig.w->Settings.CheckIfTunedSec, 7);
}

void TestMainSetup::optionsSettingsLeftEarlyPutsTheWindowBack_data()
{
    QTest::addColumn<bool>("hideMainForm");
    QTest::newRow("window stays") << false;
    QTest::newRow("window hidden for the dialog") << true;
}

void TestMainSetup::optionsSettingsLeftEarlyPutsTheWindowBack()
{
    // Whatever ends the handler early, the window is not left busy (every
    // later poke and macro line would be dropped), hidden, or with the
    // tray's reduced menu.
    QFETCH(bool, hideMainForm);
    PortAccess access(true);
    NoMachinePorts noPorts;
    CreateRig rig;
    rig.write(canonicalSettings());
    QVERIFY(startWithTheRealDialog(rig));
    // Set after the start so that, in one row, the window hides itself while the dialog is open.
    rig.w->Settings.HideMainForm = hideMainForm;
    bool hiddenMeanwhile = false;
    // This hook replaces the dialog and throws. The exception must leave Options_Settings with the
    // busy flag, the hidden form and the tray menu all restored.
    rig.w->SetSettingsDialog([&](QWidget *, tSettings &) -> bool {
        hiddenMeanwhile = rig.w->FormHidden;
        throw std::runtime_error("the dialog failed");
    });
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, rig.w->Options_Settings());
    QCOMPARE(hiddenMeanwhile, hideMainForm);
    QVERIFY(!rig.w->Busy);
    QVERIFY(!rig.w->FormHidden);
    QCOMPARE(rig.w->GetTrayPopupMenu(), TrayPopup::Normal);
}

void TestMainSetup::theConfigureMacroOpensTheDialog()
{
    PortAccess access(true);
    NoMachinePorts noPorts;
    CreateRig rig;
    rig.write(canonicalSettings());
    QVERIFY(startWithTheRealDialog(rig));
    int opened = 0;
    whenSettingsOpen([&](tdSetup &d) {
        ++opened;
        // RA300 with the Radiotrack_020C button; the checks below show that this button gives port
        // index 2.
        chooseModel(d, mRA300);
        d.findChild<QRadioButton *>(QStringLiteral("Radiotrack_020C"))->click();
        d.findChild<QPushButton *>(QStringLiteral("btOk"))->click();
    });
    QString error;
    // Given without the leading backslash, and the error text is not checked. opened must be
    // exactly 1, so the macro opens the dialog once.
    rig.w->ExecuteCommand(QStringLiteral("CONFIGURE"), error);
    QCOMPARE(opened, 1);
    QCOMPARE(rig.w->Settings.CardModel, mRA300);
    QCOMPARE(rig.w->Settings.PortIndex, 2);
    QCOMPARE(rig.card().Model(), mRA300);
}

void TestMainSetup::theSerialPortTheCardHoldsIsListed()
{
    // The card holds COM5 open (its lock makes the probe fail for us too).
    MainRig rig(mRadioMan, false, 5);
    // Created after the rig, so a COM5 mapping that is already set is left as it is. Only the
    // unset COM numbers are pointed at the missing device.
    NoMachinePorts noPorts;
    QVERIFY(rig.pty->ok());
    rig.open();
    // Probing COM5 fails because the card holds the port. Even so, the combo must list Com5 and
    // select it, because it is the port the settings name.
    QVERIFY(!ComPortAvailable(5));
    rig.w->Settings.CardModel = mRadioMan;
    rig.w->Settings.PortIndex = 5;
    QStringList entries;
    QString selected;
    whenSettingsOpen([&](tdSetup &d) {
        auto *ports = d.findChild<TComCombo *>(QStringLiteral("Port_Serial"));
        for (int i = 0; i < ports->count(); ++i)
            entries << ports->itemText(i);
        selected = ports->currentText();
        d.findChild<QPushButton *>(QStringLiteral("btCancel"))->click();
    });
    rig.w->Options_Settings();
    QVERIFY(entries.contains(QStringLiteral("Com5")));
    QCOMPARE(selected, QString("Com5"));
    rig.pty->detach();
}

void TestMainSetup::refusedPortAccessAtFirstRunAllowsOnlySerialRadios()
{
    // Port access is refused for this test.
    PortAccess access(false);
    NoMachinePorts noPorts;
    CreateRig rig;
    rig.write(withKey(canonicalSettings(), "Hardware", "0"));
    bool okAtFirst = true;
    bool okForSerial = false;
    whenSettingsOpen([&](tdSetup &d) {
        QPushButton *ok = d.findChild<QPushButton *>(QStringLiteral("btOk"));
        // With no serial model chosen, OK is disabled; choosing the serial Rajikoma enables it.
        okAtFirst = ok->isEnabled();
        chooseModel(d, mRajikoma);
        okForSerial = ok->isEnabled();
        d.findChild<QPushButton *>(QStringLiteral("btCancel"))->click();
    });
    QVERIFY(!startWithTheRealDialog(rig));
    QVERIFY(!okAtFirst);
    QVERIFY(okForSerial);
}

// A serial radio on a COM port whose device cannot be opened: the user is
// told, in the serial layer's words that name the device, at the start and
// after the settings' OK; the program goes on.
void TestMainSetup::aSerialDeviceThatCannotBeOpenedIsReported()
{
    PortAccess access(true);
    NoMachinePorts noPorts;  // every COM port names a device that does not exist
    const QString device = QStringLiteral("/nonexistent/kelvano-tty");
    {
        CreateRig rig;
        // ModelToHardware gives the Hardware key value for the Wizard. Whatever COM port Port=2
        // selects points at the missing device, because NoMachinePorts redirected every unset one.
        QByteArray text = withKey(canonicalSettings(), "Hardware", QByteArray::number(ModelToHardware(mWizard)));
        rig.write(withKey(text, "Port", "2"));
        QVERIFY(startWithTheRealDialog(rig));
        QCOMPARE(rig.boxes.shown().size(), 1);
        const RecordingMessageBoxes::Shown &box = rig.boxes.shown().first();
        QCOMPARE(box.kind, RecordingMessageBoxes::Error);
        QVERIFY2(box.text.contains(device), qPrintable(box.text));
        QVERIFY(rig.w->Initialised());
        QCOMPARE(rig.card().Model(), mWizard);
        // The port the program could not open is not one it holds: the
        // settings do not list it as free.
        QStringList entries{"not opened"};
        // entries starts non-empty, so an empty list afterwards proves that the lambda ran and
        // that the combo offered no port.
        whenSettingsOpen([&](tdSetup &d) {
            entries.clear();
            auto *ports = d.findChild<TComCombo *>(QStringLiteral("Port_Serial"));
            for (int i = 0; i < ports->count(); ++i)
                entries << ports->itemText(i);
            d.findChild<QPushButton *>(QStringLiteral("btCancel"))->click();
        });
        rig.w->Options_Settings();
        QCOMPARE(entries, QStringList());
    }
    // The first rig was destroyed at the closing brace. This one starts from canonical settings
    // with no box shown, and only the OK that switches to a serial model brings the error.
    CreateRig rig;
    rig.write(canonicalSettings());
    QVERIFY(startWithTheRealDialog(rig));
    QVERIFY(rig.boxes.shown().isEmpty());
    whenSettingsOpen([](tdSetup &d) {
        chooseModel(d, mRadioMan);
        d.findChild<QPushButton *>(QStringLiteral("btOk"))->click();
    });
    rig.w->Options_Settings();
    QCOMPARE(rig.card().Model(), mRadioMan);
    QCOMPARE(rig.boxes.shown().size(), 1);
    QVERIFY2(rig.boxes.shown().first().text.contains(device), qPrintable(rig.boxes.shown().first().text));
    // The error box shown while the settings were applied does not leave the window busy.
    QVERIFY(!rig.w->Busy);
}

QTEST_MAIN(TestMainSetup)
#include "tst_MainSetup.moc"
