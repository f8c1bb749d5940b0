// The settings dialog's pages: the handlers of their controls, the scanner
// preview and the pieces shared with the construction.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSlider>
#include <QSpinBox>

#include <cmath>
#include <set>

#include "controls/ColorGrid.h"
#include "controls/Display.h"
#include "controls/FlagPictures.h"
#include "controls/LedSpeedButton.h"
#include "controls/ScreenFont.h"
#include "dialogs/SetupPages.h"
#include "dialogs/SetupSound.h"
#include "dialogs/SetupPagesParts.h"
#include "dialogs/ShownValue.h"
#include "model/ColorNames.h"
#include "model/KeyboardCommands.h"
#include "platform/FreeSpace.h"

namespace SetupPagesParts {

// Stores the painting callback, which the box calls on every repaint.
tSpectrumBox::tSpectrumBox(QWidget *Parent, std::function<void(QPainter &)> Paint)
    : QWidget(Parent), paint_(std::move(Paint))
{
}

// Each repaint opens a painter on the box, turns antialiasing off so the preview's lines fall on
// whole pixels, and hands the painter to the callback; with no callback the box draws nothing of
// its own.
void tSpectrumBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (paint_)
        paint_(p);
}

// The object name is passed on as a Latin-1 string.
QLabel *NoSoundCardPicture(QWidget *Parent, const char *Name)
{
    // The same picture as on "Sound control".
    return tSetupSound::MakeNoSoundCardPicture(Parent, QLatin1String(Name));
}

// Builds the printable ASCII range 32..126 in code order, space first, without the lower-case
// letters a..z: 95 codes less 26 gives 69 characters.
QString AllowedKeyCharacters()
{
    QString keys;
    for (int code = 32; code <= 126; ++code)
        if (code < 'a' || code > 'z')
            keys += QChar(code);
    return keys;
}

// Gives 0..Bound-1 from the global generator; a Bound of 0 or below gives 0 and never reaches
// bounded(), which needs a positive bound.
int SystemRandom(int Bound) { return Bound > 0 ? QRandomGenerator::global()->bounded(Bound) : 0; }

// An index outside 0..kLedColorCount-1 becomes 0, so a bad stored colour still picks a real button
// of a row.
int LedShown(int Led) { return Led >= 0 && Led < kLedColorCount ? Led : 0; }

}  // namespace SetupPagesParts

using namespace SetupPagesParts;

namespace {

// Round to the nearest whole number, halves to the even one.
int roundEven(double Value) { return static_cast<int>(std::nearbyint(Value)); }

// The line from A to B without its end point B, as the system's line
// drawing leaves it out. The preview draws only level and upright lines.
void lineTo(QPainter &P, QPoint A, QPoint B, const QColor &Colour)
{
    // Example: A=(2,5), B=(6,5) fills x 2..5; A=(6,5), B=(2,5) fills x 3..6. Either way A is kept
    // and B is left out. A single point or a slanted line draws nothing.
    if (A.y() == B.y() && A.x() != B.x()) {
        const int from = A.x() < B.x() ? A.x() : B.x() + 1;
        const int to = A.x() < B.x() ? B.x() - 1 : A.x();
        P.fillRect(QRect(QPoint(from, A.y()), QPoint(to, A.y())), Colour);
    } else if (A.x() == B.x() && A.y() != B.y()) {
        const int from = A.y() < B.y() ? A.y() : B.y() + 1;
        const int to = A.y() < B.y() ? B.y() - 1 : A.y();
        P.fillRect(QRect(QPoint(A.x(), from), QPoint(A.x(), to)), Colour);
    }
}

// Text with its top-left corner at (X, Y).
void textOut(QPainter &P, int X, int Y, const QString &Text)
{
    // The 4096-pixel box with TextDontClip keeps the text from being wrapped or cut, and the top
    // alignment puts the text's top edge, not its baseline, at Y.
    P.drawText(QRect(X, Y, 4096, 4096), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, Text);
}

}  // namespace

