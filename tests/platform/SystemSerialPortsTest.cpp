// The machine's serial devices and the ports' links, with pseudo-terminals standing in for the
// devices and a /dev and /sys of the test's own where the machine's would not do.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>

#include "platform/DeviceProbe.h"
#include "platform/SystemSerialPorts.h"
#include "tests/support/Pty.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace ventrex {
namespace {

namespace fs = std::filesystem;

class SystemSerialPortsTest : public ::testing::Test {
protected:
    SystemSerialPortsTest() : config("XDG_CONFIG_HOME", (dir / "cfg").c_str()) {
        fs::create_directories(dev / "serial/by-id");
        fs::create_directories(sys / "class/tty");
    }

    // A device name of the test's /dev for a pseudo-terminal.
    void device(const std::string& name, const test::Pty& pty) {
        fs::create_symlink(pty.slavePath(), dev / name);
    }
    // What the driver of a ttyS says about the chip behind it (0: none).
    void uart(const std::string& name, int type) {
        fs::create_directories(sys / "class/tty" / name);
        std::ofstream(sys / "class/tty" / name / "type") << type << '\n';
    }

    test::TempDir dir;
    test::ScopedEnv config;
    fs::path dev = dir / "dev";
    fs::path sys = dir / "sys";
    SystemSerialPorts ports{dev, sys};
};

TEST_F(SystemSerialPortsTest, WhatIsASerialDevice) {
    test::Pty pty;
    test::writeFile(dir / "file.txt", "text");
    const SystemSerialPorts machine;
    struct Case {
        std::string path;
        std::optional<std::string> why;
    };
    const Case cases[] = {
        {pty.slavePath(), std::nullopt},
        {(dir / "missing").string(), "it does not exist"},
        {(dir / "file.txt").string(), "it is an ordinary file"},
        {dir.path().string(), "it is a folder"},
        {"/dev/null", "it is a device of another kind: mem"},
        {"/dev/ptmx", "it is a terminal of this machine's console, not a serial port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(machine.notSerialDevice(c.path), c.why);
    }
}

// Stable names first, then the numbered ones by their number, ttyS only with a chip behind
// it, and last what a port leads to that has none of these names; each with its ports.
TEST_F(SystemSerialPortsTest, DevicesInTheirOrderWithThePortsThatLeadToThem) {
    test::Pty adapter, second, tenth, uartLine, handMade;
    fs::create_symlink(adapter.slavePath(), dev / "serial/by-id/usb-FTDI_FT232R-if00-port0");
    device("ttyUSB0", adapter);
    device("ttyUSB10", tenth);
    device("ttyUSB2", second);
    device("ttyS0", uartLine);
    uart("ttyS0", 4);
    device("ttyS1", uartLine);
    uart("ttyS1", 0);
    test::writeFile(dev / "ttyUSB3", "not a device");
    ports.linkPort(2, (dev / "serial/by-id/usb-FTDI_FT232R-if00-port0").string());
    ports.linkPort(4, handMade.slavePath());

    const std::vector<SerialDevice> expected = {
        {(dev / "serial/by-id/usb-FTDI_FT232R-if00-port0").string(), {2}},
        {(dev / "ttyUSB0").string(), {2}},
        {(dev / "ttyUSB2").string(), {}},
        {(dev / "ttyUSB10").string(), {}},
        {(dev / "ttyS0").string(), {1}}, // Com1 without a link
        {handMade.slavePath(), {4}},
    };
    EXPECT_EQ(ports.devices(), expected);
}

TEST_F(SystemSerialPortsTest, LinkingAPortReplacesItsLinkAndTellsWhatItWas) {
    test::Pty one, two;
    EXPECT_EQ(ports.portDevice(3), (dev / "ttyS2").string());
    EXPECT_EQ(ports.linkPort(3, one.slavePath()), std::nullopt);
    EXPECT_EQ(ports.portLink(3), one.slavePath());
    EXPECT_EQ(ports.portDevice(3), one.slavePath());
    EXPECT_EQ(fs::read_symlink(dir / "cfg/ventrex/ports/com3"), one.slavePath());

    EXPECT_EQ(ports.linkPort(3, two.slavePath()), one.slavePath());
    EXPECT_EQ(ports.portDevice(3), two.slavePath());
    // A port's own link given as the device: the port leads where that link leads.
    EXPECT_EQ(ports.linkPort(1, (dir / "cfg/ventrex/ports/com3").string()), std::nullopt);
    EXPECT_EQ(ports.portLink(1), two.slavePath());
    EXPECT_EQ(ports.linkPort(3, (dir / "cfg/ventrex/ports/com3").string()), two.slavePath());
    EXPECT_EQ(ports.portLink(3), two.slavePath());

    EXPECT_EQ(ports.linkPort(3, std::nullopt), two.slavePath());
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "cfg/ventrex/ports/com3")));
    EXPECT_EQ(ports.portDevice(3), (dev / "ttyS2").string());
    // No temporary link is left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir / "cfg/ventrex/ports"))
        ++entries;
    EXPECT_EQ(entries, 1);
}

// A device as a poll finds it: there and free, missing, not a serial device, or held by
// another process, which /proc names.
TEST_F(SystemSerialPortsTest, ProbingADevice) {
    test::Pty pty;
    using Result = DeviceProbe::Result;
    EXPECT_EQ(probeDevice(pty.slavePath(), 2400, ports).result, Result::Opens);
    EXPECT_EQ(probeDevice(dir / "missing", 2400, ports).result, Result::Missing);
    // This test's /sys knows no device: the device itself is asked.
    const DeviceProbe null = probeDevice("/dev/null", 2400, ports);
    EXPECT_EQ(null.result, Result::NotSerial);
    EXPECT_EQ(null.why, "it is a character device that is not a terminal");

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const int fd = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY);
        const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        [[maybe_unused]] const auto written = ::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'y');
    const DeviceProbe busy = probeDevice(pty.slavePath(), 2400, ports);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(busy.result, Result::Busy);
    ASSERT_EQ(busy.holders.size(), 1u);
    EXPECT_EQ(busy.holders[0].pid, holder);
    EXPECT_NE(busy.holders[0].name.find("platform_tests"), std::string::npos)
        << busy.holders[0].name;
    EXPECT_EQ(probeDevice(pty.slavePath(), 2400, ports).result, Result::Opens);
}

// Without the right to open the device, the probe names its group, for the line that adds the
// user to it.
TEST_F(SystemSerialPortsTest, ProbingADeviceWithoutPermission) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to become another user";
    test::Pty pty;
    ASSERT_EQ(::chmod(pty.slavePath().c_str(), 0660), 0);
    ASSERT_EQ(::chown(pty.slavePath().c_str(), 0, 5), 0); // group tty on Debian
    int result[2];
    ASSERT_EQ(::pipe(result), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // nobody, in no group of its own that owns the device
        const bool dropped =
            ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
        const DeviceProbe probe = probeDevice(pty.slavePath(), 2400, ports);
        const std::string text = std::string(dropped ? "" : "not dropped ") +
                                 std::to_string(static_cast<int>(probe.result)) + " " +
                                 probe.group + " " + probe.user;
        [[maybe_unused]] const auto written = ::write(result[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(result[1]);
    ::waitpid(child, nullptr, 0);
    char text[128] = {};
    const auto got = ::read(result[0], text, sizeof text - 1);
    ::close(result[0]);
    ASSERT_GT(got, 0);
    const std::string expected =
        std::to_string(static_cast<int>(DeviceProbe::Result::NoPermission)) + " tty nobody";
    EXPECT_EQ(std::string(text), expected);
}

} // namespace
} // namespace ventrex
