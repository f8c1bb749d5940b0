#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "main/MainWindow.h"

class PortIO;

// Start-up of the program. The deciding steps are plain functions of their
// inputs so they can be checked without a display.

// [Configuration] Hardware of the settings file as the settings reader
// takes it: missing, unreadable or not a number gives 0 (no card set up);
// below 0 or above 10 gives 1.
int ReadConfiguredHardware(const QString &iniPath);
// Whether the configured card is driven through I/O ports.
bool ConfiguredCardNeedsPortIO(const QString &iniPath);
// [Configuration] HideIcons (default off).
bool ReadHideIconsSetting(const QString &iniPath);

// Some parameter, upper-cased, begins with "\NOMENUICONS" / "\CONFIGURE".
bool NoMenuIconsRequested(const QStringList &params);
bool HasConfigureSwitch(const QStringList &params);
StartOptions ReadStartOptions(const QStringList &params);

enum class PortDriverVerdict {
    Start,            // go on and create the main window
    ShowGiveIOAndEnd  // show the port-driver notice, then end
};
// The port-driver probe: GiveIOPresent := port access granted; the notice
// is due when the configured card needs port access and it was refused.
PortDriverVerdict ProbeGiveIO(PortIO &ports, const QString &iniPath);

enum class CreationOutcome {
    Created,
    PortAccessRefused,  // show the port-driver notice, end without saving
    Failed              // end with an error report
};
// Runs the creation of the main window, turning its failures into an
// outcome; *failure gets the failure's text.
CreationOutcome RunGuarded(const std::function<void()> &block, QString *failure = nullptr);

// What earlier runs of this user left behind when they were killed: the
// half-written copies of the settings file, the station archive and every
// file whose save was noted (presets, scripts, radio-program files, ...),
// and old temporary quick recordings. What a running program of this user
// still writes or keeps (a save under way, a quick recording not yet saved
// or declined) is held and stays, wherever that program was started. Each
// folder is listed once, however many of those files lie in it.
// Returns how many files were removed.
int RemoveLeftoversOfEarlierRuns();

// "--probe-ports": exit code 0 when real port access is granted for the
// card ports, 1 otherwise. Prints nothing, needs no display.
bool IsProbePortsRequest(int argc, char **argv);
int ProbePortsExitCode();

// The program: single instance, port-driver probe, main window, event loop.
// Returns the process exit code.
int RunKelvano(int &argc, char **argv);