// ---------------------------------------------------------------------------
// General

void tSetupPages::checkClick(const char *Name, bool tSettings::*Field)
{
    // The box is found by its object name; a name with no box leaves the field as it was. The
    // member pointer lets this one helper serve every check box on the page.
    if (QCheckBox *c = check(Name))
        B.*Field = c->isChecked();
}

// Each of these fifteen handlers writes only its own flag from the box's checked state.
void tSetupPages::oLastStationClick() { checkClick("oLastStation", &tSettings::LastStation); }
void tSetupPages::oMinimizedClick() { checkClick("oMinimized", &tSettings::StartMinimized); }
void tSetupPages::oShowTODClick() { checkClick("oShowTOD", &tSettings::TipOfTheDay); }
void tSetupPages::oStartMutedClick() { checkClick("oStartMuted", &tSettings::StartMuted); }
void tSetupPages::oStartAlarmClick() { checkClick("oStartAlarm", &tSettings::LaunchAlarm); }
void tSetupPages::oStereoOffClick() { checkClick("oStereoOff", &tSettings::ForceStereoOff); }
void tSetupPages::oCorrectClick() { checkClick("oCorrect", &tSettings::CorrectWinPos); }
void tSetupPages::oStartEventClick() { checkClick("oStartEvent", &tSettings::LaunchEventHandler); }
void tSetupPages::oRecorderStartedClick() { checkClick("oRecorderStarted", &tSettings::RecorderStarted); }
void tSetupPages::oSaveQuickClick() { checkClick("oSaveQuick", &tSettings::SaveQuickRecording); }
void tSetupPages::oGenHideClick() { checkClick("oGenHide", &tSettings::HideMainForm); }
void tSetupPages::oShowFBClick() { checkClick("oShowFB", &tSettings::ShowPresetFB); }
void tSetupPages::oHideIconsClick() { checkClick("oHideIcons", &tSettings::HideIcons); }
void tSetupPages::DDEShowStatusClick() { checkClick("DDEShowStatus", &tSettings::DDEActivityOn); }
void tSetupPages::DDEWarningClick() { checkClick("DDEWarning", &tSettings::DDEWarnings); }

// Each radio group writes 0, 1 or 2 into a single field, in the order of its three buttons.
void tSetupPages::oHSM_SClick() { B.HideShowMenu = 0; }
void tSetupPages::oHSM_HClick() { B.HideShowMenu = 1; }
void tSetupPages::oHSM_LClick() { B.HideShowMenu = 2; }
void tSetupPages::oMuteClick() { B.ShutDown = 0; }
void tSetupPages::oLeaveClick() { B.ShutDown = 1; }
void tSetupPages::oAskClick() { B.ShutDown = 2; }
void tSetupPages::CLIgnoreClick() { B.BadCommandLine = 0; }
void tSetupPages::CLPurgeClick() { B.BadCommandLine = 1; }
void tSetupPages::CLWarningClick() { B.BadCommandLine = 2; }
void tSetupPages::DDEMacrosIgnoreClick() { B.BadDDEMacro = 0; }
void tSetupPages::DDEMacrosPurgeClick() { B.BadDDEMacro = 1; }
void tSetupPages::DDEMacrosWarningClick() { B.BadDDEMacro = 2; }

void tSetupPages::DblClkChange()
{
    // Only a change that ShownValue::UserChanged accepts goes on; a value set while loading stores
    // nothing.
    if (!ShownValue::UserChanged(DblClk))
        return;
    // The slider moves in steps of 50 ms; a drag between two steps goes to
    // the nearer one (which comes back here).
    const int value = DblClk->value();
    // Example: 237 gives (262 / 50) x 50 = 250, so the slider moves to 250 and the next call
    // stores 250; 224 gives 200. The result is held inside the slider's range.
    const int step = qBound(DblClk->minimum(), (value + 25) / 50 * 50, DblClk->maximum());
    if (step != value) {
        DblClk->setValue(step);
        return;
    }
    // Only a value already on a step reaches the block and the millisecond label.
    B.DoubleClick = value;
    ms->setText(QString::number(value));
}

