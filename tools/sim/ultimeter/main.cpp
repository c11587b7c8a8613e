// ventrex-ultimetersim: an Ultimeter 2000 in data-logger mode on a pseudo-terminal.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/PortPath.h"
#include "tools/sim/StopSignals.h"
#include "tools/sim/ultimeter/UltimeterSimulator.h"

namespace {

using ventrex::sim::Fault;
using ventrex::sim::UltimeterSimOptions;
using ventrex::sim::UltimeterSimulator;
using ventrex::sim::UltimeterValues;

// This is the usage text printed by --help. The loop in main parses exactly these options.
const char* const kHelp = R"(Usage: ventrex-ultimetersim [options]

Plays an Ultimeter 2000 weather station in data-logger mode on a pseudo-terminal, so that
Ventrex (station type Ultimeter) can be tried without a station. Prints the device path,
then sends records ("!!", 12 fields of 4 upper-case hex digits, CR LF) until stopped with
Ctrl+C.

Line:
  --baud N            bits per second the bytes are paced at (default 2400)
  --interval MS       milliseconds from one record to the next (default 1000; the
                      station sends one to two a second)
  --port N            link the device as "Com N": $XDG_CONFIG_HOME/ventrex/ports/comN
                      (by default ~/.config/ventrex/ports/comN); removed on exit
  --link PATH         make PATH a symbolic link to the device
  --count N           stop after N records

Values, in the station's units (defaults in brackets):
  --wind N            wind speed, tenths of km/h [81]
  --average-wind N    one-minute average wind speed, tenths of km/h [75]
  --direction N       wind direction, 0-255 for the full circle [190]
  --temperature N     outside temperature, tenths of deg F, may be negative [747]
  --pressure N        barometer, tenths of mbar [10096]
  --humidity N        outside humidity, tenths of a percent [570]
  --rain N            today's rain, hundredths of an inch [0]
  --rain-total N      long-term rain total, hundredths of an inch [0]
  --missing LIST      sensors sent as "----", comma-separated: wind, direction,
                      temperature, pressure, humidity, rain, rain-total,
                      average-wind

Faults:
  --fields N          send only the first N fields (10 or 11, as older units do)
  --cut               send records cut off after half, without a line end
  --cr-only           end records with CR but no LF
  --silent            send nothing
  --every N           apply the fault to every Nth record only (default 1: all)

  --help              show this text
)";

// Accepts only a whole decimal string that fits a long. For example, "-5" gives -5, while an empty
// string, "12x" or an overflowing value (errno set) gives nullopt. strtol also lets a leading sign
// and leading whitespace through.
std::optional<long> number(const char* text) {
    if (text == nullptr || *text == '\0')
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || errno != 0)
        return std::nullopt;
    return value;
}

// Each comma-separated name clears one value, so that field is sent as "----". An unknown or empty
// item, as in "wind,,rain", returns false, and names already handled stay cleared. An empty list
// has no items and returns true. The indoor values, day and minute cannot be cleared here.
bool markMissing(const std::string& list, UltimeterValues& values) {
    std::istringstream in(list);
    std::string name;
    while (std::getline(in, name, ',')) {
        if (name == "wind")
            values.windTenthsKmh.reset();
        else if (name == "direction")
            values.directionByte.reset();
        else if (name == "temperature")
            values.temperatureTenthsF.reset();
        else if (name == "pressure")
            values.pressureTenthsMbar.reset();
        else if (name == "humidity")
            values.humidityTenthsPercent.reset();
        else if (name == "rain")
            values.rainTodayHundredthsIn.reset();
        else if (name == "rain-total")
            values.longTermRainHundredthsIn.reset();
        else if (name == "average-wind")
            values.averageWindTenthsKmh.reset();
        else
            return false;
    }
    return true;
}

