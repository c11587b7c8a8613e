/*
 * Formats Ultimeter data-logger records. Each value becomes four hex digits or a dash placeholder.
 * A record joins the chosen number of fields, in fixed order, between "!!" and CR LF.
 */
#include "tools/sim/ultimeter/UltimeterRecord.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace ventrex::sim {

std::string ultimeterField(const std::optional<int>& value) {
    if (!value)
        return "----";
    // The buffer holds four hex digits plus the terminating null.
    char text[5];
    std::snprintf(text, sizeof text, "%04X",
                  static_cast<unsigned>(static_cast<std::uint16_t>(*value)));
    return text;
}

std::string ultimeterRecord(const UltimeterValues& values, int fields) {
    // The order of this array is the field order on the line: index i is field i+1.
    const std::array<const std::optional<int>*, 12> all{&values.windTenthsKmh,
                                                        &values.directionByte,
                                                        &values.temperatureTenthsF,
                                                        &values.longTermRainHundredthsIn,
                                                        &values.pressureTenthsMbar,
                                                        &values.indoorTemperatureTenthsF,
                                                        &values.humidityTenthsPercent,
                                                        &values.indoorHumidityTenthsPercent,
                                                        &values.dayOfYear,
                                                        &values.minuteOfDay,
                                                        &values.rainTodayHundredthsIn,
                                                        &values.averageWindTenthsKmh};
    std::string record = "!!";
    // The loop stops at 12 fields. A count below 10 is not rejected here, and zero or less yields
    // just "!!\r\n".
    for (int i = 0; i < fields && i < 12; ++i) {
        // The direction's high byte is a calibration byte the station sends as 00.
        if (i == 1 && *all[1])
            record += ultimeterField(**all[1] & 0xFF);
        else
            record += ultimeterField(*all[static_cast<std::size_t>(i)]);
    }
    return record + "\r\n";
}

} // namespace ventrex::sim
