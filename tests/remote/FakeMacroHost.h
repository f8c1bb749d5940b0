#pragma once
// A main window stand-in for the macro language, the command-line runner
// and the error reporters: plain fields for the state, a log of every
// operation called, and a real tuner component on the emulated port bus
// (serial models run without a port: they keep band and frequency only).
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "model/Presets.h"
#include "platform/Clock.h"
#include "platform/FakeClock.h"
#include "radiocards/emulated/EmulatedPortBus.h"
#include "radiocards/RadioCard.h"
#include "radiocards/support_FakeMixer.h"
#include "remote/MacroLanguage.h"

class FakeMacroHost : public tMacroHost {
public:
    // soundCard: the card gets a mixer with a wave device.
    explicit FakeMacroHost(tModel model = mRadioTrack, bool soundCard = false)
    {
        // Stays null unless soundCard is set, so the card is built with no mixer.
        std::unique_ptr<::Mixer> mixer;
        if (soundCard)
            mixer = std::make_unique<FakeMixer>();
        // Built in the body, after clock and bus already exist as members.
        card = std::make_unique<TRadioCard>(bus, nullptr, clock, std::move(mixer));
        card->SetModel(model);
        const tDevCap &cap = DevCapsCatalogue()[model];
        // A model whose PortKind is 2 opens on its catalogue default port; any other kind gets
        // port 0, which the port-zero test shows keeps the card off the bus while it still holds
        // band and frequency.
        card->SetPort(cap.PortKind == 2 ? cap.DefaultPort : 0);
        card->SetVolumeLine(-1);
        card->Open();
        // Every host starts tuned to 98.0 mono, so snapshots and StorePreset begin from a known
        // frequency.
        card->Tune(false, bFM, 98.0);
        // Fills one entry per kColorSettings row, since GetColorSetting uses map::at, which throws
        // for a setting with no entry.
        for (const tColorSettingRow &row : kColorSettings)
            Colors[row.Setting] = FactoryValue(row);
    }

    // ---- Everything a command can change, for before/after comparisons ----
    struct Snapshot {
        // snapshot() fills these fields by position, so adding or moving one means changing
        // snapshot() and operator== in the same order.
        bool StereoOn, MuteOn, MenuHidden, FormHidden, AlwaysOnTop, AlarmOn, SleepOn,
            RecordButtonDown, Busy;
        int CurrentPreset, AlarmHour, AlarmMinute, AlarmPreset, SleepMinutes, Left, Top,
            ScripterInterval, SleepInterval;
        std::map<tColorSetting, uint8_t> Colors;
        tPresetsP Presets;
        QHash<QString, QString> Items;
        // The card fields are read from the card when the snapshot is taken, not from the host's
        // own flags.
        double CardFrequency;
        tBand CardBand;
        int CardVolume;
        bool CardStereo, CardMuted;
        // Calls, Quitting, Scanning, the bad-input counters, the activity-label fields and
        // RecordError are not part of Snapshot, so two equal snapshots can follow different calls.
        bool operator==(const Snapshot &o) const
        {
            return StereoOn == o.StereoOn && MuteOn == o.MuteOn && MenuHidden == o.MenuHidden &&
                   FormHidden == o.FormHidden && AlwaysOnTop == o.AlwaysOnTop &&
                   AlarmOn == o.AlarmOn && SleepOn == o.SleepOn &&
                   RecordButtonDown == o.RecordButtonDown && Busy == o.Busy &&
                   CurrentPreset == o.CurrentPreset && AlarmHour == o.AlarmHour &&
                   AlarmMinute == o.AlarmMinute && AlarmPreset == o.AlarmPreset &&
                   SleepMinutes == o.SleepMinutes && Left == o.Left && Top == o.Top &&
                   ScripterInterval == o.ScripterInterval && SleepInterval == o.SleepInterval &&
                   Colors == o.Colors && Presets == o.Presets &&
                   Items == o.Items && CardFrequency == o.CardFrequency &&
                   CardBand == o.CardBand && CardVolume == o.CardVolume &&
                   CardStereo == o.CardStereo && CardMuted == o.CardMuted;
        }
    };
    Snapshot snapshot() const
    {
        return Snapshot{StereoOn, MuteOn, MenuHidden, FormHidden, AlwaysOnTop, AlarmOn, SleepOn,
                        RecordButtonDown, Busy, CurrentPreset, AlarmHour, AlarmMinute,
                        AlarmPreset, SleepMinutes, Left, Top, ScripterInterval, SleepInterval,
                        Colors, PresetTable, Items, card->Frequency(), card->Band(),
                        card->Volume(), card->Stereo(), card->Muted()};
    }

