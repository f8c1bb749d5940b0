// The main window's remote side: the DDE conversation with its items and
// poke handlers, DDE macros, the macro host and the command line.
#include "main/MainWindowDde.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>

#include "model/ColorNames.h"
#include "main/MainWindow.h"
#include "model/TextHelpers.h"
#include "platform/Edition.h"
#include "radiocards/RadioCard.h"

// ---------------------------------------------------------------- item names

QStringList DdeSysItemNames()
{
    return {
        QStringLiteral("Frequency"),   QStringLiteral("Band"),        QStringLiteral("Stereo"),
        QStringLiteral("Preset"),      QStringLiteral("Mute"),        QStringLiteral("Volume"),
        QStringLiteral("HideMenu"),    QStringLiteral("HideForm"),    QStringLiteral("PosXY"),
        QStringLiteral("Layout"),      QStringLiteral("OnTop"),       QStringLiteral("DspDigitsST"),
        QStringLiteral("DspDigitsFG"), QStringLiteral("DspDigitsBG"), QStringLiteral("DspText"),
        QStringLiteral("DspFlags"),    QStringLiteral("DspPanel"),    QStringLiteral("BtnGeneric"),
        QStringLiteral("BtnPresetFM"), QStringLiteral("BtnPresetAM"), QStringLiteral("BtnPresetNA"),
        QStringLiteral("ScnStereo"),   QStringLiteral("ScnMono"),     QStringLiteral("ScnPanel"),
        QStringLiteral("ScnText"),     QStringLiteral("ScnAxis"),     QStringLiteral("Scan"),
        QStringLiteral("Off"),         QStringLiteral("Clear"),       QStringLiteral("Memory"),
        QStringLiteral("Alarm"),       QStringLiteral("Sleep"),       QStringLiteral("Hardware"),
        QStringLiteral("Strenght"),    QStringLiteral("Recorder"),    QStringLiteral("RadioPrograms"),
    };
}

QStringList DdeItemNames()
{
    QStringList names = DdeSysItemNames();
    names << QStringLiteral("PresetsList") << QStringLiteral("SysItems") << QStringLiteral("Topics")
          << QStringLiteral("Formats");
    return names;
}

QStringList DdeEditionItemNames()
{
    QStringList names = DdeItemNames();
    if (!hasRecording()) {
        names.removeAll(QStringLiteral("Recorder"));
        names.removeAll(QStringLiteral("RadioPrograms"));
    }
    return names;
}

// ---------------------------------------------------------------- item table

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

tMainRemote::tMainRemote(tdMain &Window, tWarningPrompt *Prompt)
    : w_(Window),
      conv_(ddeDefaultServiceName(), QStringLiteral("Kelvano")),
      items_(conv_),
      interpreter_(*this),
      errors_(*this, Prompt ? *Prompt : dialogPrompt_),
      runner_(interpreter_, errors_)
{
    conv_.Busy = [this] { return GetBusy(); };
    sleep_.setObjectName(QStringLiteral("TSleep"));
    // The alarm and sleep part owns what the expiry does to the radio; here
    // the sleep only ends.
    connect(&sleep_, &QTimer::timeout, this, [this] {
        sleep_.stop();
        w_.SleepOn = false;
        w_.UpdateSleepDisplay();
    });
}

tMainRemote::~tMainRemote()
{
    runner_.Scripter().stop();
    sleep_.stop();
    conv_.stop();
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
    errors_.LastCommandText = text;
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
    if (w_.DDEActivity)
        w_.DDEActivity->setVisible(Visible);
}

void tMainRemote::SetDdeItemText(const QString &Item, const QString &Text) { items_.SetItemText(Item, Text); }
QWidget *tMainRemote::DialogOwner() const { return &w_; }
bool tMainRemote::GetQuitting() const { return quitRequested_ || w_.quitting(); }

// ---- tMacroHost: state ----

