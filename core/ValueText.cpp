/*
 * Turns numbers into texts and texts into numbers for the functions declared in ValueText.h.
 * Reading takes a fast path for up to 15 digits: the digits as one integer, divided by an exact
 * power of ten. Longer numbers go through std::from_chars. Writing and rounding go through
 * Decimal, an exact digit string with a sign and a power of ten taken from std::to_chars at a
 * chosen number of significant digits. roundDecimal rounds that digit string, so a halfway case is
 * judged on the printed digits, and splitDigits cuts it into the integer and fraction digits that
 * localeText and digitPattern write.
 */
#include "core/ValueText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <system_error>

namespace ventrex {
namespace {

// A finite decimal number: value = (negative ? -1 : 1) * digits * 10^exponent, digits without
// leading zeros ("" stands for zero).
struct Decimal {
    bool negative = false;
    // Kept without trailing zeros by trimTrailingZeros; empty digits is the single form of zero,
    // with exponent 0 and no sign.
    std::string digits;
    int exponent = 0;
};

// A carriage return is not a blank, so prefixNumber stops at it and localeNumber refuses it.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// Each zero moved off the digits raises the exponent, so the value stays the same: "1250" at -3
// becomes "125" at -2. Clearing the sign of a zero keeps "-0" from ever being written.
void trimTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
        ++d.exponent;
    }
    if (d.digits.empty()) {
        d.exponent = 0;
        d.negative = false;
    }
}

// The decimal value of a double, taken at the given number of significant digits.
Decimal toDecimal(double value, int significantDigits) {
    if (!std::isfinite(value))
        throw ValueError("Overflow");
    Decimal d;
    if (value == 0.0)
        return d;
    char buffer[64];
    // A precision of significantDigits - 1 gives exactly significantDigits digits in scientific
    // form, one before the point, so 1013.25 at 15 digits reads "1.01325000000000e+03".
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                std::chars_format::scientific, significantDigits - 1);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    std::size_t pos = 0;
    if (text[pos] == '-') {
        d.negative = true;
        ++pos;
    }
    const std::size_t e = text.find('e');
    for (std::size_t i = pos; i < e; ++i)
        if (text[i] != '.')
            d.digits += text[i];
    int exponent = 0;
    std::string_view expText = text.substr(e + 1);
    if (!expText.empty() && expText.front() == '+')
        expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
    // The exponent of the last digit: for the 15 digits above with e+03 that is 3 - 15 + 1 = -11,
    // and trimming then leaves "101325" at -2.
    d.exponent = exponent - static_cast<int>(d.digits.size()) + 1;
    trimTrailingZeros(d);
    return d;
}

enum class Halves { ToEven, AwayFromZero };

// Keeps at most `decimals` digits after the point.
void roundDecimal(Decimal& d, int decimals, Halves halves) {
    // Already no finer than 10^-decimals: nothing to drop.
    if (d.digits.empty() || d.exponent >= -decimals)
        return;
    const int drop = -decimals - d.exponent;
    const int keep = static_cast<int>(d.digits.size()) - drop;
    bool up = false;
    // For "101325" at -2 and one decimal, drop = 1 and keep = 5; the first dropped digit is a lone
    // 5, so away from zero gives 1013.3 and to even keeps the even 2, giving 1013.2.
    if (keep >= 0) {
        const char first = d.digits[static_cast<std::size_t>(keep)];
        const bool restNonZero = d.digits.find_first_not_of('0', static_cast<std::size_t>(keep) +
                                                                     1) != std::string::npos;
        if (first > '5' || (first == '5' && restNonZero))
            up = true;
        else if (first == '5')
            up = halves == Halves::AwayFromZero ||
                 (keep > 0 && (d.digits[static_cast<std::size_t>(keep) - 1] - '0') % 2 == 1);
        d.digits.resize(static_cast<std::size_t>(keep));
    } else {
        // keep < 0, as with 0.0004 to two decimals: "4" at -4 gives drop 2 and keep -1.
        d.digits.clear(); // everything lies below half of the last kept digit
    }
    d.exponent = -decimals;
    // The carry runs through trailing nines: "999" becomes "1000", and then trimming leaves "1" at
    // the next power.
    if (up) {
        int i = static_cast<int>(d.digits.size()) - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9')
            d.digits[static_cast<std::size_t>(i--)] = '0';
        if (i < 0)
            d.digits.insert(d.digits.begin(), '1');
        else
            ++d.digits[static_cast<std::size_t>(i)];
    }
    const auto firstNonZero = d.digits.find_first_not_of('0');
    d.digits.erase(0, firstNonZero == std::string::npos ? d.digits.size() : firstNonZero);
    // Rounding down to nothing also clears the sign here, so -0.004 to two decimals writes no
    // minus.
    trimTrailingZeros(d);
}

