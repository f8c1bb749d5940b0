// The DDE items of the main window without a bus: the texts at start, every
// pokeable item poked with good and bad texts under both warning settings,
// DDE macros under the three policies, the command line and the
// publication of each state change.
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "model/ColorNames.h"
#include "main/MainWindowTestKit.h"
#include "main/PanelColours.h"
#include "model/Presets.h"
#include "platform/DdeServer.h"
#include "platform/Edition.h"
#include "platform/RegionalSettings.h"
#include "radiocards/support_FakeMixer.h"
#include "main/DialogScope.h"
#include "main/MainWindowDde.h"
#include "remote/Warning.h"

#include "main/DdeTestKit.h"

namespace {

// One poke and what it must leave behind.
struct PokeCase {
    // Row tag in pokes_data; ", no warning" or ", warning" is added to it, so each name must be
    // unique.
    const char *name;
    // Item name as the conversation knows it; the same name is used for the poke and for reading
    // the item back.
    const char *item;
    // Poked exactly as written. Spaces, case and band prefixes vary on purpose, so " fm " must
    // come back as "FM".
    const char *text;
    const char *after;  // the item's text afterwards
    bool error;         // `after` is an error text
    // Optional setup run on the fresh Rig before the poke, such as storing a preset for the
    // Preset, Clear and Alarm cases. A nullptr is skipped.
    std::function<void(Rig &)> prepare;
    // Optional; a nullptr leaves the case checked only by its item text and by how many warnings
    // were shown.
    std::function<bool(Rig &)> check;  // the state afterwards
};

// Frequencies are doubles in MHz, so they are compared within 1e-6 rather than exactly; 98.5 read
// back as 98.4999999 still matches.
bool near(double a, double b) { return std::abs(a - b) < 1e-6; }

// The vector is a function-local static, so pokes_data and pokes see the same order. A data row
// stores only an index, and pokes looks the case up again through that index.
const std::vector<PokeCase> &pokeCases()
{
    // Each case starts from a fresh Rig at 98 MHz FM with nothing stored. For example, "freq
    // relative" pokes "+0.5": the card moves from 98.0 to 98.5 while the item keeps "0.5", the
    // number poked rather than the result.
    static const std::vector<PokeCase> cases = {
        {"freq fm", "Frequency", "fm98.5", "98.5", false, nullptr,
         [](Rig &r) { return near(r.card->Frequency(), 98.5); }},
        {"freq relative", "Frequency", "+0.5", "0.5", false, nullptr,
         [](Rig &r) { return near(r.card->Frequency(), 98.5); }},
        {"freq empty", "Frequency", "", "Data is required", true, nullptr,
         [](Rig &r) { return near(r.card->Frequency(), 98.0); }},
        {"freq band only", "Frequency", "FM", "Wrong number", true, nullptr, nullptr},
        {"freq nan", "Frequency", "nan", "Wrong number", true, nullptr,
         [](Rig &r) { return near(r.card->Frequency(), 98.0); }},
        {"freq huge", "Frequency", "1e999", "Wrong number", true, nullptr, nullptr},
        {"band fm", "Band", " fm ", "FM", false, nullptr, [](Rig &r) { return r.card->Band() == bFM; }},
        {"band bad", "Band", "XYZ", "Unknown band (must be FM or AM)", true, nullptr, nullptr},
        {"band am on an fm card", "Band", "am", "AM", false, nullptr,
         [](Rig &r) { return r.card->Band() == bFM && near(r.card->Frequency(), 98.0); }},
        {"stereo on", "Stereo", "on", "ON", false, nullptr,
         [](Rig &r) { return r.w->StereoOn && r.card->Stereo(); }},
        {"stereo toggle", "Stereo", "toggle", "ON", false, nullptr, [](Rig &r) { return r.w->StereoOn; }},
        {"stereo bad", "Stereo", "maybe", "Unknown status (must be ON or OFF)", true, nullptr,
         [](Rig &r) { return !r.w->StereoOn; }},
        {"preset 3", "Preset", "3", "3", false, [](Rig &r) { r.storeFM(3, 100.0); },
         [](Rig &r) { return r.w->Settings.CurrentPreset == 3 && near(r.card->Frequency(), 100.0); }},
        {"preset empty", "Preset", "", "", false, [](Rig &r) { r.storeFM(7, 100.0); },
         [](Rig &r) { return r.w->Settings.CurrentPreset == 7; }},
        {"preset 300", "Preset", "300", "300", false, [](Rig &r) { r.storeFM(44, 100.0); },
         [](Rig &r) { return r.w->Settings.CurrentPreset != 44 && near(r.card->Frequency(), 98.0); }},
        {"preset none stored", "Preset", "", "Presets aren't stored", true, nullptr, nullptr},
        {"preset word", "Preset", "x", "Wrong number", true, nullptr, nullptr},
        {"mute on", "Mute", "on", "ON", false, nullptr, [](Rig &r) { return r.w->MuteOn && r.card->Muted(); }},
        {"mute toggle", "Mute", "TOGGLE", "ON", false, nullptr, [](Rig &r) { return r.w->MuteOn; }},
        // At volume 0 on the card's own line the poke is dropped unanswered.
        {"mute at volume 0", "Mute", "on", "on", false, [](Rig &r) { r.card->SetVolume(0); },
         [](Rig &r) { return !r.w->MuteOn; }},
        {"mute bad", "Mute", "loud", "Unknown status (must be ON or OFF)", true, nullptr,
         [](Rig &r) { return !r.w->MuteOn; }},
        {"volume empty", "Volume", "", "50", false, nullptr, nullptr},
        {"volume set", "Volume", "0", "0", false, nullptr, [](Rig &r) { return r.card->Volume() == 0; }},
        {"volume fraction", "Volume", "10.5", "Wrong number", true, nullptr, nullptr},
        {"volume past 32 bits", "Volume", "+99999999999", "Wrong number", true, nullptr, nullptr},
        {"hidemenu on", "HideMenu", "on", "ON", false, nullptr, [](Rig &r) { return r.w->Settings.MenuHidden; }},
        {"hidemenu bad", "HideMenu", "x", "Unknown status (must be ON or OFF)", true, nullptr,
         [](Rig &r) { return !r.w->Settings.MenuHidden; }},
        {"hideform on", "HideForm", "on", "ON", false, nullptr, [](Rig &r) { return r.w->FormHidden; }},
        {"hideform bad", "HideForm", "x", "Unknown status (must be ON or OFF)", true, nullptr,
         [](Rig &r) { return !r.w->FormHidden; }},
        {"posxy", "PosXY", "10:20", "10:20", false, nullptr,
         [](Rig &r) { return r.w->pos() == QPoint(10, 20); }},
        {"posxy bad", "PosXY", ":20", "Wrong number", true, nullptr, nullptr},
        {"layout empty", "Layout", "", "0", false, nullptr, nullptr},
        {"layout 1", "Layout", "1", "1", false, nullptr, nullptr},
        {"layout 9", "Layout", "9", "Unknown Layout (must be in range 0..5)", true, nullptr, nullptr},
        {"layout word", "Layout", "a", "Wrong number", true, nullptr, nullptr},
        {"ontop on", "OnTop", "on", "ON", false, nullptr, [](Rig &r) { return r.w->Settings.AlwaysOnTop; }},
        {"ontop bad", "OnTop", "x", "Unknown status (must be ON or OFF)", true, nullptr,
         [](Rig &r) { return !r.w->Settings.AlwaysOnTop; }},
        {"style empty", "DspDigitsST", "", "DOT", false, [](Rig &r) { r.w->Settings.Style = 3; },
         [](Rig &r) { return r.w->Settings.Style == 2; }},
        {"style seg7", "DspDigitsST", "seg7", "SEG7", false, nullptr, [](Rig &r) { return r.w->Settings.Style == 3; }},
        {"style colon", "DspDigitsST", ":", "Unknown digits style (must be DOT, BULB, SEG7, SEG16)", true, nullptr,
         [](Rig &r) { return r.w->Settings.Style == 2; }},
        {"fg empty", "DspDigitsFG", "", "LIME", false, [](Rig &r) { r.w->Settings.Foreground = 1; },
         [](Rig &r) { return r.w->Settings.Foreground == 10; }},
        {"fg bad", "DspDigitsFG", "x", "Unknown color", true, nullptr, nullptr},
        {"bg", "DspDigitsBG", "navy", "NAVY", false, nullptr, [](Rig &r) { return r.w->Settings.Background == 4; }},
        {"bg bad", "DspDigitsBG", "16", "Unknown color", true, nullptr, nullptr},
        {"panel", "DspPanel", "1", "MAROON", false, nullptr, [](Rig &r) { return r.w->Settings.ColorPanel == 1; }},
        {"panel bad", "DspPanel", "-1", "Unknown color", true, nullptr, nullptr},
        {"scn stereo empty", "ScnStereo", "", "FUCHSIA", false, nullptr,
         [](Rig &r) { return r.w->Settings.ScannerStereo == 13; }},
        {"scn stereo bad", "ScnStereo", "x", "Unknown color", true, nullptr, nullptr},
        {"scn mono", "ScnMono", "aqua", "AQUA", false, nullptr, nullptr},
        {"scn mono bad", "ScnMono", "x", "Unknown color", true, nullptr, nullptr},
        {"scn panel", "ScnPanel", "white", "WHITE", false, nullptr, nullptr},
        {"scn panel bad", "ScnPanel", "x", "Unknown color", true, nullptr, nullptr},
        {"scn text", "ScnText", "", "WHITE", false, nullptr, nullptr},
        {"scn text bad", "ScnText", "x", "Unknown color", true, nullptr, nullptr},
        {"scn axis", "ScnAxis", "red", "RED", false, nullptr, nullptr},
        {"scn axis bad", "ScnAxis", "x", "Unknown color", true, nullptr, nullptr},
        {"text maroon", "DspText", "maroon", "RED", false, nullptr,
         [](Rig &r) { return r.w->Settings.ColorText == 2; }},
        {"text bad", "DspText", "x", "Unknown color", true, nullptr, nullptr},
        {"flags empty", "DspFlags", "", "WHITE", false, nullptr, nullptr},
        {"flags bad", "DspFlags", "x", "Unknown color", true, nullptr, nullptr},
        {"generic gray", "BtnGeneric", "8", "SILVER", false, nullptr,
         [](Rig &r) { return r.w->Settings.ColorGenericButton == 1; }},
        {"generic bad", "BtnGeneric", "x", "Unknown color", true, nullptr, nullptr},
        {"fm empty", "BtnPresetFM", "", "RED", false, nullptr, nullptr},
        {"fm bad", "BtnPresetFM", "x", "Unknown color", true, nullptr, nullptr},
        {"am", "BtnPresetAM", "lime", "LIME", false, nullptr, nullptr},
        {"am bad", "BtnPresetAM", "x", "Unknown color", true, nullptr, nullptr},
        {"na black", "BtnPresetNA", "black", "WHITE", false, nullptr, nullptr},
        {"na bad", "BtnPresetNA", "x", "Unknown color", true, nullptr, nullptr},
        {"scan empty", "Scan", "", "LEFT", false, nullptr, nullptr},
        {"scan right", "Scan", "ri", "RI", false, nullptr, nullptr},
        {"scan bad", "Scan", "up", "Unknown action (must be LEFT or RIGHT)", true, nullptr, nullptr},
        {"off bad", "Off", "now", "Only the parameter MUTE is allowed", true, nullptr,
         [](Rig &r) { return !r.w->Remote()->QuitRequested(); }},
        {"clear 3", "Clear", "3", "3", false, [](Rig &r) { r.storeFM(3, 100.0); },
         [](Rig &r) { return !r.w->PresetTable[3].Stored; }},
        {"clear all", "Clear", "all", "ALL", false, [](Rig &r) { r.storeFM(3, 100.0); },
         [](Rig &r) { return FirstStoredPreset(r.w->PresetTable) == 0; }},
        {"clear 101", "Clear", "101", "Preset index out of range (must be in range 1..100)", true,
         [](Rig &r) { r.storeFM(3, 100.0); }, [](Rig &r) { return r.w->PresetTable[3].Stored; }},
        {"clear empty", "Clear", "", "Wrong number", true, nullptr, nullptr},
        {"memory 5", "Memory", "5", "5", false, nullptr,
         [](Rig &r) { return r.w->PresetTable[5].Stored && r.w->PresetTable[5].Name == QLatin1String("New station"); }},
        {"memory empty", "Memory", "", "", false, nullptr, [](Rig &r) { return r.w->PresetTable[1].Stored; }},
        {"memory 101", "Memory", "101", "Preset index out of range (must be in range 1..100)", true, nullptr,
         [](Rig &r) { return FirstStoredPreset(r.w->PresetTable) == 0; }},
        {"memory word", "Memory", "x", "Wrong number", true, nullptr, nullptr},
        {"alarm", "Alarm", "07:30", "07:30:00@3", false, [](Rig &r) { r.storeFM(3, 100.0); },
         [](Rig &r) {
             // Only preset 3 was stored in prepare, and a time poked without "@" ends up with
             // AlarmPreset 3. The item reads back seconds and the preset as "07:30:00@3".
             return r.w->AlarmOn && r.w->Settings.AlarmHour == 7 && r.w->Settings.AlarmMinute == 30 &&
                    r.w->Settings.AlarmPreset == 3;
         }},
        {"alarm off", "Alarm", "off", "OFF", false, [](Rig &r) { r.w->AlarmOn = true; },
         [](Rig &r) { return !r.w->AlarmOn; }},
        {"alarm empty", "Alarm", "", "Data is required", true, nullptr, nullptr},
        {"alarm bad time", "Alarm", "25:00", "Bad time", true, [](Rig &r) { r.storeFM(3, 100.0); },
         [](Rig &r) { return !r.w->AlarmOn; }},
        {"alarm undefined", "Alarm", "07:30@9", "This preset isn't definided", true,
         [](Rig &r) { r.storeFM(3, 100.0); }, nullptr},
        {"sleep empty", "Sleep", "", "1", false, nullptr,
         [](Rig &r) { return r.w->SleepOn && r.w->GetSleepMinutes() == 1; }},
        {"sleep off", "Sleep", "off", "OFF", false, nullptr, [](Rig &r) { return !r.w->SleepOn; }},
        {"sleep 90", "Sleep", "90", "The number of minutes must be in range 1..60", true, nullptr,
         [](Rig &r) { return !r.w->SleepOn; }},
        {"sleep word", "Sleep", "x", "Wrong number", true, nullptr, nullptr},
        // The Aztech has no signal threshold: nothing is set or published,
        // the item keeps what was poked.
        {"strenght 2", "Strenght", "2", "2", false, nullptr,
         [](Rig &r) { return r.w->Settings.CheckIfTunedST == 3; }},
        {"strenght empty", "Strenght", "", "", false, nullptr,
         [](Rig &r) { return r.w->Settings.CheckIfTunedST == 3; }},
        {"strenght 4", "Strenght", "4", "Bad strenght intensity", true, nullptr, nullptr},
        {"strenght word", "Strenght", "x", "Wrong number", true, nullptr, nullptr},
        {"recorder on", "Recorder", "on", "ON", false, nullptr, [](Rig &r) { return r.w->GetQuickRecordingOn(); }},
        {"recorder bad", "Recorder", "x", "Unknown status (must be ON or OFF)", true, nullptr,
         [](Rig &r) { return !r.w->GetQuickRecordingOn(); }},
    };
    // The same static vector on every call, so row indices never shift between the data function
    // and the test function.
    return cases;
}

}  // namespace