TRadioCard &tMainRemote::RadioCard() const { return w_.RadioCard(); }
bool tMainRemote::GetStereoOn() const { return w_.StereoOn; }
void tMainRemote::SetStereoOn(bool Value) { w_.StereoOn = Value; }
bool tMainRemote::GetMuteOn() const { return w_.MuteOn; }
void tMainRemote::SetMuteOn(bool Value) { w_.MuteOn = Value; }
bool tMainRemote::GetScanning() const { return w_.Scanning; }
int tMainRemote::GetCurrentPreset() const { return w_.Settings.CurrentPreset; }
const tPresetsP &tMainRemote::GetPresetTable() const { return w_.PresetTable; }
bool tMainRemote::GetMenuHidden() const { return w_.Settings.MenuHidden; }
void tMainRemote::SetMenuHidden(bool Value) { w_.Settings.MenuHidden = Value; }
bool tMainRemote::GetFormHidden() const { return w_.FormHidden; }
bool tMainRemote::GetAlwaysOnTop() const { return w_.Settings.AlwaysOnTop; }
void tMainRemote::SetAlwaysOnTop(bool Value) { w_.Settings.AlwaysOnTop = Value; }
int tMainRemote::GetWindowLeft() const { return w_.pos().x(); }
int tMainRemote::GetWindowTop() const { return w_.pos().y(); }
uint8_t tMainRemote::GetStyle() const { return w_.Settings.Style; }
void tMainRemote::SetStyle(uint8_t Value) { w_.Settings.Style = Value; }

uint8_t tMainRemote::GetColorSetting(tColorSetting Setting) const
{
    switch (Setting) {
    case tColorSetting::Foreground: return w_.Settings.Foreground;
    case tColorSetting::Background: return w_.Settings.Background;
    case tColorSetting::ColorText: return w_.Settings.ColorText;
    case tColorSetting::ColorFlag: return w_.Settings.ColorFlag;
    case tColorSetting::ColorPanel: return w_.Settings.ColorPanel;
    case tColorSetting::ColorGenericButton: return w_.Settings.ColorGenericButton;
    case tColorSetting::ColorFavAssButtonFM: return w_.Settings.ColorFavAssButtonFM;
    case tColorSetting::ColorFavAssButtonAM: return w_.Settings.ColorFavAssButtonAM;
    case tColorSetting::ColorFavNotAssButton: return w_.Settings.ColorFavNotAssButton;
    case tColorSetting::ScannerStereo: return w_.Settings.ScannerStereo;
    case tColorSetting::ScannerMono: return w_.Settings.ScannerMono;
    case tColorSetting::ScannerBackground: return w_.Settings.ScannerBackground;
    case tColorSetting::ScannerText: return w_.Settings.ScannerText;
    case tColorSetting::ScannerAxis: return w_.Settings.ScannerAxis;
    }
    return 0;
}

void tMainRemote::SetColorSetting(tColorSetting Setting, uint8_t Value)
{
    switch (Setting) {
    case tColorSetting::Foreground: w_.Settings.Foreground = Value; break;
    case tColorSetting::Background: w_.Settings.Background = Value; break;
    case tColorSetting::ColorText: w_.Settings.ColorText = Value; break;
    case tColorSetting::ColorFlag: w_.Settings.ColorFlag = Value; break;
    case tColorSetting::ColorPanel: w_.Settings.ColorPanel = Value; break;
    case tColorSetting::ColorGenericButton: w_.Settings.ColorGenericButton = Value; break;
    case tColorSetting::ColorFavAssButtonFM: w_.Settings.ColorFavAssButtonFM = Value; break;
    case tColorSetting::ColorFavAssButtonAM: w_.Settings.ColorFavAssButtonAM = Value; break;
    case tColorSetting::ColorFavNotAssButton: w_.Settings.ColorFavNotAssButton = Value; break;
    case tColorSetting::ScannerStereo: w_.Settings.ScannerStereo = Value; break;
    case tColorSetting::ScannerMono: w_.Settings.ScannerMono = Value; break;
    case tColorSetting::ScannerBackground: w_.Settings.ScannerBackground = Value; break;
    case tColorSetting::ScannerText: w_.Settings.ScannerText = Value; break;
    case tColorSetting::ScannerAxis: w_.Settings.ScannerAxis = Value; break;
    }
}

void tMainRemote::SetAlarmOn(bool Value) { w_.AlarmOn = Value; }
void tMainRemote::SetAlarmHour(int Value) { w_.Settings.AlarmHour = Value; }
void tMainRemote::SetAlarmMinute(int Value) { w_.Settings.AlarmMinute = Value; }
void tMainRemote::SetAlarmPreset(int Value) { w_.Settings.AlarmPreset = static_cast<uint8_t>(Value); }
void tMainRemote::SetSleepOn(bool Value) { w_.SleepOn = Value; }
void tMainRemote::SetSleepMinutes(int Value) { w_.SleepMinutes = Value; }
bool tMainRemote::GetRecordButtonDown() const { return w_.QuickRecordingOn; }
void tMainRemote::SetRecordButtonDown(bool Down) { w_.QuickRecordingOn = Down; }

// ---- tMacroHost: timers ----

