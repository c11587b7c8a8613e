#include "sources/UltimeterLink.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/Units.h"
#include "core/ValueText.h"

namespace ventrex {
namespace {

constexpr std::string_view kRecordStart = "!!";
constexpr std::size_t kFieldWidth = 4;

// Record fields, numbered from 1 as the station's documents number them.
enum Field {
    WindSpeed = 1,
    WindDirection = 2,
    OutsideTemperature = 3,
    LongTermRain = 4,
    Barometer = 5,
    OutsideHumidity = 7,
    TodaysRain = 11,
};

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool isRecordBody(std::string_view body) {
    return (body.size() == 40 || body.size() == 44 || body.size() == 48) &&
           std::all_of(body.begin(), body.end(), [](char c) { return isHexDigit(c) || c == '-'; });
}

// A whole value in tenths written with the separator before its last digit, as the station
// sends temperature and pressure: 725 gives 72.5, -15 gives -1.5, 5 gives .5, -5 gives -.5.
std::string tenthsText(int value, char decSep) {
    const std::string digits = std::to_string(value);
    return digits.substr(0, digits.size() - 1) + decSep + digits.back();
}

// Tenths of km/h as mph, written so that the prefix number reads the fraction in any locale.
std::string mphText(int tenthsKmh) {
    return localeText(units::mphOfKmh(tenthsKmh / 10.0), '.');
}

} // namespace

std::optional<std::string> findUltimeterRecord(std::string_view text) {
    const auto start = text.find(kRecordStart);
    if (start == std::string_view::npos)
        return std::nullopt;
    const auto end = text.find("\r\n", start + kRecordStart.size());
    if (end == std::string_view::npos)
        return std::nullopt;
    const auto body = text.substr(start + kRecordStart.size(), end - start - kRecordStart.size());
    if (!isRecordBody(body))
        return std::nullopt;
    return std::string(text.substr(start, end - start));
}

UltimeterLink::UltimeterLink(SerialComponent& io) : m_io(io) {}

void UltimeterLink::ReadUltimeter(const Settings& settings, Messages& messages) {
    m_errtel.reset();
    if (m_portopen == -1) {
        m_io.close();
        m_portopen = 0;
    }
    const std::string name = "Com" + settings.text(Setting::ComPort);
    const std::string portSettings =
        "baud=" + settings.text(Setting::Baud) + " parity=N data=8 stop=1";
    if (m_io.open(name, portSettings) == 0) {
        messages.showMessage(std::string(kOpenFailedMessage));
        m_portopen = 0;
        m_errtel = kReadFailed;
        return;
    }
    m_portopen = -1;
    m_io.setOption(1);
    m_io.call(300);
    m_utext = m_io.read(120);

    if (auto record = findUltimeterRecord(m_utext)) {
        m_inp = std::move(*record);
        m_io.close();
        m_portopen = 0;
        return;
    }
    // Left open on purpose: the next read closes it before opening again.
    m_errtel = kReadFailed;
}

void UltimeterLink::hex(std::string_view Hv) {
    std::uint16_t value = 0;
    for (const char c : Hv) {
        if (!isHexDigit(c))
            break;
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = static_cast<std::uint16_t>(value << 4 | digit);
    }
    m_dec = static_cast<std::int16_t>(value);
}

std::optional<RawReading> UltimeterLink::DecodeUltimeter(const Settings& settings, char decSep,
                                                         Messages& messages) {
    ReadUltimeter(settings, messages);
    if (m_errtel && *m_errtel > 20000) {
        messages.showMessage(std::string(kNoCommunicationMessage));
        return std::nullopt;
    }

    // A field the record does not reach, or sent as "----", is unknown.
    const std::string_view body = std::string_view(m_inp).substr(kRecordStart.size());
    auto field = [&](Field number) -> std::optional<int> {
        const std::size_t at = (static_cast<std::size_t>(number) - 1) * kFieldWidth;
        if (at + kFieldWidth > body.size())
            return std::nullopt;
        const std::string_view digits = body.substr(at, kFieldWidth);
        if (!std::all_of(digits.begin(), digits.end(), isHexDigit))
            return std::nullopt;
        hex(digits);
        return m_dec;
    };

    RawReading raw;
    // The long-term total, not today's rain: it does not drop at midnight, so the history's
    // windows run across it. It counts up to 655.35 in and then wraps.
    if (const auto total = field(LongTermRain))
        raw.rainTotalInches = static_cast<std::uint16_t>(*total) / 100.0;
    if (const auto pressure = field(Barometer)) {
        const double millibars = prefixNumber(tenthsText(*pressure, decSep));
        raw.barometer = localeText(roundEven(units::inchesHgOfMillibars(millibars), 1), decSep);
    }
    if (const auto speed = field(WindSpeed)) {
        raw.windSpeed = mphText(*speed);
        m_highSpeed = std::max(m_highSpeed.value_or(*speed), *speed);
    }
    if (const auto temperature = field(OutsideTemperature))
        raw.temperature = tenthsText(*temperature, decSep);
    if (const auto direction = field(WindDirection)) {
        // The low byte is the circle in 256 steps; the high byte is a calibration mark.
        raw.windDirection = localeText(roundEven((*direction & 0xFF) * 360.0 / 256, 0), decSep);
    }
    if (const auto rain = field(TodaysRain)) {
        // Hundredths of an inch as a tenth of their number: the rain calibration of 100 turns
        // it back into the same hundredths.
        raw.dailyRain = localeText(*rain / 10.0, decSep);
    }
    if (const auto humidity = field(OutsideHumidity))
        raw.humidity = digitPattern(roundEven(*humidity / 10.0, 0), "00", decSep);
    if (m_highSpeed)
        raw.gust = mphText(*m_highSpeed);
    raw.rainCalibration = 100;
    return raw;
}

} // namespace ventrex
