/*
 * Tests the presets list dialog, the presets editor and their shared row painter against an
 * emulated radio card. Each test builds a CardRig, fills a presets table through stations() or
 * StorePreset, and constructs a dialog with setup(). setup() hands the dialog the recording
 * message boxes and the scripted file chooser, so questions, answers and chosen file names all
 * stay inside the test. init() resets that shared state and the beep counter before every test
 * function and every data row, so counts never carry over. Data-driven tests pair a _data function
 * that declares columns and rows with a body that fetches them.
 */
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <malloc.h>
#include <memory>

#include "TextFileTestKit.h"
#include "controls/Display.h"
#include "controls/PresetRowDelegate.h"
#include "controls/ScreenFont.h"
#include "dialogs/Beep.h"
#include "dialogs/EditPresets.h"
#include "dialogs/FileChooser.h"
#include "dialogs/PresetsList.h"
#include "dialogs/RecordingMessageBoxes.h"
#include "model/PresetsFile.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "radiocards/RadioCard.h"
#include "radiocards/EmulatedCardRig.h"
#include "radiocards/emulated/EmulatedPortBus.h"

namespace {

// A card on the emulated bus, tuned to 98.25 MHz; stations at 98.25 (mono)
// and 100.0 MHz (stereo).
struct CardRig : EmulatedCardRig {
    // Sets the card's FM band first and then tunes it to 98.25 MHz. Tests later compare the
    // emulator's 98250000 Hz against this to show the card went back to its own station.
    explicit CardRig(tModel Model = mGemtekRC, bool Japanese = false) : EmulatedCardRig(Model, stations())
    {
        card->SetJapaneseFM(Japanese);
        card->Tune(false, bFM, 98.25);
    }
    // Frequencies are in Hz. Only 98.25 and 100.0 MHz hold a station, so a Listen on any other
    // frequency, such as 95.0, finds nothing.
    static StationTable stations()
    {
        StationTable T;
        T.add(98250000, false);
        T.add(100000000, true);
        return T;
    }
};

// Answers the file dialogs from the test.
struct ScriptedFiles : FileChooser {
    // Returned by OpenFile as the chosen file, whatever title or filter is passed.
    QString OpenAnswer;
    // Returned by SaveFile, in the same way as OpenAnswer.
    QString SaveAnswer;
    // Collects the title of every file dialog that was asked for, in order. Tests use it to tell
    // which dialog came up, and to check that none did.
    QStringList Titles;
    QString OpenFile(QWidget *, const QString &Title, const QString &, const QString &) override
    {
        Titles << Title;
        return OpenAnswer;
    }
    QString SaveFile(QWidget *, const QString &Title, const QString &, const QString &) override
    {
        Titles << Title;
        return SaveAnswer;
    }
};

tPresetsP stations(const QList<QPair<int, double>> &Stored)
{
    tPresetsP T;
    ClearPresets(T);
    for (const auto &S : Stored)
        StorePreset(T[S.first], QStringLiteral("Station %1").arg(S.first), S.second, bFM, false);
    return T;
}

// Gives the texts of every box the recorder has shown, in the order they came up, so a whole run
// of questions can be compared in one step.
QStringList questions(const RecordingMessageBoxes &Boxes)
{
    QStringList Out;
    for (const auto &S : Boxes.shown())
        Out << S.text;
    return Out;
}

// The question the editor asks when it is closed with unsaved edits. Its \r separators are part of
// the expected text.
const QString kChangedQuestion = QStringLiteral("Presets are changed!\rAre you sure that you want\rexit without saving?");

}  // namespace

// QtTest runs each private slot as a test. init runs before each test and cleanup after each,
// including once per data row.
class TestPresetsDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dialogsFreeEverythingTheyTake();

    // The row painter.
    void rowFrequencyTexts_data();
    void rowFrequencyTexts();
    void rowPictures();

    // The presets list.
    void listTexts();
    void listSelectedFollowsTheUser_data();
    void listSelectedFollowsTheUser();
    void listTypeAhead();
    void listWithoutCurrentPreset();
    void listDrawsDotAndPictures();

    // The presets editor.
    void editorTexts();
    void editorOpening();
    void editorDuplicates();
    void editorListButtons();
    void editorNameTyping_data();
    void editorNameTyping();
    void editorTunerPanel_data();
    void editorTunerPanel();
    void editorStep();
    void editorListen();
    void editorListenOutsideTheBand();
    void editorKeepsPresetsAboveTheJapaneseBand();
    void editorKeepsOneSize_data();
    void editorKeepsOneSize();
    void editorCancel_data();
    void editorCancel();
    void editorSave();
    void editorFailedSaveKeepsTheOldFile_data();
    void editorFailedSaveKeepsTheOldFile();
    void editorRefusesToSaveAnEmptySet();
    void editorLoad_data();
    void editorLoad();
    void editorClearAllAndReload();

private:
    // Incremented by the beeper installed in initTestCase. Tests compare it to count the beeps
    // that go with questions and error boxes.
    int beeps_ = 0;
    // Records each box the dialogs show, and answers confirmations with the default answer set by
    // the test.
    RecordingMessageBoxes boxes_;
    ScriptedFiles files_;
    // No current preset and no file name, which the editor shows as the internal set.
    tEditPresetsSetup setup() { return setup(0, QString()); }
    // FM steps are 0.05 MHz, AM steps 0.001 MHz, and the step slider runs from 1 to 20. With these
    // values the slider counts FM steps of 50 kHz: an FMStep of 0.2 gives slider value 4. Boxes
    // and Files point at this object's members, so they must outlive every dialog built from this
    // setup.
    tEditPresetsSetup setup(int Current, const QString &File)
    {
        tEditPresetsSetup S;
        S.CurrentPreset = Current;
        S.PresetsFileName = File;
        S.FMStep = 0.05;
        S.AMStep = 0.001;
        S.StepMinimum = 1;
        S.StepMaximum = 20;
        S.Boxes = &boxes_;
        S.Files = &files_;
        return S;
    }
};

// Runs once before all tests. Every beep from the dialogs goes to the counter instead of the
// speaker.
void TestPresetsDialogs::initTestCase()
{
    UseScreenFont();
    setBeeper([this] { ++beeps_; });
}

// Resets the shared state for each test function and data row. A leftover answer or count would
// otherwise change the results of the next test.
void TestPresetsDialogs::init()
{
    beeps_ = 0;
    boxes_.clear();
    boxes_.setDefaultConfirmAnswer(QMessageBox::Yes);
    files_ = ScriptedFiles();
}

// Nothing to undo: each test's dialogs are local objects and are destroyed when the test returns.
void TestPresetsDialogs::cleanup() {}

// ---- freeing ----

namespace {
// Bytes the heap holds in use now (glibc's count; it stays 0 where another
// allocator, such as a sanitizer's, takes its place).
size_t heapInUse()
{
    // glibc's count of bytes in allocated heap blocks. Only the difference between two readings is
    // used.
    return mallinfo2().uordblks;
}
}  // namespace