// ---------------------------------------------------------------------------
// Colors

void tSetupPages::showDigitStyle(int Style)
{
    // Each of the six preview displays gets the display style and the segment width derived from
    // the same byte.
    const auto s = static_cast<std::uint8_t>(Style);
    for (TDisplay *d : Dig) {
        d->setDigitStyle(DigitStyleToDisplayStyle(s));
        d->setSegWidth(DigitStyleSegWidth(s));
    }
}

// The preview changes first, then the block; showDigitStyle alone changes the preview and leaves
// B.Style untouched.
void tSetupPages::applyDigitStyle(int Style)
{
    showDigitStyle(Style);
    B.Style = static_cast<std::uint8_t>(Style);
}

void tSetupPages::oSeg16Click() { applyDigitStyle(dsnSeg16); }
void tSetupPages::oBulb5x7Click() { applyDigitStyle(dsnBulb); }
void tSetupPages::oDot5x7Click() { applyDigitStyle(dsnDot); }
void tSetupPages::oSeg7Click() { applyDigitStyle(dsnSeg7); }

// Unlit segments take Background and lit ones Foreground, while the back and both pens take the
// panel colour, so the digit outlines blend into the panel.
void tSetupPages::colourDigits()
{
    const QColor panel = ColorFromIndex(B.ColorPanel);
    for (TDisplay *d : Dig) {
        d->setOffColor(ColorFromIndex(B.Background));
        d->setOnColor(ColorFromIndex(B.Foreground));
        d->setBackColor(panel);
        d->setPenOffColor(panel);
        d->setPenOnColor(panel);
    }
}

// The digit grid gives two picks: its background index for unlit segments and its foreground index
// for lit ones. The decimal point is filled like a lit segment.
void tSetupPages::oDigitColorChange()
{
    B.Background = static_cast<std::uint8_t>(oDigit->BackgroundIndex());
    B.Foreground = static_cast<std::uint8_t>(oDigit->ForegroundIndex());
    colourDigits();
    SetFill(Point, ColorFromIndex(B.Foreground));
}

// The digits are recoloured after the panel because their back and pen colours come from the
// panel.
void tSetupPages::oPanelColorChange()
{
    B.ColorPanel = static_cast<std::uint8_t>(oPanel->ForegroundIndex());
    SetFill(Panel, ColorFromIndex(B.ColorPanel));
    colourDigits();
}

// The five labels are looked up on the panel by object name and given the lit shade of the text
// colour.
void tSetupPages::paintTextLabels()
{
    for (const char *name : {"StationNum", "Station", "HHMMSS", "AM_FM", "HZ"})
        SetTextColour(Panel->findChild<QLabel *>(QLatin1String(name)), LedLitColor(B.ColorText));
}

void tSetupPages::TextChoose(TLedSpeedButton *Sender)
{
    // The colour is the digit in the sender's fourth character; no sender, or a character that is
    // not a digit, gives 0.
    const int n = Sender ? Sender->objectName().mid(3, 1).toInt() : 0;
    B.ColorText = static_cast<std::uint8_t>(n);
    paintTextLabels();
}

void tSetupPages::FlagChoose(TLedSpeedButton *Sender)
{
    // The next blink draws the flags in the new colour.
    B.ColorFlag = static_cast<std::uint8_t>(Sender ? Sender->objectName().mid(3, 1).toInt() : 0);
}

