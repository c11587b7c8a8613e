#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sources/DownloadColumns.h"
#include "sources/RainWindows.h"

namespace ventrex {

// The minutes since midnight of a record's time: 24-hour ("6:00", "14:50") or 12-hour with a
// suffix ("6:00a", "1:55p"; "12:00a" is 00:00, "12:30p" is 12:30). nullopt for anything else.
std::optional<int> minutesOfDay(std::string_view time);

// The eight values of one record as the file gives them, in the file's units. An empty
// optional is a missing value, written as a run of dashes.
struct DownloadValues {
    std::string_view time;
    int minutes = 0;
    std::optional<double> temperature;
    std::optional<double> humidity;
    std::optional<double> speed;
    std::optional<int> direction; // degrees
    std::optional<double> gust;
    std::optional<double> barometer;
    std::optional<double> rain;
};

// The time and the rain of an older record, as the rain sum needs them: the rain in exact
// millionths of the file's unit, so that the sum does not depend on the order of its additions.
struct TimeAndRain {
    int minutes = 0;
    std::optional<long long> rain;
};

// The most millionths a rain or a rain sum is held at, either way: far beyond any rain, and a
// year of additions of it cannot overflow.
inline constexpr long long kRainMillionthsLimit = 100'000'000'000'000'000LL;

// A rain value in millionths, held within the limit.
long long rainMillionths(double rain);

// Why a record cannot be read: the column's name, the text found there, and what is wrong; no
// name and no text when the record as a whole does not have the header's fields.
struct RecordFault {
    std::string field;
    std::string text;
    std::string problem;
};

// Reads records by the columns their header names, or at the old fixed character columns when
// a record does not have the header's fields (files written in that layout). Keeps its field
// list between records, so reading a long file does not allocate per line.
class DownloadRecordReader {
public:
    explicit DownloadRecordReader(DownloadColumns columns);

    // True when the record has exactly the fields the header names, so it is read field by field.
    bool fitsHeader(std::string_view line);
    // Reads every value of the record, or says which one cannot be read.
    std::optional<RecordFault> read(std::string_view line, DownloadValues& values);
    // Reads only the time and the rain, as the rain sum needs them from the older records, and
    // checks that the record has the header's fields.
    std::optional<RecordFault> readTimeAndRain(std::string_view line, TimeAndRain& values) const;
    // The old fixed columns' time and rain, read as the poll always has: the rain is the number
    // at the start of its columns, and a time that is no time matches no reset.
    static void readFixedTimeAndRain(std::string_view line, TimeAndRain& values);
    // What the rain windows need of a record: its date, time, rain and archive interval. Nothing
    // here is a fault; what cannot be read is left unknown (a record without the header's
    // fields gives no time) and makes the windows unknown.
    void readDated(std::string_view line, DatedRain& values);
    static void readFixedDated(std::string_view line, DatedRain& values);

private:
    std::string_view field(std::size_t index) const;
    // The record has `fieldCount` fields, not the header's.
    RecordFault shapeFault(std::size_t fieldCount) const;
    std::optional<RecordFault> readByHeader(DownloadValues& values) const;
    static std::optional<RecordFault> readFixed(std::string_view line, DownloadValues& values);

    DownloadColumns m_columns;
    std::vector<LineWord> m_fields;
};

// The compass letters in degrees (any case); nullopt for letters not in the table.
std::optional<int> compassDegrees(std::string_view letters);

} // namespace ventrex
