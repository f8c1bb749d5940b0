#pragma once
// A main window on the emulated port bus (an Aztech card by default, with a
// sound card) whose DDE conversation is set up as at start-up, warnings
// answered from a queue and a program end that only counts.
#include <QtTest>

#include <functional>
#include <memory>

#include "main/MainWindowTestKit.h"
#include "model/Presets.h"
#include "platform/DdeServer.h"
#include "radiocards/support_FakeMixer.h"
#include "main/MainWindowDde.h"
#include "remote/Warning.h"

// Counts the events of one kind that reach a widget, and whether it was
// visible at each.
class EventCounter : public QObject {
public:
    EventCounter(QWidget *Target, QEvent::Type Type) : target_(Target), type_(Type) { Target->installEventFilter(this); }
    int count = 0;
    bool allVisible = true;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == type_) {
            ++count;
            allVisible = allVisible && target_->isVisible();
        }
        return false;
    }

private:
    QWidget *target_;
    QEvent::Type type_;
};

// A main window whose program end only counts.
class TestMain : public tdMain {
public:
    using tdMain::tdMain;
    int terminations = 0;

protected:
    void TerminateApplication() override { ++terminations; }
};

// Warnings answered from a queue.
class Prompt : public tWarningPrompt {
public:
    tdMain *window = nullptr;
    QList<int> answers;
    QList<tWarningContent> shown;
    QList<bool> busyWhileShown;
    // Runs while the warning is "open", as the dialog's own event loop would.
    std::function<void()> whileShown;
    int Ask(QWidget *, const tWarningContent &Content) override
    {
        shown << Content;
        busyWhileShown << (window && window->Busy);
        if (whileShown)
            whileShown();
        return answers.isEmpty() ? int(wrContinue) : answers.takeFirst();
    }
};

struct Rig {
    FakeClock clock;
    EmulatedPortBus bus{clock};
    std::unique_ptr<TRadioCard> card;
    RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    Prompt prompt;
    std::unique_ptr<TestMain> w;

    // soundCard: the card has a sound card, whose mixer is Mixer when given
    // (else a FakeMixer).
    explicit Rig(tModel model = mAztech, bool soundCard = true, bool onBus = false,
                 std::unique_ptr<::Mixer> Mixer = nullptr)
    {
        bus.setStations(MainRig::defaultStations());
        std::unique_ptr<::Mixer> mixer;
        if (soundCard)
            mixer = Mixer ? std::move(Mixer) : std::make_unique<FakeMixer>();
        card = std::make_unique<TRadioCard>(bus, std::make_unique<TermiosSerialPort>(), clock, std::move(mixer));
        card->SetModel(model);
        card->SetPort(DevCapsCatalogue()[model].DefaultPort);
        bus.plug(model, defaultPortOf(model));
        card->SetVolumeLine(-1);
        card->Open();
        card->SetVolume(card->VolumeMax() / 2);
        MainServices s;
        s.ports = &bus;
        s.clock = &clock;
        s.boxes = &boxes;
        s.card = card.get();
        s.dialogs = &dialogs;
        w = std::make_unique<TestMain>(s);
        dialogs.window = w.get();
        prompt.window = w.get();
        w->Settings.FMStep = card->FMStep();
        w->Settings.AMStep = card->AMStep();
        w->TuneTo(bFM, false, 98.0);
        w->InitDdeServer(onBus, &prompt);
        w->PublishStartTexts();
        w->BuildPresetsListItem();
        w->BuildHardwareInfo();
        w->BuildRadioProgramsItem();
    }
    DdeServerConv &conv() const { return *w->DdeConversation(); }
    QString item(const QString &name) const { return conv().request(name).value_or(QStringLiteral("<none>")); }
    void poke(const QString &name, const QString &text) { QVERIFY(conv().poke(name, text)); }
    void storeFM(int n, double f, bool stereo = false)
    {
        ::StorePreset(w->PresetTable[n], QStringLiteral("S%1").arg(n), f, bFM, stereo);
    }
};

