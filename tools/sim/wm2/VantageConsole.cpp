/*
 * Simulates a Vantage console at the text-command level. feed gathers bytes into a command until
 * LF or CR, and answer dispatches on its text. The helpers build the binary replies (LOOP and
 * LOOP2 packets, the HILOWS record, EEPROM reads) and close them with appendCrc. Sensors, rain
 * counters, today's high wind, the EEPROM copy, faults, counts and the log are shared between the
 * line thread and test setters behind one mutex. Public methods take that mutex; the private
 * helpers run under the lock feed already holds. Every received byte pushes the wake timer
 * forward, and a packet stream ends it at once, so the next command needs a fresh wake-up.
 */
#include "tools/sim/wm2/VantageConsole.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/weatherlink/ControlBytes.h"
#include "platform/weatherlink/VantagePacket.h"
#include "tools/sim/wm2/AnswerBytes.h"

namespace ventrex::sim {

using weatherlink::kAck;
using weatherlink::kCr;
using weatherlink::kLf;
using weatherlink::kRefused;
using weatherlink::putWordAt;

namespace {

// Bytes past this length are dropped, but the command still ends at the next LF or CR, so an
// overlong command arrives truncated rather than split.
constexpr std::size_t kLongestCommand = 64;
constexpr std::size_t kSetupByteAddress = 0x2B;
constexpr int kDayRainVariable = 13;
// Once awake, the console stays awake two minutes after the last byte it received.
constexpr auto kAwakeFor = std::chrono::minutes(2);

// Compares only the first prefix.size() characters; a text shorter than the prefix compares
// unequal and gives false.
bool startsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A whole number in `text` in the given base, nothing else; -1 when it is not one.
long numberOf(const std::string& text, int base) {
    // strtol on an empty string parses nothing and returns 0 with end at the terminator, which
    // would pass the check below, so empty text is rejected first.
    if (text.empty())
        return -1;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, base);
    // Any leftover character, such as the blank in "2 ", leaves end short of the terminator, and
    // any negative value also gives -1, so -1 is the single failure value callers test against.
    return *end == '\0' && value >= 0 ? value : -1;
}

} // namespace

// Today's high starts at the default sensors' wind, so a HILOWS before any setter already matches
// the current wind.
VantageConsole::VantageConsole(weatherlink::ConsoleKind model) : m_model(model) {
    m_eeprom[kSetupByteAddress] = 0x00; // a 0.01 in collector, as shipped in the US
    m_dailyHighWind = m_sensors.windMph;
}

std::vector<std::vector<std::uint8_t>>
VantageConsole::feed(const std::vector<std::uint8_t>& bytes) {
    // One lock for the whole batch, so a setter from another thread lands between batches and
    // never in the middle of a command.
    const std::lock_guard lock(m_mutex);
    std::vector<Bytes> answers;
    for (const std::uint8_t byte : bytes) {
        const auto now = Clock::now();
        const bool sleeping = asleep(now);
        // Every byte keeps the console awake for another two minutes, including a byte that is
        // then lost to drowsiness.
        m_awakeUntil = now + kAwakeFor;
        // The sleeping state is taken before the timer moves, so only the first byte after a sleep
        // is lost; a lone LF then gets no answer and a second LF gets the wake-up.
        if (sleeping && m_faults.drowsy)
            continue; // the byte woke the console and was lost
        // Only LF and CR end a command, so a CR LF ending yields the command's answer and then a
        // wake-up answer for the empty command the LF completes.
        if (byte != kLf && byte != kCr) {
            if (m_input.size() < kLongestCommand)
                m_input.push_back(static_cast<char>(byte));
            continue;
        }
        // The buffer is emptied as it is handed over, so the next byte starts a new command.
        Bytes reply = answer(std::exchange(m_input, {}));
        // Silent and ignored commands give empty replies and add nothing, so the list can be
        // shorter than the commands completed.
        if (!reply.empty())
            answers.push_back(std::move(reply));
    }
    return answers;
}

// m_awakeUntil starts at the clock's epoch, so the first byte always finds the console asleep.
bool VantageConsole::asleep(Clock::time_point now) const {
    return now >= m_awakeUntil;
}