    // Writes the preset straight into the table under the name "P<n>", e.g. storeFM(3, 101.5)
    // makes "P3" at 101.5 FM mono; nothing is logged and CurrentPreset is left alone.
    void storeFM(int n, double f, bool stereo = false)
    {
        ::StorePreset(PresetTable[n], QStringLiteral("P%1").arg(n), f, bFM, stereo);
    }

    // ---- The stand-in's state ----
    FakeClock clock;
    // Declared after clock, from which it is built.
    EmulatedPortBus bus{clock};
    std::unique_ptr<TRadioCard> card;

    bool Busy = false;
    uint8_t BadCommandLine = 0;
    uint8_t BadDDEMacro = 0;
    bool DDEActivityOn = true;
    bool DDEWarnings = false;
    bool Quitting = false;  // set by QuitProgram
    bool ActivityVisible = false;
    int ActivityShows = 0;
    int ActivityHides = 0;
    QHash<QString, QString> Items;

    bool StereoOn = false;
    bool MuteOn = false;
    bool Scanning = false;
    int CurrentPreset = 0;
    tPresetsP PresetTable;
    bool MenuHidden = false;
    bool FormHidden = false;
    bool AlwaysOnTop = false;
    int Left = 100;
    int Top = 50;
    std::map<tColorSetting, uint8_t> Colors;  // the colour and digit-style settings, at their factory values
    bool AlarmOn = false;
    int AlarmHour = 6;
    int AlarmMinute = 30;
    int AlarmPreset = 0;
    bool SleepOn = false;
    int SleepMinutes = 0;
    int SleepInterval = -1;  // -1 stopped
    bool RecordButtonDown = false;
    int ScripterInterval = -1;
    std::function<void(int)> onScripterInterval;
    // Runs inside an operation named here (e.g. a dialog that sets Busy).
    std::function<void(const QString &)> onCall;

    // One entry per logged call, in call order; e.g. SetStereo(true) appends
    // "UpdateStereoDisplay(ON)" then "Publish Stereo=ON".
    QStringList Calls;

    // ---- tRemoteHost ----
    bool GetBusy() const override { return Busy; }
    void SetBusy(bool Value) override { Busy = Value; }
    uint8_t GetBadCommandLine() const override { return BadCommandLine; }
    uint8_t GetBadDDEMacro() const override { return BadDDEMacro; }
    bool GetDDEActivityOn() const override { return DDEActivityOn; }
    bool GetDDEWarnings() const override { return DDEWarnings; }
    // Counts the label's changes, as they show: showing a shown label, or
    // hiding a hidden one, changes nothing.
    void SetDDEActivityVisible(bool Visible) override
    {
        if (Visible == ActivityVisible)
            return;
        ActivityVisible = Visible;
        ++(Visible ? ActivityShows : ActivityHides);
    }
    void SetDdeItemText(const QString &Item, const QString &Text) override { Items[Item] = Text; }
    QWidget *DialogOwner() const override { return nullptr; }
    bool GetQuitting() const override { return Quitting; }

