/*
 * Tests building, writing and reading back a beacon. composeBeacon joins a locale-dependent date
 * line to weatherLine's fields, and beaconColumns cuts fields back out at fixed columns.
 * writeBeacon puts the text plus CR LF into a folder's wxaprs.txt through a temporary file that is
 * renamed over it, follows links to the real file and keeps its permissions. The write tests cover
 * refusals that keep the old file, links planted at temporary names, and leftovers of earlier or
 * killed writers. A forked writer, stopped by a seccomp trap at chosen system calls, shows what a
 * kill at each step leaves.
 */
#include <gtest/gtest.h>

#include <linux/seccomp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/Beacon.h"
#include "core/BeaconFields.h"
#include "platform/CLocaleFacts.h"
#include "tests/support/AprsDecoder.h"
#include "tests/support/Fakes.h"
#include "tests/support/SyscallFilter.h"
#include "tests/support/TempDir.h"

namespace ventrex {
namespace {

using test::makeTime;

const BeaconFields kExample{"225", "005", "012", "059", "004", "87", "10132"};

TEST(Beacon, WorkedExampleIsSeventyBytes) {
    CLocaleFacts english("en_US.UTF-8");
    const std::string text =
        composeBeacon(kExample, true, makeTime(2001, 10, 21, 15, 13), english, "SYS");
    // With only seven values the last-hour and 24-hour rain fields are unknown and written as
    // dots; "004" after "P" is the day's rain. The composed text ends without CR LF.
    EXPECT_EQ(text, "Oct 21 2001 15:13\r\n225/005g012t059r...p...P004h87b10132/Ventrex-2.71");

    test::TempDir dir;
    writeBeacon(dir.path(), text);
    const std::string file = test::readFile(dir / "wxaprs.txt");
    // The 70 bytes are the 17-byte date line, CR LF, the 49-byte weather line (36 of fields, 13 of
    // trailer) and CR LF.
    EXPECT_EQ(file.size(), 70u);
    EXPECT_EQ(file, text + "\r\n");

    const std::string manual =
        composeBeacon(kExample, false, makeTime(2001, 10, 21, 15, 13), english, "SYS");
    writeBeacon(dir.path(), manual);
    // Without the trailer: 17 + 2 + 36 + 2 = 57.
    EXPECT_EQ(test::readFile(dir / "wxaprs.txt").size(), 57u);
}

TEST(Beacon, WorkedExampleDecodesToItsValues) {
    // The expected values read the rain "004" as 0.04 inch since midnight and "10132" as tenths of
    // a millibar, converted to inches of mercury.
    const auto w = test::decodeAprs(weatherLine(kExample, true));
    ASSERT_TRUE(w.direction && w.windMph && w.gustMph && w.temperatureF);
    EXPECT_EQ(*w.direction, 225);
    EXPECT_NEAR(*w.windMph, 5 * test::kMphPerKnot, 0.06);
    EXPECT_EQ(*w.gustMph, 12);
    EXPECT_EQ(*w.temperatureF, 59);
    EXPECT_EQ(w.rainSinceMidnightIn, 0.04);
    EXPECT_EQ(w.humidity, 87);
    EXPECT_NEAR(w.barometerInHg.value_or(0), test::tenthsMbToInHg(10132), test::kInHgTolerance);
}

struct DateCase {
    const char* locale;
    std::tm time;
    const char* dateStyle;
    const char* expected;
};

// Each case pins the month name one locale gives in one date style. The day is never zero-padded,
// while the hour and minute are. Under "US", nl_NL still gives "jan" and de_DE gives "Mär" and
// "Okt".
TEST(Beacon, DateLineInRealLocales) {
    const DateCase cases[] = {
        {"en_US.UTF-8", makeTime(2001, 10, 21, 15, 13), "SYS", "Oct 21 2001 15:13"},
        {"en_US.UTF-8", makeTime(2001, 3, 1, 9, 5), "SYS", "Mar 1 2001 09:05"},
        {"en_US.UTF-8", makeTime(2001, 3, 1, 0, 0), "US", "Mar 1 2001 00:00"},
        {"nl_NL.UTF-8", makeTime(2001, 3, 1, 9, 5), "SYS", "mrt 1 2001 09:05"},
        {"nl_NL.UTF-8", makeTime(2001, 3, 1, 9, 5), "US", "Mar 1 2001 09:05"},
        {"nl_NL.UTF-8", makeTime(2001, 5, 31, 23, 59), "US", "May 31 2001 23:59"},
        {"nl_NL.UTF-8", makeTime(2001, 10, 21, 15, 13), "US", "Oct 21 2001 15:13"},
        {"nl_NL.UTF-8", makeTime(2001, 1, 2, 3, 4), "US", "jan 2 2001 03:04"},
        {"de_DE.UTF-8", makeTime(2001, 3, 1, 9, 5), "SYS", "M\xC3\xA4r 1 2001 09:05"},
        {"de_DE.UTF-8", makeTime(2001, 3, 1, 9, 5), "US", "M\xC3\xA4r 1 2001 09:05"},
        {"de_DE.UTF-8", makeTime(2001, 10, 21, 15, 13), "US", "Okt 21 2001 15:13"},
        // The Latin-1 locale writes its month names in UTF-8 too.
        {"de_DE", makeTime(2001, 3, 1, 9, 5), "SYS", "M\xC3\xA4r 1 2001 09:05"},
        {"fi_FI.UTF-8", makeTime(2001, 10, 21, 15, 13), "SYS", "loka 21 2001 15.13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.expected);
        CLocaleFacts locale(c.locale);
        const std::string line = dateLine(c.time, locale, c.dateStyle);
        EXPECT_EQ(line, c.expected);
        // The time of day is always the last five characters and equals timeOfDay for the same
        // locale, such as "15.13" in Finnish.
        EXPECT_EQ(line.substr(line.size() - 5), timeOfDay(c.time, locale));
    }
}

TEST(Beacon, FieldsAreTakenAsTheyCome) {
    // A four-character field shifts the later columns; the line is written as composed and the
    // read-back cuts it at the fixed columns.
    const BeaconFields wide{"225", "005", "012", "0059", "004", "87", "10132"};
    const std::string line = weatherLine(wide, false);
    EXPECT_EQ(line, "225/005g012t0059r...p...P004h87b10132");
    EXPECT_EQ(beaconColumns("Oct 21 2001 15:13", line).temperature, "005");
}

TEST(Beacon, ReadBackColumnsAreTheSameWithAndWithoutTrailer) {
    const auto with = beaconColumns("Oct 21 2001 15:13", weatherLine(kExample, true));
    const auto without = beaconColumns("Oct 21 2001 15:13", weatherLine(kExample, false));
    for (const auto* c : {&with, &without}) {
        EXPECT_EQ(c->time, "15:13");
        EXPECT_EQ(c->direction, "225");
        EXPECT_EQ(c->speed, "005");
        EXPECT_EQ(c->gust, "012");
        EXPECT_EQ(c->temperature, "059");
        EXPECT_EQ(c->rain, "004");
        EXPECT_EQ(c->humidity, "87");
        EXPECT_EQ(c->pressure, "10132");
    }
    // Input shorter than the columns gives empty fields instead of an error, and a date line of
    // just the time still yields it.
    const auto shortLine = beaconColumns("15:13", "225/005");
    EXPECT_EQ(shortLine.time, "15:13");
    EXPECT_EQ(shortLine.speed, "005");
    EXPECT_EQ(shortLine.gust, "");
    EXPECT_EQ(shortLine.pressure, "");
}

TEST(WriteBeacon, ReplacesALongerFileWhole) {
    test::TempDir dir;
    // The old file is longer than the new beacon, so a leftover tail would show in the comparison.
    test::writeFile(dir / "wxaprs.txt", std::string(500, 'x'));
    writeBeacon(dir.path(), "Oct 21 2001 15:13\r\nline");
    EXPECT_EQ(test::readFile(dir / "wxaprs.txt"), "Oct 21 2001 15:13\r\nline\r\n");
    // Nothing is left behind beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1);
}

struct RefusedCase {
    const char* name;
    void (*prepare)(const test::TempDir&);
    const char* reason;
};

TEST(WriteBeacon, RefusedWritesNameFileAndReasonAndKeepTheOldBeacon) {
    // The reason is the system's error text. In the folder case the write fails without a regular
    // file to keep.
    const RefusedCase cases[] = {
        {"read-only file",
         [](const test::TempDir& d) {
             test::writeFile(d / "wxaprs.txt", "old\r\n");
             chmod((d / "wxaprs.txt").c_str(), 0444);
         },
         "Permission denied"},
        {"read-only folder",
         [](const test::TempDir& d) {
             test::writeFile(d / "wxaprs.txt", "old\r\n");
             chmod(d.path().c_str(), 0555);
         },
         "Permission denied"},
        {"folder in place of the file",
         [](const test::TempDir& d) { std::filesystem::create_directory(d / "wxaprs.txt"); },
         "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        c.prepare(dir);
        try {
            writeBeacon(dir.path(), "new");
            ADD_FAILURE() << "the write should fail";
        } catch (const BeaconWriteError& e) {
            EXPECT_EQ(e.file(), dir / "wxaprs.txt");
            EXPECT_EQ(e.reason(), c.reason);
            EXPECT_EQ(std::string(e.what()), "Cannot write the beacon file " +
                                                 (dir / "wxaprs.txt").string() + ": " + c.reason);
        }
        // Only where a regular file exists can the old beacon be checked.
        if (std::filesystem::is_regular_file(dir / "wxaprs.txt")) {
            EXPECT_EQ(test::readFile(dir / "wxaprs.txt"), "old\r\n");
        }
    }
}

TEST(WriteBeacon, AMissingFolderIsRefused) {
    test::TempDir dir;
    // A folder that does not exist is refused; the test only requires the throw.
    EXPECT_THROW(writeBeacon(dir / "gone", "new"), BeaconWriteError);
}

namespace fs = std::filesystem;

fs::perms permissionsOf(const fs::path& file) {
    // The mask drops the file type and leaves only the permission bits, so a mode such as 0640
    // compares directly.
    return fs::status(file).permissions() & fs::perms::mask;
}

// The names in the folder other than the ones given.
std::vector<std::string> othersIn(const fs::path& folder, std::vector<std::string> known) {
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end())
            others.push_back(name);
    }
    return others;
}

TEST(WriteBeacon, LinksPlantedAtTheTemporaryNamesNeverLeadTheWriteElsewhere) {
    test::TempDir dir;
    test::TempDir elsewhere;
    const fs::path victim = elsewhere / "victim.txt";
    test::writeFile(victim, "keep me\n");
    test::writeFile(dir / "wxaprs.txt", "old\r\n");
    std::vector<std::string> planted;
    // Every temporary name writeBeacon may try, from attempt 0 to kBeaconTemporaryAttempts - 1, is
    // taken by a link.
    for (int attempt = 0; attempt < kBeaconTemporaryAttempts; ++attempt) {
        planted.push_back(beaconTemporaryName(attempt));
        // Links to an existing file and to one that does not exist yet.
        fs::create_symlink(attempt % 2 ? victim : elsewhere / ("new" + std::to_string(attempt)),
                           dir / planted.back());
    }

    // Every name taken: the write is refused and nothing changes anywhere.
    try {
        writeBeacon(dir.path(), "new");
        ADD_FAILURE() << "the write should fail";
    } catch (const BeaconWriteError& e) {
        // "File exists" is the EEXIST text, which shows that no attempt wrote through a link.
        EXPECT_EQ(e.reason(), "File exists");
    }
    EXPECT_EQ(test::readFile(dir / "wxaprs.txt"), "old\r\n");
    EXPECT_EQ(test::readFile(victim), "keep me\n");
    EXPECT_EQ(othersIn(elsewhere.path(), {"victim.txt"}), std::vector<std::string>{});

    // One name free: the write takes it and the planted links stay as they were.
    fs::remove(dir / planted.back());
    planted.pop_back();
    writeBeacon(dir.path(), "new");
    EXPECT_EQ(test::readFile(dir / "wxaprs.txt"), "new\r\n");
    EXPECT_EQ(test::readFile(victim), "keep me\n");
    EXPECT_EQ(othersIn(elsewhere.path(), {"victim.txt"}), std::vector<std::string>{});
    for (const auto& name : planted)
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / name))) << name;
    planted.push_back("wxaprs.txt");
    // No other name may remain besides the links and wxaprs.txt, so the freed temporary name is
    // gone again after the write.
    EXPECT_EQ(othersIn(dir.path(), planted), std::vector<std::string>{});
}

