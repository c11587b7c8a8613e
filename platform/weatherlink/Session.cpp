#include "platform/weatherlink/Session.h"

#include "platform/weatherlink/Conversions.h"
#include "platform/weatherlink/Detection.h"
#include "platform/weatherlink/MemoryFrame.h"

namespace ventrex::weatherlink {

namespace {

constexpr std::array<MemoryItem, 6> kItems = {kHighWindSpeed,      kBarometerCal, kOutsideTempCal,
                                              kOutsideHumidityCal, kDailyRain,    kRainCal};

std::size_t slotOf(MemoryItem which) {
    for (std::size_t i = 0; i < kItems.size(); ++i)
        if (kItems[i] == which)
            return i;
    return kItems.size();
}

} // namespace

Session::Session(const std::filesystem::path& device, std::int32_t baud, Timing timing)
    : m_console(m_link, timing) {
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
    m_kind = detectConsole(m_console);
}

Failure Session::failure() const {
    return m_failure != Failure::None ? m_failure : m_console.failure();
}

std::optional<std::uint16_t> Session::item(MemoryItem which) {
    if (failure() != Failure::None)
        return std::nullopt;
    auto& slot = m_items.at(slotOf(which));
    if (!slot)
        slot = m_console.read(which);
    return slot;
}

bool Session::readings() {
    if (failure() != Failure::None)
        return false;
    if (!m_loop)
        m_loop = m_console.loop();
    return m_loop && item(kOutsideTempCal) && item(kBarometerCal) && item(kOutsideHumidityCal);
}

float Session::outsideTemp() {
    if (vantage())
        return m_vantage.outsideTemp();
    if (!readings())
        return sentinelOf(failure());
    if (!m_loop->outsideTenthsF)
        return sentinelOf(Failure::NoSensor);
    return fahrenheitOf(*m_loop->outsideTenthsF, signedValue(*item(kOutsideTempCal)));
}

float Session::barometer() {
    if (vantage())
        return m_vantage.barometer();
    if (!readings())
        return 0;
    return inchesHgOf(m_loop->barometerThousandths, signedValue(*item(kBarometerCal)));
}

float Session::windSpeed() {
    if (vantage())
        return m_vantage.windSpeed();
    if (!readings())
        return 0;
    return knotsOfMph(m_loop->windMph);
}

float Session::hiWindSpeed() {
    if (vantage())
        return m_vantage.hiWindSpeed();
    const auto mph = item(kHighWindSpeed);
    return mph ? knotsOfMph(*mph) : 0;
}

std::int16_t Session::windDirection() {
    if (vantage())
        return m_vantage.windDirection();
    if (!readings())
        return 0;
    return m_loop->directionDegrees.value_or(-1);
}

float Session::dailyRain() {
    if (vantage())
        return m_vantage.dailyRain();
    const auto clicks = item(kDailyRain);
    return clicks ? dailyRainMeasure(*clicks) : 0;
}

std::int16_t Session::rainCal() {
    if (vantage())
        return m_vantage.rainCal();
    const auto clicksPerInch = item(kRainCal);
    return clicksPerInch ? rainCalibrationOf(*clicksPerInch) : 0;
}

std::int16_t Session::outsideHumidity() {
    if (vantage())
        return m_vantage.outsideHumidity();
    if (!readings() || !m_loop->outsideHumidity)
        return 0;
    return humidityOf(*m_loop->outsideHumidity, signedValue(*item(kOutsideHumidityCal)));
}

void Session::clear(MemoryItem which) {
    if (failure() != Failure::None)
        return;
    // A later reading in this session asks the console again rather than trusting the cache.
    m_items.at(slotOf(which)).reset();
    m_console.write(which, 0);
}

void Session::clearHiWindSpeed() {
    if (vantage())
        return m_vantage.clearHiWindSpeed();
    clear(kHighWindSpeed);
}

void Session::clearDailyRain() {
    if (vantage())
        return m_vantage.clearDailyRain();
    clear(kDailyRain);
}

} // namespace ventrex::weatherlink
