// The time of the last accepted upload in the state folder, and the settings file that becomes
// its owner's alone once it holds a passcode.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/UploadSettings.h"
#include "platform/IniSettingsStore.h"
#include "platform/UploadLogFile.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace ventrex {
namespace {

namespace fs = std::filesystem;

TEST(UploadLogFile, KeepsTheTimeInTheStateFolderFromOneRunToTheNext) {
    test::TempDir dir;
    const test::ScopedEnv state("XDG_STATE_HOME", dir.path().c_str());
    {
        UploadLogFile log;
        EXPECT_EQ(log.file(), dir / "ventrex/last-upload");
        EXPECT_FALSE(log.lastAccepted());
        log.accepted(1003677220);
    }
    EXPECT_EQ(test::readFile(dir / "ventrex/last-upload"), "1003677220\n");
    UploadLogFile again;
    EXPECT_EQ(again.lastAccepted(), 1003677220);
    again.accepted(1003677820);
    EXPECT_EQ(again.lastAccepted(), 1003677820);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "ventrex"), fs::directory_iterator()), 1);
}

TEST(UploadLogFile, AGarbledFileKnowsOfNoUpload) {
    test::TempDir dir;
    for (const char* text : {"", "soon\n", "-5\n"}) {
        SCOPED_TRACE(text);
        test::writeFile(dir / "last-upload", text);
        EXPECT_FALSE(UploadLogFile(dir / "last-upload").lastAccepted());
    }
}

TEST(UploadLogFile, WithoutAStateFolderTheTimeLastsTheRun) {
    const test::ScopedEnv state("XDG_STATE_HOME", nullptr);
    const test::ScopedEnv home("HOME", nullptr);
    UploadLogFile log;
    EXPECT_TRUE(log.file().empty());
    log.accepted(42);
    EXPECT_EQ(log.lastAccepted(), 42);
}

TEST(UploadLogFile, ATimeThatCannotBeKeptIsReportedWithItsFile) {
    test::TempDir dir;
    // The state folder's place is taken by a file.
    test::writeFile(dir / "ventrex", "");
    UploadLogFile log(dir / "ventrex/last-upload");
    try {
        log.accepted(42);
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what())
                      .rfind("The time of the upload could not be kept in " +
                                 (dir / "ventrex/last-upload").string() + ": ",
                             0),
                  0u)
            << error.what();
    }
}

mode_t modeOf(const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info.st_mode & 0777;
}

TEST(IniSettingsStore, ThePasscodeMakesTheFileItsOwnersAlone) {
    test::TempDir dir;
    const fs::path file = dir / "ventrex/settings.ini";
    IniSettingsStore store(QString::fromStdString(file.string()));
    const mode_t umask = ::umask(022);
    UploadSettings settings;
    settings[UploadKey::Callsign] = "CW1234";
    writeUploadSettings(store, settings);
    // No secret yet: the file is as readable as any other settings file.
    EXPECT_EQ(modeOf(file), 0644u);

    settings[UploadKey::Callsign] = "N0CALL";
    settings[UploadKey::Passcode] = "13023";
    writeUploadSettings(store, settings);
    EXPECT_EQ(modeOf(file), 0600u);
    // Later saves, which replace the file, keep it so.
    store.write("Properties", "3", "10");
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(readUploadSettings(IniSettingsStore(QString::fromStdString(file.string()))),
              settings);
    ::umask(umask);

    // A new file that is to hold a passcode is never readable by others, not even for a moment.
    const fs::path fresh = dir / "fresh/settings.ini";
    IniSettingsStore freshStore(QString::fromStdString(fresh.string()));
    freshStore.makePrivate();
    EXPECT_EQ(modeOf(fresh), 0600u);
}

} // namespace
} // namespace ventrex
