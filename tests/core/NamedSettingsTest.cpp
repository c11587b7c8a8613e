// The table of named settings and the changes that `ventrex config` and the options window make
// with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "core/NamedSettings.h"
#include "core/OptionsForm.h"
#include "core/OptionsLoad.h"
#include "core/SettingChanges.h"
#include "tests/support/Fakes.h"

namespace ventrex {
namespace {

// A store whose save of several texts at once fails as a whole.
class FailingStore : public test::MemoryStore {
public:
    void writeAll(const std::vector<Entry>&) override { throw StoreError(75, "disk full"); }
};

// Walks keys 1 to kSettingCount, so the row at index key - 1 must be the setting with that key.
// The row reached through settingFromKey must be the very same object, not an equal copy, and each
// default must come back unchanged from its own rule.
TEST(NamedSettings, TheEighteenInKeyOrderWithDefaultsTheirRulesTake) {
    const auto& rows = namedSettings();
    // This is an ASSERT, not an EXPECT, so a short table stops the test here instead of letting
    // rows[key - 1] below index past its end.
    ASSERT_GE(rows.size(), 18u);
    std::set<std::string> names;
    for (int key = 1; key <= kSettingCount; ++key) {
        const NamedSetting& row = rows[static_cast<std::size_t>(key - 1)];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.section, "Properties");
        EXPECT_EQ(row.key, std::to_string(key));
        EXPECT_EQ(&namedSetting(settingFromKey(key)), &row);
        // storedText returns what would be stored for a given text, so a default that its rule
        // rewrites or refuses fails here. For example, a default of "007" for Interval would come
        // back as "7".
        EXPECT_EQ(storedText(row, row.defaultValue), row.defaultValue);
        EXPECT_FALSE(row.meaning.empty());
    }
    // Names are compared in lower case because findNamedSetting matches in any case. Two names
    // differing only in case would make a lookup ambiguous.
    for (const NamedSetting& row : rows) {
        std::string lower;
        for (const char c : row.name)
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(names.insert(lower).second) << row.name << " is not the only one";
    }
    EXPECT_EQ(namedSetting(Setting::ComPort).name, "ComPort");
    EXPECT_EQ(namedSetting(Setting::AutoStart).name, "AutoStart");
}

// The options window's lists are the table's, so both take the same values.
TEST(NamedSettings, TheOptionsWindowListsAreTheTablesValues) {
    // The first two checks compare addresses, so the window's lists are the rules' own vectors and
    // a value added to a rule appears in the window too. RainReset is compared by value because
    // hourEntries can be the same object as only one rule's list.
    EXPECT_EQ(&baudEntries(), &namedSetting(Setting::Baud).rule.values);
    EXPECT_EQ(&hourEntries(), &namedSetting(Setting::GustReset).rule.values);
    EXPECT_EQ(hourEntries(), namedSetting(Setting::RainReset).rule.values);
    // The window offers only the four numbered ports, although the ComPort rule also takes a
    // device path (see takesText below).
    EXPECT_EQ(portEntries(), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(hourEntries().front(), "00:00");
    EXPECT_EQ(hourEntries().back(), "23:00");
}

// Each case gives a setting's name, the raw text and what storedText returns, with nullopt for a
// refusal. Words map to the stored code in any case, so Source "Station" becomes "1" and WindUnits
// "knots" becomes "Knots". A number is rewritten in its plain form, so "007" becomes "7", and it
// must be a whole number from 0 to 1440.
TEST(NamedSettings, ValuesTheStoredTextsAndTheirWordsInAnyCase) {
    struct Case {
        const char* name;
        const char* given;
        std::optional<std::string> stored;
    };
    const Case cases[] = {
        {"Source", "file", "0"},
        {"Source", "Station", "1"},
        {"Source", "0", "0"},
        {"Source", "2", std::nullopt},
        {"StationType", "davis", "0"},
        {"StationType", "ULTIMETER", "1"},
        {"AutoStart", "on", "1"},
        {"ManualOnly", "off", "0"},
        {"HideIcon", "1", "1"},
        {"AutoReset", "yes", std::nullopt},
        {"WindUnits", "knots", "Knots"},
        {"WindUnits", "km/h", std::nullopt},
        {"BaroUnits", "hpa", "hPa"},
        {"DateStyle", "us", "US"},
        {"Baud", "19200", "19200"},
        {"Baud", "9000", std::nullopt},
        {"GustReset", "23:00", "23:00"},
        {"GustReset", "6:00", std::nullopt},
        {"RainReset", "24:00", std::nullopt},
        {"Interval", "10", "10"},
        {"Interval", "007", "7"},
        {"Interval", "0", "0"},
        {"Interval", "1440", "1440"},
        {"Interval", "1441", std::nullopt},
        {"Interval", "-1", std::nullopt},
        {"Interval", "5 min", std::nullopt},
        {"Interval", "", std::nullopt},
        {"ComPort", "4", "4"},
        {"ComPort", "5", std::nullopt},
        {"ComPort", "/dev/ttyUSB0", std::nullopt}, // the caller's: it becomes a port
        {"DavisFile", "/data/download.txt", "/data/download.txt"},
        {"DavisFile", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.given);
        // ASSERT_NE leaves the test before *setting is read when a name in the table is not found.
        const NamedSetting* setting = findNamedSetting(c.name);
        ASSERT_NE(setting, nullptr);
        EXPECT_EQ(storedText(*setting, c.given), c.stored);
    }
    // Lookup ignores case but needs the whole name: the prefix "Com" finds nothing.
    EXPECT_EQ(findNamedSetting("comport"), findNamedSetting("COMPORT"));
    EXPECT_EQ(findNamedSetting("Com"), nullptr);
}

// takesText builds the phrase that refusals end with. A value list is joined with commas and a
// final "or". A two-value code adds its words in brackets. An hour list shows only its first and
// last entries, and ComPort adds the device path.
TEST(NamedSettings, WhatASettingTakesInWords) {
    EXPECT_EQ(takesText(namedSetting(Setting::Baud)), "1200, 2400, 4800, 9600, 14400 or 19200");
    EXPECT_EQ(takesText(namedSetting(Setting::Source)), "0 or 1 (file, station)");
    EXPECT_EQ(takesText(namedSetting(Setting::AutoStart)), "0 or 1 (off, on)");
    EXPECT_EQ(takesText(namedSetting(Setting::GustReset)), "00:00 to 23:00");
    EXPECT_EQ(takesText(namedSetting(Setting::ComPort)),
              "1, 2, 3, 4 or the path of a serial device");
}

// Whatever the command line stores, the options window opens with it in full.
TEST(NamedSettings, EveryValueTakenLoadsInTheOptionsWindow) {
    // Only rows of the Properties section are loaded by loadOptions, so rows of any other section
    // are skipped. Each accepted value is stored alone in an otherwise empty store, and the load
    // must still report complete.
    for (const NamedSetting& setting : namedSettings()) {
        if (setting.section != "Properties")
            continue;
        for (const std::string& value : setting.rule.values) {
            SCOPED_TRACE(setting.name + "=" + value);
            test::MemoryStore store;
            store.texts["Properties/" + setting.key] = value;
            State state;
            test::RecordingMessages messages;
            EXPECT_TRUE(loadOptions(state, store, messages).complete);
        }
    }
}

// The store and fake ports live for the whole test, so a test can fill texts or links first and
// later see what applyChanges wrote into them.
class SettingChangesTest : public ::testing::Test {
protected:
    SettingChanges check(const std::vector<std::string>& pairs) {
        return checkChanges(pairs, store, ports);
    }
    test::MemoryStore store;
    test::FakeSerialPorts ports;
};

TEST_F(SettingChangesTest, EachRefusalNamesTheSettingTheValueAndWhatItTakes) {
    // One call collects every refusal, in the order of the pairs, rather than stopping at the
    // first. "source=file" repeats Source in another case. "Interval" without "=" counts as an
    // empty value. The device path is refused because the fake ports do not have it.
    const SettingChanges result = check({"Baud=9000", "Source=station", "Colour=red", "source=file",
                                         "Interval", "ComPort=/dev/ttyUSB9"});
    EXPECT_EQ(result.refusals,
              (std::vector<std::string>{
                  "Baud cannot be \"9000\": it takes 1200, 2400, 4800, 9600, 14400 or 19200",
                  "there is no setting called \"Colour\" (ventrex config lists them)",
                  "Source is given more than once",
                  "Interval cannot be \"\": it takes a whole number of minutes, 0 to 1440",
                  "ComPort cannot be \"/dev/ttyUSB9\" (it does not exist): it takes 1, 2, 3, 4 "
                  "or the path of a serial device",
              }));
    // Only the first Source pair survives, stored as "1"; the later "source=file" is refused, not
    // applied over it.
    ASSERT_EQ(result.changes.size(), 1u);
    EXPECT_EQ(result.changes[0].stored, "1");
}

// A device path given for ComPort is linked to a numbered port: the one key 1 already holds if it
// is 1 to 4, otherwise port 1. Stored nothing gives 1, "3" gives 3, and "7" gives 1.
TEST_F(SettingChangesTest, ADeviceBecomesThePortInUseOrCom1) {
    struct Case {
        std::optional<std::string> stored; // key 1 before
        std::string port;
    };
    for (const Case& c : {Case{std::nullopt, "1"}, Case{"3", "3"}, Case{"7", "1"}}) {
        SCOPED_TRACE(c.stored.value_or("(none)"));
        // The fixture persists across loop passes, so each case starts from an empty store and no
        // links.
        store.texts.clear();
        ports.links.clear();
        if (c.stored)
            store.texts["Properties/1"] = *c.stored;
        const SettingChanges result = check({"ComPort=/dev/ttyUSB0", "baud=19200"});
        ASSERT_TRUE(result.refusals.empty());
        ASSERT_EQ(result.changes.size(), 2u);
        // The check keeps the device on the change. applyChanges then writes the port number to
        // key 1 and links that port to the device.
        EXPECT_EQ(result.changes[0].device, "/dev/ttyUSB0");
        applyChanges(result.changes, store, ports);
        EXPECT_EQ(store.texts["Properties/1"], c.port);
        EXPECT_EQ(store.texts["Properties/2"], "19200");
        // Exactly one link is left, under the chosen port's number.
        EXPECT_EQ(ports.links, (std::map<int, std::string>{{std::stoi(c.port), "/dev/ttyUSB0"}}));
    }
}

TEST_F(SettingChangesTest, ARelativeDownloadFileIsStoredInFull) {
    // A relative path is taken from the working directory and resolved, so "data/../download.txt"
    // is stored as the working directory joined with "download.txt".
    const SettingChanges result = check({"DavisFile=data/../download.txt"});
    ASSERT_EQ(result.changes.size(), 1u);
    EXPECT_EQ(result.changes[0].stored,
              (std::filesystem::current_path() / "download.txt").string());
}

// The upload's values together: what is stored counts with what is given, and only a change
// of the upload's own values is held up by them.
TEST_F(SettingChangesTest, TheUploadsValuesAreCheckedTogetherWithWhatIsStored) {
    // On its own this stored group passes: Upload is on, the call is a CWOP id, which needs no
    // passcode, and both coordinates are present. Each case changes part of it.
    store.texts = {{"Upload/Upload", "1"},
                   {"Upload/Callsign", "CW1234"},
                   {"Upload/Latitude", "42^37.14N"},
                   {"Upload/Longitude", "071^20.83W"}};
    struct Case {
        std::vector<std::string> pairs;
        std::vector<std::string> refusals;
    };
    // A licensed call needs a passcode, and with 13023 it passes. Clearing Latitude is refused
    // while Upload stays on, but not when the same change turns Upload off. A lower-case CWOP id
    // passes because it is capitalised before the check.
    const Case cases[] = {
        {{"Callsign=N0CALL"},
         {"Callsign N0CALL is a licensed call: APRS-IS drops the packets of a login without a "
          "passcode, so give its Passcode."}},
        {{"Callsign=N0CALL", "Passcode=13023"}, {}},
        {{"Latitude="},
         {"Upload is on, but the station's Latitude and Longitude are not both given."}},
        {{"Latitude=", "Upload=off"}, {}},
        {{"Callsign=cw5678"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pairs.front());
        EXPECT_EQ(check(c.pairs).refusals, c.refusals);
    }
    // A hand-made fault in the group does not hold up the other settings.
    store.texts["Upload/UploadInterval"] = "2";
    EXPECT_TRUE(check({"Baud=2400"}).refusals.empty());
    EXPECT_EQ(check({"Callsign=CW5678"}).refusals,
              (std::vector<std::string>{
                  "UploadInterval \"2\" is not a whole number of minutes from 5 to 1440."}));
    // Stored as the Internet part stores them: the call in capitals.
    const SettingChanges lower = check({"Callsign= cw5678 "});
    ASSERT_EQ(lower.changes.size(), 1u);
    EXPECT_EQ(lower.changes[0].stored, "CW5678");
}

// All or nothing: a save that fails puts the port's old link back.
TEST_F(SettingChangesTest, AFailedSaveLeavesTheLinksAsTheyWere) {
    FailingStore failing;
    // Port 1 is already linked, and key 1 is unset, so the device change would take port 1. The
    // link check after the throw therefore shows the old link restored.
    ports.links[1] = "/dev/ttyUSB1";
    const SettingChanges result = checkChanges({"ComPort=/dev/ttyUSB0"}, failing, ports);
    ASSERT_TRUE(result.refusals.empty());
    EXPECT_THROW(applyChanges(result.changes, failing, ports), StoreError);
    EXPECT_EQ(ports.links, (std::map<int, std::string>{{1, "/dev/ttyUSB1"}}));
    EXPECT_TRUE(failing.texts.empty());

    // Now the linking fails instead of the store, and the store must stay empty: no texts are
    // written when a link cannot be made.
    ports.failLinks = true;
    EXPECT_THROW(applyChanges(result.changes, store, ports), StoreError);
    EXPECT_TRUE(store.texts.empty());
}

} // namespace
} // namespace ventrex
