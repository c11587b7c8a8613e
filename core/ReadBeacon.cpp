/*
 * Reads the beacon file back into the manual entry boxes. `readBeaconLines` rejects files too
 * large or with too many lines and splits the rest into lines. `ReadBeacon` takes the time from
 * the first line, splits the first two lines into fields with `beaconColumns`, and converts each
 * field into the units UnitsMetric selects. A field of dots or an empty one clears its box.
 * Conversion stops at the first field that should be a number and is not.
 */
#include "core/ReadBeacon.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "core/Beacon.h"
#include "core/Units.h"
#include "core/ValueText.h"

namespace ventrex {
namespace {

// A beacon is two short lines; anything this large is some other file.
constexpr std::uintmax_t kLargestBeacon = 64 * 1024;
// A sixth line makes the file no beacon.
constexpr std::size_t kMostLines = 5;

// Empty or all dots, such as "...", means the writer had no value.
bool unknown(const std::string& field) {
    return field.empty() ||
           std::all_of(field.begin(), field.end(), [](char c) { return c == '.'; });
}

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "10132" as "1013,2": the field holds tenths of a millibar. A pressure below 1000 mb carries a
// leading zero in the beacon that the box does not need.
std::string millibarText(const std::string& field, char decSep) {
    // Example: "09875" gives "0987", then "987", then "987,5" with ",". "00000" becomes "0",
    // giving "0,0". Callers pass only fields that are not unknown, so the field is never empty
    // here.
    std::string integer = field.substr(0, 4);
    if (allDigits(integer)) {
        const auto first = integer.find_first_not_of('0');
        integer = first == std::string::npos ? "0" : integer.substr(first);
    }
    return integer + decSep + field.substr(field.size() - 1);
}

} // namespace

std::optional<std::vector<std::string>> readBeaconLines(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // The size is checked before reading, so a large file is never loaded.
    if (ec || size > kLargestBeacon)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return std::nullopt;

    std::vector<std::string> lines;
    std::size_t pos = 0;
    // An empty file gives an empty list, not nullopt. A trailing line break adds no empty last
    // line, though two breaks in a row add an empty one.
    while (pos < text.size()) {
        const auto end = text.find_first_of("\r\n", pos);
        lines.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        // Checked after each push, so the sixth line fails at once without the rest being read.
        if (lines.size() > kMostLines)
            return std::nullopt;
        if (end == std::string::npos)
            break;
        // CR LF counts as one break; "\n\r" counts as two.
        pos = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

bool ReadBeacon(const State& state, ManualBoxes& boxes, std::string& label5) {
    const auto lines = readBeaconLines(state.startDir / kBeaconFileName);
    if (!lines)
        return false;
    const std::string dateLine = lines->empty() ? std::string() : lines->front();
    // The time is set even when the second line is missing and the read then fails.
    label5 = beaconColumns(dateLine, {}).time;
    if (lines->size() < 2)
        return false;

    const BeaconColumns field = beaconColumns(dateLine, (*lines)[1]);
    const char decSep = state.decSep;
    const double units = state.settings.number(Setting::UnitsMetric);
    // Each converted value is rounded to one decimal by `roundEven` and written with the locale's
    // separator.
    const auto tenths = [&](double value) { return localeText(roundEven(value, 1), decSep); };

    if (units == 1.0) {
        // The fields are whole numbers in the beacon's units; in a comma locale they are read
        // as locale numbers, so a field that is none stops the read-back.
        const auto number = [&](const std::string& text) -> std::optional<double> {
            // Where "," is the separator, a text `localeNumber` rejects ends the read. Otherwise
            // `prefixNumber` always yields a value.
            if (decSep == ',')
                return localeNumber(text, decSep);
            return prefixNumber(text);
        };
        const auto metres = [&](const std::string& mph, std::string& box) {
            if (unknown(mph)) {
                box.clear();
                return true;
            }
            const auto n = number(mph);
            if (!n)
                return false;
            box = tenths(units::metresPerSecondOfMph(*n));
            return true;
        };
        boxes.BRt = unknown(field.pressure) ? std::string() : millibarText(field.pressure, decSep);
        if (!metres(field.speed, boxes.WSt) || !metres(field.gust, boxes.WGt))
            return false;
        boxes.WDt = unknown(field.direction) ? std::string() : field.direction;
        if (unknown(field.temperature)) {
            boxes.OTt.clear();
        } else {
            const auto n = number(field.temperature);
            if (!n)
                return false;
            boxes.OTt = tenths(units::celsiusOfFahrenheit(*n));
        }
    } else if (units == 0.0) {
        if (unknown(field.pressure)) {
            boxes.BRt.clear();
        } else {
            // The pressure is read as millibars with "." and then converted; "10132" becomes
            // 1013.2 mb before `inchesHgOfMillibars`.
            const std::string mb = millibarText(field.pressure, '.');
            boxes.BRt = tenths(units::inchesHgOfMillibars(prefixNumber(mb)));
        }
        const auto number = [&](const std::string& text) {
            return unknown(text) ? std::string() : tenths(prefixNumber(text));
        };
        // The beacon's mph as the knots the boxes are typed in.
        const auto knots = [&](const std::string& mph) {
            return unknown(mph) ? std::string() : tenths(units::knotsOfMph(prefixNumber(mph)));
        };
        boxes.WSt = knots(field.speed);
        boxes.WGt = knots(field.gust);
        boxes.WDt = unknown(field.direction) ? std::string() : field.direction;
        boxes.OTt = number(field.temperature);
    } else {
        // A UnitsMetric other than 0 or 1 leaves every box untouched and still counts as a full
        // read.
        return true;
    }

    // Humidity and rain are handled the same way in both unit modes.
    boxes.OHt = unknown(field.humidity) ? std::string() : field.humidity;
    if (unknown(field.rain)) {
        boxes.RAv.clear();
        return true;
    }
    const auto rain = localeNumber(field.rain, decSep);
    if (!rain)
        return false;
    // The rain field is converted by `millimetresOfHundredths` and shown with the pattern "000".
    boxes.RAv = digitPattern(units::millimetresOfHundredths(*rain), "000", decSep);
    return true;
}

} // namespace ventrex
