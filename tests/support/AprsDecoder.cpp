/*
 * Runs the external decoder program named by VENTREX_DECODE_APRS on a packet and turns its text
 * output into numbers for tests to check. decoderOutput feeds the packet through a file on the
 * decoder's standard input and strips colour codes. weatherOf picks the weather line out of that
 * text, and field pulls each value from it, so a value the decoder did not print stays empty.
 */
#include "tests/support/AprsDecoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <stdexcept>
#include <utility>

#include "tests/support/TempDir.h"

namespace ventrex::test {
namespace {

// Returns the first capture group as a number, or nullopt when the pattern does not match; with an
// empty text every field comes back empty.
std::optional<double> field(const std::string& text, const std::string& pattern) {
    std::smatch match;
    if (std::regex_search(text, match, std::regex(pattern)))
        return std::stod(match[1].str());
    return std::nullopt;
}

// What decode_aprs prints for the packet, without its colours.
std::string decoderOutput(const std::string& packet) {
    TempDir dir;
    const auto input = dir / "packet.txt";
    writeFile(input, packet + "\n");
    // Standard error is merged so that the decoder's complaints land in the output kept for
    // failure messages; the input path is single-quoted for the shell.
    const std::string command =
        std::string(VENTREX_DECODE_APRS) + " < '" + input.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        throw std::runtime_error("cannot run decode_aprs");
    std::string output;
    char buffer[4096];
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, got);
    pclose(pipe);
    // Drop the terminal colour sequences.
    return std::regex_replace(output, std::regex("\x1b\\[[0-9;]*[A-Za-z]"), "");
}

AprsWeather weatherOf(const std::string& output) {
    AprsWeather w;
    std::smatch line;
    // Prefers the text from "wind" to the end of its line; without wind, takes the whole line that
    // mentions temperature; with neither, raw stays empty and every value below is nullopt.
    if (std::regex_search(output, line, std::regex("(wind [^\n]*)")))
        w.raw = line[1].str();
    else if (std::regex_search(output, line, std::regex("\n([^\n]*temperature[^\n]*)")))
        w.raw = line[1].str();
    w.windMph = field(w.raw, R"(wind (-?[0-9.]+) mph)");
    w.direction = field(w.raw, R"(direction (-?[0-9.]+))");
    w.gustMph = field(w.raw, R"(gust (-?[0-9.]+))");
    w.temperatureF = field(w.raw, R"(temperature (-?[0-9.]+))");
    w.rainLastHourIn = field(w.raw, R"(rain (-?[0-9.]+) in last hour)");
    w.rainLast24HoursIn = field(w.raw, R"(rain (-?[0-9.]+) in last 24 hours)");
    w.rainSinceMidnightIn = field(w.raw, R"(rain (-?[0-9.]+) since midnight)");
    w.humidity = field(w.raw, R"(humidity (-?[0-9.]+))");
    w.barometerInHg = field(w.raw, R"(barometer (-?[0-9.]+))");
    return w;
}

} // namespace

AprsWeather decodeAprs(const std::string& weatherLine) {
    // Puts the line after a fixed position and the '_' symbol, so the decoder reads it as a
    // position report with weather.
    return weatherOf(decoderOutput("N0CALL>APRS:!4903.50N/07201.75W_" + weatherLine));
}

AprsReport decodeAprsPacket(const std::string& packet) {
    AprsReport report;
    report.output = decoderOutput(packet);
    report.weather = weatherOf(report.output);
    // "N 42 37.1400, W 071 20.8300"
    std::smatch position;
    if (std::regex_search(report.output, position,
                          std::regex(R"(([NS]) (\d+) ([0-9.]+), ([EW]) (\d+) ([0-9.]+))"))) {
        // Groups 2 and 3 are degrees and minutes: "N 42 37.1400" gives 42 + 37.14 / 60 = 42.619,
        // and "W 071 20.8300" from group 4 gives -(71 + 20.83 / 60) = -71.3472.
        const auto degrees = [&](int hemisphere, const char* negative) {
            const double value = std::stod(position[hemisphere + 1].str()) +
                                 std::stod(position[hemisphere + 2].str()) / 60;
            return position[hemisphere].str() == negative ? -value : value;
        };
        report.latitude = degrees(1, "S");
        report.longitude = degrees(4, "W");
    }
    return report;
}

void expectRainsDecoded(const MainReading& boxes, const AprsWeather& decoded) {
    const std::pair<const std::string*, const std::optional<double>*> rains[] = {
        {&boxes.RAv, &decoded.rainSinceMidnightIn},
        {&boxes.rainHour, &decoded.rainLastHourIn},
        {&boxes.rain24h, &decoded.rainLast24HoursIn}};
    for (const auto& [box, value] : rains) {
        SCOPED_TRACE(*box + " decoded as " + decoded.raw);
        // A box of only dots, or an empty box, must decode to nothing; otherwise the box holds
        // hundredths, so "012" expects 0.12 in, and a missing value becomes -1 so that the
        // comparison fails.
        if (box->find_first_not_of('.') == std::string::npos)
            EXPECT_FALSE(value->has_value());
        else
            EXPECT_NEAR(value->value_or(-1), std::stod(*box) / 100, 1e-9);
    }
}

} // namespace ventrex::test
