/*
 * Parses history's arguments, reads the rows newer than now minus the duration from the history
 * file, and prints them as CSV, mapping each failure to an exit status.
 */
#include "headless/HistoryCommand.h"

#include <optional>
#include <string>

#include "app/HistoryCsv.h"
#include "platform/HistoryFile.h"

namespace ventrex {
namespace {

// In seconds, like parseDuration's result, since the cutoff is computed as now - since.
constexpr std::int64_t kDefaultSince = 24 * 3600;
// As for the program's other arguments that it does not know.
constexpr int kUsageStatus = 2;

int usageError(std::ostream& err, const std::string& what) {
    err << "ventrex history: " << what << " (see ventrex --help)" << std::endl;
    return kUsageStatus;
}

} // namespace

int runHistoryCommand(const std::vector<std::string_view>& args,
                      const std::filesystem::path& file, std::int64_t now, std::ostream& out,
                      std::ostream& err) {
    std::int64_t since = kDefaultSince;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::optional<std::string_view> value;
        // Both --since=7d and --since 7d are read; when --since is given twice, the last one
        // counts.
        if (arg.rfind("--since=", 0) == 0) {
            value = arg.substr(8);
        } else if (arg == "--since") {
            if (i + 1 == args.size())
                return usageError(err, "--since needs a duration such as 24h or 7d");
            value = args[++i];
        } else {
            return usageError(err, std::string(arg) + " is not an option of history");
        }
        const auto seconds = parseDuration(*value);
        if (!seconds)
            return usageError(err, "--since " + std::string(*value) +
                                       " is not a duration such as 24h or 7d");
        since = *seconds;
    }
    try {
        out << historyCsv(readHistoryFile(file, now - since)) << std::flush;
    } catch (const HistoryError& e) {
        err << "ventrex history: " << e.what() << std::endl;
        return 1;
    }
    // After the flush, a failed write to out shows in the stream's state and gives status 1.
    return out ? 0 : 1;
}

} // namespace ventrex