// Runs on every tick of the 1000 ms timer. In one phase the activity mark is shown and the lit
// shades are used; in the other the mark is hidden and the unlit shades are used. The phase is
// kept in the block, so it lasts from one tick to the next.
void tSetupPages::ColorTimerTimer()
{
    DDEActivity->setVisible(B.BlinkPhase);
    for (QLabel *flag : FlagImages)
        flag->clear();
    const QColor text = B.BlinkPhase ? LedLitColor(B.ColorText) : LedUnlitColor(B.ColorText);
    const QColor flag = B.BlinkPhase ? LedLitColor(B.ColorFlag) : LedUnlitColor(B.ColorFlag);
    const QColor panel = ColorFromIndex(B.ColorPanel);
    SetTextColour(Tuned, text);
    // The four pictures follow the order of FlagImages; each is cleared above and redrawn here on
    // the panel colour in the flag shade.
    const char *const pictures[4] = {"PROG", "ALARM", "RADIO", "SLEEP"};
    for (int i = 0; i < 4; ++i)
        DrawFlag(QLatin1String(pictures[i]), FlagImages[i], panel, flag);
    // The phase flips last, so the next tick draws the other one.
    B.BlinkPhase = !B.BlinkPhase;
}

// ---------------------------------------------------------------------------
// Buttons

void tSetupPages::press(const std::array<TLedSpeedButton *, 8> &Row, int Led)
{
    // Checks the row's button for the colour; a colour out of range checks button 0.
    Row[LedShown(Led)]->setChecked(true);
}

// The first sample shows the colour lit ("Active"), the second unlit ("Not active").
void tSetupPages::showSamples(const std::array<TLedSpeedButton *, 2> &Samples, int Led)
{
    Samples[0]->setLedColor(LedLitColor(static_cast<std::uint8_t>(Led)));
    Samples[1]->setLedColor(LedUnlitColor(static_cast<std::uint8_t>(Led)));
}

// Example: FM 2, AM 5, none 0: the FM row greys out 5 and 0, the AM row greys out 2 and 0, and the
// none row greys out 2 and 5.
void tSetupPages::disablePresetRowColours()
{
    // Each preset row offers no colour another preset row uses.
    const int fm = LedShown(B.ColorFavAssButtonFM);
    const int am = LedShown(B.ColorFavAssButtonAM);
    const int none = LedShown(B.ColorFavNotAssButton);
    for (int n = 0; n < kLedColorCount; ++n) {
        abtFM[n]->setEnabled(n != am && n != none);
        abtAM[n]->setEnabled(n != fm && n != none);
        nbt[n]->setEnabled(n != fm && n != am);
    }
}

void tSetupPages::ButtonChoose(TLedSpeedButton *Sender)
{
    if (!Sender)
        return;
    // The row is told by the name's first letter (and its fifth for the
    // preset rows), the colour by its fourth character.
    const QString name = Sender->objectName();
    if (name.size() < 4)
        return;
    // A fourth character that is not a digit gives -1 and is ignored, as is a digit beyond the
    // colour count.
    const int n = name.at(3).digitValue();
    if (n < 0 || n >= kLedColorCount)
        return;
    const QChar row = name.at(0);

    // Rebuilds the none row from the two preset colours and keeps the none colour greyed out in
    // both preset rows. This is needed after an FM or AM pick, because the pick frees the old
    // colour.
    auto commonStep = [this] {
        const int none = LedShown(B.ColorFavNotAssButton);
        abtAM[none]->setEnabled(false);
        abtFM[none]->setEnabled(false);
        for (TLedSpeedButton *b : nbt)
            b->setEnabled(true);
        nbt[LedShown(B.ColorFavAssButtonFM)]->setEnabled(false);
        nbt[LedShown(B.ColorFavAssButtonAM)]->setEnabled(false);
    };

    // The generic row takes every colour and excludes none from the other rows.
    if (row == QLatin1Char('g')) {
        B.ColorGenericButton = static_cast<std::uint8_t>(n);
        showSamples(gSamples, n);
    } else if (row == QLatin1Char('a') && name.size() > 4 && name.at(4) == QLatin1Char('F')) {
        B.ColorFavAssButtonFM = static_cast<std::uint8_t>(n);
        showSamples(fmSamples, n);
        for (TLedSpeedButton *b : abtAM)
            b->setEnabled(true);
        abtAM[n]->setEnabled(false);
        commonStep();
    } else if (row == QLatin1Char('a')) {
        B.ColorFavAssButtonAM = static_cast<std::uint8_t>(n);
        showSamples(amSamples, n);
        for (TLedSpeedButton *b : abtFM)
            b->setEnabled(true);
        abtFM[n]->setEnabled(false);
        commonStep();
    } else if (row == QLatin1Char('n')) {
        B.ColorFavNotAssButton = static_cast<std::uint8_t>(n);
        showSamples(nSamples, n);
        for (int i = 0; i < kLedColorCount; ++i) {
            abtFM[i]->setEnabled(true);
            abtAM[i]->setEnabled(true);
        }
        abtFM[LedShown(B.ColorFavAssButtonAM)]->setEnabled(false);
        abtAM[LedShown(B.ColorFavAssButtonFM)]->setEnabled(false);
        abtFM[n]->setEnabled(false);
        abtAM[n]->setEnabled(false);
    }
}

