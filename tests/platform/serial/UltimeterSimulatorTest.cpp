/*
 * Checks the Ultimeter simulator at two levels: the functions that format a record from field
 * values, field count and fault, and the running simulator that writes those records to a
 * pseudo-terminal at the pace of its baud rate. listen reads that device directly, so the running
 * tests compare the bytes a poller would receive.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tools/sim/ultimeter/UltimeterSimulator.h"

namespace ventrex::sim {
namespace {

using namespace std::chrono_literals;

TEST(UltimeterRecord, WorkedRecordOfTheStationsDocuments) {
    UltimeterValues values;
    values.windTenthsKmh = 0x51;
    values.directionByte = 0xBE;
    values.temperatureTenthsF = 0x2EB;
    values.longTermRainHundredthsIn = 0;
    values.pressureTenthsMbar = 0x2770;
    values.indoorTemperatureTenthsF = 0;
    values.humidityTenthsPercent = 0x23A;
    values.indoorHumidityTenthsPercent = 0x23A;
    values.dayOfYear = 0x25;
    values.minuteOfDay = 0x58;
    values.rainTodayHundredthsIn = 0;
    values.averageWindTenthsKmh = 0;
    // A record is "!!", then each field as four uppercase hex digits, then CR LF: 12 fields give 2
    // + 48 + 2 = 52 characters.
    EXPECT_EQ(ultimeterRecord(values), "!!005100BE02EB000027700000023A023A0025005800000000\r\n");
}

TEST(UltimeterRecord, FieldsAndShapes) {
    // Negative values print as 16-bit two's complement, so -15 becomes FFF1; an absent value
    // prints four dashes.
    EXPECT_EQ(ultimeterField(-15), "FFF1");
    EXPECT_EQ(ultimeterField(-32768), "8000");
    EXPECT_EQ(ultimeterField(180), "00B4");
    EXPECT_EQ(ultimeterField(std::nullopt), "----");

    UltimeterValues values;
    values.temperatureTenthsF.reset();
    values.directionByte = 0x1BE; // only the low byte is the direction
    const std::string full = ultimeterRecord(values);
    ASSERT_EQ(full.size(), 52u);
    // Offset 6 is the second field, after the prefix and the first field; offset 10 is the third.
    EXPECT_EQ(full.substr(6, 4), "00BE");
    EXPECT_EQ(full.substr(10, 4), "----");
    EXPECT_EQ(ultimeterRecord(values, 10).size(), 2u + 40u + 2u);
    EXPECT_EQ(ultimeterRecord(values, 11).size(), 2u + 44u + 2u);

    EXPECT_EQ(UltimeterSimulator::lineText(values, 12, Fault::None), full);
    // Cut keeps the first half of the 52 characters, and CrOnly drops just the final LF.
    EXPECT_EQ(UltimeterSimulator::lineText(values, 12, Fault::Cut), full.substr(0, 26));
    EXPECT_EQ(UltimeterSimulator::lineText(values, 12, Fault::CrOnly), full.substr(0, 51));
    EXPECT_EQ(UltimeterSimulator::lineText(values, 12, Fault::Silence), "");
}

// Reads what the simulator sends for a while, straight from its device.
std::string listen(const std::string& device, std::chrono::milliseconds span) {
    // Non-blocking, so neither open nor read waits on the device; the 10 ms poll timeout keeps the
    // deadline checked.
    const int fd = ::open(device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(fd, 0);
    std::string text;
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, 10) > 0) {
            char buffer[256];
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got > 0)
                text.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    return text;
}

TEST(UltimeterSimulator, SendsRecordsAndFaultsOnItsDevice) {
    UltimeterSimOptions options;
    options.baud = 38400;
    options.interval = 40ms;
    options.fault = Fault::CrOnly;
    options.faultEvery = 2;
    UltimeterSimulator station(options);
    const std::string record = ultimeterRecord(station.values());
    station.start();
    ASSERT_TRUE(station.waitForRecords(4, 5s));
    station.stop();
    const std::string text = listen(station.slavePath(), 50ms);
    // Records 1 and 3 whole, 2 and 4 with CR alone.
    const std::string crOnly = record.substr(0, 51);
    // With faultEvery 2, every second record loses its LF: 52 + 51 + 52 + 51 = 4 * 52 - 2
    // characters, still buffered in the device after stop.
    EXPECT_EQ(text.substr(0, 4 * 52 - 2), record + crOnly + record + crOnly);
}

TEST(UltimeterSimulator, PacesTheBytesAtTheBaudRate) {
    UltimeterSimOptions options;
    options.baud = 1200; // 52 characters take 433 ms
    options.count = 1;
    UltimeterSimulator station(options);
    const auto start = std::chrono::steady_clock::now();
    station.start();
    ASSERT_TRUE(station.waitForRecords(1, 5s));
    // At 10 bits a character, 52 * 10 / 1200 s is about 433 ms, so a shorter time means the bytes
    // were not paced.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 400ms);
    EXPECT_TRUE(station.finished());
}

TEST(UltimeterSimulator, ChangesTakeEffectWhileRunningAndStopIsPrompt) {
    UltimeterSimOptions options;
    options.baud = 38400;
    options.interval = 30ms;
    options.fault = Fault::Silence;
    UltimeterSimulator station(options);
    station.start();
    ASSERT_TRUE(station.waitForRecords(2, 5s));
    // Silence counts records as sent but writes no bytes.
    EXPECT_EQ(listen(station.slavePath(), 40ms), "");

    UltimeterValues values = station.values();
    values.humidityTenthsPercent.reset();
    station.setValues(values);
    station.setFault(Fault::None);
    station.setFields(11);
    const long sent = station.recordsSent();
    // Waiting for two records beyond the count taken after the changes means at least one was
    // built wholly with the new values, fault and field count.
    ASSERT_TRUE(station.waitForRecords(sent + 2, 5s));
    const std::string text = listen(station.slavePath(), 100ms);
    EXPECT_NE(text.find(ultimeterRecord(values, 11)), std::string::npos) << text;
    EXPECT_NE(text.find("----"), std::string::npos);

    const auto start = std::chrono::steady_clock::now();
    station.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

} // namespace
} // namespace ventrex::sim
