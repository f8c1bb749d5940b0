/*
 * Tests the jump-to dialog (tdJumpTo) and its frequency validator. Each test builds the dialog
 * from a tJumpToCard, taken from the model catalogue or once from an emulated card. It then drives
 * the edit, slider, band buttons and buttons through QTest and checks the texts, ranges, band and
 * frequency the dialog gives back. On FM the edit holds MHz, on AM it holds kHz, and the slider is
 * always in kHz, while Frequency() and the per-band fields are always MHz. For example, AM 1000
 * kHz is 1.0 and FM 101.3 MHz is slider 101300. Rows that depend on the decimal separator set it
 * with a ScopedRegional that lasts for the test function.
 */
#include "dialogs/JumpTo.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>
#include <QtTest>

#include <cmath>

#include "controls/RadioPicture.h"
#include "platform/Clock.h"
#include "platform/FakeClock.h"
#include "radiocards/emulated/EmulatedPortBus.h"
#include "platform/RegionalSettings.h"
#include "radiocards/RadioCard.h"

// Both are registered with the metatype system so that they can be used as data columns and read
// back with QFETCH and QTEST.
Q_DECLARE_METATYPE(tModel)
Q_DECLARE_METATYPE(tBand)

namespace {

// What the dialog reads from a card of this model on this band.
tJumpToCard cardOf(tModel model, tBand band, double frequency, bool japanese = false)
{
    // Builds the card the same way for every row: steps and band support come from the model's
    // catalogue entry, and the limits come from the shared constants.
    const tDevCap &cap = DevCapsCatalogue()[model];
    tJumpToCard c;
    c.Band = band;
    c.Frequency = frequency;
    c.HasFM = cap.HasFM;
    c.HasAM = cap.HasAM;
    c.FMStep = cap.FMStep;
    c.AMStep = cap.AMStep;
    // The Japanese limits apply only when the model supports them. A row that asks for Japanese on
    // a model without HasJapaneseFM gets the ordinary FM range, and the japanese flag is quietly
    // ignored.
    const bool jfm = japanese && cap.HasJapaneseFM;
    c.FMMin = jfm ? kJapaneseFMMin : kFMMin;
    c.FMMax = jfm ? kJapaneseFMMax : kFMMax;
    c.AMMin = kAMMin;
    c.AMMax = kAMMax;
    return c;
}

// The decimal separator is the one under test. The second character is fixed as ':' in every call
// made here.
RegionalSettings withSeparator(QChar sep)
{
    return RegionalSettings::make(sep, QLatin1Char(':'));
}

// Replaces the edit's text the way a user does: select all, then type.
void typeInto(QLineEdit *edit, const QString &text)
{
    // Focus must come first so that the key events reach the edit. Selecting all and pressing
    // Backspace clears the text, and each character then goes through the validator and the length
    // limit the way typed input does. With setText, refused characters would slip in; typed here,
    // they are dropped, which the "refused" rows depend on.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Frequencies come back as doubles worked out from kHz values such as 101312.5, so an exact
// compare could fail on the last bit. The tolerance of 1e-9 MHz is far below any step.
bool near(double a, double b)
{
    return std::fabs(a - b) < 1e-9;
}

}  // namespace

class TestJumpTo : public QObject {
    Q_OBJECT
private slots:
    void textsAndNames();
    void opening_data();
    void opening();
    void validator_data();
    void validator();
    void typeAndOk_data();
    void typeAndOk();
    void returnKeyAccepts();
    void cancelRejects();
    void sliderMovesEdit_data();
    void sliderMovesEdit();
    void bandButtonsKeepEachBandsValue();
    void helpAsksForTopic();
    void fromRealCard();
    void pictureIsDrawn();
};

// The object names and captions checked here are the same ones the other tests reach through
// findChild and the accessors. The Ok button must be the default, which is what lets Return in the
// edit accept the dialog in returnKeyAccepts.
void TestJumpTo::textsAndNames()
{
    tdJumpTo dlg(cardOf(mRadioTrack, bFM, 98.0));
    QCOMPARE(dlg.objectName(), QStringLiteral("dJumpTo"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Kelvano - Jump to"));
    QCOMPARE(dlg.findChild<QPushButton *>("btOk")->text(), QStringLiteral("Ok"));
    QVERIFY(dlg.findChild<QPushButton *>("btOk")->isDefault());
    QCOMPARE(dlg.findChild<QPushButton *>("btHelp")->text(), QStringLiteral("Help"));
    QVERIFY(dlg.findChild<QPushButton *>("btCancel"));
    QCOMPARE(dlg.findChild<QToolButton *>("btFM")->text(), QStringLiteral("fm"));
    QCOMPARE(dlg.findChild<QToolButton *>("btAM")->text(), QStringLiteral("am"));
    QVERIFY(dlg.findChild<QLineEdit *>("Freq")->font().bold());
    QVERIFY(dlg.findChild<QSlider *>("sFreq"));
    QVERIFY(dlg.findChild<QLabel *>("LFreq"));
    QStringList labels;
    for (QLabel *l : dlg.findChildren<QLabel *>())
        labels << l->text();
    QVERIFY(labels.contains(QStringLiteral("Frequency")));
    QStringList groups;
    for (QGroupBox *g : dlg.findChildren<QGroupBox *>())
        groups << g->title();
    QCOMPARE(groups, QStringList{QStringLiteral("Set frequency")});
}

void TestJumpTo::opening_data()
{
    QTest::addColumn<tModel>("model");
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<tBand>("band");
    QTest::addColumn<double>("frequency");
    QTest::addColumn<QString>("editText");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("slider");
    QTest::addColumn<int>("sliderMin");
    QTest::addColumn<int>("sliderMax");
    QTest::addColumn<int>("sliderStep");
    QTest::addColumn<bool>("amEnabled");

    // The slider value is the frequency in kHz, and its step is the model's FM step in kHz: 25 for
    // this model, 50 on the Japanese row and 5 on the Zoltrix row. The rows expect the AM button
    // disabled for the models without AM.
    QTest::newRow("FM 101.3") << mRadioTrack << false << bFM << 101.3 << "101.3" << "MHz" << 101300 << 87000
                              << 108000 << 25 << false;
    QTest::newRow("Japanese FM") << mWizard << true << bFM << 80.0 << "80" << "MHz" << 80000 << 76000 << 91000
                                 << 50 << false;
    QTest::newRow("Zoltrix step") << mZoltrix << false << bFM << 99.005 << "99.005" << "MHz" << 99005 << 87000
                                  << 108000 << 5 << false;
    // On AM the edit shows whole kHz, so 0.531 MHz appears as "531". The slider then runs over
    // 520..1730 kHz with a step of 1.
    QTest::newRow("AM 531 kHz") << mRadioMan << false << bAM << 0.531 << "531" << "kHz" << 531 << 520 << 1730
                                << 1 << true;
}

void TestJumpTo::opening()
{
    QFETCH(tModel, model);
    QFETCH(bool, japanese);
    QFETCH(tBand, band);
    QFETCH(double, frequency);
    tdJumpTo dlg(cardOf(model, band, frequency, japanese));
    QCOMPARE(dlg.Band(), band);
    QCOMPARE(dlg.Frequency(), frequency);
    QTEST(dlg.Freq()->text(), "editText");
    QTEST(dlg.LFreq()->text(), "unit");
    QTEST(dlg.sFreq()->value(), "slider");
    QTEST(dlg.sFreq()->minimum(), "sliderMin");
    QTEST(dlg.sFreq()->maximum(), "sliderMax");
    QTEST(dlg.sFreq()->singleStep(), "sliderStep");
    QTEST(dlg.btAM()->isEnabled(), "amEnabled");
    QVERIFY(dlg.btFM()->isEnabled());
    QCOMPARE(dlg.btFM()->isChecked(), band == bFM);
    QCOMPARE(dlg.btAM()->isChecked(), band == bAM);
    // The seven characters fit "101.302", which is three integer digits, a separator and three
    // decimals. The four characters fit "1730", the widest AM value in kHz.
    QCOMPARE(dlg.Freq()->maxLength(), band == bFM ? 7 : 4);
}

void TestJumpTo::validator_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("state");

    const QChar dot = QLatin1Char('.'), comma = QLatin1Char(',');
    const int ok = QValidator::Acceptable, mid = QValidator::Intermediate, bad = QValidator::Invalid;
    // The rule is a count of decimals and a maximum length. "101.3025" is refused for its length
    // and "1.2345" for its fourth decimal.
    QTest::newRow("FM full") << dot << 3 << 7 << "101.302" << ok;
    QTest::newRow("FM too long") << dot << 3 << 7 << "101.3025" << bad;
    QTest::newRow("FM four decimals") << dot << 3 << 7 << "1.2345" << bad;
    // The validator checks only the form of the text and not the band. Out-of-band values are
    // brought into range later, as typeAndOk shows with 120 becoming 108.
    QTest::newRow("FM above band still typed") << dot << 3 << 7 << "120" << ok;
    // An empty edit and a lone separator are Intermediate, not Invalid, so the user can still go
    // on typing from them.
    QTest::newRow("empty") << dot << 3 << 7 << "" << mid;
    QTest::newRow("lone separator") << dot << 3 << 7 << "." << mid;
    QTest::newRow("two separators") << dot << 3 << 7 << "1.2.3" << bad;
    // Only the separator of the current regional settings is accepted. The other one is Invalid,
    // even though it would be a valid separator in another locale.
    QTest::newRow("other separator") << dot << 3 << 7 << "98,5" << bad;
    QTest::newRow("comma locale") << comma << 3 << 7 << "98,5" << ok;
    QTest::newRow("comma locale, dot") << comma << 3 << 7 << "98.5" << bad;
    QTest::newRow("sign") << dot << 3 << 7 << "-98" << bad;
    QTest::newRow("exponent") << dot << 3 << 7 << "1e5" << bad;
    QTest::newRow("blank") << dot << 3 << 7 << "98 5" << bad;
    QTest::newRow("letters") << dot << 3 << 7 << "abc" << bad;
    QTest::newRow("AM kHz") << dot << 0 << 4 << "1730" << ok;
    QTest::newRow("AM five digits") << dot << 0 << 4 << "10000" << bad;
    QTest::newRow("AM no decimals") << dot << 0 << 4 << "1.5" << bad;
}

void TestJumpTo::validator()
{
    QFETCH(QChar, separator);
    QFETCH(int, decimals);
    QFETCH(int, maxLength);
    QFETCH(QString, input);
    const ScopedRegional regional(withSeparator(separator));
    tFrequencyValidator v;
    v.SetRule(decimals, maxLength);
    // The cursor is placed at the end, as it would be just after the text was typed.
    int pos = input.size();
    QTEST(int(v.validate(input, pos)), "state");
}

void TestJumpTo::typeAndOk_data()
{
    QTest::addColumn<tModel>("model");
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<tBand>("band");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("typed");
    // Characters the validator refused never reach the edit. "98.7" typed in a comma locale
    // therefore shows as "987", which is above the band, so the row clamps it to 108.
    QTest::addColumn<QString>("shown");   // the edit keeps what was accepted
    QTest::addColumn<int>("slider");
    QTest::addColumn<double>("result");  // MHz

    const QChar dot = QLatin1Char('.'), comma = QLatin1Char(',');
    // The value is clamped to the top of the band: 120 becomes slider 108000 and 108.0 MHz. On the
    // Japanese row the same input becomes 91000 and 91.0.
    QTest::newRow("120 on FM") << mRadioTrack << false << bFM << dot << "120" << "120" << 108000 << 108.0;
    QTest::newRow("120 on Japanese FM") << mRadioTrackII << true << bFM << dot << "120" << "120" << 91000 << 91.0;
    // Below the band the value goes to the lower end, so 50 becomes 87.0 MHz.
    QTest::newRow("below FM") << mRadioTrack << false << bFM << dot << "50" << "50" << 87000 << 87.0;
    // The value snaps to the 25 kHz grid: 98.71 MHz is 98710 kHz, which becomes 98700, that is
    // 98.70 MHz. The edit still shows what was typed.
    QTest::newRow("FM grid 25 kHz") << mRadioTrack << false << bFM << dot << "98.71" << "98.71" << 98700 << 98.7;
    QTest::newRow("Zoltrix 5 kHz") << mZoltrix << false << bFM << dot << "101.302" << "101.302" << 101300
                                   << 101.3;
    // 101.3125 MHz is 101312.5 kHz: the slider takes the even neighbour.
    QTest::newRow("RadioTrack II 12.5 kHz") << mRadioTrackII << false << bFM << dot << "101.31" << "101.31"
                                            << 101312 << 101.3125;
    QTest::newRow("RadioTrack II comma") << mRadioTrackII << false << bFM << comma << "101,31" << "101,31"
                                         << 101312 << 101.3125;
    QTest::newRow("comma locale FM") << mRadioTrack << false << bFM << comma << "98,7" << "98,7" << 98700 << 98.7;
    QTest::newRow("dot refused in comma locale") << mRadioTrack << false << bFM << comma << "98.7" << "987"
                                                 << 108000 << 108.0;
    QTest::newRow("comma refused in dot locale") << mRadioTrack << false << bFM << dot << "98,7" << "987"
                                                 << 108000 << 108.0;
    // The fourth decimal is dropped, leaving "99.123". On the 5 kHz grid 99123 kHz becomes 99125,
    // so the result is 99.125.
    QTest::newRow("fourth decimal refused") << mZoltrix << false << bFM << dot << "99.1234" << "99.123" << 99125
                                            << 99.125;
    QTest::newRow("AM 1000 kHz") << mRadioMan << false << bAM << dot << "1000" << "1000" << 1000 << 1.0;
    QTest::newRow("AM 1600 kHz") << mRajikoma << false << bAM << comma << "1600" << "1600" << 1600 << 1.6;
    // The AM values are kHz and the result is MHz. 100 kHz is below the band, so it becomes 520
    // kHz, which is 0.52.
    QTest::newRow("AM below band") << mRadioMan << false << bAM << dot << "100" << "100" << 520 << 0.52;
    QTest::newRow("AM fifth digit refused") << mRadioMan << false << bAM << dot << "17300" << "1730" << 1730
                                            << 1.73;
    // The separator is refused on AM, so "999.9" becomes "9999". That is above 1730, so the value
    // is clamped to the top of the band.
    QTest::newRow("AM decimals refused") << mRadioMan << false << bAM << dot << "999.9" << "9999" << 1730
                                         << 1.73;
    // An empty edit gives the lower end of the band: slider 87000 and 87.0 MHz.
    QTest::newRow("empty edit") << mRadioTrack << false << bFM << dot << "" << "" << 87000 << 87.0;
}

void TestJumpTo::typeAndOk()
{
    QFETCH(tModel, model);
    QFETCH(bool, japanese);
    QFETCH(tBand, band);
    QFETCH(QChar, separator);
    QFETCH(QString, typed);
    QFETCH(double, result);
    const ScopedRegional regional(withSeparator(separator));

    // Open on FM and switch to the band as the user would.
    tdJumpTo dlg(cardOf(model, bFM, japanese ? 80.0 : 95.0, japanese));
    // The dialog must be shown and exposed before mouse and key clicks reach its controls. The
    // Japanese rows start at 80 MHz because 95 lies outside their 76..91 MHz range.
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    if (band == bAM)
        QTest::mouseClick(dlg.btAM(), Qt::LeftButton);
    QCOMPARE(dlg.Band(), band);

    typeInto(dlg.Freq(), typed);
    QTEST(dlg.Freq()->text(), "shown");
    QTEST(dlg.sFreq()->value(), "slider");
    // The per-band field already holds the parsed, clamped and snapped value while the dialog is
    // still open, before any button is pressed.
    const double field = band == bAM ? dlg.AMFrequency() : dlg.FMFrequency();
    QVERIFY2(near(field, result), qPrintable(QString::number(field, 'g', 17)));

    // Only Ok copies the band and the field into Band() and Frequency().
    QTest::mouseClick(dlg.btOk(), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.Band(), band);
    QVERIFY2(near(dlg.Frequency(), result), qPrintable(QString::number(dlg.Frequency(), 'g', 17)));
}

void TestJumpTo::returnKeyAccepts()
{
    tdJumpTo dlg(cardOf(mRadioTrack, bFM, 95.0));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    typeInto(dlg.Freq(), QStringLiteral("104.5"));
    // Return in the edit triggers the default Ok button, so the typed 104.5 becomes the result
    // without a click.
    QTest::keyClick(dlg.Freq(), Qt::Key_Return);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(near(dlg.Frequency(), 104.5));
}

void TestJumpTo::cancelRejects()
{
    // Both ways out are checked on a fresh dialog each time: the Cancel button first, then Escape
    // in the edit.
    for (bool byEscape : {false, true}) {
        tdJumpTo dlg(cardOf(mRadioTrack, bFM, 101.3));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        typeInto(dlg.Freq(), QStringLiteral("95"));
        if (byEscape)
            QTest::keyClick(dlg.Freq(), Qt::Key_Escape);
        else
            QTest::mouseClick(dlg.btCancel(), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(!dlg.isVisible());
        // The result was never taken from the edit.
        QCOMPARE(dlg.Frequency(), 101.3);
    }
}

void TestJumpTo::sliderMovesEdit_data()
{
    QTest::addColumn<tModel>("model");
    QTest::addColumn<tBand>("band");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<int>("slider");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("field");
    QTest::addColumn<double>("result");

    const QChar dot = QLatin1Char('.'), comma = QLatin1Char(',');
    // Setting the slider to 98012 puts the snapped 98.000 in both the edit and the field, shown as
    // "98". The slider itself stays at 98012.
    QTest::newRow("FM onto 25 kHz grid") << mRadioTrack << bFM << dot << 98012 << "98" << 98.0 << 98.0;
    QTest::newRow("FM comma") << mRadioTrack << bFM << comma << 98525 << "98,525" << 98.525 << 98.525;
    // The field keeps the 12.5 kHz grid value 101.3125. The edit shows only three decimals, so it
    // reads "101.313".
    QTest::newRow("RadioTrack II 12.5 kHz") << mRadioTrackII << bFM << dot << 101312 << "101.313" << 101.3125
                                            << 101.3125;
    QTest::newRow("AM kHz") << mRadioMan << bAM << dot << 1000 << "1000" << 1.0 << 1.0;
    QTest::newRow("AM lower end") << mRadioMan << bAM << comma << 520 << "520" << 0.52 << 0.52;
}

void TestJumpTo::sliderMovesEdit()
{
    QFETCH(tModel, model);
    QFETCH(tBand, band);
    QFETCH(QChar, separator);
    QFETCH(int, slider);
    QFETCH(double, field);
    QFETCH(double, result);
    const ScopedRegional regional(withSeparator(separator));

    // AM starts at 0.7 MHz, inside the 0.52..1.73 MHz band. FM starts at 95.0, inside the ordinary
    // FM range.
    tdJumpTo dlg(cardOf(model, band, band == bAM ? 0.7 : 95.0));
    // The test requires that the edit emits no textChanged while the slider writes the new value
    // into it.
    QSignalSpy editChanges(dlg.Freq(), &QLineEdit::textChanged);
    dlg.sFreq()->setValue(slider);
    QTEST(dlg.Freq()->text(), "shown");
    // The slider stays where it was put: the edit did not push it back onto
    // the grid, so neither control chased the other.
    QCOMPARE(dlg.sFreq()->value(), slider);
    QCOMPARE(editChanges.count(), 0);
    const double got = band == bAM ? dlg.AMFrequency() : dlg.FMFrequency();
    QVERIFY2(near(got, field), qPrintable(QString::number(got, 'g', 17)));

    // btOkClick is called directly, so this test needs no shown window and no mouse.
    dlg.btOkClick();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY2(near(dlg.Frequency(), result), qPrintable(QString::number(dlg.Frequency(), 'g', 17)));
}

void TestJumpTo::bandButtonsKeepEachBandsValue()
{
    // This model has AM, so the AM button is enabled. The dialog opens on FM at 101.3.
    tdJumpTo dlg(cardOf(mRadioMan, bFM, 101.3));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));

    // AM never shown so far: its lower end.
    QTest::mouseClick(dlg.btAM(), Qt::LeftButton);
    QCOMPARE(dlg.Band(), bAM);
    QVERIFY(dlg.btAM()->isChecked());
    QVERIFY(!dlg.btFM()->isChecked());
    QCOMPARE(dlg.Freq()->text(), QStringLiteral("520"));
    QCOMPARE(dlg.LFreq()->text(), QStringLiteral("kHz"));
    QCOMPARE(dlg.sFreq()->value(), 520);
    QCOMPARE(dlg.sFreq()->minimum(), 520);
    QCOMPARE(dlg.sFreq()->maximum(), 1730);
    QCOMPARE(dlg.Freq()->maxLength(), 4);

    // "999" typed on AM becomes 0.999 MHz in the AM field.
    typeInto(dlg.Freq(), QStringLiteral("999"));
    QVERIFY(near(dlg.AMFrequency(), 0.999));

    // Back on FM: the value it had; the AM value is kept.
    QTest::mouseClick(dlg.btFM(), Qt::LeftButton);
    QCOMPARE(dlg.Band(), bFM);
    QCOMPARE(dlg.Freq()->text(), QStringLiteral("101.3"));
    QCOMPARE(dlg.LFreq()->text(), QStringLiteral("MHz"));
    QCOMPARE(dlg.sFreq()->value(), 101300);
    QCOMPARE(dlg.sFreq()->minimum(), 87000);
    QCOMPARE(dlg.Freq()->maxLength(), 7);

    // A click on the button that is down already changes nothing.
    dlg.sFreq()->setValue(104000);
    // FM is already down, so this click neither reloads FM's old 101.3 nor moves the slider. The
    // edit keeps the "104" the slider put there.
    QTest::mouseClick(dlg.btFM(), Qt::LeftButton);
    QVERIFY(dlg.btFM()->isChecked());
    QCOMPARE(dlg.Freq()->text(), QStringLiteral("104"));

    QTest::mouseClick(dlg.btAM(), Qt::LeftButton);
    // Going back to AM restores the kept 999 kHz both in the edit and on the slider.
    QCOMPARE(dlg.Freq()->text(), QStringLiteral("999"));
    QCOMPARE(dlg.sFreq()->value(), 999);

    // Ok hands back the band that is showing and that band's field: AM at 0.999 MHz.
    dlg.btOkClick();
    QCOMPARE(dlg.Band(), bAM);
    QVERIFY(near(dlg.Frequency(), 0.999));
}

void TestJumpTo::helpAsksForTopic()
{
    tdJumpTo dlg(cardOf(mRadioTrack, bFM, 95.0));
    // The Help button emits helpRequested with a topic name. The dialog does not close, so its
    // result stays 0.
    QSignalSpy help(&dlg, &tToolDialog::helpRequested);
    QTest::mouseClick(dlg.btHelp(), Qt::LeftButton);
    QCOMPARE(help.count(), 1);
    QCOMPARE(help.at(0).at(0).toString(), QStringLiteral("Tuning_radio_frequency"));
    QCOMPARE(dlg.result(), 0);
}

void TestJumpTo::fromRealCard()
{
    // The card runs against an emulated port bus on a fake clock. Japanese FM is switched on and
    // the card is tuned before the dialog reads from it.
    FakeClock clock;
    EmulatedPortBus bus(clock);
    bus.plug(mRadioTrackII, 0x30C);
    TRadioCard card(bus, nullptr, clock);
    card.SetModel(mRadioTrackII);
    card.SetJapaneseFM(true);
    card.Open();
    card.Tune(false, bFM, 80.0125);

    // Here the dialog is built from the card itself rather than from a tJumpToCard. Its limits,
    // step, AM support and frequency must match the card's model and the Japanese setting.
    tdJumpTo dlg(card);
    QCOMPARE(dlg.Card().FMMin, 76.0);
    QCOMPARE(dlg.Card().FMMax, 91.0);
    QCOMPARE(dlg.Card().FMStep, 0.0125);
    QVERIFY(!dlg.Card().HasAM);
    QCOMPARE(dlg.Band(), bFM);
    QVERIFY(near(dlg.Frequency(), 80.0125));
    QVERIFY(!dlg.btAM()->isEnabled());
    QCOMPARE(dlg.sFreq()->minimum(), 76000);
    QCOMPARE(dlg.sFreq()->maximum(), 91000);
    // The card is closed, having been opened above, before the card and the bus go out of scope.
    card.Close();
}

// The picture at the left is the program's own drawing, whatever the
// application's icon is (none is set in this test).
void TestJumpTo::pictureIsDrawn()
{
    tdJumpTo dlg(cardOf(mRadioTrack, bFM, 98.0));
    const QLabel *image = dlg.findChild<QLabel *>(QStringLiteral("Image"));
    QVERIFY(image);
    const QPixmap pm = image->pixmap();
    QVERIFY(!pm.isNull());
    QCOMPARE(pm.size(), QSize(48, 48));
    // Both images are converted to ARGB32 first, so that the comparison is of pixels and not of
    // pixel formats.
    QCOMPARE(pm.toImage().convertToFormat(QImage::Format_ARGB32),
             RadioPicture(48).toImage().convertToFormat(QImage::Format_ARGB32));
    dlg.show();
    QVERIFY(image->isVisible());
    // The label may be laid out larger than the 48 by 48 picture, but it is never smaller.
    QVERIFY(image->width() >= 48 && image->height() >= 48);
}

// With the widget headers included, QTEST_MAIN creates a QApplication, which the dialogs need,
// before running the slots.
QTEST_MAIN(TestJumpTo)
#include "tst_JumpTo.moc"
