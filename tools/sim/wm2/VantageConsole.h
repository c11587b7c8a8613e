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
    bool badLoop2Crc = false;     // sends LOOP2 packets whose CRC does not match
    bool loop2AsLoop = false;     // answers LPS 2 with a packet whose type byte says LOOP
    bool refuseLps = false;       // answers LPS with NAK although its firmware knows it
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
    int firmwareVersion = 0; // NVER
    int loop2 = 0;           // LPS packets of LOOP2
    int hiLows = 0;
    int eepromReads = 0;
    int clearHighs = 0;
    int clearDayRain = 0;
    int refused = 0;
    int ignored = 0;
};

// A Vantage Pro/Pro2 or Vue console's side of the protocol: text commands ended by LF or CR,
// ACK-led binary answers with CRCs, the wake-up, the sleep after a LOOP, today's high wind
// (HILOWS), the day rain, the setup byte in a 4096-byte EEPROM and the clearing commands. With
// firmware 1.90 or later (every Vue) it also tells its version (NVER) and sends LOOP2 packets
// (LPS) with its rain of the last hour and of the last 24 hours; an original Vantage Pro (no
// firmware version) ignores NVER and refuses LPS.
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
    // Rain falls: the day rain grows, in clicks of the collector, and so do the rain of the last
    // hour and of the last 24 hours unless they are dashed.
    void addRain(std::uint16_t clicks);
    std::uint16_t dayRain() const;
    // The rain of the last hour and of the last 24 hours as LOOP2 carries them, in clicks;
    // kDashedRain shows dashes.
    static constexpr std::uint16_t kDashedRain = 0xFFFF;
    void setRainWindows(std::uint16_t lastHourClicks, std::uint16_t last24HoursClicks);
    // The version NVER answers, such as "3.00"; empty for an original Vantage Pro, which has
    // neither NVER nor LPS. Before 1.90 a console knows neither either.
    void setFirmware(std::string version);
    bool hasLoop2() const;
    // The rain collector as the setup byte's bits 5:4 hold it: 0x00 0.01 in, 0x10 0.2 mm,
    // 0x20 0.1 mm.
    void setRainCollector(std::uint8_t bits);
    std::uint8_t setupByte() const;
    void setFaults(const VantageFaults& faults);

    VantageCounts counts() const;
    // One line per command answered, for the demo's log; cleared when taken.
    std::vector<std::string> takeLog();

private:
    using Bytes = std::vector<std::uint8_t>;
    using Clock = std::chrono::steady_clock;

    Bytes answer(const std::string& command);
    Bytes sharedFields(std::uint8_t type) const;
    static void seal(Bytes& packet, bool damaged);
    Bytes loopPacket(bool damaged) const;
    Bytes loop2Packet(bool damaged, bool typedAsLoop) const;
    Bytes packets(const std::string& arguments);
    bool knowsLoop2() const; // without the lock
    Bytes hiLowsRecord() const;
    Bytes eepromRead(const std::string& arguments);
    Bytes clearVariable(const std::string& arguments);
    bool asleep(Clock::time_point now) const;

    const weatherlink::ConsoleKind m_model;
    mutable std::mutex m_mutex;
    std::string m_input;
    VantageSensors m_sensors;
    VantageFaults m_faults;
    VantageCounts m_counts;
    std::uint8_t m_dailyHighWind = 0;
    std::uint16_t m_dayRain = 0;
    std::uint16_t m_lastHourRain = 0;
    std::uint16_t m_last24HoursRain = 0;
    std::string m_firmware = "3.00";
    std::array<std::uint8_t, 4096> m_eeprom{};
    Clock::time_point m_awakeUntil{}; // asleep from the start
    std::vector<std::string> m_log;
};

} // namespace ventrex::sim
