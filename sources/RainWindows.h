#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace ventrex {

// A record's date as the export writes it: the exporting computer's order, d/mm/yy ("21/10/26")
// or m/dd/yy ("10/21/26"), which the file itself has to tell. Two-digit years are 1970-2069.
struct RecordDate {
    int first = 0;
    int second = 0;
    int year = 0;
};

// "21/10/26", "3/11/2026", "21.10.26" or "21-10-26"; nullopt for anything else.
std::optional<RecordDate> recordDate(std::string_view text);

// What the rain windows need of one record.
struct DatedRain {
    std::string_view date;          // as the record writes it; empty when it has none
    int minutes = -1;               // the time of day; -1 when the record has no readable time
    std::optional<long long> rain;  // millionths of the file's unit; nullopt when missing
    std::optional<double> interval; // the record's archive interval in minutes, when given
};

// The rain of the records stamped in (T - 60 min, T] and in (T - 24 h, T], T being the newest
// record's time, in millionths of the file's unit; nullopt where the file cannot tell it.
struct RainWindowSums {
    std::optional<long long> lastHour;
    std::optional<long long> last24Hours;
};

// The rain of the last hour and of the last 24 hours of a download file, from its records given
// newest first. A record's rain fell in the interval that ends at its stamp. A window is known
// when a record is stamped at or before its start, no two neighbouring records from that one on
// lie more than two archive intervals apart (a record's own interval, or else the closest
// spacing of the records), and every record inside it has its rain.
//
// The windows cross midnight, so the records' dates count. Which of the two orders the dates are
// written in is read from the records themselves: an order that gives an impossible date or puts
// the records out of time order is not the file's; of two that both fit, the file's is the one
// whose records follow each other most closely (a day ahead at midnight, not a month).
class RainWindows {
public:
    // Adds the next older record. False once no older record can change the windows.
    bool add(const DatedRain& record);
    bool wantsMore() const;
    RainWindowSums sums() const;

private:
    static constexpr int kOrders = 2; // day first, month first
    struct Record {
        std::array<long long, kOrders> stamp{}; // minutes since 1970-01-01 in each order
        std::optional<long long> rain;
        std::optional<double> interval;
    };
    struct Order {
        bool fits = true;        // every record so far has a possible date, in time order
        bool coversDay = false;  // a record at or before the newest one's time less 24 h is in
        std::size_t records = 0; // how many of the records this order has taken
    };

    std::optional<long long> window(int order, long long minutes) const;
    long long largestGap(int order) const;
    double closestSpacing(int order) const;

    std::vector<Record> m_records;
    std::array<Order, kOrders> m_orders{};
};

} // namespace ventrex
