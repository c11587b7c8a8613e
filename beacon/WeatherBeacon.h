#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace ventrex {

// A beacon file's contents that passed every check: its weather line, as it goes on the air.
struct ValidBeacon {
    std::string weatherLine;
};

// Why the contents are not a beacon, in words for one line of an error message.
struct BeaconProblem {
    std::string reason;
};

// Checks the form of a beacon file's whole contents as the program writes them: the date line,
// CR LF, the weather line with every field in its own form (digits of its width, or dots for a
// value that is not known), optionally the program's trailer, and a final CR LF. Anything else,
// a line or field of another width included, would go on the air as a wrong report.
std::variant<ValidBeacon, BeaconProblem> checkBeacon(std::string_view contents);

// The largest file that can be a beacon; larger files are refused without reading them whole.
inline constexpr std::size_t kLargestBeacon = 256;

} // namespace ventrex
