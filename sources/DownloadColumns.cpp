/*
 * Finds, from a download file's two header lines, which blank-separated column holds each wanted
 * value. Both lines are split into words that carry their end column. Each second-line word is
 * paired with the first-line word ending at nearly the same column. The pair is then compared,
 * ignoring case, with a table of wanted names.
 */
#include "sources/DownloadColumns.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace ventrex {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::vector<LineWord> wordsOf(std::string_view line) {
    std::vector<LineWord> words;
    splitWords(line, words);
    return words;
}

bool sameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast to unsigned char keeps bytes above 127 out of the negative values that
               // std::tolower does not accept.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The first-line word standing over a second-line word ending at `end`; empty when none does.
std::string_view wordAbove(const std::vector<LineWord>& top, std::size_t end) {
    // Matches when the two ends differ by at most one: a bottom word ending at 20 takes a top word
    // ending at 19, 20 or 21, the first such in line order.
    for (const LineWord& w : top)
        if (w.end + 1 >= end && w.end <= end + 1)
            return w.text;
    return {};
}

} // namespace

void splitWords(std::string_view line, std::vector<LineWord>& words, std::size_t limit) {
    words.clear();
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    const char* p = begin;
    // A limit of count + 1 lets a caller see that a record has too many fields without splitting
    // all of it.
    while (words.size() < limit) {
        while (p != end && isBlank(*p))
            ++p;
        if (p == end)
            break;
        const char* const start = p;
        while (p != end && !isBlank(*p))
            ++p;
        // `end` counts from the line's start, so "  Hi" gives end 4.
        words.push_back({std::string_view(start, static_cast<std::size_t>(p - start)),
                         static_cast<std::size_t>(p - begin)});
    }
}

bool DownloadColumns::namesAll() const {
    return time && temperature && humidity && speed && direction && gust && barometer && rain;
}

DownloadColumns downloadColumns(std::string_view firstLine, std::string_view secondLine) {
    const std::vector<LineWord> top = wordsOf(firstLine);
    const std::vector<LineWord> bottom = wordsOf(secondLine);
    DownloadColumns columns;
    columns.count = bottom.size();
    const struct {
        std::string_view top;
        std::string_view bottom;
        std::optional<std::size_t> DownloadColumns::*index;
    } wanted[] = {
        {"", "Time", &DownloadColumns::time},
        {"Temp", "Out", &DownloadColumns::temperature},
        {"Out", "Hum", &DownloadColumns::humidity},
        {"Wind", "Speed", &DownloadColumns::speed},
        {"Wind", "Dir", &DownloadColumns::direction},
        {"Hi", "Speed", &DownloadColumns::gust},
        {"", "Bar", &DownloadColumns::barometer},
        {"", "Rain", &DownloadColumns::rain},
        {"", "Date", &DownloadColumns::date},
        {"Arc.", "Int.", &DownloadColumns::interval},
    };
    for (std::size_t k = 0; k < bottom.size(); ++k) {
        const std::string_view above = wordAbove(top, bottom[k].end);
        for (const auto& w : wanted)
            if (!(columns.*w.index) && sameWord(bottom[k].text, w.bottom) && sameWord(above, w.top))
                columns.*w.index = k;
    }
    return columns;
}

} // namespace ventrex
