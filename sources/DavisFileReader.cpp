#include "sources/DavisFileReader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "core/Beacon.h"
#include "core/BeaconFields.h"
#include "core/ValueText.h"

namespace ventrex {
namespace {

// The rightmost column any field of a record reaches (the barometer ends at column 97).
constexpr std::size_t kRecordWidth = 97;
constexpr std::size_t kBufferSize = 64 * 1024;

std::string_view columns(std::string_view line, std::size_t first, std::size_t last) {
    if (first - 1 >= line.size())
        return {};
    return line.substr(first - 1, last - first + 1);
}

std::string recordTime(std::string_view line) {
    std::string time(columns(line, 12, 16));
    if (!time.empty() && time.front() == ' ')
        time = "0" + time.substr(time.size() > 4 ? time.size() - 4 : 0);
    return time;
}

class LineScanner {
public:
    explicit LineScanner(std::string_view rainReset) : m_rainReset(rainReset) {
        m_line.reserve(kRecordWidth);
    }

    void feed(const char* data, std::size_t size) {
        const char* end = data + size;
        while (data < end) {
            if (m_afterCR) {
                m_afterCR = false;
                if (*data == '\n') {
                    ++data;
                    continue;
                }
            }
            const char* stop = data;
            while (stop < end && *stop != '\r' && *stop != '\n')
                ++stop;
            if (m_line.size() < kRecordWidth)
                m_line.append(data, std::min<std::size_t>(stop - data, kRecordWidth - m_line.size()));
            m_open = true;
            if (stop == end)
                return;
            m_afterCR = *stop == '\r';
            endLine();
            data = stop + 1;
        }
    }

    DavisScan finish() {
        if (m_open)
            endLine();
        return m_scan;
    }

private:
    void endLine() {
        ++m_scan.lineCount;
        if (m_scan.lineCount >= 3) {
            if (recordTime(m_line) == m_rainReset)
                m_scan.rainSum = 0.0;
            m_scan.rainSum += prefixNumber(columns(m_line, 84, 89));
        }
        m_scan.lastLine.swap(m_line);
        m_line.clear();
        m_open = false;
    }

    std::string m_rainReset;
    std::string m_line;
    bool m_open = false;
    bool m_afterCR = false;
    DavisScan m_scan;
};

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
    LineScanner scanner(rainReset);
    std::unique_ptr<char[]> buffer(new char[kBufferSize]);
    for (;;) {
        const std::size_t got = std::fread(buffer.get(), 1, kBufferSize, in.get());
        scanner.feed(buffer.get(), got);
        if (got < kBufferSize) {
            if (std::ferror(in.get()))
                return std::nullopt;
            break;
        }
    }
    return scanner.finish();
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

void ReadDavisFile(PollContext& context) {
    State& state = context.state;
    const Settings& settings = state.settings;
    const std::string davisFile = settings.text(Setting::DavisFile);
    if (settings.is(Setting::ManualOnly, 1) || davisFile.empty())
        return;

    const auto scan = scanDavisFile(davisFile, settings.text(Setting::RainReset));
    if (!scan) {
        context.messages.showMessage(std::string(kNoDownloadFileMessage));
        return;
    }
    // Header lines alone hold no weather: keep the boxes and the last beacon.
    if (scan->lineCount < 3) {
        context.messages.showMessage("No records in " + davisFile);
        return;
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

    const std::tm now = context.clock.now();
    state.beaconText = composeBeacon(beaconFieldsOf(r), true, now, context.locale,
                                     settings.text(Setting::DateStyle));
    try {
        writeBeacon(state.startDir, state.beaconText);
    } catch (const BeaconWriteError& error) {
        context.messages.showMessage(error.what());
        return;
    }
    context.view.setLastUpdate(timeOfDay(now, context.locale));
}

} // namespace ventrex
