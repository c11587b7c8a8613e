// The simulator's command parsing, which a test double for the console must get right for the
// library tests to mean anything.
#include <gtest/gtest.h>

#include <string_view>

#include "platform/weatherlink/LoopPacket.h"
#include "platform/weatherlink/MemoryFrame.h"
#include "platform/weatherlink/VantagePacket.h"
#include "tools/sim/wm2/VantageConsole.h"
#include "tools/sim/wm2/Wm2Console.h"

namespace ventrex::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace weatherlink;

Bytes text(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

TEST(Wm2ConsoleTest, AnswersCommandsHoweverTheBytesArrive) {
    Wm2Console console;
    // A command split over two reads is answered once it is complete.
    EXPECT_TRUE(console.feed(text("LO")).empty());
    const auto answers = console.feed(Bytes{'O', 'P', 0xFF, 0xFF, 0x0D});
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0].size(), 1 + kLoopPacketSize);
    EXPECT_EQ(answers[0][0], kAck);
    EXPECT_TRUE(decodeLoopPacket(std::span(answers[0]).subspan(1)).has_value());

    // Two packets asked for, two sent.
    EXPECT_EQ(console.feed(Bytes{'L', 'O', 'O', 'P', 0xFE, 0xFF, 0x0D})[0].size(),
              1 + 2 * kLoopPacketSize);

    // A write whose data holds the CR byte is still one command.
    EXPECT_EQ(console.feed(writeCommand(kRainCal, 0x0D0D)), std::vector<Bytes>{Bytes{kAck}});
    EXPECT_EQ(console.item(kRainCal), 0x0D0D);
    EXPECT_EQ(console.feed(readCommand(kRainCal)), std::vector<Bytes>{(Bytes{kAck, 0x0D, 0x0D})});

    // Two commands in one read give two answers in order.
    Bytes both = writeCommand(kDailyRain, 7);
    const Bytes read = readCommand(kDailyRain);
    both.insert(both.end(), read.begin(), read.end());
    EXPECT_EQ(console.feed(both), (std::vector<Bytes>{Bytes{kAck}, Bytes{kAck, 7, 0}}));
}

TEST(Wm2ConsoleTest, RefusesWhatItDoesNotUnderstand) {
    Wm2Console console;
    const std::vector<Bytes> refused{Bytes{kRefused}};
    EXPECT_EQ(console.feed(text("TEST\r")), refused);
    EXPECT_EQ(console.feed(Bytes{'W', 'R', 'D', 0x47, 0x60, 0x0D}), refused) << "no such bank";
    EXPECT_EQ(console.feed(Bytes{'L', 'O', 'O', 'P', 0xFF, 0xFF, 'X'}), refused) << "no CR";
    EXPECT_TRUE(console.feed(text("\r\n")).empty()) << "blank lines are ignored";
    EXPECT_EQ(console.counts().refused, 3);
    // Still in step afterwards.
    EXPECT_EQ(console.feed(readCommand(kRainCal)), std::vector<Bytes>{(Bytes{kAck, 100, 0})});
}

TEST(Wm2ConsoleTest, KeepsHighWindAndRainUntilCleared) {
    Wm2Console console;
    console.setWindMph(30);
    console.setWindMph(10);
    console.addRain(5);
    console.addRain(7);
    EXPECT_EQ(console.item(kHighWindSpeed), 30);
    EXPECT_EQ(console.item(kDailyRain), 12);
    console.feed(writeCommand(kHighWindSpeed, 0));
    console.feed(writeCommand(kDailyRain, 0));
    EXPECT_EQ(console.item(kHighWindSpeed), 0);
    EXPECT_EQ(console.item(kDailyRain), 0);
    // The LOOP rain counter is the console's own and is not cleared.
    const auto packet = decodeLoopPacket(
        std::span(console.feed(Bytes(kLoopCommand.begin(), kLoopCommand.end()))[0]).subspan(1));
    ASSERT_TRUE(packet.has_value());
    EXPECT_EQ(packet->rainClicks, 12);
    EXPECT_EQ(packet->windMph, 10);
}

// NVER and LPS exist from firmware 1.90 on (every Vue); an original Vantage Pro does not answer
// the one and refuses the other.
TEST(VantageConsoleTest, AnswersNverAndLpsPerFirmware) {
    struct Case {
        const char* what;
        ConsoleKind model;
        const char* firmware;
        bool loop2;
    };
    const Case cases[] = {
        {"original Vantage Pro", ConsoleKind::VantagePro, "", false},
        {"Vantage Pro2 1.80", ConsoleKind::VantagePro, "1.80", false},
        {"Vantage Pro2 1.90", ConsoleKind::VantagePro, "1.90", true},
        {"Vantage Vue", ConsoleKind::VantageVue, "3.12", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VantageConsole console(c.model);
        console.setFirmware(c.firmware);
        console.addRain(4);
        console.setRainWindows(12, VantageConsole::kDashedRain);
        console.addRain(1); // falls into the hour, not into dashes
        const auto version = console.feed(text("NVER\n"));
        const auto packets = console.feed(text("LPS 2 1\n"));
        ASSERT_EQ(packets.size(), 1u);
        if (!c.loop2) {
            EXPECT_TRUE(version.empty());
            EXPECT_EQ(packets[0], Bytes{kRefused});
            continue;
        }
        const std::string expected = std::string("\n\rOK\n\r") + c.firmware + "\n\r";
        EXPECT_EQ(version, std::vector<Bytes>{text(expected)});
        ASSERT_EQ(packets[0].size(), 1 + kVantageLoopSize);
        EXPECT_EQ(packets[0][0], kAck);
        const auto loop2 = decodeVantageLoop2(std::span(packets[0]).subspan(1));
        ASSERT_TRUE(loop2.has_value());
        EXPECT_EQ(loop2->lastHourClicks, 13);
        EXPECT_FALSE(loop2->last24HoursClicks.has_value());
        // LPS 1 is LOOP, as the "LOOP" command gives it.
        const auto loop = console.feed(text("LPS 1 1\n"));
        ASSERT_EQ(loop.size(), 1u);
        EXPECT_EQ(decodeVantageLoop(std::span(loop[0]).subspan(1))->dayRainClicks, 5);
    }
}

} // namespace
} // namespace ventrex::sim
