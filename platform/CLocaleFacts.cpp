/*
 * Reads month names, the time separator and the decimal separator of a locale. It uses a locale_t
 * of the object's own, passed to strftime_l and nl_langinfo_l. Month names are converted to UTF-8
 * from the locale's codeset.
 */
#include "platform/CLocaleFacts.h"

#include <iconv.h>
#include <langinfo.h>

#include <cstring>
#include <ctime>
#include <stdexcept>

namespace ventrex {
namespace {

// UTF-8 and plain ASCII, which the C locale reports as "ANSI_X3.4-1968", need no conversion. When
// iconv cannot open or convert, the text comes back unchanged. The output has room for four bytes
// per input byte.
std::string toUtf8(const std::string& text, const char* codeset) {
    if (codeset == nullptr || std::strcmp(codeset, "UTF-8") == 0 ||
        std::strcmp(codeset, "ANSI_X3.4-1968") == 0)
        return text;
    iconv_t cd = iconv_open("UTF-8", codeset);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return text;
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1))
        return text;
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace

std::string timeSeparatorOfFormat(const std::string& format) {
    // Find the hour conversion and take the literal text up to the next conversion.
    for (std::size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        std::size_t c = i + 1;
        while (c < format.size() && (format[c] == 'E' || format[c] == 'O' || format[c] == '-' ||
                                     format[c] == '_' || format[c] == '0'))
            ++c;
        if (c >= format.size())
            break;
        const char conversion = format[c];
        if (conversion == 'T' || conversion == 'R')
            return ":";
        if (conversion == 'H' || conversion == 'I' || conversion == 'k' || conversion == 'l') {
            const std::size_t next = format.find('%', c + 1);
            return format.substr(c + 1,
                                 next == std::string::npos ? std::string::npos : next - c - 1);
        }
        i = c;
    }
    return ":";
}

// Uses the environment's locale, or the C locale when that cannot be made.
CLocaleFacts::CLocaleFacts() : m_locale(newlocale(LC_ALL_MASK, "", nullptr)) {
    if (m_locale == nullptr)
        m_locale = newlocale(LC_ALL_MASK, "C", nullptr);
}

CLocaleFacts::CLocaleFacts(const std::string& name)
    : m_locale(newlocale(LC_ALL_MASK, name.c_str(), nullptr)) {
    if (m_locale == nullptr)
        throw std::runtime_error("locale not installed: " + name);
}

CLocaleFacts::~CLocaleFacts() {
    freelocale(m_locale);
}

std::string CLocaleFacts::monthAbbreviation(int month) const {
    // month is the 0-based tm_mon, and day 1 of the year 2000 gives strftime a valid date. A name
    // longer than the buffer makes strftime_l return 0, which gives an empty string.
    std::tm tm{};
    tm.tm_mon = month;
    tm.tm_mday = 1;
    tm.tm_year = 100;
    char buffer[64];
    const std::size_t size = strftime_l(buffer, sizeof buffer, "%b", &tm, m_locale);
    return toUtf8(std::string(buffer, size), nl_langinfo_l(CODESET, m_locale));
}

std::string CLocaleFacts::timeSeparator() const {
    std::string format = nl_langinfo_l(T_FMT, m_locale);
    // en_US writes its time as "%r", the 12-hour format; its separator is the one to use.
    if (const auto r = format.find("%r"); r != std::string::npos)
        format.replace(r, 2, nl_langinfo_l(T_FMT_AMPM, m_locale));
    return timeSeparatorOfFormat(format);
}

char CLocaleFacts::decimalSeparator() const {
    const std::string radix = nl_langinfo_l(RADIXCHAR, m_locale);
    // A radix holding a comma, alone or with other bytes, gives ','; anything else gives '.'.
    if (radix.find(',') != std::string::npos)
        return ',';
    return '.';
}

} // namespace ventrex
