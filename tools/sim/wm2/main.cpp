// ventrex-wm2sim: a Weather Monitor II, Vantage Pro, Vantage Pro2 or Vantage Vue console on a
// pseudo-terminal, for trying the program without a station.
#include <cmath>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/PortPath.h"
#include "tools/sim/StopSignals.h"
#include "tools/sim/wm2/Wm2Simulator.h"

namespace {

// Printed by --help, which ends the program at once with exit code 0; an option before it that
// fails to parse stops the program first.
constexpr std::string_view kHelp = R"(Usage: ventrex-wm2sim [options]

Simulates a Weather Monitor II, Vantage Pro, Vantage Pro2 or Vantage Vue console on a
pseudo-terminal. It prints the device to use as the serial port and answers the console's
commands at the chosen line rate until it is interrupted (Ctrl+C): LOOP, WRD and WWR on a
Monitor II; the wake-up, WRD, LOOP, HILOWS, EEBRD, CLRHIGHS and CLRVAR on a Vantage, and on a
Pro2 (firmware 1.90 or later) or Vue also NVER and LPS, whose LOOP2 packets carry the rain of
the last hour and of the last 24 hours. High wind speed and daily rain stay until the program
clears them, as on the console.

The console:
  --console MODEL     monitor2 (default), vantage-pro (the original model: no NVER, LPS
                      refused), vantage-pro2 or vue
  --firmware VERSION  (Vantage Pro2, Vue) the version NVER tells (default 3.00); before 1.90
                      the console knows neither NVER nor LPS

Where the program finds it:
  --port N            link the device as "Com N": $XDG_CONFIG_HOME/ventrex/ports/comN
                      (by default ~/.config/ventrex/ports/comN); removed on exit
  --link PATH         link the device at PATH instead
  --baud RATE         line rate: 1200 or 2400 for a Monitor II (default 2400); 1200, 2400,
                      4800, 9600, 14400 or 19200 for a Vantage (default 19200)

Weather (in the console's units):
  --outside F         outside temperature, degrees Fahrenheit (default 68.0)
  --humidity PCT      outside humidity, percent (default 60)
  --wind MPH          wind speed, mph (default 5)
  --high-wind MPH     today's high wind speed, mph (default: the wind speed)
  --direction DEG     wind direction, degrees 0-359 (default 180; a Vantage sends 0 as 360)
  --barometer INHG    barometer before calibration, inches of mercury (default 29.920)
  --rain CLICKS       daily rain, clicks of the collector (default 0)
  --rain-cal N        rain calibration, clicks per inch (default 100: 0.01 in collector);
                      a Vantage takes 100, 127 (0.2 mm) or 254 (0.1 mm)
  --rain-hour CLICKS  (Vantage with LOOP2) rain of the last hour, clicks (default: the daily
                      rain); 65535 is sent as it is, the console's dashes (no figure)
  --rain-24h CLICKS   (Vantage with LOOP2) rain of the last 24 hours, clicks (default: the
                      daily rain); 65535 as above
Calibrations, Monitor II only (a Vantage applies its own before it answers):
  --temp-cal TENTHS   outside temperature calibration, tenths of a degree F (default 0)
  --baro-cal N        barometer calibration StnDrd, thousandths of inch Hg (default 0)
  --hum-cal PCT       outside humidity calibration, percent (default 0)

Faults, to see how the program copes:
  --silent            answer nothing
  --refuse            answer every command with "!" (not understood)
  --bad-crc           send LOOP (and LOOP2) packets with a wrong checksum
  --no-outside        the outside sensor has no reading
  --drowsy            (Vantage) miss the byte that wakes the console
  --quiet             do not log the commands answered
  --help              show this text
)";

// Settings that choose the console and its line, while main keeps the weather and faults in
// separate variables; an empty optional means the option was not given, and main picks a default
// later (the baud only once the model is known).
struct Options {
    ventrex::weatherlink::ConsoleKind model = ventrex::weatherlink::ConsoleKind::Monitor2;
    bool originalPro = false; // a Vantage Pro, whose firmware tells no version
    std::optional<std::string> firmware;
    std::optional<std::int32_t> baud;
    std::optional<int> port;
    std::string link;
    bool quiet = false;
};

// Parses a long that must use the whole text: std::stol already throws when there are no leading
// digits or on overflow, and the used count catches trailing junk, so "12x" (2 of 3 characters
// used) is refused while leading spaces are still accepted.
long wholeNumber(std::string_view option, const std::string& text) {
    std::size_t used = 0;
    const long value = std::stol(text, &used);
    if (used != text.size())
        throw std::invalid_argument(std::string(option) + ": not a whole number: " + text);
    return value;
}

// The same for a decimal value: "29.92in" is refused, while "29.92" and "2.992e1" are taken.
double number(std::string_view option, const std::string& text) {
    std::size_t used = 0;
    const double value = std::stod(text, &used);
    if (used != text.size())
        throw std::invalid_argument(std::string(option) + ": not a number: " + text);
    return value;
}

// Checks the range on the long before narrowing to T, so an out-of-range value is refused rather
// than wrapped; both bounds are inclusive.
template <typename T> T within(std::string_view option, long value, long low, long high) {
    if (value < low || value > high)
        throw std::invalid_argument(std::string(option) + " must lie within " +
                                    std::to_string(low) + ".." + std::to_string(high));
    return static_cast<T>(value);
}

// Rounds to nearest, halves away from zero; used after scaling a value to the console's
// fixed-point units.
long rounded(double value) {
    return std::lround(value);
}

void setModel(Options& options, const std::string& name) {
    using ventrex::weatherlink::ConsoleKind;
    // Set for every name before the check, so a later --console overrides an earlier vantage-pro;
    // an unknown name throws, which ends parsing anyway.
    options.originalPro = name == "vantage-pro";
    if (name == "monitor2") {
        options.model = ConsoleKind::Monitor2;
    } else if (name == "vantage-pro") {
        options.model = ConsoleKind::VantagePro; // the same station type as a Pro2
    } else if (name == "vantage-pro2") {
        options.model = ConsoleKind::VantagePro;
    } else if (name == "vue") {
        options.model = ConsoleKind::VantageVue;
    } else {
        throw std::invalid_argument("--console: monitor2, vantage-pro, vantage-pro2 or vue, not " +
                                    name);
    }
}

// The Vantage setup byte's rain collector bits for a number of clicks per inch.
std::uint8_t collectorOf(std::uint16_t clicksPerInch) {
    // A Vantage accepts only the three calibrations the help text lists; any other --rain-cal is
    // refused here, when the Vantage is set up after parsing, so it ends the program with exit
    // code 1 rather than the usage code 2, while a Monitor II takes any value from 1 to 32767.
    switch (clicksPerInch) {
    case 100:
        return 0x00;
    case 127:
        return 0x10;
    case 254:
        return 0x20;
    default:
        throw std::invalid_argument("--rain-cal: a Vantage takes 100, 127 or 254");
    }
}

const char* nameOf(const Options& options) {
    using ventrex::weatherlink::ConsoleKind;
    // A Pro and a Pro2 share one ConsoleKind, so only originalPro tells them apart in the banner;
    // every kind that is not a Vantage is named a Monitor II.
    switch (options.model) {
    case ConsoleKind::VantagePro:
        return options.originalPro ? "Vantage Pro" : "Vantage Pro2";
    case ConsoleKind::VantageVue:
        return "Vantage Vue";
    default:
        return "Weather Monitor II";
    }
}

// The rain of the last hour and of the last 24 hours, in clicks, when given.
struct RainWindows {
    // Left empty when the option is absent, so that setUpVantage can fall back to the daily rain.
    std::optional<std::uint16_t> lastHour;
    std::optional<std::uint16_t> last24Hours;
};

// The Vantage console told the same weather as a Monitor II would be.
void setUpVantage(ventrex::sim::VantageConsole& console, const ventrex::sim::Wm2Sensors& sensors,
                  std::optional<std::uint16_t> highWind, std::optional<std::uint16_t> rain,
                  const RainWindows& windows, std::uint16_t rainCal, const Options& options,
                  const ventrex::sim::Wm2Faults& faults, bool drowsy) {
    // Copied field by field because Wm2Sensors and VantageSensors are separate types; only the
    // wind direction changes, with 0 becoming 360 as the help text says a Vantage sends it.
    ventrex::sim::VantageSensors v;
    v.insideTenthsF = sensors.insideTenthsF;
    v.outsideTenthsF = sensors.outsideTenthsF;
    v.windMph = sensors.windMph;
    v.directionDegrees =
        sensors.directionDegrees == 0 ? std::int16_t{360} : sensors.directionDegrees;
    v.barometerThousandths = sensors.barometerThousandths;
    v.insideHumidity = sensors.insideHumidity;
    v.outsideHumidity = sensors.outsideHumidity;
    console.setSensors(v);
    // Set only when --high-wind was given; within has already limited it to 0..255, so the
    // narrowing cast keeps the value.
    if (highWind)
        console.setDailyHighWind(static_cast<std::uint8_t>(*highWind));
    if (rain)
        console.addRain(*rain);
    // Windows that were not given copy the daily rain: --rain 25 alone sends 25 clicks for the
    // last hour and for the last 24 hours as well.
    const std::uint16_t dayRain = rain.value_or(0);
    console.setRainWindows(windows.lastHour.value_or(dayRain),
                           windows.last24Hours.value_or(dayRain));
    // An original Pro gets an empty version, which --firmware cannot produce, since main refuses
    // an empty value and refuses --firmware for that model; when neither applies, setFirmware is
    // not called.
    if (options.originalPro)
        console.setFirmware("");
    else if (options.firmware)
        console.setFirmware(*options.firmware);
    console.setRainCollector(collectorOf(rainCal));
    // Built field by field because the Vantage fault set also has drowsy, which Wm2Faults does not
    // carry.
    console.setFaults({.silent = faults.silent,
                       .refuse = faults.refuse,
                       .badCrc = faults.badCrc,
                       .noOutsideSensor = faults.noOutsideSensor,
                       .drowsy = drowsy});
}

} // namespace

