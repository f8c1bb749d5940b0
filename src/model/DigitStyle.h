#pragma once

// Drawing styles of a digit cell. The numbers are the cell's own; the settings
// file numbers its digit styles differently (see model/ColorNames.h).
enum TDigitStyle : int {
    ds7Seg = 0,
    ds16Seg = 1,
    ds5x7Dot = 2,
    ds5x7Bulb = 3,
};
