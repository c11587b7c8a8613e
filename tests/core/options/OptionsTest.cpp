/*
 * Tests that loadOptions fills an OptionsForm and the running Settings from stored keys, and that
 * saveOptions and the click handlers write them back. stored() seeds the MemoryStore under
 * "Properties/<key>", load() returns the form with a complete flag and assigns settings in a fixed
 * order, and saveOptions writes keys 1 to 18 and reports through RecordingMessages. state, store
 * and messages are shared by each load and save in a test, so a test that loads twice clears store
 * and messages itself.
 */
#include <gtest/gtest.h>

#include "core/OptionsLoad.h"
#include "core/OptionsSave.h"
#include "tests/support/Fakes.h"

namespace ventrex {
namespace {

class OptionsTest : public ::testing::Test {
protected:
    void stored(int key, const std::string& text) {
        store.texts["Properties/" + std::to_string(key)] = text;
    }
    std::string key(int k) const {
        const auto it = store.texts.find("Properties/" + std::to_string(k));
        // "<missing>" tells a key never written apart from one stored as an empty text; the
        // failing-store test relies on it for key 9.
        return it == store.texts.end() ? "<missing>" : it->second;
    }
    OptionsLoad load() { return loadOptions(state, store, messages); }
    const Settings& settings() const { return state.settings; }

    State state;
    test::MemoryStore store;
    test::RecordingMessages messages;
};

TEST_F(OptionsTest, EmptyStoreShowsTheOptionsDefaults) {
    // The load leaves Source and ManualOnly to the running program.
    state.settings.set(Setting::Source, "0");
    // ManualOnly starts at "1" so the later save can show that it overwrites it with "0".
    state.settings.set(Setting::ManualOnly, "1");
    const OptionsLoad result = load();
    EXPECT_TRUE(result.complete);
    EXPECT_TRUE(messages.shown.empty());

    OptionsForm expected;
    expected.Text1 = "1";
    expected.Text2 = "2400";
    expected.Text3 = "5";
    expected.Check1 = false;
    expected.Check2 = true;
    expected.chkk = "1";
    expected.Text5 = "c:\\";
    expected.Check3 = false;
    expected.Combo1 = "06:00";
    expected.Combo2 = "06:00";
    expected.Check4 = true;
    expected.Combo3 = "Knots";
    expected.Combo4 = "mm";
    expected.Combo5 = "Celsius";
    expected.Combo6 = "mb";
    expected.chkHide = true;
    expected.WxType = 0;
    expected.cboDat = "SYS";
    expected.chkAS = false;
    expected.chkUnEn = false;
    expected.chkUnMet = true;
    EXPECT_EQ(result.form, expected);

    EXPECT_EQ(settings().text(Setting::ComPort), "1");
    EXPECT_EQ(settings().text(Setting::Interval), "5");
    EXPECT_EQ(settings().text(Setting::GustReset), "06:00");
    EXPECT_EQ(settings().text(Setting::AutoStart), "0");
    EXPECT_EQ(settings().text(Setting::UnitsMetric), "1");
    EXPECT_EQ(settings().text(Setting::Source), "0");
    EXPECT_EQ(settings().text(Setting::ManualOnly), "1");

    ASSERT_EQ(hourEntries().size(), 24u);
    EXPECT_EQ(hourEntries().front(), "00:00");
    EXPECT_EQ(hourEntries().back(), "23:00");

    // Saving the untouched window stores "0" for keys 6 and 18.
    OptionsForm form = result.form;
    // The form is copied from the load result and saved unchanged, so keys 6 and 18 hold what the
    // defaults put in the form.
    EXPECT_TRUE(saveOptions(form, state, store, messages));
    EXPECT_EQ(key(6), "0");
    EXPECT_EQ(key(18), "0");
    EXPECT_EQ(settings().text(Setting::ManualOnly), "0");
}

TEST_F(OptionsTest, AStoredPortTheListCannotShowStopsTheFill) {
    // Port 5 cannot be shown in the list, so the load stops right after assigning ComPort and
    // never reaches key 2; Baud keeps the "2400" set here, not the stored "1200".
    stored(1, "5");
    stored(2, "1200");
    state.settings.set(Setting::Baud, "2400");
    const OptionsLoad result = load();
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"No or wrong settings "});
    EXPECT_EQ(settings().text(Setting::ComPort), "5");
    EXPECT_EQ(settings().text(Setting::Baud), "2400") << "assigned after the failure";
    // On this failure the load hands back a default-built form, so no field shows the stored "5".
    EXPECT_EQ(result.form, OptionsForm{}) << "every control keeps its design state";
}