// QtTest runs each private slot as a test. Each X_data slot fills the rows for the slot X, which
// runs once per row.
class tst_DdeItems : public QObject {
    Q_OBJECT
    std::unique_ptr<ScopedRegional> regional_;

private slots:
    // Held for the whole run: '.' as the decimal sign and ':' between time fields, so texts like
    // "98.5" and "07:30" parse the same on every machine.
    void initTestCase() { regional_ = std::make_unique<ScopedRegional>(RegionalSettings::make('.', ':')); }
    // Released once after the last test, paired with initTestCase.
    void cleanupTestCase() { regional_.reset(); }

    // Pairs of X_data and X slots are data-driven; the slots without a _data partner run once.
    void startTexts_data();
    void startTexts();
    void itemsOfTheConversation();
    void itemsHandedInAreServed();
    void pokes_data();
    void pokes();
    void ignoreAllSilencesOnlyPokes();
    void posXYCentreEchoesTheFramePlace();
    void busyPokeKeepsText();
    void itemsShowTheRealStateWhenTheDialogCloses_data();
    void itemsShowTheRealStateWhenTheDialogCloses();
    void incapableCardIgnoresPoke();
    void recorderPokeWithoutASoundCardFails_data();
    void recorderPokeWithoutASoundCardFails();
    void offRepliesThenQuits();
    void macros_data();
    void macros();
    void macroLinesFramedByActivityLabel();
    void activityLabelPaintedAlone();
    void megabyteOfBlankLinesCostsNothing();
    void longMacroLeavesNoWorkPerLineBehind();
    void commandLineWithWait();
    void publications_data();
    void publications();
    void hardwareText();
    void hardwareTextOfASerialRadio();
    void frequencyPokesOnAm_data();
    void frequencyPokesOnAm();
    void strenghtOnlyWhereTaken_data();
    void strenghtOnlyWhereTaken();
    void badInputNeverCrashes();
    void smallEdition();
    void muteDisplayFollowsTheVolume_data();
    void muteDisplayFollowsTheVolume();
};

