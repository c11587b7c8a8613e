/*
 * Checks stateFolder and historyFile, which place the history database under an absolute
 * XDG_STATE_HOME or HOME/.local/state. It also checks SqliteWeatherHistory, which stores
 * HistoryRow entries in SQLite and gives them back in time order through since. The tests cover
 * rows kept across a reopen with unset readings as null, pruning, WAL mode, and HistoryError
 * naming a file that cannot be opened.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "platform/SqliteWeatherHistory.h"
#include "platform/StatePaths.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace ventrex {
namespace {

// Sets wind, temperature and rain and leaves the other readings unset; the negative and fractional
// values show that doubles pass through the store unchanged.
HistoryRow rowAt(std::int64_t time) {
    HistoryRow row;
    row.time = time;
    row.source = "monitor2";
    row.windMph = 12;
    row.temperatureF = -3.5;
    row.rainTotalInches = 0.42;
    return row;
}

TEST(StatePaths, TheStateFolderFollowsXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        std::filesystem::path folder;
    };
    const Case cases[] = {
        {"/xdg", "/home/op", "/xdg/ventrex"},
        {"relative", "/home/op", "/home/op/.local/state/ventrex"},
        {nullptr, "/home/op", "/home/op/.local/state/ventrex"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)"));
        test::ScopedEnv xdg("XDG_STATE_HOME", c.xdg);
        test::ScopedEnv home("HOME", c.home);
        EXPECT_EQ(stateFolder(), c.folder);
        // historyFile is history.sqlite3 inside stateFolder, or empty when the folder is.
        EXPECT_EQ(historyFile(), c.folder.empty() ? c.folder : c.folder / "history.sqlite3");
    }
}

TEST(SqliteWeatherHistory, KeepsRowsAcrossReopeningWithUnknownValuesAsNull) {
    test::TempDir dir;
    const auto file = dir / "state/ventrex/history.sqlite3"; // folders made on first use
    HistoryRow second = rowAt(2000);
    second.source = "file";
    // Clearing windMph makes the second row store a null wind, while humidity is set only here, so
    // the first row reads back without it.
    second.windMph.reset();
    second.humidity = 87;
    {
        SqliteWeatherHistory history(file);
        history.record(second);
        history.record(rowAt(1000)); // out of order: read back by time
    }
    SqliteWeatherHistory reopened(file);
    const auto rows = reopened.since(0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].time, 1000);
    EXPECT_EQ(rows[0].windMph, 12.0);
    EXPECT_EQ(rows[0].temperatureF, -3.5);
    EXPECT_EQ(rows[0].rainTotalInches, 0.42);
    EXPECT_FALSE(rows[0].humidity);
    EXPECT_EQ(rows[1].source, "file");
    EXPECT_FALSE(rows[1].windMph);
    EXPECT_EQ(rows[1].humidity, 87.0);
    // since(1001) drops the row at 1000 and keeps the row at 2000.
    EXPECT_EQ(reopened.since(1001).size(), 1u);

    // WAL, so a reader never waits for the poller.
    sqlite3* db = nullptr;
    // A separate raw SQLite connection can read journal_mode because WAL mode is kept in the
    // database file itself.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST(SqliteWeatherHistory, PrunesRowsOlderThanEightDaysBeforeTheNewest) {
    test::TempDir dir;
    SqliteWeatherHistory history(dir / "h.sqlite3");
    // One day is 86400 seconds.
    const std::int64_t day = 24 * 3600;
    history.record(rowAt(0));
    history.record(rowAt(day));
    history.record(rowAt(9 * day)); // 0 is now more than 8 days old, day is exactly 8
    const auto rows = history.since(0);
    ASSERT_EQ(rows.size(), 2u);
    // The newest row is at 9 days: the row at 0 lies 9 days before it and is pruned, while the row
    // at one day lies exactly 8 days before it and stays.
    EXPECT_EQ(rows[0].time, day);
}

TEST(SqliteWeatherHistory, AStoreThatCannotBeOpenedSaysWhichFile) {
    test::TempDir dir;
    // A file named "blocker" stands where the database's folder would be created, so opening fails
    // and the message must name the path.
    test::writeFile(dir / "blocker", "a file where the folder should be");
    try {
        SqliteWeatherHistory history(dir / "blocker/history.sqlite3");
        FAIL() << "opened";
    } catch (const HistoryError& e) {
        EXPECT_NE(std::string(e.what()).find("blocker/history.sqlite3"), std::string::npos)
            << e.what();
    }
    // 4096 bytes of 'x' are not a SQLite database, so the constructor must throw rather than hand
    // back a store.
    test::writeFile(dir / "garbage.sqlite3", std::string(4096, 'x'));
    EXPECT_THROW(SqliteWeatherHistory(dir / "garbage.sqlite3"), HistoryError);
}

} // namespace
} // namespace ventrex