TEST(WriteBeacon, LeftoversOfAnEarlierWriteNeverBlockTheNext) {
    test::TempDir dir;
    test::writeFile(dir / "wxaprs.txt", "old\r\n");
    // What a crashed writer may have left: the name of older versions, a file and a folder at
    // names of this one (a read-only one too).
    fs::create_directory(dir / ".wxaprs.txt.new");
    // A read-only file and a folder sit at the first two temporary names, so those attempts fail
    // and later names must be used.
    test::writeFile(dir / beaconTemporaryName(0), "half");
    chmod((dir / beaconTemporaryName(0)).c_str(), 0444);
    fs::create_directory(dir / beaconTemporaryName(1));
    // Three writes in a row show that a leftover blocks no later write, and afterwards the folder
    // holds exactly the leftovers and the beacon.
    for (int poll = 0; poll < 3; ++poll) {
        writeBeacon(dir.path(), "beacon " + std::to_string(poll));
        EXPECT_EQ(test::readFile(dir / "wxaprs.txt"), "beacon " + std::to_string(poll) + "\r\n");
    }
    EXPECT_EQ(othersIn(dir.path(), {"wxaprs.txt", ".wxaprs.txt.new", beaconTemporaryName(0),
                                    beaconTemporaryName(1)}),
              std::vector<std::string>{});
}

