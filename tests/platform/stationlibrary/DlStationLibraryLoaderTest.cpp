/*
 * Checks the loader that opens the station library with dlopen and resolves its operations, using
 * fake libraries built with a full, partial or older set of them. Each test builds a loader from
 * one path, a list of candidates or the default candidates, then calls library(). That call
 * returns null with a failure text when no candidate loads, and tries again on a later call.
 * callsSeen reads the fake's own call log to show that each call reached the library with its
 * arguments intact.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "platform/DlStationLibraryLoader.h"
#include "tests/support/TempDir.h"

namespace ventrex {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The calls the fake library has seen, read through its own handle.
std::string callsSeen(const fs::path& file) {
    // RTLD_NOLOAD gives a handle only to a library already loaded in the process, so the log read
    // is the one the loader's calls wrote to; dlclose drops the extra reference this takes.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return "<not loaded>";
    auto log = reinterpret_cast<const char* (*)()>(dlsym(handle, "FakeCallLog"));
    std::string calls = log != nullptr ? log() : "<no log>";
    dlclose(handle);
    return calls;
}

TEST(DlStationLibraryLoader, PassesArgumentsAndResultsWithTheirTypes) {
    DlStationLibraryLoader loader{fs::path(FAKE_LIBRARY)};
    StationLibrary* library = loader.library();
    ASSERT_NE(library, nullptr) << loader.failure();
    EXPECT_EQ(loader.library(), library); // loaded once

    library->OpenCommPort(3, 19200);
    EXPECT_FLOAT_EQ(library->GetOutsideTemp(), 72.5f);
    EXPECT_FLOAT_EQ(library->GetBarometer(), 29.92f);
    EXPECT_FLOAT_EQ(library->GetWindSpeed(), 12.5f);
    EXPECT_FLOAT_EQ(library->GetHiWindSpeed(), 20.25f);
    EXPECT_EQ(library->GetWindDirection(), 271);
    EXPECT_FLOAT_EQ(library->GetDailyRain(), 0.12f);
    EXPECT_EQ(library->GetRainCal(), 100);
    EXPECT_EQ(library->GetOutsideHumidity(), -45); // the sign survives the 16-bit result
    EXPECT_FLOAT_EQ(library->GetRainLastHour(), 0.5f);
    EXPECT_FLOAT_EQ(library->GetRainLast24Hours(), 12.75f);
    EXPECT_EQ(library->GetStationType(), kMonitor2StationType);
    library->CloseCommPort();
    library->ClearDailyRain();
    library->ClearHiWindSpeed();
    // The log records calls in order, with OpenCommPort's arguments as the library received them,
    // so a wrong port, baud or signature would show here.
    EXPECT_EQ(callsSeen(FAKE_LIBRARY),
              "OpenCommPort(3,19200);GetOutsideTemp;GetBarometer;GetWindSpeed;GetHiWindSpeed;"
              "GetWindDirection;GetDailyRain;GetRainCal;GetOutsideHumidity;GetRainLastHour;"
              "GetRainLast24Hours;GetStationType;CloseCommPort;ClearDailyRain;ClearHiWindSpeed;");
}

// A library from before the rain of the last hour and day (an old copy left beside the
// program) still reads the station; those two figures are unknown, never zero.
TEST(DlStationLibraryLoader, AnOlderLibraryReadsTheStationWithoutTheRainWindows) {
    std::string why;
    const auto older = DlStationLibrary::load(OLDER_LIBRARY, &why);
    ASSERT_NE(older, nullptr) << why;
    EXPECT_FALSE(older->hasRainWindows());
    older->OpenCommPort(1, 2400);
    EXPECT_FLOAT_EQ(older->GetOutsideTemp(), 72.5f);
    // The older build lacks these operations, so the loaded library answers them itself with
    // kUnknownRainWindow, and the log below has no entry for them.
    EXPECT_EQ(older->GetRainLastHour(), StationLibrary::kUnknownRainWindow);
    EXPECT_EQ(older->GetRainLast24Hours(), StationLibrary::kUnknownRainWindow);
    EXPECT_EQ(older->GetStationType(), kUnknownStationType); // came with them
    older->ClearDailyRain();
    EXPECT_EQ(callsSeen(OLDER_LIBRARY), "OpenCommPort(1,2400);GetOutsideTemp;ClearDailyRain;");

    // Where the program looks, it is loaded like any other.
    DlStationLibraryLoader loader{fs::path(OLDER_LIBRARY)};
    ASSERT_NE(loader.library(), nullptr) << loader.failure();
    EXPECT_EQ(loader.library()->GetRainLastHour(), StationLibrary::kUnknownRainWindow);
}

TEST(DlStationLibraryLoader, LooksBesideTheProgramFirst) {
    // The complete fake is built beside this test program as libweatherlink.so.
    const auto candidates = DlStationLibraryLoader::defaultCandidates();
    // Two candidates in order: the file beside the running executable, found through
    // /proc/self/exe, then an absolute path with the same file name.
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0],
              fs::read_symlink("/proc/self/exe").parent_path() / "libweatherlink.so");
    EXPECT_EQ(candidates[1].filename(), "libweatherlink.so");
    EXPECT_TRUE(candidates[1].is_absolute());

    DlStationLibraryLoader loader;
    ASSERT_NE(loader.library(), nullptr) << loader.failure();
    // The default loader takes the first candidate, which is the fake built beside the test.
    EXPECT_TRUE(fs::equivalent(FAKE_LIBRARY, candidates[0]));
}

TEST(DlStationLibraryLoader, CannotBeLoaded) {
    TempDir dir;
    test::writeFile(dir / "libweatherlink.so", "not a shared library\n");
    struct Case {
        const char* what;
        fs::path file;
        const char* reason;
    };
    // Each case gives a text the failure must contain; for a library without ClearDailyRain it is
    // the name of that unresolved operation.
    const Case cases[] = {
        {"missing file", dir / "absent/libweatherlink.so", "missing"},
        {"file that does not load", dir / "libweatherlink.so", ""},
        {"missing operation", BROKEN_LIBRARY, "ClearDailyRain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DlStationLibraryLoader loader{c.file};
        EXPECT_EQ(loader.library(), nullptr);
        EXPECT_FALSE(loader.failure().empty());
        EXPECT_NE(loader.failure().find(c.reason), std::string::npos) << loader.failure();
    }
}

TEST(DlStationLibraryLoader, NextAttemptFindsALibraryPutInPlaceMeanwhile) {
    TempDir dir;
    const fs::path file = dir / "libweatherlink.so";
    DlStationLibraryLoader loader{file};
    // A failed attempt is not final: the next library() call tries again, finds the copied file
    // and clears the failure text.
    EXPECT_EQ(loader.library(), nullptr);
    fs::copy_file(FAKE_LIBRARY, file);
    ASSERT_NE(loader.library(), nullptr) << loader.failure();
    EXPECT_TRUE(loader.failure().empty());
}

TEST(DlStationLibraryLoader, SkipsABrokenCandidateForTheNext) {
    // The broken library lacks ClearDailyRain, so it is rejected and the loader moves on to the
    // complete fake.
    DlStationLibraryLoader loader{std::vector<fs::path>{BROKEN_LIBRARY, FAKE_LIBRARY}};
    StationLibrary* library = loader.library();
    ASSERT_NE(library, nullptr) << loader.failure();
    library->ClearDailyRain(); // only the complete one has it
    EXPECT_NE(callsSeen(FAKE_LIBRARY).find("ClearDailyRain"), std::string::npos);
}

#ifdef STATION_LIBRARY
// Runs only when the build names its own station library, which must load and carry the rain
// windows.
TEST(DlStationLibraryLoader, LoadsTheProgramsOwnStationLibrary) {
    DlStationLibraryLoader loader{fs::path(STATION_LIBRARY)};
    EXPECT_NE(loader.library(), nullptr) << loader.failure();
    const auto own = DlStationLibrary::load(STATION_LIBRARY);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->hasRainWindows());
}
#endif

} // namespace
} // namespace ventrex
