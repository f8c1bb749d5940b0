#pragma once
// Scripts of timed actions run by programming mode: the action classes, the
// script list, and the script file (.kvs).
#include "model/Presets.h"
#include "radiocards/CardModels.h"

#include <QString>
#include <QStringList>
#include <QTime>
#include <cstdint>
#include <memory>
#include <vector>

// Kind numbers of the actions (zAction::Kind).
enum tActionKind : uint8_t {
    akAction = 0,
    akMuteOn = 1,
    akMuteOff = 2,
    akBeep = 3,
    akVolume = 4,
    akJumpTo = 5,
    akPreset = 6,
    akOff = 7,
};

// One timed action. Only the hour and minute of Time are used.
class zAction {
public:
    explicit zAction(const QTime &ATime) : Kind(akAction), Time(ATime) {}
    virtual ~zAction() = default;
    // A new action of the same kind with the same fields.
    virtual std::shared_ptr<zAction> Clone() const { return std::make_shared<zAction>(*this); }

    uint8_t Kind;
    QTime Time;

protected:
    zAction(uint8_t AKind, const QTime &ATime) : Kind(AKind), Time(ATime) {}
};

class zMuteOn : public zAction {
public:
    explicit zMuteOn(const QTime &ATime) : zAction(akMuteOn, ATime) {}
    std::shared_ptr<zAction> Clone() const override { return std::make_shared<zMuteOn>(*this); }
};

class zMuteOff : public zAction {
public:
    explicit zMuteOff(const QTime &ATime) : zAction(akMuteOff, ATime) {}
    std::shared_ptr<zAction> Clone() const override { return std::make_shared<zMuteOff>(*this); }
};

class zBeep : public zAction {
public:
    explicit zBeep(const QTime &ATime) : zAction(akBeep, ATime) {}
    std::shared_ptr<zAction> Clone() const override { return std::make_shared<zBeep>(*this); }
    uint8_t Times = 1;         // 1..50
    int32_t Frequency = 5000;  // Hz, 1..20000
    int32_t Duration = 300;    // ms, 1..1000
};

class zVolume : public zAction {
public:
    explicit zVolume(const QTime &ATime) : zAction(akVolume, ATime) {}
    std::shared_ptr<zAction> Clone() const override { return std::make_shared<zVolume>(*this); }
    uint8_t Volume = 0;  // 0..20, 5 % steps
};

class zJumpTo : public zAction {
public:
    // Band and stereo are the tuner's now; the frequency is the card's AM
    // minimum on AM and 76.0 MHz on FM.
    explicit zJumpTo(const QTime &ATime, tBand TunerBand = bFM, bool TunerStereo = false,
                     double AMMin = kAMMin)
        : zAction(akJumpTo, ATime), Frequency(TunerBand == bAM ? AMMin : 76.0), Band(TunerBand),
          Stereo(TunerStereo)
    {
    }
    std::shared_ptr<zAction> Clone() const override { return std::make_shared<zJumpTo>(*this); }
    double Frequency;  // MHz
    tBand Band;
    bool Stereo;  // forced stereo
};

class zPreset : public zAction {
public:
    explicit zPreset(const QTime &ATime, bool TunerStereo = false)
        : zAction(akPreset, ATime), Stereo(TunerStereo)
    {
    }
    std::shared_ptr<zAction> Clone() const override { return std::make_shared<zPreset>(*this); }
    uint8_t Preset = 0;  // 1..100
    bool Stereo;
};

class zOff : public zAction {
public:
    explicit zOff(const QTime &ATime) : zAction(akOff, ATime) {}
    std::shared_ptr<zAction> Clone() const override { return std::make_shared<zOff>(*this); }
};

using zActionP = std::shared_ptr<zAction>;

// A titled list of actions in ascending time order. Actions are shared: moving
// them from one script into another keeps them valid, and clearing or dropping
// a script never invalidates actions held elsewhere.
class tScript {
public:
    QString Title;
    std::vector<zActionP> Actions;

    int Count() const { return static_cast<int>(Actions.size()); }
    void Add(zActionP Action) { Actions.push_back(std::move(Action)); }
    void Clear() { Actions.clear(); }
};
using tScriptP = std::shared_ptr<tScript>;

// Message texts (the callers beep and show them in an error box).
inline constexpr const char kScriptWriteError[] = "Script write error";
inline constexpr const char kScriptCorrupt[] = "The script files is corrupt";
inline constexpr const char kScriptReadError[] = "Read error or disk not ready";
// Editor caption after a successful save or open: prefix + file name + ")".
inline constexpr const char kScriptCaptionPrefix[] = "Kelvano script - (";
inline constexpr const char kScriptCaptionSuffix[] = ")";
// Open and save dialog filter (Qt syntax) and default extension.
inline constexpr const char kScriptFilter[] =
    "Kelvano scripts (*.kvs);;Plain text (*.txt);;All files (*)";
inline constexpr const char kScriptExtension[] = "kvs";

// The keyword of a kind ("MuteOn" .. "Off"; empty for akAction or unknown).
QString ScriptKeyword(uint8_t Kind);
// Keyword, compared without regard to case, to its kind; anything else 0.
uint8_t ScriptCommand(const QString &Keyword);
// The first four characters are digits giving an hour <= 23 and a minute <= 59.
bool IsTimeHHMM(const QString &Text);
// Trimmed and upper-cased text is "AM" or "FM".
bool IsBandName(const QString &Text);
// Trimmed and upper-cased text is "ST" or "MN".
bool IsStereoMode(const QString &Text);

// Validates the lines of a whole script file (line ends removed).
bool CheckScript(const QStringList &Lines);

// 0 read (Script is a new script), 1 not a valid script, 2 the file could not be
// read; on 1 and 2 Script is null.
int LoadScript(const QString &FileName, tScriptP &Script);

// The file line of one action (no line end). Preset lines take "MN" when the
// preset is AM in Presets, whatever the action's stereo flag; AM JumpTo lines
// always take "MN".
QString ScriptLine(const zAction &Action, const tPresetsP &Presets);
// Writes ";" + the trimmed title, then one line per action. The file is replaced
// in one step: on failure the previous file is kept and false is returned (the
// caller beeps and shows kScriptWriteError).
bool SaveScript(const QString &FileName, const QString &Title,
                const std::vector<zActionP> &Actions, const tPresetsP &Presets);
