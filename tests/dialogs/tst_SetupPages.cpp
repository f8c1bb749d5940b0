// The settings dialog's pages "General", "Colors", "Buttons", "Keyboard",
// "Scanner", "Meter" and "File" on a test dialog of their own: a block, fake
// services (random source, folder chooser, drive map, free space), and the
// pages put into a notebook as the settings dialog does.
#include "dialogs/SetupPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <deque>
#include <map>
#include <set>

#include "controls/ColorGrid.h"
#include "controls/Display.h"
#include "controls/FlagPictures.h"
#include "controls/LedSpeedButton.h"
#include "controls/ScreenFont.h"
#include "model/ColorNames.h"
#include "model/KeyboardCommands.h"
#include "platform/Edition.h"

namespace {

// ---- a test frame ----

// The pages on a dialog of their own, over a block with the factory
// settings of the edition and fake services. Customise runs on the block
// and the services before the pages are built and filled.
struct tPagesRig {
    // The block every page reads from and writes to. The tests check each edit by reading this
    // member back, so the pages are expected to work on this very object. Customise may change it
    // freely before the pages exist.
    tSetupBlock B;
    // The services handed to the pages. Its lambdas capture this, so they point at this rig; the
    // rig is built in place and never copied or moved, and QDialog cannot be copied anyway.
    SetupEnv Env;
    // Parent of the pages, the notebook and the layout, so Qt deletes all of them with it. Members
    // are destroyed in reverse order, so the dialog goes before B and Env, which it may still
    // refer to.
    QDialog Dialog;
    // Created with the dialog as parent in the constructor; owned by Dialog, never deleted here.
    tSetupPages *Pages = nullptr;
    // Holds one tab per page that exists for the edition, in the order pages() gives them.
    QTabWidget *Notebook = nullptr;

    // Random: the scripted values first, then 0.
    std::deque<int> RandomScript;
    // The folder chooser: where each opening started, and its answer.
    QStringList ChooserStarts;
    // When false, the fake chooser leaves the folder it was given untouched and reports cancel;
    // fileFolders turns it off midway.
    bool ChooserOk = true;
    // The trailing slash is kept so tests can compare the stored path exactly.
    QString ChooserAnswer = QStringLiteral("/chosen/folder/");
    // The drive map and the free bytes of each folder.
    std::vector<tTempDrive> Drives{{QLatin1Char('C'), QStringLiteral("/mnt/c")},
                                   {QLatin1Char('D'), QStringLiteral("/mnt/d")}};
    // Folder to free bytes: 1234567 × 1048576 bytes is exactly 1,234,567 MB, the figure the drive
    // hint must show. The -1 marks a folder whose drive gives no answer; the hint then shows 0 MB.
    std::map<QString, qint64> Free{{QStringLiteral("/mnt/c"), qint64(1234567) * 1048576},
                                   {QStringLiteral("/mnt/d"), -1}};

    // Fills the block and the services, lets Customise override them, then builds, lays out and
    // fills the pages. Because Customise runs before the constructor of tSetupPages, every value
    // it sets is there when the pages load.
    explicit tPagesRig(Edition Ed, const std::function<void(tPagesRig &)> &Customise = {})
    {
        // Only the key string depends on the edition; every other field keeps the block's own
        // initial value unless Customise sets it.
        B.KeyboardCommands = DefaultKeyboardCommands(Ed);
        Env.Ed = Ed;
        // A sound card by default; noSoundCard and the layout test clear this to get the pictures
        // shown instead.
        Env.HasWaveDevice = true;
        // Takes the next scripted value modulo Bound, so a script entry of 7 with Bound 5 returns
        // 2. After the script runs out it keeps returning 0, which previewStationsDistinct shows
        // still gives distinct stations.
        Env.Random = [this](int Bound) {
            if (RandomScript.empty())
                return 0;
            const int v = RandomScript.front();
            RandomScript.pop_front();
            return v % Bound;
        };
        // Records the folder each opening started from, then on OK overwrites the in/out argument
        // with ChooserAnswer and returns true. On cancel the argument is left as it came in.
        Env.ChooseFolder = [this](QWidget *, QString &Folder) {
            ChooserStarts << Folder;
            if (ChooserOk)
                Folder = ChooserAnswer;
            return ChooserOk;
        };
        // Ignores its argument and returns a copy of Drives as it stands at call time, so
        // Customise can change the map before the pages read it.
        Env.TempDrives = [this](const QString &) { return Drives; };
        // Unknown folders give -1, the same answer as a drive that is not ready.
        Env.FreeBytes = [this](const QString &Folder) {
            const auto it = Free.find(Folder);
            return it == Free.end() ? qint64(-1) : it->second;
        };
        // Empty by default; a test passes a lambda to change the block, the services or the random
        // script.
        if (Customise)
            Customise(*this);
        // Built only after Customise, so the pages see the final block and services.
        Pages = new tSetupPages(B, Env, &Dialog);
        // Without this the one-second timer could flip BlinkPhase between a test's checks and make
        // the blink results depend on timing.
        Pages->Timer->stop();  // the tests blink by hand
        Notebook = new QTabWidget(&Dialog);
        auto *layout = new QVBoxLayout(&Dialog);
        layout->addWidget(Notebook);
        // Pages missing from the edition are already left out by pages(), so no null widget is
        // added as a tab.
        for (auto [page, title] : pages())
            Notebook->addTab(page, title);
        // The loaders run in this order; noSoundCard calls ShowNoSoundCard after FillLast, and the
        // preview stations are drawn after both.
        Pages->FillFirst();
        Pages->FillLast();
        Pages->DrawPreviewStations();
    }

    // Lists the existing pages with their tab titles in a fixed order; Meter is null outside the
    // full edition and File is null in the small one, so those pairs are dropped.
    std::vector<std::pair<QWidget *, QString>> pages() const
    {
        std::vector<std::pair<QWidget *, QString>> list;
        const std::pair<QWidget *, const char *> all[] = {
            {Pages->General, "General"}, {Pages->Colors, "Colors"}, {Pages->Buttons, "Buttons"},
            {Pages->Keyboard, "Keyboard"}, {Pages->Scanner, "Scanner"}, {Pages->Meter, "Meter"},
            {Pages->File, "File"}};
        for (auto [page, title] : all)
            if (page)
                list.emplace_back(page, QLatin1String(title));
        return list;
    }

    // Searches the whole dialog recursively by object name. On a miss it logs the name before
    // returning null, so the log names the control that a failing test then dereferences.
    template <class T> T *find(const QString &Name) const
    {
        T *w = Dialog.findChild<T *>(Name);
        if (!w)
            qWarning("no %s", qPrintable(Name));
        return w;
    }
    // Lets the tests pass string literals without wrapping them in QLatin1String.
    template <class T> T *find(const char *Name) const { return find<T>(QLatin1String(Name)); }
};

// Every field the pages may touch, by name, to tell which ones an action
// changed.
template <class T> QString textOf(const T &Value)
{
    // Strings stay as they are; numbers and bools become their decimal text, so true is "1" and a
    // uint8_t 5 is "5" rather than a character.
    if constexpr (std::is_same_v<T, QString>)
        return Value;
    else
        return QString::number(static_cast<long long>(Value));
}

// Snapshot of the comparable fields, keyed by field name. Fields not listed here, such as
// AllowedKeys, PreviewStations, the preview size and BlinkPhase, are never compared, so the
// loaders may build them without showing up as changes.
std::map<QString, QString> fieldsOf(const tSetupBlock &B)
{
    std::map<QString, QString> f;
// The name is stringised, so each key is spelled exactly like the field and like the FieldName
// entries of the tables.
#define KV_FIELD(name) f[QStringLiteral(#name)] = textOf(B.name)
    KV_FIELD(LastStation); KV_FIELD(StartMinimized); KV_FIELD(TipOfTheDay); KV_FIELD(StartMuted);
    KV_FIELD(LaunchAlarm); KV_FIELD(ForceStereoOff); KV_FIELD(HideShowMenu); KV_FIELD(CorrectWinPos);
    KV_FIELD(LaunchEventHandler); KV_FIELD(RecorderStarted); KV_FIELD(ShutDown); KV_FIELD(SaveQuickRecording);
    KV_FIELD(HideMainForm); KV_FIELD(DoubleClick); KV_FIELD(ShowPresetFB); KV_FIELD(HideIcons);
    KV_FIELD(BadCommandLine); KV_FIELD(DDEActivityOn); KV_FIELD(DDEWarnings); KV_FIELD(BadDDEMacro);
    KV_FIELD(Background); KV_FIELD(Foreground); KV_FIELD(Style); KV_FIELD(ColorPanel); KV_FIELD(ColorText);
    KV_FIELD(ColorFlag); KV_FIELD(ColorGenericButton); KV_FIELD(ColorFavAssButtonFM);
    KV_FIELD(ColorFavAssButtonAM); KV_FIELD(ColorFavNotAssButton); KV_FIELD(KeyboardCommands);
    KV_FIELD(ScannerText); KV_FIELD(ScannerMono); KV_FIELD(ScannerStereo); KV_FIELD(ScannerBackground);
    KV_FIELD(ScannerAxis); KV_FIELD(MeterType); KV_FIELD(MeterProportional); KV_FIELD(ArchiveRecordingPath);
    KV_FIELD(RadioProgramsRecordingPath); KV_FIELD(TempFilesDrive); KV_FIELD(Looping); KV_FIELD(CardModel);
    KV_FIELD(PortIndex); KV_FIELD(VolumeLine); KV_FIELD(CheckIfTuned); KV_FIELD(JapaneseFM); KV_FIELD(Mixer);
    KV_FIELD(MixerDevice); KV_FIELD(MixerGroup); KV_FIELD(MixerLines); KV_FIELD(RecResolution);
    KV_FIELD(RecChannels); KV_FIELD(RecSampleRate); KV_FIELD(RecChannel);
    KV_FIELD(MaxSizeRecording);
#undef KV_FIELD
    return f;
}

// The names of the fields that differ.
QStringList changedFields(const std::map<QString, QString> &Before, const tSetupBlock &After)
{
    // Walks the fields in the map's order, which sorts by name, so two changes come back as
    // "ScannerMono", "ScannerStereo". Both maps come from fieldsOf, so the same keys exist in each
    // and at() always finds them.
    QStringList changed;
    for (const auto &[name, value] : fieldsOf(After))
        if (Before.at(name) != value)
            changed << name;
    return changed;
}

// A user's choice of entry Index in a drop-down list.
void choose(QComboBox *List, int Index)
{
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // signal is emitted by hand to run the page's handler. Index -1 clears the list.
    List->setCurrentIndex(Index);
    emit List->activated(Index);
}

// Clicks the centre of swatch Index as given by the grid's own geometry, so the click lands inside
// the cell whatever the column count.
void clickSwatch(ColorGrid *Grid, int Index, Qt::MouseButton Button = Qt::LeftButton)
{
    // A grid that has not been laid out or resized may report rectangles that do not match where
    // it draws.
    QTest::mouseClick(Grid, Button, Qt::NoModifier, Grid->SwatchRect(Index).center());
}

// Renders the widget off screen; converting to RGB32 makes every pixel opaque so it compares equal
// to a palette QColor.
QImage grabbed(QWidget *W) { return W->grab().toImage().convertToFormat(QImage::Format_RGB32); }


// ---- tables ----

struct tCheckCase {
    // The check box's object name on the page.
    const char *Name;
    // The block field the box edits, reached with B.*Field; tPagesRig's block is a tSetupBlock,
    // which the tests address through tSettings members.
    bool tSettings::*Field;
    // The same field spelled as fieldsOf keys it, so changedFields can be checked for exactly this
    // name.
    const char *FieldName;
    bool Recording;  // not in the small edition
};
// Three rows are recording options, so those boxes must be absent from the small edition and
// present in the others.
const tCheckCase kChecks[] = {
    {"oLastStation", &tSettings::LastStation, "LastStation", false},
    {"oMinimized", &tSettings::StartMinimized, "StartMinimized", false},
    {"oShowTOD", &tSettings::TipOfTheDay, "TipOfTheDay", false},
    {"oStartMuted", &tSettings::StartMuted, "StartMuted", false},
    {"oStartAlarm", &tSettings::LaunchAlarm, "LaunchAlarm", false},
    {"oStereoOff", &tSettings::ForceStereoOff, "ForceStereoOff", false},
    {"oCorrect", &tSettings::CorrectWinPos, "CorrectWinPos", false},
    {"oStartEvent", &tSettings::LaunchEventHandler, "LaunchEventHandler", true},
    {"oRecorderStarted", &tSettings::RecorderStarted, "RecorderStarted", true},
    {"oSaveQuick", &tSettings::SaveQuickRecording, "SaveQuickRecording", true},
    {"oGenHide", &tSettings::HideMainForm, "HideMainForm", false},
    {"oShowFB", &tSettings::ShowPresetFB, "ShowPresetFB", false},
    {"oHideIcons", &tSettings::HideIcons, "HideIcons", false},
    {"DDEShowStatus", &tSettings::DDEActivityOn, "DDEActivityOn", false},
    {"DDEWarning", &tSettings::DDEWarnings, "DDEWarnings", false},
};

// The radio buttons of "General" and "Colors": the field each sets and
// the value it stands for.
struct tRadioCase {
    // Object name of the radio button.
    const char *Name;
    // Key of the field in fieldsOf.
    const char *FieldName;
    // The value the button stands for, 0 to 2.
    int Value;
    // Writes a value into the field, narrowing to the field's own type.
    std::function<void(tSetupBlock &, int)> Set;
};
const std::vector<tRadioCase> &radioCases()
{
    // Built once on first use and kept in a function-local static, so data and test functions see
    // the same twelve rows in the same order.
    static const std::vector<tRadioCase> cases = [] {
        std::vector<tRadioCase> c;
        // The button at position v in names stands for value v, so each group of three gives three
        // rows.
        auto add = [&c](const char *names[3], const char *field, auto setter) {
            for (int v = 0; v < 3; ++v)
                c.push_back({names[v], field, v, setter});
        };
        const char *menu[3] = {"oHSM_S", "oHSM_H", "oHSM_L"};
        add(menu, "HideShowMenu", [](tSetupBlock &B, int v) { B.HideShowMenu = v; });
        const char *shutdown[3] = {"oMute", "oLeave", "oAsk"};
        add(shutdown, "ShutDown", [](tSetupBlock &B, int v) { B.ShutDown = v; });
        const char *cl[3] = {"CLIgnore", "CLPurge", "CLWarning"};
        add(cl, "BadCommandLine", [](tSetupBlock &B, int v) { B.BadCommandLine = uint8_t(v); });
        const char *dde[3] = {"DDEMacrosIgnore", "DDEMacrosPurge", "DDEMacrosWarning"};
        add(dde, "BadDDEMacro", [](tSetupBlock &B, int v) { B.BadDDEMacro = uint8_t(v); });
        return c;
    }();
    return cases;
}

// Lists of recording and event commands that only the middle and full editions show.
const char *const kSmallLacksLists[] = {"cmStartStopRecord", "cmSaveWave", "cmEventManager", "cmStartStopEvent"};

}  // namespace

