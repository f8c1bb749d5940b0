// The main window's remote side: the DDE conversation with its items and
// poke handlers, DDE macros, the macro host and the command line.
#include "main/MainWindowDde.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>

#include <cstddef>
#include <iterator>
#include <utility>

#include "main/MainWindow.h"
#include "model/TextHelpers.h"
#include "platform/Edition.h"
#include "radiocards/RadioCard.h"

// ---------------------------------------------------------------- item names

QStringList DdeSysItemNames()
{
    // The colour and digit-style items follow OnTop; the items from
    // PresetsList on are not listed.
    QStringList names;
    for (const tDdeItemRow &row : kDdeItems) {
        if (row.Item == tDdeItem::PresetsList)
            break;
        names << QLatin1String(row.Name);
        if (row.Item == tDdeItem::OnTop)
            for (const tColorSettingRow &colour : kColorSettings)
                names << QLatin1String(colour.DdeItem);
    }
    return names;
}

QStringList DdeItemNames()
{
    QStringList names = DdeSysItemNames();
    for (std::size_t i = static_cast<std::size_t>(tDdeItem::PresetsList); i < std::size(kDdeItems); ++i)
        names << QLatin1String(kDdeItems[i].Name);
    return names;
}

QStringList DdeEditionItemNames()
{
    QStringList names = DdeItemNames();
    if (!hasRecording()) {
        for (const tDdeItemRow &row : kDdeItems)
            if (row.RecordingOnly)
                names.removeAll(QLatin1String(row.Name));
    }
    return names;
}

// ---------------------------------------------------------------- item table

tConvDdeItems::tConvDdeItems() : conv_(ddeDefaultServiceName(), QStringLiteral("Kelvano"))
{
    for (const QString &name : DdeEditionItemNames())
        conv_.addItem(name);
    conv_.item(DdeItemName(tDdeItem::SysItems))->setLines(DdeSysItemNames());
    conv_.item(DdeItemName(tDdeItem::Topics))->setText(QStringLiteral("Kelvano"));
    conv_.item(DdeItemName(tDdeItem::Formats))->setText(QStringLiteral("Plain text"));
}

void tConvDdeItems::SetItemText(const QString &Item, const QString &Text)
{
    // Items the edition lacks (Recorder in the small one) are not written.
    if (DdeServerItem *it = conv_.item(Item))
        it->setText(Text);
}

QString tConvDdeItems::ItemText(const QString &Item) const
{
    const DdeServerItem *it = conv_.item(Item);
    return it ? it->text() : QString();
}

// ---------------------------------------------------------------- the remote side

tMainRemote::tMainRemote(tdMain &Window, tConvDdeItems &Items, tWarningPrompt *Prompt)
    : w_(Window),
      items_(Items),
      conv_(Items.Conv()),
      interpreter_(*this),
      errors_(*this, Prompt ? *Prompt : dialogPrompt_),
      runner_(interpreter_, errors_)
{
    conv_.SetBusy([this] { return GetBusy(); });
}

tMainRemote::~tMainRemote()
{
    runner_.Scripter().stop();
    conv_.stop();
    // The conversation outlives the window: nothing may call back into it.
    conv_.SetBusy(nullptr);
    conv_.SetOnExecuteMacro(nullptr);
    for (DdeServerItem *it : conv_.items())
        it->SetOnPokeData(nullptr);
}

tMainRemote::tHandlerScope::tHandlerScope(tMainRemote &Remote) : remote_(Remote) { ++remote_.handlerDepth_; }

tMainRemote::tHandlerScope::~tHandlerScope()
{
    if (--remote_.handlerDepth_ > 0 || !remote_.pendingQuit_)
        return;
    std::function<void()> quit = std::move(remote_.pendingQuit_);
    remote_.pendingQuit_ = nullptr;
    QTimer::singleShot(0, &remote_.w_, std::move(quit));
}

void tMainRemote::RequestQuit(std::function<void()> Quit)
{
    quitRequested_ = true;
    runner_.Scripter().stop();
    if (handlerDepth_ > 0)
        pendingQuit_ = std::move(Quit);
    else
        QTimer::singleShot(0, &w_, std::move(Quit));
}