// One row per item that has a fixed text on a fresh Rig, 35 rows in all. Volume, HideForm, PosXY
// and Hardware are read elsewhere in this class instead.
void tst_DdeItems::startTexts_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    // Item name and expected text. Empty texts are items that are only poked, such as Scan, Off
    // and Clear.
    const char *rows[][2] = {
        {"Frequency", "98"},     {"Band", "FM"},          {"Stereo", "OFF"},       {"Preset", "?"},
        {"Mute", "OFF"},         {"HideMenu", "OFF"},     {"Layout", "0"},         {"OnTop", "OFF"},
        {"DspDigitsST", "DOT"},  {"DspDigitsFG", "LIME"}, {"DspDigitsBG", "BLACK"}, {"DspPanel", "BLACK"},
        {"DspText", "WHITE"},    {"DspFlags", "WHITE"},   {"BtnGeneric", "BLUE"},  {"BtnPresetFM", "RED"},
        {"BtnPresetAM", "FUCHSIA"}, {"BtnPresetNA", "WHITE"}, {"ScnStereo", "FUCHSIA"}, {"ScnMono", "YELLOW"},
        {"ScnPanel", "BLACK"},   {"ScnText", "WHITE"},    {"ScnAxis", "WHITE"},    {"Scan", ""},
        {"Off", ""},             {"Clear", ""},           {"Memory", ""},          {"Alarm", ""},
        {"Sleep", ""},           {"Strenght", ""},        {"Recorder", "OFF"},     {"Topics", "Kelvano"},
        {"Formats", "Plain text"}, {"PresetsList", "=== Stored stations: none ==="},
        {"RadioPrograms", "=== Stored radio programs : none ==="},
    };
    // The item name is the row tag, and each name appears once in the table, so tags stay unique.
    for (const auto &r : rows)
        QTest::newRow(r[0]) << QString::fromLatin1(r[0]) << QString::fromLatin1(r[1]);
}

// A new Rig per row, so no row can see what another row changed.
void tst_DdeItems::startTexts()
{
    QFETCH(QString, item);
    QFETCH(QString, text);
    Rig r;
    QCOMPARE(r.item(item), text);
}

// Checks which items the conversation serves against the list it publishes in SysItems.
void tst_DdeItems::itemsOfTheConversation()
{
    Rig r;
    // Four more than the 36 names in SysItems. Among the items served but not named there are
    // Topics, Formats and PresetsList, read in startTexts, and SysItems itself.
    QCOMPARE(r.conv().items().size(), 40);
    // Names are separated by single newlines with none after the last, so the last entry is a name
    // and not an empty string.
    const QStringList sys = r.item(QStringLiteral("SysItems")).split(QLatin1Char('\n'));
    QCOMPARE(sys.size(), 36);
    QCOMPARE(sys.first(), QStringLiteral("Frequency"));
    QCOMPARE(sys.last(), QStringLiteral("RadioPrograms"));
    // The names in the order other programs read them.
    const QString order = QStringLiteral(
        "Frequency Band Stereo Preset Mute Volume HideMenu HideForm PosXY Layout OnTop DspDigitsST DspDigitsFG "
        "DspDigitsBG DspText DspFlags DspPanel BtnGeneric BtnPresetFM BtnPresetAM BtnPresetNA ScnStereo ScnMono "
        "ScnPanel ScnText ScnAxis Scan Off Clear Memory Alarm Sleep Hardware Strenght Recorder RadioPrograms");
    // The whole sequence must match, not just the set of names.
    QCOMPARE(sys, order.split(QLatin1Char(' ')));
    // Every name is looked up in lower case, so request must match item names without regard to
    // case.
    for (const QString &name : DdeItemNames())
        QVERIFY2(r.conv().request(name.toLower()).has_value(), qPrintable(name));
    // An unknown item gives no value on request, and a poke of it returns false.
    QVERIFY(!r.conv().request(QStringLiteral("Nothing")).has_value());
    QVERIFY(!r.conv().poke(QStringLiteral("Nothing"), QStringLiteral("1")));
    // Volume: the card's volume as a percentage, PosXY the window's edges.
    QCOMPARE(r.item(QStringLiteral("Volume")), QString::number(r.w->VolumePercent()));
    // Only the header line is checked here, since the rest depends on the card; hardwareText
    // checks the lines.
    QVERIFY(r.item(QStringLiteral("Hardware")).startsWith(QStringLiteral("=== Kelvano system infos ===\n")));
}

// The items object is created first and outlives the window, which is how start-up builds them.
void tst_DdeItems::itemsHandedInAreServed()
{
    // As at start-up: the items come first, the window publishes into them
    // before its remote side exists, and the items outlive the window.
    tConvDdeItems items;
    // The rig is opened for its bus, clock, card and dialogs, then its own window is dropped so a
    // new one can be built on the outer items.
    MainRig m;
    m.open();
    m.w.reset();
    // Services wired by hand from the rig's parts, with items pointing at the object made above.
    MainServices s;
    s.ports = &m.bus;
    s.clock = &m.clock;
    s.boxes = &m.boxes;
    s.card = m.card.get();
    s.dialogs = &m.dialogs;
    s.items = &items;
    auto w = std::make_unique<TestMain>(s);
    // Dialogs must open on the new window, not on the one just destroyed.
    m.dialogs.window = w.get();
    // Tuning before InitDdeServer must already publish into the handed-in items.
    w->TuneTo(bFM, false, 98.25);
    QCOMPARE(items.Conv().request(QStringLiteral("Frequency")).value_or(QString()), QStringLiteral("98.25"));
    // The window hands out the object it was given, not a copy of its own.
    QCOMPARE(&w->DdeItems(), static_cast<IDdeItems *>(&items));
    Prompt prompt;
    // After this the pokes reach the window's handlers; before it, only publishing worked.
    w->InitDdeServer(false, &prompt);
    // The conversation is the items' own, so bus callers and the window share one set of texts.
    QCOMPARE(w->DdeConversation(), &items.Conv());
    // Published before the remote side came, still there; pokes now handled.
    QCOMPARE(items.Conv().request(QStringLiteral("Frequency")).value_or(QString()), QStringLiteral("98.25"));
    // The poke reports success and tunes the card. The item then reads "100", republished from the
    // new state, not the "fm100" poked.
    QVERIFY(items.Conv().poke(QStringLiteral("Frequency"), QStringLiteral("fm100")));
    QVERIFY(near(m.card->Frequency(), 100.0));
    QCOMPARE(items.Conv().request(QStringLiteral("Frequency")).value_or(QString()), QStringLiteral("100"));
    // Once the window is gone, nothing calls back into it.
    w.reset();
    // The poke is still accepted (true) but nothing acts on it: the card stays at 100 MHz and
    // unmuted.
    QVERIFY(items.Conv().poke(QStringLiteral("Frequency"), QStringLiteral("fm98.5")));
    items.Conv().execute(QStringLiteral("MUTE:ON"));
    QVERIFY(near(m.card->Frequency(), 100.0));
    QVERIFY(!m.card->Muted());
}

// Two rows per case, with and without DDE warnings, so the row count is twice the case count.
void tst_DdeItems::pokes_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("warnings");
    const auto &cases = pokeCases();
    for (int i = 0; i < int(cases.size()); ++i) {
        QTest::addRow("%s, no warning", cases[i].name) << i << false;
        QTest::addRow("%s, warning", cases[i].name) << i << true;
    }
}

