#pragma once
#include <memory>

class Clock;
class PortIO;

// The program's port layer: the emulated bus (stations from
// KELVANO_STATIONS) when KELVANO_PORTS=emulated, else the real ports waiting
// on clock; traced when KELVANO_PORT_LOG is set. The emulated bus waits in
// virtual time of its own, so its cards answer without real delays.
std::unique_ptr<PortIO> makePortIO(Clock &clock);
