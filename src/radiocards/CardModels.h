#pragma once
#include <QString>
#include <array>
#include <cstdint>

// The ten supported card models, in settings-file order (Hardware = value + 1).
enum tModel : int {
    mRadioTrack = 0,
    mRA300 = 1,
    mWizard = 2,
    mRadioMan = 3,
    mRadionMaru = 4,
    mRajikoma = 5,
    mZoltrix = 6,
    mAztech = 7,
    mRadioTrackII = 8,
    mGemtekRC = 9,
};
constexpr int kModelCount = 10;

enum tBand : int { bAM = 0, bFM = 1 };

// Capability record of one model.
struct tDevCap {
    QString Name;
    QString Maker;
    QString Web;
    int32_t VolumeStep = 0;
    bool HasSignalThreshold = false;
    bool ReportsStereo = false;
    bool HasFM = false;
    bool HasJapaneseFM = false;
    bool HasAM = false;
    double FMStep = 0;
    double AMStep = 0;
    bool HasVolume = false;
    bool HasMute = false;
    bool MustMuteOnExit = false;
    bool StereoSwitchable = false;
    bool OpenDelay = false;
    // The card searches for the next station itself (a seek word), so the
    // scanners seek instead of stepping through the band.
    bool SeeksByItself = false;
    uint8_t PortKind = 0;  // 1 = serial COM port, 2 = ISA I/O port
    int32_t PortCount = 0;
    int16_t DefaultPort = 0;
    int16_t PortAddress = 0;
    std::array<int16_t, 9> Ports{};  // entry 0 is 0 (no port)
};

using tDevCaps = std::array<tDevCap, kModelCount>;

// Band limits, MHz.
constexpr double kFMMin = 87.0;
constexpr double kFMMax = 108.0;
constexpr double kJapaneseFMMin = 76.0;
constexpr double kJapaneseFMMax = 91.0;
constexpr double kAMMin = 0.52;
constexpr double kAMMax = 1.73;

// The factory catalogue, one record per model.
const tDevCaps &DevCapsCatalogue();

double SnapFrequency(double Freq, double Step, double Min, double Max);
// "000.000" with the regional decimal separator.
QString FormatFrequency(double Freq, double Min, double Max);
QString BandUnitLetter(tBand Band);
tBand BandFromUnitLetter(const QString &Text);
int ModelToHardware(tModel Model);
tModel HardwareToModel(int Hardware);
bool HardwareNeedsPortIO(int Hardware);
bool ComPortAvailable(uint8_t N);
