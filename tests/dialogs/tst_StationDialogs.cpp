/*
 * Qt Test cases for three station dialogs: tdSigStr (signal strength), tdAskName (station name,
 * stereo box and band) and tdProperty (a preset's properties). Each group first checks the
 * dialog's fixed texts, widget names and styling through findChildren. It then feeds data-driven
 * rows through the dialog's setters and through the free functions SetAskNameBand, StorePreset and
 * FillPresetProperty, and reads the results back from the widgets. Every test builds a fresh
 * dialog. A dialog is shown and waited on until exposed before simulated mouse or key input,
 * because that input goes to mapped widgets. The helper functions in the anonymous namespace
 * search all descendants of a widget, not only its direct children.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

#include "dialogs/AskName.h"
#include "dialogs/Property.h"
#include "dialogs/SigStr.h"
#include "platform/RegionalSettings.h"

// Registers tBand as a metatype so it can be a QTest data column and a QFETCH target in the band
// and property rows.
Q_DECLARE_METATYPE(tBand)

namespace {

// findChildren searches recursively by default, so labels inside group boxes are included; callers
// only use contains(), so the order does not matter to them.
QStringList labelTexts(const QWidget &w)
{
    QStringList out;
    for (QLabel *l : w.findChildren<QLabel *>())
        out << l->text();
    return out;
}

// Unlike labelTexts, the result is compared whole with QCOMPARE, so both the number of group boxes
// and the order findChildren returns them in are part of what the tests check.
QStringList groupTitles(const QWidget &w)
{
    QStringList out;
    for (QGroupBox *g : w.findChildren<QGroupBox *>())
        out << g->title();
    return out;
}

// Expected text colour (RGB 0,0,128), shared by the station-name edit and the property dialog's
// stereo label.
const QColor kNavy(0, 0, 128);

// Types text key by key (also characters outside Latin-1 keys).
void typeText(QWidget *w, const QString &text)
{
    // Each QChar is one UTF-16 unit, sent as the event text with Key_unknown, so the widget
    // inserts it by text rather than by key code; sendEvent is synchronous, so everything is
    // inserted when the loop ends.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

}  // namespace

// QTest runs the private slots in declaration order and feeds each foo_data table row by row to
// foo.
class TestStationDialogs : public QObject {
    Q_OBJECT
private slots:
    // Signal strength.
    void sigStrTexts();
    void sigStrSet_data();
    void sigStrSet();
    void sigStrSliderAndButtons_data();
    void sigStrSliderAndButtons();
    void sigStrHelp();
    // Station name.
    void askNameTexts();
    void askNameLimit_data();
    void askNameLimit();
    void askNameBand_data();
    void askNameBand();
    void askNameButtons_data();
    void askNameButtons();
    // Preset property.
    void propertyTexts();
    void propertyFill_data();
    void propertyFill();
    void propertyFromTable();
};

// ---- tdSigStr ---------------------------------------------------------------

void TestStationDialogs::sigStrTexts()
{
    // Constructed without any setter call, so the checks below cover the defaults.
    tdSigStr dlg;
    QCOMPARE(dlg.objectName(), QStringLiteral("dSigStr"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Kelvano signal strenght"));
    QCOMPARE(groupTitles(dlg), QStringList{QStringLiteral("Signal strenght for scanning")});
    QVERIFY(labelTexts(dlg).contains(QStringLiteral("Weak")));
    QVERIFY(labelTexts(dlg).contains(QStringLiteral("Strong")));
    QCOMPARE(dlg.findChild<QPushButton *>("btHelp")->text(), QStringLiteral("Help"));
    QCOMPARE(dlg.findChild<QPushButton *>("btOk")->text(), QStringLiteral("OK"));
    QVERIFY(dlg.findChild<QPushButton *>("btOk")->isDefault());
    QCOMPARE(dlg.findChild<QPushButton *>("btCancel")->text(), QStringLiteral("Cancel"));
    // A range of 0..3 with step and tick interval 1 gives four selectable strength levels.
    QSlider *s = dlg.findChild<QSlider *>("SStrenght");
    QVERIFY(s);
    QCOMPARE(s->minimum(), 0);
    QCOMPARE(s->maximum(), 3);
    QCOMPARE(s->singleStep(), 1);
    QVERIFY(s->tickPosition() != QSlider::NoTicks);
    QCOMPARE(s->tickInterval(), 1);
    // The stored strength and the slider position must agree from the start.
    QCOMPARE(dlg.Strenght(), 0);
    QCOMPARE(s->value(), 0);
}

void TestStationDialogs::sigStrSet_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("stored");
    // Values outside 0..3 end at the nearer bound: 7 and 300 give 3, -1 gives 0; in-range values
    // pass unchanged.
    QTest::newRow("7 clamps to 3") << 7 << 3;
    QTest::newRow("-1 clamps to 0") << -1 << 0;
    QTest::newRow("large") << 300 << 3;
    QTest::newRow("in range") << 2 << 2;
    QTest::newRow("zero") << 0 << 0;
}

void TestStationDialogs::sigStrSet()
{
    QFETCH(int, value);
    QFETCH(int, stored);
    tdSigStr dlg;
    // Starting at 1 means every row, including zero, asks for a different value than the current
    // one.
    dlg.SetStrenght(1);
    // The spy is created after the first SetStrenght, so only the call under test is counted.
    QSignalSpy moved(dlg.SStrenght(), &QSlider::valueChanged);
    dlg.SetStrenght(value);
    QCOMPARE(dlg.Strenght(), stored);
    QCOMPARE(dlg.SStrenght()->value(), stored);
    QCOMPARE(moved.count(), 0);  // the change handler stays out of it
}

void TestStationDialogs::sigStrSliderAndButtons_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("moveTo");
    QTest::addColumn<bool>("ok");
    // Starts differ per row so the result cannot come from a default: 0→2, 3→0 and 1→2.
    QTest::newRow("slide to 2, OK") << 0 << 2 << true;
    QTest::newRow("slide to 0, OK") << 3 << 0 << true;
    QTest::newRow("slide to 2, Cancel") << 1 << 2 << false;
}

void TestStationDialogs::sigStrSliderAndButtons()
{
    QFETCH(int, start);
    QFETCH(int, moveTo);
    QFETCH(bool, ok);
    tdSigStr dlg;
    dlg.SetStrenght(start);
    dlg.show();
    // Clicks need a mapped window; qWaitForWindowExposed returns false on timeout, failing the
    // test.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Unlike SetStrenght, moving the slider itself is expected to update Strenght() immediately.
    dlg.SStrenght()->setValue(moveTo);
    QCOMPARE(dlg.Strenght(), moveTo);
    QTest::mouseClick(ok ? dlg.btOk() : dlg.btCancel(), Qt::LeftButton);
    // result() returns int, so the enum is cast for QCOMPARE to compare like types.
    QCOMPARE(dlg.result(), int(ok ? QDialog::Accepted : QDialog::Rejected));
    QVERIFY(!dlg.isVisible());
}

void TestStationDialogs::sigStrHelp()
{
    tdSigStr dlg;
    // helpRequested is declared on the tToolDialog base, and its first argument carries the help
    // topic name.
    QSignalSpy help(&dlg, &tToolDialog::helpRequested);
    QTest::mouseClick(dlg.btHelp(), Qt::LeftButton);
    QCOMPARE(help.count(), 1);
    // The first at(0) picks the only emission and the second picks its first argument.
    QCOMPARE(help.at(0).at(0).toString(), QStringLiteral("Set_Signal_Strenght"));
}

// ---- tdAskName --------------------------------------------------------------

void TestStationDialogs::askNameTexts()
{
    tdAskName dlg;
    QCOMPARE(dlg.objectName(), QStringLiteral("dAskName"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Kelvano - Asking for station name"));
    QVERIFY(labelTexts(dlg).contains(QStringLiteral("Station name")));
    QCOMPARE(dlg.findChild<QCheckBox *>("IsStereo")->text(), QStringLiteral("Is stereo"));
    QCOMPARE(dlg.findChild<QPushButton *>("btOk")->text(), QStringLiteral("OK"));
    QVERIFY(dlg.findChild<QPushButton *>("btOk")->isDefault());
    QCOMPARE(dlg.findChild<QPushButton *>("btCancel")->text(), QStringLiteral("Cancel"));
    QLineEdit *edit = dlg.findChild<QLineEdit *>("sName");
    QVERIFY(edit);
    // The edit's 40-character maxLength is the limit that askNameLimit relies on for both typed
    // and set names.
    QCOMPARE(edit->maxLength(), 40);
    QVERIFY(edit->font().bold());
    // 16776176 is a blue-green-red value: red 240, green 250, blue 255.
    QCOMPARE(edit->palette().color(QPalette::Base), QColor(240, 250, 255));
    QCOMPARE(edit->palette().color(QPalette::Text), kNavy);
    // A new dialog reports FM until SetAskNameBand changes it.
    QCOMPARE(dlg.Band(), bFM);
}

void TestStationDialogs::askNameLimit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // Six characters of "Radio " plus 34 'x' make exactly 40, the edit's maximum.
    const QString forty = QStringLiteral("Radio ") + QString(34, QLatin1Char('x'));
    QTest::newRow("40 fit") << forty << forty;
    // With 41 characters the last one is refused and the first 40 remain.
    QTest::newRow("41st refused") << forty + QStringLiteral("y") << forty;
    QTest::newRow("short") << QStringLiteral("Jazz FM") << QStringLiteral("Jazz FM");
    // The owner trims; the dialog hands back what was typed.
    QTest::newRow("blanks kept") << QStringLiteral("  News  ") << QStringLiteral("  News  ");
    // The non-ASCII letters go through typeText, which sends each character as event text.
    QTest::newRow("accents") << QStringLiteral("Rádio Ñ") << QStringLiteral("Rádio Ñ");
}

void TestStationDialogs::askNameLimit()
{
    QFETCH(QString, typed);
    tdAskName dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.sName()->setFocus();
    typeText(dlg.sName(), typed);
    // QTEST compares against this row's "kept" column.
    QTEST(dlg.StationName(), "kept");

    // A name handed in is held to the same limit.
    dlg.SetStationName(typed);
    // SetStationName replaces the typed text, and the same row's expected value applies, so a
    // 41-character name is also cut to 40.
    QTEST(dlg.StationName(), "kept");
}

void TestStationDialogs::askNameBand_data()
{
    QTest::addColumn<tBand>("band");
    QTest::addColumn<bool>("stereoBefore");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("enabled");
    // AM unchecks and disables the stereo box whatever its state; FM enables it and leaves its
    // checked state as it was.
    QTest::newRow("AM clears a checked box") << bAM << true << false << false;
    QTest::newRow("AM, box clear") << bAM << false << false << false;
    QTest::newRow("FM leaves it checked") << bFM << true << true << true;
    QTest::newRow("FM leaves it clear") << bFM << false << false << true;
}

void TestStationDialogs::askNameBand()
{
    QFETCH(tBand, band);
    QFETCH(bool, stereoBefore);
    tdAskName dlg;
    // Stereo is set before the band, so the AM rows can see a checked box being cleared.
    dlg.SetStereo(stereoBefore);
    SetAskNameBand(dlg, band);
    QCOMPARE(dlg.Band(), band);
    QTEST(dlg.IsStereo()->isChecked(), "checked");
    QTEST(dlg.IsStereo()->isEnabled(), "enabled");
    // Stereo() must report the box's checked state, so it is compared with the same "checked"
    // column.
    QTEST(dlg.Stereo(), "checked");
}

void TestStationDialogs::askNameButtons_data()
{
    QTest::addColumn<int>("how");  // 0 OK button, 1 Return key, 2 Cancel button, 3 Escape
    // Every way of closing is paired with the dialog result it must produce.
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << 0 << int(QDialog::Accepted);
    QTest::newRow("Return") << 1 << int(QDialog::Accepted);
    QTest::newRow("Cancel") << 2 << int(QDialog::Rejected);
    QTest::newRow("Escape") << 3 << int(QDialog::Rejected);
}

void TestStationDialogs::askNameButtons()
{
    QFETCH(int, how);
    tdAskName dlg;
    // FM keeps the stereo box enabled; under AM the click below would have no effect.
    SetAskNameBand(dlg, bFM);
    dlg.SetStationName(QStringLiteral("Old name"));
    dlg.SetStereo(false);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.sName()->setFocus();
    // Selecting all first makes keyClicks replace "Old name" instead of appending to it.
    dlg.sName()->selectAll();
    QTest::keyClicks(dlg.sName(), QStringLiteral("New name"));
    // Clicks near the left edge at mid height, toggling the box from the false set above to true.
    QTest::mouseClick(dlg.IsStereo(), Qt::LeftButton, {}, QPoint(6, dlg.IsStereo()->height() / 2));
    switch (how) {
    case 0:
        QTest::mouseClick(dlg.btOk(), Qt::LeftButton);
        break;
    case 1:
        // Return in the line edit reaches the default button (btOk), so it accepts like clicking
        // OK.
        QTest::keyClick(dlg.sName(), Qt::Key_Return);
        break;
    case 2:
        QTest::mouseClick(dlg.btCancel(), Qt::LeftButton);
        break;
    default:
        // Escape makes the dialog reject, the same as Cancel.
        QTest::keyClick(dlg.sName(), Qt::Key_Escape);
        break;
    }
    QTEST(dlg.result(), "result");
    QVERIFY(!dlg.isVisible());
    // These checks also run for the Cancel and Escape rows: the edited name and stereo state stay
    // readable even when the dialog is rejected.
    QCOMPARE(dlg.StationName(), QStringLiteral("New name"));
    QVERIFY(dlg.Stereo());
}

// ---- tdProperty -------------------------------------------------------------

void TestStationDialogs::propertyTexts()
{
    tdProperty dlg;
    QCOMPARE(dlg.objectName(), QStringLiteral("dProperty"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Properties of this preset"));
    // The list is compared whole, so "Description" must come before "Frequency data".
    QCOMPARE(groupTitles(dlg), (QStringList{QStringLiteral("Description"), QStringLiteral("Frequency data")}));
    QCOMPARE(dlg.findChild<QPushButton *>("btOk")->text(), QStringLiteral("OK"));
    QLabel *name = dlg.findChild<QLabel *>("LName");
    QVERIFY(name->font().bold());
    QVERIFY(name->autoFillBackground());
    // autoFillBackground is what makes the white Window colour get painted behind the name.
    QCOMPARE(name->palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(dlg.findChild<QLabel *>("LFrequency")->font().bold());
    QVERIFY(dlg.findChild<QLabel *>("LBand")->font().bold());
    QVERIFY(dlg.findChild<QLabel *>("LUnit"));
    QCOMPARE(dlg.findChild<QLabel *>("LStereo")->palette().color(QPalette::WindowText), kNavy);

    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // OK is the only button checked here, and it must accept.
    QTest::mouseClick(dlg.btOk(), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

void TestStationDialogs::propertyFill_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("name");
    QTest::addColumn<tBand>("band");
    QTest::addColumn<double>("frequency");
    QTest::addColumn<bool>("stereo");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("bandText");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("stereoText");

    const QChar dot = QLatin1Char('.'), comma = QLatin1Char(',');
    const QString st = QStringLiteral("Will be forced to stereo");
    const QString mono = QStringLiteral("Will be forced to monoaural");
    // AM frequencies are given in MHz and shown in kHz: 1.6 becomes "1600" and 0.531 becomes
    // "531"; 1.0 gives "1000", so the comma separator has nothing to show there.
    QTest::newRow("AM 1.6 MHz") << dot << "Talk" << bAM << 1.6 << false << "1600" << "AM" << "kHz" << mono;
    QTest::newRow("AM 531 kHz") << dot << "" << bAM << 0.531 << false << "531" << "AM" << "kHz" << mono;
    QTest::newRow("AM 1.0 MHz, comma") << comma << "X" << bAM << 1.0 << false << "1000" << "AM" << "kHz" << mono;
    // FM stays in MHz and drops trailing zeros: 88.0 gives "88" and 100.0 gives "100"; with a
    // comma separator, 87.5 gives "87,5".
    QTest::newRow("FM 88.0") << dot << "Jazz" << bFM << 88.0 << true << "88" << "FM" << "MHz" << st;
    QTest::newRow("FM 101.35") << dot << "Rock" << bFM << 101.35 << false << "101.35" << "FM" << "MHz" << mono;
    QTest::newRow("FM 87.5") << dot << "A" << bFM << 87.5 << true << "87.5" << "FM" << "MHz" << st;
    QTest::newRow("FM 87.5 comma") << comma << "A" << bFM << 87.5 << true << "87,5" << "FM" << "MHz" << st;
    QTest::newRow("FM 100.0") << dot << "B" << bFM << 100.0 << false << "100" << "FM" << "MHz" << mono;
    // 101.3125 is displayed rounded to "101.313".
    QTest::newRow("FM 101.3125") << dot << "C" << bFM << 101.3125 << false << "101.313" << "FM" << "MHz" << mono;
}

void TestStationDialogs::propertyFill()
{
    QFETCH(QChar, separator);
    QFETCH(QString, name);
    QFETCH(tBand, band);
    QFETCH(double, frequency);
    QFETCH(bool, stereo);
    // Installs regional settings with the row's decimal separator for this scope, so the shown
    // frequency picks up that separator.
    const ScopedRegional regional(RegionalSettings::make(separator, QLatin1Char(':')));

    tPreset p;
    // StorePreset takes name, frequency, band and stereo in that order and writes them into p.
    StorePreset(p, name, frequency, band, stereo);
    tdProperty dlg;
    // This overload fills the labels straight from a single preset.
    FillPresetProperty(dlg, p);
    QCOMPARE(dlg.LName()->text(), name);
    QTEST(dlg.LFrequency()->text(), "shown");
    QTEST(dlg.LBand()->text(), "bandText");
    QTEST(dlg.LUnit()->text(), "unit");
    QTEST(dlg.LStereo()->text(), "stereoText");
}

void TestStationDialogs::propertyFromTable()
{
    tPresetsP table;
    // Presets are stored at the two ends of 1..100; 0.999 MHz on AM must read "999" kHz.
    StorePreset(table[100], QStringLiteral("Last one"), 0.999, bAM, false);
    StorePreset(table[1], QStringLiteral("<b>First</b>"), 98.25, bFM, true);

    tdProperty dlg;
    // Returns true and fills the labels when the number refers to a stored slot.
    QVERIFY(FillPresetProperty(dlg, table, 100));
    QCOMPARE(dlg.LName()->text(), QStringLiteral("Last one"));
    QCOMPARE(dlg.LFrequency()->text(), QStringLiteral("999"));

    QVERIFY(FillPresetProperty(dlg, table, 1));
    QCOMPARE(dlg.LName()->text(), QStringLiteral("<b>First</b>"));
    QCOMPARE(dlg.LName()->textFormat(), Qt::PlainText);  // a name is never markup
    QCOMPARE(dlg.LFrequency()->text(), QStringLiteral("98.25"));
    QCOMPARE(dlg.LStereo()->text(), QStringLiteral("Will be forced to stereo"));

    // Numbers outside 1..100 fill nothing.
    for (int n : {0, -1, 101, 356}) {
        // A refused number returns false and leaves the labels as preset 1 filled them.
        QVERIFY(!FillPresetProperty(dlg, table, n));
        QCOMPARE(dlg.LName()->text(), QStringLiteral("<b>First</b>"));
    }
}

// QTEST_MAIN creates the application object and runs the slots; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestStationDialogs)
#include "tst_StationDialogs.moc"