// This runs as the SIGSYS handler, hence C linkage. SIGSTOP freezes the writer at the trapped
// call, so the parent can see it stopped.
extern "C" void stopWriter(int) {
    raise(SIGSTOP);
}

// A writer in a process of its own, stopped inside writeBeacon just before one of the given
// system calls: what a power cut or kill -9 at that moment finds. A seccomp filter makes the
// call raise SIGSYS, whose handler stops the process.
class StoppedWriter {
public:
    StoppedWriter(const fs::path& folder, const std::vector<long>& stopBefore) {
        // The child installs the handler before the filter, so the first trapped call already
        // stops it. If no filter can be installed it exits with kNoFilter, and a failing write is
        // swallowed so the child still ends with 0.
        m_pid = fork();
        if (m_pid == 0) {
            signal(SIGSYS, stopWriter);
            if (!test::filterSystemCalls(stopBefore, SECCOMP_RET_TRAP))
                _exit(kNoFilter);
            try {
                writeBeacon(folder, "half");
            } catch (...) {
            }
            _exit(0);
        }
        int status = 0;
        // WUNTRACED makes waitpid return as soon as the child stops, not only when it exits.
        waitpid(m_pid, &status, WUNTRACED);
        m_stopped = WIFSTOPPED(status);
        // m_filtered is true unless the child exited with kNoFilter. A child that stopped or ended
        // in any other way did get its filter.
        m_filtered = m_stopped || !WIFEXITED(status) || WEXITSTATUS(status) != kNoFilter;
    }
    ~StoppedWriter() { kill(); }
    StoppedWriter(const StoppedWriter&) = delete;
    StoppedWriter& operator=(const StoppedWriter&) = delete;