int main(int argc, char** argv) {
    using namespace ventrex;
    // Every setting starts at its default here, so options may come in any order and may repeat,
    // with the last one winning.
    Options options;
    sim::Wm2Sensors sensors;
    sim::Wm2Faults faults;
    std::optional<std::uint16_t> highWind, rain;
    RainWindows windows;
    // Calibrations are kept as the 16-bit words that station memory holds: a negative value is
    // stored as two's complement, so --temp-cal -5 becomes 65531.
    std::uint16_t rainCal = 100, tempCal = 0, baroCal = 0, humCal = 0;
    bool drowsy = false;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string_view option = argv[i];
            // Takes the next argument as this option's value and advances i past it, so the loop
            // never treats a value as an option; a missing value at the end throws.
            auto value = [&]() -> std::string {
                if (i + 1 >= argc)
                    throw std::invalid_argument(std::string(option) + " needs a value");
                return argv[++i];
            };
            if (option == "--help" || option == "-h") {
                std::cout << kHelp;
                return 0;
            } else if (option == "--port") {
                options.port = within<int>(option, wholeNumber(option, value()), 1, 32767);
            } else if (option == "--link") {
                options.link = value();
            } else if (option == "--console") {
                setModel(options, value());
            } else if (option == "--firmware") {
                options.firmware = value();
                if (options.firmware->empty())
                    throw std::invalid_argument("--firmware needs a version, such as 1.90");
            } else if (option == "--baud") {
                options.baud =
                    within<std::int32_t>(option, wholeNumber(option, value()), 300, 115200);
            } else if (option == "--outside") {
                // --outside 72.3 becomes 723 tenths of a degree; the range -999..1999 allows -99.9
                // to 199.9 F.
                sensors.outsideTenthsF =
                    within<std::int16_t>(option, rounded(number(option, value()) * 10), -999, 1999);
            } else if (option == "--humidity") {
                sensors.outsideHumidity =
                    within<std::uint8_t>(option, wholeNumber(option, value()), 0, 100);
            } else if (option == "--wind") {
                sensors.windMph =
                    within<std::uint8_t>(option, wholeNumber(option, value()), 0, 255);
            } else if (option == "--high-wind") {
                highWind = within<std::uint16_t>(option, wholeNumber(option, value()), 0, 255);
            } else if (option == "--direction") {
                sensors.directionDegrees =
                    within<std::int16_t>(option, wholeNumber(option, value()), 0, 359);
            } else if (option == "--barometer") {
                // --barometer 29.92 becomes 29920 thousandths; the range is the full 16-bit word.
                sensors.barometerThousandths = within<std::uint16_t>(
                    option, rounded(number(option, value()) * 1000), 0, 65535);
            } else if (option == "--rain") {
                rain = within<std::uint16_t>(option, wholeNumber(option, value()), 0, 65535);
            } else if (option == "--rain-hour") {
                windows.lastHour =
                    within<std::uint16_t>(option, wholeNumber(option, value()), 0, 65535);
            } else if (option == "--rain-24h") {
                windows.last24Hours =
                    within<std::uint16_t>(option, wholeNumber(option, value()), 0, 65535);
            } else if (option == "--rain-cal") {
                rainCal = within<std::uint16_t>(option, wholeNumber(option, value()), 1, 32767);
            } else if (option == "--temp-cal") {
                tempCal = static_cast<std::uint16_t>(
                    within<std::int16_t>(option, wholeNumber(option, value()), -999, 999));
            } else if (option == "--baro-cal") {
                baroCal = static_cast<std::uint16_t>(
                    within<std::int16_t>(option, wholeNumber(option, value()), -9999, 9999));
            } else if (option == "--hum-cal") {
                humCal = static_cast<std::uint16_t>(
                    within<std::int16_t>(option, wholeNumber(option, value()), -99, 99));
            } else if (option == "--silent") {
                faults.silent = true;
            } else if (option == "--refuse") {
                faults.refuse = true;
            } else if (option == "--bad-crc") {
                faults.badCrc = true;
            } else if (option == "--no-outside") {
                faults.noOutsideSensor = true;
            } else if (option == "--drowsy") {
                drowsy = true;
            } else if (option == "--quiet") {
                options.quiet = true;
            } else {
                throw std::invalid_argument("unknown option " + std::string(option) +
                                            " (see --help)");
            }
        }
        // Checked after the loop because --firmware may come before --console; an original Pro is
        // refused too, since its version stays empty.
        if (options.firmware && (!weatherlink::isVantage(options.model) || options.originalPro))
            throw std::invalid_argument("--firmware is for a Vantage Pro2 or Vue");
        // The same check for the rain windows, which only the Vantage setup reads.
        if ((windows.lastHour || windows.last24Hours) && !weatherlink::isVantage(options.model))
            throw std::invalid_argument("--rain-hour and --rain-24h are for a Vantage console");
    } catch (const std::exception& e) {
        std::cerr << "ventrex-wm2sim: " << e.what() << '\n';
        // Usage errors exit with 2, and problems after parsing exit with 1.
        return 2;
    }

    try {
        sim::StopSignals stopSignals; // before the answering thread starts
        const bool vantage = weatherlink::isVantage(options.model);
        // Default rate for each family as the help text gives it; an explicit --baud is taken as
        // it is, even one outside the console's own list.
        const std::int32_t baud = options.baud.value_or(vantage ? 19200 : 2400);
        sim::Wm2Simulator simulator(baud, options.model);
        if (vantage) {
            setUpVantage(simulator.vantage(), sensors, highWind, rain, windows, rainCal, options,
                         faults, drowsy);
        } else {
            auto& console = simulator.console();
            console.setSensors(sensors);
            // The high wind is written straight into the station memory item, where the Monitor II
            // keeps it until the program clears it.
            if (highWind)
                console.setItem(weatherlink::kHighWindSpeed, *highWind);
            if (rain)
                console.addRain(*rain);
            // The calibrations always go to memory, zero or not, so the items hold the chosen
            // values even when an option was left out.
            console.setItem(weatherlink::kRainCal, rainCal);
            console.setItem(weatherlink::kOutsideTempCal, tempCal);
            console.setItem(weatherlink::kBarometerCal, baroCal);
            console.setItem(weatherlink::kOutsideHumidityCal, humCal);
            console.setFaults(faults);
        }

        std::filesystem::path link = options.link;
        // --link wins over --port; portLinkPath returns an empty path when neither XDG_CONFIG_HOME
        // nor HOME is set.
        if (link.empty() && options.port) {
            link = portLinkPath(*options.port);
            if (link.empty())
                throw std::runtime_error("neither XDG_CONFIG_HOME nor HOME is set");
        }
        if (!link.empty())
            simulator.linkAs(link);

        // The slave path comes first on standard output, followed only by the link when there is
        // one, so a script can read the device from the first line; the banner and the log go to
        // standard error.
        std::cout << simulator.slavePath() << std::endl;
        if (!link.empty())
            std::cout << "linked as " << link.string() << std::endl;
        std::cerr << "Simulating a " << nameOf(options) << " console at " << baud
                  << " baud; Ctrl+C ends it." << std::endl;

        simulator.start();
        // Checks the signals every 100 ms and drains the console's log each time; the log is taken
        // even with --quiet, so it never grows while nothing is printed.
        while (!stopSignals.wait(std::chrono::milliseconds(100))) {
            const auto log =
                vantage ? simulator.vantage().takeLog() : simulator.console().takeLog();
            for (const auto& line : log)
                if (!options.quiet)
                    std::cerr << line << '\n';
        }
        // Joins the answering thread before the simulator and its link are destroyed at the end of
        // this block.
        simulator.stop();
    } catch (const std::exception& e) {
        std::cerr << "ventrex-wm2sim: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
