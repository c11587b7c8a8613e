/*
 * Ties a serial link to a Console for one session, finds out which console answers and picks the
 * Readings it hands out. A port failure at open is kept in m_failure and wins over any failure the
 * console records later. Firmware questions go only to Vantage consoles.
 */
#include "platform/weatherlink/Session.h"

#include "platform/weatherlink/Detection.h"
#include "platform/weatherlink/VantageCommands.h"

namespace ventrex::weatherlink {

Session::Session(const std::filesystem::path& device, std::int32_t baud, Timing timing)
    : m_console(m_link, timing) {
    // The Console is built over m_link before the port opens. Detection runs only after a
    // successful open, so a busy or broken port leaves the kind Unknown.
    switch (m_link.open(device, baud)) {
    case SerialLink::OpenResult::Ok:
        m_kind = detectConsole(m_console);
        break;
    case SerialLink::OpenResult::Busy:
        m_failure = Failure::PortBusy;
        break;
    case SerialLink::OpenResult::CannotOpen:
        m_failure = Failure::PortError;
        break;
    }
}

Session::Session(Link& link, Timing timing) : m_console(link, timing) {
    // The caller's link is taken as open, and m_link stays unused.
    m_kind = detectConsole(m_console);
}

Failure Session::failure() const {
    return m_failure != Failure::None ? m_failure : m_console.failure();
}

Readings& Session::readings() {
    if (vantage())
        return m_vantage;
    // Any kind that isVantage does not accept gets the Monitor II readings.
    return m_wm2;
}

std::string Session::firmwareVersion() {
    if (!vantage())
        return {};
    // A silent or failed answer gives "", as a Monitor II does.
    return VantageCommands(m_console).firmwareVersion().value_or("");
}

std::string Session::firmwareDate() {
    if (!vantage())
        return {};
    return VantageCommands(m_console).firmwareDate().value_or("");
}

} // namespace ventrex::weatherlink
