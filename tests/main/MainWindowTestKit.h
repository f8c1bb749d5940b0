#pragma once
// A main window on the emulated port bus with scripted dialogs, recorded
// message boxes and the DDE items with every write recorded, for the widget tests.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

#include "controls/Display.h"
#include "controls/LedSpeedButton.h"
#include "dialogs/MainDialogs.h"
#include "main/MainWindow.h"
#include "main/MainWindowDde.h"
#include "platform/Clock.h"
#include "platform/FakeClock.h"
#include "radiocards/emulated/EmulatedPortBus.h"
#include "dialogs/RecordingMessageBoxes.h"
#include "radiocards/RadioCard.h"
#include "radiocards/support_PtyRadio.h"
#include "platform/SerialPort.h"
#include "controls/ScreenFont.h"
#include "remote/MemoryDdeItems.h"
#include "radiocards/EmulatedCardRig.h"

// A part of the main window found by its object name, the name the form
// gives the component (nullptr when the window has no such part).
template <class T> T *part(const QObject &window, const QString &name)
{
    return window.findChild<T *>(name);
}
// The digit cell Dig1..Dig6 and the scale label Freq01..Freq12.
inline TDisplay *digitCell(const QObject &window, int i)
{
    return part<TDisplay>(window, QStringLiteral("Dig%1").arg(i));
}
inline QLabel *scaleLabel(const QObject &window, int i)
{
    return part<QLabel>(window, QStringLiteral("Freq%1").arg(i, 2, 10, QLatin1Char('0')));
}

// Dialogs answered from the test.
class ScriptedDialogs : public IMainDialogs {
public:
    // Jump-to: the answer and what was seen while it was open.
    bool jumpOk = false;
    tBand jumpBand = bFM;
    double jumpFrequency = 0;
    int jumpCalls = 0;
    bool busyWhileOpen = false;
    bool hiddenWhileOpen = false;
    TrayPopup trayWhileOpen = TrayPopup::Normal;
    tBand jumpOfferedBand = bFM;
    double jumpOfferedFrequency = 0;
    bool throwInJump = false;
    // The real jump-to dialog instead of the answer above.
    bool realJumpTo = false;

    // Name prompt: the answer; what it was given.
    bool askOk = true;
    QString askName;
    bool askStereo = false;
    int askCalls = 0;
    tBand askedBand = bFM;
    QString askedName;
    bool askedStereo = false;

    int propertyCalls = 0;
    tPreset propertyPreset;

    tdMain *window = nullptr;

    bool JumpTo(QWidget *Owner, const TRadioCard &Card, tBand &Band, double &Frequency) override
    {
        if (realJumpTo)
            return QtMainDialogs().JumpTo(Owner, Card, Band, Frequency);
        ++jumpCalls;
        jumpOfferedBand = Band;
        jumpOfferedFrequency = Frequency;
        if (window) {
            busyWhileOpen = window->Busy;
            hiddenWhileOpen = window->FormHidden;
            trayWhileOpen = window->GetTrayPopupMenu();
        }
        if (throwInJump)
            throw std::runtime_error("dialog failed");
        if (!jumpOk)
            return false;
        Band = jumpBand;
        Frequency = jumpFrequency;
        return true;
    }
    bool AskName(QWidget *, tBand Band, QString &Name, bool &Stereo) override
    {
        ++askCalls;
        askedBand = Band;
        askedName = Name;
        askedStereo = Stereo;
        if (!askOk)
            return false;
        Name = askName;
        Stereo = askStereo;
        return true;
    }
    void PresetProperty(QWidget *, const tPreset &Preset) override
    {
        ++propertyCalls;
        propertyPreset = Preset;
    }
};

struct MainRig {
    FakeClock clock;
    EmulatedPortBus bus{clock};
    std::unique_ptr<PtyRadio> pty;
    std::unique_ptr<TRadioCard> card;
    // The conversation's items as the start-up makes them, every write to
    // them watched on the way.
    tConvDdeItems items;
    MemoryDdeItems dde{&items};
    ScriptedDialogs dialogs;
    RecordingMessageBoxes boxes;
    // The station tools the window opens; nullptr: the window's own.
    IStationDialogs *stationDialogs = nullptr;
    // Makes the window (a test's subclass); empty: a tdMain.
    std::function<std::unique_ptr<tdMain>(const MainServices &)> makeWindow;
    std::unique_ptr<tdMain> w;
    CardEmulator *emulator = nullptr;

    // An ISA model on the bus, or a serial radio on an emulated COM port
    // (comPort > 0); open() then opens the card and builds the window.
    explicit MainRig(tModel model = mRadioTrack, bool japanese = false, int comPort = 0,
                     StationTable stations = defaultStations())
    {
        bus.setStations(stations);
        if (comPort > 0) {
            pty = std::make_unique<PtyRadio>(comPort);
            pty->attach(clock);
        }
        card = std::make_unique<TRadioCard>(bus, std::make_unique<TermiosSerialPort>(), clock);
        card->SetModel(model);
        if (comPort > 0) {
            card->SetPort(comPort);
        } else {
            card->SetPort(DevCapsCatalogue()[model].DefaultPort);
            emulator = bus.plug(model, defaultPortOf(model));
        }
        card->SetJapaneseFM(japanese);
    }
    void open()
    {
        UseScreenFont();  // as the program's start-up does
        card->Open();
        MainServices s;
        s.ports = &bus;
        s.clock = &clock;
        s.boxes = &boxes;
        s.card = card.get();
        s.dialogs = &dialogs;
        s.stationDialogs = stationDialogs;
        s.items = &items;
        s.dde = &dde;
        w = makeWindow ? makeWindow(s) : std::make_unique<tdMain>(s);
        dialogs.window = w.get();
        w->Settings.JapaneseFM = card->JapaneseFM();
        w->Settings.FMStep = card->FMStep();
        w->Settings.AMStep = card->AMStep();
        w->UpdateTuningSliders();
        w->UpdateBandButtons();
        w->ApplyBandScale(card->Band());
    }

    static StationTable defaultStations()
    {
        StationTable t;
        t.add(98250000, false);
        t.add(100000000, true);
        return t;
    }

    template <class T> T *find(const QString &name) const { return w->findChild<T *>(name); }
    QString digits() const
    {
        QString s;
        for (int i = 1; i <= 6; ++i)
            s += QChar(find<TDisplay>(QStringLiteral("Dig%1").arg(i))->Digit());
        return s;
    }
    bool pointLit() const { return !find<QLabel>(QStringLiteral("Point"))->isHidden(); }
    QString label(const char *name) const { return find<QLabel>(QLatin1String(name))->text(); }
    QAction *action(const QString &name) const { return find<QAction>(name); }
    TLedSpeedButton *button(int column) const
    {
        return find<TLedSpeedButton>(QStringLiteral("btRadio%1").arg(column, 2, 10, QLatin1Char('0')));
    }
    QString item(const char *name) const { return dde.ItemText(QLatin1String(name)); }
    // Object names of the items of a preset menu, in order.
    QStringList menuNames(const char *menu) const
    {
        QStringList names;
        for (QAction *a : find<QMenu>(QLatin1String(menu))->actions())
            names << a->objectName();
        return names;
    }
    void storeFM(int n, double f, const QString &name = QString(), bool stereo = false)
    {
        ::StorePreset(w->PresetTable[n], name, f, bFM, stereo);
    }
    void storeAM(int n, double f, const QString &name = QString())
    {
        ::StorePreset(w->PresetTable[n], name, f, bAM, false);
    }
};