// ---------------------------------------------------------------------------
// Keyboard

QChar tSetupPages::keyOf(const QString &ListName) const
{
    // List name, then command index for the edition, then 1-based key position. An unknown command
    // gives position 0, and a position past the end of KeyboardCommands gives a null key.
    const int n = KeyboardCommandIndex(ListName, Env.Ed);
    const int pos = n < 0 ? 0 : CommandToKeyPos(n);
    if (pos < 1 || pos > B.KeyboardCommands.size())
        return QChar();
    return B.KeyboardCommands.at(pos - 1);
}

void tSetupPages::selectKey(QComboBox *List, QChar Key)
{
    // A key that is not among the allowed characters (a lower-case letter
    // from a hand-edited file) selects nothing.
    const int index = Key.isNull() ? -1 : B.AllowedKeys.indexOf(Key);
    const QSignalBlocker hold(List);
    List->setCurrentIndex(index);
}

void tSetupPages::CmdChange(QComboBox *Sender)
{
    if (!Sender)
        return;
    // keyHandlersAttached_ is off for as long as the handler runs and on again at its end.
    keyHandlersAttached_ = false;
    const int n = KeyboardCommandIndex(Sender->objectName(), Env.Ed);
    const int pos = n < 0 ? 0 : CommandToKeyPos(n);
    // The key is the first character of the chosen item; an empty item or a position out of range
    // changes nothing.
    const QString item = Sender->currentText();
    if (pos >= 1 && pos <= B.KeyboardCommands.size() && !item.isEmpty()) {
        const QChar key = item.at(0);
        const QChar old = B.KeyboardCommands.at(pos - 1);
        // A key some other position holds (the reserved one included) is
        // refused without a word: the list shows the old key again.
        if (FindKeyConflict(key, B.KeyboardCommands, pos) != 0)
            selectKey(Sender, old);
        else
            B.KeyboardCommands[pos - 1] = key;
    }
    keyHandlersAttached_ = true;
}

void tSetupPages::btDefaultClick()
{
    // The whole key string is replaced by the edition's defaults, then every list shows its new
    // key. selectKey holds the signals, so no CmdChange runs while the lists are reset.
    B.KeyboardCommands = DefaultKeyboardCommands(Env.Ed);
    for (QComboBox *list : KeyLists)
        selectKey(list, keyOf(list->objectName()));
}

// ---------------------------------------------------------------------------
// Scanner

void tSetupPages::oTextColorChange()
{
    // Each scanner grid writes its own colour field and repaints the preview.
    B.ScannerText = static_cast<std::uint8_t>(oText->ForegroundIndex());
    Spectrum->update();
}

void tSetupPages::oAxisColorChange()
{
    B.ScannerAxis = static_cast<std::uint8_t>(oAxis->ForegroundIndex());
    Spectrum->update();
}

void tSetupPages::oDisplayColorChange()
{
    B.ScannerBackground = static_cast<std::uint8_t>(oDisplay->ForegroundIndex());
    Spectrum->update();
}

