#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/weatherlink/ConsoleKind.h"
#include "tools/sim/wm2/SimConsole.h"

namespace ventrex::sim {

// What the simulated Vantage console does wrong, when told to.
struct VantageFaults {
    bool silent = false;          // answers nothing, not even a wake-up
    bool refuse = false;          // answers every command with NAK (0x21)
    bool badCrc = false;          // sends LOOP packets whose CRC does not match
    int badCrcPackets = 0;        // only so many of the next LOOP packets are damaged
    bool noOutsideSensor = false; // outside temperature and humidity dashed
    bool drowsy = false;          // misses the byte that wakes it, as the reference warns
};

// The sensors as the LOOP packet carries them, in the console's units, calibration applied.
struct VantageSensors {
    std::int16_t insideTenthsF = 700;
    std::int16_t outsideTenthsF = 680;
    std::uint8_t windMph = 5;
    std::int16_t directionDegrees = 180; // 1..360, 0 = no wind data
    std::uint16_t barometerThousandths = 29920;
    std::uint8_t insideHumidity = 45;
    std::uint8_t outsideHumidity = 60;
};

// How many of each command the console has answered (or, when silent or refusing, received).
struct VantageCounts {
    int wakeUps = 0;
    int stationType = 0;
    int loop = 0;
    int hiLows = 0;
    int eepromReads = 0;
    int clearHighs = 0;
    int clearDayRain = 0;
    int refused = 0;
    int ignored = 0;
};

// A Vantage Pro/Pro2 or Vue console's side of the protocol: text commands ended by LF or CR,
// ACK-led binary answers with CRCs, the wake-up, the sleep after a LOOP, today's high wind
// (HILOWS), the day rain, the setup byte in a 4096-byte EEPROM and the clearing commands.
// Safe to use from two threads (the line and a test that changes the weather).
class VantageConsole : public SimConsole {
public:
    explicit VantageConsole(weatherlink::ConsoleKind model = weatherlink::ConsoleKind::VantagePro);

    std::vector<std::vector<std::uint8_t>> feed(const std::vector<std::uint8_t>& bytes) override;

    weatherlink::ConsoleKind model() const { return m_model; }
    void setSensors(const VantageSensors& sensors);
    VantageSensors sensors() const;
    // Sets the wind; today's high follows it upwards until cleared.
    void setWindMph(std::uint8_t mph);
    void setDailyHighWind(std::uint8_t mph);
    std::uint8_t dailyHighWind() const;
    // Rain falls: the day rain grows, in clicks of the collector.
    void addRain(std::uint16_t clicks);
    std::uint16_t dayRain() const;
    // The rain collector as the setup byte's bits 5:4 hold it: 0x00 0.01 in, 0x10 0.2 mm,
    // 0x20 0.1 mm.
    void setRainCollector(std::uint8_t bits);
    std::uint8_t setupByte() const;
    void setFaults(const VantageFaults& faults);
    // The firmware as VER (its date) and NVER (its version) tell it; a console without a
    // version does not know NVER, as the original Vantage Pro.
    void setFirmware(std::string date, std::string version);

    VantageCounts counts() const;
    // One line per command answered, for the demo's log; cleared when taken.
    std::vector<std::string> takeLog();

private:
    using Bytes = std::vector<std::uint8_t>;
    using Clock = std::chrono::steady_clock;

    Bytes answer(const std::string& command);
    Bytes loopPacket(bool damaged) const;
    Bytes hiLowsRecord() const;
    Bytes eepromRead(const std::string& arguments);
    Bytes clearVariable(const std::string& arguments);
    static Bytes okLine(const std::string& text);
    bool asleep(Clock::time_point now) const;

    const weatherlink::ConsoleKind m_model;
    mutable std::mutex m_mutex;
    std::string m_input;
    VantageSensors m_sensors;
    VantageFaults m_faults;
    VantageCounts m_counts;
    std::uint8_t m_dailyHighWind = 0;
    std::uint16_t m_dayRain = 0;
    std::array<std::uint8_t, 4096> m_eeprom{};
    Clock::time_point m_awakeUntil{}; // asleep from the start
    std::string m_firmwareDate = "Apr 10 2012";
    std::string m_firmwareVersion = "3.12";
    std::vector<std::string> m_log;
};

} // namespace ventrex::sim
