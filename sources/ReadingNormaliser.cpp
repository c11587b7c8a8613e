#include "sources/ReadingNormaliser.h"

#include "core/BeaconFields.h"
#include "core/Units.h"
#include "core/ValueText.h"

namespace ventrex {
namespace {

double localeNumberOf(const std::string& text, char decSep) {
    const auto number = localeNumber(text, decSep);
    if (!number)
        throw ValueError("Type mismatch");
    return *number;
}

std::string wholeKmh(double mph, char decSep) {
    return localeText(roundEven(units::kmhOfMph(mph), 0), decSep);
}

// The digits of the pressure without its separator: "1013.3" gives "10133".
std::string tenthsDigits(const std::string& pattern, char decSep) {
    const auto sep = pattern.find(decSep);
    if (sep == std::string::npos)
        return pattern;
    return pattern.substr(0, sep) + pattern.substr(sep + 1, 1);
}

// A humidity that rounds to 0 % is a sensor that reports nothing: the beacon's "00" would
// claim 100 %.
std::string humidityBox(double percent) {
    if (roundEven(percent, 0) == 0)
        return std::string(kUnknownHumidity);
    return humidityField(percent);
}

// A speed in mph into its beacon box and its km/h box; unknown gives dots and an empty box.
void speedBoxes(const std::optional<std::string>& text, char decSep, std::string& mphBox,
                std::string& kmhBox) {
    if (!text) {
        mphBox = "...";
        kmhBox.clear();
        return;
    }
    const double mph = prefixNumber(*text);
    mphBox = speedField(roundEven(mph, 0));
    kmhBox = wholeKmh(mph, decSep);
}

// A rain text of the station, in the measure of its daily rain, as the beacon's hundredths of an
// inch. The "," finish rounds only in its digit pattern, halves away from zero.
std::string rainHundredths(const std::string& text, double calibration, char decSep) {
    if (calibration == 0)
        throw ValueError("Division by zero");
    const bool comma = decSep == ',';
    const double rain = comma ? localeNumberOf(text, decSep) : prefixNumber(text);
    const double hundredths = rain * 10 / calibration * 100;
    return rainField(comma ? prefixNumber(digitPattern(hundredths, "000", decSep))
                           : roundEven(hundredths, 0));
}

// The console's own rain of a window, or dots where it keeps none.
std::string rainWindow(const std::optional<std::string>& text, double calibration, char decSep) {
    return text ? rainHundredths(*text, calibration, decSep) : "...";
}

} // namespace

void normaliseReading(const RawReading& raw, char decSep, MainReading& boxes) {
    boxes.RAv = raw.dailyRain ? *raw.dailyRain : "...";

    speedBoxes(raw.gust, decSep, boxes.WGt, boxes.WGtk);

    if (raw.temperature) {
        boxes.OTt = *raw.temperature;
        boxes.Ottc = digitPattern(units::celsiusOfFahrenheit(localeNumberOf(boxes.OTt, decSep)),
                                  "00", decSep);
    } else {
        boxes.OTt = "...";
        boxes.Ottc.clear();
    }

    boxes.BRt = raw.barometer ? *raw.barometer : ".....";

    speedBoxes(raw.windSpeed, decSep, boxes.WSt, boxes.WStk);

    boxes.WDt = raw.windDirection ? directionField(prefixNumber(*raw.windDirection))
                                  : std::string(kUnknownDirection);

    boxes.OHt = raw.humidity ? humidityBox(localeNumberOf(*raw.humidity, decSep))
                             : std::string(kUnknownHumidity);
}

void finishReading(const RawReading& raw, char decSep, MainReading& boxes) {
    const bool comma = decSep == ',';

    if (raw.dailyRain)
        boxes.RAv = rainHundredths(boxes.RAv, raw.rainCalibration, decSep);
    boxes.rainHour = rainWindow(raw.rainLastHour, raw.rainCalibration, decSep);
    boxes.rain24h = rainWindow(raw.rainLast24Hours, raw.rainCalibration, decSep);

    if (raw.barometer) {
        const double inches = comma ? localeNumberOf(boxes.BRt, decSep) : prefixNumber(boxes.BRt);
        const std::string millibars =
            digitPattern(units::millibarsOfInchesHg(inches), "0000.0", decSep);
        const std::string digits = tenthsDigits(millibars, decSep);
        // Five digits is all the field holds; more would shift the fields after it.
        boxes.BRt = digits.size() > 5 ? "....." : pressureField(digits);
    }

    if (raw.temperature) {
        if (comma) {
            // Whole degrees by cutting at the separator: 72,5 and 73,5 both give 72 and 73.
            const std::string whole = boxes.OTt.substr(0, boxes.OTt.find(','));
            boxes.OTt = temperatureField(prefixNumber(whole));
        } else {
            boxes.OTt = temperatureField(roundEven(prefixNumber(boxes.OTt), 0));
        }
    }
}

} // namespace ventrex