VantageConsole::Bytes VantageConsole::answer(const std::string& command) {
    // Checked first so a silent console does not even answer a wake-up.
    if (m_faults.silent) {
        ++m_counts.ignored;
        return {};
    }
    // An empty command is a wake-up; it is checked before refuse, so a refusing console still
    // wakes.
    if (command.empty()) {
        ++m_counts.wakeUps;
        return {kLf, kCr};
    }
    if (m_faults.refuse) {
        ++m_counts.refused;
        // Only the first word is logged, so the arguments stay out of the log.
        m_log.push_back("refused " + command.substr(0, command.find(' ')));
        return {kRefused};
    }
    // The whole command must equal these bytes; the reply is ACK and then the model's enumerator
    // value as a single byte.
    if (command == "WRD\x12\x4D") {
        ++m_counts.stationType;
        m_log.push_back("WRD: station type " + std::to_string(static_cast<int>(m_model)));
        return {kAck, static_cast<std::uint8_t>(m_model)};
    }
    if (command == "TEST")
        return {kLf, kCr, 'T', 'E', 'S', 'T', kLf, kCr};
    // LOOP n with a positive decimal count becomes LPS with mask 1; "LOOP 0" or a count that is
    // not a number falls through and is ignored.
    if (startsWith(command, "LOOP ") && numberOf(command.substr(5), 10) > 0)
        return packets("1 " + command.substr(5));
    if (startsWith(command, "LPS ")) {
        // Refused before its arguments are parsed, so a malformed LPS on such a console still gets
        // NAK.
        if (!knowsLoop2() || m_faults.refuseLps) {
            ++m_counts.refused;
            m_log.push_back("refused LPS");
            return {kRefused};
        }
        return packets(command.substr(4));
    }
    if (command == "NVER") {
        if (!knowsLoop2()) { // the reference gives no answer for a command it does not know
            ++m_counts.ignored;
            m_log.push_back("ignored NVER: unknown to this console's firmware");
            return {};
        }
        ++m_counts.firmwareVersion;
        m_log.push_back("NVER: firmware " + m_firmware);
        // The reply is LF CR "OK" LF CR, then the version text, then LF CR.
        Bytes reply{kLf, kCr, 'O', 'K', kLf, kCr};
        reply.insert(reply.end(), m_firmware.begin(), m_firmware.end());
        reply.push_back(kLf);
        reply.push_back(kCr);
        return reply;
    }
    if (command == "HILOWS") {
        ++m_counts.hiLows;
        m_log.push_back("HILOWS: today's high wind " + std::to_string(m_dailyHighWind) + " mph");
        return hiLowsRecord();
    }
    if (startsWith(command, "EEBRD "))
        return eepromRead(command.substr(6));
    // Only CLRHIGHS 0 changes state; the clearing commands below are acknowledged without touching
    // anything or being counted.
    if (command == "CLRHIGHS 0") {
        ++m_counts.clearHighs;
        m_dailyHighWind = 0;
        m_log.push_back("CLRHIGHS: today's highs cleared");
        return {kAck};
    }
    if (command == "CLRHIGHS 1" || command == "CLRHIGHS 2" || command == "CLRLOWS 0" ||
        command == "CLRLOWS 1" || command == "CLRLOWS 2")
        return {kAck};
    if (startsWith(command, "CLRVAR "))
        return clearVariable(command.substr(7));
    // The reference gives no answer for a command it does not know.
    ++m_counts.ignored;
    // Only the length is logged, since an unknown command may hold binary bytes.
    m_log.push_back("ignored a command of " + std::to_string(command.size()) + " bytes");
    return {};
}