// Each private slot is a test; a slot ending in _data supplies the rows of the test with the same
// name.
class TestSetupPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Runs after every test function, so a test that changes the edition leaves the full edition
    // behind for the next one.
    void cleanup() { setEdition(Edition::Full); }

    void editionsHaveTheirPagesAndControls_data();
    void editionsHaveTheirPagesAndControls();
    void systemTextsAsTheyAre();
    void generalCheckBoxes_data();
    void generalCheckBoxes();
    void generalRadioButtons_data();
    void generalRadioButtons();
    void doubleClickSlider();
    void loadingRunsNoHandler();
    void outOfRangeValuesShowClamped();

    void colorGridMouse_data();
    void colorGridMouse();
    void colorGridSwatchesInPaletteOrder();
    void colorGridFromCode();
    void colorsPageEdits();
    void digitStyles_data();
    void digitStyles();
    void blinkingPreview();

    void ledRowsKeepPresetColoursApart_data();
    void ledRowsKeepPresetColoursApart();
    void ledRowsAsLoaded_data();
    void ledRowsAsLoaded();

    void keyboardRefusesTakenKeys_data();
    void keyboardRefusesTakenKeys();
    void keyboardListsAndLoadedKeys();
    void keyboardResetToFactory();

    void previewStationsDistinct();
    void previewStationsFromTheServices();
    void previewAxis_data();
    void previewAxis();
    void previewBars();
    void previewRepaintsOnGridChange();

    void meterEntries_data();
    void meterEntries();

    void fileFolders();
    void fileSizeLimitAndLooping();
    void tempDrive_data();
    void tempDrive();
    void tempDriveDefaults();

    void noSoundCard_data();
    void noSoundCard();
    void pagesFitWithoutClippingOrOverlap_data();
    void pagesFitWithoutClippingOrOverlap();

};