void tSetupPages::oSignalColorChange()
{
    // The signal grid holds two picks: its foreground is the stereo colour, its background the
    // mono colour.
    B.ScannerStereo = static_cast<std::uint8_t>(oSignal->ForegroundIndex());
    B.ScannerMono = static_cast<std::uint8_t>(oSignal->BackgroundIndex());
    Spectrum->update();
}

// Design units on the 448 x 90 box are scaled to the stored preview size and rounded
// halves-to-even. Example: a PreviewWidth of 672 makes sx(10) = 10 x 672 / 448 = 15.
int tSetupPages::sx(double a) const { return roundEven(a * B.PreviewWidth / kSpectrumWidth); }
int tSetupPages::sy(double a) const { return roundEven(a * B.PreviewHeight / kSpectrumHeight); }

void tSetupPages::SpectrumPaint(QPainter &Canvas)
{
    // The last pixel column and row, not the width and height.
    const int right = Spectrum->width() - 1;
    const int bottom = Spectrum->height() - 1;
    const double fMin = Env.FMMin;
    const double fMax = Env.FMMax;
    const QColor axis = ColorFromIndex(B.ScannerAxis);
    const QColor stereo = ColorFromIndex(B.ScannerStereo);
    const QColor mono = ColorFromIndex(B.ScannerMono);

    // The last column and row stay as they are.
    Canvas.fillRect(QRect(0, 0, right, bottom), ColorFromIndex(B.ScannerBackground));

    // The legend is drawn in bold; the axis labels further down use the same font without bold.
    QFont font = ScreenFont(9, true);
    Canvas.setFont(font);
    Canvas.setPen(ColorFromIndex(B.ScannerText));
    auto width = [&Canvas](const QString &Text) { return Canvas.fontMetrics().horizontalAdvance(Text); };

    // The legend.
    textOut(Canvas, sx(10), sy(3), QStringLiteral("FM"));
    // Each legend item starts after the previous text's measured width (itself passed through sx)
    // plus a gap.
    int x = sx(width(QStringLiteral("FM"))) + sx(30);
    // A rule across the box, 72 design units above the bottom.
    lineTo(Canvas, QPoint(sx(10), bottom - sy(72)), QPoint(right - sx(10), bottom - sy(72)), axis);
    textOut(Canvas, x, sy(3), QStringLiteral("Stereo"));
    x += sx(width(QStringLiteral("Stereo"))) + sx(2);
    lineTo(Canvas, QPoint(x, sy(9)), QPoint(x + sx(20), sy(9)), stereo);
    x += sx(20) + sx(20);
    textOut(Canvas, x, sy(3), QStringLiteral("Mono"));
    x += sx(width(QStringLiteral("Mono"))) + sx(2);
    lineTo(Canvas, QPoint(x, sy(9)), QPoint(x + sx(20), sy(9)), mono);

    // The frequency axis with a tick and a label at every whole MHz.
    font.setBold(false);
    Canvas.setFont(font);
    lineTo(Canvas, QPoint(sx(10), bottom - sy(20)), QPoint(right - sx(10), bottom - sy(20)), axis);
    // With no band, or a NaN bound, the axis is drawn but no ticks or stations are, which also
    // keeps scale from dividing by zero.
    if (!(fMax > fMin))
        return;  // no band to scale
    // Example: with the scale factor 1, a box 449 wide (right 448) and a band of 87.5..108 gives
    // 428 / 20.5, about 20.9 pixels per MHz, and 108 - 88 + 1 = 21 ticks (87.5 rounds to 88).
    const double scale = (right - sx(20)) / (fMax - fMin);
    const int ticks = roundEven(fMax) - roundEven(fMin) + 1;
    for (int i = 1; i <= ticks; ++i) {
        // Tick i sits (i - 1) MHz to the right of the axis start at fMin's position and is
        // labelled roundEven(fMin) + i - 1.
        x = sx(10) + roundEven((i - 1) * scale);
        // Each tick is three pixels wide and reaches from the axis down to 15 units above the
        // bottom.
        for (int dx = -1; dx <= 1; ++dx)
            lineTo(Canvas, QPoint(x + dx, bottom - sy(20)), QPoint(x + dx, bottom - sy(15)), axis);
        const QString mhz = QString::number(roundEven(fMin) + i - 1);
        // The label is centred under its tick.
        textOut(Canvas, x - sx(width(mhz) / 2), bottom - sy(14), mhz);
    }

    // The stations: a bar of 13 design units for each level above 0.
    for (const tFoundStation &s : B.PreviewStations) {
        // A level above 3 is skipped. A bar rises from just above the axis to (Level + 1) x 13 +
        // 20 units above the bottom, and lineTo leaves that top pixel out: level 0 gives 13 units,
        // level 3 gives 52.
        if (s.Level > 3)
            continue;
        x = sx(10) + roundEven((s.Frequency - fMin) * scale);
        lineTo(Canvas, QPoint(x, bottom - sy(20) - 1), QPoint(x, bottom - sy((s.Level + 1) * 13 + 20)),
               s.Stereo ? stereo : mono);
    }
}

