#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "sources/WeatherHistory.h"

namespace ventrex {

// The rows of the history file stamped at or after `since`, oldest first, for those who only
// look back (the history window, `ventrex history`): none while the file does not exist, since
// nothing has polled yet, and reading makes no file. Throws HistoryError naming the file when it
// cannot be read, or when there is no state folder at all (an empty path).
std::vector<HistoryRow> readHistoryFile(const std::filesystem::path& file, std::int64_t since);

} // namespace ventrex
