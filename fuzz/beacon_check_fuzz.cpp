// Feeds outside text to ventrex-beacon's checks: a file that passes must carry exactly the
// weather line it hands on, and a coordinate that parses must write in the APRS widths.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>

#include "core/AprsPosition.h"
#include "beacon/WeatherBeacon.h"

using namespace ventrex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto checked = checkBeacon(text);
    if (const auto* beacon = std::get_if<ValidBeacon>(&checked)) {
        const auto lineStart = text.find("\r\n") + 2;
        if (text.compare(lineStart, std::string::npos, beacon->weatherLine + "\r\n") != 0)
            std::abort(); // what goes on the air is the file's second line, whole
        if (beacon->weatherLine.size() < 36)
            std::abort(); // every field has its width
    }
    if (const auto latitude = parseCoordinate(text, Axis::Latitude))
        if (aprsLatitude(*latitude).size() != 8)
            std::abort();
    if (const auto longitude = parseCoordinate(text, Axis::Longitude))
        if (aprsLongitude(*longitude).size() != 9)
            std::abort();
    return 0;
}