// Opening and closing the presets list or the editor many times frees what
// each showing took: after a warm-up the heap does not grow with the count.
// (Each showing once left about 2.5 kB of scroll bar pictures in the
// style's pixmap cache, under a palette key of its own.)
void TestPresetsDialogs::dialogsFreeEverythingTheyTake()
{
    CardRig Rig;
    QList<QPair<int, double>> Stored;  // more than the list shows: a scroll bar
    // Stores presets 3, 6, ..., 60 at 88.5 to 98.0 MHz in 0.5 MHz steps.
    for (int n = 1; n <= 20; ++n)
        Stored << qMakePair(n * 3, 88.0 + n * 0.5);
    tPresetsP Main = stations(Stored);
    // Each dialog lives only inside its branch, so it is destroyed at the closing brace. Posting
    // DeferredDelete afterwards also frees objects scheduled with deleteLater, so their memory is
    // back before the heap is measured.
    auto cycle = [&](bool editor) {
        if (editor) {
            tdEditPresets D(Main, *Rig.card, setup(2, QString()));
            D.show();
            QCoreApplication::processEvents();
        } else {
            tdPresetsList D(Main, 2);
            D.show();
            QCoreApplication::processEvents();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // The list and the editor each get their own warm-up and measurement, so growth is reported
    // against the dialog that caused it.
    for (const bool editor : {false, true}) {
        // The style's and the fonts' caches fill during the first showings.
        for (int i = 0; i < 100; ++i)
            cycle(editor);
        const size_t before = heapInUse();
        constexpr int kCycles = 500;
        for (int i = 0; i < kCycles; ++i)
            cycle(editor);
        const size_t after = heapInUse();
        // A heap that shrank counts as 0. The limit allows under 500 bytes per showing: growing by
        // 250,000 bytes over 500 cycles gives exactly 500 and fails. Where both readings are 0,
        // the check always passes.
        const double perCycle = after > before ? double(after - before) / kCycles : 0.0;
        QVERIFY2(perCycle < 500, qPrintable(QStringLiteral("%1: %2 bytes kept per showing")
                                                 .arg(editor ? QStringLiteral("editor") : QStringLiteral("list"))
                                                 .arg(perCycle)));
    }
}

// ---- row painter ----

void TestPresetsDialogs::rowFrequencyTexts_data()
{
    // Per band and frequency in MHz, the text the list shows and the text the editor shows.
    QTest::addColumn<int>("band");
    QTest::addColumn<double>("frequency");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("editor");
    // The list always gives three zero-padded whole digits and three decimals. The editor shows AM
    // in kHz without padding (0.531 becomes "531") and FM the same as the list.
    QTest::newRow("AM 531") << int(bAM) << 0.531 << "000.531" << "531";
    QTest::newRow("AM 1602") << int(bAM) << 1.602 << "001.602" << "1602";
    QTest::newRow("FM 98.5") << int(bFM) << 98.5 << "098.500" << "098.500";
    QTest::newRow("FM 107.95") << int(bFM) << 107.95 << "107.950" << "107.950";
}

void TestPresetsDialogs::rowFrequencyTexts()
{
    QFETCH(int, band);
    QFETCH(double, frequency);
    QFETCH(QString, list);
    QFETCH(QString, editor);
    // A single preset on its own is enough, because the text functions are static and read only
    // the preset.
    tPreset P;
    StorePreset(P, QStringLiteral("x"), frequency, tBand(band), false);
    QCOMPARE(TPresetRowDelegate::MegahertzText(P), list);
    QCOMPARE(TPresetRowDelegate::KilohertzOnAMText(P), editor);
}

void TestPresetsDialogs::rowPictures()
{
    // 16 x 16, white see-through, something drawn, and the two differ.
    const QImage Stereo = TPresetRowDelegate::StereoPicture().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage Mono = TPresetRowDelegate::MonoPicture().toImage().convertToFormat(QImage::Format_ARGB32);
    for (const QImage &I : {Stereo, Mono}) {
        QCOMPARE(I.size(), QSize(16, 16));
        // The top left corner must be fully transparent.
        QCOMPARE(qAlpha(I.pixel(0, 0)), 0);
        // Counts fully opaque pixels. More than 10 shows that something was actually drawn.
        int Opaque = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                Opaque += qAlpha(I.pixel(x, y)) == 255 ? 1 : 0;
        QVERIFY(Opaque > 10);
    }
    QVERIFY(Stereo != Mono);
}

// ---- presets list ----

void TestPresetsDialogs::listTexts()
{
    tPresetsP T;
    ClearPresets(T);
    // Fills every slot. The names carry leading and trailing spaces, and even-numbered presets are
    // stereo. The checks below take kPresetCount to be 100.
    for (int n = 1; n <= kPresetCount; ++n) {
        StorePreset(T[n], QString(), 76.0 + n * 0.1, bFM, n % 2 == 0);
        T[n].Name = QStringLiteral("  Station %1 ").arg(n);
    }
    // Preset 100 is current, so the current line is the last one.
    tdPresetsList D(T, 100);
    QCOMPARE(D.windowTitle(), QStringLiteral("Kelvano presets list"));
    QCOMPARE(D.StoredEntries()->text(), QStringLiteral("Stored entries: 100"));
    QCOMPARE(D.findChild<QLabel *>("Label1")->text(), QStringLiteral("CH"));
    QCOMPARE(D.findChild<QLabel *>("Label2")->text(), QStringLiteral("Frequency"));
    QCOMPARE(D.findChild<QLabel *>("Label4")->text(), QStringLiteral("S/M Name"));
    QCOMPARE(D.btOk()->text(), QStringLiteral("OK"));
    QCOMPARE(D.btCancel()->text(), QStringLiteral("Cancel"));
    QCOMPARE(D.Presets()->count(), 100);
    QCOMPARE(D.EntryCount, 100);
    // PresetNumbers maps a list row to its preset number, and Entries is indexed by preset number.
    // The dialog's own copy holds trimmed names.
    QCOMPARE(D.PresetNumbers[99], 100);
    QCOMPARE(D.Entries[100].Name, QStringLiteral("Station 100"));
    QCOMPARE(D.Presets()->item(99)->text(), QStringLiteral("Station 100"));
    // With all 100 slots stored, row 99 is preset 100, the current one. Selected starts at that
    // preset.
    QCOMPARE(D.Presets()->currentRow(), 99);
    QCOMPARE(D.Selected, 100);
    // The list shows whole lines only.
    const int Row = D.Presets()->visualItemRect(D.Presets()->item(0)).height();
    QCOMPARE(D.Presets()->viewport()->height() % Row, 0);
    // The table is not changed.
    QCOMPARE(T[1].Name, QStringLiteral("  Station 1 "));
}

void TestPresetsDialogs::listSelectedFollowsTheUser_data()
{
    QTest::addColumn<int>("key");
    // -1 stands for a key whose end line depends on how many lines fit in the view.
    QTest::addColumn<int>("expected");  // -1: the preset of the new current line, past the start
    // Presets 2, 4, ..., 60 stored; 10 is current (line 4).
    QTest::newRow("Down") << int(Qt::Key_Down) << 12;
    QTest::newRow("Up") << int(Qt::Key_Up) << 8;
    QTest::newRow("Home") << int(Qt::Key_Home) << 2;
    QTest::newRow("End") << int(Qt::Key_End) << 60;
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << -1;
    QTest::newRow("PageUp") << int(Qt::Key_PageUp) << 2;
}

void TestPresetsDialogs::listSelectedFollowsTheUser()
{
    QFETCH(int, key);
    QFETCH(int, expected);
    QList<QPair<int, double>> S;
    for (int n = 2; n <= 60; n += 2)
        S << qMakePair(n, 80.0 + n * 0.1);
    tdPresetsList D(stations(S), 10);
    // The window must be shown and exposed before key events reach the list.
    D.show();
    QVERIFY(QTest::qWaitForWindowExposed(&D));
    QCOMPARE(D.Selected, 10);
    QTest::keyClick(D.Presets(), Qt::Key(key));
    const int Row = D.Presets()->currentRow();
    // Whatever key was used, Selected must equal the preset number of the new current row.
    QCOMPARE(D.Selected, D.PresetNumbers[Row]);
    // A positive expected value is checked exactly. PageDown is only required to move past preset
    // 10.
    if (expected > 0)
        QCOMPARE(D.Selected, expected);
    else
        QVERIFY(D.Selected > 10);
    // OK hands the highlighted preset over.
    QTest::mouseClick(D.btOk(), Qt::LeftButton);
    QCOMPARE(D.result(), int(QDialog::Accepted));
    QCOMPARE(D.Selected, D.PresetNumbers[Row]);
}

void TestPresetsDialogs::listTypeAhead()
{
    tPresetsP T;
    ClearPresets(T);
    // Only presets 3, 5 and 9 are stored, so the list has three rows, rows 0 to 2, in preset
    // order.
    StorePreset(T[3], QStringLiteral("Alpha"), 90.0, bFM, false);
    StorePreset(T[5], QStringLiteral("Bravo"), 91.0, bFM, false);
    StorePreset(T[9], QStringLiteral("Charlie"), 92.0, bFM, false);
    tdPresetsList D(T, 3);
    D.show();
    QVERIFY(QTest::qWaitForWindowExposed(&D));
    // Typing C moves to the row whose text begins with C, which is "Charlie" on row 2, preset 9.
    QTest::keyClick(D.Presets(), Qt::Key_C);
    QCOMPARE(D.Presets()->currentRow(), 2);
    QCOMPARE(D.Selected, 9);
    // A click picks its line.
    QListWidget *L = D.Presets();
    // Clicks the centre of row 1, "Bravo", which is preset 5.
    QTest::mouseClick(L->viewport(), Qt::LeftButton, {}, L->visualItemRect(L->item(1)).center());
    QCOMPARE(D.Selected, 5);
    // Cancel: the opener ignores Selected.
    QTest::mouseClick(D.btCancel(), Qt::LeftButton);
    QCOMPARE(D.result(), int(QDialog::Rejected));
}

void TestPresetsDialogs::listWithoutCurrentPreset()
{
    // Current preset 0 means none is current.
    tdPresetsList D(stations({{4, 90.0}, {8, 95.0}}), 0);
    D.show();
    QVERIFY(QTest::qWaitForWindowExposed(&D));
    QCOMPARE(D.StoredEntries()->text(), QStringLiteral("Stored entries: 2"));
    // Without a current preset no line is selected. OK then accepts with Selected still 0.
    QVERIFY(D.Presets()->selectedItems().isEmpty());
    QCOMPARE(D.Selected, 0);
    QTest::mouseClick(D.btOk(), Qt::LeftButton);
    QCOMPARE(D.result(), int(QDialog::Accepted));
    QCOMPARE(D.Selected, 0);
}

void TestPresetsDialogs::listDrawsDotAndPictures()
{
    tPresetsP T;
    ClearPresets(T);
    StorePreset(T[2], QStringLiteral("Mono"), 90.0, bFM, false);
    StorePreset(T[6], QStringLiteral("Stereo"), 95.0, bFM, true);
    tdPresetsList D(T, 2);
    D.Presets()->clearSelection();  // the dot shows whatever the highlight
    D.show();
    QVERIFY(QTest::qWaitForWindowExposed(&D));
    QListWidget *L = D.Presets();
    const QImage Shot = L->viewport()->grab().toImage();
    TPresetRowDelegate *P = D.Painter();
    // Row 0 is preset 2, the current one; row 1 is preset 6.
    const QRect Current = L->visualItemRect(L->item(0));
    const QRect Other = L->visualItemRect(L->item(1));
    // The red dot is looked for at the same offset, taken from the painter's S(7) and S(8), from
    // each row's top left corner.
    const QPoint Dot(P->S(7), P->S(8));
    QCOMPARE(QColor(Shot.pixel(Current.topLeft() + Dot)), QColor(Qt::red));
    QVERIFY(QColor(Shot.pixel(Other.topLeft() + Dot)) != QColor(Qt::red));
    // The pictures' white is see-through: the corner shows the silver list.
    const QColor Silver(0xC0, 0xC0, 0xC0);
    // A point in the picture column, 15 pixels down the stereo row, must show the list's silver
    // background through the picture.
    QCOMPARE(QColor(Shot.pixel(Other.left() + P->S(110), Other.top() + 15)), Silver);
    // The two lines carry different pictures.
    QImage A = Shot.copy(QRect(Current.left() + P->S(110), Current.top() + 1, 16, 14));
    QImage B = Shot.copy(QRect(Other.left() + P->S(110), Other.top() + 1, 16, 14));
    QVERIFY(A != B);
}

// ---- presets editor ----

void TestPresetsDialogs::editorTexts()
{
    CardRig Rig;
    tPresetsP T = stations({{1, 98.5}});
    {
        // Without a file name the set is called "Internal" in the title, and NoFileName is set.
        tdEditPresets D(T, *Rig.card, setup());
        QCOMPARE(D.windowTitle(), QStringLiteral("Edit presets - Internal"));
        QCOMPARE(D.FileName, QString());
        QVERIFY(D.NoFileName);
        const QList<QPair<const char *, QString>> Buttons = {
            {"btNew", "Clear all"}, {"btLoad", "Open"},   {"btSave", "Save"},     {"btUndo", "Undo"},
            {"btReload", "Reload"}, {"btInsert", "Insert"}, {"btDelete", "Delete"}, {"btClear", "Clear"},
            {"btListen", "Listen"}, {"btFM", "fm"},         {"btAM", "am"}};
        // Buttons are looked up by object name. QVERIFY2 reports the name of a missing button
        // before its text is compared.
        for (const auto &B : Buttons) {
            QVERIFY2(D.Button(B.first), B.first);
            QCOMPARE(D.Button(B.first)->text(), B.second);
        }
        QVERIFY(D.Button("btListen")->isCheckable());
        // The fine-tune buttons repeat while they are held down.
        QVERIFY(D.Button("btTunePrev")->autoRepeat());
        QVERIFY(D.Button("btTuneNext")->autoRepeat());
        QVERIFY(D.Button("btMoveUp") && D.Button("btMoveDown"));
        const QList<QPair<const char *, QString>> Items = {
            {"iNew", "New"}, {"iLoad", "Load"}, {"iSave", "Save"}, {"iSaveAs", "Save as"}};
        for (const auto &I : Items)
            QCOMPARE(D.MenuItem(I.first)->text(), I.second);
        QCOMPARE(D.findChild<QMenu *>("File")->title(), QStringLiteral("File"));
        const QList<QPair<const char *, QString>> Labels = {
            {"Label1", "CH"},  {"Label2", "Frequency"}, {"Label4", "S/M Name"},
            {"Label3", "Enter the station name"},       {"Label5", "Fine"},
            {"LStep", "kHz"},  {"ErrMsg", "Duplicated frequency"}, {"StoredEntries", "Stored entries: 1"}};
        for (const auto &L : Labels)
            QCOMPARE(D.findChild<QLabel *>(L.first)->text(), L.second);
        QCOMPARE(D.findChild<QGroupBox *>("Controls")->title(), QStringLiteral("Controls"));
        QCOMPARE(D.findChild<QGroupBox *>("StationData")->title(), QStringLiteral("Tuner"));
        QCOMPARE(D.IsStereo()->text(), QStringLiteral("Is stereo"));
        QCOMPARE(D.btOk()->text(), QStringLiteral("Ok"));
        QVERIFY(D.btOk()->isDefault());
        QCOMPARE(D.btCancel()->text(), QStringLiteral("Cancel"));
        QCOMPARE(D.btHelp()->text(), QStringLiteral("Help"));
        QCOMPARE(D.StationName()->maxLength(), 40);
        // The editor always lists 100 rows, stored or not. The presets list shows stored presets
        // only.
        QCOMPARE(D.Presets()->count(), 100);
        // The listen preview runs once, for 5 seconds, and is idle when the editor opens.
        QCOMPARE(D.Preview()->interval(), 5000);
        QVERIFY(D.Preview()->isSingleShot());
        QVERIFY(!D.Preview()->isActive());
        disconnect(&D, &tToolDialog::helpRequested, nullptr, nullptr);  // no help window
        QSignalSpy Help(&D, &tToolDialog::helpRequested);
        QTest::mouseClick(D.btHelp(), Qt::LeftButton);
        QCOMPARE(Help.count(), 1);
        // The help request carries the help topic key as its first argument.
        QCOMPARE(Help.at(0).at(0).toString(), QStringLiteral("Edit_presets"));
    }
    // With a file name, the title shows the full path and NoFileName is clear.
    tdEditPresets D(T, *Rig.card, setup(0, QStringLiteral("/tmp/x/My.kvp")));
    QCOMPARE(D.windowTitle(), QStringLiteral("Edit presets - /tmp/x/My.kvp"));
    QVERIFY(!D.NoFileName);
}

void TestPresetsDialogs::editorOpening()
{
    CardRig Rig;
    tPresetsP Main = stations({{1, 98.5}, {3, 100.0}});
    Main[1].Name = QStringLiteral("  One ");
    // Frequency and band are set on a slot that stays unstored.
    Main[7].Frequency = 91.3;  // an empty preset still holding a station
    Main[7].Band = bAM;
    {
        // Preset 3 is current, but the selection still starts on row 0, entry 1. SavedFrequency
        // and SavedBand hold the card's tuning at opening, 98.25 MHz FM.
        tdEditPresets D(Main, *Rig.card, setup(3, QString()));
        QCOMPARE(D.Presets()->currentRow(), 0);
        QCOMPARE(D.StationName()->text(), QStringLiteral("One"));
        QCOMPARE(D.CurrentEntry(), 3);
        QCOMPARE(D.SavedFrequency, 98.25);
        QCOMPARE(D.SavedBand, bFM);
        D.show();
        QVERIFY(QTest::qWaitForWindowExposed(&D));
        // Escape closes without a question: the tidying done on opening does not count as an edit.
        QTest::keyClick(&D, Qt::Key_Escape);
        QVERIFY(!D.isVisible());
        QCOMPARE(D.result(), int(QDialog::Rejected));
        QVERIFY(boxes_.shown().isEmpty());
    }
    // Tidied at once, and it stays so after Cancel.
    QCOMPARE(Main[1].Name, QStringLiteral("One"));
    QCOMPARE(Main[7].Frequency, 0.0);
    QCOMPARE(Main[7].Band, bFM);
    // The card was not tuned by opening or closing.
    QCOMPARE(Rig.emulator->frequencyHz(), 98250000);
}

void TestPresetsDialogs::editorDuplicates()
{
    CardRig Rig;
    // Presets 1 and 3 share 98.5 MHz, so the duplicate exists from the start and OK and Save open
    // disabled.
    tPresetsP Main = stations({{1, 98.5}, {2, 100.0}, {3, 98.5}});
    tdEditPresets D(Main, *Rig.card, setup());
    QVERIFY(!D.btOk()->isEnabled());
    QVERIFY(!D.Button("btSave")->isEnabled());
    QVERIFY(!D.ErrMsg()->isHidden());
    // The menu items are not affected.
    QVERIFY(D.MenuItem("iSave")->isEnabled());
    QVERIFY(D.MenuItem("iSaveAs")->isEnabled());
    // Clearing one of them enables OK and Save again at once.
    D.Presets()->setCurrentRow(2);
    D.btClearClick();
    QVERIFY(D.btOk()->isEnabled());
    QVERIFY(D.Button("btSave")->isEnabled());
    QVERIFY(D.ErrMsg()->isHidden());
    // Tuning entry 2 onto entry 1's frequency makes a duplicate again.
    D.Presets()->setCurrentRow(1);
    // The frequency slider works in kHz: 98500 puts entry 2 on 98.5 MHz, the same as entry 1.
    D.Frequency()->setValue(98500);
    QCOMPARE(D.Model().Entry(2).Frequency, 98.5);
    QVERIFY(!D.btOk()->isEnabled());
    QVERIFY(!D.ErrMsg()->isHidden());
    // OK does nothing while the duplicate is there.
    D.btOkClick();
    QVERIFY(!D.Accepted);
}

void TestPresetsDialogs::editorListButtons()
{
    CardRig Rig;
    QList<QPair<int, double>> S;
    // Presets 1 to 10 sit at 90 to 99 MHz, so preset n is at 89 + n MHz.
    for (int n = 1; n <= 10; ++n)
        S << qMakePair(n, 89.0 + n);
    tPresetsP Main = stations(S);
    tdEditPresets D(Main, *Rig.card, setup(9, QString()));
    // Delete on entry 5 while 9 is current: 9 becomes 8, the row stays and
    // shows the next entry.
    D.Presets()->setCurrentRow(4);
    D.btDeleteClick();
    QCOMPARE(D.CurrentEntry(), 8);
    QCOMPARE(D.Presets()->currentRow(), 4);
    QCOMPARE(D.StationName()->text(), QStringLiteral("Station 6"));
    QCOMPARE(D.StoredEntries()->text(), QStringLiteral("Stored entries: 9"));
    // Insert at the current entry: it moves down, the selection with it.
    D.Presets()->setCurrentRow(7);
    D.btInsertClick();
    QCOMPARE(D.CurrentEntry(), 9);
    QCOMPARE(D.Presets()->currentRow(), 8);
    QVERIFY(!D.Model().Entry(8).Stored);
    QCOMPARE(D.StationName()->text(), QStringLiteral("Station 9"));
    // Move up and down carry the selection and the current entry.
    D.btMoveUpClick();
    QCOMPARE(D.Presets()->currentRow(), 7);
    QCOMPARE(D.CurrentEntry(), 8);
    D.btMoveDownClick();
    QCOMPARE(D.Presets()->currentRow(), 8);
    QCOMPARE(D.CurrentEntry(), 9);
    // Disabled at the ends.
    D.Presets()->setCurrentRow(0);
    QVERIFY(!D.Button("btMoveUp")->isEnabled());
    QVERIFY(D.Button("btMoveDown")->isEnabled());
    // Row 99 is the last entry, which the shifts above have left empty. Move down, Insert and
    // Clear are all disabled there.
    D.Presets()->setCurrentRow(99);
    QVERIFY(!D.Button("btMoveDown")->isEnabled());
    QVERIFY(!D.Button("btInsert")->isEnabled());
    QVERIFY(!D.Button("btClear")->isEnabled());
    // Undo brings back the entry as opened.
    D.Presets()->setCurrentRow(4);
    // Undo on entry 5 restores entry 5 as it was at opening, "Station 5" at 94 MHz, not the entry
    // that was shifted into it.
    D.btUndoClick();
    QCOMPARE(D.StationName()->text(), QStringLiteral("Station 5"));
    QCOMPARE(D.Model().Entry(5).Frequency, 94.0);
}

void TestPresetsDialogs::editorNameTyping_data()
{
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<double>("frequency");
    // Typing a name into an empty entry stores it at the card's lowest FM frequency: 87.0 MHz in
    // the world band, 76.0 in the Japanese band.
    QTest::newRow("world") << false << 87.0;
    QTest::newRow("japanese") << true << 76.0;
}

void TestPresetsDialogs::editorNameTyping()
{
    QFETCH(bool, japanese);
    QFETCH(double, frequency);
    CardRig Rig(mRadioTrackII, japanese);
    tPresetsP Main = stations({{1, 98.5}});
    tdEditPresets D(Main, *Rig.card, setup());
    D.show();
    QVERIFY(QTest::qWaitForWindowExposed(&D));
    // Row 4 is entry 5, which is empty.
    D.Presets()->setCurrentRow(4);
    QTest::keyClicks(D.StationName(), QStringLiteral("Radio X"));
    const tPreset &P = D.Model().Entry(5);
    QVERIFY(P.Stored);
    QCOMPARE(P.Band, bFM);
    QCOMPARE(P.Frequency, frequency);
    QCOMPARE(P.Name, QStringLiteral("Radio X"));
    QCOMPARE(D.StationName()->text(), QStringLiteral("Radio X"));
    QCOMPARE(D.StoredEntries()->text(), QStringLiteral("Stored entries: 2"));
    QVERIFY(D.Button("btClear")->isEnabled());
    // A fine-tune step on another empty entry stores it without a name.
    D.Presets()->setCurrentRow(5);
    D.btTuneNextClick();
    QVERIFY(D.Model().Entry(6).Stored);
    QVERIFY(D.Model().Entry(6).Name.isEmpty());
    QCOMPARE(D.StoredEntries()->text(), QStringLiteral("Stored entries: 3"));
}

void TestPresetsDialogs::editorTunerPanel_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("band");
    QTest::addColumn<double>("frequency");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<bool>("point");
    QTest::addColumn<bool>("red");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    // The digits are six characters wide, right aligned and in kHz, so 98.5 MHz shows as " 98500".
    // The point is hidden only for AM below 1 MHz. Red marks a frequency outside what the card can
    // tune: this card's FM starts above 80, and it has no AM. The slider range is the band's full
    // scale in kHz, whatever the card.
    QTest::newRow("FM in band") << int(mGemtekRC) << int(bFM) << 98.5 << " 98500" << true << false << "MHz"
                                << 76000 << 108000;
    QTest::newRow("FM 100") << int(mGemtekRC) << int(bFM) << 100.0 << "100000" << true << false << "MHz"
                            << 76000 << 108000;
    QTest::newRow("FM below the card's band") << int(mGemtekRC) << int(bFM) << 80.0 << " 80000" << true << true
                                              << "MHz" << 76000 << 108000;
    QTest::newRow("AM on a card without AM") << int(mGemtekRC) << int(bAM) << 0.531 << "   531" << false << true
                                             << "kHz" << 520 << 1730;
    // From 1 MHz the point shows, as on the main panel.
    QTest::newRow("AM 1602") << int(mGemtekRC) << int(bAM) << 1.602 << "  1602" << true << true << "kHz" << 520
                             << 1730;
}

void TestPresetsDialogs::editorTunerPanel()
{
    QFETCH(int, model);
    QFETCH(int, band);
    QFETCH(double, frequency);
    QFETCH(QString, digits);
    QFETCH(bool, point);
    QFETCH(bool, red);
    QFETCH(QString, unit);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    CardRig Rig{tModel(model)};
    tPresetsP Main;
    ClearPresets(Main);
    StorePreset(Main[1], QStringLiteral("One"), frequency, tBand(band), false);
    tdEditPresets D(Main, *Rig.card, setup());
    QCOMPARE(D.Digits(), digits);
    QCOMPARE(!D.Point()->isHidden(), point);
    QCOMPARE(D.Dig(1)->OnColor(), red ? QColor(Qt::red) : QColor(0, 255, 255));
    QCOMPARE(D.HZ()->text(), unit);
    QCOMPARE(D.AM_FM()->text(), band == bAM ? QStringLiteral("AM") : QStringLiteral("FM"));
    QCOMPARE(D.Frequency()->minimum(), minimum);
    QCOMPARE(D.Frequency()->maximum(), maximum);
    // The slider value is the frequency in kHz, rounded: 0.531 MHz gives 531 and 98.5 MHz gives
    // 98500.
    QCOMPARE(D.Frequency()->value(), int(std::lround(frequency * 1000)));
    QCOMPARE(D.IsStereo()->isHidden(), band == bAM);
    // The twelfth scale label is shown only on the AM scale.
    QCOMPARE(D.FreqLabel(12)->isHidden(), band == bFM);
    QCOMPARE(D.FreqLabel(1)->text(), band == bFM ? QStringLiteral("76") : QStringLiteral("520"));
    QCOMPARE(D.FreqLabel(9)->text(), band == bFM ? QStringLiteral("108") : QStringLiteral("1400"));
    QCOMPARE(D.Button("btFM")->isChecked(), band == bFM);
    QCOMPARE(D.Button("btAM")->isChecked(), band == bAM);
    // Listen needs the band on the card.
    QCOMPARE(D.Button("btListen")->isEnabled(), band == bFM);
    // The band buttons move the entry to the band's default.
    D.btAMClick();
    QCOMPARE(D.Model().Entry(1).Band, bAM);
    QCOMPARE(D.Model().Entry(1).Frequency, kAMMin);
    QCOMPARE(D.Digits(), QStringLiteral("   520"));
    D.btFMClick();
    QCOMPARE(D.Model().Entry(1).Frequency, 76.0);
    QVERIFY(!D.Button("btTunePrev")->isEnabled());
    QVERIFY(D.Button("btTuneNext")->isEnabled());
}

void TestPresetsDialogs::editorStep()
{
    // An FMStep of 0.2 MHz is 4 slider units of 50 kHz. The step text is in kHz with one decimal.
    CardRig Rig(mGemtekRC);  // 0.05 MHz grid
    tPresetsP Main = stations({{1, 98.5}});
    tEditPresetsSetup S = setup();
    S.FMStep = 0.2;
    tdEditPresets D(Main, *Rig.card, S);
    QCOMPARE(D.StepSlider()->value(), 4);
    QCOMPARE(D.Step()->text(), QStringLiteral("200.0"));
    // The top half of the spin button adds one unit: slider 5, 250 kHz.
    D.btSpinStepTopClick();
    QCOMPARE(D.Step()->text(), QStringLiteral("250.0"));
    QCOMPARE(D.StepSlider()->value(), 5);
    // Slider 2 is 100 kHz. One step up takes 98.5 to 98.6 MHz, and two steps down take it to 98.4.
    D.StepSlider()->setValue(2);
    QCOMPARE(D.Step()->text(), QStringLiteral("100.0"));
    D.btTuneNextClick();
    QCOMPARE(D.Model().Entry(1).Frequency, 98.6);
    D.btTunePrevClick();
    D.btTunePrevClick();
    QCOMPARE(D.Model().Entry(1).Frequency, 98.4);
    // The bottom half stops at the slider's minimum.
    D.StepSlider()->setValue(1);
    D.btSpinStepBottomClick();
    QCOMPARE(D.StepSlider()->value(), 1);
    QCOMPARE(D.Step()->text(), QStringLiteral("50.0"));
}

void TestPresetsDialogs::editorListen()
{
    CardRig Rig(mGemtekRC);
    tPresetsP Main;
    ClearPresets(Main);
    StorePreset(Main[1], QStringLiteral("Loud"), 100.0, bFM, true);
    StorePreset(Main[2], QStringLiteral("Quiet"), 95.0, bFM, false);
    tdEditPresets D(Main, *Rig.card, setup());
    QToolButton *Listen = D.Button("btListen");
    QVERIFY(Listen->isEnabled());
    // Listen tunes the card to the selected entry and starts the 5-second preview. The caption
    // gains " T" because the emulator has a station at 100.0 MHz.
    Listen->click();
    QCOMPARE(Rig.emulator->frequencyHz(), 100000000);
    QVERIFY(Listen->isChecked());
    QCOMPARE(Listen->text(), QStringLiteral("Listen T"));
    QVERIFY(D.Preview()->isActive());
    // The preview ends: back to the card's station.
    D.PreviewTimer();
    QCOMPARE(Rig.emulator->frequencyHz(), 98250000);
    QVERIFY(!Listen->isChecked());
    QCOMPARE(Listen->text(), QStringLiteral("Listen"));
    QVERIFY(!D.Preview()->isActive());
    // No station at 95.0: the caption stays "Listen"; another row ends it.
    D.Presets()->setCurrentRow(1);
    Listen->click();
    QCOMPARE(Rig.emulator->frequencyHz(), 95000000);
    QCOMPARE(Listen->text(), QStringLiteral("Listen"));
    D.Presets()->setCurrentRow(0);
    QCOMPARE(Rig.emulator->frequencyHz(), 98250000);
    QVERIFY(!D.Preview()->isActive());
    // A click on the row already selected ends it too.
    D.show();
    QVERIFY(QTest::qWaitForWindowExposed(&D));
    Listen->click();
    QCOMPARE(Rig.emulator->frequencyHz(), 100000000);
    QListWidget *L = D.Presets();
    // Row 0 is already current, so only the click itself ends the preview.
    QTest::mouseClick(L->viewport(), Qt::LeftButton, {}, L->visualItemRect(L->item(0)).center());
    QCOMPARE(L->currentRow(), 0);
    QCOMPARE(Rig.emulator->frequencyHz(), 98250000);
    QVERIFY(!Listen->isChecked());
    // Released by the user.
    Listen->click();
    QCOMPARE(Rig.emulator->frequencyHz(), 100000000);
    Listen->click();
    QCOMPARE(Rig.emulator->frequencyHz(), 98250000);
    QVERIFY(!Listen->isChecked());
}

void TestPresetsDialogs::editorListenOutsideTheBand()
{
    CardRig Rig(mGemtekRC);  // FM from 87.0
    tPresetsP Main = stations({{1, 80.0}});
    tdEditPresets D(Main, *Rig.card, setup());
    // The emulator's frame count before Listen. It must be unchanged afterwards, which shows
    // nothing at all was sent to the card for 80.0 MHz.
    const int Frames = Rig.emulator->frames();
    QToolButton *Listen = D.Button("btListen");
    Listen->click();
    QVERIFY(!Listen->isChecked());
    QCOMPARE(Rig.emulator->frames(), Frames);
    QVERIFY(!D.Preview()->isActive());
}

// With the Japanese band (FM 76..91) presets above 91 MHz are shown as they
// are, in red, and kept: showing them writes nothing back (two of them made
// a false "Duplicated frequency" and a "Presets are changed!" question). A
// tuning action of the user puts the snapped value in.
void TestPresetsDialogs::editorKeepsPresetsAboveTheJapaneseBand()
{
    CardRig Rig(mGemtekRC, true);
    // The Japanese band tops out at 91.0 MHz.
    QCOMPARE(Rig.card->FMMax(), 91.0);
    // 95.5 and 104.0 lie above the band; 89.0 lies inside it.
    tPresetsP Main = stations({{1, 95.5}, {2, 104.0}, {3, 89.0}});
    tdEditPresets D(Main, *Rig.card, setup());
    for (int Row : {1, 0, 2, 1}) {
        D.Presets()->setCurrentRow(Row);
        QVERIFY(D.ErrMsg()->isHidden());
    }
    D.Presets()->setCurrentRow(1);
    // The above-band value is shown unchanged, with the digits in red.
    QCOMPARE(D.Digits(), QStringLiteral("104000"));
    QCOMPARE(D.Dig(1)->OnColor(), QColor(255, 0, 0));
    D.Presets()->setCurrentRow(0);
    QCOMPARE(D.Digits(), QStringLiteral(" 95500"));
    QCOMPARE(D.Model().Entry(1).Frequency, 95.5);
    QCOMPARE(D.Model().Entry(2).Frequency, 104.0);
    QVERIFY(D.btOk()->isEnabled());
    // Nothing differs from the opening, so Cancel closes without a question.
    QVERIFY(!D.Model().DiffersFromOpening());
    D.btCancelClick();
    QVERIFY(boxes_.shown().isEmpty());

    // Fine tuning down from the band edge writes the tuned value.
    tdEditPresets E(Main, *Rig.card, setup());
    // Fine-tuning down from 95.5 starts at the band's top: 91.0 minus one 0.05 MHz step gives
    // 90.95, which is written into the entry.
    E.btTunePrevClick();
    QCOMPARE(E.Model().Entry(1).Frequency, 90.95);
    QVERIFY(E.Model().DiffersFromOpening());
}

// The editor keeps one size whatever the selected entry shows: FM or AM,
// an empty entry, a duplicate; in the screen font and in a large one.
void TestPresetsDialogs::editorKeepsOneSize_data()
{
    QTest::addColumn<int>("pixelSize");
    QTest::newRow("screen font") << 0;
    QTest::newRow("large font") << 24;
}

void TestPresetsDialogs::editorKeepsOneSize()
{
    QFETCH(int, pixelSize);
    const QFont Saved = QApplication::font();
    // The guard puts the application font back even when a failing QCOMPARE returns from the test
    // early.
    auto Restore = qScopeGuard([&] { QApplication::setFont(Saved); });
    if (pixelSize > 0) {
        QFont Large = Saved;
        Large.setPixelSize(pixelSize);
        QApplication::setFont(Large);
    }
    CardRig Rig;
    // Presets 1 and 3 share 98.5 MHz, so the duplicate message shows. Entry 2 is AM at 1.602 MHz.
    tPresetsP Main = stations({{1, 98.5}, {3, 98.5}});
    StorePreset(Main[2], QStringLiteral("Medium wave"), 1.602, bAM, false);
    tdEditPresets D(Main, *Rig.card, setup());
    D.show();
    QVERIFY(QTest::qWaitForWindowExposed(&D));
    const QSize Size = D.size();
    // Row 1 is the AM entry, row 0 a duplicate FM entry, row 5 an empty entry and row 2 the other
    // duplicate. processEvents lets the layout settle before each size check.
    for (int Row : {1, 0, 5, 1, 2}) {
        D.Presets()->setCurrentRow(Row);
        QCoreApplication::processEvents();
        QCOMPARE(D.size(), Size);
    }
    // Clearing entry 3 removes the duplicate, so the size is also checked with the error message
    // hidden.
    D.Presets()->setCurrentRow(2);
    D.btClearClick();  // no duplicate any more
    QVERIFY(D.ErrMsg()->isHidden());
    D.Presets()->setCurrentRow(1);
    QCoreApplication::processEvents();
    QCOMPARE(D.size(), Size);
}

void TestPresetsDialogs::editorCancel_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("asks");
    // Five kinds of change times three ways to close gives 15 rows. Only a changed name and a
    // moved entry ask the question. A stereo flag change and a name differing only in letter case
    // close without asking.
    for (const char *Way : {"Cancel", "Escape", "close box"}) {
        QTest::addRow("nothing, %s", Way) << "nothing" << Way << false;
        QTest::addRow("stereo only, %s", Way) << "stereo" << Way << false;
        QTest::addRow("case only, %s", Way) << "case" << Way << false;
        QTest::addRow("name, %s", Way) << "name" << Way << true;
        QTest::addRow("moved, %s", Way) << "moved" << Way << true;
    }
}