    // False when the process ran to its end.
    bool stopped() const { return m_stopped; }
    // Whether a writer can be stopped here at all.
    static bool possible() {
        // With no calls trapped and a folder that does not exist, the child's write fails and it
        // exits 0, so the result is true just when a filter could be installed.
        return StoppedWriter(fs::temp_directory_path() / "no-such-folder", {}).m_filtered;
    }
    // The name of the stopped child's first attempt, with its process id in it, as the test below
    // expects to find.
    std::string temporaryFile() const { return ".wxaprs.txt." + std::to_string(m_pid) + ".0"; }
    // kill -9; the process is gone once this returns.
    void kill() {
        // Only a stopped child is still there to kill; one that ran to its end was already reaped
        // by the constructor's waitpid. Since the destructor calls this, destroying a
        // StoppedWriter kills and reaps a writer that is still stopped.
        if (!m_stopped)
            return;
        ::kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_stopped = false;
    }

private:
    // Exit status for a child that could not install its filter, kept apart from the 0 of a normal
    // end.
    static constexpr int kNoFilter = 77;
    pid_t m_pid = -1;
    bool m_stopped = false;
    bool m_filtered = false;
};

// The system calls of the three moments of a write that a dead writer may have reached.
const struct StopPoint {
    const char* name;
    std::vector<long> calls;
} kStopPoints[] = {
    {"created, nothing written", {SYS_write}},
    {"written, not yet on the disk", {SYS_fsync}},
    {"on the disk, not yet renamed", test::renameCalls()},
};