// Integer and fraction digits of a decimal, the fraction padded to at least minFraction digits.
void splitDigits(const Decimal& d, std::string& integer, std::string& fraction) {
    integer.clear();
    fraction.clear();
    if (d.digits.empty())
        return;
    const int size = static_cast<int>(d.digits.size());
    // Three cases: "12" at 2 gives "1200"; "101325" at -2 gives "1013" and "25"; "5" at -3 gives
    // an empty integer and the fraction "005".
    if (d.exponent >= 0) {
        integer = d.digits + std::string(static_cast<std::size_t>(d.exponent), '0');
    } else if (-d.exponent < size) {
        integer = d.digits.substr(0, static_cast<std::size_t>(size + d.exponent));
        fraction = d.digits.substr(static_cast<std::size_t>(size + d.exponent));
    } else {
        fraction = std::string(static_cast<std::size_t>(-d.exponent - size), '0') + d.digits;
    }
}

// Going through text lets from_chars pick the double nearest the exact decimal.
double toDouble(const Decimal& d) {
    if (d.digits.empty())
        return 0.0;
    std::string text = d.digits + "e" + std::to_string(d.exponent);
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return d.negative ? -value : value;
}

// Reads at most 8 significant hex digits and stops at the first other character, giving 0 for
// none. Four or fewer are taken as a signed 16-bit value, so "&HFFFF" is -1 while "&H10000" is
// 65536, and "&HFFFFFFFF" is -1 again.
double hexNumber(std::string_view text, std::size_t pos) {
    std::uint32_t value = 0;
    int count = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        if (count == 0 && digit == 0)
            continue; // leading zeros do not count towards the width
        if (++count > 8)
            throw ValueError("Overflow");
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    if (count <= 4)
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    return static_cast<std::int32_t>(value);
}

} // namespace

double prefixNumber(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    // Blanks are skipped before "&H" but not after it.
    if (text.size() - pos >= 2 && text[pos] == '&' &&
        (text[pos + 1] == 'H' || text[pos + 1] == 'h'))
        return hexNumber(text, pos + 2);

    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // Up to 15 digits, the integer of the digits and the power of ten are exact doubles, so their
    // quotient is the correctly rounded value; longer numbers take the full conversion.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::uint64_t mantissa = 0;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    const std::size_t start = pos;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c >= '0' && c <= '9') {
            // Digits past the 15th are still counted, which sends the number to the full
            // conversion; decimals only grows within the first 15, so it never indexes past
            // kPowers.
            if (++digits <= 15) {
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
                decimals += point ? 1 : 0;
            }
        } else if (c == '.' && !point) {
            // A second point ends the number, and blanks inside it are passed over, so "1 2.5"
            // reads 12.5.
            point = true;
        } else if (!isBlank(c)) {
            break;
        }
    }
    // A lone sign or point gives 0, as a text with no number does.
    if (digits == 0)
        return 0.0;
    if (digits <= 15) {
        const double value = static_cast<double>(mantissa) / kPowers[decimals];
        return negative ? -value : value;
    }

    // The leading "0" puts a digit before any point and gives the out-of-range check below an
    // integer part to test.
    std::string number = "0";
    for (const char c : text.substr(start, pos - start))
        if (!isBlank(c))
            number += c;
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Tiny values underflow to zero; large ones cannot be represented.
        const std::string integer = number.substr(0, number.find('.'));
        // A nonzero digit before the point means the value is too large; otherwise it is a tiny
        // value that became 0.
        if (integer.find_first_not_of('0') != std::string::npos)
            throw ValueError("Overflow");
        value = 0.0;
    }
    return negative ? -value : value;
}

