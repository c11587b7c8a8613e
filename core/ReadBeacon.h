#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/ManualBoxes.h"
#include "core/State.h"

namespace ventrex {

// The lines of a beacon file, split at CR LF (a lone LF or CR ends a line too). nullopt when the
// file cannot be read or is not a beacon: more than five lines, or larger than any beacon.
std::optional<std::vector<std::string>> readBeaconLines(const std::filesystem::path& file);

// The manual read-back: the time of wxaprs.txt in StartDir into label5 and its weather fields,
// converted into the units UnitsMetric selects, into the boxes. A field of dots (a value the
// writer did not know) gives an empty box. Stops at the first failure (no file, more than five
// lines, a field that must be a number and is not) and leaves what it filled so far. True when
// the whole line was read.
bool ReadBeacon(const State& state, ManualBoxes& boxes, std::string& label5);

} // namespace ventrex