    // ---- tMacroHost: state ----
    TRadioCard &RadioCard() const override { return *card; }
    bool GetStereoOn() const override { return StereoOn; }
    // The retune at the card's own band and frequency carries the new stereo mode to the card; the
    // display update is logged before the publish.
    void SetStereo(bool On) override
    {
        StereoOn = On;
        card->SetStereo(On);
        card->Tune(On, card->Band(), card->Frequency());
        UpdateStereoDisplay();
        PublishStereo(On);
    }
    // Publishes before touching the card, so Calls shows "Publish Mute=ON" ahead of
    // "UpdateMuteDisplay(ON)".
    void SetMute(bool On) override
    {
        MuteOn = On;
        PublishMute(On);
        if (On)
            card->Mute();
        else
            card->Unmute();
        UpdateMuteDisplay();
    }
    bool GetScanning() const override { return Scanning; }
    int GetCurrentPreset() const override { return CurrentPreset; }
    const tPresetsP &GetPresetTable() const override { return PresetTable; }
    bool GetMenuHidden() const override { return MenuHidden; }
    void SetMenuHidden(bool Value) override { MenuHidden = Value; }
    bool GetFormHidden() const override { return FormHidden; }
    bool GetAlwaysOnTop() const override { return AlwaysOnTop; }
    void SetAlwaysOnTop(bool Value) override { AlwaysOnTop = Value; }
    int GetWindowLeft() const override { return Left; }
    int GetWindowTop() const override { return Top; }
    uint8_t GetColorSetting(tColorSetting Setting) const override { return Colors.at(Setting); }
    void SetColorSetting(tColorSetting Setting, uint8_t Value) override { Colors[Setting] = Value; }
    void SetAlarm(bool On) override
    {
        AlarmOn = On;
        UpdateAlarmDisplay();
    }
    void SetAlarmHour(int Value) override { AlarmHour = Value; }
    void SetAlarmMinute(int Value) override { AlarmMinute = Value; }
    void SetAlarmPreset(int Value) override { AlarmPreset = Value; }
    // On turns minutes into milliseconds, e.g. 30 gives RestartSleepTimer(1800000); off keeps the
    // old SleepMinutes, which the display then shows with OFF.
    void SetSleep(bool On, int Minutes) override
    {
        if (On) {
            RestartSleepTimer(Minutes * 60000);
            SleepOn = true;
            SleepMinutes = Minutes;
        } else {
            SleepOn = false;
            StopSleepTimer();
        }
        UpdateSleepDisplay();
    }
    bool GetRecordButtonDown() const override { return RecordButtonDown; }
    void SetRecordButtonDown(bool Down) override { RecordButtonDown = Down; }

    // ---- tMacroHost: timers ----
    void StopSleepTimer()
    {
        log(QStringLiteral("StopSleepTimer"));
        SleepInterval = -1;
    }
    void RestartSleepTimer(int IntervalMs)
    {
        log(QStringLiteral("RestartSleepTimer(%1)").arg(IntervalMs));
        SleepInterval = IntervalMs;
    }
    // The hook runs after the field is set, so it sees the new interval.
    void SetScripterInterval(int IntervalMs) override
    {
        log(QStringLiteral("SetScripterInterval(%1)").arg(IntervalMs));
        ScripterInterval = IntervalMs;
        if (onScripterInterval)
            onScripterInterval(IntervalMs);
    }