// Usage errors exit with 2; failures while running exit with 1.
int usageError(const std::string& message) {
    std::cerr << "ventrex-ultimetersim: " << message << "\nTry --help.\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    UltimeterSimOptions options;
    UltimeterValues values;
    // Copies the arguments without the program name.
    std::vector<std::string> args(argv + 1, argv + argc);

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // --help takes effect only if no earlier argument has already failed.
        if (arg == "--help" || arg == "-h") {
            std::cout << kHelp;
            return 0;
        }
        // The three fault flags take no value and are handled before the value check. The last
        // fault flag given wins.
        if (arg == "--cut") {
            options.fault = Fault::Cut;
            continue;
        }
        if (arg == "--cr-only") {
            options.fault = Fault::CrOnly;
            continue;
        }
        if (arg == "--silent") {
            options.fault = Fault::Silence;
            continue;
        }
        // Every other option needs a value, so an unknown flag at the end of the line is reported
        // here.
        if (i + 1 >= args.size())
            return usageError("unknown option or missing value: " + arg);
        // The ++i consumes the value, so the loop continues with the next option.
        const std::string& text = args[++i];
        if (arg == "--link") {
            options.link = text;
            continue;
        }
        if (arg == "--missing") {
            if (!markMissing(text, values))
                return usageError("unknown sensor in --missing: " + text);
            continue;
        }
        // All remaining options take a whole number.
        const auto value = number(text.c_str());
        if (!value)
            return usageError(arg + " needs a whole number, not " + text);
        // v is used only in branches whose bounds lie within int range.
        const int v = static_cast<int>(*value);
        // Each name is tested together with its range. A known option with an out-of-range value
        // therefore falls through to the final message, "unknown option or value out of range".
        if (arg == "--baud" && *value > 0 && *value <= 4000000)
            options.baud = v;
        else if (arg == "--interval" && *value > 0 && *value <= 3600000)
            options.interval = std::chrono::milliseconds(*value);
        else if (arg == "--port" && *value >= 1 && *value <= 32767) {
            // --port and --link both set the same path, so whichever comes last wins.
            options.link = ventrex::portLinkPath(v);
            // An empty result is reported as neither HOME nor XDG_CONFIG_HOME being set.
            if (options.link.empty())
                return usageError("--port needs HOME or XDG_CONFIG_HOME");
        } else if (arg == "--count" && *value >= 0 && *value <= 1000000000)
            options.count = *value;
        else if (arg == "--fields" && *value >= 10 && *value <= 12)
            options.fields = v;
        else if (arg == "--every" && *value >= 1 && *value <= 1000000)
            options.faultEvery = v;
        else if (arg == "--wind" && *value >= 0 && *value <= 0xFFFF)
            values.windTenthsKmh = v;
        else if (arg == "--average-wind" && *value >= 0 && *value <= 0xFFFF)
            values.averageWindTenthsKmh = v;
        else if (arg == "--direction" && *value >= 0 && *value <= 255)
            values.directionByte = v;
        else if (arg == "--temperature" && *value >= -32768 && *value <= 32767)
            values.temperatureTenthsF = v;
        else if (arg == "--pressure" && *value >= 0 && *value <= 0xFFFF)
            values.pressureTenthsMbar = v;
        else if (arg == "--humidity" && *value >= 0 && *value <= 1000)
            values.humidityTenthsPercent = v;
        else if (arg == "--rain" && *value >= 0 && *value <= 0xFFFF)
            values.rainTodayHundredthsIn = v;
        else if (arg == "--rain-total" && *value >= 0 && *value <= 0xFFFF)
            values.longTermRainHundredthsIn = v;
        else
            return usageError("unknown option or value out of range: " + arg + " " + text);
    }

    // Made before the simulator, so the sending thread inherits the blocked signals and only
    // stopSignals.wait receives them.
    ventrex::sim::StopSignals stopSignals; // before the sending thread starts
    try {
        // Opening the pseudo-terminal or making the link can throw here; that is reported with
        // exit status 1.
        UltimeterSimulator simulator(options, values);
        // The device path goes alone to stdout and is flushed by endl, so a script can read it at
        // once. Other messages go to stderr.
        std::cout << simulator.slavePath() << std::endl;
        if (!options.link.empty())
            std::cerr << "linked " << options.link.string() << " -> " << simulator.slavePath()
                      << '\n';
        simulator.start();
        // Waiting in 200 ms slices means a run ended by --count is noticed within that time even
        // when no signal comes.
        while (!simulator.finished()) {
            if (stopSignals.wait(std::chrono::milliseconds(200)))
                break;
        }
        // stop joins the sender; leaving the scope then removes the link through the line's
        // destructor.
        simulator.stop();
    } catch (const std::exception& e) {
        std::cerr << "ventrex-ultimetersim: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
