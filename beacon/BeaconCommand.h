#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace ventrex {

// What one run of ventrex-beacon prints and how it ends.
struct BeaconCommandResult {
    int status = 0;     // 0 printed a fresh weather field, 1 refused, 2 wrong command line
    std::string output; // for standard output, ending in a line feed
    std::string error;  // one line for standard error
};

inline constexpr int kDefaultMaxAgeMinutes = 30;
// A file dated this much ahead of the clock counts as written now; more means a clock jumped.
inline constexpr int kFutureToleranceSeconds = 60;

std::string beaconCommandHelp();

// Runs ventrex-beacon with its arguments (without the program name) at the given time: reads
// the beacon file, checks it and prints its weather line, or with --position the whole
// information field of a weather report with position. It only reads.
BeaconCommandResult runBeaconCommand(const std::vector<std::string>& args, std::time_t now);

} // namespace ventrex