// "m n" of LPS (LOOP is "1 n"): m is a bit mask, 1 LOOP and 2 LOOP2 (3 takes turns), n the
// number of packets.
VantageConsole::Bytes VantageConsole::packets(const std::string& arguments) {
    // "3 10" splits into mask 3 and count 10.
    const auto blank = arguments.find(' ');
    const long mask = numberOf(arguments.substr(0, blank), 10);
    // A missing blank sets the count to -1, so "1" alone is refused.
    const long count = blank == std::string::npos ? -1 : numberOf(arguments.substr(blank + 1), 10);
    if (mask < 1 || mask > 3 || count < 1) {
        ++m_counts.refused;
        return {kRefused};
    }
    // A packet stream is only the first packet here; the console sleeps after it.
    m_awakeUntil = Clock::now();
    Bytes reply{kAck};
    Bytes packet;
    // Mask 1 or 3 sends a LOOP packet and only mask 2 sends LOOP2, so mask 3 gets one LOOP packet
    // here.
    if ((mask & 1) != 0) {
        ++m_counts.loop;
        // badCrcPackets counts down per LOOP packet: with 2, the next two LOOP packets are damaged
        // and the third is clean unless badCrc is set. LOOP2 packets leave it alone.
        const bool damaged = m_faults.badCrc || m_faults.badCrcPackets > 0;
        if (m_faults.badCrcPackets > 0)
            --m_faults.badCrcPackets;
        m_log.push_back(std::string("LOOP") + (damaged ? ", packet damaged" : ""));
        packet = loopPacket(damaged);
    } else {
        ++m_counts.loop2;
        const bool damaged = m_faults.badCrc || m_faults.badLoop2Crc;
        m_log.push_back("LOOP2: rain of the last hour " + std::to_string(m_lastHourRain) +
                        ", of the last 24 hours " + std::to_string(m_last24HoursRain) + " clicks" +
                        (damaged ? ", packet damaged" : ""));
        // loop2AsLoop changes only the type byte; the layout stays LOOP2.
        packet = loop2Packet(damaged, m_faults.loop2AsLoop);
    }
    reply.insert(reply.end(), packet.begin(), packet.end());
    return reply;
}

VantageConsole::Bytes VantageConsole::eepromRead(const std::string& arguments) {
    const auto blank = arguments.find(' ');
    // Address and count are hexadecimal: "2B 1" reads one byte at 0x2B.
    const long address = numberOf(arguments.substr(0, blank), 16);
    const long count = blank == std::string::npos ? -1 : numberOf(arguments.substr(blank + 1), 16);
    // The whole range must lie inside the 4096-byte array; for example, 0xFFF with a count of 2 is
    // refused.
    if (address < 0 || count <= 0 || address + count > static_cast<long>(m_eeprom.size())) {
        ++m_counts.refused;
        return {kRefused};
    }
    ++m_counts.eepromReads;
    char text[48];
    std::snprintf(text, sizeof text, "EEBRD 0x%02lX, %ld byte(s)", address, count);
    m_log.push_back(text);
    Bytes reply{kAck};
    reply.insert(reply.end(), m_eeprom.begin() + address, m_eeprom.begin() + address + count);
    // The CRC starts at index 1 and covers only the data, not the leading ACK.
    appendCrc(reply, 1);
    return reply;
}

VantageConsole::Bytes VantageConsole::clearVariable(const std::string& arguments) {
    // Text that is not a number gives -1, which is not in the list and so gets NAK.
    const long variable = numberOf(arguments, 10);
    // Day, storm, month and year rain; day, month and year ET.
    const long known[] = {13, 14, 16, 17, 25, 26, 27};
    if (std::find(std::begin(known), std::end(known), variable) == std::end(known)) {
        ++m_counts.refused;
        return {kRefused};
    }
    // Only day rain is kept here; the other listed variables are acknowledged without any change.
    if (variable == kDayRainVariable) {
        ++m_counts.clearDayRain;
        m_dayRain = 0;
        m_log.push_back("CLRVAR 13: day rain cleared");
    }
    return {kAck};
}

// The fields LOOP and LOOP2 share, at the same places: "LOO", the packet type, the barometer,
// the temperatures, the wind speed and direction, the outside humidity and the day rain. The
// other bytes are 0 for each packet to fill.
VantageConsole::Bytes VantageConsole::sharedFields(std::uint8_t type) const {
    // 95 bytes before seal; LF, CR and the two CRC bytes make 99.
    Bytes packet(95, 0x00);
    packet[0] = 'L';
    packet[1] = 'O';
    packet[2] = 'O';
    packet[3] = 0; // steady
    packet[4] = type;
    putWordAt(packet, 7, m_sensors.barometerThousandths);
    putWordAt(packet, 9, static_cast<std::uint16_t>(m_sensors.insideTenthsF));
    packet[11] = m_sensors.insideHumidity;
    // 0x7FFF dashes the outside temperature, and 0xFF at byte 33 dashes the outside humidity.
    putWordAt(packet, 12,
              m_faults.noOutsideSensor ? std::uint16_t{0x7FFF}
                                       : static_cast<std::uint16_t>(m_sensors.outsideTenthsF));
    packet[14] = m_sensors.windMph;
    putWordAt(packet, 16, static_cast<std::uint16_t>(m_sensors.directionDegrees));
    packet[33] = m_faults.noOutsideSensor ? std::uint8_t{0xFF} : m_sensors.outsideHumidity;
    packet[43] = 0xFF;             // no UV sensor
    putWordAt(packet, 44, 0x7FFF); // no solar sensor
    putWordAt(packet, 50, m_dayRain);
    return packet;
}

