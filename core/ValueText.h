#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// The rules by which values turn into texts and back. Every rounding here works on the
// decimal value of a number (its shortest 15- or 7-digit decimal form), not on the binary
// approximation, so 1013.25 rounds to 1013.3 and 0.125 to two decimals evenly to 0.12.
namespace ventrex {

// A number that cannot be represented (an overflow) or a text that must be a number and is not.
class ValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int kDoubleDigits = 15;
inline constexpr int kSingleDigits = 7;

// The number at the start of a text. Blanks (space, tab, line feed) are skipped in front of it
// and inside it, "+"/"-" is its sign, "." the only decimal point; reading stops at the first other
// character and a text without a number gives 0. "&H" starts a hexadecimal number: up to four
// digits are a signed 16-bit value, five to eight a signed 32-bit value.
// Throws ValueError when the number is too large for a double.
double prefixNumber(std::string_view text);

// The whole text as a number written with decSep as the decimal point, blanks around it allowed.
// Anything else, the empty text included, gives nullopt.
std::optional<double> localeNumber(std::string_view text, char decSep);

// The number written with decSep: "-" for negatives, "0" before a bare fraction, no trailing
// zeros, no thousands separators, at most significantDigits significant digits.
std::string localeText(double value, char decSep, int significantDigits = kDoubleDigits);

// Rounds to the given number of decimals, halves to the even neighbour.
double roundEven(double value, int decimals);

// Writes the number after a pattern such as "000", "00" or "0000.0": at least as many digits
// before the point as the pattern has, exactly as many after it, halves away from zero. The
// pattern's "." is written as decSep; a negative number gets "-" in front of the digits.
std::string digitPattern(double value, std::string_view pattern, char decSep);

// The same for a text, which is first read as a locale number. Throws ValueError when the text
// is not a number.
std::string digitPatternOfText(std::string_view text, std::string_view pattern, char decSep);

// "0"s in front of a text shorter than 3 characters ("-5" gives "0-5"); longer texts unchanged.
std::string padTo3(std::string text);

} // namespace ventrex