void TestPresetsDialogs::editorCancel()
{
    QFETCH(QString, change);
    QFETCH(QString, way);
    QFETCH(bool, asks);
    CardRig Rig;
    tPresetsP Main = stations({{1, 98.5}, {2, 100.0}});
    // A copy taken before the dialog exists, used to prove that no way of closing changes the
    // caller's table.
    const tPresetsP Before = Main;
    tdEditPresets D(Main, *Rig.card, setup());
    D.show();
    QVERIFY(QTest::qWaitForWindowExposed(&D));
    if (change == QLatin1String("stereo")) {
        D.IsStereo()->click();
        QVERIFY(D.Model().Entry(1).Stereo);
    } else if (change == QLatin1String("case")) {
        // The whole name is replaced by the same text in capitals, so it differs only in letter
        // case.
        D.StationName()->selectAll();
        QTest::keyClicks(D.StationName(), QStringLiteral("STATION 1"));
    } else if (change == QLatin1String("name")) {
        QTest::keyClicks(D.StationName(), QStringLiteral("!"));
    } else if (change == QLatin1String("moved")) {
        D.btMoveDownClick();
    }
    // Runs the chosen way of closing: the Cancel button, the Escape key, or close(), as the
    // window's close box does.
    auto closeIt = [&] {
        if (way == QLatin1String("Cancel"))
            QTest::mouseClick(D.btCancel(), Qt::LeftButton);
        else if (way == QLatin1String("Escape"))
            QTest::keyClick(&D, Qt::Key_Escape);
        else
            D.close();
    };
    // No keeps the dialog open with every edit.
    boxes_.setDefaultConfirmAnswer(QMessageBox::No);
    closeIt();
    QCOMPARE(questions(boxes_), asks ? QStringList{kChangedQuestion} : QStringList{});
    // Every question comes with exactly one beep.
    QCOMPARE(beeps_, asks ? 1 : 0);
    QCOMPARE(D.isVisible(), asks);
    if (asks) {
        // Yes closes without handing anything back.
        boxes_.setDefaultConfirmAnswer(QMessageBox::Yes);
        // The same way of closing again, now answered Yes, shows a second question and closes.
        closeIt();
        QCOMPARE(boxes_.shown().size(), 2);
        QVERIFY(!D.isVisible());
    }
    QCOMPARE(D.result(), int(QDialog::Rejected));
    QVERIFY(!D.Accepted);
    // Whatever was edited, the caller's table is left as it was before the dialog opened.
    QCOMPARE(Main, Before);
}

