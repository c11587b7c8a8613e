#pragma once

#include "core/MainReading.h"
#include "sources/RawReading.h"

namespace ventrex {

// The two halves of turning a station's RawReading into the value boxes. Each writes the boxes
// step by step and throws ValueError at the first step that fails (a text that is not a number,
// a rain calibration of 0), leaving the boxes written so far as they are.

// Gust, temperature, barometer text, speed, direction and humidity; the beacon boxes that
// need no conversion already get their fixed-width field.
void normaliseReading(const RawReading& raw, char decSep, MainReading& boxes);

// The rain, barometer and temperature conversions into beacon fields, and the console's rain of
// the last hour and day (dots where it has none). The "," finish reads the boxes as locale
// numbers and cuts the temperature at the separator; the "." finish reads them as prefix numbers
// and rounds temperature and rain evenly.
void finishReading(const RawReading& raw, char decSep, MainReading& boxes);

} // namespace ventrex
