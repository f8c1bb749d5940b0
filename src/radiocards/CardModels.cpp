#include "radiocards/CardModels.h"

#include "platform/RegionalSettings.h"

#include <cmath>

#include "platform/SerialPort.h"

namespace {

struct CatalogueRow {
    const char *name;
    const char *maker;
    uint8_t portKind;
    std::array<int16_t, 9> ports;  // entry 0 is 0
    int32_t portCount;
    int16_t defaultPort;
    double fmStep;
    bool hasJapaneseFM;
    bool hasAM;
    int32_t volumeStep;
    bool hasVolume;
    bool hasMute;
    bool stereoSwitchable;
    bool reportsStereo;
    bool hasSignalThreshold;
    bool mustMuteOnExitAndOpenDelay;
    bool seeksByItself;
};

constexpr std::array<int16_t, 9> kComPorts{0, 1, 2, 3, 4, 5, 6, 7, 8};

// One row per model, in tModel order.
const CatalogueRow kRows[kModelCount] = {
    // name, maker, kind, ports, count, default, FM step, JFM, AM, vol step, vol, mute, st.sw, rep.st, thr, serial flags, own seek
    {"Radiotrack", "AimsLab", 2, {0, 0x30C, 0x20C}, 2, 1, 0.025, false, false, 16, true, true, false, true, false, false, false},
    {"RA300", "Reveal", 2, {0, 0x30C, 0x20C}, 2, 1, 0.025, false, false, 16, true, true, false, true, false, false, false},
    {"Wizard Radio", "Gemtek", 1, kComPorts, 8, 2, 0.05, true, false, 0, false, true, false, false, false, true, false},
    {"RadioMan", "Gemtek", 1, kComPorts, 8, 2, 0.05, true, true, 0, false, true, false, false, false, true, false},
    {"RadionMaru", "Justy", 1, kComPorts, 8, 2, 0.05, true, false, 0, false, true, false, false, false, true, false},
    {"Rajikoma", "Unit", 1, kComPorts, 8, 2, 0.05, true, true, 0, false, true, false, false, false, true, false},
    {"Radio Plus 108", "Zoltrix", 2, {0, 0x30C, 0x20C, 0x300, 0x320, 0x340, 0x360}, 6, 1, 0.005, false, false, 16, true, true, true, false, false, false, false},
    {"FM radio card", "Aztech/PackardBell/Express", 2, {0, 0x350, 0x358}, 2, 1, 0.025, false, false, 84, true, true, true, true, false, false, false},
    {"Radiotrack II", "AimsLab", 2, {0, 0x30C, 0x20C}, 2, 1, 0.0125, true, false, 0, false, true, true, false, true, false, true},
    {"Radio card", "Gemtek", 2, {0, 0x34C, 0x20C, 0x24C, 0x30C}, 4, 1, 0.05, true, false, 0, false, true, false, false, false, false, false},
};

tDevCaps buildCatalogue()
{
    tDevCaps caps;
    for (int m = 0; m < kModelCount; ++m) {
        const CatalogueRow &r = kRows[m];
        tDevCap &c = caps[m];
        c.Name = QString::fromLatin1(r.name);
        c.Maker = QString::fromLatin1(r.maker);
        c.Web = QStringLiteral("?");  // no maker address is known
        c.VolumeStep = r.volumeStep;
        c.HasSignalThreshold = r.hasSignalThreshold;
        c.ReportsStereo = r.reportsStereo;
        c.HasFM = true;
        c.HasJapaneseFM = r.hasJapaneseFM;
        c.HasAM = r.hasAM;
        c.FMStep = r.fmStep;
        c.AMStep = 0.001;
        c.HasVolume = r.hasVolume;
        c.HasMute = r.hasMute;
        c.MustMuteOnExit = r.mustMuteOnExitAndOpenDelay;
        c.StereoSwitchable = r.stereoSwitchable;
        c.OpenDelay = r.mustMuteOnExitAndOpenDelay;
        c.SeeksByItself = r.seeksByItself;
        c.PortKind = r.portKind;
        c.PortCount = r.portCount;
        c.DefaultPort = r.defaultPort;
        // Until a port is chosen this holds the default index's number: COM2
        // for the serial radios, no table entry for the ISA cards.
        c.PortAddress = r.defaultPort;
        c.Ports = r.ports;
    }
    return caps;
}

}  // namespace

const tDevCaps &DevCapsCatalogue()
{
    static const tDevCaps catalogue = buildCatalogue();
    return catalogue;
}

double SnapFrequency(double Freq, double Step, double Min, double Max)
{
    double f = Freq;
    if (!(f >= Min))  // NaN goes to Min too
        f = Min;
    if (f > Max)
        f = Max;
    if (!(Step > 0) || !std::isfinite(Step))
        return f;  // no grid to snap onto
    const long double n = std::nearbyint((static_cast<long double>(f) - Min) / Step);
    return static_cast<double>(static_cast<long double>(Min) + static_cast<long double>(Step) * n);
}

QString FormatFrequency(double Freq, double Min, double Max)
{
    double f = Freq;
    if (!(f >= Min))
        f = Min;
    if (f > Max)
        f = Max;
    // Qt's fixed-point conversion rounds the decimal expansion half up
    // (87.0625 gives 87.063); digits stay ASCII, only the separator follows
    // the regional settings.
    return regional().formatFixed(f, 3, 3);
}

QString BandUnitLetter(tBand Band)
{
    return Band == bAM ? QStringLiteral("K") : QStringLiteral("M");
}

tBand BandFromUnitLetter(const QString &Text)
{
    if (!Text.isEmpty() && Text.at(0).toUpper() == QLatin1Char('K'))
        return bAM;
    return bFM;
}

int ModelToHardware(tModel Model)
{
    return static_cast<int>(Model) + 1;
}

// A number outside 0..10 is read as 1, as the settings file does.
static int validHardware(int Hardware)
{
    return (Hardware < 0 || Hardware > kModelCount) ? 1 : Hardware;
}

tModel HardwareToModel(int Hardware)
{
    const int h = validHardware(Hardware);
    return h <= 1 ? mRadioTrack : static_cast<tModel>(h - 1);
}

// The ISA cards (port kind 2) need the I/O ports; hardware 0, no card set up
// yet, needs none.
bool HardwareNeedsPortIO(int Hardware)
{
    const int h = validHardware(Hardware);
    return h >= 1 && DevCapsCatalogue()[h - 1].PortKind == 2;
}

bool ComPortAvailable(uint8_t N)
{
    return comPortAvailable(N);
}
