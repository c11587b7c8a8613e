/*
 * Serves a Vantage console's readings from answers cached in this object. Each getter goes through
 * a cached fetch (the LOOP packet, the LOOP2 packet, the HILOWS high wind or the collector size)
 * that sends nothing once the console has failed. It then converts with the Conversions helpers,
 * always with a calibration of 0. One LOOP packet feeds six readings, and the clears drop their
 * cache before they send the command.
 */
#include "platform/weatherlink/VantageReadings.h"

#include "platform/weatherlink/Conversions.h"

namespace ventrex::weatherlink {

const VantageLoop* VantageReadings::loop() {
    // The failure check comes before the cache, so after a failure even a packet fetched earlier
    // is not used.
    if (m_console.failure() != Failure::None)
        return nullptr;
    // A failed fetch leaves m_loop empty, so the next getter asks again as long as the console has
    // not failed.
    if (!m_loop)
        m_loop = m_commands.loop();
    return m_loop ? &*m_loop : nullptr;
}

float VantageReadings::outsideTemp() {
    const VantageLoop* packet = loop();
    if (packet == nullptr)
        return sentinelOf(m_console.failure());
    if (!packet->outsideTenthsF)
        return sentinelOf(Failure::NoSensor);
    return fahrenheitOf(*packet->outsideTenthsF, 0);
}

float VantageReadings::barometer() {
    const VantageLoop* packet = loop();
    if (packet == nullptr || !packet->barometerThousandths)
        return 0;
    return inchesHgOf(*packet->barometerThousandths, 0);
}

float VantageReadings::windSpeed() {
    const VantageLoop* packet = loop();
    if (packet == nullptr || !packet->windMph)
        return 0;
    return knotsOfMph(*packet->windMph);
}

float VantageReadings::hiWindSpeed() {
    if (m_console.failure() != Failure::None)
        return 0;
    if (!m_highWind)
        m_highWind = m_commands.dailyHighWind();
    // 0xFF: the console shows dashes, no high since the last clear.
    if (!m_highWind || *m_highWind == 0xFF)
        return 0;
    return knotsOfMph(*m_highWind);
}

std::int16_t VantageReadings::windDirection() {
    const VantageLoop* packet = loop();
    if (packet == nullptr)
        return 0;
    // 0 means there is no packet, and -1 means the packet came but the vane gave no reading.
    return packet->directionDegrees.value_or(-1);
}

float VantageReadings::dailyRain() {
    const VantageLoop* packet = loop();
    if (packet == nullptr || !packet->dayRainClicks)
        return 0;
    return dailyRainMeasure(*packet->dayRainClicks);
}

const VantageLoop2* VantageReadings::loop2() {
    if (m_console.failure() != Failure::None)
        return nullptr;
    // The flag is set before asking, so a silent NVER, an older firmware or a refused LOOP2 is not
    // tried again. NVER and LOOP2 are each sent at most once per object.
    if (!m_loop2Asked) {
        m_loop2Asked = true;
        const std::optional<std::string> firmware = m_commands.firmwareVersion();
        if (firmware && firmwareHasLoop2(*firmware))
            m_loop2 = m_commands.loop2();
    }
    return m_loop2 ? &*m_loop2 : nullptr;
}

float VantageReadings::rainWindow(std::optional<std::uint16_t> VantageLoop2::*clicks) {
    const VantageLoop2* packet = loop2();
    // The member pointer picks the window: rainLastHour passes lastHourClicks, and rainLast24Hours
    // passes last24HoursClicks.
    if (packet == nullptr || !(packet->*clicks))
        return kUnknownRain;
    return dailyRainMeasure(*(packet->*clicks));
}

float VantageReadings::rainLastHour() {
    return rainWindow(&VantageLoop2::lastHourClicks);
}

float VantageReadings::rainLast24Hours() {
    return rainWindow(&VantageLoop2::last24HoursClicks);
}

std::int16_t VantageReadings::rainCal() {
    if (m_console.failure() != Failure::None)
        return 0;
    if (!m_clicksPerInch) {
        std::optional<std::uint8_t> setup = m_commands.setupByte();
        if (setup)
            m_clicksPerInch = clicksPerInchOfSetup(*setup);
        // A setup byte whose bits 5:4 are both set ends the session with BadAnswer. A missing
        // answer only returns 0 here, and the next call asks again.
        if (setup && !m_clicksPerInch) // the collector setting the console never uses
            m_console.giveUp(Failure::BadAnswer);
    }
    return m_clicksPerInch ? rainCalibrationOf(*m_clicksPerInch) : 0;
}

std::int16_t VantageReadings::outsideHumidity() {
    const VantageLoop* packet = loop();
    if (packet == nullptr || !packet->outsideHumidity)
        return 0;
    return humidityOf(*packet->outsideHumidity, 0);
}

void VantageReadings::clearHiWindSpeed() {
    if (m_console.failure() != Failure::None)
        return;
    // A later reading in this session asks the console again rather than trusting the cache.
    m_highWind.reset();
    // Clearing all of today's highs also drops the console's other highs. The command's result is
    // not checked.
    m_commands.clearDailyHighs();
}

void VantageReadings::clearDailyRain() {
    if (m_console.failure() != Failure::None)
        return;
    // Dropping the packet makes the next LOOP-based reading, not only the daily rain, fetch a
    // fresh packet after the clear.
    m_loop.reset();
    m_commands.clearDayRain();
}

} // namespace ventrex::weatherlink
