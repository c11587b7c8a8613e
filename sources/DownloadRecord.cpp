#include "sources/DownloadRecord.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/ValueText.h"

namespace ventrex {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isDashes(std::string_view text) {
    return !text.empty() && text.find_first_not_of('-') == std::string_view::npos;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

// Characters first..last of the line, counted from 1, as far as the line reaches.
std::string_view columns(std::string_view line, std::size_t first, std::size_t last) {
    if (first - 1 >= line.size())
        return {};
    return line.substr(first - 1, last - first + 1);
}

// Where each value stood in the files the poll has always read.
struct FixedColumn {
    std::size_t first;
    std::size_t last;
};
constexpr FixedColumn kFixedDate{1, 10};
constexpr FixedColumn kFixedTime{12, 16};
constexpr FixedColumn kFixedTemperature{24, 31};
constexpr FixedColumn kFixedHumidity{55, 56};
constexpr FixedColumn kFixedSpeed{65, 69};
constexpr FixedColumn kFixedGust{72, 76};
constexpr FixedColumn kFixedDirection{80, 82};
constexpr FixedColumn kFixedRain{84, 89};
constexpr FixedColumn kFixedBarometer{90, 97};

std::string_view at(std::string_view line, FixedColumn c) {
    return trimmed(columns(line, c.first, c.last));
}

RecordFault fault(std::string_view field, std::string_view text, std::string_view problem) {
    return {std::string(field), std::string(text), std::string(problem)};
}

// A number, or dashes for a missing value; a fault for anything else.
std::optional<RecordFault> readNumber(std::string_view field, std::string_view text,
                                      std::optional<double>& value) {
    if (isDashes(text)) {
        value.reset();
        return std::nullopt;
    }
    value = localeNumber(text, '.');
    if (!value)
        return fault(field, text, "is not a number");
    return std::nullopt;
}

std::optional<RecordFault> readMinutes(std::string_view text, int& minutes) {
    const auto read = minutesOfDay(text);
    if (!read)
        return fault("Time", text, "is not a time");
    minutes = *read;
    return std::nullopt;
}

std::optional<RecordFault> readTime(std::string_view text, DownloadValues& values) {
    values.time = text;
    return readMinutes(text, values.minutes);
}

// The millionths of a plain decimal of up to nine whole digits and six decimals ("0.25",
// "-1.5", ".5", "12."), read exactly and without a conversion to double, which gives the same
// for these; nullopt for any other text.
std::optional<long long> plainMillionths(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    long long millionths = 0;
    int wholeDigits = 0;
    int decimals = -1; // none until the point
    for (const char c : text) {
        if (c == '.' && decimals < 0) {
            decimals = 0;
        } else if (isDigit(c) && (decimals < 0 ? ++wholeDigits <= 9 : ++decimals <= 6)) {
            millionths = millionths * 10 + (c - '0');
        } else {
            return std::nullopt;
        }
    }
    if (wholeDigits + std::max(decimals, 0) == 0)
        return std::nullopt;
    for (int k = std::max(decimals, 0); k < 6; ++k)
        millionths *= 10;
    return negative ? -millionths : millionths;
}

// Whether a field starts at p[0], p[-1] being the byte before it. Bit operations rather than
// branches, so that a loop of them can work on many bytes at once.
unsigned startsField(const char* p) {
    const unsigned before = static_cast<unsigned>(p[-1] == ' ') | (p[-1] == '\t');
    const unsigned here = static_cast<unsigned>(p[0] != ' ') & (p[0] != '\t');
    return before & here;
}

// How many fields start in p[skip..kChunk), p[-1] being readable: a loop of a fixed length that
// compilers turn into vector instructions. The count is kept in a byte (a chunk has at most
// kChunk starts), so that many are added at once.
constexpr std::size_t kChunk = 32;
unsigned fieldStartsInChunk(const char* p, std::size_t skip) {
    // Byte-sized index and bound, so every lane of the vector compares its own byte.
    const auto from = static_cast<std::uint8_t>(skip);
    std::uint8_t starts = 0;
    for (std::uint8_t k = 0; k < kChunk; ++k)
        starts = static_cast<std::uint8_t>(starts +
                                           (startsField(p + k) & static_cast<unsigned>(k >= from)));
    return starts;
}

// Eight bytes at a time, each byte's top bit telling about it (bit 8k + 7 for p[k]).
constexpr std::uint64_t kTopBits = 0x8080808080808080;
constexpr std::uint64_t kLowBits = ~kTopBits;

std::uint64_t eightBytes(const char* p) {
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, p, sizeof word);
    } else {
        for (unsigned k = 0; k < 8; ++k)
            word |= std::uint64_t{static_cast<unsigned char>(p[k])} << (8 * k);
    }
    return word;
}