void TestPresetsDialogs::editorSave()
{
    CardRig Rig;
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("Mine.kvp"));
    tPresetsP Main = stations({{1, 98.5}, {4, 100.0}});
    StorePreset(Main[7], QStringLiteral("Medium"), 0.531, bAM, false);
    tdEditPresets D(Main, *Rig.card, setup());
    // The internal set asks for a name first; Cancel there writes nothing.
    D.btSaveClick();
    QCOMPARE(files_.Titles, QStringList{QStringLiteral("Save presets list")});
    QVERIFY(D.NoFileName);
    QVERIFY(QDir(Dir.path()).isEmpty());
    files_.SaveAnswer = Name;
    // Clicks the button itself this time, so the signal connection is exercised as well as the
    // handler.
    D.Button("btSave")->click();
    QCOMPARE(D.FileName, Name);
    QVERIFY(!D.NoFileName);
    QCOMPARE(D.windowTitle(), QStringLiteral("Edit presets - ") + Name);
    tPresetsP Back;
    // The saved file must load back with result 0 and match every entry of Main: its stored flag,
    // and for stored entries the name, band and frequency.
    QCOMPARE(LoadPresets(Name, Back), 0);
    for (int n = 1; n <= kPresetCount; ++n) {
        QCOMPARE(Back[n].Stored, Main[n].Stored);
        if (Main[n].Stored) {
            QCOMPARE(Back[n].Name, Main[n].Name);
            QCOMPARE(Back[n].Band, Main[n].Band);
            QCOMPARE(Back[n].Frequency, Main[n].Frequency);
        }
    }
    // Now Save writes there without asking; Save as always asks.
    files_.Titles.clear();
    // Row 1 is entry 2, unstored until its frequency is set to 91.0 MHz.
    D.Presets()->setCurrentRow(1);
    D.Frequency()->setValue(91000);
    D.btSaveClick();
    QVERIFY(files_.Titles.isEmpty());
    QCOMPARE(LoadPresets(Name, Back), 0);
    QVERIFY(Back[2].Stored);
    const QString Other = Dir.filePath(QStringLiteral("Other.kvp"));
    files_.SaveAnswer = Other;
    // Save as always asks, even with a name already set, and the set takes the new name.
    D.MenuItem("iSaveAs")->trigger();
    QCOMPARE(files_.Titles, QStringList{QStringLiteral("Save presets list")});
    QCOMPARE(D.FileName, Other);
    QVERIFY(QFile::exists(Other));
    // No error or question beeped during any of the saves.
    QCOMPARE(beeps_, 0);
    // OK hands the file name over.
    D.btOkClick();
    QVERIFY(D.Accepted);
}