void TestSetupPages::initTestCase()
{
    // Sets the screen font used by the displays before any page is built.
    UseScreenFont();
    // US English formatting makes free space show as "1,234,567 MB", with commas as group
    // separators.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// ---- editions and texts ----

void TestSetupPages::editionsHaveTheirPagesAndControls_data()
{
    // The edition as int, cast back with static_cast in the test.
    QTest::addColumn<int>("edition");
    QTest::newRow("full") << int(Edition::Full);
    QTest::newRow("middle") << int(Edition::Middle);
    QTest::newRow("small") << int(Edition::Small);
}

// Checks which pages, lists and boxes exist per edition and that the factory key string has the
// edition's length.
void TestSetupPages::editionsHaveTheirPagesAndControls()
{
    QFETCH(int, edition);
    const auto ed = static_cast<Edition>(edition);
    tPagesRig rig(ed);
    // Meter exists only in the full edition, File in every edition but the small one.
    QCOMPARE(rig.Pages->Meter != nullptr, ed == Edition::Full);
    QCOMPARE(rig.Pages->File != nullptr, ed != Edition::Small);
    QCOMPARE(rig.Dialog.findChild<QComboBox *>(QStringLiteral("MType")) != nullptr, ed == Edition::Full);
    QCOMPARE(rig.Dialog.findChild<QLineEdit *>(QStringLiteral("RecPathArchive")) != nullptr, ed != Edition::Small);
    for (const tCheckCase &c : kChecks)
        QCOMPARE(rig.Dialog.findChild<QCheckBox *>(QLatin1String(c.Name)) != nullptr,
                 !c.Recording || ed != Edition::Small);

    // One list per command of the edition, none for the reserved position.
    const QList<QComboBox *> lists = rig.Pages->Keyboard->findChildren<QComboBox *>();
    // One position of the key string is reserved and has no list, hence one list fewer than the
    // edition's command count.
    QCOMPARE(lists.size(), KeyboardCommandCount(ed) - 1);
    for (QComboBox *l : lists)
        QVERIFY2(KeyboardCommandIndex(l->objectName(), ed) >= 0, qPrintable(l->objectName()));
    for (const char *name : kSmallLacksLists)
        QCOMPARE(rig.Pages->Keyboard->findChild<QComboBox *>(QLatin1String(name)) != nullptr, ed != Edition::Small);
    // The factory key string is 35 characters in the small edition and 39 in the others.
    QCOMPARE(rig.B.KeyboardCommands.size(), ed == Edition::Small ? 35 : 39);
}

void TestSetupPages::systemTextsAsTheyAre()
{
    tPagesRig rig(Edition::Full);
    // The lambda is called at once and its result kept, so groupTitles is a plain list.
    auto groupTitles = [&] {
        QStringList t;
        for (QGroupBox *g : rig.Dialog.findChildren<QGroupBox *>())
            t << g->title();
        return t;
    }();
    // Some titles hold non-ASCII characters, so every text is read as UTF-8.
    for (const char *title : {"Startup", "Display menù at startup", "Shutdown", "Other oprions", "Bad command lines",
                              "DDE", "Bad DDE macros", "Digits", "Style", "Text", "Flags", "Background", "Axis",
                              "Signal bars", "Quick recording", "Recorded radio programs"})
        QVERIFY2(groupTitles.contains(QString::fromUtf8(title)), title);

    QStringList labels;
    for (QLabel *l : rig.Dialog.findChildren<QLabel *>())
        labels << l->text();
    // Labels are matched by exact text, line breaks included; a label split or rewrapped
    // differently fails here.
    for (const char *text :
         {"Hide the main form of Kelvano when firing a dialog box (About, Alarm, etc.)",
          "Double click speed on the tray icon (ms)",
          "Menus that shows the stored radio stations:\nshow frequency and band in every list item",
          "Hide main menu icons for save resources", "Signal strenght", "Start/stop event radio p.", "Step -",
          "Display preview", "Choose type", "Save in", "Max size", "MB (0=no limit)", "Tmp files on",
          "Estimated recording time", "sec", "Generic button", "Preset assigned (FM)", "Preset assigned (AM)",
          "Preset not assigned", "99", "Station", "11:22:33", "FM", "MHz", "Tuned", "DDE"})
        QVERIFY2(labels.contains(QString::fromUtf8(text)), text);

    // Object name and expected caption of check boxes, radio buttons and push buttons alike.
    const std::pair<const char *, const char *> buttons[] = {
        {"oHSM_S", "Show"}, {"oHSM_H", "Hide"}, {"oHSM_L", "Current"}, {"oMute", "Mute audio"},
        {"oLeave", "Leave in current state"}, {"oAsk", "Ask at shutdown"}, {"CLPurge", "Purge"},
        {"DDEShowStatus", "Show DDE activity on digital display"}, {"DDEWarning", "Warning on bad DDE commands"},
        {"oSeg16", "Seg 16"}, {"oBulb5x7", "Bulb 5x7"}, {"oDot5x7", "Dot 5x7"}, {"oSeg7", "Seg 7"},
        {"btDefault", "Reset to factory"}, {"MProportional", "Graph height proportional to playback volume"},
        {"DoLoop", "Restart when QR file is complete"}, {"oLastStation", "Tune to last station"},
        {"oShowTOD", "Show Tip Of The Day"}, {"oStartAlarm", "Start alarm if set"},
        {"oCorrect", "Correct form position"}, {"oRecorderStarted", "Start recorder system"}};
    // QAbstractButton covers all three kinds of button with one lookup.
    for (auto [name, text] : buttons)
        QCOMPARE(rig.find<QAbstractButton>(name)->text(), QString::fromUtf8(text));
    QCOMPARE(rig.find<ColorGrid>("oSignal")->toolTip(), QStringLiteral("F= Stereo\nB = Mono, tuned"));
    QCOMPARE(rig.find<TLedSpeedButton>("aActivatedFM")->LedCaption(), QStringLiteral("Active"));
    QCOMPARE(rig.find<TLedSpeedButton>("nDeactivated")->LedCaption(), QStringLiteral("Not active"));
    QStringList entries;
    // The meter list's captions, in entry order; the entry index is not the stored type, as
    // meterEntries shows.
    for (int i = 0; i < rig.find<QComboBox>("MType")->count(); ++i)
        entries << rig.find<QComboBox>("MType")->itemText(i);
    QCOMPARE(entries, (QStringList{"Inactive", "Bars (continuous)", "Bars (segmented)", "Wave", "Points", "Balls",
                                   "Circles"}));
}

// ---- General ----

void TestSetupPages::generalCheckBoxes_data()
{
    // Two rows per check box, one with the field stored off and one on, named like "oShowTOD on".
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("stored");
    for (int i = 0; i < int(std::size(kChecks)); ++i)
        for (bool stored : {false, true})
            QTest::addRow("%s %s", kChecks[i].Name, stored ? "on" : "off") << i << stored;
}

// Loads the field through its member pointer, then checks the box shows it and that each click
// flips exactly that field.
void TestSetupPages::generalCheckBoxes()
{
    QFETCH(int, row);
    QFETCH(bool, stored);
    const tCheckCase &c = kChecks[row];
    // The value is set before the pages are built, so the box is filled from it rather than
    // clicked into it.
    tPagesRig rig(Edition::Full, [&](tPagesRig &r) { r.B.*c.Field = stored; });
    QCheckBox *box = rig.find<QCheckBox>(c.Name);
    QCOMPARE(box->isChecked(), stored);

    const auto before = fieldsOf(rig.B);
    // A real click, so the page's handler runs as it would for a user.
    box->click();
    QCOMPARE(rig.B.*c.Field, !stored);
    // Exactly one field name in the list: the handler touches nothing else in the block.
    QCOMPARE(changedFields(before, rig.B), QStringList{QLatin1String(c.FieldName)});
    box->click();
    QCOMPARE(rig.B.*c.Field, stored);
}

void TestSetupPages::generalRadioButtons_data()
{
    QTest::addColumn<int>("row");
    // Row names are the button names, such as "oMute".
    for (int i = 0; i < int(radioCases().size()); ++i)
        QTest::addRow("%s", radioCases()[i].Name) << i;
}

// Two rigs per row: one loads the button's own value, the other loads a different value and clicks
// the button.
void TestSetupPages::generalRadioButtons()
{
    QFETCH(int, row);
    const tRadioCase &c = radioCases()[row];
    // Loaded: the value's button is the checked one.
    {
        tPagesRig rig(Edition::Full, [&](tPagesRig &r) { c.Set(r.B, c.Value); });
        QVERIFY(rig.find<QRadioButton>(c.Name)->isChecked());
    }
    // Clicked from another value: the field takes the button's value, and
    // nothing else changes.
    const int other = (c.Value + 1) % 3;
    tPagesRig rig(Edition::Full, [&](tPagesRig &r) { c.Set(r.B, other); });
    const auto before = fieldsOf(rig.B);
    rig.find<QRadioButton>(c.Name)->click();
    // Compared as text, the form fieldsOf gives, so narrow fields compare the same as ints.
    QCOMPARE(fieldsOf(rig.B).at(QLatin1String(c.FieldName)), QString::number(c.Value));
    QCOMPARE(changedFields(before, rig.B), QStringList{QLatin1String(c.FieldName)});
}

void TestSetupPages::doubleClickSlider()
{
    // The slider and the "ms" label both show the loaded 650.
    tPagesRig rig(Edition::Full, [](tPagesRig &r) { r.B.DoubleClick = 650; });
    auto *slider = rig.find<QSlider>("DblClk");
    auto *ms = rig.find<QLabel>("ms");
    QCOMPARE(slider->value(), 650);
    QCOMPARE(ms->text(), QStringLiteral("650"));
    QCOMPARE(slider->minimum(), 50);
    QCOMPARE(slider->maximum(), 1000);

    const auto before = fieldsOf(rig.B);
    // One single step adds 50: 650 becomes 700 in the slider, the label and the block.
    slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(rig.B.DoubleClick, 700);
    QCOMPARE(ms->text(), QStringLiteral("700"));
    QCOMPARE(changedFields(before, rig.B), QStringList{"DoubleClick"});
    // A drag between two steps lands on the nearer one.
    slider->setValue(930);
    QCOMPARE(slider->value(), 950);
    QCOMPARE(rig.B.DoubleClick, 950);
    // The top of the range is itself a step.
    slider->setValue(1000);
    QCOMPARE(rig.B.DoubleClick, 1000);
}

// Loading sets every control and runs none of the handlers: the block is
// as it was given, except for what the loaders build (the allowed keys,
// the preview stations and size).
void TestSetupPages::loadingRunsNoHandler()
{
    // Each edition loads the same values, so the small edition is also checked with recording
    // fields it has no controls for.
    for (Edition ed : {Edition::Full, Edition::Middle, Edition::Small}) {
        std::map<QString, QString> given;
        tPagesRig rig(ed, [&](tPagesRig &r) {
            tSetupBlock &B = r.B;
            B.LastStation = false; B.StartMinimized = true; B.TipOfTheDay = true; B.StartMuted = true;
            B.LaunchAlarm = true; B.ForceStereoOff = true; B.HideShowMenu = 1; B.CorrectWinPos = true;
            B.LaunchEventHandler = false; B.RecorderStarted = false; B.ShutDown = 1; B.SaveQuickRecording = false;
            B.HideMainForm = false; B.DoubleClick = 0; B.ShowPresetFB = false; B.HideIcons = true;
            B.BadCommandLine = 1; B.DDEActivityOn = false; B.DDEWarnings = true; B.BadDDEMacro = 2;
            B.Background = 4; B.Foreground = 11; B.Style = 3; B.ColorPanel = 8; B.ColorText = 5; B.ColorFlag = 6;
            B.ColorGenericButton = 1; B.ColorFavAssButtonFM = 4; B.ColorFavAssButtonAM = 4;
            B.ColorFavNotAssButton = 4; B.ScannerText = 1; B.ScannerMono = 2; B.ScannerStereo = 3;
            B.ScannerBackground = 4; B.ScannerAxis = 5; B.MeterType = 6; B.MeterProportional = false;
            B.ArchiveRecordingPath = QStringLiteral("  /rec/quick/  ");
            B.RadioProgramsRecordingPath = QStringLiteral("/rec/programs/");
            // A lower-case drive letter; loading must keep it as given, not upper-case it.
            B.TempFilesDrive = QStringLiteral("d"); B.MaxSizeRecording = 1500; B.Looping = true;
            // Taken at the end of Customise, before the pages exist, so it is the block exactly as
            // given.
            given = fieldsOf(B);
        });
        // No field differs after building and filling, so no handler wrote to the block while the
        // controls were set.
        QCOMPARE(changedFields(given, rig.B), QStringList());
        // 95 printable ASCII characters from space to tilde, less the 26 lower-case letters, give
        // 69 allowed keys.
        QCOMPARE(rig.B.AllowedKeys.size(), 69);
        // The preview stations and size are built by the loaders and are not part of fieldsOf.
        QCOMPARE(rig.B.PreviewStations.size(), size_t(100));
        QCOMPARE(rig.B.PreviewWidth, 448);
        QCOMPARE(rig.B.PreviewHeight, 90);
    }
}

// Values no control can show (a hand-edited settings file) show as the
// program treats them, and stay in the block as they are until edited.
void TestSetupPages::outOfRangeValuesShowClamped()
{
    // Loads values outside what the controls can show, then checks the controls' clamped view and
    // that the block keeps the raw values.
    std::map<QString, QString> given;
    tPagesRig rig(Edition::Full, [&](tPagesRig &r) {
        tSetupBlock &B = r.B;
        B.Background = 200; B.Foreground = 16; B.ColorPanel = 255; B.Style = 9; B.ColorText = 8; B.ColorFlag = 99;
        B.ColorGenericButton = 200; B.ColorFavAssButtonFM = 12; B.ColorFavAssButtonAM = 3;
        B.ColorFavNotAssButton = 250; B.ScannerText = 16; B.ScannerMono = 100; B.ScannerStereo = 255;
        B.ScannerBackground = 31; B.ScannerAxis = 77; B.BadCommandLine = 7; B.BadDDEMacro = 255;
        // ShutDown -1 and HideShowMenu 9 match no button; MaxSizeRecording 5000 and DoubleClick
        // 5000 exceed their controls' ranges.
        B.HideShowMenu = 9; B.ShutDown = -1; B.MeterType = 99; B.MaxSizeRecording = 5000; B.DoubleClick = 5000;
        // A lower-case key in the first position; the check on cmVolumeUp below expects that list
        // to show no entry for it.
        B.KeyboardCommands[0] = QLatin1Char('u');
        given = fieldsOf(B);
    });
    QCOMPARE(changedFields(given, rig.B), QStringList());

    // Every grid shows colour 0 for an index outside the palette, as ColorGrid does when set from
    // code.
    for (const char *grid : {"oDigit", "oPanel", "oText", "oAxis", "oDisplay", "oSignal"})
        QCOMPARE(rig.find<ColorGrid>(grid)->ForegroundIndex(), 0);
    QCOMPARE(rig.find<ColorGrid>("oDigit")->BackgroundIndex(), 0);
    QCOMPARE(rig.find<ColorGrid>("oSignal")->BackgroundIndex(), 0);
    QVERIFY(rig.find<QRadioButton>("oDot5x7")->isChecked());
    // Out-of-range LED colours show their row's button 0; AM's 3 is valid, so abt3AM is the
    // pressed one.
    for (const char *led : {"tbt0", "fbt0", "gbt0", "abt0FM", "abt3AM", "nbt0"})
        QVERIFY2(rig.find<TLedSpeedButton>(led)->isChecked(), led);
    QVERIFY(rig.find<QRadioButton>("CLIgnore")->isChecked());
    QVERIFY(rig.find<QRadioButton>("DDEMacrosIgnore")->isChecked());
    for (const char *none : {"oHSM_S", "oHSM_H", "oHSM_L", "oMute", "oLeave", "oAsk"})
        QVERIFY2(!rig.find<QRadioButton>(none)->isChecked(), none);
    QCOMPARE(rig.find<QComboBox>("MType")->currentIndex(), 0);
    // 5000 shows as the spin box maximum of 999 and the slider's 1000, while the block keeps 5000.
    QCOMPARE(rig.find<QSpinBox>("RecMaxSize")->value(), 999);
    QCOMPARE(rig.find<QSlider>("DblClk")->value(), 1000);
    QCOMPARE(rig.find<QComboBox>("cmVolumeUp")->currentIndex(), -1);
    // The size limit is not 0, so the looping box is enabled.
    QVERIFY(rig.find<QCheckBox>("DoLoop")->isEnabled());

    // Edited, each takes the value chosen.
    rig.find<TLedSpeedButton>("gbt5")->click();
    QCOMPARE(rig.B.ColorGenericButton, uint8_t(5));
    clickSwatch(rig.find<ColorGrid>("oPanel"), 9);
    QCOMPARE(rig.B.ColorPanel, uint8_t(9));
    // Entry 4 of the meter list stands for type 5.
    choose(rig.find<QComboBox>("MType"), 4);
    QCOMPARE(rig.B.MeterType, 5);
}

// ---- colour grid ----

void TestSetupPages::colorGridMouse_data()
{
    // Whether the grid shows a second mark for the background.
    QTest::addColumn<bool>("twoMarks");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("swatch");
    QTest::addColumn<int>("foreground");
    QTest::addColumn<int>("background");
    // Number of changed signals the click must emit.
    QTest::addColumn<int>("changes");
    // The grid starts with the foreground on 0 and the background on 15.
    QTest::newRow("left sets the foreground") << true << int(Qt::LeftButton) << 7 << 7 << 15 << 1;
    // The right button moves only the background; the foreground stays on 0.
    QTest::newRow("right sets the background") << true << int(Qt::RightButton) << 8 << 0 << 8 << 1;
    // Clicking the swatch that already holds the mark emits nothing.
    QTest::newRow("left on the marked swatch") << true << int(Qt::LeftButton) << 0 << 0 << 15 << 0;
    // The background may land on the foreground's swatch; both then read 0.
    QTest::newRow("right on the foreground swatch") << true << int(Qt::RightButton) << 0 << 0 << 0 << 1;
    QTest::newRow("one mark: left") << false << int(Qt::LeftButton) << 12 << 12 << 15 << 1;
    // Without a second mark the right button does nothing.
    QTest::newRow("one mark: right ignored") << false << int(Qt::RightButton) << 12 << 0 << 15 << 0;
    // Only left and right buttons act on the grid.
    QTest::newRow("middle ignored") << true << int(Qt::MiddleButton) << 5 << 0 << 15 << 0;
}

void TestSetupPages::colorGridMouse()
{
    QFETCH(bool, twoMarks);
    QFETCH(int, button);
    QFETCH(int, swatch);
    QFETCH(int, foreground);
    QFETCH(int, background);
    QFETCH(int, changes);
    // The same click is repeated on three layouts, so the hit test is checked whatever the column
    // count.
    for (int columns : {4, 8, 16}) {
        ColorGrid grid;
        grid.setColumns(columns);
        grid.setBackgroundEnabled(twoMarks);
        // Sized to its hint so the swatch rectangles match where it draws.
        grid.resize(grid.sizeHint());
        QSignalSpy changed(&grid, &ColorGrid::changed);
        clickSwatch(&grid, swatch, static_cast<Qt::MouseButton>(button));
        QCOMPARE(grid.ForegroundIndex(), foreground);
        QCOMPARE(grid.BackgroundIndex(), background);
        QCOMPARE(changed.count(), changes);
    }
}

// Checks that swatch i is drawn in palette colour i and that IndexAt maps each swatch's centre
// back to i.
void TestSetupPages::colorGridSwatchesInPaletteOrder()
{
    ColorGrid grid;
    grid.setColumns(4);
    // Four columns in 80 × 80 pixels give cells large enough for the probe to miss the edges.
    grid.resize(80, 80);
    grid.setForegroundIndex(0);
    // One mark only, so just swatch 0 carries mark text.
    grid.setBackgroundEnabled(false);
    const QImage image = grabbed(&grid);
    for (int i = 0; i < ColorGrid::kSwatchCount; ++i) {
        const QRect r = grid.SwatchRect(i);
        QVERIFY(!r.isEmpty());
        QCOMPARE(grid.IndexAt(r.center()), i);
        // Away from the mark's text and the cell's edges.
        const QPoint probe = r.topLeft() + QPoint(3, 3);
        QCOMPARE(QColor(image.pixel(probe)), ColorFromIndex(uint8_t(i)));
    }
    // SILVER comes before GRAY.
    QCOMPARE(ColorFromIndex(7), QColor(0xC0, 0xC0, 0xC0));
    // A point outside the grid gives -1.
    QCOMPARE(grid.IndexAt(QPoint(-1, -1)), -1);
}

// Setting indexes from code emits changed only on a real change: 9, then 3, then 3 again gives 2
// signals; 200 and -4 each become 0, a change each, for 4 in all.
void TestSetupPages::colorGridFromCode()
{
    ColorGrid grid;
    QSignalSpy changed(&grid, &ColorGrid::changed);
    grid.setForegroundIndex(9);
    grid.setBackgroundIndex(3);
    grid.setBackgroundIndex(3);
    QCOMPARE(changed.count(), 2);
    grid.setForegroundIndex(200);  // outside the palette: black
    QCOMPARE(grid.ForegroundIndex(), 0);
    grid.setBackgroundIndex(-4);
    QCOMPARE(grid.BackgroundIndex(), 0);
    QCOMPARE(changed.count(), 4);
}

// ---- Colors ----

void TestSetupPages::colorsPageEdits()
{
    // Loads lime on green digits, a black panel and text and flag colour 0.
    tPagesRig rig(Edition::Full, [](tPagesRig &r) {
        r.B.Foreground = ciLime; r.B.Background = ciGreen; r.B.ColorPanel = ciBlack; r.B.ColorText = 0;
        r.B.ColorFlag = 0;
    });
    auto *digit = rig.find<ColorGrid>("oDigit");
    auto *panelGrid = rig.find<ColorGrid>("oPanel");
    // Dig4 stands for the six preview digits until the loop below checks all of them.
    auto *dig4 = rig.find<TDisplay>("Dig4");
    QCOMPARE(digit->ForegroundIndex(), int(ciLime));
    QCOMPARE(digit->BackgroundIndex(), int(ciGreen));
    QCOMPARE(dig4->OnColor(), ColorFromIndex(ciLime));
    QCOMPARE(dig4->OffColor(), ColorFromIndex(ciGreen));

    auto before = fieldsOf(rig.B);
    // The left button sets the digits' foreground, the right one their background.
    clickSwatch(digit, ciYellow);
    QCOMPARE(rig.B.Foreground, uint8_t(ciYellow));
    QCOMPARE(changedFields(before, rig.B), QStringList{"Foreground"});
    clickSwatch(digit, ciNavy, Qt::RightButton);
    QCOMPARE(rig.B.Background, uint8_t(ciNavy));
    for (int i = 1; i <= 6; ++i) {
        auto *d = rig.find<TDisplay>(QStringLiteral("Dig%1").arg(i));
        QCOMPARE(d->OnColor(), ColorFromIndex(ciYellow));
        QCOMPARE(d->OffColor(), ColorFromIndex(ciNavy));
    }
    // The point between the digits takes the foreground colour as its window colour.
    QCOMPARE(rig.find<QLabel>("Point")->palette().color(QPalette::Window), ColorFromIndex(ciYellow));

    before = fieldsOf(rig.B);
    clickSwatch(panelGrid, ciTeal);
    QCOMPARE(changedFields(before, rig.B), QStringList{"ColorPanel"});
    QCOMPARE(rig.find<QWidget>("Panel")->palette().color(QPalette::Window), ColorFromIndex(ciTeal));
    // The panel colour also becomes each digit's back and pen colours.
    QCOMPARE(dig4->BackColor(), ColorFromIndex(ciTeal));
    QCOMPARE(dig4->PenOnColor(), ColorFromIndex(ciTeal));
    QCOMPARE(dig4->PenOffColor(), ColorFromIndex(ciTeal));
    // The panel grid has one mark, so the right button changes nothing.
    clickSwatch(panelGrid, ciRed, Qt::RightButton);  // one mark
    QCOMPARE(rig.B.ColorPanel, uint8_t(ciTeal));

    before = fieldsOf(rig.B);
    // The text LEDs form one exclusive row: pressing tbt3 releases tbt0.
    rig.find<TLedSpeedButton>("tbt3")->click();
    QCOMPARE(changedFields(before, rig.B), QStringList{"ColorText"});
    QCOMPARE(rig.B.ColorText, uint8_t(3));
    // Every text label of the preview shows the lit form of the chosen LED colour.
    for (const char *name : {"StationNum", "Station", "HHMMSS", "AM_FM", "HZ"})
        QCOMPARE(rig.find<QLabel>(name)->palette().color(QPalette::WindowText), LedLitColor(3));
    QVERIFY(rig.find<TLedSpeedButton>("tbt3")->isChecked());
    QVERIFY(!rig.find<TLedSpeedButton>("tbt0")->isChecked());

    before = fieldsOf(rig.B);
    rig.find<TLedSpeedButton>("fbt6")->click();
    QCOMPARE(changedFields(before, rig.B), QStringList{"ColorFlag"});
    QCOMPARE(rig.B.ColorFlag, uint8_t(6));
}

void TestSetupPages::digitStyles_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("digitStyle");
    QTest::addColumn<int>("segWidth");
    // Style value, the display's digit style and its segment width for each radio button.
    QTest::newRow("Seg 16") << "oSeg16" << 0 << int(ds16Seg) << 3;
    QTest::newRow("Bulb 5x7") << "oBulb5x7" << 1 << int(ds5x7Bulb) << 7;
    QTest::newRow("Dot 5x7") << "oDot5x7" << 2 << int(ds5x7Dot) << 6;
    QTest::newRow("Seg 7") << "oSeg7" << 3 << int(ds7Seg) << 4;
}