// The top bit of each byte of `word` that is `c`: such a byte is zero after the exclusive or,
// and only a zero byte keeps its top bit clear when its low bits are added to all ones.
std::uint64_t bytesThatAre(std::uint64_t word, unsigned char c) {
    const std::uint64_t x = word ^ (0x0101010101010101 * c);
    return ~(((x & kLowBits) + kLowBits) | x) & kTopBits;
}

std::uint64_t blankBytes(const char* p) {
    const std::uint64_t word = eightBytes(p);
    return bytesThatAre(word, ' ') | bytesThatAre(word, '\t');
}

// The top bit of each of p[0..8) where a field starts, p[-1] being readable.
std::uint64_t fieldStartBits(const char* p) {
    return blankBytes(p - 1) & ~blankBytes(p) & kTopBits;
}

// A record's field count and the text of two of its fields, for the rain sum, which reads every
// older record of a year: the fields are counted a chunk at a time, and only in the chunks where
// a wanted field starts are they looked for eight bytes at a time; no list of the fields is
// built, and bytes are looked at one by one only in records too short for a chunk.
struct TwoFields {
    std::size_t count = 0;
    std::string_view first;
    std::string_view second;
};

TwoFields twoFields(std::string_view line, std::size_t first, std::size_t second) {
    TwoFields fields;
    // Keeps field number `field`, which starts at `begin`, when it is a wanted one.
    const auto keep = [&](std::size_t field, std::size_t begin) {
        if (field != first && field != second)
            return;
        std::size_t end = begin;
        // Most fields end within eight bytes: the first blank among them.
        const std::uint64_t blanks = end + 8 <= line.size() ? blankBytes(line.data() + end) : 0;
        if (blanks != 0)
            end += static_cast<std::size_t>(std::countr_zero(blanks)) / 8;
        else
            while (end < line.size() && !isBlank(line[end]))
                ++end;
        (field == first ? fields.first : fields.second) = line.substr(begin, end - begin);
        if (first == second)
            fields.second = fields.first;
    };
    if (line.size() <= kChunk) {
        for (std::size_t i = 0; i < line.size(); ++i)
            if (!isBlank(line[i]) && (i == 0 || isBlank(line[i - 1])))
                keep(fields.count++, i);
        return fields;
    }
    // The first byte has no byte before it; every chunk after it reads its byte before from the
    // line, and the last chunk ends at the line's end, leaving out the bytes counted already.
    if (!isBlank(line[0]))
        keep(fields.count++, 0);
    for (std::size_t i = 1; i < line.size(); i += kChunk) {
        const std::size_t at = std::min(i, line.size() - kChunk);
        const std::size_t after = fields.count + fieldStartsInChunk(line.data() + at, i - at);
        const auto startsHere = [&](std::size_t field) {
            return fields.count <= field && field < after;
        };
        // Eight bytes at a time as far as the last wanted field that starts in this chunk.
        std::size_t wanted = 0;
        bool found = false;
        for (const std::size_t field : {first, second})
            if (startsHere(field)) {
                wanted = std::max(wanted, field);
                found = true;
            }
        for (std::size_t w = at; found && fields.count <= wanted; w += 8) {
            std::uint64_t bits = fieldStartBits(line.data() + w);
            if (i > w) // bytes counted with the chunk before
                bits &= i - w >= 8 ? 0 : ~std::uint64_t{0} << (8 * (i - w));
            // How many top bits are set: each byte's bit moved to its lowest, all summed into
            // the highest byte.
            const std::size_t n = ((bits >> 7) * 0x0101010101010101) >> 56;
            const auto find = [&](std::size_t field) {
                if (field < fields.count || field >= fields.count + n)
                    return;
                std::uint64_t rest = bits;
                for (std::size_t before = field - fields.count; before > 0; --before)
                    rest &= rest - 1; // without the lowest start
                keep(field, w + static_cast<std::size_t>(std::countr_zero(rest)) / 8);
            };
            find(first);
            find(second);
            fields.count += n;
        }
        fields.count = after;
    }
    return fields;
}

} // namespace

