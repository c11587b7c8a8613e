#include "platform/HistoryFile.h"

#include <system_error>

#include "platform/SqliteWeatherHistory.h"

namespace ventrex {

std::vector<HistoryRow> readHistoryFile(const std::filesystem::path& file, std::int64_t since) {
    // Only a file that is surely not there means "no history yet"; a folder that cannot be
    // searched is an error that the open below reports.
    std::error_code ec;
    if (!file.empty() &&
        std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found)
        return {};
    return SqliteWeatherHistory(file).since(since);
}

} // namespace ventrex