// LF CR and the CRC end both packets.
void VantageConsole::seal(Bytes& packet, bool damaged) {
    // The CRC is taken from index 0 over the packet and its LF CR; packets puts the ACK in front
    // afterwards, so the CRC excludes it.
    packet.push_back(kLf);
    packet.push_back(kCr);
    appendCrc(packet, 0, damaged);
}

VantageConsole::Bytes VantageConsole::loopPacket(bool damaged) const {
    Bytes packet = sharedFields(0); // LOOP, not LOOP2
    // LOOP repeats the wind speed in byte 15; LOOP2 dashes that byte.
    packet[15] = m_sensors.windMph;
    // Extra temperature, soil and leaf sensors that are not there.
    std::fill(packet.begin() + 18, packet.begin() + 33, 0xFF);
    std::fill(packet.begin() + 34, packet.begin() + 41, 0xFF);
    putWordAt(packet, 48, 0xFFFF); // no storm
    std::fill(packet.begin() + 62, packet.begin() + 70, 0xFF);
    putWordAt(packet, 87, 790); // console battery, 4.6 V
    putWordAt(packet, 91, 645);
    putWordAt(packet, 93, 1932);
    seal(packet, damaged);
    return packet;
}

VantageConsole::Bytes VantageConsole::loop2Packet(bool damaged, bool typedAsLoop) const {
    Bytes packet = sharedFields(typedAsLoop ? 0 : 1);
    putWordAt(packet, 5, 0x7FFF); // unused
    packet[15] = 0xFF;            // unused in LOOP2
    // Wind in tenths of a mph: 5 mph gives 50, and the gust 80, which is 3 mph higher. 255 mph
    // gives 2550, which fits the word.
    const auto tenths = static_cast<std::uint16_t>(m_sensors.windMph * 10);
    putWordAt(packet, 18, tenths);                                  // 10-minute average
    putWordAt(packet, 20, tenths);                                  // 2-minute average
    putWordAt(packet, 22, static_cast<std::uint16_t>(tenths + 30)); // 10-minute gust
    putWordAt(packet, 24, static_cast<std::uint16_t>(m_sensors.directionDegrees));
    putWordAt(packet, 26, 0x7FFF); // unused
    putWordAt(packet, 28, 0x7FFF);
    putWordAt(packet, 30, 0x00FF); // dew point, heat index, wind chill and THSW dashed
    packet[32] = 0xFF;
    packet[34] = 0xFF;
    putWordAt(packet, 35, 0x00FF);
    putWordAt(packet, 37, 0x00FF);
    putWordAt(packet, 39, 0x00FF);
    // This word is 0 unless the last hour's rain is dashed, in which case it is dashed too.
    putWordAt(packet, 52, m_lastHourRain == kDashedRain ? kDashedRain : std::uint16_t{0});
    putWordAt(packet, 54, m_lastHourRain);
    putWordAt(packet, 58, m_last24HoursRain);
    std::fill(packet.begin() + 60, packet.begin() + 65, 0xFF); // day ET and soil moisture
    putWordAt(packet, 65, m_sensors.barometerThousandths);     // barometer as read, uncorrected
    putWordAt(packet, 67, m_sensors.barometerThousandths);     // absolute barometer
    std::fill(packet.begin() + 69, packet.begin() + 95, 0xFF); // extra sensors and the rest
    seal(packet, damaged);
    return packet;
}