std::optional<int> minutesOfDay(std::string_view time) {
    // Read in place, as the rain sum reads the time of every record of a year: one or two hour
    // digits, a colon, two minute digits.
    std::size_t colon = 0;
    int hour = 0;
    while (colon < 2 && colon < time.size() && isDigit(time[colon]))
        hour = hour * 10 + (time[colon++] - '0');
    if (colon == 0 || time.size() < colon + 3 || time[colon] != ':' || !isDigit(time[colon + 1]) ||
        !isDigit(time[colon + 2]))
        return std::nullopt;
    const int minute = (time[colon + 1] - '0') * 10 + (time[colon + 2] - '0');
    std::string_view suffix(time.data() + colon + 3, time.size() - colon - 3);
    if (minute > 59)
        return std::nullopt;
    if (suffix.empty())
        return hour <= 23 ? std::optional<int>(hour * 60 + minute) : std::nullopt;
    const char half = suffix.front();
    const bool pm = half == 'p' || half == 'P';
    suffix.remove_prefix(1);
    if ((!pm && half != 'a' && half != 'A') || hour < 1 || hour > 12 ||
        !(suffix.empty() || suffix == "m" || suffix == "M"))
        return std::nullopt;
    hour %= 12; // 12:00a is midnight, 12:30p half past noon
    if (pm)
        hour += 12;
    return hour * 60 + minute;
}

