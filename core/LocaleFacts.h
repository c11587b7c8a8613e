#pragma once

#include <string>

namespace ventrex {

// What the user's locale says about dates, times and numbers.
class LocaleFacts {
public:
    virtual ~LocaleFacts() = default;
    // The abbreviated month name (0 = January) as the locale writes it, in UTF-8.
    virtual std::string monthAbbreviation(int month) const = 0;
    // The separator between hours and minutes in the locale's time format.
    virtual std::string timeSeparator() const = 0;
    // The decimal separator, "," or "." (0.5 written as locale text).
    virtual char decimalSeparator() const = 0;
};

} // namespace ventrex