void tMainRemote::HandlePoke(const QString &Item, bool Capable, const tPokeAction &Act)
{
    if (GetBusy() || !Capable || GetQuitting())
        return;
    DdeServerItem *it = conv_.item(Item);
    if (!it)
        return;
    tHandlerScope scope(*this);
    errors_.ShowDDEActivity();
    const QString text = it->text().trimmed().toUpper();
    errors_.SetLastCommandText(text);
    QString echo = text;
    QString error;
    try {
        error = Act(text, echo);
    } catch (...) {
        errors_.HideDDEActivity();
        throw;
    }
    if (error.isEmpty()) {
        it->setText(echo);
        errors_.HideDDEActivity();
    } else {
        errors_.HideDDEActivity();
        errors_.ReportPokeError(it->name(), error);
    }
}

QString tMainRemote::Run(const QString &Command)
{
    QString error;
    interpreter_.ExecuteCommand(Command, error);
    return error;
}

// ---- tRemoteHost ----

bool tMainRemote::GetBusy() const { return w_.Busy; }
void tMainRemote::SetBusy(bool Value) { w_.Busy = Value; }
uint8_t tMainRemote::GetBadCommandLine() const { return w_.Settings.BadCommandLine; }
uint8_t tMainRemote::GetBadDDEMacro() const { return w_.Settings.BadDDEMacro; }
bool tMainRemote::GetDDEActivityOn() const { return w_.Settings.DDEActivityOn; }
bool tMainRemote::GetDDEWarnings() const { return w_.Settings.DDEWarnings; }

void tMainRemote::SetDDEActivityVisible(bool Visible)
{
    QLabel *label = w_.DDEActivityLabel();
    // Already so (a macro shows it for each of its lines): nothing to do.
    if (!label || label->isHidden() != Visible)
        return;
    label->setVisible(Visible);
    // Shown, it is drawn at once, before the command runs and maybe blocks
    // (a card's delays, a long macro): only the label's own place is
    // painted, and no other event is handled here. Hidden, it goes with the
    // command's other changes in the one paint pass after the handler
    // returns.
    if (Visible)
        label->repaint();
    // Painting the label leaves a deferred update of it behind; it is already
    // drawn.
    QCoreApplication::removePostedEvents(label, QEvent::UpdateLater);
}

void tMainRemote::SetDdeItemText(const QString &Item, const QString &Text) { items_.SetItemText(Item, Text); }
QWidget *tMainRemote::DialogOwner() const { return &w_; }
bool tMainRemote::GetQuitting() const { return quitRequested_ || w_.quitting(); }
void tMainRemote::TakeWaitingCalls() { conv_.takeWaitingCalls(); }

// ---- tMacroHost: state ----

TRadioCard &tMainRemote::RadioCard() const { return w_.RadioCard(); }
bool tMainRemote::GetStereoOn() const { return w_.StereoOn; }
void tMainRemote::SetStereo(bool On) { w_.SetStereo(On, tdMain::StereoItem::Last); }
void tMainRemote::SetMute(bool On) { w_.SetMute(On); }
bool tMainRemote::GetScanning() const { return w_.Scanning; }
int tMainRemote::GetCurrentPreset() const { return w_.Settings.CurrentPreset; }
const tPresetsP &tMainRemote::GetPresetTable() const { return w_.PresetTable; }
bool tMainRemote::GetMenuHidden() const { return w_.Settings.MenuHidden; }
void tMainRemote::SetMenuHidden(bool Value) { w_.Settings.MenuHidden = Value; }
bool tMainRemote::GetFormHidden() const { return w_.FormHidden; }
bool tMainRemote::GetAlwaysOnTop() const { return w_.Settings.AlwaysOnTop; }
void tMainRemote::SetAlwaysOnTop(bool Value) { w_.Settings.AlwaysOnTop = Value; }
int tMainRemote::GetWindowLeft() const { return w_.FramePos().x(); }
int tMainRemote::GetWindowTop() const { return w_.FramePos().y(); }
uint8_t tMainRemote::GetColorSetting(tColorSetting Setting) const { return w_.ColorSettingValue(Setting); }
void tMainRemote::SetColorSetting(tColorSetting Setting, uint8_t Value) { w_.ColorSettingValue(Setting) = Value; }
void tMainRemote::SetAlarm(bool On) { w_.SetAlarm(On); }
void tMainRemote::SetAlarmHour(int Value) { w_.Settings.AlarmHour = Value; }
void tMainRemote::SetAlarmMinute(int Value) { w_.Settings.AlarmMinute = Value; }
void tMainRemote::SetAlarmPreset(int Value) { w_.Settings.AlarmPreset = static_cast<uint8_t>(Value); }
void tMainRemote::SetSleep(bool On, int Minutes) { w_.SetSleep(On, Minutes); }
bool tMainRemote::GetRecordButtonDown() const { return w_.RecordButtonDown(); }
void tMainRemote::SetRecordButtonDown(bool Down) { w_.SetRecordButtonDown(Down); }

