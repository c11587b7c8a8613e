#pragma once

#include <locale.h>

#include <string>

#include "core/LocaleFacts.h"

namespace ventrex {

// Locale facts from the C library: month names as strftime("%b") writes them, the time
// separator from the locale's time format, the decimal separator from its number format.
// Holds its own locale object, so the process locale is never switched.
class CLocaleFacts : public LocaleFacts {
public:
    // The locale of the environment (LANG, LC_ALL, ...).
    CLocaleFacts();
    // A named locale such as "nl_NL.UTF-8"; throws std::runtime_error when it is not installed.
    explicit CLocaleFacts(const std::string& name);
    ~CLocaleFacts() override;
    CLocaleFacts(const CLocaleFacts&) = delete;
    CLocaleFacts& operator=(const CLocaleFacts&) = delete;

    std::string monthAbbreviation(int month) const override;
    std::string timeSeparator() const override;
    char decimalSeparator() const override;

private:
    locale_t m_locale;
};

// The separator between the hour and the minute of a time format such as "%H.%M.%S".
std::string timeSeparatorOfFormat(const std::string& format);

} // namespace ventrex
