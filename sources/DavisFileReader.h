#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "sources/DavisFileNotices.h"
#include "sources/DownloadRecord.h"
#include "sources/PollContext.h"

namespace ventrex {

inline constexpr std::string_view kNoDownloadFileMessage = "No Download.txt file ? ";

// A download file older than this holds no current weather.
inline constexpr long long kStaleDownloadSeconds = 2 * 60 * 60;

// What a download file yields: whether it holds any record (lines 1 and 2 are the header, a row
// of dashes may follow), the values of its last record, the rain of the records from the last
// one stamped with the rain reset time on (in the file's unit; nullopt when one of them has no
// rain value), and the rain of the last hour and of the last 24 hours before the last record
// (in the file's unit; nullopt when the records cannot tell it, see RainWindows). `fault` says
// why no beacon can come from it; `faultInLastRecord` whether the fault is in the last record or
// in an older one the rain sum needs.
struct DavisScan {
    bool hasRecords = false;
    DownloadValues last;
    std::optional<double> rainSum;
    std::optional<double> rainLastHour;
    std::optional<double> rainLast24Hours;
    std::optional<RecordFault> fault;
    bool faultInLastRecord = false;
};

// Reads the open file from its end back through a fixed buffer, so memory does not grow with
// the file or its lines. Throws std::runtime_error when the file cannot be read.
DavisScan scanDavisFile(std::FILE* file, std::string_view rainReset);

// The reading of a poll of the Davis download file named by DavisFile: the values of the last
// record, the day's rain and the rain of the last hour and day into the beacon's boxes. False when
// the poll ends here (manual mode, no file named, or a message shown); the poller then writes no
// beacon. A file that is not a regular file, is stale, or whose last record cannot be weather says
// why; `notices` keeps those messages from repeating while the file stays the same.
bool readDavisRecord(PollContext& context, DavisFileNotices& notices);

} // namespace ventrex