// ---- tMacroHost: timers ----

void tMainRemote::SetScripterInterval(int IntervalMs) { runner_.SetInterval(IntervalMs); }

// ---- tMacroHost: operations ----

int tMainRemote::TuneTo(tBand Band, bool SkipPresetMatch, double Frequency)
{
    return w_.TuneTo(Band, SkipPresetMatch, Frequency);
}
void tMainRemote::SelectPreset(int n, bool Tune) { w_.SelectPreset(n, Tune); }
void tMainRemote::StorePreset(int n, const QString &Name, bool Stereo) { w_.StorePreset(n, Name, Stereo); }
void tMainRemote::ClearPreset(int n) { w_.ClearPreset(n); }
void tMainRemote::ClearAllPresets() { w_.ClearAllPresets(); }

void tMainRemote::Actions_ScanPrev() { w_.Actions_ScanPrev(); }
void tMainRemote::Actions_ScanNext() { w_.Actions_ScanNext(); }

void tMainRemote::Actions_Stereo() { w_.Actions_Stereo(); }

// The mute toggle of the volume panel.
void tMainRemote::Volume_Mute() { w_.Volume_Mute(); }

void tMainRemote::UpdateMuteDisplay() { w_.UpdateMuteDisplay(); }

// The window's routine publishes Strenght itself; a card without a
// threshold (or the AM band) takes none, so nothing is published then.
void tMainRemote::SetSignalThreshold(int Value) { w_.SetSignalThreshold(Value); }

void tMainRemote::SelectLayout(int n) { w_.SelectLayout(n); }
void tMainRemote::Display_AlwaysOnTop() { w_.Display_AlwaysOnTop(); }
void tMainRemote::ApplyAlwaysOnTop() { w_.ApplyAlwaysOnTop(); }

void tMainRemote::ApplyMenuVisibility() { w_.ApplyMenuVisibility(); }
void tMainRemote::Do_HSM() { w_.Do_HSM(); }
void tMainRemote::Do_Hide() { w_.Do_Hide(); }
void tMainRemote::Do_Show() { w_.Do_Show(); }
void tMainRemote::CenterWindow() { w_.CenterWindow(); }
void tMainRemote::MoveWindowTo(int X, int Y) { w_.MoveWindowTo(X, Y); }

void tMainRemote::HideMenuIcons() { w_.HideMenuIcons(); }
void tMainRemote::ApplyDisplayColours() { w_.ApplyDisplayColours(); }
void tMainRemote::ApplyButtonColours() { w_.ApplyButtonColours(); }

void tMainRemote::Wave_Recording() { recordError_ = w_.RecordForRemote(&tdMain::Wave_Recording); }
void tMainRemote::btRecordClick() { recordError_ = w_.RecordForRemote(&tdMain::btRecordClick); }
QString tMainRemote::TakeRecordError() { return std::exchange(recordError_, QString()); }

void tMainRemote::Options_Settings() { w_.Options_Settings(); }
void tMainRemote::QuitProgram(bool MuteCard) { w_.QuitProgram(MuteCard); }

void tMainRemote::PublishVolume(int Percent) { w_.PublishVolume(Percent); }
void tMainRemote::PublishHideMenu(bool Hidden) { w_.PublishHideMenu(Hidden); }
void tMainRemote::PublishOnTop(bool On) { w_.PublishOnTop(On); }
void tMainRemote::PublishColorSetting(tColorSetting Setting, uint8_t Value) { w_.PublishColorSetting(Setting, Value); }

// ---------------------------------------------------------------- the window's part