// Loads each style and clicks each button from another style, checking all six preview digits both
// times.
void TestSetupPages::digitStyles()
{
    QFETCH(QString, button);
    QFETCH(int, style);
    QFETCH(int, digitStyle);
    QFETCH(int, segWidth);
    auto check = [&](tPagesRig &rig) {
        for (int i = 1; i <= 6; ++i) {
            auto *d = rig.find<TDisplay>(QStringLiteral("Dig%1").arg(i));
            QCOMPARE(int(d->DigitStyle()), digitStyle);
            QCOMPARE(d->SegWidth(), segWidth);
        }
    };
    {
        tPagesRig rig(Edition::Full, [&](tPagesRig &r) { r.B.Style = uint8_t(style); });
        QVERIFY(rig.find<QRadioButton>(button)->isChecked());
        check(rig);
    }
    // The next style round the four, so 3 starts from 0.
    tPagesRig rig(Edition::Full, [&](tPagesRig &r) { r.B.Style = uint8_t((style + 1) % 4); });
    const auto before = fieldsOf(rig.B);
    rig.find<QRadioButton>(button)->click();
    QCOMPARE(int(rig.B.Style), style);
    QCOMPARE(changedFields(before, rig.B), QStringList{"Style"});
    check(rig);
}

// Each tick shows the state the phase held before it and then flips the phase: starting from true,
// three ticks show lit, unlit, lit and leave the phase false, true, false.
void TestSetupPages::blinkingPreview()
{
    tPagesRig rig(Edition::Full, [](tPagesRig &r) {
        r.B.ColorPanel = ciNavy; r.B.ColorText = 3; r.B.ColorFlag = 2;
    });
    // The timer keeps its one-second interval although the rig has stopped it.
    QCOMPARE(rig.Pages->Timer->interval(), 1000);
    QVERIFY(rig.B.BlinkPhase);
    auto *dde = rig.find<QLabel>("DDEActivity");
    auto *tuned = rig.find<QLabel>("Tuned");
    const char *const flags[] = {"icProgOnOff", "icAlarmOnOff", "icMusicOnOff", "icSleepOnOff"};
    const char *const pictures[] = {"PROG", "ALARM", "RADIO", "SLEEP"};

    for (bool lit : {true, false, true}) {
        rig.Pages->ColorTimerTimer();
        QCOMPARE(rig.B.BlinkPhase, !lit);
        // DDE activity shows only while lit, measured relative to the Colors page.
        QCOMPARE(dde->isVisibleTo(rig.Pages->Colors), lit);
        const QColor text = lit ? LedLitColor(3) : LedUnlitColor(3);
        const QColor flag = lit ? LedLitColor(2) : LedUnlitColor(2);
        QCOMPARE(tuned->palette().color(QPalette::WindowText), text);
        for (int i = 0; i < 4; ++i) {
            const QImage shown = rig.find<QLabel>(flags[i])->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
            // Each flag picture is redrawn in the flag colour on the navy panel.
            QCOMPARE(shown, RecolourFlag(FlagPicture(QLatin1String(pictures[i])), ColorFromIndex(ciNavy), flag));
        }
    }
    // A new flag colour shows at the next blink.
    rig.find<TLedSpeedButton>("fbt5")->click();
    rig.Pages->ColorTimerTimer();
    QCOMPARE(rig.find<QLabel>("icMusicOnOff")->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
             RecolourFlag(FlagPicture(QStringLiteral("RADIO")), ColorFromIndex(ciNavy), LedUnlitColor(5)));
}

