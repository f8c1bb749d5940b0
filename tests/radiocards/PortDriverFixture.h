#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/Clock.h"
#include "platform/FakeClock.h"
#include "radiocards/emulated/EmulatedPortBus.h"
#include "platform/PortTrace.h"
#include "radiocards/CardModels.h"
#include "radiocards/PortDrivers.h"

// The component's fields as they are with the card's own volume control
// chosen, the given port resolved and the card sounding.
inline CardState stateFor(tModel m, uint16_t port)
{
    const tDevCap &c = DevCapsCatalogue()[m];
    CardState s;
    s.Model = m;
    s.PortAddress = port;
    s.VolumeStep = c.VolumeStep;
    s.VolumeMax = c.VolumeStep ? 256 : 0;
    s.Muted = false;
    s.OpenMuted = false;
    s.Stereo = c.StereoSwitchable;
    s.Frequency = 87.0;
    s.Band = bFM;
    return s;
}

inline double snapFM(tModel m, double f, bool japanese = false)
{
    const tDevCap &c = DevCapsCatalogue()[m];
    return japanese ? SnapFrequency(f, c.FMStep, kJapaneseFMMin, kJapaneseFMMax)
                    : SnapFrequency(f, c.FMStep, kFMMin, kFMMax);
}

inline int64_t hzOf(double f) { return std::llrint(f * 1e6); }

// A bus with one emulated card of the model at port, logging on.
struct PortRig {
    FakeClock clock;
    EmulatedPortBus bus{clock};
    std::unique_ptr<CardDriver> driver;
    CardEmulator *card = nullptr;
    CardState s;

    PortRig(tModel m, uint16_t port, StationTable stations = StationTable())
    {
        bus.setStations(stations);
        card = bus.plug(m, port);
        driver = makePortDriver(m, bus);
        s = stateFor(m, port);
        bus.setLogging(true);
    }
    std::vector<std::string> trace() const { return traceOf(bus.events()); }
    void clear() { bus.clearEvents(); }
    template <class T> T &as() { return static_cast<T &>(*card); }
};
