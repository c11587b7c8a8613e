/*
 * Drives ManualAutoUpdate with one tick per minute and checks when a tick asks for a save, which
 * frame caption it reports, and how its num1 counter moves while the check box is cleared and set.
 */
#include <gtest/gtest.h>

#include "core/ManualAutoUpdate.h"

namespace ventrex {
namespace {

// The minutes (ticks) after the opening at which the window saves.
std::vector<int> saveMinutes(const std::string& interval, int minutes) {
    Settings settings;
    settings.set(Setting::Interval, interval);
    ManualAutoUpdate update;
    std::vector<int> saves;
    // Each call stands for one minute; the first tick is minute 1.
    for (int minute = 1; minute <= minutes; ++minute)
        if (update.tick(true, settings).save)
            saves.push_back(minute);
    return saves;
}

TEST(ManualAutoUpdate, SavesEveryIntervalMinutes) {
    EXPECT_EQ(saveMinutes("5", 16), (std::vector<int>{5, 10, 15}));
    EXPECT_EQ(saveMinutes("1", 3), (std::vector<int>{1, 2, 3}));
    // An interval of "0" or a non-number saves on every tick, and "2.5" saves every third minute.
    EXPECT_EQ(saveMinutes("0", 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(saveMinutes("none", 2), (std::vector<int>{1, 2}));
    EXPECT_EQ(saveMinutes("2.5", 6), (std::vector<int>{3, 6}));
}

TEST(ManualAutoUpdate, CaptionFollowsTheCheckBoxAndTheCountWaits) {
    Settings settings;
    settings.set(Setting::Interval, "5");
    ManualAutoUpdate update;
    auto tick = update.tick(true, settings);
    EXPECT_EQ(tick.frameCaption, "Update every 5 min.");
    update.tick(true, settings);
    update.tick(true, settings);
    EXPECT_EQ(update.num1(), 3);

    // While the box is unchecked, the caption is empty, no save happens and num1 stays at 3. Once
    // it is checked again, two more ticks bring the count to 5, save, and reset num1 to 0.
    for (int i = 0; i < 10; ++i) {
        tick = update.tick(false, settings);
        EXPECT_EQ(tick.frameCaption, "");
        EXPECT_FALSE(tick.save);
    }
    EXPECT_EQ(update.num1(), 3);

    EXPECT_FALSE(update.tick(true, settings).save);
    EXPECT_TRUE(update.tick(true, settings).save);
    EXPECT_EQ(update.num1(), 0);
}

} // namespace
} // namespace ventrex
