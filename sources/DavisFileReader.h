#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "sources/PollContext.h"

namespace ventrex {

inline constexpr std::string_view kNoDownloadFileMessage = "No Download.txt file ? ";

// What a download file yields: whether it holds any record (lines 1 and 2 are headers), the rain
// of the records from the last one stamped with the rain reset time on (in the file's unit), and
// the start of the last line (as far as any field reaches).
struct DavisScan {
    bool hasRecords = false;
    double rainSum = 0.0;
    std::string lastLine;
};

// Reads the file through a fixed buffer, so memory does not grow with the file or its lines.
// nullopt when the file cannot be opened or read.
std::optional<DavisScan> scanDavisFile(const std::filesystem::path& file,
                                       std::string_view rainReset);

// The compass letters of the file in degrees; nullopt for letters not in the table.
std::optional<int> compassDegrees(std::string_view lowerCaseLetters);

// The reading of a poll of the Davis download file named by DavisFile: the values of the last
// record and the day's rain into the seven beacon boxes. False when the poll ends here (manual
// mode, no file named, or a message shown); the poller then writes no beacon.
bool readDavisRecord(PollContext& context);

} // namespace ventrex