// One row per failure point: the load assigns settings in order and stops at the bad key, so
// `assigned` is set and the one after it is not. For example, key 4 "x" sets Interval but leaves
// DavisFile unset.
struct WrongSetting {
    int key;
    const char* text;
    Setting assigned;   // the setting the load still assigned
    Setting unassigned; // the next one, which it did not reach
};

TEST_F(OptionsTest, WrongStoredTextsStopTheFillWhereTheyAre) {
    const WrongSetting cases[] = {
        {4, "x", Setting::Interval, Setting::DavisFile},
        {6, "2", Setting::DavisFile, Setting::GustReset},
        {7, "6:00", Setting::GustReset, Setting::RainReset},
        {10, "knots", Setting::WindUnits, Setting::RainUnits},
        {15, "yes", Setting::HideIcon, Setting::StationType},
        {16, "2", Setting::StationType, Setting::DateStyle},
        {17, "EU", Setting::DateStyle, Setting::AutoStart},
    };
    for (const WrongSetting& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " " + c.text);
        store.texts.clear();
        messages.shown.clear();
        // State is rebuilt for each row so that isSet cannot see a setting that an earlier row
        // assigned.
        state = State{};
        stored(c.key, c.text);
        const OptionsLoad result = load();
        EXPECT_FALSE(result.complete);
        EXPECT_EQ(messages.shown, std::vector<std::string>{"No or wrong settings "});
        EXPECT_TRUE(settings().isSet(c.assigned));
        EXPECT_FALSE(settings().isSet(c.unassigned));
        // The units pair is filled only at the end of the load, so any earlier stop leaves both
        // boxes clear.
        EXPECT_FALSE(result.form.chkUnMet || result.form.chkUnEn);
    }
}

