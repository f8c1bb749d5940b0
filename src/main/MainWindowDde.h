#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

#include "remote/DdeItems.h"
#include "platform/DdeServer.h"
#include "remote/CmdLine.h"
#include "remote/MacroLanguage.h"
#include "dialogs/WarningDialog.h"
#include "remote/Warning.h"

class tdMain;

// The item names of the conversation, in the order the items are made.
// SysItems lists the first 36 of them (Recorder and RadioPrograms included,
// also in the small edition).
QStringList DdeItemNames();
QStringList DdeSysItemNames();
// The items the edition offers (the small one has no Recorder and no
// RadioPrograms).
QStringList DdeEditionItemNames();

// The conversation "Kelvano" with the edition's items: the table the main
// window publishes into and the DDE server serves, so what the window
// publishes is what other programs read. The start-up makes it before the
// window, so the texts published while the window is created are there when
// the server comes on the bus.
class tConvDdeItems : public IDdeItems {
public:
    tConvDdeItems();
    void SetItemText(const QString &Item, const QString &Text) override;
    QString ItemText(const QString &Item) const override;
    DdeServerConv &Conv() { return conv_; }

private:
    DdeServerConv conv_;
};

// The main window's remote side: the handlers of the conversation's items,
// the macro host (one-line forwards to the window), the interpreter, the
// error reporters and the command-line runner. Owned by the window; the
// conversation and its items are handed in and outlive it.
class tMainRemote : public QObject, public tMacroHost {
    Q_OBJECT
public:
    tMainRemote(tdMain &Window, tConvDdeItems &Items, tWarningPrompt *Prompt);
    ~tMainRemote() override;

    DdeServerConv &Conv() { return conv_; }
    tConvDdeItems &Items() { return items_; }
    tMacroInterpreter &Interpreter() { return interpreter_; }
    tRemoteErrors &Errors() { return errors_; }
    tCommandLineRunner &Runner() { return runner_; }
    // True once QuitProgram ran: nothing remote acts any more.
    bool QuitRequested() const { return quitRequested_; }
    // Runs Quit once no remote handler (poke, macro, command-line pass) is
    // running any more, from the event loop: the caller gets its reply first.
    void RequestQuit(std::function<void()> Quit);
    // Marks a remote handler running while it lives.
    class tHandlerScope {
    public:
        explicit tHandlerScope(tMainRemote &Remote);
        ~tHandlerScope();
        tHandlerScope(const tHandlerScope &) = delete;
        tHandlerScope &operator=(const tHandlerScope &) = delete;

    private:
        tMainRemote &remote_;
    };

    // The pattern every poke handler follows: nothing while Busy, when the
    // capability test fails or once the program ends; otherwise the "DDE"
    // label, LastCommandText := the item's text trimmed and upper-cased, and
    // Act. Act gets that text and Echo preset to it; it gives the error text
    // (empty on success, then the item's text becomes Echo).
    using tPokeAction = std::function<QString(const QString &Text, QString &Echo)>;
    void HandlePoke(const QString &Item, bool Capable, const tPokeAction &Act);
    // One macro command through the interpreter; the error text.
    QString Run(const QString &Command);

    // Toggles the menu bar and publishes it on the HideMenu item.
    void Do_HSM();

    // ---- tRemoteHost ----
    bool GetBusy() const override;
    void SetBusy(bool Value) override;
    uint8_t GetBadCommandLine() const override;
    uint8_t GetBadDDEMacro() const override;
    bool GetDDEActivityOn() const override;
    bool GetDDEWarnings() const override;
    void SetDDEActivityVisible(bool Visible) override;
    void SetDdeItemText(const QString &Item, const QString &Text) override;
    QWidget *DialogOwner() const override;
    bool GetQuitting() const override;
    void TakeWaitingCalls() override;

    // ---- tMacroHost ----
    TRadioCard &RadioCard() const override;
    bool GetStereoOn() const override;
    void SetStereo(bool On) override;
    void SetMute(bool On) override;
    bool GetScanning() const override;
    int GetCurrentPreset() const override;
    const tPresetsP &GetPresetTable() const override;
    bool GetMenuHidden() const override;
    void SetMenuHidden(bool Value) override;
    bool GetFormHidden() const override;
    bool GetAlwaysOnTop() const override;
    void SetAlwaysOnTop(bool Value) override;
    int GetWindowLeft() const override;
    int GetWindowTop() const override;
    uint8_t GetColorSetting(tColorSetting Setting) const override;
    void SetColorSetting(tColorSetting Setting, uint8_t Value) override;
    void SetAlarm(bool On) override;
    void SetAlarmHour(int Value) override;
    void SetAlarmMinute(int Value) override;
    void SetAlarmPreset(int Value) override;
    void SetSleep(bool On, int Minutes) override;
    bool GetRecordButtonDown() const override;
    void SetRecordButtonDown(bool Down) override;
    void SetScripterInterval(int IntervalMs) override;
    int TuneTo(tBand Band, bool SkipPresetMatch, double Frequency) override;
    void SelectPreset(int n, bool Tune) override;
    void StorePreset(int n, const QString &Name, bool Stereo) override;
    void ClearPreset(int n) override;
    void ClearAllPresets() override;
    void Actions_ScanPrev() override;
    void Actions_ScanNext() override;
    void Actions_Stereo() override;
    void Volume_Mute() override;
    void UpdateMuteDisplay() override;
    void SetSignalThreshold(int Value) override;
    void SelectLayout(int n) override;
    void Display_AlwaysOnTop() override;
    void ApplyAlwaysOnTop() override;
    void ApplyMenuVisibility() override;
    void Do_Hide() override;
    void Do_Show() override;
    void CenterWindow() override;
    void MoveWindowTo(int X, int Y) override;
    void HideMenuIcons() override;
    void ApplyDisplayColours() override;
    void ApplyButtonColours() override;
    void Wave_Recording() override;
    void btRecordClick() override;
    QString TakeRecordError() override;
    void Options_Settings() override;
    void QuitProgram(bool MuteCard) override;
    void PublishVolume(int Percent) override;
    void PublishHideMenu(bool Hidden) override;
    void PublishOnTop(bool On) override;
    void PublishColorSetting(tColorSetting Setting, uint8_t Value) override;

private:
    tdMain &w_;
    tConvDdeItems &items_;
    DdeServerConv &conv_;
    tMacroInterpreter interpreter_;
    tDialogWarningPrompt dialogPrompt_;
    tRemoteErrors errors_;
    tCommandLineRunner runner_;
    bool quitRequested_ = false;
    int handlerDepth_ = 0;
    std::function<void()> pendingQuit_;
    QString recordError_;
};