// ---- Buttons ----

namespace {

// The disabled buttons of the three preset rows, as "FM:23 AM:0 N:27".
QString disabledOf(const tPagesRig &Rig)
{
    // One entry per preset row, listing the digits 0 to 7 of its disabled buttons in order, so
    // "FM:07" means abt0FM and abt7FM are disabled.
    QStringList parts;
    // The not-assigned row's buttons have no suffix: nbt0 to nbt7.
    for (auto [title, prefix, suffix] : {std::tuple{"FM", "abt", "FM"}, std::tuple{"AM", "abt", "AM"},
                                         std::tuple{"N", "nbt", ""}}) {
        QString off;
        for (int n = 0; n < 8; ++n)
            if (!Rig.find<TLedSpeedButton>(QLatin1String(prefix) + QString::number(n) + QLatin1String(suffix))
                     ->isEnabled())
                off += QString::number(n);
        parts << QLatin1String(title) + QLatin1Char(':') + off;
    }
    return parts.join(QLatin1Char(' '));
}

}  // namespace

void TestSetupPages::ledRowsKeepPresetColoursApart_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("disabled");
    // The stored FM, AM, not-assigned and generic colours, space separated.
    QTest::addColumn<QString>("colours");  // FM AM N generic
    // Stored: FM 2 (RED), AM 7 (FUCHSIA), not assigned 0 (WHITE), generic 6.
    QTest::newRow("as loaded") << QStringList{} << "FM:07 AM:02 N:27" << "2 7 0 6";
    QTest::newRow("FM takes BLUE") << QStringList{"abt6FM"} << "FM:07 AM:06 N:67" << "6 7 0 6";
    // Passing through RED on the way to BLUE leaves the same state as going straight to BLUE.
    QTest::newRow("FM RED then BLUE") << QStringList{"abt3FM", "abt6FM"} << "FM:07 AM:06 N:67" << "6 7 0 6";
    QTest::newRow("AM takes YELLOW") << QStringList{"abt3AM"} << "FM:03 AM:02 N:23" << "2 3 0 6";
    QTest::newRow("not assigned takes LIME") << QStringList{"nbt4"} << "FM:47 AM:24 N:27" << "2 7 4 6";
    QTest::newRow("generic row is free") << QStringList{"gbt2", "gbt7"} << "FM:07 AM:02 N:27" << "2 7 0 7";
    QTest::newRow("FM moves, then N takes the old FM colour")
        << QStringList{"abt5FM", "nbt2"} << "FM:27 AM:25 N:57" << "5 7 2 6";
}

// Loads distinct preset colours, clicks the listed buttons in order, then checks the disabled
// buttons, the stored colours and the lit and unlit samples.
void TestSetupPages::ledRowsKeepPresetColoursApart()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, disabled);
    QFETCH(QString, colours);
    tPagesRig rig(Edition::Full, [](tPagesRig &r) {
        r.B.ColorFavAssButtonFM = 2; r.B.ColorFavAssButtonAM = 7; r.B.ColorFavNotAssButton = 0;
        r.B.ColorGenericButton = 6;
    });
    for (const QString &name : clicks) {
        auto *b = rig.find<TLedSpeedButton>(name);
        // A disabled button must never be the one clicked, or the row would share a colour.
        QVERIFY2(b->isEnabled(), qPrintable(name));
        b->click();
        QVERIFY(b->isChecked());
    }
    QCOMPARE(disabledOf(rig), disabled);
    QCOMPARE(QStringLiteral("%1 %2 %3 %4")
                 .arg(rig.B.ColorFavAssButtonFM)
                 .arg(rig.B.ColorFavAssButtonAM)
                 .arg(rig.B.ColorFavNotAssButton)
                 .arg(rig.B.ColorGenericButton),
             colours);
    // The samples show the row's colour lit and unlit.
    const std::tuple<const char *, const char *, uint8_t> samples[] = {
        {"gActivated", "gDeactivated", rig.B.ColorGenericButton},
        {"aActivatedFM", "aDeactivatedFM", rig.B.ColorFavAssButtonFM},
        {"aActivatedAM", "aDeactivatedAM", rig.B.ColorFavAssButtonAM},
        {"nActivated", "nDeactivated", rig.B.ColorFavNotAssButton}};
    // The lit and unlit samples follow each row's stored colour.
    for (auto [on, off, led] : samples) {
        QCOMPARE(rig.find<TLedSpeedButton>(on)->LedColor(), LedLitColor(led));
        QCOMPARE(rig.find<TLedSpeedButton>(off)->LedColor(), LedUnlitColor(led));
    }
}

void TestSetupPages::ledRowsAsLoaded_data()
{
    QTest::addColumn<int>("fm");
    QTest::addColumn<int>("am");
    QTest::addColumn<int>("none");
    QTest::addColumn<QString>("disabled");
    // FM 1, AM 4, not assigned 5: each row loses the other two rows' colours.
    QTest::newRow("distinct") << 1 << 4 << 5 << "FM:45 AM:15 N:14";
    // Stored equal: the pressed buttons may be among the disabled ones.
    QTest::newRow("FM and AM equal") << 3 << 3 << 0 << "FM:03 AM:03 N:3";
    // All three on 6: every row disables only 6, its own pressed one.
    QTest::newRow("all equal") << 6 << 6 << 6 << "FM:6 AM:6 N:6";
}

void TestSetupPages::ledRowsAsLoaded()
{
    QFETCH(int, fm);
    QFETCH(int, am);
    QFETCH(int, none);
    QFETCH(QString, disabled);
    tPagesRig rig(Edition::Full, [&](tPagesRig &r) {
        r.B.ColorFavAssButtonFM = uint8_t(fm); r.B.ColorFavAssButtonAM = uint8_t(am);
        r.B.ColorFavNotAssButton = uint8_t(none);
    });
    QCOMPARE(disabledOf(rig), disabled);
    QVERIFY(rig.find<TLedSpeedButton>(QStringLiteral("abt%1FM").arg(fm))->isChecked());
    QVERIFY(rig.find<TLedSpeedButton>(QStringLiteral("abt%1AM").arg(am))->isChecked());
    QVERIFY(rig.find<TLedSpeedButton>(QStringLiteral("nbt%1").arg(none))->isChecked());
    // Equal stored colours are kept as loaded; filling does not separate them.
    QCOMPARE(rig.B.ColorFavAssButtonFM, uint8_t(fm));
    QCOMPARE(rig.B.ColorFavAssButtonAM, uint8_t(am));
}

// ---- Keyboard ----

void TestSetupPages::keyboardRefusesTakenKeys_data()
{
    QTest::addColumn<int>("edition");
    // Object name of the command list that gets the key.
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("key");
    // True when the list should accept the key; false rows expect both the string and the list to
    // stay as they were.
    QTest::addColumn<bool>("taken");
    const int full = int(Edition::Full), small = int(Edition::Small);
    // M belongs to Mute, so volume up may not take it.
    QTest::newRow("Volume up takes Mute's key") << full << "cmVolumeUp" << "M" << false;
    QTest::newRow("the reserved position's key") << full << "cmVolumeUp" << "7" << false;
    QTest::newRow("a recording command's key") << full << "cmVolumeUp" << "W" << false;
    QTest::newRow("the last position's key") << full << "cmExit" << ":" << false;
    // A key no command holds is accepted.
    QTest::newRow("a free key") << full << "cmVolumeUp" << "#" << true;
    // Choosing a command's own key again is accepted and changes nothing.
    QTest::newRow("its own key") << full << "cmMixer" << "X" << true;
    QTest::newRow("middle: a free key") << int(Edition::Middle) << "cmStartStopEvent" << "^" << true;
    // In the small edition the presets list holds the key that the last position holds in the full
    // one.
    QTest::newRow("small: the presets list's key") << small << "cmVolumeUp" << ":" << false;
    QTest::newRow("small: the reserved key") << small << "cmHelp" << "7" << false;
    // Recording commands have no list in the small edition, so their key is free there.
    QTest::newRow("small: a recording key is free") << small << "cmVolumeUp" << "W" << true;
    QTest::newRow("small: presets list, position 35") << small << "cmPresetsList" << "#" << true;
    // The blank is accepted even when other positions may hold it.
    QTest::newRow("the blank") << full << "cmPresetsList" << " " << true;
}

// Chooses the key in the list as a user would, then checks the string, the list's text, that no
// window opened and that the other lists are untouched.
void TestSetupPages::keyboardRefusesTakenKeys()
{
    QFETCH(int, edition);
    QFETCH(QString, list);
    QFETCH(QString, key);
    QFETCH(bool, taken);
    const auto ed = static_cast<Edition>(edition);
    tPagesRig rig(ed);
    auto *combo = rig.find<QComboBox>(list);
    // Key positions count from 1, so the command's key is at pos - 1 in the string.
    const int pos = CommandToKeyPos(KeyboardCommandIndex(list, ed));
    const QString before = rig.B.KeyboardCommands;
    const QString old = combo->currentText();
    // Top-level widgets before the choice; a message box would add one.
    const QWidgetList windows = QApplication::topLevelWidgets();

    // Every key in the table is among the allowed keys, so indexOf gives a real entry.
    choose(combo, rig.B.AllowedKeys.indexOf(key.at(0)));

    QString expected = before;
    if (taken)
        expected[pos - 1] = key.at(0);
    QCOMPARE(rig.B.KeyboardCommands, expected);
    // A refused key puts the list back on its old key.
    QCOMPARE(combo->currentText(), taken ? key : old);
    QCOMPARE(QApplication::topLevelWidgets(), windows);  // no message
    // In the small edition the presets list's key sits at position 35, the last of 35.
    if (ed == Edition::Small && list == QLatin1String("cmPresetsList"))
        QCOMPARE(pos, 35);
    // The other lists are as they were.
    for (QComboBox *other : rig.Pages->Keyboard->findChildren<QComboBox *>())
        if (other != combo) {
            const int p = CommandToKeyPos(KeyboardCommandIndex(other->objectName(), ed));
            // Each other list still shows the key at its own position of the string as loaded.
            QCOMPARE(other->currentText(), QString(before.at(p - 1)));
        }
}

void TestSetupPages::keyboardListsAndLoadedKeys()
{
    // A lower-case letter that no list offers.
    tPagesRig rig(Edition::Full, [](tPagesRig &r) {
        r.B.KeyboardCommands[CommandToKeyPos(cmMuteOnOff) - 1] = QLatin1Char('m');
    });
    QString allowed;
    // Printable ASCII from 32 to 126 without a to z: 95 minus 26 is 69 keys, from space to tilde.
    for (int c = 32; c < 127; ++c)
        if (!(c >= 'a' && c <= 'z'))
            allowed += QChar(c);
    QCOMPARE(rig.B.AllowedKeys, allowed);
    for (QComboBox *list : rig.Pages->Keyboard->findChildren<QComboBox *>()) {
        QVERIFY(!list->isEditable());
        // Every list offers the same 69 keys, blank first and tilde last.
        QCOMPARE(list->count(), 69);
        QCOMPARE(list->itemText(0), QStringLiteral(" "));
        QCOMPARE(list->itemText(68), QStringLiteral("~"));
        // The lists are drawn white on navy.
        QCOMPARE(list->palette().color(QPalette::Button), ColorFromIndex(ciNavy));
        QCOMPARE(list->palette().color(QPalette::ButtonText), QColor(Qt::white));
    }
    // A lower-case letter selects nothing; the string keeps it.
    QCOMPARE(rig.find<QComboBox>("cmMuteOnOff")->currentIndex(), -1);
    QCOMPARE(rig.find<QComboBox>("cmVolumeUp")->currentText(), QStringLiteral("U"));
    QCOMPARE(rig.B.KeyboardCommands.at(CommandToKeyPos(cmMuteOnOff) - 1), QLatin1Char('m'));
    // Choosing a key there writes it.
    choose(rig.find<QComboBox>("cmMuteOnOff"), rig.B.AllowedKeys.indexOf(QLatin1Char('M')));
    QCOMPARE(rig.B.KeyboardCommands.at(CommandToKeyPos(cmMuteOnOff) - 1), QLatin1Char('M'));
}

