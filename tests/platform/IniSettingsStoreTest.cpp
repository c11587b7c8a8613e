/*
 * Exercises IniSettingsStore, a store of texts by section and key kept in an INI file, each test
 * in its own temporary folder. The tests cover where its default file lies, texts that come back
 * unchanged after a reopen, and a hand-edited file passing through loadSettings. They also check
 * that saveSettings and loadSettings round-trip, that a write that fails raises StoreError, and
 * that writeAll changes all its keys or none.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>

#include "core/SettingsIO.h"
#include "platform/IniSettingsStore.h"
#include "tests/support/Fakes.h"
#include "tests/support/TempDir.h"

namespace ventrex {
namespace {

TEST(IniSettingsStore, LivesUnderTheUsersConfigFolder) {
    test::TempDir dir;
    // The caller's value is copied into a string before setenv runs, because a later setenv may
    // invalidate the pointer getenv returned; the end of the test restores it, or unsets the
    // variable if it had none.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    EXPECT_EQ(IniSettingsStore::defaultFile("ventrex ").toStdString(),
              (dir / "ventrex/settings.ini").string());
    setenv("XDG_CONFIG_HOME", "relative/path", 1); // not absolute: ignored
    EXPECT_EQ(IniSettingsStore::defaultFile("ventrex ").toStdString(),
              std::string(std::getenv("HOME")) + "/.config/ventrex/settings.ini");
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST(IniSettingsStore, TextsSurviveAReopen) {
    test::TempDir dir;
    const QString file = QString::fromStdString((dir / "ventrex/settings.ini").string());
    // These texts contain a backslash, nothing at all, a colon, spaces and a semicolon, non-ASCII
    // letters, equals signs, a comma and quotes; each must read back byte for byte.
    const char* texts[] = {"c:\\", "", "06:00", "a b; c", "ünïcode", "=x=", "1,5", "\"q\""};
    {
        // The inner scope destroys this store before the reopen, so the second store sees only
        // what reached the file.
        IniSettingsStore store(file);
        EXPECT_EQ(store.read("Properties", "1"), ""); // nothing stored yet
        for (std::size_t i = 0; i < std::size(texts); ++i)
            store.write("Properties", std::to_string(i + 1), texts[i]);
    }
    IniSettingsStore reopened(file);
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(reopened.read("Properties", std::to_string(i + 1)), texts[i]);
    }
    // Keys are i + 1, so the third text sits under key "3" and is written unquoted as 3=06:00.
    const std::string ini = test::readFile(dir / "ventrex/settings.ini");
    EXPECT_NE(ini.find("[Properties]"), std::string::npos);
    EXPECT_NE(ini.find("3=06:00"), std::string::npos);
}

TEST(IniSettingsStore, HandEditedFileLoadsWithoutSurprises) {
    test::TempDir dir;
    test::writeFile(dir / "settings.ini", "[Properties]\n"
                                          "1=abc\n"
                                          "3=ten\n"
                                          "4=x, y\n"
                                          "6=\n"
                                          "16=1\n"
                                          "garbage line without equals\n");
    IniSettingsStore store(QString::fromStdString((dir / "settings.ini").string()));
    State state;
    test::RecordingMessages messages;
    std::string caption;
    // By the checks below, key 1 is ComPort, 3 is Interval, 4 is Source, 6 is ManualOnly and 16 is
    // StationType; the line without "=" is dropped without a message.
    EXPECT_TRUE(loadSettings(state, store, messages, [&](const std::string& c) { caption = c; }));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(state.settings.text(Setting::ComPort), "abc");
    // The non-numeric "ten" becomes "0", and the caption callback receives that value.
    EXPECT_EQ(state.settings.text(Setting::Interval), "0");
    EXPECT_EQ(caption, "Update every 0 Min.");
    EXPECT_EQ(state.settings.text(Setting::Source), "x, y");
    // Source keeps its text, but as a number "x, y" yields 0.
    EXPECT_EQ(state.settings.number(Setting::Source), 0);
    // "6=" holds an empty value, which counts as not set.
    EXPECT_FALSE(state.settings.isSet(Setting::ManualOnly));
    EXPECT_TRUE(state.settings.is(Setting::StationType, 1));
}

TEST(IniSettingsStore, SaveThenLoadRoundTrips) {
    test::TempDir dir;
    const QString file = QString::fromStdString((dir / "settings.ini").string());
    State saved;
    IniSettingsStore store(file);
    OptionsEntries e;
    // By what loads back, Text1 feeds ComPort, Text3 Interval, Text5 DavisFile, Check3 ManualOnly
    // and chkAS AutoStart; fields left unassigned are saved empty.
    e.Text1 = "3";
    e.Text2 = "1200";
    e.Text3 = "10";
    e.chkk = "0";
    e.Text5 = "/home/ham/download.txt";
    e.Check3 = "1";
    e.cboDat = "US";
    e.chkAS = "1";
    saveSettings(saved, store, e);

    State loaded;
    test::RecordingMessages messages;
    loadSettings(loaded, IniSettingsStore(file), messages, [](const std::string&) {});
    EXPECT_EQ(loaded.settings.text(Setting::ComPort), "3");
    EXPECT_EQ(loaded.settings.text(Setting::Interval), "10");
    EXPECT_EQ(loaded.settings.text(Setting::DavisFile), "/home/ham/download.txt");
    EXPECT_EQ(loaded.settings.value(Setting::ManualOnly), std::optional<std::string>("1"));
    EXPECT_EQ(loaded.settings.text(Setting::AutoStart), "1");
    // Keys saved empty come back with their defaults.
    EXPECT_EQ(loaded.settings.text(Setting::GustReset), "06:00");
}

TEST(IniSettingsStore, AFileThatCannotBeWrittenIsAStoreError) {
    test::TempDir dir;
    // A folder at the file's path makes any write there fail.
    std::filesystem::create_directory(dir / "settings.ini"); // a folder where the file belongs
    IniSettingsStore store(QString::fromStdString((dir / "settings.ini").string()));
    try {
        store.write("Properties", "1", "2");
        FAIL() << "the write should fail";
    } catch (const StoreError& e) {
        // The error carries the number 75 and names the file in its message.
        EXPECT_EQ(e.number(), 75);
        EXPECT_THAT(e.what(), testing::HasSubstr("settings.ini"));
    }
}

// Several texts in one save, or none: a save that fails leaves the file as it was, and what was
// set is not read back as if it were stored.
TEST(IniSettingsStore, WriteAllSavesOnceOrLeavesTheFileAsItWas) {
    test::TempDir dir;
    const QString file = QString::fromStdString((dir / "cfg/settings.ini").string());
    IniSettingsStore store(file);
    // The "cfg" folder does not exist yet; the reads below show that writeAll creates it together
    // with the file.
    store.writeAll(
        {{"Properties", "1", "3"}, {"Properties", "2", "19200"}, {"Upload", "Port", "14580"}});
    EXPECT_EQ(IniSettingsStore(file).read("Properties", "2"), "19200");
    EXPECT_EQ(IniSettingsStore(file).read("Upload", "Port"), "14580");
    const std::string before = test::readFile(dir / "cfg/settings.ini");

    // No file may grow (a full disk, as far as the save can tell), even for root.
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the test
    // process.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = limit;
    // Only the soft limit is lowered and the hard limit is kept, which is why the unprivileged
    // setrlimit that follows may raise it back.
    none.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
    EXPECT_THROW(store.writeAll({{"Properties", "1", "4"}, {"Properties", "3", "10"}}), StoreError);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldSignal);
    // After the failed save, the store still gives the old "3" and no value for key 3, so nothing
    // of the failed batch is cached.
    EXPECT_EQ(store.read("Properties", "1"), "3");
    EXPECT_EQ(store.read("Properties", "3"), "");
    EXPECT_EQ(test::readFile(dir / "cfg/settings.ini"), before);
}

} // namespace
} // namespace ventrex
