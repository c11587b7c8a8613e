/*
 * Serves a Monitor II console's readings from its LOOP packet and six memory items, each read once
 * into a slot and kept for the session. Readings taken from the packet also need the temperature,
 * barometer and humidity calibration items, which are applied through Conversions. A failure of
 * either the session or the console stops all traffic to the console.
 */
#include "platform/weatherlink/Wm2Readings.h"

#include "platform/weatherlink/Conversions.h"
#include "platform/weatherlink/MemoryFrame.h"

namespace ventrex::weatherlink {

namespace {

// The position of an item here is its slot in m_items.
constexpr std::array<MemoryItem, 6> kItems = {kHighWindSpeed,      kBarometerCal, kOutsideTempCal,
                                              kOutsideHumidityCal, kDailyRain,    kRainCal};

std::size_t slotOf(MemoryItem which) {
    for (std::size_t i = 0; i < kItems.size(); ++i)
        if (kItems[i] == which)
            return i;
    // An item not in the list gets an index one past the last slot.
    return kItems.size();
}

} // namespace

Failure Wm2Readings::failure() const {
    // The session's failure, set through Session::markFailed, is checked before the console's own.
    return m_sessionFailure != Failure::None ? m_sessionFailure : m_console.failure();
}

std::optional<std::uint16_t> Wm2Readings::item(MemoryItem which) {
    if (failure() != Failure::None)
        return std::nullopt;
    auto& slot = m_items.at(slotOf(which));
    // A failed read leaves the slot empty, so a later call reads the item again.
    if (!slot)
        slot = m_console.read(which);
    return slot;
}

bool Wm2Readings::readings() {
    if (failure() != Failure::None)
        return false;
    if (!m_loop)
        m_loop = m_console.loop();
    // The calibration items are read in order (temperature, barometer, humidity), and the first
    // one that fails stops the rest. Wind speed and direction need all three as well, though they
    // use none of them.
    return m_loop && item(kOutsideTempCal) && item(kBarometerCal) && item(kOutsideHumidityCal);
}

float Wm2Readings::outsideTemp() {
    if (!readings())
        return sentinelOf(failure());
    if (!m_loop->outsideTenthsF)
        return sentinelOf(Failure::NoSensor);
    // The calibration is signed tenths: a stored 0xFFF6 becomes -10, which is -1.0 degF.
    return fahrenheitOf(*m_loop->outsideTenthsF, signedValue(*item(kOutsideTempCal)));
}

float Wm2Readings::barometer() {
    if (!readings())
        return 0;
    return inchesHgOf(m_loop->barometerThousandths, signedValue(*item(kBarometerCal)));
}

float Wm2Readings::windSpeed() {
    if (!readings())
        return 0;
    return knotsOfMph(m_loop->windMph);
}

float Wm2Readings::hiWindSpeed() {
    // The high wind, daily rain and rain calibration come from memory alone and need no LOOP
    // packet.
    const auto mph = item(kHighWindSpeed);
    return mph ? knotsOfMph(*mph) : 0;
}

std::int16_t Wm2Readings::windDirection() {
    if (!readings())
        return 0;
    return m_loop->directionDegrees.value_or(-1);
}

float Wm2Readings::dailyRain() {
    const auto clicks = item(kDailyRain);
    return clicks ? dailyRainMeasure(*clicks) : 0;
}

std::int16_t Wm2Readings::rainCal() {
    const auto clicksPerInch = item(kRainCal);
    return clicksPerInch ? rainCalibrationOf(*clicksPerInch) : 0;
}

std::int16_t Wm2Readings::outsideHumidity() {
    if (!readings() || !m_loop->outsideHumidity)
        return 0;
    return humidityOf(*m_loop->outsideHumidity, signedValue(*item(kOutsideHumidityCal)));
}

void Wm2Readings::clear(MemoryItem which) {
    if (failure() != Failure::None)
        return;
    // A later reading in this session asks the console again rather than trusting the cache.
    m_items.at(slotOf(which)).reset();
    // Zero is written to the item, and the write's result is not checked.
    m_console.write(which, 0);
}

void Wm2Readings::clearHiWindSpeed() {
    clear(kHighWindSpeed);
}

void Wm2Readings::clearDailyRain() {
    clear(kDailyRain);
}

} // namespace ventrex::weatherlink