TEST(WriteBeacon, WritersKilledMidWriteLeaveNothingAfterTheNextWriteButLiveOnesKeepTheirFile) {
    if (!StoppedWriter::possible())
        GTEST_SKIP() << "seccomp filters are not available here";
    test::TempDir dir;
    // An existing beacon means each writer is stopped while replacing it.
    writeBeacon(dir.path(), "old");
    std::vector<std::unique_ptr<StoppedWriter>> writers;
    for (const auto& point : kStopPoints) {
        SCOPED_TRACE(point.name);
        // Two of each: one is killed, the other still runs at the next write.
        for (int i = 0; i < 2; ++i) {
            writers.push_back(std::make_unique<StoppedWriter>(dir.path(), point.calls));
            ASSERT_TRUE(writers.back()->stopped());
            // Each writer is stopped with its temporary file present.
            EXPECT_TRUE(fs::is_regular_file(dir / writers.back()->temporaryFile()));
        }
    }
    std::vector<std::string> live{"wxaprs.txt"};
    // The first writer of each pair is killed and the second stays stopped. A stopped process
    // still exists, so its file must survive the next write.
    for (std::size_t i = 0; i < writers.size(); ++i) {
        if (i % 2 == 0)
            writers[i]->kill();
        else
            live.push_back(writers[i]->temporaryFile());
    }

    // This write must remove the killed writers' files and keep those whose process still exists.
    writeBeacon(dir.path(), "new");
    EXPECT_EQ(test::readFile(dir / "wxaprs.txt"), "new\r\n");
    for (const auto& name : live)
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_EQ(othersIn(dir.path(), live), std::vector<std::string>{});

    // Once they are gone too, the next write takes their files away.
    writers.clear();
    writeBeacon(dir.path(), "newer");
    EXPECT_EQ(othersIn(dir.path(), {"wxaprs.txt"}), std::vector<std::string>{});
    EXPECT_EQ(test::readFile(dir / "wxaprs.txt"), "newer\r\n");
}

TEST(WriteBeacon, OnlyFilesUnderTheNamesWritersGiveAreTakenAway) {
    // A process that is gone.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    const std::string gone = std::to_string(child);
    enum Kind { File, Folder, Link };
    // Only regular files named .wxaprs.txt.<id>.<n> are removed, where <id> is a process that has
    // ended and n is below kBeaconTemporaryAttempts. Names with another n, prefix or suffix or
    // extra characters are kept. So are pid 1's name and folders or links at matching names.
    const struct {
        std::string name;
        Kind kind;
        bool removed;
    } cases[] = {
        {".wxaprs.txt." + gone + ".0", File, true},
        {".wxaprs.txt." + gone + "." + std::to_string(kBeaconTemporaryAttempts - 1), File, true},
        {".wxaprs.txt." + gone + "." + std::to_string(kBeaconTemporaryAttempts), File, false},
        {".wxaprs.txt." + gone, File, false},
        {".wxaprs.txt.0" + gone + ".0", File, false},
        {".wxaprs.txt." + gone + ".0~", File, false},
        {"wxaprs.txt." + gone + ".0", File, false},
        {".wx.txt." + gone + ".0", File, false},
        {".wxaprs.txt.new", File, false},
        {".wxaprs.txt.1.0", File, false}, // init still runs
        {".wxaprs.txt." + gone + ".1", Folder, false},
        {".wxaprs.txt." + gone + ".2", Link, false},
    };
    test::TempDir dir;
    test::TempDir elsewhere;
    test::writeFile(elsewhere / "kept.txt", "kept\n");
    for (const auto& c : cases) {
        if (c.kind == File)
            test::writeFile(dir / c.name, "half");
        else if (c.kind == Folder)
            fs::create_directory(dir / c.name);
        else
            fs::create_symlink(elsewhere / "kept.txt", dir / c.name);
    }
    writeBeacon(dir.path(), "new");
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(fs::symlink_status(dir / c.name)), !c.removed) << c.name;
    EXPECT_EQ(test::readFile(elsewhere / "kept.txt"), "kept\n");
}

