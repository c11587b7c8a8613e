/*
 * Plain arithmetic from the console's raw units, with no check here for missing readings.
 */
#include "platform/weatherlink/Conversions.h"

#include <algorithm>

#include "core/Units.h"

namespace ventrex::weatherlink {

float knotsOfMph(double mph) {
    return static_cast<float>(units::knotsOfMph(mph));
}

// Example: 725 tenths with calibration -5 give 72.0.
float fahrenheitOf(std::int16_t tenths, std::int16_t calibrationTenths) {
    return static_cast<float>((static_cast<double>(tenths) + calibrationTenths) / 10.0);
}

float inchesHgOf(std::uint16_t rawThousandths, std::int16_t stnDrd) {
    return static_cast<float>((static_cast<double>(rawThousandths) - stnDrd) / 1000.0);
}

// The sum is taken in int, so a negative calibration cannot wrap, and 98 plus 5 clamps to 100.
std::int16_t humidityOf(std::uint8_t percent, std::int16_t calibration) {
    return static_cast<std::int16_t>(std::clamp(percent + calibration, 1, 100));
}

float dailyRainMeasure(std::uint16_t clicks) {
    return static_cast<float>(static_cast<double>(clicks) / 10.0);
}

// 40000 clicks per inch become 32767.
std::int16_t rainCalibrationOf(std::uint16_t clicksPerInch) {
    return static_cast<std::int16_t>(std::min<int>(clicksPerInch, 32767));
}

} // namespace ventrex::weatherlink