// Loads a rotated key string, clicks reset, and checks both the string and every list against the
// edition's factory keys.
void TestSetupPages::keyboardResetToFactory()
{
    for (Edition ed : {Edition::Full, Edition::Small}) {
        tPagesRig rig(ed, [&](tPagesRig &r) {
            // Every key moved one place on, the reserved one included.
            const QString d = DefaultKeyboardCommands(ed);
            // Rotation by one: "abc" becomes "bca", so every position, the reserved one included,
            // holds another key.
            r.B.KeyboardCommands = d.mid(1) + d.left(1);
        });
        rig.find<QPushButton>("btDefault")->click();
        QCOMPARE(rig.B.KeyboardCommands, DefaultKeyboardCommands(ed));
        for (QComboBox *list : rig.Pages->Keyboard->findChildren<QComboBox *>()) {
            const int n = KeyboardCommandIndex(list->objectName(), ed);
            // Each list shows the default key that KeyboardCommandInfo gives for its command.
            QCOMPARE(list->currentText(), QString(QLatin1Char(KeyboardCommandInfo(n, ed)->DefaultKey)));
        }
    }
}

// ---- Scanner ----

void TestSetupPages::previewStationsDistinct()
{
    // A source that repeats itself: the repeats are drawn again.
    std::deque<int> script{5, 1, 3, 5, 2, 0, 5, 9, 1, 0};
    // Replays the script modulo Bound; once it runs out, it returns the middle value (Bound - 1) /
    // 2.
    auto random = [&script](int Bound) {
        if (script.empty())
            return (Bound - 1) / 2;
        const int v = script.front();
        script.pop_front();
        return v % Bound;
    };
    const auto stations = tSetupPages::MakePreviewStations(87.0, random);
    QCOMPARE(stations.size(), size_t(100));
    // The first: step 5, level 1, stereo (3 is not 0). The second: step 5
    // again, drawn again to 2; level 0; stereo (5 % 2 = 1: mono).
    QCOMPARE(stations[0].Frequency, 87.125);
    QCOMPARE(int(stations[0].Level), 1);
    QCOMPARE(int(stations[0].Stereo), 0);
    QCOMPARE(stations[1].Frequency, 87.05);
    QCOMPARE(int(stations[1].Level), 0);
    QCOMPARE(int(stations[1].Stereo), 0);
    QCOMPARE(stations[2].Frequency, 87.225);
    QCOMPARE(int(stations[2].Stereo), 1);

    // Frequencies are compared as whole kHz after rounding, so floating-point noise cannot make
    // two equal stations look different.
    std::set<long long> khz;
    for (const tFoundStation &s : stations) {
        QVERIFY(s.Frequency >= 87.0 && s.Frequency <= 108.0);
        QVERIFY(s.Level <= 3);
        // insert returns false in second for a kHz value already seen, so any duplicate fails.
        QVERIFY(khz.insert(std::llround(s.Frequency * 1000)).second);
        // On the 25 kHz grid.
        QCOMPARE(std::fmod(std::llround(s.Frequency * 1000) - 87000, 25LL), 0.0);
    }
    // A source stuck on one value still gives a hundred different stations.
    const auto stuck = tSetupPages::MakePreviewStations(76.0, [](int) { return 0; });
    std::set<long long> stuckKhz;
    for (const tFoundStation &s : stuck)
        stuckKhz.insert(std::llround(s.Frequency * 1000));
    QCOMPARE(stuckKhz.size(), size_t(100));
}

// Feeds the rig's Random a long script and checks the pages' preview stations equal a replay of
// MakePreviewStations from the Japanese minimum with the same values.
void TestSetupPages::previewStationsFromTheServices()
{
    std::deque<int> script;
    // 300 values of (i × 53) mod 841, enough for all draws made while the pages are built.
    for (int i = 0; i < 300; ++i)
        script.push_back((i * 53) % 841);
    tPagesRig rig(Edition::Full, [&](tPagesRig &r) {
        r.RandomScript = script;
        r.Env.FMMin = kJapaneseFMMin;
        r.Env.FMMax = kJapaneseFMMax;
    });
    std::deque<int> again = script;
    // Takes values exactly as the rig's Random does, so equal results mean the pages start at
    // Env.FMMin and use the script in the same order.
    const auto expected = tSetupPages::MakePreviewStations(kJapaneseFMMin, [&again](int Bound) {
        const int v = again.front();
        again.pop_front();
        return v % Bound;
    });
    QCOMPARE(rig.B.PreviewStations.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(rig.B.PreviewStations[i].Frequency, expected[i].Frequency);
        QCOMPARE(rig.B.PreviewStations[i].Level, expected[i].Level);
        QCOMPARE(rig.B.PreviewStations[i].Stereo, expected[i].Stereo);
    }
    // They spread over 21 MHz above the Japanese minimum.
    double highest = 0;
    for (const tFoundStation &s : rig.B.PreviewStations)
        highest = std::max(highest, s.Frequency);
    // The highest station lies above the Japanese maximum, so the spread is fixed and does not
    // follow Env.FMMax.
    QVERIFY(highest > kJapaneseFMMax);
}

namespace {

// Runs of Colour along row Y, x from 1 to the last but one column.
int runsOnRow(const QImage &Image, int Y, const QColor &Colour)
{
    // Counts maximal stretches of Colour: a row reading "..XX.X." holds 2. The first and last
    // columns are left out.
    int runs = 0;
    bool in = false;
    for (int x = 1; x < Image.width() - 1; ++x) {
        const bool here = QColor(Image.pixel(x, Y)) == Colour;
        if (here && !in)
            ++runs;
        in = here;
    }
    return runs;
}

}  // namespace

void TestSetupPages::previewAxis_data()
{
    QTest::addColumn<double>("fMin");
    QTest::addColumn<double>("fMax");
    QTest::addColumn<int>("ticks");
    // The tick count follows the band given in Env.FMMin and Env.FMMax.
    QTest::newRow("FM") << kFMMin << kFMMax << 22;
    QTest::newRow("Japanese FM") << kJapaneseFMMin << kJapaneseFMMax << 16;
}

// Draws the spectrum with no stations and checks the ticks, the axis, the legend line and that no
// bar shows.
void TestSetupPages::previewAxis()
{
    QFETCH(double, fMin);
    QFETCH(double, fMax);
    QFETCH(int, ticks);
    tPagesRig rig(Edition::Full, [&](tPagesRig &r) {
        r.Env.FMMin = fMin;
        r.Env.FMMax = fMax;
        r.B.ScannerBackground = ciBlack; r.B.ScannerAxis = ciWhite; r.B.ScannerText = ciYellow;
        r.B.ScannerStereo = ciRed; r.B.ScannerMono = ciLime;
    });
    // Cleared after loading; the spectrum paints from the block when grabbed, so this empties the
    // picture.
    rig.B.PreviewStations.clear();
    auto *spectrum = rig.find<QWidget>("Spectrum");
    QCOMPARE(spectrum->size(), QSize(448, 90));
    const QImage image = grabbed(spectrum);
    // The last row of the 90-pixel-high spectrum.
    const int bottom = 89;
    // The ticks run from the axis 5 rows down; between those ends every
    // tick is three columns of the axis colour.
    QCOMPARE(runsOnRow(image, bottom - 18, ColorFromIndex(ciWhite)), ticks);
    QCOMPARE(runsOnRow(image, bottom - 17, ColorFromIndex(ciWhite)), ticks);
    // The first tick stands on x = 10 (columns 9..11), the last 427 pixels
    // further on.
    for (int x : {9, 10, 11, 436, 437, 438})
        QCOMPARE(QColor(image.pixel(x, bottom - 18)), ColorFromIndex(ciWhite));
    for (int x : {8, 12, 435, 439})
        QCOMPARE(QColor(image.pixel(x, bottom - 18)), ColorFromIndex(ciBlack));
    // The axis itself and the line below the legend, inside their ends.
    for (int x : {20, 200, 400}) {
        // The axis runs along row 69 and the legend line along row 17.
        QCOMPARE(QColor(image.pixel(x, bottom - 20)), ColorFromIndex(ciWhite));
        QCOMPARE(QColor(image.pixel(x, bottom - 72)), ColorFromIndex(ciWhite));
    }
    // No bars without stations.
    QCOMPARE(runsOnRow(image, bottom - 25, ColorFromIndex(ciRed)), 0);
    QCOMPARE(runsOnRow(image, bottom - 25, ColorFromIndex(ciLime)), 0);
}

void TestSetupPages::previewBars()
{
    // Navy background, gray axis, silver text, red stereo and lime mono bars.
    tPagesRig rig(Edition::Full, [&](tPagesRig &r) {
        r.B.ScannerBackground = ciNavy; r.B.ScannerAxis = ciGray; r.B.ScannerText = ciSilver;
        r.B.ScannerStereo = ciRed; r.B.ScannerMono = ciLime;
    });
    // Four stations between the ticks, one of each level; two neighbours
    // 25 kHz apart at the top of the band.
    rig.B.PreviewStations = {{88.5, 1, 0},  {90.25, 0, 1}, {95.75, 1, 2},
                             {101.5, 0, 3}, {107.5, 1, 3}, {107.525, 0, 0}};
    auto *spectrum = rig.find<QWidget>("Spectrum");
    const QImage image = grabbed(spectrum);
    const int bottom = 89;
    // 427 pixels over 21 MHz, about 20.33 pixels per MHz.
    const double scale = (447 - 20) / 21.0;
    for (const tFoundStation &s : rig.B.PreviewStations) {
        // For 95.75: 8.75 × 20.33 = 177.9, which rounds to 178, so the bar stands on x = 188.
        const int x = 10 + int(std::nearbyint((s.Frequency - 87.0) * scale));
        const QColor bar = ColorFromIndex(s.Stereo ? ciRed : ciLime);
        // Level 1 gives 2 × 13 + 20 = 46, so its bar reaches row 43.
        const int top = bottom - ((s.Level + 1) * 13 + 20);  // the line's end, left out
        if (s.Frequency > 107)
            continue;  // the neighbours share a column (below)
        QCOMPARE(QColor(image.pixel(x, bottom - 22)), bar);
        // Two rows below the top, inside the bar; one row above it is background.
        QCOMPARE(QColor(image.pixel(x, top + 2)), bar);
        QCOMPARE(QColor(image.pixel(x, top - 1)), ColorFromIndex(ciNavy));
        // Each bar is one column wide: both neighbours show the background.
        QCOMPARE(QColor(image.pixel(x - 1, bottom - 22)), ColorFromIndex(ciNavy));
        QCOMPARE(QColor(image.pixel(x + 1, bottom - 22)), ColorFromIndex(ciNavy));
        // The bars stand on the axis and go no lower.
        QCOMPARE(QColor(image.pixel(x, bottom - 20)), ColorFromIndex(ciGray));
        // Row 71 is below the axis and between ticks, so it stays navy.
        QCOMPARE(QColor(image.pixel(x, bottom - 18)), ColorFromIndex(ciNavy));
    }
    // The neighbours at 25 kHz share a column; the later one is drawn over
    // the earlier one up to its own height.
    const int x = 10 + int(std::nearbyint(20.5 * scale));
    // The later mono bar, level 0, reaches row 56 and covers the earlier one at row 64.
    QCOMPARE(QColor(image.pixel(x, bottom - 25)), ColorFromIndex(ciLime));
    // Row 29 is above the later bar's top, so the earlier stereo bar, level 3, shows in red there.
    QCOMPARE(QColor(image.pixel(x, bottom - 60)), ColorFromIndex(ciRed));
}