void tMainRemote::StopSleepTimer() { sleep_.stop(); }

void tMainRemote::RestartSleepTimer(int IntervalMs)
{
    sleep_.stop();
    sleep_.setInterval(IntervalMs);
    sleep_.start();
}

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

// The scans of the main window are not built yet: a scan request finds
// nothing and leaves the radio where it is.
void tMainRemote::Actions_ScanPrev() {}
void tMainRemote::Actions_ScanNext() {}

void tMainRemote::Actions_Stereo() { w_.Actions_Stereo(); }

// The mute toggle of the volume panel.
void tMainRemote::Volume_Mute()
{
    TRadioCard &card = w_.RadioCard();
    if (!CanMuteNow(card))
        return;
    w_.MuteOn = !w_.MuteOn;
    w_.PublishMute(w_.MuteOn);
    if (w_.MuteOn)
        card.Mute();
    else
        card.Unmute();
    w_.UpdateMuteDisplay();
}

void tMainRemote::UpdateMuteDisplay() { w_.UpdateMuteDisplay(); }
void tMainRemote::UpdateStereoDisplay() { w_.UpdateStereoDisplay(); }

// The window's routines publish Alarm, Sleep and Strenght themselves; a
// card without a threshold (or the AM band) takes none, so nothing is
// published then.
void tMainRemote::UpdateAlarmDisplay() { w_.UpdateAlarmDisplay(); }
void tMainRemote::UpdateSleepDisplay() { w_.UpdateSleepDisplay(); }
void tMainRemote::SetSignalThreshold(int Value) { w_.SetSignalThreshold(Value); }

void tMainRemote::Display_Complete() { w_.Display_Complete(); }
void tMainRemote::Display_Minimal() { w_.Display_Minimal(); }
void tMainRemote::Display_MinTuner() { w_.Display_MinTuner(); }
void tMainRemote::Display_MinPresets() { w_.Display_MinPresets(); }
void tMainRemote::Display_MinVolBtn() { w_.Display_MinVolBtn(); }
void tMainRemote::Display_MinVolBtnPre() { w_.Display_MinVolBtnPre(); }
void tMainRemote::Display_AlwaysOnTop() { w_.Display_AlwaysOnTop(); }
void tMainRemote::ApplyAlwaysOnTop() { w_.ApplyAlwaysOnTop(); }

void tMainRemote::ApplyMenuVisibility()
{
    w_.menuBar()->setVisible(!w_.Settings.MenuHidden);
}

void tMainRemote::Do_HSM()
{
    w_.Settings.MenuHidden = !w_.Settings.MenuHidden;
    w_.PublishHideMenu(w_.Settings.MenuHidden);
    ApplyMenuVisibility();
}

void tMainRemote::Do_Hide()
{
    w_.HideMainWindow();
    w_.PublishHideForm(true);
}

void tMainRemote::Do_Show()
{
    w_.ShowMainWindow();
    w_.PublishHideForm(false);
}

void tMainRemote::CenterWindow()
{
    const QScreen *screen = w_.screen() ? w_.screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        const QSize size = w_.frameGeometry().size();
        w_.move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
    }
    w_.PublishPosXY(w_.pos().x(), w_.pos().y());
}

void tMainRemote::MoveWindowTo(int X, int Y)
{
    w_.move(X, Y);
    w_.PublishPosXY(X, Y);
}

void tMainRemote::HideMenuIcons() { w_.HideMenuIcons(); }
void tMainRemote::ApplyDisplayColours() { w_.ApplyDisplayColours(); }
void tMainRemote::ApplyButtonColours() { w_.ApplyButtonColours(); }

// The recorder is not built yet: the quick recording is only a state that
// the Recorder item mirrors.
void tMainRemote::Wave_Recording()
{
    w_.QuickRecordingOn = !w_.QuickRecordingOn;
    w_.PublishRecorder(w_.QuickRecordingOn);
}

void tMainRemote::btRecordClick() { w_.PublishRecorder(w_.QuickRecordingOn); }

void tMainRemote::Options_Settings() { w_.Options_Settings(); }
void tMainRemote::QuitProgram(bool MuteCard) { w_.QuitProgram(MuteCard); }

void tMainRemote::PublishStereo(bool On) { w_.PublishStereo(On); }
void tMainRemote::PublishMute(bool On) { w_.PublishMute(On); }
void tMainRemote::PublishVolume(int Percent) { w_.PublishVolume(Percent); }
void tMainRemote::PublishHideMenu(bool Hidden) { w_.PublishHideMenu(Hidden); }
void tMainRemote::PublishOnTop(bool On) { w_.PublishOnTop(On); }
void tMainRemote::PublishDspDigitsST(uint8_t Style) { w_.PublishDspDigitsST(Style); }

