#pragma once
// A main window created from a settings file in a temporary folder, on the
// emulated port bus, with scripted dialogs and an in-memory DDE item table.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

#include "main/MainWindowTestKit.h"
#include "model/Settings.h"
#include "app/Startup.h"
#include "platform/IniFile.h"
#include "platform/AlsaMixer.h"

// A main window whose end does not stop the test's application.
class CreatedMain : public tdMain {
public:
    using tdMain::tdMain;
    int terminations = 0;

protected:
    void TerminateApplication() override { ++terminations; }
};

// Every key of the settings file as the program writes it (CRLF line ends
// added by fileText()): a file in this form is written back unchanged when
// nothing changes while the program runs.
inline QByteArray canonicalSettings()
{
    return QByteArrayLiteral(
        "[Scanner]\n"
        "ScannerText=15\n"
        "ScannerMono=11\n"
        "ScannerStereo=13\n"
        "ScannerBackground=0\n"
        "ScannerAxis=15\n"
        "\n"
        "[WinPos]\n"
        "X=40\n"
        "Y=30\n"
        "\n"
        "[Audio]\n"
        "Volume=128\n"
        "\n"
        "[HidedMenu]\n"
        "HidedMenuLast=0\n"
        "\n"
        "[Alarm]\n"
        "Station=3\n"
        "Time=07:15\n"
        "\n"
        "[Frequency]\n"
        "Frequency=M 100.000\n"
        "TuneStep=4\n"
        "\n"
        "[Configuration]\n"
        "Hardware=1\n"
        "Port=1\n"
        "VolumeLine=-1\n"
        "CheckIfTuned=0\n"
        "CheckIfTunedSec=2\n"
        "CheckIfTunedST=3\n"
        "JapaneseFM=0\n"
        "KeyboardCommands=UD0XM-+,.SA<>!EIOPQJTZCRLYKH6789BFGNVW:\n"
        "SaveQuickRecording=1\n"
        "LastStation=1\n"
        "StartMinimized=0\n"
        "TipOfTheDay=0\n"
        "ShutDown=0\n"
        "Background=0\n"
        "Foreground=10\n"
        "Style=2\n"
        "ColorGenericButton=6\n"
        "ColorFavAssButtonFM=2\n"
        "ColorFavAssButtonAM=7\n"
        "ColorFavNotAssButton=0\n"
        "ColorPanel=0\n"
        "ColorText=0\n"
        "ColorFlag=0\n"
        "LaunchAlarm=0\n"
        "LaunchEventHandler=1\n"
        "StartMuted=0\n"
        "CorrectWinPos=0\n"
        "ForceStereoOff=0\n"
        "HideMainForm=1\n"
        "RecorderStarted=1\n"
        "DoubleClick=400\n"
        "HideShowMenu=2\n"
        "ShowPresetFB=1\n"
        "HideIcons=0\n"
        "Mixer=NATIVE\n"
        "BadCommandLine=0\n"
        "BadDDEMacro=0\n"
        "DDEActivity=1\n"
        "DDEWarnings=0\n"
        "\n"
        "[Native Mixer]\n"
        "Device=0\n"
        "Group=0\n"
        "Lines=YYYYYYYYY\n"
        "\n"
        "[Recording]\n"
        "Channel=1\n"
        "Resolution=8\n"
        "Channels=1\n"
        "SampleRate=22050\n"
        "ArchiveRecordingPath=/srv/archive/\n"
        "RadioProgramsRecordingPath=/srv/programs/\n"
        "TempFilesDrive=C\n"
        "MaxSizeRecording=10\n"
        "Looping=0\n"
        "\n"
        "[DisplayMode]\n"
        "DisplayType=0\n"
        "AlwaysOnTop=0\n"
        "\n"
        "[Presets]\n"
        "Current=2\n"
        "List=1,2,3,15,\n"
        "Station01=M*098.250 Radio One\n"
        "Station02=M 100.000 Two\n"
        "Station03=M 099.000 Alarm\n"
        "Station15=M 091.500 Fifteen\n"
        "\n"
        "[RadioPrograms]\n"
        "List=5,\n"
        "RadioProgram05=SMT____08:0009:3000NEWS\n"
        "\n"
        "[Meter]\n"
        "MeterType=0\n"
        "MeterProportional=1\n");
}