TEST_F(OptionsTest, UnitsThatAreNoNumberFailLast) {
    // Key 14 is checked last: the load has already shown cboDat "SYS" and copied the text "metric"
    // into UnitsMetric before it fails.
    stored(14, "metric");
    const OptionsLoad result = load();
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(settings().text(Setting::UnitsMetric), "metric");
    EXPECT_EQ(result.form.cboDat, "SYS");
    EXPECT_FALSE(result.form.chkUnMet || result.form.chkUnEn);

    // Another number leaves the pair clear without a message.
    store.texts.clear();
    messages.shown.clear();
    // State is not reset, so this load simply overwrites what the first load assigned.
    stored(14, "2");
    const OptionsLoad other = load();
    EXPECT_TRUE(other.complete);
    EXPECT_FALSE(other.form.chkUnMet || other.form.chkUnEn);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(OptionsTest, IntervalIsItsNumberAndTheBoxShowsTheText) {
    stored(3, "ten");
    OptionsLoad result = load();
    EXPECT_TRUE(result.complete);
    // A text that is not a number gives Interval the number 0, while the box keeps the text as
    // stored, and the load still completes.
    EXPECT_EQ(settings().text(Setting::Interval), "0");
    EXPECT_EQ(result.form.Text3, "ten");

    // "1" followed by 400 zeros overflows the number, so the load is incomplete and Interval stays
    // "0".
    stored(3, "1" + std::string(400, '0'));
    result = load();
    EXPECT_FALSE(result.complete) << "an interval too large for a number";
    EXPECT_EQ(settings().text(Setting::Interval), "0");
}

TEST_F(OptionsTest, ASourceThatIsAnotherNumberKeepsThePairAsDesigned) {
    // A source other than 0 or 1 leaves the pair as designed, Check2 checked, with chkk showing
    // the raw "7". The save then stores "1" from the checked Check2.
    stored(4, "7");
    OptionsLoad result = load();
    EXPECT_TRUE(result.complete);
    EXPECT_FALSE(result.form.Check1);
    EXPECT_TRUE(result.form.Check2);
    EXPECT_EQ(result.form.chkk, "7");
    EXPECT_TRUE(saveOptions(result.form, state, store, messages));
    EXPECT_EQ(key(4), "1");
}

TEST_F(OptionsTest, ClickingACheckedFromFileSavesTheStation) {
    stored(4, "0");
    OptionsLoad result = load();
    ASSERT_TRUE(result.form.Check1);
    ASSERT_FALSE(result.form.Check2);
    state.settings.set(Setting::Source, "0");

    // The click changes only the form. Source follows on saveOptions.
    clickFromFile(result.form, false);
    EXPECT_FALSE(result.form.Check1);
    EXPECT_TRUE(result.form.Check2);
    EXPECT_EQ(settings().text(Setting::Source), "0") << "Source changes only on Save";

    EXPECT_TRUE(saveOptions(result.form, state, store, messages));
    EXPECT_EQ(key(4), "1");
    EXPECT_EQ(settings().text(Setting::Source), "1");
}

TEST_F(OptionsTest, PairsKeepExactlyOneChecked) {
    OptionsForm form;
    // chkk follows whichever box is checked: "0" with Check1 and "1" with Check2.
    clickViaCom(form, false);
    EXPECT_TRUE(form.Check1 && !form.Check2);
    EXPECT_EQ(form.chkk, "0");
    clickViaCom(form, true);
    EXPECT_TRUE(!form.Check1 && form.Check2);
    EXPECT_EQ(form.chkk, "1");
    clickFromFile(form, true);
    EXPECT_TRUE(form.Check1 && !form.Check2);
    EXPECT_EQ(form.chkk, "0");

    // The units pair and the station type act on the running program at once.
    Settings& s = state.settings;
    // Unlike the source pair, these handlers write UnitsMetric and StationType into Settings at
    // once.
    clickUnitsEnglish(form, s, true);
    EXPECT_TRUE(form.chkUnEn && !form.chkUnMet);
    EXPECT_EQ(s.text(Setting::UnitsMetric), "0");
    clickUnitsEnglish(form, s, false);
    EXPECT_TRUE(!form.chkUnEn && form.chkUnMet);
    EXPECT_EQ(s.text(Setting::UnitsMetric), "1");
    clickUnitsMetric(form, s, false);
    EXPECT_EQ(s.text(Setting::UnitsMetric), "0");
    clickStationType(form, s, 1);
    EXPECT_EQ(s.text(Setting::StationType), "1");
    EXPECT_EQ(form.WxType, 1);
}

TEST_F(OptionsTest, SaveStoresAllKeysAndRefreshesWhatItRefreshes) {
    OptionsLoad result = load();
    OptionsForm& form = result.form;
    form.Text3 = "10";
    form.Combo1 = "08:00";
    form.Check3 = true;
    form.chkHide = false;
    clickStationType(form, state.settings, 1);
    clickUnitsEnglish(form, state.settings, true);

    EXPECT_TRUE(saveOptions(form, state, store, messages));
    EXPECT_EQ(messages.shown,
              std::vector<std::string>{"Saved Settings. It might be necessary to restart"});
    // Entry k-1 is key k. Key 6 is "1" from the checked Check3, key 14 is "0" from the English
    // click, key 15 is "0" from the cleared chkHide, and key 16 is "1" from the station type.
    const std::vector<std::string> keys = {"1",     "2400",  "10", "1",     "c:\\", "1",
                                           "08:00", "06:00", "1",  "Knots", "mm",   "Celsius",
                                           "mb",    "0",     "0",  "1",     "SYS",  "0"};
    for (int k = 1; k <= 18; ++k)
        EXPECT_EQ(key(k), keys[static_cast<std::size_t>(k - 1)]) << "key " << k;

    EXPECT_EQ(settings().text(Setting::Interval), "10");
    EXPECT_EQ(settings().number(Setting::Interval), 10);
    // ManualOnly follows Check3 here ("1"), just as it gave "0" in the empty-store test.
    EXPECT_EQ(settings().text(Setting::ManualOnly), "1");
    EXPECT_EQ(settings().text(Setting::HideIcon), "0");
    // The save stores key 7 "08:00" but leaves GustReset alone; only the next load reads it.
    EXPECT_EQ(settings().text(Setting::GustReset), "06:00") << "until the window opens again";
    load();
    EXPECT_EQ(settings().text(Setting::GustReset), "08:00");
}

TEST_F(OptionsTest, AFailingStoreIsReportedByNumber) {
    OptionsLoad result = load();
    result.form.Text3 = "7";
    // The store fails on key 9, so keys 1 to 8 are written and the save stops. Interval has still
    // taken the "7".
    store.failAtKey = "9";
    EXPECT_FALSE(saveOptions(result.form, state, store, messages));
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Ventrex - error 75: write failed"});
    EXPECT_EQ(key(8), "06:00");
    EXPECT_EQ(key(9), "<missing>");
    EXPECT_EQ(settings().text(Setting::Interval), "7");

    messages.shown.clear();
    // Code 53 is the one error code that ShowSaveError keeps silent.
    ShowSaveError(messages, 53);
    EXPECT_TRUE(messages.shown.empty()) << "a file that is not found stays silent";
}

// A serial device chosen in the port list becomes the port in use; one that is gone by the time
// of the save stops it before anything is stored.
TEST_F(OptionsTest, ADeviceChosenAsThePortIsLinkedAndItsNumberStored) {
    // The save links the stored port number to the chosen device and puts that number back into
    // Text1.
    test::FakeSerialPorts ports;
    stored(1, "2");
    OptionsLoad result = load();
    result.form.Text1 = "/dev/ttyUSB0";
    EXPECT_TRUE(saveOptions(result.form, state, store, messages, &ports));
    EXPECT_EQ(result.form.Text1, "2");
    EXPECT_EQ(key(1), "2");
    EXPECT_EQ(settings().text(Setting::ComPort), "2");
    EXPECT_EQ(ports.links, (std::map<int, std::string>{{2, "/dev/ttyUSB0"}}));

    messages.shown.clear();
    result.form.Text1 = "/dev/ttyUSB7";
    result.form.Text3 = "9";
    // A device that does not exist fails the save before any key is written, so key 3 keeps "5"
    // rather than "9", and the existing link stays.
    EXPECT_FALSE(saveOptions(result.form, state, store, messages, &ports));
    EXPECT_EQ(messages.shown,
              std::vector<std::string>{"Ventrex - error 68: /dev/ttyUSB7 is not a serial device: "
                                       "it does not exist"});
    EXPECT_EQ(key(3), "5");
    EXPECT_EQ(ports.links, (std::map<int, std::string>{{2, "/dev/ttyUSB0"}}));
}

TEST_F(OptionsTest, AStoreThatCannotBeReadLeavesTheDesign) {
    // A store whose reads fail stops the load before the first setting; ComPort stays unset and
    // the form keeps its design state.
    store.failReads = true;
    const OptionsLoad result = load();
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"No or wrong settings "});
    EXPECT_EQ(result.form, OptionsForm{});
    EXPECT_FALSE(settings().isSet(Setting::ComPort));
}

} // namespace
} // namespace ventrex