void TestPresetsDialogs::editorFailedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("fromFile");
    // Either the editor was opened on Old, or it started as the internal set and New is chosen in
    // the save dialog.
    QTest::newRow("the set's own file") << true;
    QTest::newRow("a new file") << false;
}

void TestPresetsDialogs::editorFailedSaveKeepsTheOldFile()
{
    QFETCH(bool, fromFile);
    CardRig Rig;
    QTemporaryDir Dir;
    const QString Old = Dir.filePath(QStringLiteral("Old.kvp"));
    const QString New = Dir.filePath(QStringLiteral("New.kvp"));
    QList<QPair<int, double>> S;
    for (int n = 1; n <= kPresetCount; ++n)
        S << qMakePair(n, 76.0 + n * 0.1);
    tPresetsP Main = stations(S);
    // Old holds a one-preset set. Its bytes are kept so the test can show a failed save leaves
    // them untouched.
    QVERIFY(SavePresets(Old, stations({{1, 98.5}})));
    const QByteArray OldBytes = textfiletest::ReadBytes(Old);
    tdEditPresets D(Main, *Rig.card, setup(0, fromFile ? Old : QString()));
    const QString Caption = D.windowTitle();
    files_.SaveAnswer = New;
    {
        // The limit applies only inside this block. Leaving the block lifts it before the checks
        // below.
        textfiletest::FileSizeLimit Limit(1024);  // the 100 lines do not fit
        D.btSaveClick();
    }
    // One beep for the single error box.
    QCOMPARE(beeps_, 1);
    QCOMPARE(questions(boxes_), QStringList{QStringLiteral("Presets write error")});
    QCOMPARE(boxes_.shown().at(0).kind, RecordingMessageBoxes::Error);
    QCOMPARE(textfiletest::ReadBytes(Old), OldBytes);
    // Only Old.kvp is in the folder: New.kvp was not created, and no other file was left behind.
    QCOMPARE(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Old.kvp")});
    // The name chosen stays the set's name; nothing else changed.
    QCOMPARE(D.FileName, fromFile ? Old : New);
    QCOMPARE(D.NoFileName, !fromFile);
    QCOMPARE(D.windowTitle(), Caption);
    // The editor still holds all 100 stored entries.
    QCOMPARE(D.StoredCount(), 100);
}

// A set without a stored preset is not saved, and the box says why: it is
// a refusal, not a write error, and no file name is asked for.
void TestPresetsDialogs::editorRefusesToSaveAnEmptySet()
{
    CardRig Rig;
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("Empty.kvp"));
    tPresetsP Main = stations({{1, 98.5}});
    tdEditPresets D(Main, *Rig.card, setup(0, Name));
    // Clears entry 1, the only stored one, so the set is empty.
    D.btClearClick();
    QCOMPARE(D.StoredCount(), 0);
    files_.SaveAnswer = Dir.filePath(QStringLiteral("Other.kvp"));
    // Save, Save as and a direct SavePresetsFile each refuse in turn, with one warning and one
    // beep each, so 3 of each in total.
    D.btSaveClick();
    D.MenuItem("iSaveAs")->trigger();
    QVERIFY(!D.SavePresetsFile());
    QCOMPARE(beeps_, 3);
    QCOMPARE(questions(boxes_), QStringList(3, QStringLiteral("The presets list is empty: there is nothing to save")));
    for (const auto &Shown : boxes_.shown())
        QCOMPARE(Shown.kind, RecordingMessageBoxes::Warning);
    // Not even Save as asked for a file name.
    QVERIFY(files_.Titles.isEmpty());
    QVERIFY(QDir(Dir.path()).isEmpty());
    QCOMPARE(D.FileName, Name);
}

