// The serial line under both station links, on real pseudo-terminals. A read that spun on a
// hung-up line would never return: ctest's TIMEOUT for these tests turns that into a failure,
// and the deadlines here are far longer than that bound, so returning at all shows the read
// did not sit out its wait.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/serial/SerialLine.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

namespace ventrex {
namespace {

using namespace std::chrono_literals;
using test::Pty;

const SerialSettings k2400{2400, 'N', 8, 1};

SerialLine::Clock::time_point farOff() {
    return SerialLine::Clock::now() + 10min;
}

std::string readText(SerialLine& line, std::size_t count, SerialLine::Clock::time_point deadline) {
    std::string text(count, '\0');
    const auto got =
        line.read(std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()), deadline);
    text.resize(got);
    return text;
}

void put(int fd, const std::string& text) {
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

TEST(SerialLine, ReadsAndWritesBothWays) {
    Pty pty;
    SerialLine line;
    ASSERT_EQ(line.open(pty.slavePath(), k2400), SerialLine::OpenResult::Ok);
    put(pty.master(), "LOOP");
    EXPECT_EQ(readText(line, 4, farOff()), "LOOP");
    const std::uint8_t reply[] = {0x06, 0x01};
    ASSERT_TRUE(line.write(reply, farOff()));
    char got[2] = {};
    ASSERT_EQ(::read(pty.master(), got, 2), 2);
    EXPECT_EQ(got[0], 0x06);
    EXPECT_FALSE(line.hungUp());
}

TEST(SerialLine, ASilentLineEndsTheReadAtTheDeadline) {
    Pty pty;
    SerialLine line;
    ASSERT_EQ(line.open(pty.slavePath(), k2400), SerialLine::OpenResult::Ok);
    EXPECT_EQ(readText(line, 8, SerialLine::Clock::now() + 50ms), "");
    EXPECT_FALSE(line.hungUp()) << "silence is not a hang-up";
}

TEST(SerialLine, AMasterClosingMidReadIsAHangUp) {
    Pty pty;
    SerialLine line;
    ASSERT_EQ(line.open(pty.slavePath(), k2400), SerialLine::OpenResult::Ok);
    std::thread unplug([&] {
        put(pty.master(), "!!00");
        std::this_thread::sleep_for(50ms);
        pty.hangUp();
    });
    // Far more than it has: only the hang-up can end this read before the deadline.
    const std::string text = readText(line, 120, farOff());
    unplug.join();
    EXPECT_TRUE(std::string("!!00").starts_with(text)) << text;
    EXPECT_TRUE(line.hungUp());

    // The dead line stays dead: reads and writes fail at once instead of waiting or spinning.
    EXPECT_EQ(readText(line, 1, farOff()), "");
    const std::uint8_t command[] = {'L', 'O', 'O', 'P'};
    EXPECT_FALSE(line.write(command, farOff()));
    EXPECT_TRUE(line.hungUp());
}

TEST(SerialLine, AReplugGetsANewOpenThatWorks) {
    test::TempDir dir;
    const auto device = dir / "ttyUSB0";
    SerialLine line;
    {
        Pty first;
        first.linkAs(device);
        ASSERT_EQ(line.open(device, k2400), SerialLine::OpenResult::Ok);
        first.hangUp();
        EXPECT_EQ(readText(line, 1, farOff()), "");
        ASSERT_TRUE(line.hungUp());
    }
    Pty second; // the adapter plugged in again, under the same name
    second.linkAs(device);
    ASSERT_EQ(line.open(device, k2400), SerialLine::OpenResult::Ok);
    EXPECT_FALSE(line.hungUp());
    put(second.master(), "back");
    EXPECT_EQ(readText(line, 4, farOff()), "back");
}

TEST(SerialLine, ASecondOpenerIsToldTheLineIsBusy) {
    Pty pty;
    SerialLine first, second;
    ASSERT_EQ(first.open(pty.slavePath(), k2400), SerialLine::OpenResult::Ok);
    EXPECT_EQ(second.open(pty.slavePath(), k2400), SerialLine::OpenResult::Busy);
    first.close();
    EXPECT_EQ(second.open(pty.slavePath(), k2400), SerialLine::OpenResult::Ok);
}

// 14400 has no termios constant; the line sets it as a rate of its own and carries bytes.
TEST(SerialLine, RunsAtARateWithoutATermiosConstant) {
    Pty pty;
    SerialLine line;
    ASSERT_EQ(line.open(pty.slavePath(), {14400, 'N', 8, 1}), SerialLine::OpenResult::Ok);
    put(pty.master(), "ok");
    EXPECT_EQ(readText(line, 2, farOff()), "ok");
    EXPECT_EQ(line.open(pty.slavePath(), {2401, 'N', 8, 1}), SerialLine::OpenResult::CannotOpen);
}

} // namespace
} // namespace ventrex
