#pragma once

#include <filesystem>
#include <string>

#include "core/MainReading.h"
#include "core/Settings.h"

namespace ventrex {

// The values the windows and pollers share for the whole run. Created once at start-up and
// handed to whoever needs it.
struct State {
    Settings settings;
    MainReading reading;
    std::string beaconText; // date line, CR LF, weather line
    char decSep = '.';
    std::filesystem::path startDir;
};

} // namespace ventrex
