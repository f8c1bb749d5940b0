#pragma once
// A sound card in memory for the sound dialogs: devices with destinations,
// lines and bass/treble, shared by every form mixer made while it is
// installed, so a write through one form's mixer reaches all the others as
// a control change (own writes included), as the device does.
#include <QString>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "dialogs/FormMixer.h"
#include "sound/FakeMixerLineKit.h"

class FakeFormMixer;

struct FakeSoundCard {
    using Line = FakeMixerLine;
    struct Device {
        QString product;
        std::vector<std::vector<Line>> destinations;  // each: the destination line, then its sources
        int bass = -1, treble = -1;                   // -1: no such control
    };
    std::vector<Device> devices;
    struct Write {
        int device, dest, line, left, right, mute;
    };
    std::vector<Write> writes;
    std::set<FakeFormMixer *> mixers;
    int made = 0;

    void changed();
    Line *at(int device, int dest, int line)
    {
        if (device < 0 || device >= int(devices.size()) || dest < 0 ||
            dest >= int(devices[device].destinations.size()))
            return nullptr;
        auto &d = devices[device].destinations[dest];
        if (line < -1 || line + 1 >= int(d.size()))
            return nullptr;
        return &d[line + 1];
    }
    // Installs this card as what every new form mixer opens.
    void install();
    static void uninstall() { SetFormMixerMaker(nullptr); }
};

class FakeFormMixer : public tFormMixer {
public:
    explicit FakeFormMixer(FakeSoundCard &Card) : card_(Card)
    {
        card_.mixers.insert(this);
        ++card_.made;
        setMixerID(0);
    }
    ~FakeFormMixer() override { card_.mixers.erase(this); }

    int waveOutDeviceCount() const override { return int(card_.devices.size()); }
    int mixerID() const override { return id_; }
    void setMixerID(int n) override
    {
        const int count = int(card_.devices.size());
        if (count == 0)
            return;
        n = std::min(n, count - 1);
        id_ = n < 0 ? -1 : n;
    }
    QStringList lineNames(int dest) const override
    {
        QStringList l;
        if (id_ >= 0 && dest >= 0 && dest < int(card_.devices[id_].destinations.size()))
            for (const auto &x : card_.devices[id_].destinations[dest])
                l << x.name;
        return l;
    }
    bool getLineVolume(int dest, int line, int &left, int &right, int &mute, bool &vd, bool &md) override
    {
        return ReadFakeLine(card_.at(id_, dest, line), dest, line, left, right, mute, vd, md);
    }
    bool setLineVolume(int dest, int line, int left, int right, int mute) override
    {
        card_.writes.push_back({id_, dest, line, left, right, mute});
        FakeSoundCard::Line *x = card_.at(id_, dest, line);
        if (!WriteFakeLine(x, x && dest == 1 ? &card_.devices[id_].destinations[1] : nullptr, dest, line, left,
                           right, mute))
            return false;
        card_.changed();
        return true;
    }

    int deviceCount() const override { return int(card_.devices.size()); }
    QString productName(int n) const override
    {
        return n >= 0 && n < int(card_.devices.size()) ? card_.devices[n].product : QString();
    }
    int destinationCount() const override
    {
        return id_ < 0 ? 0 : int(card_.devices[id_].destinations.size());
    }
    bool findTone(Tone Kind) override
    {
        return id_ >= 0 && (Kind == Tone::Bass ? card_.devices[id_].bass : card_.devices[id_].treble) >= 0;
    }
    bool readTone(Tone Kind, int &Value) override
    {
        if (!findTone(Kind))
            return false;
        Value = Kind == Tone::Bass ? card_.devices[id_].bass : card_.devices[id_].treble;
        return true;
    }
    bool writeTone(Tone Kind, int Value) override
    {
        if (!findTone(Kind))
            return false;
        (Kind == Tone::Bass ? card_.devices[id_].bass : card_.devices[id_].treble) = Value;
        card_.changed();
        return true;
    }
    void fire() { notifyControlChange(id_, 0); }

private:
    FakeSoundCard &card_;
    int id_ = -1;
};

inline void FakeSoundCard::changed()
{
    // A copy: a handler may make or free form mixers.
    const std::set<FakeFormMixer *> now = mixers;
    for (FakeFormMixer *m : now)
        if (mixers.count(m))
            m->fire();
}

inline void FakeSoundCard::install()
{
    SetFormMixerMaker([this] { return std::unique_ptr<tFormMixer>(new FakeFormMixer(*this)); });
}

// A card with playback (Master and four sources, one without a volume) and
// recording (Capture, Mic, Line, CD, Mix) destinations and bass and treble.
inline FakeSoundCard typicalCard()
{
    FakeSoundCard c;
    FakeSoundCard::Device d;
    d.product = QStringLiteral("Emulated Audio");
    d.destinations = {
        {{"Master", 40000, 40000, 0}, {"PCM", 30000, 30000, 0}, {"Line", 20000, 10000, 1}, {"Beep", -1, -1, 0},
         {"Radio", 5000, -1, 0}},
        {{"Capture", 30000, 30000, -1}, {"Mic", 5000, -1, -1, false}, {"Line", 20000, 20000, -1, true},
         {"Mix", -1, -1, -1, false}},
    };
    d.bass = 32768;
    d.treble = 16384;
    c.devices.push_back(d);
    FakeSoundCard::Device usb;
    usb.product = QStringLiteral("USB Headset");
    usb.destinations = {{{"Speaker", 1000, 1000, 0}}, {{"Mic", 2000, -1, -1}}, {{"Sidetone", 300, -1, 0}}};
    c.devices.push_back(usb);
    return c;
}
