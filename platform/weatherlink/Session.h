#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/weatherlink/Console.h"
#include "platform/weatherlink/ConsoleKind.h"
#include "platform/weatherlink/Failure.h"
#include "platform/weatherlink/Readings.h"
#include "platform/weatherlink/SerialLink.h"
#include "platform/weatherlink/Timing.h"
#include "platform/weatherlink/VantageReadings.h"
#include "platform/weatherlink/Wm2Readings.h"

namespace ventrex::weatherlink {

// One stretch between opening and closing the port. Opening finds out which console answers and
// so whose readings the session hands out: VantageReadings or Wm2Readings, with the same units and
// failures. After a failure no further command is sent.
class Session {
public:
    Session(const std::filesystem::path& device, std::int32_t baud, Timing timing = {});
    // A session on a line that is open already (a scripted one, for the fuzz target).
    Session(Link& link, Timing timing);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // A Vantage console's readings when one answered, a Monitor II's otherwise.
    Readings& readings();

    Failure failure() const;
    void markFailed(Failure failure) {
        m_failure = failure;
        m_console.giveUp(failure);
    }
    ConsoleKind consoleKind() const { return m_kind; }
    // What a Vantage console tells of its firmware: the version ("NVER") and the date ("VER");
    // "" for a Monitor II, which tells neither, and for a console that does not answer.
    std::string firmwareVersion();
    std::string firmwareDate();
    const Console& console() const { return m_console; }

private:
    bool vantage() const { return isVantage(m_kind); }

    SerialLink m_link;
    Console m_console;
    Failure m_failure = Failure::None;
    ConsoleKind m_kind = ConsoleKind::Unknown;
    VantageReadings m_vantage{m_console};
    Wm2Readings m_wm2{m_console, m_failure};
};

} // namespace ventrex::weatherlink
