// The station library's side of a session against a console that answers whatever the fuzzer
// scripts (see ScriptedLink): the search for the console, the Monitor II's framing and memory
// reads, the Vantage LOOP, HILOWS, setup, firmware version and LOOP2 answers, the clears. Every
// reading must stay within what the library promises, and a Vantage must never get a Monitor II
// command, nor a Monitor II a Vantage one. The decoders also see the raw bytes directly.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "fuzz/ScriptedLink.h"
#include "platform/weatherlink/LoopPacket.h"
#include "platform/weatherlink/Session.h"
#include "platform/weatherlink/VantagePacket.h"

using namespace ventrex;
using weatherlink::ConsoleKind;
using weatherlink::Failure;

namespace {

void check(bool holds) {
    if (!holds)
        std::abort();
}

bool contains(const std::vector<std::uint8_t>& bytes, std::string_view text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    (void)weatherlink::decodeLoopPacket(bytes.first(std::min<std::size_t>(size, 18)));
    (void)weatherlink::decodeVantageLoop(bytes.first(std::min<std::size_t>(size, 99)));
    (void)weatherlink::decodeVantageLoop2(bytes.first(std::min<std::size_t>(size, 99)));
    (void)weatherlink::firmwareHasLoop2(
        std::string_view(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 8)));
    (void)weatherlink::decodeDailyHighWind(bytes.first(std::min<std::size_t>(size, 438)));
    if (const auto setup =
            weatherlink::decodeSetupByte(bytes.first(std::min<std::size_t>(size, 3))))
        (void)weatherlink::clicksPerInchOfSetup(*setup);

    fuzz::ScriptedLink link(bytes);
    {
        weatherlink::Session session(link, weatherlink::Timing{});
        const float temperature = session.readings().outsideTemp();
        const float barometer = session.readings().barometer();
        const float wind = session.readings().windSpeed();
        const float high = session.readings().hiWindSpeed();
        const std::int16_t direction = session.readings().windDirection();
        const float rain = session.readings().dailyRain();
        const std::int16_t rainCal = session.readings().rainCal();
        const std::int16_t humidity = session.readings().outsideHumidity();
        const float lastHour = session.readings().rainLastHour();
        const float last24Hours = session.readings().rainLast24Hours();
        session.readings().clearHiWindSpeed();
        session.readings().clearDailyRain();

        check(std::isfinite(temperature) && temperature > -7000 && temperature < 7000);
        check(std::isfinite(barometer) && std::isfinite(wind) && std::isfinite(high) &&
              std::isfinite(rain));
        check(barometer >= -70 && wind >= 0 && high >= 0 && rain >= 0 && rainCal >= 0);
        check(direction >= -1 && direction <= 360);
        check(humidity >= 0 && humidity <= 100);
        // Unknown, or clicks / 10 of a 16-bit count that is not the dashes.
        for (const float window : {lastHour, last24Hours})
            check(window == weatherlink::kUnknownRain || (window >= 0 && window < 6553.5f));
        if (session.consoleKind() != ConsoleKind::VantagePro &&
            session.consoleKind() != ConsoleKind::VantageVue)
            check(lastHour == weatherlink::kUnknownRain &&
                  last24Hours == weatherlink::kUnknownRain);
        if (temperature == weatherlink::sentinelOf(Failure::NoAnswer) ||
            temperature == weatherlink::sentinelOf(Failure::BadAnswer))
            check(barometer == 0 && wind == 0 && direction == 0 && humidity == 0);

        const auto& sent = link.written();
        if (weatherlink::isVantage(session.consoleKind()))
            check(!contains(sent, "LOOP\xFF\xFF") && !contains(sent, "WWR"));
        if (session.consoleKind() == ConsoleKind::Monitor2)
            check(!contains(sent, "LOOP 1") && !contains(sent, "CLR") &&
                  !contains(sent, "HILOWS") && !contains(sent, "NVER") && !contains(sent, "LPS"));
    }
    return 0;
}