// Runs one poke case and checks its text, its state, the warning shown and the cleanup afterwards.
void tst_DdeItems::pokes()
{
    QFETCH(int, index);
    QFETCH(bool, warnings);
    const PokeCase &c = pokeCases()[index];
    Rig r;
    // Decides whether a failed poke opens a warning; a good poke never does.
    r.w->Settings.DDEWarnings = warnings;
    if (c.prepare)
        c.prepare(r);
    // The poke goes through the conversation as a bus caller's would.
    r.poke(QLatin1String(c.item), QLatin1String(c.text));
    QCOMPARE(r.item(QLatin1String(c.item)), QLatin1String(c.after));
    if (c.check)
        QVERIFY(c.check(r));
    // A warning appears only when both are set. "band bad" shows one with warnings on and none
    // with warnings off.
    const bool dialog = warnings && c.error;
    QCOMPARE(r.prompt.shown.size(), dialog ? 1 : 0);
    if (dialog) {
        const tWarningContent &shown = r.prompt.shown.first();
        QCOMPARE(shown.ErrType, QStringLiteral("DDE"));
        QCOMPARE(shown.Where, QStringLiteral("There was an error executing a DDE command"));
        // The command text is the poked text trimmed and upper-cased; "freq nan" shows "The
        // command was NAN".
        QCOMPARE(shown.Command, QStringLiteral("The command was ") + QString::fromLatin1(c.text).trimmed().toUpper());
        // The warning carries the same message the item now reads.
        QCOMPARE(shown.ErrMsg, QLatin1String(c.after));
        // A single poke has nothing to stop, unlike a macro line, whose warnings enable Stop.
        QVERIFY(!shown.StopEnabled);
        // The window counted as busy while the warning was open, so pokes arriving then only leave
        // their text.
        QVERIFY(r.prompt.busyWhileShown.first());
    }
    // Whatever the outcome, the poke leaves the window idle, the activity label hidden and nothing
    // ended.
    QVERIFY(!r.w->Busy);
    QVERIFY(part<QLabel>(*r.w, "DDEActivity")->isHidden());
    QCOMPARE(r.w->terminations, 0);
}

// CENTER (or nothing) centres the window; the item then reads the place of
// its frame, as after a move.
void tst_DdeItems::posXYCentreEchoesTheFramePlace()
{
    // "CENTER" and an empty text must both centre the window.
    for (const QString &text : {QStringLiteral("CENTER"), QString()}) {
        Rig r;
        // Moves the window away first, so a centred place must differ from 10:20.
        r.poke(QStringLiteral("PosXY"), QStringLiteral("10:20"));
        r.poke(QStringLiteral("PosXY"), text);
        // The frame's corner after centring, not the client's.
        const QPoint at = r.w->FramePos();
        QVERIFY(at != QPoint(10, 20));
        // The item reads "x:y" of that frame corner, the form a PosXY poke takes.
        QCOMPARE(r.item(QStringLiteral("PosXY")), QString::number(at.x()) + QLatin1Char(':') + QString::number(at.y()));
    }
}

// "Ignore all" stops the warnings for later pokes, while a failed macro line still warns.
void tst_DdeItems::ignoreAllSilencesOnlyPokes()
{
    Rig r;
    r.w->Settings.DDEWarnings = true;
    r.w->Settings.BadDDEMacro = bpWarning;
    // The one queued answer goes to the first warning shown.
    r.prompt.answers = {wrIgnoreAll};
    // This first failure shows warning 1 and is answered "ignore all".
    r.poke(QStringLiteral("Band"), QStringLiteral("xyz"));
    // This poke still fails and its item shows the error, but no second warning opens.
    r.poke(QStringLiteral("Sleep"), QStringLiteral("90"));
    QCOMPARE(r.item(QStringLiteral("Sleep")), QStringLiteral("The number of minutes must be in range 1..60"));
    QCOMPARE(r.prompt.shown.size(), 1);
    // The same failure as a macro line under bpWarning opens a warning despite "ignore all".
    r.conv().execute(QStringLiteral("SLEEP:90"));
    QCOMPARE(r.prompt.shown.size(), 2);
    // A macro warning quotes the line as written, not a re-cased copy of it.
    QCOMPARE(r.prompt.shown.last().Command, QStringLiteral("The command was SLEEP:90"));
}

// While the window is busy, a poke only stores its text and a macro does nothing.
void tst_DdeItems::busyPokeKeepsText()
{
    Rig r;
    r.w->Busy = true;
    // Stored as poked, "fm100" and not "100": the handler never ran, so the card stays at 98 MHz.
    r.poke(QStringLiteral("Frequency"), QStringLiteral("fm100"));
    QCOMPARE(r.item(QStringLiteral("Frequency")), QStringLiteral("fm100"));
    QVERIFY(near(r.card->Frequency(), 98.0));
    // Macros are dropped while busy, not queued, so clearing Busy later does not mute.
    r.conv().execute(QStringLiteral("MUTE:ON"));
    QVERIFY(!r.w->MuteOn);
    r.w->Busy = false;
    // The same poke works once the window is idle.
    r.poke(QStringLiteral("Frequency"), QStringLiteral("fm100"));
    QVERIFY(near(r.card->Frequency(), 100.0));
}

// Five pokes, each under three ways of being busy, give 15 rows.
void tst_DdeItems::itemsShowTheRealStateWhenTheDialogCloses_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    // Each text differs from the item's start text; the test function asserts that.
    const char *pokes[][2] = {
        {"Frequency", "fm100"}, {"Mute", "on"}, {"Volume", "10"}, {"DspText", "red"}, {"Recorder", "on"},
    };
    // A dialog of the window, a question asked by a handler, and the
    // warning a failed poke opens.
    for (const char *dialog : {"dialog", "question", "warning"})
        for (const auto &p : pokes)
            QTest::addRow("%s, %s", dialog, p[0]) << QString::fromLatin1(dialog) << QString::fromLatin1(p[0])
                                                  << QString::fromLatin1(p[1]);
}

// A poke that comes while a dialog is open only leaves its text in its item
// (the busy rule). Once the dialog has closed, however it was opened, the
// item shows the real state again, and listeners are told just that.
void tst_DdeItems::itemsShowTheRealStateWhenTheDialogCloses()
{
    // Pokes while a dialog, a question or a warning is open, then checks the republished state
    // after it closes.
    QFETCH(QString, dialog);
    QFETCH(QString, item);
    QFETCH(QString, text);
    Rig r;
    // As published from the radio's state at start.
    const QString real = r.item(item);
    QVERIFY(real != text);
    // Saved so the test can prove the busy poke changed neither volume nor text colour.
    const int volume = r.card->Volume();
    const uint8_t textColour = r.w->Settings.ColorText;
    QStringList told;
    // Only this item's changes are recorded, so other items republished on close don't count.
    QObject::connect(&r.conv(), &DdeServerConv::itemChanged, [&](const QString &name, const QString &now) {
        if (name == item)
            told << now;
    });
    QString whileOpen;
    // Runs while something holds the window busy; asserting Busy here proves the poke really came
    // in the busy window.
    auto pokeWhileOpen = [&] {
        QVERIFY(r.w->Busy);
        r.poke(item, text);
        whileOpen = r.item(item);
    };
    // The scope opens a dialog of the window, busy until it leaves, and republishes the items as
    // it closes.
    if (dialog == u"dialog") {
        DialogScope scope(*r.w);
        pokeWhileOpen();
    } else if (dialog == u"question") {
        // Only the Busy flag is held, the way a handler asking a question sets it.
        BusyScope busy(r.w->Busy);
        pokeWhileOpen();
    } else {
        // A failed Band poke opens a warning, and whileShown makes the second poke arrive while
        // that warning is open.
        r.w->Settings.DDEWarnings = true;
        r.prompt.whileShown = pokeWhileOpen;
        r.poke(QStringLiteral("Band"), QStringLiteral("xyz"));
        QCOMPARE(r.prompt.shown.size(), 1);
    }
    QVERIFY(!r.w->Busy);
    // While busy, the item showed the poked text.
    QCOMPARE(whileOpen, text);
    // After closing, the item is back to the real state.
    QCOMPARE(r.item(item), real);
    // Listeners hear the poked text, then the real state, and nothing else.
    QCOMPARE(told, (QStringList{text, real}));
    // The card, mute, text colour and recorder are as before the poke.
    QVERIFY(std::abs(r.card->Frequency() - 98.0) < 1e-6);
    QCOMPARE(r.card->Volume(), volume);
    QVERIFY(!r.w->MuteOn);
    QCOMPARE(r.w->Settings.ColorText, textColour);
    QVERIFY(!r.w->GetQuickRecordingOn());
    // Only once: the next dialog has nothing to put right.
    {
        // An empty dialog scope: nothing is pending, so closing it must publish nothing.
        DialogScope scope(*r.w);
    }
    QCOMPARE(told.size(), 2);
}

