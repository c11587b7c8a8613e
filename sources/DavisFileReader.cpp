#include "sources/DavisFileReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/Beacon.h"
#include "core/BeaconFields.h"
#include "core/ValueText.h"
#include "sources/BackwardLineReader.h"

namespace ventrex {
namespace {

// The rightmost column any field of a record reaches (the barometer ends at column 97).
constexpr std::size_t kRecordWidth = 97;

std::string_view columns(std::string_view line, std::size_t first, std::size_t last) {
    if (first - 1 >= line.size())
        return {};
    return line.substr(first - 1, last - first + 1);
}

// The record's time (columns 12-16) equals the reset time; an hour below 10 may show a blank in
// place of its leading zero, which counts as "0".
bool stampedAt(std::string_view line, std::string_view resetTime) {
    const std::string_view time = columns(line, 12, 16);
    if (time.empty() || time.front() != ' ')
        return time == resetTime;
    const std::string_view tail = time.substr(time.size() > 4 ? time.size() - 4 : 0);
    return resetTime.size() == tail.size() + 1 && resetTime.front() == '0' &&
           resetTime.substr(1) == tail;
}

double windToKnots(double x, const std::string& units) {
    if (units == "m/s")
        return x * 3600 / 1853;
    if (units == "km/hr")
        return x / 1.853;
    if (units == "mph")
        return x * 0.868976;
    return x; // "Knots" and anything unknown
}

// Tenths of a millibar: the first decimal kept, further decimals dropped, not rounded.
std::string pressureDigits(double millibars) {
    std::string s = localeText(millibars, '.');
    const auto comma = s.find('.');
    if (comma == std::string::npos)
        return s + "0";
    return s.substr(0, comma) + s.substr(comma + 1, 1);
}

} // namespace

std::optional<DavisScan> scanDavisFile(const std::filesystem::path& file,
                                       std::string_view rainReset) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"),
                                                       &std::fclose);
    if (!in)
        return std::nullopt;
    try {
        DavisScan scan;
        const auto firstRecord = thirdLineOffset(in.get());
        if (!firstRecord)
            return scan;
        // The rain sum needs only the records from the last one stamped with the reset time on,
        // so the file is read from its end back to that record (or to the first record).
        // Each rain is added as an exact decimal (in millionths), so the sum does not depend on
        // the order of the additions.
        constexpr double kUnits = 1e6;
        constexpr long long kLimit = 100'000'000'000'000'000LL; // far beyond any rain field
        long long units = 0;
        BackwardLineReader reader(in.get(), *firstRecord, kRecordWidth);
        std::string line;
        line.reserve(kRecordWidth);
        while (reader.previousLine(line)) {
            if (!scan.hasRecords) {
                scan.hasRecords = true;
                scan.lastLine = line;
            }
            units += std::llround(prefixNumber(columns(line, 84, 89)) * kUnits);
            units = std::clamp(units, -kLimit, kLimit);
            if (stampedAt(line, rainReset))
                break;
        }
        scan.rainSum = static_cast<double>(units) / kUnits;
        return scan;
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

std::optional<int> compassDegrees(std::string_view letters) {
    static constexpr std::array<std::string_view, 16> kCompass = {
        "  n", "nne", " ne", "ene", "  e", "ese", " se", "sse",
        "  s", "ssw", " sw", "wsw", "  w", "wnw", " nw", "nnw"};
    for (std::size_t k = 0; k < kCompass.size(); ++k)
        if (kCompass[k] == letters)
            return static_cast<int>(static_cast<double>(k) * 22.5);
    return std::nullopt;
}

bool readDavisRecord(PollContext& context) {
    State& state = context.state;
    const Settings& settings = state.settings;
    const std::string davisFile = settings.text(Setting::DavisFile);
    if (settings.is(Setting::ManualOnly, 1) || davisFile.empty())
        return false;

    const auto scan = scanDavisFile(davisFile, settings.text(Setting::RainReset));
    if (!scan) {
        context.messages.showMessage(std::string(kNoDownloadFileMessage));
        return false;
    }
    // Header lines alone hold no weather: keep the boxes and the last beacon.
    if (!scan->hasRecords) {
        context.messages.showMessage("No records in " + davisFile);
        return false;
    }

    double rainMillimetres = scan->rainSum;
    if (settings.text(Setting::RainUnits) == "in")
        rainMillimetres *= 25.4;

    const std::string_view last = scan->lastLine;
    const std::string tempUnits = settings.text(Setting::TempUnits);
    const double temperature = prefixNumber(columns(last, 24, 31));
    std::string temperatureText = "000";
    if (tempUnits == "Celsius")
        temperatureText = temperatureField(roundEven(temperature * 9 / 5 + 32, 0));
    else if (tempUnits == "Fahrenheit")
        temperatureText = temperatureField(roundEven(temperature, 0));

    const std::string baroUnits = settings.text(Setting::BaroUnits);
    double barometer = prefixNumber(columns(last, 90, 97));
    if (baroUnits == "in")
        barometer = roundEven(25.4 * barometer / 750 * 1000, 1);
    else if (baroUnits == "mm")
        barometer = barometer / 0.75;

    const std::string windUnits = settings.text(Setting::WindUnits);
    const double speed = roundEven(windToKnots(prefixNumber(columns(last, 65, 69)), windUnits), 0);
    const double gust = roundEven(windToKnots(prefixNumber(columns(last, 72, 76)), windUnits), 0);

    std::string letters(columns(last, 80, 82));
    std::transform(letters.begin(), letters.end(), letters.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto degrees = compassDegrees(letters);

    MainReading& r = state.reading;
    r.RAv = rainField(roundEven(4 * rainMillimetres, 0));
    r.OTt = temperatureText;
    r.BRt = pressureField(pressureDigits(barometer));
    r.WSt = speedField(speed);
    r.WGt = speedField(gust);
    r.WDt = degrees ? directionField(*degrees) : std::string(kUnknownDirection);
    r.OHt = humidityFieldOfText(columns(last, 55, 56));
    context.view.showReading();
    return true;
}

} // namespace ventrex