void tMainRemote::PublishColorSetting(tColorSetting Setting, uint8_t Value)
{
    QString name;
    if (ColorSettingIsLed(Setting))
        LedColorName(Value, name);
    else
        ColorName(Value, name);
    items_.SetItemText(ColorSettingItem(Setting), name);
}

// ---------------------------------------------------------------- the window's part

void tdMain::InitDdeServer(bool OnSessionBus, tWarningPrompt *Prompt)
{
    if (!remote_) {
        remote_ = std::make_shared<tMainRemote>(*this, Prompt);
        DdeServerConv &conv = remote_->Conv();
        // What was published before the conversation existed is kept.
        IDdeItems *before = dde_;
        for (const QString &name : DdeEditionItemNames()) {
            DdeServerItem *it = conv.addItem(name);
            if (before)
                it->setText(before->ItemText(name));
        }
        conv.item(QStringLiteral("SysItems"))->setLines(DdeSysItemNames());
        conv.item(QStringLiteral("Topics"))->setText(QStringLiteral("Kelvano"));
        conv.item(QStringLiteral("Formats"))->setText(QStringLiteral("Plain text"));
        dde_ = &remote_->Items();

        struct Handler {
            const char *item;
            void (tdMain::*handler)();
        };
        static const Handler handlers[] = {
            {"Frequency", &tdMain::WriteFrequency},     {"Band", &tdMain::WriteBand},
            {"Stereo", &tdMain::WriteStereo},           {"Preset", &tdMain::WritePreset},
            {"Mute", &tdMain::WriteMute},               {"Volume", &tdMain::WriteVolume},
            {"HideMenu", &tdMain::WriteHideMenu},       {"HideForm", &tdMain::WriteHideForm},
            {"PosXY", &tdMain::WritePosXY},             {"Layout", &tdMain::WriteLayout},
            {"OnTop", &tdMain::WriteOnTop},             {"DspDigitsST", &tdMain::WriteDspDigitsST},
            {"DspDigitsFG", &tdMain::WriteDspDigitsFG}, {"DspDigitsBG", &tdMain::WriteDspDigitsBG},
            {"DspPanel", &tdMain::WriteDspPanel},       {"ScnStereo", &tdMain::WriteScnStereo},
            {"ScnMono", &tdMain::WriteScnMono},         {"ScnPanel", &tdMain::WriteScnPanel},
            {"ScnText", &tdMain::WriteScnText},         {"ScnAxis", &tdMain::WriteScnAxis},
            {"DspText", &tdMain::WriteDspText},         {"DspFlags", &tdMain::WriteDspFlags},
            {"BtnGeneric", &tdMain::WriteBtnGeneric},   {"BtnPresetFM", &tdMain::WriteBtnPresetFM},
            {"BtnPresetAM", &tdMain::WriteBtnPresetAM}, {"BtnPresetNA", &tdMain::WriteBtnPresetNA},
            {"Scan", &tdMain::DoScan},                  {"Off", &tdMain::DoOff},
            {"Clear", &tdMain::DoClear},                {"Memory", &tdMain::DoMemory},
            {"Alarm", &tdMain::DoAlarm},                {"Sleep", &tdMain::DoSleep},
            {"Strenght", &tdMain::WriteStrenght},       {"Recorder", &tdMain::WriteRecorder},
        };
        for (const Handler &h : handlers) {
            if (DdeServerItem *it = conv.item(QLatin1String(h.item))) {
                const auto handler = h.handler;
                it->OnPokeData = [this, handler](DdeServerItem *) { (this->*handler)(); };
            }
        }
        conv.OnExecuteMacro = [this](const QStringList &Lines) { KelvanoExecuteMacro(Lines); };
    }
    if (OnSessionBus && !remote_->Conv().isRunning())
        remote_->Conv().start(QDBusConnection::sessionBus());
}

DdeServerConv *tdMain::DdeConversation() const { return remote_ ? &remote_->Conv() : nullptr; }

void tdMain::StartCommandLine(const QStringList &Params)
{
    if (!remote_)
        InitDdeServer(false);
    remote_->Runner().Start(SplitCommandLine(JoinCommandLine(Params)));
}

void tdMain::KelvanoExecuteMacro(const QStringList &Lines)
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
    Settings.WindowX = pos().x();
    Settings.WindowY = pos().y();
    ResizeHandlerAttached = false;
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