// This card model can't force stereo, so a Stereo poke is ignored before its text is judged.
void tst_DdeItems::incapableCardIgnoresPoke()
{
    // The RadioTrack cannot force stereo.
    Rig r(mRadioTrack, false);
    r.w->Settings.DDEWarnings = true;
    // A bad text with warnings on still opens no warning, since the poke is never parsed.
    r.poke(QStringLiteral("Stereo"), QStringLiteral("bad"));
    // The item keeps the poked text as it was sent.
    QCOMPARE(r.item(QStringLiteral("Stereo")), QStringLiteral("bad"));
    QVERIFY(r.prompt.shown.isEmpty());
}

// Good, empty and bad texts alike fail without a sound card.
void tst_DdeItems::recorderPokeWithoutASoundCardFails_data()
{
    QTest::addColumn<QString>("text");
    // An empty text gets the tag "empty" instead of an empty tag.
    for (const char *text : {"ON", "toggle", "", "OFF", "x"})
        QTest::newRow(*text ? text : "empty") << QString::fromLatin1(text);
}

// Without a sound card nothing can record: a poke of the Recorder fails
// with the reason (the conversation answers a bus caller with the error,
// and the program beeps), as the macro RECORD does, and the item reads
// "OFF" whatever was poked.
void tst_DdeItems::recorderPokeWithoutASoundCardFails()
{
    // Every Recorder poke throws without a sound card, and the item is put back to "OFF".
    QFETCH(QString, text);
    Rig r(mRadioTrack, false);
    r.w->Settings.DDEWarnings = true;
    // The precondition: this rig's card reports no wave device.
    QVERIFY(!r.card->HasWaveDevice());
    QString failure;
    // The failure comes out of poke as an exception; what() carries the message.
    try {
        r.conv().poke(QStringLiteral("Recorder"), text);
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    // The message is thrown rather than shown, and it is the same for every text.
    QCOMPARE(failure, QStringLiteral("Sound card is required"));
    // Whatever was poked, the item reads "OFF" afterwards.
    QCOMPARE(r.item(QStringLiteral("Recorder")), QStringLiteral("OFF"));
    QVERIFY(!r.w->GetQuickRecordingOn());
    // The thrown failure opens no warning even with DDE warnings on.
    QVERIFY(r.prompt.shown.isEmpty());
    // The exception path still hides the activity label and clears Busy.
    QVERIFY(part<QLabel>(*r.w, "DDEActivity")->isHidden());
    QVERIFY(!r.w->Busy);
}

// An Off poke returns first; the program ends later, from the event loop.
void tst_DdeItems::offRepliesThenQuits()
{
    Rig r;
    // MUTE is the only parameter Off accepts ("off bad" shows the error).
    r.poke(QStringLiteral("Off"), QStringLiteral("mute"));
    // The poke has returned before anything ended.
    QCOMPARE(r.item(QStringLiteral("Off")), QStringLiteral("MUTE"));
    QCOMPARE(r.w->terminations, 0);
    QVERIFY(r.card->Active());
    // Nothing remote acts any more meanwhile.
    r.poke(QStringLiteral("Mute"), QStringLiteral("ON"));
    QVERIFY(!r.w->MuteOn);
    // Spins the event loop until the single termination arrives, showing that the ending was
    // queued.
    QTRY_COMPARE(r.w->terminations, 1);
    // The card is deactivated by the ending and the window is quitting.
    QVERIFY(!r.card->Active());
    QVERIFY(r.w->quitting());
    // A second OFF ends nothing twice.
    r.conv().execute(QStringLiteral("OFF"));
    // Gives any queued second ending a chance to run before counting.
    QCoreApplication::processEvents();
    QCOMPARE(r.w->terminations, 1);
}

// Two macros whose second line goes wrong, run under the policies 0, 1 and 2 and one unknown
// value.
void tst_DdeItems::macros_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QString>("macro");
    QTest::addColumn<bool>("muted");
    QTest::addColumn<int>("warnings");
    // CRLF separators, with a WAIT in the middle that a DDE macro refuses.
    const QString refused = QStringLiteral("TUNE:FM98.5\r\nWAIT:0:00:05\r\nMUTE:ON");
    // Lower-case commands, an out-of-range PRESET and a trailing newline.
    const QString failing = QStringLiteral("tune:fm98.5\nPRESET:101\nmute:on\n");
    // muted tells whether MUTE:ON after the bad line ran: it runs under 0 and under a warning
    // answered Continue, and is dropped under 1 or when Stop is answered.
    QTest::newRow("refused, ignore") << 0 << QList<int>() << refused << true << 0;
    QTest::newRow("refused, purge") << 1 << QList<int>() << refused << false << 0;
    QTest::newRow("refused, warning continue") << 2 << QList<int>{wrContinue} << refused << true << 1;
    QTest::newRow("refused, warning stop") << 2 << QList<int>{wrStop} << refused << false << 1;
    QTest::newRow("failing, ignore") << 0 << QList<int>() << failing << true << 0;
    QTest::newRow("failing, purge") << 1 << QList<int>() << failing << false << 0;
    QTest::newRow("failing, warning continue") << 2 << QList<int>{wrContinue} << failing << true << 1;
    QTest::newRow("failing, warning stop") << 2 << QList<int>{wrStop} << failing << false << 1;
    // A policy outside 0..2 behaves like policy 0.
    QTest::newRow("unknown policy acts as ignore") << 7 << QList<int>() << failing << true << 0;
}

// The first line always tunes to 98.5, whatever the policy, since it comes before the bad line.
void tst_DdeItems::macros()
{
    QFETCH(int, policy);
    QFETCH(QList<int>, answers);
    QFETCH(QString, macro);
    QFETCH(bool, muted);
    QFETCH(int, warnings);
    Rig r;
    // The setting is a byte; 7 fits and exercises the unknown-policy branch.
    r.w->Settings.BadDDEMacro = uint8_t(policy);
    // Answers queued for the warnings; rows with no warning queue none.
    r.prompt.answers = answers;
    r.conv().execute(macro);
    QVERIFY(near(r.card->Frequency(), 98.5));
    QCOMPARE(r.item(QStringLiteral("Frequency")), QStringLiteral("98.5"));
    QCOMPARE(r.w->MuteOn, muted);
    QCOMPARE(r.item(QStringLiteral("Mute")), muted ? QStringLiteral("ON") : QStringLiteral("OFF"));
    QCOMPARE(r.prompt.shown.size(), warnings);
    if (warnings) {
        // The bad line is the second one. ddeSplitLines handles both CRLF and LF, so the same
        // index works for both macros.
        const QString line = ddeSplitLines(macro).at(1);
        QCOMPARE(r.prompt.shown.first().Command, QStringLiteral("The command was ") + line);
        // Macro warnings name the macro, unlike the poke text checked in pokes.
        QCOMPARE(r.prompt.shown.first().Where, QStringLiteral("There was an error executing a Macro DDE command"));
        // A macro warning can stop the rest of the macro, so Stop is enabled.
        QVERIFY(r.prompt.shown.first().StopEnabled);
    }
    QVERIFY(!r.w->Busy);
}

// The activity label is hidden after a macro whether its lines failed, were refused or ran.
void tst_DdeItems::macroLinesFramedByActivityLabel()
{
    Rig r;
    // A failing line and a refused one, under every policy.
    for (int policy : {0, 1, 2}) {
        r.w->Settings.BadDDEMacro = uint8_t(policy);
        // CLR:x is a bad line and WAIT:1 is refused in a DDE macro, under each of the three
        // policies.
        r.conv().execute(QStringLiteral("CLR:x\nWAIT:1\nMUTE:ON"));
        QVERIFY(part<QLabel>(*r.w, "DDEActivity")->isHidden());
    }
    // The run under policy 0 carries on to MUTE:ON, so the window ends up muted.
    QVERIFY(r.w->MuteOn);
}