// Unlike prefixNumber, blanks are allowed only around the number, and any other character anywhere
// gives nullopt.
std::optional<double> localeNumber(std::string_view text, char decSep) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    text = text.substr(begin, end - begin);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Most numbers are short: their digits as one integer and a division by a power of ten give
    // the nearest double exactly as a full conversion would (both operands are exact, and the
    // division rounds correctly), without building a text for it.
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::uint64_t mantissa = 0;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            if (digits < kDoubleDigits)
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            ++digits;
            if (point)
                ++decimals;
        } else if (c == decSep && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;
    // With ',' as decSep, "1013,25" is 101325 / 100.
    if (digits <= kDoubleDigits) {
        const double value = static_cast<double>(mantissa) / kPowersOfTen[decimals];
        return negative ? -value : value;
    }
    std::string number;
    for (const char c : text)
        number += c == decSep ? '.' : c;
    // The sign is already gone, so a text that starts with the separator, such as ",5", needs the
    // "0" to read as "0.5".
    if (number.front() == '.')
        number.insert(number.begin(), '0');
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        const std::string integer = number.substr(0, number.find('.'));
        if (integer.find_first_not_of('0') != std::string::npos)
            return std::nullopt;
        value = 0.0;
    }
    return negative ? -value : value;
}

// Never uses an exponent form: 1e20 writes 21 digits, and 0.000123 writes "0.000123".
std::string localeText(double value, char decSep, int significantDigits) {
    const Decimal d = toDecimal(value, significantDigits);
    if (d.digits.empty())
        return "0";
    std::string integer;
    std::string fraction;
    splitDigits(d, integer, fraction);
    std::string text = d.negative ? "-" : "";
    text += integer.empty() ? "0" : integer;
    if (!fraction.empty()) {
        text += decSep;
        text += fraction;
    }
    return text;
}

// 0.125 to two decimals: "125" at -3, with a halfway 5 after the even 2, gives 0.12.
double roundEven(double value, int decimals) {
    Decimal d = toDecimal(value, kDoubleDigits);
    roundDecimal(d, decimals, Halves::ToEven);
    return toDouble(d);
}

std::string digitPattern(double value, std::string_view pattern, char decSep) {
    const auto point = pattern.find('.');
    const std::size_t integerWidth = point == std::string_view::npos ? pattern.size() : point;
    const std::size_t fractionWidth =
        point == std::string_view::npos ? 0 : pattern.size() - point - 1;

    Decimal d = toDecimal(value, kDoubleDigits);
    roundDecimal(d, static_cast<int>(fractionWidth), Halves::AwayFromZero);
    std::string integer;
    std::string fraction;
    splitDigits(d, integer, fraction);
    if (integer.size() < integerWidth)
        integer.insert(0, integerWidth - integer.size(), '0');
    // The fraction is never longer than fractionWidth after rounding, so this only pads.
    fraction.resize(fractionWidth, '0');

    std::string text = d.negative ? "-" : "";
    text += integer;
    if (fractionWidth > 0) {
        text += decSep;
        text += fraction;
    }
    return text;
}

std::string digitPatternOfText(std::string_view text, std::string_view pattern, char decSep) {
    const auto number = localeNumber(text, decSep);
    if (!number)
        throw ValueError("Type mismatch");
    return digitPattern(*number, pattern, decSep);
}

// "7" gives "007"; a sign counts as a character.
std::string padTo3(std::string text) {
    if (text.size() < 3)
        text.insert(0, 3 - text.size(), '0');
    return text;
}

} // namespace ventrex