void tdMain::InitDdeServer(bool OnSessionBus, tWarningPrompt *Prompt)
{
    if (!remote_) {
        remote_ = std::make_shared<tMainRemote>(*this, *items_, Prompt);
        DdeServerConv &conv = remote_->Conv();

        struct Handler {
            tDdeItem item;
            void (tdMain::*handler)();
        };
        static const Handler handlers[] = {
            {tDdeItem::Frequency, &tdMain::WriteFrequency}, {tDdeItem::Band, &tdMain::WriteBand},
            {tDdeItem::Stereo, &tdMain::WriteStereo},       {tDdeItem::Preset, &tdMain::WritePreset},
            {tDdeItem::Mute, &tdMain::WriteMute},           {tDdeItem::Volume, &tdMain::WriteVolume},
            {tDdeItem::HideMenu, &tdMain::WriteHideMenu},   {tDdeItem::HideForm, &tdMain::WriteHideForm},
            {tDdeItem::PosXY, &tdMain::WritePosXY},         {tDdeItem::Layout, &tdMain::WriteLayout},
            {tDdeItem::OnTop, &tdMain::WriteOnTop},         {tDdeItem::Scan, &tdMain::DoScan},
            {tDdeItem::Off, &tdMain::DoOff},                {tDdeItem::Clear, &tdMain::DoClear},
            {tDdeItem::Memory, &tdMain::DoMemory},          {tDdeItem::Alarm, &tdMain::DoAlarm},
            {tDdeItem::Sleep, &tdMain::DoSleep},            {tDdeItem::Strenght, &tdMain::WriteStrenght},
            {tDdeItem::Recorder, &tdMain::WriteRecorder},
        };
        for (const Handler &h : handlers) {
            if (DdeServerItem *it = conv.item(DdeItemName(h.item))) {
                const auto handler = h.handler;
                it->SetOnPokeData([this, handler](DdeServerItem *) { (this->*handler)(); });
            }
        }
        // The colour and digit-style items share one handler.
        for (const tColorSettingRow &row : kColorSettings) {
            const tColorSetting setting = row.Setting;
            conv.item(QLatin1String(row.DdeItem))->SetOnPokeData([this, setting](DdeServerItem *) {
                WriteColorSetting(setting);
            });
        }
        conv.SetOnExecuteMacro([this](const DdeLines &Lines) { KelvanoExecuteMacro(Lines); });
        // A handler that raised: the program's own handling, as for any
        // other event; the caller gets an error answer from the conversation.
        conv.SetOnHandlerFailure([this] { AppException(); });
    }
    if (OnSessionBus && !remote_->Conv().isRunning())
        remote_->Conv().start(QDBusConnection::sessionBus());
}

void tdMain::publishKeptItems()
{
    // A poke that came while the dialog was open only left its text in its
    // item; the item shows what holds now (and changes, and is told, only
    // where that differs). Busy is cleared in scopes' ends: nothing may
    // raise from here.
    if (!remote_)
        return;
    try {
        for (const QString &item : remote_->Conv().takeKeptPokes())
            PublishItemState(item);
    } catch (...) {
        AppException();
    }
}

DdeServerConv *tdMain::DdeConversation() const { return remote_ ? &remote_->Conv() : nullptr; }

void tdMain::StartCommandLine(const QStringList &Params)
{
    if (!remote_)
        InitDdeServer(false);
    remote_->Runner().Start(SplitCommandLine(JoinCommandLine(Params)));
}

void tdMain::KelvanoExecuteMacro(const DdeLines &Lines)
{
    if (!remote_ || remote_->QuitRequested())
        return;
    tMainRemote::tHandlerScope scope(*remote_);
    remote_->Errors().ExecuteMacro(Lines, remote_->Interpreter());
}

void tdMain::ExecuteCommand(const QString &Text, QString &ErrorText)
{
    if (!remote_)
        InitDdeServer(false);
    remote_->Interpreter().ExecuteCommand(Text, ErrorText);
}

void tdMain::ShowDDEActivity()
{
    if (remote_)
        remote_->Errors().ShowDDEActivity();
}

void tdMain::HideDDEActivity()
{
    if (remote_)
        remote_->Errors().HideDDEActivity();
}


void tdMain::QuitProgram(bool MuteCard)
{
    if (quitting_ || (remote_ && remote_->QuitRequested()))
        return;
    if (!remote_)
        InitDdeServer(false);
    rememberWindowPlace();
    ResizeHandlerAttached = false;
    // A running scan ends at its next step, so the handler that runs it
    // returns and the program end below can follow.
    StopScanRequest = true;
    // The caller (a poke, a macro, the command line) finishes first, so a
    // client gets its reply; the program then ends from the event loop.
    remote_->RequestQuit([this, MuteCard] {
        if (quitting_)
            return;
        // A running recording is finished and the temporary file removed,
        // without any question.
        CloseSequence();
        if (MuteCard)
            card_->Close();
        SaveAndQuit();
    });
}