void TestPresetsDialogs::editorLoad_data()
{
    QTest::addColumn<QByteArray>("content");  // empty: no such file
    QTest::addColumn<QString>("error");
    QTest::newRow("good") << QByteArray("003.098.250.FS.Three                                   \r\n")
                          << QString();
    // A file that exists but does not parse.
    QTest::newRow("corrupt") << QByteArray("hello\r\n") << QStringLiteral("The presets files is corrupt");
    // No file is written for this row, so opening it fails.
    QTest::newRow("missing") << QByteArray() << QStringLiteral("Read error or disk not ready");
}

void TestPresetsDialogs::editorLoad()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    CardRig Rig;
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("In.kvp"));
    if (!content.isEmpty())
        QVERIFY(textfiletest::WriteBytes(Name, content));
    tPresetsP Main = stations({{1, 98.5}, {2, 100.0}});
    // Preset 2 is current and row 1 is selected, so the test can see whether a load resets them.
    tdEditPresets D(Main, *Rig.card, setup(2, QString()));
    D.Presets()->setCurrentRow(1);
    files_.OpenAnswer = Name;
    // No to the question: nothing is asked for.
    boxes_.setDefaultConfirmAnswer(QMessageBox::No);
    // Load asks its question before any file dialog. Answered No, no open dialog comes up and only
    // the question's beep is heard.
    D.btLoadClick();
    QVERIFY(files_.Titles.isEmpty());
    QCOMPARE(beeps_, 1);
    QCOMPARE(questions(boxes_),
             QStringList{QStringLiteral("If you load a new presets set, the\rcurrent presets will be erased.\rAre you sure ?")});
    // The counters are reset so the second attempt is counted on its own.
    boxes_.clear();
    boxes_.setDefaultConfirmAnswer(QMessageBox::Yes);
    beeps_ = 0;
    D.MenuItem("iLoad")->trigger();
    QCOMPARE(files_.Titles, QStringList{QStringLiteral("Open presets list")});
    if (error.isEmpty()) {
        QCOMPARE(beeps_, 1);  // the question's
        // A successful load leaves no current preset and puts the selection on row 0. The file's
        // single row becomes stored entry 3, stereo and named "Three", and the editor takes the
        // file's name.
        QCOMPARE(D.CurrentEntry(), 0);
        QCOMPARE(D.FileName, Name);
        QVERIFY(!D.NoFileName);
        QCOMPARE(D.windowTitle(), QStringLiteral("Edit presets - ") + Name);
        QCOMPARE(D.Presets()->currentRow(), 0);
        QCOMPARE(D.StoredCount(), 1);
        QVERIFY(D.Model().Entry(3).Stereo);
        QCOMPARE(D.Model().Entry(3).Name, QStringLiteral("Three"));
        QCOMPARE(D.StoredEntries()->text(), QStringLiteral("Stored entries: 1"));
    } else {
        // One beep for the question and one for the error box. The editor keeps its set, its
        // current preset 2, and the internal name.
        QCOMPARE(beeps_, 2);
        QCOMPARE(boxes_.shown().last().text, error);
        QCOMPARE(boxes_.shown().last().kind, RecordingMessageBoxes::Error);
        QCOMPARE(D.CurrentEntry(), 2);
        QCOMPARE(D.StoredCount(), 2);
        QVERIFY(D.NoFileName);
        QCOMPARE(D.windowTitle(), QStringLiteral("Edit presets - Internal"));
    }
}

