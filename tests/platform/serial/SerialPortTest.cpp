#include <gtest/gtest.h>

#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/SerialPort.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"
#include "tools/sim/ultimeter/UltimeterSimulator.h"

namespace ventrex {
namespace {

using namespace std::chrono_literals;
using sim::UltimeterSimOptions;
using sim::UltimeterSimulator;
using test::Pty;
using test::TempDir;

const std::string kLine = "baud=2400 parity=N data=8 stop=1";

SerialPort::DeviceResolver to(const std::filesystem::path& device) {
    return [device](int) { return device; };
}

void put(int fd, const std::string& text) {
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The first "!!" in a read of 120 characters opens a whole record with its CR LF, whenever
// the read begins: what the Ultimeter link relies on.
TEST(SerialPort, ReadOf120HoldsAWholeRecordAfterTheFirstMarker) {
    UltimeterSimOptions options;
    options.interval = 60ms; // faster than the station, so the test is short
    options.baud = 19200;
    UltimeterSimulator station(options);
    const std::string record = sim::ultimeterRecord(station.values());
    station.start();

    SerialPort port(to(station.slavePath()));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NE(port.open("Com1", "baud=19200 parity=N data=8 stop=1"), 0);
        port.setOption(1);
        port.call(300);
        const std::string text = port.read(120);
        port.close();
        ASSERT_EQ(text.size(), 120u);
        const auto start = text.find("!!");
        ASSERT_NE(start, std::string::npos);
        // A read may begin between the two "!" of a record; then the next record counts.
        EXPECT_EQ(text.substr(start, 52), record) << text;
        std::this_thread::sleep_for(std::chrono::milliseconds(7 * round));
    }
}

TEST(SerialPort, SilentStationEndsTheReadAfterTheWait) {
    Pty line;
    SerialPort port(to(line.slavePath()));
    ASSERT_NE(port.open("Com1", kLine), 0);
    port.setOption(1);
    port.call(25); // a quarter of a second
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port.read(120), "");
    EXPECT_GE(secondsSince(start), 0.24);
    EXPECT_LT(secondsSince(start), 10.0); // bounded, with room for a loaded machine
}

TEST(SerialPort, WaitIsHundredthsOfASecondAndNeverOverThreeSeconds) {
    Pty line;
    SerialPort port(to(line.slavePath()));
    ASSERT_NE(port.open("Com1", kLine), 0);
    port.call(300);
    EXPECT_EQ(port.timeoutMs(), 3000);
    port.call(120);
    EXPECT_EQ(port.timeoutMs(), 1200);
    port.call(1'000'000);
    EXPECT_EQ(port.timeoutMs(), 3000);
    port.call(-5);
    EXPECT_EQ(port.timeoutMs(), 0);
    // A fresh open starts from the longest wait again.
    ASSERT_NE(port.open("Com1", kLine), 0);
    EXPECT_EQ(port.timeoutMs(), 3000);
}

TEST(SerialPort, ReturnsAsSoonAsTheCountHasArrived) {
    Pty line;
    SerialPort port(to(line.slavePath()));
    ASSERT_NE(port.open("Com1", kLine), 0);
    port.call(300);
    put(line.master(), "0123456789abcdef");
    EXPECT_EQ(port.read(10), "0123456789");
    EXPECT_EQ(port.read(6), "abcdef");
}

TEST(SerialPort, OptionOneDiscardsWhatArrivedBeforeTheRead) {
    Pty line;
    SerialPort port(to(line.slavePath()));
    ASSERT_NE(port.open("Com1", kLine), 0);
    port.call(20);
    put(line.master(), "stale");
    ::tcdrain(line.master());
    std::this_thread::sleep_for(20ms); // let the driver move it to the input side
    port.setOption(1);
    put(line.master(), "fresh");
    EXPECT_EQ(port.read(120), "fresh");

    // Any other option value keeps the input.
    put(line.master(), "kept");
    std::this_thread::sleep_for(20ms);
    port.setOption(0);
    EXPECT_EQ(port.read(4), "kept");
}

TEST(SerialPort, HangUpEndsTheReadEarly) {
    Pty line;
    SerialPort port(to(line.slavePath()));
    ASSERT_NE(port.open("Com1", kLine), 0);
    port.call(300);
    put(line.master(), "!!00");
    std::this_thread::sleep_for(20ms);
    line.hangUp();
    const auto start = std::chrono::steady_clock::now();
    // The pty driver may drop the pending input on hang-up; what does come is from the line.
    const std::string text = port.read(120);
    EXPECT_TRUE(std::string("!!00").starts_with(text)) << text;
    EXPECT_LT(secondsSince(start), 2.5); // did not sit out the whole wait
}

// A pseudo-terminal keeps 8 data bits without parity whatever it is told, so the data bits and
// parity are checked on the termios record (SerialSettingsTest); speed, stop bits and raw mode
// here on a real device.
TEST(SerialPort, AppliesTheLineSettings) {
    Pty line;
    SerialPort port(to(line.slavePath()));
    ASSERT_NE(port.open("Com1", "baud=9600 parity=N data=8 stop=2"), 0);
    termios tio{};
    ASSERT_EQ(::tcgetattr(line.master(), &tio), 0);
    EXPECT_EQ(::cfgetispeed(&tio), static_cast<speed_t>(B9600));
    EXPECT_TRUE(tio.c_cflag & CSTOPB);
    EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO)); // no line editing, no echo to the station

    ASSERT_NE(port.open("Com1", kLine), 0);
    ASSERT_EQ(::tcgetattr(line.master(), &tio), 0);
    EXPECT_EQ(::cfgetispeed(&tio), static_cast<speed_t>(B2400));
    EXPECT_FALSE(tio.c_cflag & CSTOPB);
}

