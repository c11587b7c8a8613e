#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string_view>
#include <vector>

namespace ventrex {

// `ventrex history [--since DURATION]`: the rows of the history file stamped within DURATION
// (24h unless given) before `now`, as CSV on `out`. 0 when it printed them, 1 when the store
// cannot be read, 2 for arguments it does not know; the reason goes to `err`. Touches no window
// system and makes no file.
int runHistoryCommand(const std::vector<std::string_view>& args,
                      const std::filesystem::path& file, std::int64_t now, std::ostream& out,
                      std::ostream& err);

} // namespace ventrex
