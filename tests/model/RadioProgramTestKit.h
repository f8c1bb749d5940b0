#pragma once
// One radio program as the tests write it: description, preset number,
// start and stop times and the week days ("1234567", Sunday first).
#include <QString>

#include "model/RadioPrograms.h"

inline tRadioProg program(const char *Desc, int Station, const char *Start, const char *Stop, const char *Days)
{
    tRadioProg p;
    p.Description = QLatin1String(Desc);
    p.Station = uint8_t(Station);
    p.Start = QLatin1String(Start);
    p.Stop = QLatin1String(Stop);
    p.Days = QLatin1String(Days);
    return p;
}