std::vector<tFoundStation> tSetupPages::MakePreviewStations(double FMMin, const std::function<int(int)> &Random)
{
    constexpr int kSteps = 841;  // 0..840: 21 MHz in 25 kHz steps
    constexpr int kStations = 100;
    // The drawn value is held to 0..Bound-1; with no source every draw is 0.
    auto draw = [&Random](int Bound) { return qBound(0, Random ? Random(Bound) : 0, Bound - 1); };
    // k/40 MHz is k x 25 kHz. The whole-kHz value is the key that stops two stations from sharing
    // a frequency.
    auto kHz = [FMMin](int k) { return std::llround(std::nearbyint((FMMin + k / 40.0) * 1000)); };

    std::vector<tFoundStation> stations;
    std::set<long long> taken;
    for (int n = 0; n < kStations; ++n) {
        int k = draw(kSteps);
        // Drawn again while the frequency is taken. A source that keeps
        // giving taken steps gets the next free one instead, so that a
        // poor generator cannot hold the dialog.
        for (int tries = 0; taken.count(kHz(k)) && tries < 10000; ++tries)
            k = draw(kSteps);
        // There are 841 steps for 100 stations, so this wrap-around search always finds a free
        // step. Example: a source that always gives 0 puts station n at k = n after the redraws
        // run out.
        for (int step = 0; taken.count(kHz(k)) && step < kSteps; ++step)
            k = (k + 1) % kSteps;
        taken.insert(kHz(k));
        tFoundStation s;
        s.Frequency = FMMin + k / 40.0;
        // Level 0..3; stereo when the 0..1 draw gives 0.
        s.Level = static_cast<uint8_t>(draw(4));
        s.Stereo = draw(2) == 0 ? 1 : 0;
        stations.push_back(s);
    }
    return stations;
}

// ---------------------------------------------------------------------------
// Meter

void tSetupPages::MTypeChange()
{
    // -1 (nothing selected) stores nothing. Example: entry 4 stores type 5, entry 6 stores type 7.
    const int entry = MType->currentIndex();
    if (entry < 0)
        return;
    // Entries 4..6 skip the type 4 (no sound card).
    B.MeterType = entry <= 3 ? entry : entry + 1;
}

void tSetupPages::MProportionalClick() { B.MeterProportional = MProportional->isChecked(); }

// ---------------------------------------------------------------------------
// File

void tSetupPages::RecPathArchiveChange() { B.ArchiveRecordingPath = RecPathArchive->text().trimmed(); }

void tSetupPages::RPPathArchiveChange() { B.RadioProgramsRecordingPath = RPPathArchive->text().trimmed(); }

void tSetupPages::btRecPathArchiveClick()
{
    // The chooser starts at the stored path and, on success, returns the new one in folder. Only
    // the edit's text is set here.
    QString folder = B.ArchiveRecordingPath;
    if (Env.ChooseFolder && Env.ChooseFolder(dialog_, folder))
        RecPathArchive->setText(folder);
}

