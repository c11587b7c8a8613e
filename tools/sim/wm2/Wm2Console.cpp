/*
 * Simulates an older console that takes raw binary commands. feed appends bytes to a buffer,
 * commandLength works out from the leading bytes when a whole command is present, and answer
 * checks it and dispatches it. WRD and WWR read and write two banks of one-nibble cells through
 * readNibbles and writeNibbles, while LOOP builds fixed-layout packets from the sensors and a rain
 * counter. The line and test setters share the sensors, memory, faults, counts and log under one
 * mutex. The wind and rain setters also update the memory items kHighWindSpeed and kDailyRain, so
 * memory reads see what the packets show.
 */
#include "tools/sim/wm2/Wm2Console.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

#include "platform/weatherlink/MemoryFrame.h"
#include "tools/sim/wm2/AnswerBytes.h"

namespace ventrex::sim {

using weatherlink::kAck;
using weatherlink::kCr;
using weatherlink::kRefused;

namespace {

constexpr std::size_t kLongestUnknownCommand = 64;
// Caps one LOOP answer, since the count field allows up to 65535 packets.
constexpr int kMostPacketsPerLoop = 1000;
constexpr std::uint8_t kModelCodeAddress = 0x4D;

bool startsWith(const std::vector<std::uint8_t>& bytes, std::string_view text) {
    return bytes.size() >= text.size() && std::equal(text.begin(), text.end(), bytes.begin());
}

// True while the bytes so far could still become `text`.
bool couldBecome(const std::vector<std::uint8_t>& bytes, std::string_view text) {
    // True only while the bytes are a strict prefix of text: "LO" could become "LOOP", and "LOOP"
    // itself no longer could.
    return bytes.size() < text.size() && std::equal(bytes.begin(), bytes.end(), text.begin());
}

int bankIndex(weatherlink::Bank bank) {
    return bank == weatherlink::Bank::Zero ? 0 : 1;
}

std::string hex(unsigned value) {
    // Eight bytes hold "0x" and two hex digits for values up to 0xFF.
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

} // namespace

Wm2Console::Wm2Console() {
    // Calibrations of a console fresh from the box with a 0.01 in rain collector.
    setItem(weatherlink::kRainCal, 100);
    // The model code: 2 for a Weather Monitor II.
    writeNibbles(0, kModelCodeAddress, 1, 2);
}

std::vector<std::vector<std::uint8_t>> Wm2Console::feed(const std::vector<std::uint8_t>& bytes) {
    const std::lock_guard lock(m_mutex);
    m_input.insert(m_input.end(), bytes.begin(), bytes.end());
    std::vector<Bytes> answers;
    // Answers every complete command in the buffer; a partial command stays buffered for the next
    // feed.
    while (const std::size_t length = commandLength()) {
        const Bytes command(m_input.begin(), m_input.begin() + static_cast<long>(length));
        m_input.erase(m_input.begin(), m_input.begin() + static_cast<long>(length));
        Bytes reply = answer(command);
        if (!reply.empty())
            answers.push_back(std::move(reply));
    }
    return answers;
}

std::size_t Wm2Console::commandLength() const {
    if (m_input.empty())
        return 0;
    // A lone CR or LF is a command of one byte.
    if (m_input[0] == kCr || m_input[0] == '\n')
        return 1;
    // "LOOP", a two-byte count and CR make 7 bytes.
    if (startsWith(m_input, "LOOP"))
        return m_input.size() >= 7 ? 7 : 0;
    // "WRD", the nibble-and-code byte, the address and CR make 6 bytes.
    if (startsWith(m_input, "WRD"))
        return m_input.size() >= 6 ? 6 : 0;
    if (startsWith(m_input, "WWR")) {
        if (m_input.size() < 4)
            return 0;
        // The high nibble of byte 3 is the nibble count; two nibbles go to a data byte. Example:
        // 0x31 means 3 nibbles, 2 data bytes and 5 + 2 + 1 = 8 bytes in all.
        const std::size_t length = 5 + (static_cast<std::size_t>(m_input[3] >> 4) + 1) / 2 + 1;
        return m_input.size() >= length ? length : 0;
    }
    // A buffer that is still a prefix of a binary command waits for more, so its bytes are never
    // read as text.
    if (couldBecome(m_input, "LOOP") || couldBecome(m_input, "WRD") || couldBecome(m_input, "WWR"))
        return 0;
    const auto cr = std::find(m_input.begin(), m_input.end(), kCr);
    if (cr != m_input.end())
        return static_cast<std::size_t>(cr - m_input.begin()) + 1;
    // With no CR, more than 64 bytes are taken whole as one unknown command, which answer then
    // refuses.
    return m_input.size() > kLongestUnknownCommand ? m_input.size() : 0;
}

Wm2Console::Bytes Wm2Console::answer(const Bytes& command) {
    // A stray CR or LF (a Vantage wake-up) is no command: this console has no answer for it.
    if (command.size() == 1 && (command[0] == kCr || command[0] == '\n'))
        return {};
    if (m_faults.silent) {
        ++m_counts.ignored;
        return {};
    }
    const bool known =
        startsWith(command, "LOOP") || startsWith(command, "WRD") || startsWith(command, "WWR");
    // A known command whose fixed length does not end in CR is refused, such as "LOOP" and a count
    // followed by anything but CR.
    if (m_faults.refuse || !known || command.back() != kCr) {
        ++m_counts.refused;
        m_log.push_back("refused a command of " + std::to_string(command.size()) + " bytes");
        return {kRefused};
    }
    if (startsWith(command, "LOOP"))
        return loopAnswer(command);
    if (startsWith(command, "WRD"))
        return readAnswer(command);
    return writeAnswer(command);
}

Wm2Console::Bytes Wm2Console::loopAnswer(const Bytes& command) {
    // Little-endian count word holding 65536 minus the packet count: 0xFFFF asks for 1 packet and
    // 0xFFF6 for 10. A word of 0 gives only the ACK.
    const unsigned word = command[4] | (command[5] << 8);
    const int packets =
        std::min(word == 0 ? 0 : 65536 - static_cast<int>(word), kMostPacketsPerLoop);
    ++m_counts.loop;
    m_log.push_back("LOOP, " + std::to_string(packets) + " packet(s)");
    Bytes reply{kAck};
    for (int i = 0; i < packets; ++i) {
        // badCrcPackets counts down per packet, so with 2 it damages the first two packets of this
        // answer and any later ones are clean.
        const bool damaged = m_faults.badCrc || m_faults.badCrcPackets > 0;
        if (m_faults.badCrcPackets > 0)
            --m_faults.badCrcPackets;
        const Bytes packet = loopPacket(damaged);
        reply.insert(reply.end(), packet.begin(), packet.end());
    }
    return reply;
}

Wm2Console::Bytes Wm2Console::loopPacket(bool damaged) const {
    // The leading 0x01 is left out of the CRC, which starts at index 1; each packet is 18 bytes
    // with the CRC.
    Bytes packet{0x01};
    appendWord(packet, static_cast<std::uint16_t>(m_sensors.insideTenthsF));
    appendWord(packet, m_faults.noOutsideSensor
                           ? std::uint16_t{0x7FFF}
                           : static_cast<std::uint16_t>(m_sensors.outsideTenthsF));
    packet.push_back(m_sensors.windMph);
    appendWord(packet, static_cast<std::uint16_t>(m_sensors.directionDegrees));
    appendWord(packet, m_sensors.barometerThousandths);
    packet.push_back(m_sensors.insideHumidity);
    // This console dashes humidity with 0x80, where the Vantage uses 0xFF.
    packet.push_back(m_faults.noOutsideSensor ? std::uint8_t{0x80} : m_sensors.outsideHumidity);
    appendWord(packet, m_rainClicks);
    appendWord(packet, 0);
    appendCrc(packet, 1, damaged);
    return packet;
}

Wm2Console::Bytes Wm2Console::readAnswer(const Bytes& command) {
    // Byte 3 holds the nibble count in its high nibble and the bank code in its low one: code 2
    // reads bank 0 and code 4 reads bank 1.
    const int nibbles = command[3] >> 4;
    const int code = command[3] & 0x0F;
    if ((code != 2 && code != 4) || nibbles == 0) {
        ++m_counts.refused;
        return {kRefused};
    }
    const int bank = code == 2 ? 0 : 1;
    // A single-nibble read at the model-code address is counted apart from other reads.
    if (bank == 0 && command[4] == kModelCodeAddress && nibbles == 1)
        ++m_counts.modelCode;
    else
        ++m_counts.memoryReads;
    Bytes reply{kAck};
    std::uint16_t shown = 0;
    // Each reply byte packs two nibbles, the lower address in the low nibble. An odd count leaves
    // the last byte with one: 3 nibbles at 0x10 give bytes from 0x10–0x11 and from 0x12.
    for (int i = 0; i < (nibbles + 1) / 2; ++i) {
        // The uint8_t cast wraps addresses past 0xFF back to 0.
        const auto at = static_cast<std::uint8_t>(command[4] + 2 * i);
        const int count = std::min(2, nibbles - 2 * i);
        const auto byte = static_cast<std::uint8_t>(readNibbles(bank, at, count));
        reply.push_back(byte);
        // Only the first two bytes go into the logged number.
        if (i < 2)
            shown = static_cast<std::uint16_t>(shown | (byte << (8 * i)));
    }
    m_log.push_back("WRD bank " + std::to_string(bank) + " " + hex(command[4]) + ", " +
                    std::to_string(nibbles) + " nibbles: " + std::to_string(shown));
    return reply;
}

Wm2Console::Bytes Wm2Console::writeAnswer(const Bytes& command) {
    const int nibbles = command[3] >> 4;
    const int code = command[3] & 0x0F;
    // Code 1 writes bank 0 and code 3 writes bank 1.
    if ((code != 1 && code != 3) || nibbles == 0) {
        ++m_counts.refused;
        return {kRefused};
    }
    const int bank = code == 1 ? 0 : 1;
    ++m_counts.memoryWrites;
    std::uint16_t shown = 0;
    for (int i = 0; i < (nibbles + 1) / 2; ++i) {
        const auto at = static_cast<std::uint8_t>(command[4] + 2 * i);
        // commandLength made the command long enough for these data bytes before its closing CR.
        const std::uint8_t byte = command[5 + static_cast<std::size_t>(i)];
        writeNibbles(bank, at, std::min(2, nibbles - 2 * i), byte);
        if (i < 2)
            shown = static_cast<std::uint16_t>(shown | (byte << (8 * i)));
    }
    m_log.push_back("WWR bank " + std::to_string(bank) + " " + hex(command[4]) + ", " +
                    std::to_string(nibbles) + " nibbles: " + std::to_string(shown));
    return {kAck};
}

std::uint16_t Wm2Console::readNibbles(int bank, std::uint8_t address, int nibbles) const {
    std::uint16_t value = 0;
    for (int i = 0; i < nibbles; ++i) {
        const auto at = static_cast<std::uint8_t>(address + i);
        // One nibble per cell, nibble i shifted left by 4·i, so the cell at the lowest address is
        // least significant.
        value = static_cast<std::uint16_t>(value | (m_memory[bank][at] << (4 * i)));
    }
    return value;
}

void Wm2Console::writeNibbles(int bank, std::uint8_t address, int nibbles, std::uint16_t value) {
    for (int i = 0; i < nibbles; ++i) {
        const auto at = static_cast<std::uint8_t>(address + i);
        // Each cell keeps only its four bits.
        m_memory[bank][at] = static_cast<std::uint8_t>((value >> (4 * i)) & 0x0F);
    }
}

void Wm2Console::setSensors(const Wm2Sensors& sensors) {
    const std::lock_guard lock(m_mutex);
    m_sensors = sensors;
    const auto high = weatherlink::kHighWindSpeed;
    const int bank = bankIndex(high.bank);
    // The high wind in memory only ratchets upward; a WWR to that item is what lowers it.
    if (sensors.windMph > readNibbles(bank, high.address, high.nibbles))
        writeNibbles(bank, high.address, high.nibbles, sensors.windMph);
}

Wm2Sensors Wm2Console::sensors() const {
    const std::lock_guard lock(m_mutex);
    return m_sensors;
}

void Wm2Console::setWindMph(std::uint8_t mph) {
    Wm2Sensors changed = sensors();
    changed.windMph = mph;
    setSensors(changed);
}

void Wm2Console::addRain(std::uint16_t clicks) {
    const std::lock_guard lock(m_mutex);
    // The packet's rain counter wraps at 65536, while the daily rain item wraps at its own width
    // because writeNibbles keeps only its nibbles.
    m_rainClicks = static_cast<std::uint16_t>(m_rainClicks + clicks);
    const auto daily = weatherlink::kDailyRain;
    const int bank = bankIndex(daily.bank);
    writeNibbles(
        bank, daily.address, daily.nibbles,
        static_cast<std::uint16_t>(readNibbles(bank, daily.address, daily.nibbles) + clicks));
}

void Wm2Console::setFaults(const Wm2Faults& faults) {
    const std::lock_guard lock(m_mutex);
    m_faults = faults;
}

void Wm2Console::setItem(weatherlink::MemoryItem item, std::uint16_t value) {
    const std::lock_guard lock(m_mutex);
    writeNibbles(bankIndex(item.bank), item.address, item.nibbles, value);
}

std::uint16_t Wm2Console::item(weatherlink::MemoryItem item) const {
    const std::lock_guard lock(m_mutex);
    // Reads under the lock, so a test sees memory as a whole command left it.
    return readNibbles(bankIndex(item.bank), item.address, item.nibbles);
}

Wm2Counts Wm2Console::counts() const {
    const std::lock_guard lock(m_mutex);
    return m_counts;
}

std::vector<std::string> Wm2Console::takeLog() {
    const std::lock_guard lock(m_mutex);
    // Returns the lines and leaves the log empty.
    return std::exchange(m_log, {});
}

} // namespace ventrex::sim