// Shows that the label is painted during a macro without running the event loop.
void tst_DdeItems::activityLabelPaintedAlone()
{
    // The "DDE" label is drawn while the macro runs, without handling any
    // other event meanwhile: an event posted before the macro runs only
    // after it.
    Rig r;
    // The label is only used when DDE activity display is on.
    r.w->Settings.DDEActivityOn = true;
    // Shown and exposed, so paint events can reach the label.
    r.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(r.w.get()));
    // Counts paint events on the label and notes whether the label was visible at each.
    EventCounter paints(part<QLabel>(*r.w, "DDEActivity"), QEvent::Paint);
    bool postedRan = false;
    // Queued before the macro; it may run only when events are next processed.
    QMetaObject::invokeMethod(r.w.get(), [&] { postedRan = true; }, Qt::QueuedConnection);
    r.conv().execute(QStringLiteral("MUTE:ON\nVOLUME:10"));
    // Still not run: the macro never entered the event loop.
    QVERIFY(!postedRan);
    QVERIFY(r.w->MuteOn);
    // At least one paint happened during the macro, each while the label was visible.
    QVERIFY(paints.count >= 1);
    QVERIFY(paints.allVisible);
    QVERIFY(part<QLabel>(*r.w, "DDEActivity")->isHidden());
    // Processing events now runs the queued call.
    QCoreApplication::processEvents();
    QVERIFY(postedRan);
}

// A megabyte of blank lines must neither warn nor show the label per line.
void tst_DdeItems::megabyteOfBlankLinesCostsNothing()
{
    // A megabyte of empty and blank lines, then one command: the blank lines
    // are passed over without showing anything, and the command runs.
    Rig r;
    r.w->Settings.DDEActivityOn = true;
    // Under bpWarning, a blank line taken as a bad command would show a warning, which 761 rules
    // out.
    r.w->Settings.BadDDEMacro = bpWarning;
    r.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(r.w.get()));
    // Counts Show events, to check the label appears once for the whole macro.
    EventCounter shows(part<QLabel>(*r.w, "DDEActivity"), QEvent::Show);
    QString macro;
    // LF, spaces with CRLF, and a tab with CR alone, used in turn.
    const QString blanks[] = {QStringLiteral("\n"), QStringLiteral("  \r\n"), QStringLiteral("\t\r")};
    // Appends until the text reaches 1 << 20 = 1048576 characters.
    for (int i = 0; macro.size() < (1 << 20); ++i)
        macro += blanks[i % 3];
    // The only command is last, with no newline after it.
    macro += QStringLiteral("MUTE:ON");
    QElapsedTimer timer;
    timer.start();
    r.conv().execute(macro);
    const qint64 ms = timer.elapsed();
    QVERIFY(r.w->MuteOn);
    // One show for the whole macro, not one per blank line.
    QCOMPARE(shows.count, 1);
    QVERIFY(r.prompt.shown.isEmpty());
    // Linear work takes a few tens of milliseconds here; the limit leaves
    // room for a loaded machine and still fails a per-line event loop or a
    // quadratic step by far.
    QVERIFY2(ms < 3000, qPrintable(QStringLiteral("%1 ms").arg(ms)));
}

// Events a line leaves queued pile up during a macro; this checks their count does not grow with
// the macro's length.
void tst_DdeItems::longMacroLeavesNoWorkPerLineBehind()
{
    // A macro runs without returning to the event loop. Whatever each line
    // posts for later piles up until the macro ends, and each further event
    // posted costs more: the time of a macro would grow with the square of
    // its length. So a long macro leaves no more behind than a short one.
    Rig r;
    r.w->Settings.DDEActivityOn = true;
    r.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(r.w.get()));
    // Runs a macro of the given length and returns how many UpdateLater events its label then
    // receives.
    auto leftBehind = [&](int lines) {
        // Drains what earlier calls left, so only this macro's leftovers are counted.
        QCoreApplication::processEvents();
        QString macro;
        for (int i = 0; i < lines; ++i)
            macro += (i % 2 ? QStringLiteral("BOGUS\n") : QStringLiteral("SCNTEXT:%1\n").arg(i % 16));
        r.conv().execute(macro);
        // Made after execute, so it counts only events left behind and delivered in the next
        // processEvents.
        EventCounter label(part<QLabel>(*r.w, "DDEActivity"), QEvent::UpdateLater);
        QCoreApplication::processEvents();
        return label.count;
    };
    // 3000 lines must leave exactly as many updates as 10 do.
    const int few = leftBehind(10);
    QCOMPARE(leftBehind(3000), few);
    QVERIFY(part<QLabel>(*r.w, "DDEActivity")->isHidden());
}

// Command-line macros run on a timer, with WAIT setting the next interval and Busy delaying a
// step.
void tst_DdeItems::commandLineWithWait()
{
    Rig r;
    // Only the text after a backslash is taken, so "x\MUTE:ON" gives "MUTE:ON", and CONFIGURE is
    // not among the macros.
    r.w->StartCommandLine({QStringLiteral("\\TUNE:FM98.5"), QStringLiteral("\\WAIT:0:00:05"),
                           QStringLiteral("x\\MUTE:ON"), QStringLiteral("\\CONFIGURE")});
    tCommandLineRunner &runner = r.w->Remote()->Runner();
    QCOMPARE(runner.CommandLineMacros(),
             QStringList({QStringLiteral("TUNE:FM98.5"), QStringLiteral("WAIT:0:00:05"), QStringLiteral("MUTE:ON")}));
    // Starting the command line starts the runner.
    QVERIFY(runner.Running());
    // The timer is stopped so each tick below is called by hand.
    runner.Scripter().stop();  // the ticks are driven here
    // The first tick tunes and reaches the WAIT; MUTE has not run yet.
    runner.ScripterTimer();
    QVERIFY(near(r.card->Frequency(), 98.5));
    QVERIFY(!r.w->MuteOn);
    // WAIT:0:00:05 became a 5000 ms interval before the next step.
    QCOMPARE(runner.Scripter().interval(), 5000);
    // A tick while busy does nothing.
    r.w->Busy = true;
    runner.ScripterTimer();
    QVERIFY(!r.w->MuteOn);
    r.w->Busy = false;
    // The next idle tick runs MUTE:ON and publishes it, and the runner is finished.
    runner.ScripterTimer();
    QVERIFY(r.w->MuteOn);
    QCOMPARE(r.item(QStringLiteral("Mute")), QStringLiteral("ON"));
    QVERIFY(runner.Finished());
}

// Each command and the items it must publish, as "Item=text" lines.
void tst_DdeItems::publications_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("published");
    // The command itself is the row tag.
    auto row = [](const char *cmd, QStringList pub) { QTest::newRow(cmd) << QString::fromLatin1(cmd) << pub; };
    row("TUNE:FM100", {"Frequency=100"});
    row("MUTE:ON", {"Mute=ON"});
    row("STEREO:ON", {"Stereo=ON"});
    row("VOLUME:0", {"Volume=0"});
    row("HIDE:MENU", {"HideMenu=ON"});
    row("HIDE:FORM", {"HideForm=ON"});
    row("POSXY:5:6", {"PosXY=5:6"});
    row("ONTOP:ON", {"OnTop=ON"});
    row("DSPDIGITSST:BULB", {"DspDigitsST=BULB"});
    row("DSPDIGITSBG:GREEN", {"DspDigitsBG=GREEN"});
    // The item shows a different colour name than the one the command gave.
    row("BTNPRESETAM:NAVY", {"BtnPresetAM=BLUE"});
    row("SCNAXIS:TEAL", {"ScnAxis=TEAL"});
    row("SLEEP:5", {"Sleep=5"});
    // The Aztech has no signal threshold: it takes none and none is told.
    row("STRENGHT:1", {"!Strenght="});
    // A trailing "=" accepts any text; storing preset 2 publishes the list and the current preset.
    row("MEM:2", {"PresetsList=", "Preset=2"});
    row("RECORD:ON", {"Recorder=ON"});
}

// Runs one command directly on the window and checks the item changes it publishes.
void tst_DdeItems::publications()
{
    QFETCH(QString, command);
    QFETCH(QStringList, published);
    Rig r;
    QStringList log;
    // Every itemChanged signal is logged in the form "item=text".
    QObject::connect(&r.conv(), &DdeServerConv::itemChanged,
                     [&log](const QString &item, const QString &text) { log << item + QLatin1Char('=') + text; });
    QString error;
    // ExecuteCommand reports failure through the error string; every row here must succeed.
    r.w->ExecuteCommand(command, error);
    QCOMPARE(error, QString());
    for (const QString &p : published) {
        // A negative row: no logged line may start with what follows the "!".
        if (p.startsWith(QLatin1Char('!'))) {
            for (const QString &l : log)
                QVERIFY2(!l.startsWith(p.mid(1)), qPrintable(l));
            continue;
        }
        bool found = false;
        for (const QString &l : log)
            found = found || (p.endsWith(QLatin1Char('=')) ? l.startsWith(p) : l == p);
        QVERIFY2(found, qPrintable(p + QStringLiteral(" in ") + log.join(QStringLiteral(", "))));
    }
    // Each change is told once.
    for (const QString &l : log)
        QCOMPARE(log.count(l), 1);
}

