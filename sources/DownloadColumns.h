#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace ventrex {

// Where the eight values the beacon needs stand among the blank-separated fields of a download
// file's record, found from the file's two header lines. Which columns an export has depends on
// the station's sensors, so every column after the first few moves from one station to the next.
struct DownloadColumns {
    std::size_t count = 0; // how many columns the header names
    std::optional<std::size_t> time;
    std::optional<std::size_t> temperature;
    std::optional<std::size_t> humidity;
    std::optional<std::size_t> speed;
    std::optional<std::size_t> direction;
    std::optional<std::size_t> gust;
    std::optional<std::size_t> barometer;
    std::optional<std::size_t> rain;
    // Not needed for the values, but for the rain of the last hour and day.
    std::optional<std::size_t> date;
    std::optional<std::size_t> interval; // the archive interval, minutes

    // True when the header names all eight values, so records are read field by field.
    bool namesAll() const;
};

// A blank-separated word of a line and the character column just after it.
struct LineWord {
    std::string_view text;
    std::size_t end;
};

// The words of a line into `words` (cleared first), at most `limit` of them; blanks are spaces
// and tabs.
void splitWords(std::string_view line, std::vector<LineWord>& words,
                std::size_t limit = static_cast<std::size_t>(-1));

// A column is named by its word in the second line and the word in the first line whose right
// end stands at the same character column, give or take one ("Wind" over "Speed", "Hi" over
// "Speed", nothing over "Bar").
DownloadColumns downloadColumns(std::string_view firstLine, std::string_view secondLine);

} // namespace ventrex