void TestSetupPages::previewRepaintsOnGridChange()
{
    tPagesRig rig(Edition::Full, [&](tPagesRig &r) {
        r.B.ScannerBackground = ciBlack; r.B.ScannerAxis = ciWhite; r.B.ScannerStereo = ciRed;
        r.B.ScannerMono = ciLime;
    });
    // A stereo station at 95 MHz and a mono one at 100 MHz, both level 3, tall enough to reach row
    // 59.
    rig.B.PreviewStations = {{95.0, 1, 3}, {100.0, 0, 3}};
    auto *spectrum = rig.find<QWidget>("Spectrum");
    // Shown and exposed, so each grid change repaints a visible spectrum before it is grabbed.
    rig.Dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.Dialog));
    const double scale = 427 / 21.0;
    // 95 MHz is 8 MHz above 87: 8 × 20.33 = 162.7 rounds to 163, so x = 173; 100 MHz gives 264.3,
    // rounded to 264, so x = 274.
    const int stereoX = 10 + int(std::nearbyint(8 * scale));
    const int monoX = 10 + int(std::nearbyint(13 * scale));
    // Left of the first tick and above the axis, where only the background shows.
    const QPoint empty(3, 45);

    auto before = fieldsOf(rig.B);
    clickSwatch(rig.find<ColorGrid>("oDisplay"), ciTeal);
    QCOMPARE(changedFields(before, rig.B), QStringList{"ScannerBackground"});
    QCOMPARE(QColor(grabbed(spectrum).pixel(empty)), ColorFromIndex(ciTeal));

    before = fieldsOf(rig.B);
    clickSwatch(rig.find<ColorGrid>("oAxis"), ciYellow);
    QCOMPARE(changedFields(before, rig.B), QStringList{"ScannerAxis"});
    QCOMPARE(QColor(grabbed(spectrum).pixel(200, 89 - 20)), ColorFromIndex(ciYellow));

    before = fieldsOf(rig.B);
    // The signal grid's left button sets the stereo colour and its right button the mono colour,
    // as its tool tip says.
    clickSwatch(rig.find<ColorGrid>("oSignal"), ciBlue);
    clickSwatch(rig.find<ColorGrid>("oSignal"), ciFuchsia, Qt::RightButton);
    // One field per click; listed in name order.
    QCOMPARE(changedFields(before, rig.B), (QStringList{"ScannerMono", "ScannerStereo"}));
    QImage image = grabbed(spectrum);
    QCOMPARE(QColor(image.pixel(stereoX, 89 - 30)), ColorFromIndex(ciBlue));
    QCOMPARE(QColor(image.pixel(monoX, 89 - 30)), ColorFromIndex(ciFuchsia));

    before = fieldsOf(rig.B);
    clickSwatch(rig.find<ColorGrid>("oText"), ciAqua);
    QCOMPARE(changedFields(before, rig.B), QStringList{"ScannerText"});
    // Some text is now in the new colour (where is the font's business).
    image = grabbed(spectrum);
    bool found = false;
    // Scans the spectrum above its last row until the new text colour turns up.
    for (int y = 0; y < 89 && !found; ++y)
        for (int x = 0; x < 447 && !found; ++x)
            found = QColor(image.pixel(x, y)) == ColorFromIndex(ciAqua);
    QVERIFY(found);
}

// ---- Meter ----

void TestSetupPages::meterEntries_data()
{
    // The stored meter type.
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");    // entry, -1 none
    QTest::addColumn<int>("chosen");   // entry the user then picks
    QTest::addColumn<int>("handedBack");
    // Entries 0 to 3 hand back their own number and entries 4 to 6 hand back 5 to 7, so type 4 has
    // no entry.
    QTest::newRow("Points hands back 5") << 0 << 0 << 4 << 5;
    QTest::newRow("Circles is 7") << 7 << 6 << 6 << 7;
    QTest::newRow("Wave is 3") << 1 << 1 << 3 << 3;
    // Nothing is chosen, so the block keeps 4.
    QTest::newRow("type 4 shows none") << 4 << -1 << -1 << 4;
    QTest::newRow("Balls is 6") << 6 << 5 << 5 << 6;
}

// Loads a type, checks the entry shown, chooses an entry as a user, checks the type handed back,
// then toggles the proportional box.
void TestSetupPages::meterEntries()
{
    QFETCH(int, stored);
    QFETCH(int, shown);
    QFETCH(int, chosen);
    QFETCH(int, handedBack);
    tPagesRig rig(Edition::Full, [&](tPagesRig &r) { r.B.MeterType = stored; r.B.MeterProportional = true; });
    auto *list = rig.find<QComboBox>("MType");
    QCOMPARE(list->currentIndex(), shown);
    const auto before = fieldsOf(rig.B);
    if (chosen >= 0)
        choose(list, chosen);
    QCOMPARE(rig.B.MeterType, handedBack);
    // Choosing the entry already loaded writes back the same type, so nothing changes.
    QCOMPARE(changedFields(before, rig.B), handedBack == stored ? QStringList() : QStringList{"MeterType"});

    auto *box = rig.find<QCheckBox>("MProportional");
    QVERIFY(box->isChecked());
    box->click();
    QCOMPARE(rig.B.MeterProportional, false);
}

// ---- File ----

void TestSetupPages::fileFolders()
{
    // Checks both folder fields: loading, the chooser on OK and on cancel, and typing.
    tPagesRig rig(Edition::Full, [](tPagesRig &r) {
        r.B.ArchiveRecordingPath = QStringLiteral("/home/u/Quick/");
        r.B.RadioProgramsRecordingPath = QStringLiteral("/home/u/Programs/");
    });
    auto *quick = rig.find<QLineEdit>("RecPathArchive");
    auto *programs = rig.find<QLineEdit>("RPPathArchive");
    QCOMPARE(quick->text(), QStringLiteral("/home/u/Quick/"));
    QCOMPARE(programs->text(), QStringLiteral("/home/u/Programs/"));

    // Each chooser opens at its own folder; OK shows and stores the choice.
    auto before = fieldsOf(rig.B);
    // The chooser starts from the field's own folder, not the other field's.
    rig.find<QToolButton>("btRPPathArchive")->click();
    QCOMPARE(rig.ChooserStarts, QStringList{"/home/u/Programs/"});
    QCOMPARE(programs->text(), QStringLiteral("/chosen/folder/"));
    QCOMPARE(changedFields(before, rig.B), QStringList{"RadioProgramsRecordingPath"});
    QCOMPARE(rig.B.RadioProgramsRecordingPath, QStringLiteral("/chosen/folder/"));

    // On cancel the block keeps its value; the start folder is still recorded.
    rig.ChooserOk = false;
    before = fieldsOf(rig.B);
    rig.find<QToolButton>("btRecPathArchive")->click();
    QCOMPARE(rig.ChooserStarts.last(), QStringLiteral("/home/u/Quick/"));
    QCOMPARE(changedFields(before, rig.B), QStringList());

    // Typed: stored without the blanks around it, case kept.
    quick->setFocus();
    quick->selectAll();
    // Typed character by character after selecting all, so the field's text is replaced as a
    // whole.
    QTest::keyClicks(quick, QStringLiteral("  /Data/Rec Mine/ "));
    QCOMPARE(rig.B.ArchiveRecordingPath, QStringLiteral("/Data/Rec Mine/"));
    QCOMPARE(changedFields(before, rig.B), QStringList{"ArchiveRecordingPath"});
}

void TestSetupPages::fileSizeLimitAndLooping()
{
    // Counts calls of the dialog's estimate hook once it is set.
    int estimates = 0;
    tPagesRig rig(Edition::Full, [](tPagesRig &r) {
        // 0 is no limit: looping is disabled and the recording time shows as "?".
        r.B.MaxSizeRecording = 0; r.B.Looping = true;
        // 16 bits, two channels, 44100 Hz: 44100 × 2 × 2 = 176400 bytes a second.
        r.B.RecResolution = 16; r.B.RecChannels = 2; r.B.RecSampleRate = 44100;
    });
    auto *size = rig.find<QSpinBox>("RecMaxSize");
    auto *loop = rig.find<QCheckBox>("DoLoop");
    auto *time = rig.find<QLabel>("RecTime");
    QCOMPARE(size->value(), 0);
    QVERIFY(!loop->isEnabled());
    QVERIFY(loop->isChecked());  // keeps its value while disabled
    QCOMPARE(time->text(), QStringLiteral("?"));
    QCOMPARE(size->minimum(), 0);
    QCOMPARE(size->maximum(), 999);

    auto before = fieldsOf(rig.B);
    // One step from 0 to 1 MB enables looping and gives a time.
    size->stepUp();
    QCOMPARE(rig.B.MaxSizeRecording, int64_t(1));
    QVERIFY(loop->isEnabled());
    // 1 MB at 176400 bytes a second: 5.94 s.
    QCOMPARE(time->text(), QStringLiteral("6"));
    QCOMPARE(changedFields(before, rig.B), QStringList{"MaxSizeRecording"});
    // 25 × 1048576 = 26214400 bytes, which at 176400 bytes a second is 148.6 s, shown rounded as
    // 149.
    size->setValue(25);  // 148.6 s
    QCOMPARE(time->text(), QStringLiteral("149"));

    before = fieldsOf(rig.B);
    loop->click();
    QCOMPARE(rig.B.Looping, false);
    QCOMPARE(changedFields(before, rig.B), QStringList{"Looping"});

    // The dialog's own estimates run instead when it gives them.
    rig.Pages->UpdateRecordingEstimates = [&estimates] { ++estimates; };
    // Back to 0 MB: one hook call, looping disabled again, the block back to 0.
    size->setValue(0);
    QCOMPARE(estimates, 1);
    QVERIFY(!loop->isEnabled());
    QCOMPARE(rig.B.MaxSizeRecording, int64_t(0));
}

void TestSetupPages::tempDrive_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("hint");
    // 1234567 × 1048576 bytes shown in MB with US group separators.
    const QString c = QStringLiteral("Free space = 1,234,567 MB");
    const QString none = QStringLiteral("Free space = 0 MB");
    QTest::newRow("C") << "C" << 0 << c;
    // The stored letter is matched without regard to case.
    QTest::newRow("lower-case c") << "c" << 0 << c;
    // D is in the map but its folder gives -1, shown as 0 MB.
    QTest::newRow("D not ready") << "D" << 1 << none;
    // A letter outside the map selects nothing and its hint shows 0 MB.
    QTest::newRow("a letter not in the map") << "Q" << -1 << none;
    QTest::newRow("empty") << "" << -1 << none;
}