// Replaces the line "Key=..." of a settings text (the first one whose key
// matches) by "Key=Value".
inline QByteArray withKey(QByteArray text, const QByteArray &key, const QByteArray &value)
{
    const QByteArray head = key + '=';
    int at = text.startsWith(head) ? 0 : text.indexOf('\n' + head);
    if (at < 0)
        return text;
    if (text.mid(at, 1) == "\n")
        ++at;
    const int end = text.indexOf('\n', at);
    text.replace(at, end - at, head + value);
    return text;
}

struct CreateRig {
    QTemporaryDir dir;
    FakeClock clock;
    EmulatedPortBus bus{clock};
    tConvDdeItems items;  // as the start-up makes them
    ScriptedDialogs dialogs;
    RecordingMessageBoxes boxes;
    MessageBoxes *otherBoxes = nullptr;  // used instead of boxes when set
    ExitAnswer exitAnswer = ExitAnswer::No;
    int exitQuestions = 0;
    // The window's state while the exit question was open.
    bool busyDuringExit = false;
    bool hiddenDuringExit = false;
    TrayPopup trayDuringExit = TrayPopup::Normal;
    // The tip of the day (handed to the window before its creation runs).
    std::function<bool(QWidget *, const QString &)> tipDialog;
    // Run on the window after it is made and before its creation runs.
    std::function<void(tdMain &)> prepare;
    std::unique_ptr<PortIO> ownPorts;  // another port layer when set
    std::unique_ptr<IniFile> ini;      // outlives the window
    std::unique_ptr<CreatedMain> w;

    CreateRig()
    {
        StationTable t;
        t.add(98250000, true);
        t.add(100000000, false);
        bus.setStations(t);
        qputenv("KELVANO_HOME", dir.path().toLocal8Bit());
        // The temporary recording folder goes below the test's folder.
        oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", dir.path().toLocal8Bit());
        // The machine's own sound cards are never touched: unless the test
        // declared test cards (AlsaSandbox), the window sees none.
        if (!AlsaMixer::hasDeviceList()) {
            AlsaMixer::setDeviceList(QStringList());
            noSoundCards = true;
        }
    }
    ~CreateRig()
    {
        w.reset();
        if (noSoundCards)
            AlsaMixer::setDeviceList(std::nullopt);
        qunsetenv("KELVANO_HOME");
        if (oldTmp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTmp);
    }
    QByteArray oldTmp;
    bool noSoundCards = false;

    QString path() const { return dir.filePath(QStringLiteral("Kelvano.ini")); }

    // Writes the settings file (LF line ends become CRLF).
    void write(const QByteArray &text) const
    {
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray crlf = text;
        crlf.replace("\n", "\r\n");
        f.write(crlf);
    }
    // The settings file as it is now, with LF line ends; empty when missing.
    QByteArray fileText() const
    {
        QFile f(path());
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray();
        QByteArray t = f.readAll();
        t.replace("\r\n", "\n");
        return t;
    }

    // Creates the window and runs its creation from the file.
    bool start(const QStringList &params = {},
               std::function<bool(QWidget *, tSettings &)> settingsDialog = {})
    {
        MainServices s;
        s.ports = ownPorts ? ownPorts.get() : &bus;
        s.clock = &clock;
        s.boxes = otherBoxes ? otherBoxes : &boxes;
        s.iniPath = path();
        s.options = ReadStartOptions(params);
        s.dialogs = &dialogs;
        s.items = &items;
        s.askExit = [this](QWidget *, bool) {
            ++exitQuestions;
            busyDuringExit = w->Busy;
            hiddenDuringExit = w->FormHidden;
            trayDuringExit = w->GetTrayPopupMenu();
            return exitAnswer;
        };
        UseScreenFont();  // as the program's start-up does
        w = std::make_unique<CreatedMain>(s);
        dialogs.window = w.get();
        w->SetSettingsDialog(std::move(settingsDialog));
        w->SetTipDialog(tipDialog);
        if (prepare)
            prepare(*w);
        ini = std::make_unique<IniFile>(path());
        return w->initialise(*ini);
    }

    TRadioCard &card() const { return w->RadioCard(); }
    // The emulated card of the configured model at its port.
    CardEmulator *emulator() const
    {
        const tModel m = card().Model();
        const tDevCap c = card().GetDevCap(m);
        return bus.cardAt(static_cast<uint16_t>(c.PortAddress));
    }
    int64_t tunedHz() const
    {
        CardEmulator *e = emulator();
        return e ? e->frequencyHz() : -1;
    }
    // The item's text wherever the window publishes now.
    QString item(const char *name) const { return w->DdeItems().ItemText(QLatin1String(name)); }
};
