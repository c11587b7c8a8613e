#pragma once

#include <cstdint>

// The console's raw numbers in the units the library hands out.
namespace ventrex::weatherlink {

float knotsOfMph(double mph);
// Tenths of a degree Fahrenheit plus the calibration (also tenths), in degrees.
float fahrenheitOf(std::int16_t tenths, std::int16_t calibrationTenths);
// Thousandths of an inch of mercury less the calibration (StnDrd), in inches.
float inchesHgOf(std::uint16_t rawThousandths, std::int16_t stnDrd);
// Percent plus the calibration, kept within 1..100.
std::int16_t humidityOf(std::uint8_t percent, std::int16_t calibration);
// Rain clicks in the measure whose tenfold divided by the clicks per inch gives inches.
float dailyRainMeasure(std::uint16_t clicks);
// Clicks per inch as a 16-bit signed number (a console never holds more than 32767).
std::int16_t rainCalibrationOf(std::uint16_t clicksPerInch);

} // namespace ventrex::weatherlink
