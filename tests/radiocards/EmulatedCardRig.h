#pragma once
// A radio card of one model opened on the emulated bus with the given
// stations, for the tests of whatever works through a TRadioCard (the
// station tools, the band scan). Framework-free: Qt Test and GoogleTest
// files both use it.
#include <memory>

#include "platform/Clock.h"
#include "platform/FakeClock.h"
#include "platform/SerialPort.h"
#include "radiocards/CardModels.h"
#include "radiocards/RadioCard.h"
#include "radiocards/emulated/EmulatedPortBus.h"

// The default ISA port of a model.
inline uint16_t defaultPortOf(tModel m)
{
    const tDevCap &c = DevCapsCatalogue()[m];
    return static_cast<uint16_t>(c.Ports[c.DefaultPort]);
}

struct EmulatedCardRig {
    FakeClock clock;
    EmulatedPortBus bus{clock};
    std::unique_ptr<TRadioCard> card;
    CardEmulator *emulator = nullptr;  // nullptr when nothing is plugged

    // The card set to Model on Port (its default when negative), the
    // emulator plugged at the default port unless Plugged is false (a port
    // no card answers), the card opened.
    EmulatedCardRig(tModel Model, const StationTable &Stations, bool Plugged = true, int Port = -1)
        : card(std::make_unique<TRadioCard>(bus, std::make_unique<TermiosSerialPort>(), clock))
    {
        bus.setStations(Stations);
        bus.setAutoPlug(false);
        card->SetModel(Model);
        card->SetPort(Port >= 0 ? Port : DevCapsCatalogue()[Model].DefaultPort);
        if (Plugged)
            emulator = bus.plug(Model, defaultPortOf(Model));
        card->Open();
    }
};