void TestPresetsDialogs::editorClearAllAndReload()
{
    CardRig Rig;
    tPresetsP Main = stations({{1, 98.5}, {2, 100.0}});
    tdEditPresets D(Main, *Rig.card, setup(2, QString()));
    boxes_.setDefaultConfirmAnswer(QMessageBox::No);
    // "Clear all" asks first. Answered No, both stored presets stay.
    D.btNewClick();
    QCOMPARE(D.StoredCount(), 2);
    boxes_.setDefaultConfirmAnswer(QMessageBox::Yes);
    // The menu item asks the same question. Answered Yes, everything is cleared, and Delete and
    // Insert are disabled.
    D.MenuItem("iNew")->trigger();
    QCOMPARE(D.StoredCount(), 0);
    QCOMPARE(D.CurrentEntry(), 0);
    QCOMPARE(D.StoredEntries()->text(), QStringLiteral("Stored entries: 0"));
    QVERIFY(!D.Button("btDelete")->isEnabled());
    QVERIFY(!D.Button("btInsert")->isEnabled());
    QCOMPARE(questions(boxes_), (QStringList{QStringLiteral("Do you wish clear all presets?"),
                                             QStringLiteral("Do you wish clear all presets?")}));
    // Reload asks, then brings back the set as opened, current preset 2 included.
    D.Button("btReload")->click();
    QCOMPARE(questions(boxes_).last(), QStringLiteral("Do you wish restore previous presets?"));
    QCOMPARE(D.StoredCount(), 2);
    QCOMPARE(D.CurrentEntry(), 2);
    // "Clear all" then OK: all empty, no current preset.
    D.btNewClick();
    D.btOkClick();
    QVERIFY(D.Accepted);
    QCOMPARE(D.result(), int(QDialog::Accepted));
    // In the handed-back table no slot is stored or marked current.
    const tPresetsP R = D.Result();
    for (int n = 1; n <= kPresetCount; ++n)
        QVERIFY(!R[n].Stored && !R[n].Current);
    QCOMPARE(D.CurrentEntry(), 0);
}

// Creates the application object and runs every private slot. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestPresetsDialogs)
#include "tst_PresetsDialogs.moc"