std::optional<int> compassDegrees(std::string_view letters) {
    static constexpr std::array<std::string_view, 16> kCompass = {
        "N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
        "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
    letters = trimmed(letters);
    for (std::size_t k = 0; k < kCompass.size(); ++k)
        if (std::equal(
                letters.begin(), letters.end(), kCompass[k].begin(), kCompass[k].end(),
                [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; }))
            return static_cast<int>(static_cast<double>(k) * 22.5);
    return std::nullopt;
}

DownloadRecordReader::DownloadRecordReader(DownloadColumns columns) : m_columns(columns) {
    m_fields.reserve(m_columns.count + 1);
}

bool DownloadRecordReader::fitsHeader(std::string_view line) {
    m_fields.clear();
    if (!m_columns.namesAll())
        return false;
    splitWords(line, m_fields, m_columns.count + 1);
    return m_fields.size() == m_columns.count;
}

std::string_view DownloadRecordReader::field(std::size_t index) const {
    return m_fields[index].text;
}

std::optional<RecordFault> DownloadRecordReader::read(std::string_view line,
                                                      DownloadValues& values) {
    if (fitsHeader(line))
        return readByHeader(values);
    const auto fixedFault = readFixed(line, values);
    // A header that names the columns over a record that neither has its fields nor reads at
    // the fixed columns: most likely a record cut short while it was being written.
    if (fixedFault && m_columns.namesAll())
        return shapeFault(m_fields.size());
    return fixedFault;
}

std::optional<RecordFault> DownloadRecordReader::readTimeAndRain(std::string_view line,
                                                                 TimeAndRain& values) const {
    if (!m_columns.namesAll())
        return shapeFault(0);
    const TwoFields fields = twoFields(line, *m_columns.time, *m_columns.rain);
    if (fields.count != m_columns.count)
        return shapeFault(fields.count);
    if (auto f = readMinutes(fields.first, values.minutes))
        return f;
    values.rain = plainMillionths(fields.second);
    if (values.rain)
        return std::nullopt;
    std::optional<double> rain;
    if (auto f = readNumber("Rain", fields.second, rain))
        return f;
    values.rain = rain ? std::optional<long long>(rainMillionths(*rain)) : std::nullopt;
    return std::nullopt;
}

long long rainMillionths(double rain) {
    const auto limit = static_cast<double>(kRainMillionthsLimit);
    return std::llround(std::clamp(rain * 1e6, -limit, limit));
}

namespace {

// A rain for the windows: exact millionths, nullopt for dashes or anything that is no number.
std::optional<long long> windowRain(std::string_view text) {
    if (auto exact = plainMillionths(text))
        return exact;
    const auto rain = localeNumber(text, '.');
    return rain ? std::optional<long long>(rainMillionths(*rain)) : std::nullopt;
}

} // namespace

void DownloadRecordReader::readDated(std::string_view line, DatedRain& values) {
    values = DatedRain{};
    if (!fitsHeader(line))
        return;
    const DownloadColumns& c = m_columns;
    if (c.date)
        values.date = field(*c.date);
    values.minutes = minutesOfDay(field(*c.time)).value_or(-1);
    values.rain = windowRain(field(*c.rain));
    if (c.interval)
        values.interval = localeNumber(field(*c.interval), '.');
}

void DownloadRecordReader::readFixedDated(std::string_view line, DatedRain& values) {
    values = DatedRain{};
    values.date = at(line, kFixedDate);
    values.minutes = minutesOfDay(at(line, kFixedTime)).value_or(-1);
    values.rain = windowRain(at(line, kFixedRain));
}

RecordFault DownloadRecordReader::shapeFault(std::size_t fieldCount) const {
    const std::string found = fieldCount > m_columns.count
                                  ? "more than " + std::to_string(m_columns.count)
                                  : std::to_string(fieldCount);
    return fault("", "",
                 "has " + found + " fields where the header names " +
                     std::to_string(m_columns.count));
}

void DownloadRecordReader::readFixedTimeAndRain(std::string_view line, TimeAndRain& values) {
    values.minutes = minutesOfDay(at(line, kFixedTime)).value_or(-1);
    values.rain = rainMillionths(prefixNumber(columns(line, kFixedRain.first, kFixedRain.last)));
}

std::optional<RecordFault> DownloadRecordReader::readByHeader(DownloadValues& values) const {
    const DownloadColumns& c = m_columns;
    if (auto f = readTime(field(*c.time), values))
        return f;
    if (auto f = readNumber("Rain", field(*c.rain), values.rain))
        return f;
    if (auto f = readNumber("Temp Out", field(*c.temperature), values.temperature))
        return f;
    if (auto f = readNumber("Out Hum", field(*c.humidity), values.humidity))
        return f;
    if (auto f = readNumber("Wind Speed", field(*c.speed), values.speed))
        return f;
    if (auto f = readNumber("Hi Speed", field(*c.gust), values.gust))
        return f;
    if (auto f = readNumber("Bar", field(*c.barometer), values.barometer))
        return f;
    const std::string_view direction = field(*c.direction);
    values.direction = compassDegrees(direction);
    if (!values.direction && !isDashes(direction))
        return fault("Wind Dir", direction, "is not a compass direction");
    return std::nullopt;
}

std::optional<RecordFault> DownloadRecordReader::readFixed(std::string_view line,
                                                           DownloadValues& values) {
    if (auto f = readTime(at(line, kFixedTime), values))
        return f;
    if (auto f = readNumber("Rain", at(line, kFixedRain), values.rain))
        return f;
    if (auto f = readNumber("Temp Out", at(line, kFixedTemperature), values.temperature))
        return f;
    // Two columns of humidity: "00" is what is left of 100 %, a blank no reading.
    const std::string_view humidity = at(line, kFixedHumidity);
    if (humidity.empty() || isDashes(humidity))
        values.humidity.reset();
    else if (humidity == "00")
        values.humidity = 100.0;
    else if (isDigits(humidity))
        values.humidity = localeNumber(humidity, '.');
    else
        return fault("Out Hum", humidity, "is not a number");
    if (auto f = readNumber("Wind Speed", at(line, kFixedSpeed), values.speed))
        return f;
    if (auto f = readNumber("Hi Speed", at(line, kFixedGust), values.gust))
        return f;
    if (auto f = readNumber("Bar", at(line, kFixedBarometer), values.barometer))
        return f;
    // Letters not in the compass (or none, for a calm) leave the direction unknown, as this
    // layout has always been read.
    values.direction = compassDegrees(at(line, kFixedDirection));
    return std::nullopt;
}

} // namespace ventrex