// Layout of the Hardware text for a card driven by I/O ports, on a rig with no sound card.
void tst_DdeItems::hardwareText()
{
    Rig r(mZoltrix, false);
    const QStringList lines = r.item(QStringLiteral("Hardware")).split(QLatin1Char('\n'));
    QCOMPARE(lines.value(1), QStringLiteral("A sound card is not installed in the system"));
    QCOMPARE(lines.value(2), QStringLiteral("Manufacturer: Zoltrix"));
    QCOMPARE(lines.value(3), QStringLiteral("Model: Radio Plus 108"));
    QCOMPARE(lines.value(4), QStringLiteral("Can set volume (16 steps)"));
    QVERIFY(lines.contains(QStringLiteral("Can force stereo on/off")));
    QVERIFY(lines.contains(QStringLiteral("Can tune USA FM (87..108 MHz, step=0.0050)")));
    // The last two lines say how the card is controlled and at which port. The list of ports ends
    // in a space.
    QCOMPARE(lines.value(lines.size() - 2), QStringLiteral("The device is controlled by I/O ports"));
    QCOMPARE(lines.last(), QStringLiteral("The device is controlled by $030C port. Avalaible ports: $020C $0300 $0320 $0340 $0360 "));
}

// The Hardware text of a card on a serial port, with no other serial port free.
void tst_DdeItems::hardwareTextOfASerialRadio()
{
    // A serial radio with Japanese FM and AM on COM3; no other COM port
    // exists, so none is free.
    for (int n = 1; n <= 8; ++n)
        if (n != 3)
            qputenv(QByteArray("KELVANO_COM") + QByteArray::number(n), "/nonexistent/tty");
    // The destructor unsets those variables when the function leaves, including through a failed
    // check's early return.
    struct Restore {
        ~Restore()
        {
            for (int n = 1; n <= 8; ++n)
                qunsetenv(QByteArray(QByteArray("KELVANO_COM") + QByteArray::number(n)).constData());
        }
    } restore;
    // Built for port 3, matching the COM3 the last line must name.
    MainRig m(mRadioMan, false, 3);
    // Without a pseudo terminal the serial card can't be built, so the test is skipped.
    if (!m.pty->ok())
        QSKIP("no pseudo terminal here");
    m.open();
    // The Hardware text is built here on demand, before it is read through the rig's DDE items.
    m.w->BuildHardwareInfo();
    const QStringList lines = m.dde.ItemText(QStringLiteral("Hardware")).split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), QStringLiteral("=== Kelvano system infos ==="));
    QCOMPARE(lines.value(2), QStringLiteral("Manufacturer: Gemtek"));
    QCOMPARE(lines.value(3), QStringLiteral("Model: RadioMan"));
    QVERIFY(lines.contains(QStringLiteral("Can tune USA FM (87..108 MHz, step=0.0500)")));
    QVERIFY(lines.contains(QStringLiteral("Can tune Japanese FM (76..91 MHz, step=0.0500)")));
    // The AM step is printed in kHz, rounded from the card's own AMStep: a step of 0.009 would
    // read 9.
    QVERIFY(lines.contains(QStringLiteral("Can tune AM (520..1730 kHz, step=") + QString::number(std::lrint(m.card->GetDevCap(mRadioMan).AMStep * 1000)) + QLatin1Char(')')));
    // This card has no volume line.
    QVERIFY(!lines.join(QLatin1Char('|')).contains(QStringLiteral("Can set volume")));
    QCOMPARE(lines.value(lines.size() - 2), QStringLiteral("The device is controlled by serial ports"));
    // The last line names the card's port and the free ones, without a
    // closing parenthesis.
    const QString head = QStringLiteral("The device is controlled by COM3 port (Avalaible ports: ");
    QVERIFY2(lines.last().startsWith(head), qPrintable(lines.last()));
    const QString rest = lines.last().mid(head.size());
    // After the head, either nothing or the card's own "COM3 " may follow.
    QVERIFY2(rest.isEmpty() || rest == QLatin1String("COM3 "), qPrintable(rest));
}

// Frequency pokes while on AM: numbers are taken in kHz, and a relative one moves from the current
// frequency.
void tst_DdeItems::frequencyPokesOnAm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    QTest::addColumn<double>("mhz");
    // From 531 kHz on AM: relative steps and absolute numbers in kHz.
    QTest::newRow("+9") << "+9" << "9" << 0.540;
    QTest::newRow("-9") << "-9" << "9" << 0.522;
    QTest::newRow("am1000") << "am1000" << "1000" << 1.000;
    // With no band prefix on AM, 1000 is taken as 1000 kHz, 1.000 MHz.
    QTest::newRow("1000") << "1000" << "1000" << 1.000;
    // An FM prefix switches the card to FM at 98.5 MHz.
    QTest::newRow("fm98.5") << "fm98.5" << "98.5" << 98.5;
    // A band with no number fails, and the card stays at 0.531 MHz.
    QTest::newRow("am alone") << "AM" << "Wrong number" << 0.531;
}

// Needs a serial card that can tune AM, hence the pseudo terminal.
void tst_DdeItems::frequencyPokesOnAm()
{
    QFETCH(QString, text);
    QFETCH(QString, after);
    QFETCH(double, mhz);
    MainRig m(mRadioMan, false, 5);
    if (!m.pty->ok())
        QSKIP("no pseudo terminal here");
    m.open();
    Prompt prompt;
    // Without InitDdeServer the window has no conversation to poke.
    m.w->InitDdeServer(false, &prompt);
    // Starts each row from 0.531 MHz, that is 531 kHz.
    m.w->TuneTo(bAM, false, 0.531);
    QCOMPARE(m.card->Band(), bAM);
    DdeServerConv &conv = *m.w->DdeConversation();
    // The poke returns true even when its item then reads "Wrong number".
    QVERIFY(conv.poke(QStringLiteral("Frequency"), text));
    QCOMPARE(conv.request(QStringLiteral("Frequency")).value_or(QString()), after);
    QVERIFY2(near(m.card->Frequency(), mhz), qPrintable(QString::number(m.card->Frequency())));
    // The next tuning publishes the frequency again (AM in MHz).
    m.w->TuneTo(bAM, false, 0.612);
    QCOMPARE(conv.request(QStringLiteral("Frequency")).value_or(QString()), QStringLiteral("0.612"));
}

// Signal thresholds are set only on a card that reads signal strength.
void tst_DdeItems::strenghtOnlyWhereTaken_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("macro");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("threshold");
    // The Radiotrack II reads the signal strength; the Aztech does not.
    QTest::newRow("rt2 poke 2") << int(mRadioTrackII) << false << "2" << "2" << 2;
    // On the card that reads it, an empty poke reads "0" and sets 0, while a bare STRENGHT macro
    // sets 3.
    QTest::newRow("rt2 poke empty") << int(mRadioTrackII) << false << "" << "0" << 0;
    QTest::newRow("rt2 macro 1") << int(mRadioTrackII) << true << "STRENGHT:1" << "1" << 1;
    QTest::newRow("rt2 macro empty") << int(mRadioTrackII) << true << "STRENGHT" << "3" << 3;
    // On the other card the threshold stays 3. A poke keeps its text untrimmed (" 1 "), and a
    // macro leaves the item empty.
    QTest::newRow("aztech poke 1") << int(mAztech) << false << " 1 " << " 1 " << 3;
    QTest::newRow("aztech poke empty") << int(mAztech) << false << "" << "" << 3;
    QTest::newRow("aztech macro 1") << int(mAztech) << true << "STRENGHT:1" << "" << 3;
}

// Each row starts from a threshold that differs from the expected one, so a change is always seen.
void tst_DdeItems::strenghtOnlyWhereTaken()
{
    QFETCH(int, model);
    QFETCH(bool, macro);
    QFETCH(QString, text);
    QFETCH(QString, after);
    QFETCH(int, threshold);
    Rig r{tModel(model)};
    // The stored setting starts at 0 on the card that reads strength and at 3 on the other.
    r.w->Settings.CheckIfTunedST = model == mRadioTrackII ? 0 : 3;
    // Puts the card at 3 when 0 is expected and at 0 otherwise.
    if (model == mRadioTrackII)
        r.w->SetSignalThreshold(threshold == 0 ? 3 : 0);
    if (macro)
        r.conv().execute(text);
    else
        r.poke(QStringLiteral("Strenght"), text);
    QCOMPARE(r.item(QStringLiteral("Strenght")), after);
    QCOMPARE(r.w->Settings.CheckIfTunedST, threshold);
}

