/*
 * Reads a download file's records newest first and stamps each one under both date orders, day
 * first and month first. An order is dropped for good once a record gives an impossible date or is
 * not strictly older than the record before it. An order also stops taking records once it reaches
 * a day back from the newest. So the records an order took are always the first ones of
 * `m_records`. `sums` picks the fitting order whose records lie closest together and adds up rain
 * from the newest record back over an hour and over a day.
 */
#include "sources/RainWindows.h"

#include <algorithm>

#include "sources/DownloadRecord.h"

namespace ventrex {
namespace {

constexpr long long kMinutesPerDay = 24 * 60;
constexpr long long kHour = 60;
// Order index 0 reads `first` as the day. Index 1 reads it as the month.
constexpr int kDayFirst = 0;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads one to `most` digits at `at`; nullopt when there is none.
std::optional<int> number(std::string_view text, std::size_t& at, std::size_t most) {
    const std::size_t start = at;
    int value = 0;
    // `most` caps the digits, so a two-digit field stops before a following separator. For
    // "21/10/26", the first call reads 21 and stops at '/'.
    while (at < text.size() && at - start < most && isDigit(text[at]))
        value = value * 10 + (text[at++] - '0');
    if (at == start)
        return std::nullopt;
    return value;
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the date of the proleptic Gregorian calendar: the count of whole
// 400-year cycles, then the days of the cycle's years, counted from March so that the leap day
// comes last.
long long daysSinceEpoch(int year, int month, int day) {
    // A check with 1970-01-01: y = 1969, cycle = 4, yearOfCycle = 369, dayOfYear = 306, dayOfCycle
    // = 135080. Then 4 * 146097 + 135080 - 719468 = 0. Subtracting 399 first makes the division
    // round down for negative years.
    const long long y = year - (month <= 2 ? 1 : 0);
    const long long cycle = (y >= 0 ? y : y - 399) / 400;
    const long long yearOfCycle = y - cycle * 400;
    const long long dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const long long dayOfCycle =
        yearOfCycle * 365 + yearOfCycle / 4 - yearOfCycle / 100 + dayOfYear;
    return cycle * 146097 + dayOfCycle - 719468;
}

// The record's time in minutes since 1970 when its date is read in the given order; nullopt
// for a date that does not exist in that order.
std::optional<long long> stampOf(const RecordDate& date, int minutes, int order) {
    const int day = order == kDayFirst ? date.first : date.second;
    const int month = order == kDayFirst ? date.second : date.first;
    // The month is range-checked first because `daysInMonth` indexes its table by month.
    // "29/02/25" is rejected in both orders.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(date.year, month))
        return std::nullopt;
    return daysSinceEpoch(date.year, month, day) * kMinutesPerDay + minutes;
}

} // namespace

std::optional<RecordDate> recordDate(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    std::size_t at = 0;
    RecordDate date;
    const auto first = number(text, at, 2);
    if (!first || at >= text.size())
        return std::nullopt;
    const char separator = text[at++];
    if (separator != '/' && separator != '.' && separator != '-')
        return std::nullopt;
    const auto second = number(text, at, 2);
    if (!second || at >= text.size() || text[at++] != separator)
        return std::nullopt;
    const std::size_t yearStart = at;
    const auto year = number(text, at, 4);
    const std::size_t yearDigits = at - yearStart;
    // The year has to end the text and have exactly two or four digits, so "3/11/026" and
    // "3/11/2026x" are both rejected.
    if (!year || at != text.size() || (yearDigits != 2 && yearDigits != 4))
        return std::nullopt;
    date.first = *first;
    date.second = *second;
    // "69" becomes 2069 and "70" becomes 1970.
    date.year = yearDigits == 4 ? *year : *year + (*year < 70 ? 2000 : 1900);
    return date;
}

bool RainWindows::add(const DatedRain& record) {
    if (!wantsMore())
        return false;
    const std::optional<RecordDate> date = recordDate(record.date);
    Record added;
    added.rain = record.rain;
    added.interval = record.interval;
    // Each order decides alone. The record is still stored when no order takes it, and its stamp
    // slot then stays 0.
    for (int o = 0; o < kOrders; ++o) {
        Order& order = m_orders[static_cast<std::size_t>(o)];
        if (!order.fits || order.coversDay)
            continue;
        const auto stamp =
            date && record.minutes >= 0 ? stampOf(*date, record.minutes, o) : std::nullopt;
        const auto slot = static_cast<std::size_t>(o);
        // Going back, every record must be older than the one after it.
        if (!stamp || (order.records > 0 && *stamp >= m_records[order.records - 1].stamp[slot])) {
            order.fits = false;
            continue;
        }
        added.stamp[slot] = *stamp;
        // With the newest record at day 2 10:00, a record at day 1 10:00 or earlier completes that
        // order's day.
        if (order.records > 0 && *stamp <= m_records.front().stamp[slot] - kMinutesPerDay)
            order.coversDay = true;
        ++order.records;
    }
    m_records.push_back(added);
    return wantsMore();
}

bool RainWindows::wantsMore() const {
    return std::any_of(m_orders.begin(), m_orders.end(),
                       [](const Order& o) { return o.fits && !o.coversDay; });
}

long long RainWindows::largestGap(int order) const {
    const auto slot = static_cast<std::size_t>(order);
    long long gap = 0;
    for (std::size_t i = 1; i < m_orders[slot].records; ++i)
        gap = std::max(gap, m_records[i - 1].stamp[slot] - m_records[i].stamp[slot]);
    return gap;
}

double RainWindows::closestSpacing(int order) const {
    const auto slot = static_cast<std::size_t>(order);
    long long spacing = 0;
    for (std::size_t i = 1; i < m_orders[slot].records; ++i) {
        const long long gap = m_records[i - 1].stamp[slot] - m_records[i].stamp[slot];
        // A spacing of 0 means no gap has been seen yet. Strict time order keeps every real gap
        // above 0.
        spacing = spacing == 0 ? gap : std::min(spacing, gap);
    }
    return static_cast<double>(spacing);
}

std::optional<long long> RainWindows::window(int order, long long minutes) const {
    const auto slot = static_cast<std::size_t>(order);
    const std::size_t count = m_orders[slot].records;
    if (count == 0)
        return std::nullopt;
    const long long start = m_records.front().stamp[slot] - minutes;
    const double spacing = closestSpacing(order);
    long long sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Record& record = m_records[i];
        if (i > 0) {
            // Records missing between two neighbours: the rain that fell then is unknown.
            const Record& later = m_records[i - 1];
            // Say the later record's interval is 5: a gap over 10 minutes makes the window
            // unknown. The gap is checked before the stamp test, so it also applies to the record
            // that bounds the window.
            const double interval =
                later.interval && *later.interval > 0 ? *later.interval : spacing;
            if (static_cast<double>(later.stamp[slot] - record.stamp[slot]) > 2 * interval)
                return std::nullopt;
        }
        // This record's rain fell before the window's start, so it is left out.
        if (record.stamp[slot] <= start)
            return sum;
        if (!record.rain)
            return std::nullopt;
        sum = std::clamp(sum + *record.rain, -kRainMillionthsLimit, kRainMillionthsLimit);
    }
    return std::nullopt; // no record at or before the window's start: the file is shorter
}

RainWindowSums RainWindows::sums() const {
    int order = -1;
    for (int o = 0; o < kOrders; ++o) {
        if (!m_orders[static_cast<std::size_t>(o)].fits)
            continue;
        // On equal gaps the earlier index, day first, is kept. An order with one record has gap 0.
        if (order < 0 || largestGap(o) < largestGap(order))
            order = o;
    }
    // When no order fits, both windows are nullopt.
    if (order < 0)
        return {};
    return {window(order, kHour), window(order, kMinutesPerDay)};
}

} // namespace ventrex
