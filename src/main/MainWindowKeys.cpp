// The keyboard: the one-key commands (one character of
// Settings.KeyboardCommands per command), the Alt keys for navigation, the
// direct entry of a frequency on the display's digit cells, and the Ctrl
// shortcuts the commands give their menu items.
//
// The window sees every key before the control that has the focus (an
// application event filter), so a focused slider or button cannot take a
// command key first. Keys with Ctrl held never run a command: they are the
// menu items' shortcuts, and Ctrl+letter produces a control character.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>

#include <array>

#include "controls/Display.h"
#include "main/MainWindow.h"
#include "model/ColorNames.h"
#include "model/KeyboardCommands.h"
#include "radiocards/RadioCard.h"

namespace {

// The handler of each command; only the reserved position has none.
struct tCommandHandler {
    TKeyboardCommand Command;
    void (tdMain::*Handler)();
};

constexpr std::array<tCommandHandler, cmCommandCount> kHandlers{{
    {cmVolumeUp, &tdMain::Volume_Up},
    {cmVolumeDown, &tdMain::Volume_Down},
    {cmVolumeTo0, &tdMain::Volume_0},
    {cmMixer, &tdMain::Volume_Mixer},
    {cmMuteOnOff, &tdMain::Volume_Mute},
    {cmDecFreq, &tdMain::Actions_TunePrev},
    {cmIncFreq, &tdMain::Actions_TuneNext},
    {cmDecStep, &tdMain::Actions_StepDec},
    {cmIncStep, &tdMain::Actions_StepInc},
    {cmSleepOnOff, &tdMain::Actions_Sleep},
    {cmAlarmOnOff, &tdMain::Actions_Alarm},
    {cmScanLeft, &tdMain::Actions_ScanPrev},
    {cmScanRight, &tdMain::Actions_ScanNext},
    {cmStopScan, &tdMain::Actions_StopScan},
    {cmEditFavs, &tdMain::Stations_EditPresets},
    {cmSetup, &tdMain::Options_Settings},
    {cmOrganize, &tdMain::Stations_Organize},
    {cmProgr, &tdMain::Actions_Prog},
    {cmExit, &tdMain::File_Exit},
    {cmJump, &tdMain::Actions_Jump},
    {cmOnTop, &tdMain::Display_AlwaysOnTop},
    {cmStereo, &tdMain::Actions_Stereo},
    {cmChangeStyle, &tdMain::Display_Cycle},
    {cmClear, &tdMain::Stations_Clear},
    {cmClearAll, &tdMain::Stations_ClearAll},
    {cmMemory, &tdMain::Stations_Memory},
    {cmRename, &tdMain::Stations_Rename},
    {cmHelp, &tdMain::Help_Topics},
    {cmAbout, &tdMain::Help_About},
    {cmReserved, nullptr},        // bound to nothing
    {cmLoadScript, &tdMain::File_LoadScript},
    {cmLoadPresets, &tdMain::File_LoadPresets},
    {cmScanner, &tdMain::Stations_Scanner},
    {cmSignalStrenght, &tdMain::Options_SetSignalStrenght},
    {cmStartStopRecord, &tdMain::Wave_Recording},
    {cmSaveWave, &tdMain::Wave_Archive},
    {cmEventManager, &tdMain::Wave_RPManager},
    {cmStartStopEvent, &tdMain::Wave_RPHandler},
    {cmPresetsList, &tdMain::Stations_PresetsList},
}};

static_assert([] {
    for (int i = 0; i < cmCommandCount; ++i)
        if (kHandlers[i].Command != i)
            return false;
    return true;
}(), "the handler table follows the command numbers");

// Hands the main window's keys to its key handler before any control sees them.
class tKeyPreview : public QObject {
public:
    explicit tKeyPreview(tdMain *Window) : QObject(Window), window_(Window) {}

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::KeyPress && Watched->isWidgetType() &&
            static_cast<QWidget *>(Watched)->window() == window_)
            return window_->KeyManager(*static_cast<QKeyEvent *>(Event));
        return QObject::eventFilter(Watched, Event);
    }

private:
    tdMain *window_;
};

}  // namespace

void tdMain::InitKeyboard()
{
    if (qApp)
        qApp->installEventFilter(new tKeyPreview(this));
}

void tdMain::RunKeyboardCommand(int n)
{
    const tKeyboardCommandInfo *info = KeyboardCommandInfo(n, edition());
    if (!info || info->Command == cmReserved)
        return;
    if (KeyboardCommandWatch && !KeyboardCommandWatch(info->Command))
        return;
    if (auto handler = kHandlers[info->Command].Handler)
        (this->*handler)();
}

