/*
 * Turns the settings file and the command line into start-up decisions: which card is configured,
 * whether it needs port access, and which switches were given. ProbeGiveIO stores the probe result
 * in the global GiveIOPresent flag before deciding. RunGuarded turns any exception from the block
 * it runs into a CreationOutcome and its text.
 */
#include "app/Startup.h"

#include <cstring>

#include "model/Settings.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/PortIO.h"
#include "radiocards/CardModels.h"
#include "sound/WaveRecording.h"

namespace {
const QString kConfiguration = QStringLiteral("Configuration");

// Each parameter is upper-cased before the prefix test, so "\configure" and "\CONFIGUREX" both
// match "\CONFIGURE"; the word passed in must itself be upper case. An empty list gives false.
bool someParamBeginsWith(const QStringList &params, const QString &word)
{
    for (const QString &p : params)
        if (p.toUpper().startsWith(word))
            return true;
    return false;
}
}

int ReadConfiguredHardware(const QString &iniPath)
{
    const IniFile ini(iniPath);
    const int h = ini.readInteger(kConfiguration, QStringLiteral("Hardware"), 0);
    // A missing or unreadable value comes back as the default 0 and stays 0; -3, or anything above
    // kModelCount, becomes 1.
    return (h < 0 || h > kModelCount) ? 1 : h;
}

bool ConfiguredCardNeedsPortIO(const QString &iniPath)
{
    return HardwareNeedsPortIO(ReadConfiguredHardware(iniPath));
}

bool ReadHideIconsSetting(const QString &iniPath)
{
    return IniFile(iniPath).readBool(kConfiguration, QStringLiteral("HideIcons"), false);
}

bool NoMenuIconsRequested(const QStringList &params)
{
    return someParamBeginsWith(params, QStringLiteral("\\NOMENUICONS"));
}

bool HasConfigureSwitch(const QStringList &params)
{
    return someParamBeginsWith(params, QStringLiteral("\\CONFIGURE"));
}

StartOptions ReadStartOptions(const QStringList &params)
{
    StartOptions o;
    o.params = params;
    o.configure = HasConfigureSwitch(params);
    o.noMenuIcons = NoMenuIconsRequested(params);
    return o;
}

PortDriverVerdict ProbeGiveIO(PortIO &ports, const QString &iniPath)
{
    // The flag is stored before the verdict, so it holds the probe result on both return paths.
    setGiveIOPresent(ports.probeAccess());
    if (!GiveIOPresent() && ConfiguredCardNeedsPortIO(iniPath))
        return PortDriverVerdict::ShowGiveIOAndEnd;
    return PortDriverVerdict::Start;
}

CreationOutcome RunGuarded(const std::function<void()> &block, QString *failure)
{
    try {
        block();
        return CreationOutcome::Created;
    } catch (const PortAccessDenied &e) {
        if (failure)
            *failure = QString::fromLocal8Bit(e.what());
        return CreationOutcome::PortAccessRefused;
    } catch (const std::exception &e) {
        if (failure)
            *failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        if (failure)
            *failure = QStringLiteral("unknown failure");
    }
    return CreationOutcome::Failed;
}

bool IsProbePortsRequest(int argc, char **argv)
{
    // Starts at 1 to skip the program name; only an exact match counts, so "--probe-ports=1" does
    // not.
    for (int i = 1; i < argc; ++i)
        if (argv[i] && std::strcmp(argv[i], "--probe-ports") == 0)
            return true;
    return false;
}

int RemoveLeftoversOfEarlierRuns()
{
    // The copies beside the settings file and the archive, and beside every
    // noted target, in one pass that lists each of their folders once.
    int removed = RemoveNotedTemporaryCopies(DefaultSaveNotesFolder(), {iniFilePath(), archiveFilePath()});
    // The temporary recording folder is the same whatever TempFilesDrive says.
    removed += RemoveOldQuickRecordings(TempDirFor(QString()));
    return removed;
}
