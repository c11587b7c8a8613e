#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/weatherlink/MemoryItem.h"
#include "tools/sim/wm2/SimConsole.h"

namespace ventrex::sim {

// What the simulated console does wrong, when told to.
struct Wm2Faults {
    bool silent = false;          // reads commands and answers nothing
    bool refuse = false;          // answers every command with 0x21
    bool badCrc = false;          // sends LOOP packets whose CRC does not match
    int badCrcPackets = 0;        // only so many of the next LOOP packets are damaged
    bool noOutsideSensor = false; // outside temperature and humidity without reading
};

// The sensors as the LOOP packet carries them.
struct Wm2Sensors {
    std::int16_t insideTenthsF = 700;
    std::int16_t outsideTenthsF = 680;
    std::uint8_t windMph = 5;
    std::int16_t directionDegrees = 180;
    std::uint16_t barometerThousandths = 29920; // before calibration
    std::uint8_t insideHumidity = 45;
    std::uint8_t outsideHumidity = 60;
};

// How many of each command the console has answered (or, when silent or refusing, received).
struct Wm2Counts {
    int modelCode = 0; // the station type read that tells the console families apart
    int loop = 0;
    int memoryReads = 0;
    int memoryWrites = 0;
    int refused = 0;
    int ignored = 0;
};

// The console's side of the protocol, without any line: commands in, answers out. Station
// memory is two banks of nibbles, so a write is visible to later reads exactly as on the console.
// Safe to use from two threads (the line and a test that changes the weather).
class Wm2Console : public SimConsole {
public:
    Wm2Console();

    std::vector<std::vector<std::uint8_t>> feed(const std::vector<std::uint8_t>& bytes) override;

    void setSensors(const Wm2Sensors& sensors);
    Wm2Sensors sensors() const;
    // Sets the wind; today's high follows it upwards until cleared.
    void setWindMph(std::uint8_t mph);
    // Rain falls: the LOOP counter and the daily rain grow.
    void addRain(std::uint16_t clicks);
    void setFaults(const Wm2Faults& faults);

    // Memory items by their place in station memory (signed items as two's complement).
    void setItem(weatherlink::MemoryItem item, std::uint16_t value);
    std::uint16_t item(weatherlink::MemoryItem item) const;

    Wm2Counts counts() const;
    // One line per command answered, for the demo's log; cleared when taken.
    std::vector<std::string> takeLog();

private:
    using Bytes = std::vector<std::uint8_t>;

    // Length of the command at the front of the buffer: 0 when more bytes are needed.
    std::size_t commandLength() const;
    Bytes answer(const Bytes& command);
    Bytes loopAnswer(const Bytes& command);
    Bytes readAnswer(const Bytes& command);
    Bytes writeAnswer(const Bytes& command);
    Bytes loopPacket(bool damaged) const;
    std::uint16_t readNibbles(int bank, std::uint8_t address, int nibbles) const;
    void writeNibbles(int bank, std::uint8_t address, int nibbles, std::uint16_t value);

    mutable std::mutex m_mutex;
    Bytes m_input;
    Wm2Sensors m_sensors;
    Wm2Faults m_faults;
    Wm2Counts m_counts;
    std::uint16_t m_rainClicks = 0;
    std::array<std::array<std::uint8_t, 256>, 2> m_memory{};
    std::vector<std::string> m_log;
};

} // namespace ventrex::sim