bool tdMain::KeyManager(const QKeyEvent &Key)
{
    const Qt::KeyboardModifiers mods = Key.modifiers();
    if (mods & Qt::AltModifier) {
        switch (Key.key()) {
        case Qt::Key_PageUp: btNextPrevTopClick(); return true;
        case Qt::Key_PageDown: btNextPrevBottomClick(); return true;
        case Qt::Key_Left: Actions_TunePrev(); return true;
        case Qt::Key_Right: Actions_TuneNext(); return true;
        case Qt::Key_Up: Volume_Up(); return true;
        case Qt::Key_Down: Volume_Down(); return true;
        case Qt::Key_Insert: Actions_ScanPrev(); return true;
        case Qt::Key_Delete: Actions_ScanNext(); return true;
        default: return false;  // menu mnemonics stay with the menu bar
        }
    }
    switch (Key.key()) {
    case Qt::Key_Backspace:
        if (DirectEntryActive)
            directEntryBackspace();
        return DirectEntryActive;
    case Qt::Key_Clear:
        Actions_StopScan();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (DirectEntryActive)
            completeDirectEntry();
        else
            startDirectEntry();
        return true;
    case Qt::Key_Escape:
        if (!DirectEntryActive)
            return false;
        CancelDirectEntry();
        return true;
    default:
        break;
    }
    // The character the key produces; none with Ctrl (the shortcuts').
    const QString text = Key.text();
    const QChar c = text.size() == 1 && !(mods & Qt::ControlModifier) ? text.at(0).toUpper() : QChar();
    const bool printable = !c.isNull() && c.unicode() >= 0x20 && c.unicode() != 0x7f;
    if (DirectEntryActive) {
        // Only the digits of the main keyboard, not the keypad's.
        if (!printable || !c.isDigit() || c.unicode() > '9' || (mods & Qt::KeypadModifier))
            return false;
        directEntryDigit(c);
        return true;
    }
    if (!printable)
        return false;
    const int pos = static_cast<int>(Settings.KeyboardCommands.indexOf(c)) + 1;
    const std::optional<int> n = KeyPosToCommand(pos, edition());
    if (!n)
        return false;
    RunKeyboardCommand(*n);
    return true;
}

// ---- Direct entry ----

namespace {

// The first digit cell of an entry and the number of digits it takes.
struct tEntryCells {
    int First;
    int Count;
};
tEntryCells entryCells(tBand Band) { return Band == bFM ? tEntryCells{1, 6} : tEntryCells{3, 4}; }

}  // namespace

void tdMain::startDirectEntry()
{
    const tEntryCells cells = entryCells(card_->Band());
    for (int i = cells.First; i < cells.First + cells.Count; ++i)
        Dig(i)->setDigit('X');
    DirectEntryDigits.clear();
    DirectEntryActive = true;
    DirectEntryBlink = false;
}

void tdMain::directEntryDigit(QChar Digit)
{
    const tEntryCells cells = entryCells(card_->Band());
    if (DirectEntryDigits.size() >= cells.Count)
        return;
    DirectEntryDigits += Digit;
    Dig(cells.First + static_cast<int>(DirectEntryDigits.size()) - 1)->setDigit(static_cast<unsigned char>(Digit.toLatin1()));
    if (DirectEntryDigits.size() == cells.Count)
        completeDirectEntry();
}

void tdMain::directEntryBackspace()
{
    if (DirectEntryDigits.isEmpty())
        return;
    const tEntryCells cells = entryCells(card_->Band());
    TDisplay *cell = Dig(cells.First + static_cast<int>(DirectEntryDigits.size()) - 1);
    DirectEntryDigits.chop(1);
    cell->setDigit('X');
    cell->setOnColor(ColorFromIndex(Settings.Foreground));
}

void tdMain::completeDirectEntry()
{
    const tBand band = card_->Band();
    const tEntryCells cells = entryCells(band);
    const QString digits = DirectEntryDigits.leftJustified(cells.Count, QLatin1Char('0'), true);
    // TuneTo ends the entry; the tuning path keeps the frequency in the band.
    TuneTo(band, false, digits.toInt() / 1000.0);
}

// ---- Menu shortcuts ----

void tdMain::ApplyMenuShortcuts()
{
    // The shortcuts given last time go first: a command whose key is no
    // longer a letter or digit, or whose key moved to another command,
    // would leave an item with a stale shortcut, and two items with one
    // shortcut make neither fire.
    for (const QPointer<QAction> &item : menuShortcuts_)
        if (item)
            item->setShortcut(QKeySequence());
    menuShortcuts_.clear();
    const Edition ed = edition();
    const QString &keys = Settings.KeyboardCommands;
    for (int p = 1; p <= KeyboardCommandCount(ed) && p <= keys.size(); ++p) {
        const QChar c = keys.at(p - 1);
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
            continue;
        const tKeyboardCommandInfo *info = KeyboardCommandInfo(*KeyPosToCommand(p, ed), ed);
        if (!info->MenuItem)
            continue;
        QAction *item = findChild<QAction *>(QLatin1String(info->MenuItem));
        if (!item)
            continue;
        item->setShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier, static_cast<Qt::Key>(c.unicode()))));
        // Qt ignores the shortcut of an item that sits only in a hidden menu
        // bar; on the window as well, it works while the bar is hidden.
        addAction(item);
        menuShortcuts_.append(item);
    }
}