void tSetupPages::btRPPathArchiveClick()
{
    QString folder = B.RadioProgramsRecordingPath;
    if (Env.ChooseFolder && Env.ChooseFolder(dialog_, folder))
        RPPathArchive->setText(folder);
}

void tSetupPages::RecMaxSizeChange()
{
    if (!ShownValue::UserChanged(RecMaxSize))
        return;
    // A limit of 0 greys out the loop option, because looping needs a size to wrap at.
    B.MaxSizeRecording = RecMaxSize->value();
    DoLoop->setEnabled(B.MaxSizeRecording > 0);
    runRecordingEstimates();
}

// The dialog's estimate callback, when set, takes the place of the "File" part alone.
void tSetupPages::runRecordingEstimates()
{
    if (UpdateRecordingEstimates)
        UpdateRecordingEstimates();
    else
        ShowRecordingTime();
}

void tSetupPages::ShowRecordingTime()
{
    // There is no time label in the small edition.
    if (!RecTime)
        return;
    // Example byte rate: 16 bits, 2 channels and 44100 Hz give 2 x 2 x 44100 = 176400 bytes a
    // second.
    RecTime->setText(tSetupSound::RecTimeText(
        B.MaxSizeRecording, tSetupSound::RecordingByteRate(B.RecResolution, B.RecChannels, B.RecSampleRate)));
}

void tSetupPages::RecTempDriveChange()
{
    const int index = RecTempDrive->currentIndex();
    // A row outside the drive map stores nothing; otherwise the drive's single letter is stored
    // and its free space is shown.
    if (index < 0 || index >= static_cast<int>(tempDrives_.size()))
        return;
    B.TempFilesDrive = QString(tempDrives_[index].Letter);
    showTempDriveSpace();
}

void tSetupPages::showTempDriveSpace()
{
    // With no valid row the free space stays at -1, so the hint reads 0 MB. Env.FreeBytes, when
    // given, takes the place of the volume query.
    const int index = RecTempDrive->currentIndex();
    qint64 free = -1;
    if (index >= 0 && index < static_cast<int>(tempDrives_.size())) {
        const QString &folder = tempDrives_[index].Folder;
        free = Env.FreeBytes ? Env.FreeBytes(folder) : FolderFreeBytes(folder);
    }
    RecTempDrive->setToolTip(FreeSpaceHint(free));
}

void tSetupPages::DoLoopClick() { B.Looping = DoLoop->isChecked(); }

std::vector<tTempDrive> tSetupPages::DefaultTempDrives(const QString &TempFilesDrive)
{
    // Example: "d:" gives 'D'; an empty string or "1" gives 'C' (a null QChar is below 'A').
    QChar letter = TempFilesDrive.isEmpty() ? QChar() : TempFilesDrive.at(0).toUpper();
    if (letter < QLatin1Char('A') || letter > QLatin1Char('Z'))
        letter = QLatin1Char('C');
    return {tTempDrive{letter, TempDirFor(QString(letter))}};
}

qint64 tSetupPages::FolderFreeBytes(const QString &Folder)
{
    if (Folder.isEmpty())
        return -1;
    // A folder not made yet lies on the volume of its nearest existing
    // parent.
    QString path = QDir::cleanPath(QFileInfo(Folder).absoluteFilePath());
    // Example: for "/data/rec/new" with only "/data" existing, the walk stops at "/data". A root
    // whose parent is itself ends the walk even if it is missing. A relative folder is first made
    // absolute against the current directory.
    while (!QFileInfo::exists(path)) {
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            break;
        path = parent;
    }
    return FreeBytesAt(path);
}

// Example: 5242880 bytes shows 5 MB and 1572864 shows 1 MB; the grouping follows the default
// locale.
QString tSetupPages::FreeSpaceHint(qint64 FreeBytes)
{
    // Whole megabytes, toward zero: -1 (not known) shows 0.
    return QStringLiteral("Free space = ") + QLocale().toString(FreeBytes / 1048576) + QStringLiteral(" MB");
}
