/*
 * Checks BackwardLineReader against a simple forward line split on random small files. Each round
 * writes random text made of a, b, c, CR and LF. It finds the start of the third line with
 * thirdLineOffset, then reads lines backwards down to that offset. The result must be the forward
 * split's lines from the last down to the third, each cut to the reader's width. Widths and buffer
 * sizes start at one byte, so line ends, CR LF pairs among them, often fall across buffer
 * boundaries.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "sources/BackwardLineReader.h"
#include "tests/support/TempDir.h"

namespace ventrex {
namespace {

// The plain forward split: CR LF, LF and CR each end a line; text after the last line end is a
// line of its own.
std::vector<std::string> forwardLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    // open is true while text follows the last line end, and such text becomes a final line
    // without a terminator.
    bool open = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
            // A CR directly followed by LF ends only one line. So "a\r\nb" gives a and b, while
            // "a\r\r" gives a and an empty line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
            open = true;
        }
    }
    if (open)
        lines.push_back(line);
    return lines;
}

TEST(BackwardLineReader, AgreesWithAForwardSplit) {
    // The fixed seed makes every round reproducible, and SCOPED_TRACE prints the text, width and
    // buffer size of any failing round.
    std::mt19937 random(11);
    const char alphabet[] = {'a', 'b', 'c', '\r', '\n'};
    test::TempDir dir;
    for (int round = 0; round < 1000; ++round) {
        std::string text(random() % 40, ' ');
        for (auto& c : text)
            c = alphabet[random() % std::size(alphabet)];
        const std::size_t width = 1 + random() % 6;
        const std::size_t bufferSize = 1 + random() % 9;
        SCOPED_TRACE(testing::PrintToString(text) + " width " + std::to_string(width) + " buffer " +
                     std::to_string(bufferSize));

        test::writeFile(dir / "t.txt", text);
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
            std::fopen((dir / "t.txt").c_str(), "rb"), &std::fclose);
        const auto expected = forwardLines(text);
        const auto third = thirdLineOffset(file.get(), bufferSize);
        // Text with fewer than three lines has no third-line offset, and such a round checks only
        // that.
        ASSERT_EQ(third.has_value(), expected.size() >= 3);
        if (!third)
            continue;
        BackwardLineReader reader(file.get(), *third, width, bufferSize);
        std::vector<std::string> backwards;
        std::string line;
        while (reader.previousLine(line))
            backwards.push_back(line);
        // The reader stops at the third line's offset, so it returns every line except the first
        // two, last line first.
        ASSERT_EQ(backwards.size(), expected.size() - 2);
        for (std::size_t i = 0; i < backwards.size(); ++i)
            EXPECT_EQ(backwards[i], expected[expected.size() - 1 - i].substr(0, width));
    }
}

TEST(BackwardLineReader, AFolderCannotBeRead) {
    test::TempDir dir;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> folder(std::fopen(dir.path().c_str(), "rb"),
                                                           &std::fclose);
    // Opening a folder must succeed here, so that the throw the test expects comes from
    // thirdLineOffset reading it.
    ASSERT_TRUE(folder);
    EXPECT_THROW(thirdLineOffset(folder.get()), std::runtime_error);
}

} // namespace
} // namespace ventrex