TEST(SerialPort, OpenFailsWithZero) {
    Pty line;
    TempDir dir;
    test::writeFile(dir / "plain", "not a terminal");
    struct Case {
        const char* what;
        std::string name;
        std::string settings;
        std::filesystem::path device;
    };
    const Case cases[] = {
        {"bad name", "Port1", kLine, line.slavePath()},
        {"port 0", "Com0", kLine, line.slavePath()},
        {"bad settings", "Com1", "baud=2400 parity=X data=8 stop=1", line.slavePath()},
        {"unset baud", "Com1", "baud= parity=N data=8 stop=1", line.slavePath()},
        {"missing device", "Com1", kLine, dir / "ttyUSB9"},
        {"not a terminal", "Com1", kLine, dir / "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SerialPort port(to(c.device));
        EXPECT_EQ(port.open(c.name, c.settings), 0);
        EXPECT_FALSE(port.isOpen());
        EXPECT_THROW(port.read(120), SerialError);
    }
}

TEST(SerialPort, TwoProgramsNeverShareTheStation) {
    Pty line;
    SerialPort first(to(line.slavePath()));
    SerialPort second(to(line.slavePath()));
    ASSERT_NE(first.open("Com1", kLine), 0);
    EXPECT_EQ(second.open("Com1", kLine), 0);
    first.close();
    EXPECT_NE(second.open("Com1", kLine), 0);
    // Close is harmless on a closed port; the next open succeeds at once.
    second.close();
    second.close();
    EXPECT_NE(first.open("Com1", kLine), 0);
}

TEST(SerialPort, ComNIsTheDeviceItsLinkNames) {
    TempDir config;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old != nullptr ? old : "";
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);

    UltimeterSimOptions options;
    options.interval = 60ms;
    options.baud = 19200;
    options.link = config / "ventrex/ports/com2";
    {
        UltimeterSimulator station(options);
        station.start();
        SerialPort port; // the program's own mapping
        ASSERT_NE(port.open("Com2", "baud=19200 parity=N data=8 stop=1"), 0);
        port.setOption(1);
        port.call(300);
        EXPECT_NE(port.read(120).find("!!"), std::string::npos);
    }
    // The simulator takes its link away again.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(options.link)));

    if (old != nullptr)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace
} // namespace ventrex