// A link at wxaprs.txt is followed through any chain to the real file, which gets the beacon while
// the link stays as it was. Neither folder may be left with a temporary file, and a dangling link
// into an existing folder makes the target file.
TEST(WriteBeacon, ALinkedBeaconStaysALinkAndItsFileGetsTheBeacon) {
    const struct {
        const char* name;
        // Makes the link(s) in the start folder to the client's folder; returns the file that
        // must get the beacon.
        fs::path (*link)(const fs::path& start, const fs::path& client);
    } cases[] = {
        {"absolute link",
         [](const fs::path& start, const fs::path& client) {
             test::writeFile(client / "wx.txt", "old\r\n");
             fs::create_symlink(client / "wx.txt", start / "wxaprs.txt");
             return client / "wx.txt";
         }},
        {"relative link",
         [](const fs::path& start, const fs::path& client) {
             test::writeFile(client / "wx.txt", "old\r\n");
             fs::create_symlink(fs::relative(client / "wx.txt", start), start / "wxaprs.txt");
             return client / "wx.txt";
         }},
        {"chain of links, the second relative to its own folder",
         [](const fs::path& start, const fs::path& client) {
             test::writeFile(client / "wx.txt", "old\r\n");
             // The relative target "wx.txt" resolves against the link's own folder, the client
             // folder, not the start folder.
             fs::create_symlink("wx.txt", client / "current");
             fs::create_symlink(client / "current", start / "wxaprs.txt");
             return client / "wx.txt";
         }},
        {"dangling link into an existing folder",
         [](const fs::path& start, const fs::path& client) {
             fs::create_symlink(client / "wx.txt", start / "wxaprs.txt");
             return client / "wx.txt";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir start;
        test::TempDir client;
        const fs::path file = c.link(start.path(), client.path());
        // The link's target text is kept to check that the write leaves it unchanged.
        const fs::path link = fs::read_symlink(start / "wxaprs.txt");
        writeBeacon(start.path(), "Oct 21 2001 15:13\r\nline");
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(start / "wxaprs.txt")));
        EXPECT_EQ(fs::read_symlink(start / "wxaprs.txt"), link);
        EXPECT_EQ(test::readFile(file), "Oct 21 2001 15:13\r\nline\r\n");
        EXPECT_EQ(test::readFile(start / "wxaprs.txt"), "Oct 21 2001 15:13\r\nline\r\n");
        EXPECT_EQ(othersIn(start.path(), {"wxaprs.txt"}), std::vector<std::string>{});
        EXPECT_EQ(othersIn(client.path(), {"wx.txt", "current"}), std::vector<std::string>{});
    }
}

TEST(WriteBeacon, LinksThatLeadNowhereUsableAreRefused) {
    test::TempDir dir;
    // A link into a folder that does not exist.
    fs::create_symlink(dir / "gone" / "wx.txt", dir / "wxaprs.txt");
    EXPECT_THROW(writeBeacon(dir.path(), "new"), BeaconWriteError);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "wxaprs.txt")));
    EXPECT_FALSE(fs::exists(dir / "gone"));

    // A loop of links.
    fs::remove(dir / "wxaprs.txt");
    fs::create_symlink("other", dir / "wxaprs.txt");
    fs::create_symlink("wxaprs.txt", dir / "other");
    try {
        writeBeacon(dir.path(), "new");
        ADD_FAILURE() << "the write should fail";
    } catch (const BeaconWriteError& e) {
        // Comparing with generic_category's text for ELOOP matches whatever wording the platform
        // gives.
        EXPECT_EQ(e.reason(), std::generic_category().message(ELOOP));
    }

    // A read-only file behind a link, and a file behind a link in a read-only folder.
    test::TempDir client;
    fs::remove(dir / "wxaprs.txt");
    test::writeFile(client / "wx.txt", "old\r\n");
    fs::create_symlink(client / "wx.txt", dir / "wxaprs.txt");
    // The first pair is a read-only file in a writable folder, and the second a writable file in a
    // read-only folder. Either way the error names the resolved file, not the link.
    for (const auto& [fileMode, folderMode] : {std::pair{0444, 0755}, std::pair{0644, 0555}}) {
        chmod((client / "wx.txt").c_str(), static_cast<mode_t>(fileMode));
        chmod(client.path().c_str(), static_cast<mode_t>(folderMode));
        try {
            writeBeacon(dir.path(), "new");
            ADD_FAILURE() << "the write should fail";
        } catch (const BeaconWriteError& e) {
            EXPECT_EQ(e.file(), client / "wx.txt");
            EXPECT_EQ(e.reason(), "Permission denied");
        }
        // The folder is made writable again so the file can be checked and the temporary folder
        // removed.
        chmod(client.path().c_str(), 0755);
        EXPECT_EQ(test::readFile(client / "wx.txt"), "old\r\n");
    }
}