// Every item gets hostile texts as a poke and as a macro line; the window must keep running with a
// sane frequency.
void tst_DdeItems::badInputNeverCrashes()
{
    Rig r;
    // Macro failures are ignored, so no warning waits for an answer.
    r.w->Settings.BadDDEMacro = bpIgnore;
    // 200000 digits, far past any number type.
    const QString huge(200000, QLatin1Char('9'));
    const QStringList texts = {huge, QStringLiteral("inf"), QStringLiteral("-nan"), QStringLiteral("\"'\"'\""),
                               QString::fromUtf8("\x01\x02\xff"), QStringLiteral("4294967297"),
                               QStringLiteral("<img src=x>"), QStringLiteral("\n\n\n"), QStringLiteral("@@@")};
    // The conversation's whole list, unnamed items included.
    for (DdeServerItem *it : r.conv().items()) {
        // Off is skipped; it would end the program.
        if (it->name() == QLatin1String("Off"))
            continue;
        for (const QString &t : texts) {
            r.poke(it->name(), t);
            // The same text again, as a macro line "NAME:text".
            r.conv().execute(it->name().toUpper() + QLatin1Char(':') + t);
        }
    }
    QVERIFY(!r.w->quitting());
    // The frequency never leaves the 87 to 108 MHz band.
    QVERIFY(r.card->Frequency() >= 87.0 && r.card->Frequency() <= 108.0);
    // These texts, including a number with a trailing letter, must each fail as "Wrong number".
    for (const QString &t : {huge, QStringLiteral("inf"), QStringLiteral("-nan"), QStringLiteral("4294967297x")}) {
        r.poke(QStringLiteral("Frequency"), t);
        QCOMPARE(r.item(QStringLiteral("Frequency")), QStringLiteral("Wrong number"));
    }
}

// The small edition serves two items fewer and allows one more Layout value.
void tst_DdeItems::smallEdition()
{
    // The edition is process-wide, hence the restore below.
    setEdition(Edition::Small);
    // Puts the full edition back when the function leaves, pass or fail, so later tests are not
    // affected.
    struct Restore {
        ~Restore() { setEdition(Edition::Full); }
    } restore;
    Rig r;
    // 40 minus Recorder and RadioPrograms gives 38.
    QCOMPARE(r.conv().items().size(), 38);
    QVERIFY(!r.conv().request(QStringLiteral("Recorder")).has_value());
    QVERIFY(!r.conv().request(QStringLiteral("RadioPrograms")).has_value());
    // SysItems still names both.
    QCOMPARE(r.item(QStringLiteral("SysItems")).split(QLatin1Char('\n')).size(), 36);
    // 6 is out of range while 5 is accepted.
    r.poke(QStringLiteral("Layout"), QStringLiteral("6"));
    QCOMPARE(r.item(QStringLiteral("Layout")), QStringLiteral("Unknown Layout (must be in range 0..5)"));
    r.poke(QStringLiteral("Layout"), QStringLiteral("5"));
    QCOMPARE(r.item(QStringLiteral("Layout")), QStringLiteral("5"));
    // RECORD is known but does nothing.
    QString error;
    // RECORD:ON gives no error and starts no recording.
    r.w->ExecuteCommand(QStringLiteral("RECORD:ON"), error);
    QCOMPARE(error, QString());
    QVERIFY(!r.w->GetQuickRecordingOn());
}

// A card at volume 0 with a volume step is silent and shows as muted
// (MTE lit, "Mute ON", the note flag dim, the muted window icon); a volume
// change by poke or macro that makes it silent or audible redraws that,
// while the window's own mute switch (and its menu check) stays off.
void tst_DdeItems::muteDisplayFollowsTheVolume_data()
{
    // Card volume before the change; 0 means silent, 128 means half.
    QTest::addColumn<int>("startVolume");
    QTest::addColumn<bool>("macro");  // DDE macro, else a poke of Volume
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("muted");
    // A poke or macro that raises the volume from 0 makes it audible; 0 or a large negative step
    // from 128 makes it silent.
    QTest::newRow("poke 50 from 0") << 0 << false << "50" << false;
    QTest::newRow("empty poke from 0") << 0 << false << "" << false;
    QTest::newRow("poke +10 from 0") << 0 << false << "+10" << false;
    QTest::newRow("poke 0 from half") << 128 << false << "0" << true;
    QTest::newRow("poke -100 from half") << 128 << false << "-100" << true;
    QTest::newRow("macro VOLUME:50 from 0") << 0 << true << "VOLUME:50" << false;
    QTest::newRow("macro VOLUME from 0") << 0 << true << "VOLUME" << false;
    QTest::newRow("macro VOLUME:0 from half") << 128 << true << "VOLUME:0" << true;
    QTest::newRow("macro VOLUME:-50 from half") << 128 << true << "VOLUME:-50" << true;
    // A bad text leaves volume 0, so the display stays muted.
    QTest::newRow("bad poke keeps muted") << 0 << false << "loud" << true;
}

// The mute display follows the card's volume while the user's mute switch stays off.
void tst_DdeItems::muteDisplayFollowsTheVolume()
{
    QFETCH(int, startVolume);
    QFETCH(bool, macro);
    QFETCH(QString, text);
    QFETCH(bool, muted);
    // This card sets its own volume in steps of 16.
    Rig r(mRadioTrack, false);  // the card's own volume, in steps of 16
    tdMain &w = *r.w;
    // The display rule needs a volume step, so the precondition is checked first.
    QVERIFY(r.card->VolumeStep() != 0);
    // Fixed colour choices, so the expected LED and flag colours below are known.
    w.Settings.ColorGenericButton = 2;
    w.Settings.ColorFlag = 3;
    // Sets the start volume, then redraws, since setting the volume alone does not update the
    // display.
    r.card->SetVolume(startVolume);
    w.UpdateMuteDisplay();
    const TLedSpeedButton *btMute = part<TLedSpeedButton>(w, "btMute");
    // The start state is drawn: "Mute ON" at volume 0.
    QCOMPARE(btMute->toolTip(), startVolume == 0 ? QStringLiteral("Mute ON") : QStringLiteral("Mute OFF"));

    if (macro)
        r.conv().execute(text);
    else
        r.poke(QStringLiteral("Volume"), text);

    // Muted exactly when the card's volume ended at 0.
    QCOMPARE(r.card->Volume() == 0, muted);
    QCOMPARE(btMute->toolTip(), muted ? QStringLiteral("Mute ON") : QStringLiteral("Mute OFF"));
    // The LED is lit in the generic button colour when muted, unlit otherwise.
    QCOMPARE(btMute->LedColor(), muted ? LedLitColor(2) : LedUnlitColor(2));
    // Scans the flag pixmap for any pixel of the expected flag colour, dim when muted.
    const QImage flag = part<QLabel>(w, "icMusicOn")->pixmap().toImage();
    bool flagInColour = false;
    // Alpha is forced to 0xff on both sides, so only the colour is compared.
    const QRgb colour = FlagColour(3, !muted).rgb() | 0xff000000;
    for (int y = 0; y < flag.height() && !flagInColour; ++y)
        for (int x = 0; x < flag.width() && !flagInColour; ++x)
            flagInColour = (flag.pixel(x, y) | 0xff000000) == colour;
    QVERIFY(flagInColour);
    // Compared by cache key: the icon must be that exact image, not merely one that looks alike.
    QCOMPARE(w.windowIcon().cacheKey(), (muted ? w.GetImgMuteOff() : w.GetImgMuteOn()).cacheKey());
    // Only the display follows: the mute switch is the user's.
    QVERIFY(!w.MuteOn);
    // The Mute item and the menu check stay off, since only the display changed.
    QCOMPARE(r.item(QStringLiteral("Mute")), QStringLiteral("OFF"));
    QVERIFY(!w.findChild<QAction *>(QStringLiteral("msMute"))->isChecked());
}

// Creates the application and runs every private slot of the class.
QTEST_MAIN(tst_DdeItems)
#include "tst_DdeItems.moc"