// Checks the drive list for each stored letter, then picks D and C and checks the stored letter
// and hint after each.
void TestSetupPages::tempDrive()
{
    QFETCH(QString, stored);
    QFETCH(int, shown);
    QFETCH(QString, hint);
    tPagesRig rig(Edition::Middle, [&](tPagesRig &r) { r.B.TempFilesDrive = stored; });
    auto *drive = rig.find<QComboBox>("RecTempDrive");
    // One entry per mapped drive, shown as the letter and a colon.
    QCOMPARE(drive->count(), 2);
    QCOMPARE(drive->itemText(0), QStringLiteral("C:"));
    QCOMPARE(drive->currentIndex(), shown);
    QCOMPARE(drive->toolTip(), hint);
    // The stored letter is kept as loaded, lower case or unknown alike.
    QCOMPARE(rig.B.TempFilesDrive, stored);  // kept as loaded

    const auto before = fieldsOf(rig.B);
    choose(drive, 1);
    QCOMPARE(rig.B.TempFilesDrive, QStringLiteral("D"));
    QCOMPARE(drive->toolTip(), QStringLiteral("Free space = 0 MB"));
    choose(drive, 0);
    QCOMPARE(rig.B.TempFilesDrive, QStringLiteral("C"));
    QCOMPARE(drive->toolTip(), QStringLiteral("Free space = 1,234,567 MB"));
    // The last choice is C, so only rows that stored another value see TempFilesDrive change.
    QVERIFY(changedFields(before, rig.B).size() <= 1);
}

void TestSetupPages::tempDriveDefaults()
{
    // Without a map the one place of the temporary recording is offered,
    // under the stored letter.
    const auto drives = tSetupPages::DefaultTempDrives(QStringLiteral("e"));
    QCOMPARE(drives.size(), size_t(1));
    QCOMPARE(drives[0].Letter, QLatin1Char('E'));
    QCOMPARE(drives[0].Folder, TempDirFor(QStringLiteral("E")));
    QCOMPARE(tSetupPages::DefaultTempDrives(QStringLiteral("1"))[0].Letter, QLatin1Char('C'));
    QCOMPARE(tSetupPages::DefaultTempDrives(QString())[0].Letter, QLatin1Char('C'));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A real folder gives a byte count, never -1.
    const qint64 free = tSetupPages::FolderFreeBytes(dir.path());
    QVERIFY(free >= 0);
    // A folder not made yet counts on its parent's volume.
    QVERIFY(tSetupPages::FolderFreeBytes(dir.path() + QStringLiteral("/not/yet/")) >= 0);
    // An empty path gives -1.
    QCOMPARE(tSetupPages::FolderFreeBytes(QString()), qint64(-1));
    QCOMPARE(tSetupPages::FreeSpaceHint(-1), QStringLiteral("Free space = 0 MB"));
    // One byte short of 3 MB shows as 2 MB: the hint rounds down to whole MB.
    QCOMPARE(tSetupPages::FreeSpaceHint(qint64(3) * 1048576 - 1), QStringLiteral("Free space = 2 MB"));
    // 2^40 bytes is exactly 1,048,576 MB; the count goes beyond 32 bits without trouble.
    QCOMPARE(tSetupPages::FreeSpaceHint(qint64(1048576) * 1048576), QStringLiteral("Free space = 1,048,576 MB"));

    // The pages use them when the dialog gives no map.
    tPagesRig rig(Edition::Full, [](tPagesRig &r) {
        // With no services the pages fall back on DefaultTempDrives and FolderFreeBytes.
        r.Env.TempDrives = nullptr;
        r.Env.FreeBytes = nullptr;
        r.B.TempFilesDrive = QStringLiteral("C");
    });
    auto *drive = rig.find<QComboBox>("RecTempDrive");
    QCOMPARE(drive->count(), 1);
    QCOMPARE(drive->currentIndex(), 0);
    QVERIFY(drive->toolTip().startsWith(QStringLiteral("Free space = ")));
}

// ---- without a sound card ----

void TestSetupPages::noSoundCard_data()
{
    // Same rows as the edition test: full, middle and small.
    editionsHaveTheirPagesAndControls_data();
}

// Without a wave device the File and Meter controls hide behind pictures; with one, the pictures
// stay hidden and the controls show.
void TestSetupPages::noSoundCard()
{
    QFETCH(int, edition);
    const auto ed = static_cast<Edition>(edition);
    tPagesRig rig(ed, [](tPagesRig &r) { r.Env.HasWaveDevice = false; });
    rig.Pages->ShowNoSoundCard();  // as the sound page's loader does, after FillLast
    rig.Dialog.show();
    // Only editions that have a File page check its controls.
    if (QWidget *file = rig.Pages->File) {
        for (const char *name : {"RecPathArchive", "btRecPathArchive", "RecMaxSize", "RecTempDrive", "RecTime",
                                 "DoLoop", "RPPathArchive", "btRPPathArchive"})
            QVERIFY2(!rig.find<QWidget>(name)->isVisibleTo(file), name);
        // The groups stay visible but disabled.
        for (const char *group : {"gQuick", "gPrograms"})
            QVERIFY(!rig.find<QGroupBox>(group)->isEnabled());
        for (const char *picture : {"NoSc4", "NoSc5"})
            QVERIFY2(rig.find<QLabel>(picture)->isVisibleTo(file), picture);
    }
    if (QWidget *meter = rig.Pages->Meter) {
        QVERIFY(!rig.find<QComboBox>("MType")->isVisibleTo(meter));
        QVERIFY(!rig.find<QCheckBox>("MProportional")->isVisibleTo(meter));
        QVERIFY(rig.find<QLabel>("NoSc6")->isVisibleTo(meter));
    }
    // The meter's picture exists only in the full edition, with the Meter page.
    QCOMPARE(rig.Dialog.findChild<QLabel *>(QStringLiteral("NoSc6")) != nullptr, ed == Edition::Full);
    // With a sound card the pictures stay hidden.
    tPagesRig withCard(ed);
    // Every picture whose name starts with NoSc stays hidden when a card is present.
    for (QLabel *picture : withCard.Dialog.findChildren<QLabel *>(QRegularExpression(QStringLiteral("^NoSc"))))
        QVERIFY(picture->isHidden());
    if (withCard.Pages->File)
        QVERIFY(!withCard.find<QLineEdit>("RecPathArchive")->isHidden());
    // The File page's pictures exist in every edition but the small one.
    QCOMPARE(rig.Dialog.findChild<QLabel *>(QStringLiteral("NoSc4")) != nullptr, ed != Edition::Small);
}

// ---- layout ----

namespace {

// What does not fit on Page as shown: a control outside its parent, a text
// control narrower or lower than its text needs, or two controls of one
// parent over each other. The display preview's labels lie over the panel
// as the front panel's do and are left out.
QStringList misfits(QWidget *Page)
{
    // Collects a line per problem found, as "name outside parent", "name: caption cut", "name is
    // WxH, needs WxH" or "a over b in parent".
    QStringList found;
    QList<QWidget *> all = Page->findChildren<QWidget *>();
    all.prepend(Page);
    // Page is checked as a parent too, so its direct children are tested against its own
    // rectangle.
    for (QWidget *parent : all) {
        // Hidden parents are skipped; the page itself is always checked.
        if (!parent->isVisibleTo(Page) && parent != Page)
            continue;
        // The preview panel's labels are meant to overlap, so its children are skipped.
        if (parent->objectName() == QLatin1String("Panel"))
            continue;
        QList<QWidget *> kids;
        // Only visible direct children; the inner parts of combo boxes, spin boxes and sliders are
        // not controls of the page.
        for (QWidget *w : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->isVisibleTo(Page) && !w->isWindow() && !qobject_cast<QComboBox *>(parent) &&
                !qobject_cast<QAbstractSpinBox *>(parent) && !qobject_cast<QAbstractSlider *>(parent))
                kids << w;
        for (QWidget *w : kids) {
            // Unnamed widgets are reported by class name.
            const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                            : w->objectName();
            // A child must lie wholly inside its parent's rectangle.
            if (!parent->rect().contains(w->geometry()))
                found << name + QStringLiteral(" outside ") + parent->objectName();
            if (auto *led = qobject_cast<TLedSpeedButton *>(w)) {
                // Its caption, pressed (one pixel to the right), inside
                // its frame.
                const int frame = w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
                const QRect caption = led->CaptionRect(true);
                if (!caption.isEmpty() && !led->rect().adjusted(frame, frame, -frame, -frame).contains(caption))
                    found << name + QStringLiteral(": caption cut");
                // The size check below does not apply to LED buttons.
                continue;
            }
            QSize need;
            // A label without word wrap needs its full size hint; word-wrapped labels, buttons,
            // combo boxes and group boxes need only their minimum size hint.
            if (auto *l = qobject_cast<QLabel *>(w); l && !l->wordWrap())
                need = l->sizeHint();
            else if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w) ||
                     qobject_cast<QLabel *>(w) || qobject_cast<QGroupBox *>(w))
                need = w->minimumSizeHint();
            // Widgets of other kinds keep an invalid size and are not checked.
            if (need.isValid() && (w->width() < need.width() || w->height() < need.height()))
                found << QStringLiteral("%1 is %2x%3, needs %4x%5")
                             .arg(name)
                             .arg(w->width())
                             .arg(w->height())
                             .arg(need.width())
                             .arg(need.height());
        }
        // Every pair of visible siblings is compared once.
        for (int a = 0; a < kids.size(); ++a)
            for (int b = a + 1; b < kids.size(); ++b)
                if (kids[a]->geometry().intersects(kids[b]->geometry()))
                    found << kids[a]->objectName() + QStringLiteral(" over ") + kids[b]->objectName() +
                                 QStringLiteral(" in ") + parent->objectName();
    }
    return found;
}

}  // namespace

void TestSetupPages::pagesFitWithoutClippingOrOverlap_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<bool>("soundCard");
    // Each edition with and without a sound card, six rows in all.
    for (Edition ed : {Edition::Full, Edition::Middle, Edition::Small})
        for (bool sound : {true, false})
            QTest::addRow("edition %d%s", int(ed), sound ? "" : ", no sound card") << int(ed) << sound;
}

// Shows the dialog, walks every tab and fails with the tab's title and all misfits found on it.
void TestSetupPages::pagesFitWithoutClippingOrOverlap()
{
    QFETCH(int, edition);
    QFETCH(bool, soundCard);
    tPagesRig rig(static_cast<Edition>(edition), [&](tPagesRig &r) {
        r.Env.HasWaveDevice = soundCard;
        // A long path and the largest size limit, so the texts are as wide as they get.
        r.B.ArchiveRecordingPath = QStringLiteral("/home/someone/Recordings/Quick recordings/");
        r.B.MaxSizeRecording = 999;
        // 8 bits, one channel, 8000 Hz is 8000 bytes a second: 999 × 1048576 / 8000 is about
        // 130941 seconds.
        r.B.RecResolution = 8; r.B.RecChannels = 1; r.B.RecSampleRate = 8000;  // the longest estimate
    });
    rig.Dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.Dialog));
    for (int i = 0; i < rig.Notebook->count(); ++i) {
        rig.Notebook->setCurrentIndex(i);
        QWidget *page = rig.Notebook->widget(i);
        // Lets the newly current tab lay itself out before its geometry is measured.
        QCoreApplication::processEvents();
        const QStringList found = misfits(page);
        QVERIFY2(found.isEmpty(), qPrintable(rig.Notebook->tabText(i) + QStringLiteral(": ") + found.join(", ")));
    }
}

// Creates the application object and runs every test slot of TestSetupPages.
QTEST_MAIN(TestSetupPages)
#include "tst_SetupPages.moc"
