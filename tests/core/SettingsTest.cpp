/*
 * Tests the program's settings in memory: how Settings tells an unset key from an empty text and
 * reads numbers from hand-edited texts. It also covers how loadSettings fills State from a store
 * with start-up defaults and reports the interval through a caption callback, and how saveSettings
 * writes the options window's entries back. Loading goes key by key, so a failure part way leaves
 * the earlier keys assigned and the later ones unset. The two default tables of readStoredSettings
 * are compared key by key.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/AppIdentity.h"
#include "core/SettingsIO.h"
#include "tests/support/Fakes.h"

namespace ventrex {
namespace {

using test::MemoryStore;
using test::RecordingMessages;

// Everything one load produces: the state it fills, the messages shown, the last caption passed to
// the callback, and loadSettings' result.
struct Loaded {
    State state;
    RecordingMessages messages;
    std::string caption;
    bool ok = false;
};

void load(Loaded& l, const MemoryStore& store) {
    // The lambda keeps only the last caption. It stays empty when the load stops before the
    // interval is known.
    l.ok = loadSettings(l.state, store, l.messages, [&](const std::string& c) { l.caption = c; });
}

TEST(AppIdentity, TitleAndVersionTexts) {
    // The title keeps its trailing space. The version is checked both as written and with points
    // between its digits.
    EXPECT_EQ(kAppTitle, "ventrex ");
    EXPECT_EQ(versionText(), "2.71");
    EXPECT_EQ(versionWithPoints(), "2.7.1");
}

// A value is kept as present or absent, so setting "" makes the key set even though text reads ""
// and number reads 0 either way.
TEST(Settings, UnsetIsNotTheEmptyText) {
    Settings s;
    EXPECT_FALSE(s.isSet(Setting::ManualOnly));
    EXPECT_EQ(s.text(Setting::ManualOnly), "");
    EXPECT_EQ(s.number(Setting::ManualOnly), 0);
    s.set(Setting::ManualOnly, "");
    EXPECT_TRUE(s.isSet(Setting::ManualOnly));
    EXPECT_EQ(s.number(Setting::ManualOnly), 0);
    s.set(Setting::ManualOnly, "1");
    EXPECT_TRUE(s.is(Setting::ManualOnly, 1));
}

TEST(Settings, HandEditedNumericTextsNeverThrow) {
    Settings s;
    // number reads the leading number and ignores what follows: " 1" gives 1, "1x" gives 1, and
    // "abc", "-" and "" give 0.
    const std::pair<const char*, double> cases[] = {{"abc", 0}, {" 1", 1}, {"1x", 1},
                                                    {"-", 0},   {"", 0},   {"2.5", 2.5}};
    for (const auto& [text, number] : cases) {
        SCOPED_TRACE(text);
        s.set(Setting::Source, text);
        EXPECT_EQ(s.number(Setting::Source), number);
    }
    // Four hundred nines exceed any integer but still give a large double instead of throwing, so
    // is(Source, 0) is false.
    s.set(Setting::Source, std::string(400, '9'));
    EXPECT_GT(s.number(Setting::Source), 1e300);
    EXPECT_FALSE(s.is(Setting::Source, 0));
    s.set(Setting::Source, "-" + std::string(400, '9'));
    EXPECT_LT(s.number(Setting::Source), -1e300);
}

// With no stored texts, each key takes its start-up default. ManualOnly and AutoStart have none
// and stay unset, and the caption is built from the default interval of 5.
TEST(LoadSettings, EmptyStoreGivesTheStartUpDefaults) {
    Loaded l;
    load(l, MemoryStore{});
    ASSERT_TRUE(l.ok);
    const Settings& s = l.state.settings;
    const std::pair<Setting, const char*> expected[] = {
        {Setting::ComPort, "1"},         {Setting::Baud, "2400"},
        {Setting::Interval, "5"},        {Setting::Source, "1"},
        {Setting::DavisFile, "c:\\"},    {Setting::GustReset, "06:00"},
        {Setting::RainReset, "06:00"},   {Setting::AutoReset, "1"},
        {Setting::WindUnits, "Knots"},   {Setting::RainUnits, "mm"},
        {Setting::TempUnits, "Celsius"}, {Setting::BaroUnits, "mb"},
        {Setting::UnitsMetric, "1"},     {Setting::HideIcon, "1"},
        {Setting::StationType, "0"},     {Setting::DateStyle, "SYS"},
    };
    for (const auto& [setting, text] : expected) {
        SCOPED_TRACE(settingKey(setting));
        EXPECT_EQ(s.value(setting), std::optional<std::string>(text));
    }
    EXPECT_FALSE(s.isSet(Setting::ManualOnly));
    EXPECT_FALSE(s.isSet(Setting::AutoStart));
    EXPECT_EQ(l.caption, "Update every 5 Min.");
    EXPECT_TRUE(l.messages.shown.empty());
}

// The empty text for key 2 falls back to Baud's default 2400, while ComPort's "3" wins. Keys 6 and
// 18, which have no start-up default, take the stored texts as they are.
TEST(LoadSettings, StoredTextsWinAndEmptyTextsTakeTheDefault) {
    MemoryStore store;
    store.texts["Properties/1"] = "3";
    store.texts["Properties/2"] = "";
    store.texts["Properties/6"] = "1";
    store.texts["Properties/18"] = "0";
    Loaded l;
    load(l, store);
    EXPECT_EQ(l.state.settings.text(Setting::ComPort), "3");
    EXPECT_EQ(l.state.settings.text(Setting::Baud), "2400");
    EXPECT_EQ(l.state.settings.value(Setting::ManualOnly), std::optional<std::string>("1"));
    EXPECT_EQ(l.state.settings.value(Setting::AutoStart), std::optional<std::string>("0"));
}

// Interval is read as its leading number and written back with the state's decimal separator. So
// "2.5" with ',' becomes "2,5", "abc" becomes "0" and " 7 min" becomes "7". The caption repeats
// the same text.
TEST(LoadSettings, IntervalIsThePrefixNumberInLocaleText) {
    const struct {
        const char* stored;
        char decSep;
        const char* interval;
    } cases[] = {
        {"10", '.', "10"},   {"abc", '.', "0"},    {"2.5", '.', "2.5"},
        {"2.5", ',', "2,5"}, {" 7 min", '.', "7"}, {"-3", '.', "-3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        MemoryStore store;
        store.texts["Properties/3"] = c.stored;
        Loaded l;
        l.state.decSep = c.decSep;
        load(l, store);
        EXPECT_EQ(l.state.settings.text(Setting::Interval), c.interval);
        EXPECT_EQ(l.caption, std::string("Update every ") + c.interval + " Min.");
    }
}

// Key 4 holds a valid "0" yet stays unset, which shows the load stops at key 3 rather than
// skipping it.
TEST(LoadSettings, AnIntervalTooLargeStopsWithTheMessage) {
    MemoryStore store;
    store.texts["Properties/3"] = std::string(400, '9');
    store.texts["Properties/4"] = "0";
    Loaded l;
    load(l, store);
    EXPECT_FALSE(l.ok);
    EXPECT_THAT(l.messages.shown, testing::ElementsAre("No or wrong settings "));
    // Keys before the failure are assigned, the rest stay unset.
    EXPECT_EQ(l.state.settings.text(Setting::ComPort), "1");
    EXPECT_EQ(l.state.settings.text(Setting::Baud), "2400");
    EXPECT_FALSE(l.state.settings.isSet(Setting::Interval));
    EXPECT_FALSE(l.state.settings.isSet(Setting::Source));
    EXPECT_TRUE(l.caption.empty());
}

// A store that fails on every read stops the load before any key is assigned.
TEST(LoadSettings, AStoreThatCannotBeReadShowsTheMessage) {
    MemoryStore store;
    store.failReads = true;
    Loaded l;
    load(l, store);
    EXPECT_FALSE(l.ok);
    EXPECT_THAT(l.messages.shown, testing::ElementsAre("No or wrong settings "));
    EXPECT_FALSE(l.state.settings.isSet(Setting::ComPort));
}

// The only difference is key 18: AutoStart has no start-up default but "0" in the options window's
// table.
TEST(ReadStoredSettings, OptionsWindowDefaultsDifferOnlyInAutoStart) {
    const auto startUp = readStoredSettings(MemoryStore{}, DefaultsTable::StartUp);
    const auto options = readStoredSettings(MemoryStore{}, DefaultsTable::OptionsWindow);
    for (int key = 1; key <= kSettingCount; ++key) {
        SCOPED_TRACE(key);
        const auto i = static_cast<std::size_t>(key - 1);
        if (key == 18) {
            EXPECT_EQ(startUp[i], std::nullopt);
            EXPECT_EQ(options[i], std::optional<std::string>("0"));
        } else {
            EXPECT_EQ(startUp[i], options[i]);
        }
    }
    // Index 5 is key 6, ManualOnly.
    EXPECT_EQ(options[5], std::nullopt); // ManualOnly has no default in either table
}

// The entries are filled in key order from key 1 to key 18, except keys 14 and 16, which have no
// entry in the window.
OptionsEntries sampleEntries() {
    OptionsEntries e;
    e.Text1 = "2";
    e.Text2 = "1200";
    e.Text3 = "";
    e.chkk = "0";
    e.Text5 = "/data/download.txt";
    e.Check3 = "0";
    e.Combo1 = "07:00";
    e.Combo2 = "08:00";
    e.Check4 = "1";
    e.Combo3 = "m/s";
    e.Combo4 = "in";
    e.Combo5 = "Fahrenheit";
    e.Combo6 = "hPa";
    e.chkHide = "1";
    e.cboDat = "US";
    e.chkAS = "0";
    return e;
}

TEST(SaveSettings, WritesAllKeysAndRefreshesSomeSharedValues) {
    State state;
    state.settings.set(Setting::GustReset, "06:00");
    state.settings.set(Setting::UnitsMetric, "0");
    state.settings.set(Setting::StationType, "1");
    MemoryStore store;
    saveSettings(state, store, sampleEntries());

    // Keys 14 and 16 come from the state, not the entries: UnitsMetric "0" and StationType "1" set
    // above.
    const char* stored[] = {"2",     "1200", "",    "0",  "/data/download.txt", "0",   "07:00",
                            "08:00", "1",    "m/s", "in", "Fahrenheit",         "hPa", "0",
                            "1",     "1",    "US",  "0"};
    for (int key = 1; key <= kSettingCount; ++key) {
        SCOPED_TRACE(key);
        EXPECT_EQ(store.texts.at("Properties/" + std::to_string(key)), stored[key - 1]);
    }
    const Settings& s = state.settings;
    EXPECT_EQ(s.text(Setting::ComPort), "2");
    EXPECT_EQ(s.text(Setting::Baud), "1200");
    EXPECT_EQ(s.value(Setting::Interval), std::optional<std::string>("")); // polls every tick
    EXPECT_EQ(s.text(Setting::Source), "0");
    EXPECT_EQ(s.text(Setting::DavisFile), "/data/download.txt");
    EXPECT_EQ(s.text(Setting::ManualOnly), "0");
    EXPECT_EQ(s.text(Setting::HideIcon), "1");
    // A save does not refresh the reset times or the units: they wait for a restart.
    EXPECT_EQ(s.text(Setting::GustReset), "06:00");
    EXPECT_FALSE(s.isSet(Setting::WindUnits));
}

// With failAtKey "3", only keys 1 and 2 reach the store. The state already holds ComPort "2" and
// even Source "0" from key 4.
TEST(SaveSettings, AFailingStoreKeepsTheValuesAssignedBeforeIt) {
    State state;
    MemoryStore store;
    store.failAtKey = "3";
    EXPECT_THROW(saveSettings(state, store, sampleEntries()), StoreError);
    EXPECT_EQ(state.settings.text(Setting::ComPort), "2");
    EXPECT_EQ(state.settings.text(Setting::Source), "0");
    EXPECT_EQ(store.texts.size(), 2u);
}

} // namespace
} // namespace ventrex
