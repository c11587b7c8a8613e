// Polls a download file made of the fuzzer's bytes (the seeds are exports in the header-driven
// layout and in the old fixed columns) and checks that the beacon it writes keeps every field
// at its width and never carries what cannot be weather.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/Beacon.h"
#include "sources/DavisFileReader.h"
#include "tests/support/QuietPorts.h"

using namespace ventrex;

namespace {

const std::filesystem::path& folder() {
    static const std::filesystem::path path = [] {
        auto p =
            std::filesystem::temp_directory_path() / ("ventrex-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = folder() / "download.txt";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    State state;
    state.startDir = folder();
    const char* units[][4] = {{"Knots", "mm", "Celsius", "mb"},
                              {"mph", "in", "Fahrenheit", "in"},
                              {"m/s", "mm", "Celsius", "mm"},
                              {"km/hr", "in", "Celsius", "hPa"}};
    const auto* u = units[size % 4];
    state.settings.set(Setting::DavisFile, file.string());
    state.settings.set(Setting::RainReset, "06:00");
    state.settings.set(Setting::WindUnits, u[0]);
    state.settings.set(Setting::RainUnits, u[1]);
    state.settings.set(Setting::TempUnits, u[2]);
    state.settings.set(Setting::BaroUnits, u[3]);
    quiet::FixedClock clock;
    quiet::EnglishLocale locale;
    quiet::SilentMessages messages;
    quiet::NoView view;
    PollContext context{state, clock, locale, messages, view};
    quiet::FilePoller(context).poller.ReadDavisFile();
    if (!state.beaconText.empty()) {
        const auto line = state.beaconText.substr(state.beaconText.find("\r\n") + 2);
        if (line.size() != 49)
            std::abort(); // a field lost its width
        const MainReading& r = state.reading;
        const auto outside = [](const std::string& box, double low, double high) {
            if (box.find_first_not_of('.') == std::string::npos)
                return false; // unknown
            const double v = std::strtod(box.c_str(), nullptr);
            return v < low || v > high;
        };
        // -80..65 C, 850..1100 mb, 230 mph: the unit settings of the file are known ones.
        if (outside(r.OTt, -112, 149) || outside(r.BRt, 8500, 11000) || outside(r.WSt, 0, 230) ||
            outside(r.WGt, 0, 230))
            std::abort(); // a beacon of what cannot be weather
    }
    return 0;
}