TEST(WriteBeacon, TheReplacedFileKeepsItsPermissions) {
    for (const auto mode : {fs::perms(0640), fs::perms(0604), fs::perms(0600), fs::perms(0664)}) {
        SCOPED_TRACE(static_cast<int>(mode));
        test::TempDir dir;
        test::TempDir client;
        test::writeFile(dir / "wxaprs.txt", "old\r\n");
        fs::permissions(dir / "wxaprs.txt", mode);
        test::writeFile(client / "wx.txt", "old\r\n");
        fs::permissions(client / "wx.txt", mode);
        fs::create_symlink(client / "wx.txt", dir / "linked.txt");

        writeBeacon(dir.path(), "new");
        EXPECT_EQ(permissionsOf(dir / "wxaprs.txt"), mode);
        // The rename puts the link in place of wxaprs.txt, so the second write goes through the
        // link.
        fs::rename(dir / "linked.txt", dir / "wxaprs.txt");
        writeBeacon(dir.path(), "new");
        EXPECT_EQ(permissionsOf(client / "wx.txt"), mode);
        EXPECT_EQ(test::readFile(client / "wx.txt"), "new\r\n");
    }

    // A new beacon is made as any new file is, by the umask.
    test::TempDir dir;
    // Under umask 022 a new beacon is expected to get 0644, and the old mask is restored right
    // after the write.
    const mode_t mask = ::umask(022);
    writeBeacon(dir.path(), "new");
    ::umask(mask);
    EXPECT_EQ(permissionsOf(dir / "wxaprs.txt"), fs::perms(0644));
}

TEST(BeaconFields, FixedWidthsDecodeCorrectly) {
    const struct {
        double temperature;
        const char* field;
    } temperatures[] = {{72, "072"}, {-5, "-05"},   {-13, "-13"},  {-120, "-99"},
                        {0, "000"},  {-0.4, "000"}, {72.5, "072"}, {1200, "999"}};
    for (const auto& t : temperatures) {
        SCOPED_TRACE(t.field);
        EXPECT_EQ(temperatureField(t.temperature), t.field);
    }
    EXPECT_EQ(humidityField(5), "05");
    // Humidity 100 and anything above it are written "00". A text humidity must be two digits
    // after at most a leading space, and " 0" is refused.
    EXPECT_EQ(humidityField(100), "00");
    EXPECT_EQ(humidityField(104), "00");
    EXPECT_EQ(humidityFieldOfText(" 5"), "05");
    EXPECT_EQ(humidityFieldOfText("  "), "..");
    EXPECT_EQ(humidityFieldOfText(""), "..");
    EXPECT_EQ(humidityFieldOfText("x1"), "..");
    EXPECT_EQ(humidityFieldOfText("00"), "00");
    EXPECT_EQ(humidityFieldOfText(" 0"), "..");
    EXPECT_EQ(humidityField(0.4), "..");
    // Pressure text longer than five characters, or negative, becomes dots, while "9987" is
    // zero-padded to "09987". Rain is clamped at 999, and a direction over 360 is unknown.
    EXPECT_EQ(pressureField("101325"), ".....");
    EXPECT_EQ(rainField(1000), "999");
    EXPECT_EQ(rainField(4), "004");
    EXPECT_EQ(directionField(361), "...");
    EXPECT_EQ(directionField(45), "045");
    EXPECT_EQ(speedField(12.5), "012");
    EXPECT_EQ(pressureField("9987"), "09987");
    EXPECT_EQ(pressureField("-50"), ".....");

    // What the decoder makes of such lines.
    const auto w =
        test::decodeAprs(weatherLine({"...", "005", "012", "-05", "999", "05", "09987"}, true));
    EXPECT_FALSE(w.direction.has_value());
    EXPECT_EQ(w.temperatureF, -5);
    EXPECT_EQ(w.rainSinceMidnightIn, 9.99);
    EXPECT_EQ(w.humidity, 5);
    EXPECT_NEAR(w.barometerInHg.value_or(0), test::tenthsMbToInHg(9987), test::kInHgTolerance);
    const auto unknownHumidity =
        test::decodeAprs(weatherLine({"270", "010", "015", "072", "000", "..", "10132"}, true));
    EXPECT_FALSE(unknownHumidity.humidity.has_value());
    EXPECT_NEAR(unknownHumidity.barometerInHg.value_or(0), test::tenthsMbToInHg(10132),
                test::kInHgTolerance);
}

} // namespace
} // namespace ventrex