VantageConsole::Bytes VantageConsole::hiLowsRecord() const {
    Bytes reply{kAck};
    // ACK, the 436-byte record, then a CRC over the record alone, starting at index 1.
    Bytes record(436, 0x00);
    record[16] = m_dailyHighWind;
    putWordAt(record, 17, 1342);                              // its time, 13:42
    // The month and year highs are held at no less than 41 and 58, so they never fall below
    // today's high.
    record[19] = std::max<std::uint8_t>(m_dailyHighWind, 41); // month and year highs
    record[20] = std::max<std::uint8_t>(m_dailyHighWind, 58);
    // Derived from the current outside temperature, 4.0 °F below and 2.5 °F above it: the default
    // 680 gives 640 and 705.
    putWordAt(record, 47, static_cast<std::uint16_t>(m_sensors.outsideTenthsF - 40));
    putWordAt(record, 49, static_cast<std::uint16_t>(m_sensors.outsideTenthsF + 25));
    reply.insert(reply.end(), record.begin(), record.end());
    appendCrc(reply, 1);
    return reply;
}

void VantageConsole::setSensors(const VantageSensors& sensors) {
    const std::lock_guard lock(m_mutex);
    m_sensors = sensors;
    // Today's high only ratchets upward here; setDailyHighWind and CLRHIGHS 0 are what lower it.
    m_dailyHighWind = std::max(m_dailyHighWind, sensors.windMph);
}

VantageSensors VantageConsole::sensors() const {
    const std::lock_guard lock(m_mutex);
    return m_sensors;
}

void VantageConsole::setWindMph(std::uint8_t mph) {
    // Goes through setSensors so that today's high follows the new wind.
    VantageSensors changed = sensors();
    changed.windMph = mph;
    setSensors(changed);
}

void VantageConsole::setDailyHighWind(std::uint8_t mph) {
    const std::lock_guard lock(m_mutex);
    m_dailyHighWind = mph;
}

std::uint8_t VantageConsole::dailyHighWind() const {
    const std::lock_guard lock(m_mutex);
    return m_dailyHighWind;
}

void VantageConsole::addRain(std::uint16_t clicks) {
    const std::lock_guard lock(m_mutex);
    // Day rain wraps at 65536 through the cast.
    m_dayRain = static_cast<std::uint16_t>(m_dayRain + clicks);
    // The windows count up to just below the dashes.
    for (std::uint16_t* window : {&m_lastHourRain, &m_last24HoursRain})
        if (*window != kDashedRain)
            *window =
                static_cast<std::uint16_t>(std::min<unsigned>(*window + clicks, kDashedRain - 1u));
}

void VantageConsole::setRainWindows(std::uint16_t lastHourClicks, std::uint16_t last24HoursClicks) {
    const std::lock_guard lock(m_mutex);
    // Stored as given, so kDashedRain here dashes a window.
    m_lastHourRain = lastHourClicks;
    m_last24HoursRain = last24HoursClicks;
}

void VantageConsole::setFirmware(std::string version) {
    const std::lock_guard lock(m_mutex);
    m_firmware = std::move(version);
}

bool VantageConsole::hasLoop2() const {
    const std::lock_guard lock(m_mutex);
    return knowsLoop2();
}

// Called from answer under the lock feed holds; hasLoop2 is the locked wrapper.
bool VantageConsole::knowsLoop2() const {
    return weatherlink::firmwareHasLoop2(m_firmware);
}

std::uint16_t VantageConsole::dayRain() const {
    const std::lock_guard lock(m_mutex);
    return m_dayRain;
}

void VantageConsole::setRainCollector(std::uint8_t bits) {
    const std::lock_guard lock(m_mutex);
    // Only bits 5:4 change, and any bits of the argument outside them are ignored: 0x20 over the
    // shipped 0x00 gives 0x20.
    m_eeprom[kSetupByteAddress] =
        static_cast<std::uint8_t>((m_eeprom[kSetupByteAddress] & ~0x30) | (bits & 0x30));
}

std::uint8_t VantageConsole::setupByte() const {
    const std::lock_guard lock(m_mutex);
    return m_eeprom[kSetupByteAddress];
}

void VantageConsole::setFaults(const VantageFaults& faults) {
    const std::lock_guard lock(m_mutex);
    m_faults = faults;
}

VantageCounts VantageConsole::counts() const {
    const std::lock_guard lock(m_mutex);
    return m_counts;
}

std::vector<std::string> VantageConsole::takeLog() {
    const std::lock_guard lock(m_mutex);
    // Returns the lines and leaves the log empty, so each line is taken once.
    return std::exchange(m_log, {});
}

} // namespace ventrex::sim
