/*
 * Runs the beacon command end to end, mostly as the installed program started in a temporary
 * folder, and checks its standard output, standard error and exit status. A fresh beacon file
 * yields its weather line. With --position, that line gains an APRS position prefix stamped with
 * the file's modification time. A file that is missing, malformed or too old, or that is not a
 * regular file, is refused with status 1 and one line on stderr. A wrong command line gives status
 * 2 and a pointer to --help.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "beacon/BeaconCommand.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TempDir.h"

namespace ventrex {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The weather line as the command should print it back, trailer included; only the newline it is
// printed with differs.
const std::string kWeather = "225/005g012t059r000p000P004h87b10132/Ventrex-2.71";
// A whole beacon file: the date line and the weather line, each ended by CR LF.
const std::string kBeacon = "Oct 21 2001 15:13\r\n" + kWeather + "\r\n";

// The installed command, started in the folder with the arguments, as an APRS client starts it.
test::ProgramEnd runBeacon(const fs::path& folder, const std::vector<std::string>& args) {
    // The program path goes first, as argv[0], and the given arguments follow in their order.
    std::vector<std::string> argv{VENTREX_BEACON_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    return test::runProgram(argv, folder);
}

class BeaconCommand : public ::testing::Test {
protected:
    // Sets the file's modification time the given number of minutes back.
    void age(const fs::path& file, std::chrono::seconds age) {
        // The duration is subtracted from the present, so a negative one dates the file into the
        // future, as ahead.txt needs. Any chrono unit converts, so 31min and -10min - 30s both
        // work.
        fs::last_write_time(file, fs::file_time_type::clock::now() - age);
    }

    // Each test gets a fresh folder, so names such as wxaprs.txt never clash between tests.
    test::TempDir dir;
};

TEST_F(BeaconCommand, PrintsTheWeatherLineOfAFreshBeacon) {
    test::writeFile(dir / "wxaprs.txt", kBeacon);
    // With no arguments the command reads wxaprs.txt from the folder it was started in.
    const test::ProgramEnd run = runBeacon(dir.path(), {});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, kWeather + "\n");
    EXPECT_EQ(run.err, "");
    // The manual save's beacon has no trailer, and its unknown values are dots.
    test::writeFile(dir / "manual.txt",
                    "Mar 1 2001 09:05\r\n.../...g...t-05r000p000P...h..b.....\r\n");
    // A file named on the command line is read instead of wxaprs.txt.
    const test::ProgramEnd manual = runBeacon(dir.path(), {"manual.txt"});
    EXPECT_EQ(manual.status, 0) << manual.err;
    EXPECT_EQ(manual.out, ".../...g...t-05r000p000P...h..b.....\n");
}

TEST_F(BeaconCommand, PrintsTheWholeFieldWithPositionAndTheFilesTime) {
    const fs::path file = dir / "wxaprs.txt";
    test::writeFile(file, kBeacon);
    // 2001-10-21 15:13:40 UTC, given as the clock the command runs at too.
    const std::time_t written = 1003677220;
    fs::last_write_time(
        file, fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(written)));
    // Called in-process with a clock two minutes after the file's time, so the file counts as
    // fresh. The prefix 211513z is day 21, hour 15 and minute 13 of the file's time, not of the
    // clock.
    const auto result =
        runBeaconCommand({"--position", "42^37.14N", "071^20.83W", file.string()}, written + 120);
    EXPECT_EQ(result.status, 0) << result.error;
    EXPECT_EQ(result.output, "@211513z4237.14N/07120.83W_" + kWeather + "\n");

    // Through the program, with decimal degrees to the south and east.
    age(file, 0s);
    const test::ProgramEnd run = runBeacon(dir.path(), {"--position", "-33.869", "151.209333"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The 27 is "@" (1), six time digits (6), "z" (1), the 8-character latitude, "/" (1), the
    // 9-character longitude and "_" (1). Adding the weather line and the newline gives the whole
    // size.
    ASSERT_EQ(run.out.size(), 27 + kWeather.size() + 1) << run.out;
    EXPECT_EQ(run.out.substr(0, 1), "@");
    // The time digits depend on the wall clock, so only what follows them is compared. For
    // example, -33.869 is 33 degrees and 0.869 × 60 = 52.14 minutes south, and 151.209333 gives
    // 0.209333 × 60 = 12.56 minutes east.
    EXPECT_EQ(run.out.substr(7), "z3352.14S/15112.56E_" + kWeather + "\n");
    EXPECT_EQ(run.err, "");
}

// Each refusal prints nothing, exits 1 and says why in one line.
TEST_F(BeaconCommand, RefusesWithOneLineAndNoOutput) {
    test::writeFile(dir / "dateonly.txt", "Oct 21 2001 15:13\r\n");
    test::writeFile(dir / "wrongfield.txt",
                    "Oct 21 2001 15:13\r\n225/005g012t0-5r000p000P004h87b10132/Ventrex-2.71\r\n");
    test::writeFile(dir / "stale.txt", kBeacon);
    // 31 minutes is one more than the default --max-age of 30, as the expected message shows.
    age(dir / "stale.txt", 31min);
    test::writeFile(dir / "old.txt", kBeacon);
    age(dir / "old.txt", 121min);
    test::writeFile(dir / "ahead.txt", kBeacon);
    // The file is 10.5 minutes ahead, and the expected message reports it as 10 whole minutes.
    age(dir / "ahead.txt", -10min - 30s);
    test::writeFile(dir / "unreadable.txt", kBeacon);
    // With no permission bits, any reader but root gets EACCES when it opens the file.
    fs::permissions(dir / "unreadable.txt", fs::perms::none);
    fs::create_directory(dir / "folder");
    // A FIFO is not a regular file and must be refused in the same way as a folder.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);

    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // The --position case shows that the age check still applies when a position is given. The
    // folder and fifo cases show that a name that exists but is no regular file is refused before
    // anything is read.
    std::vector<Case> cases = {
        {{}, "wxaprs.txt: No such file or directory"},
        {{"dateonly.txt"}, "dateonly.txt is not a weather beacon: it holds only the date line"},
        {{"wrongfield.txt"},
         "wrongfield.txt is not a weather beacon: the temperature \"0-5\" is "
         "not a field of the weather line (column 13)"},
        {{"stale.txt"}, "stale.txt is too old: written 31 minutes ago, more than --max-age 30"},
        {{"--max-age", "120", "old.txt"},
         "old.txt is too old: written 121 minutes ago, more than --max-age 120"},
        {{"--position", "42.6", "-71.3", "stale.txt"},
         "stale.txt is too old: written 31 minutes ago, more than --max-age 30"},
        {{"ahead.txt"}, "ahead.txt is dated 10 minutes ahead of the clock"},
        {{"folder"}, "folder: not a regular file"},
        {{"fifo"}, "fifo: not a regular file"},
    };
    // Root reads any file.
    if (geteuid() != 0)
        cases.push_back({{"unreadable.txt"}, "unreadable.txt: Permission denied"});
    for (const auto& c : cases) {
        // The expected message labels a failure, because the arguments alone can be empty.
        SCOPED_TRACE(c.error);
        const test::ProgramEnd run = runBeacon(dir.path(), c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        // Every message starts with the program name and ends in exactly one newline.
        EXPECT_EQ(run.err, "ventrex-beacon: " + c.error + "\n");
    }
    // A longer --max-age lets the stale file through.
    EXPECT_EQ(runBeacon(dir.path(), {"--max-age=60", "stale.txt"}).out, kWeather + "\n");
}

TEST_F(BeaconCommand, ExplainsAWrongCommandLine) {
    test::writeFile(dir / "wxaprs.txt", kBeacon);
    // Both "--max-age N" and "--max-age=N" are accepted forms. The latitude must come before the
    // longitude, so the swapped pair fails on its first value.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--max-age"}, "--max-age needs a number of minutes"},
        {{"--max-age", "0"}, "--max-age takes whole minutes, 1 or more, not \"0\""},
        {{"--max-age=2.5"}, "--max-age takes whole minutes, 1 or more, not \"2.5\""},
        {{"--position", "42.6"}, "--position needs a latitude and a longitude"},
        {{"--position", "071^20.83W", "42^37.14N"},
         "\"071^20.83W\" is not a latitude such as 42^37.14N or 42.619"},
        {{"--position", "42.6", "200"}, "\"200\" is not a longitude such as 071^20.83W or -71.347"},
        {{"--verbose"}, "unknown option --verbose"},
        {{"a.txt", "b.txt"}, "only one beacon file, please: b.txt"},
    };
    for (const auto& [args, error] : cases) {
        SCOPED_TRACE(error);
        const test::ProgramEnd run = runBeacon(dir.path(), args);
        // Status 2 keeps command-line mistakes apart from refused beacon files, which give status
        // 1.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "ventrex-beacon: " + error + " (see ventrex-beacon --help)\n");
    }
    const test::ProgramEnd help = runBeacon(dir.path(), {"--help"});
    EXPECT_EQ(help.status, 0);
    // --help prints on stdout, exits 0 and gives exactly the text of beaconCommandHelp().
    EXPECT_EQ(help.out, beaconCommandHelp());
}

} // namespace
} // namespace ventrex