    // ---- tMacroHost: operations ----
    int TuneTo(tBand Band, bool SkipPresetMatch, double Frequency) override
    {
        // Logs the frequency with four decimals, e.g. "TuneTo(FM,0,98.0000)"; any band other than
        // bAM is written as FM.
        log(QStringLiteral("TuneTo(%1,%2,%3)")
                .arg(Band == bAM ? QStringLiteral("AM") : QStringLiteral("FM"))
                .arg(int(SkipPresetMatch))
                .arg(Frequency, 0, 'f', 4));
        // Uses the host's StereoOn flag rather than the card's, and TuneTo returns 0 in every
        // case.
        card->Tune(StereoOn, Band, Frequency);
        return 0;
    }
    void SelectPreset(int n, bool Tune) override
    {
        // Only records the preset number: the card is not retuned whatever Tune says.
        log(QStringLiteral("SelectPreset(%1,%2)").arg(n).arg(int(Tune)));
        CurrentPreset = n;
    }
    void StorePreset(int n, const QString &Name, bool Stereo) override
    {
        log(QStringLiteral("StorePreset(%1,%2,%3)").arg(n).arg(Name).arg(int(Stereo)));
        ::StorePreset(PresetTable[n], Name, card->Frequency(), card->Band(), Stereo);
        CurrentPreset = n;
    }
    void ClearPreset(int n) override
    {
        log(QStringLiteral("ClearPreset(%1)").arg(n));
        ::ClearPreset(PresetTable[n]);
    }
    void ClearAllPresets() override
    {
        log(QStringLiteral("ClearAllPresets"));
        ::ClearPresets(PresetTable);
    }
    // These operations only log their name and change no state.
    void Actions_ScanPrev() override { log(QStringLiteral("Actions_ScanPrev")); }
    void Actions_ScanNext() override { log(QStringLiteral("Actions_ScanNext")); }
    void Actions_Stereo() override { log(QStringLiteral("Actions_Stereo")); }
    void Volume_Mute() override { log(QStringLiteral("Volume_Mute")); }
    // The display updates show the state they display.
    void UpdateMuteDisplay() override { log(QStringLiteral("UpdateMuteDisplay(%1)").arg(onOff(MuteOn))); }
    void UpdateStereoDisplay()
    {
        log(QStringLiteral("UpdateStereoDisplay(%1)").arg(onOff(StereoOn)));
    }
    void UpdateAlarmDisplay()
    {
        // Pads hour and minute to two digits, e.g. "UpdateAlarmDisplay(ON 06:30@0)".
        log(QStringLiteral("UpdateAlarmDisplay(%1 %2:%3@%4)")
                .arg(onOff(AlarmOn))
                .arg(AlarmHour, 2, 10, QLatin1Char('0'))
                .arg(AlarmMinute, 2, 10, QLatin1Char('0'))
                .arg(AlarmPreset));
    }
    void UpdateSleepDisplay()
    {
        log(QStringLiteral("UpdateSleepDisplay(%1 %2)").arg(onOff(SleepOn)).arg(SleepMinutes));
    }
    void SetSignalThreshold(int Value) override
    {
        log(QStringLiteral("SetSignalThreshold(%1)").arg(Value));
    }
    void SelectLayout(int n) override { log(QStringLiteral("SelectLayout(%1)").arg(n)); }
    void Display_AlwaysOnTop() override { log(QStringLiteral("Display_AlwaysOnTop")); }
    void ApplyAlwaysOnTop() override { log(QStringLiteral("ApplyAlwaysOnTop")); }
    void ApplyMenuVisibility() override { log(QStringLiteral("ApplyMenuVisibility")); }
    void Do_Hide() override
    {
        log(QStringLiteral("Do_Hide"));
        FormHidden = true;
    }
    void Do_Show() override
    {
        log(QStringLiteral("Do_Show"));
        FormHidden = false;
    }
    void CenterWindow() override { log(QStringLiteral("CenterWindow")); }
    void MoveWindowTo(int X, int Y) override
    {
        log(QStringLiteral("MoveWindowTo(%1,%2)").arg(X).arg(Y));
        Left = X;
        Top = Y;
    }
    void HideMenuIcons() override { log(QStringLiteral("HideMenuIcons")); }
    void ApplyDisplayColours() override { log(QStringLiteral("ApplyDisplayColours")); }
    void ApplyButtonColours() override { log(QStringLiteral("ApplyButtonColours")); }
    void Wave_Recording() override { log(QStringLiteral("Wave_Recording")); }
    void btRecordClick() override { log(QStringLiteral("btRecordClick")); }
    // What TakeRecordError hands over once, as after a start that failed.
    QString RecordError;
    // The first call returns the set text and empties it, so a second call returns an empty
    // string.
    QString TakeRecordError() override { return std::exchange(RecordError, QString()); }
    void Options_Settings() override { log(QStringLiteral("Options_Settings")); }
    // Marks Quitting whatever MuteCard is; the card itself is not muted here.
    void QuitProgram(bool MuteCard) override
    {
        log(QStringLiteral("QuitProgram(%1)").arg(int(MuteCard)));
        Quitting = true;
    }

    // ---- tMacroHost: publishers ----
    static QString onOff(bool v) { return v ? QStringLiteral("ON") : QStringLiteral("OFF"); }
    void PublishStereo(bool On) { publish(QStringLiteral("Stereo"), onOff(On)); }
    void PublishMute(bool On) { publish(QStringLiteral("Mute"), onOff(On)); }
    void PublishVolume(int Percent) override
    {
        publish(QStringLiteral("Volume"), QString::number(Percent));
    }
    void PublishHideMenu(bool Hidden) override { publish(QStringLiteral("HideMenu"), onOff(Hidden)); }
    void PublishOnTop(bool On) override { publish(QStringLiteral("OnTop"), onOff(On)); }
    void PublishColorSetting(tColorSetting Setting, uint8_t Value) override
    {
        // The item name is the setting's DdeItem from its colour-settings row.
        publish(QLatin1String(ColorSettingRow(Setting).DdeItem), QString::number(Value));
    }

private:
    // The entry is appended before the hook runs, so onCall sees Calls already holding it, while
    // fields the caller sets after logging, such as SleepInterval, still hold their old values.
    void log(const QString &call)
    {
        Calls << call;
        if (onCall)
            onCall(call);
    }
    void publish(const QString &item, const QString &text)
    {
        // Items is updated before logging, so an onCall hook already sees the new text.
        Items[item] = text;
        log(QStringLiteral("Publish %1=%2").arg(item, text));
    }
};
