/*
 * Stores weather polls as rows of one SQLite table, with one column for each optional HistoryRow
 * field. The constructor opens or creates the file, switches it to WAL, creates the table and adds
 * columns that an older table lacks. After that, record() inserts a row and deletes rows more than
 * kKeptSeconds older than it, and since() reads rows back in time order. kValueMembers ties struct
 * fields to column positions, so kInsert and kSelect must list those columns in the same order.
 * Every SQLite failure becomes a HistoryError through fail().
 */
#include "platform/SqliteWeatherHistory.h"

#include <sqlite3.h>

#include <array>
#include <memory>
#include <system_error>

namespace ventrex {

namespace {

// Both statements use IF NOT EXISTS, so running the schema on every open changes nothing on an
// existing file; the index serves the time ranges of since() and the prune.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS polls (
    time          INTEGER NOT NULL,
    source        TEXT    NOT NULL,
    wind_dir      REAL,
    wind_mph      REAL,
    gust_mph      REAL,
    temp_f        REAL,
    rain_1h_in    REAL,
    rain_24h_in   REAL,
    rain_day_in   REAL,
    humidity      REAL,
    pressure_hpa  REAL,
    rain_total_in REAL,
    rain_cleared_in REAL
);
CREATE INDEX IF NOT EXISTS polls_by_time ON polls(time);
)";

// Columns that came after the first schema, for a store that an earlier version made.
constexpr std::array<const char*, 1> kAddedColumns = {"rain_cleared_in"};

// The optional columns in the order of the schema, after time and source.
constexpr std::array kValueMembers = {
    &HistoryRow::windDirection,
    &HistoryRow::windMph,
    &HistoryRow::gustMph,
    &HistoryRow::temperatureF,
    &HistoryRow::rainLastHourInches,
    &HistoryRow::rainLast24HoursInches,
    &HistoryRow::rainOfDayInches,
    &HistoryRow::humidity,
    &HistoryRow::pressureHpa,
    &HistoryRow::rainTotalInches,
    &HistoryRow::rainClearedInches,
};

// Placeholder 1 is time and 2 is source; from 3 on they follow kValueMembers, which record()
// relies on when it counts columns from 3.
constexpr const char* kInsert =
    "INSERT INTO polls (time, source, wind_dir, wind_mph, gust_mph, temp_f, rain_1h_in, "
    "rain_24h_in, rain_day_in, humidity, pressure_hpa, rain_total_in, rain_cleared_in) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// Ordering by rowid after time keeps rows with equal times in insertion order; since() reads
// columns from index 2 on in kValueMembers order.
constexpr const char* kSelect =
    "SELECT time, source, wind_dir, wind_mph, gust_mph, temp_f, rain_1h_in, rain_24h_in, "
    "rain_day_in, humidity, pressure_hpa, rain_total_in, rain_cleared_in FROM polls "
    "WHERE time >= ? "
    "ORDER BY time, rowid";
// Only strictly older rows go: a row exactly kKeptSeconds older than the cutoff time stays.
constexpr const char* kPrune = "DELETE FROM polls WHERE time < ?";

// Finalizes a prepared statement when its Statement owner leaves scope, including when fail()
// throws partway through a method.
struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

} // namespace

SqliteWeatherHistory::SqliteWeatherHistory(std::filesystem::path file) : m_file(std::move(file)) {
    // An empty path is how historyFile() reports that there is no state folder.
    if (m_file.empty())
        throw HistoryError("Cannot open the weather history: no state folder (HOME is not set)");
    std::error_code ec;
    std::filesystem::create_directories(m_file.parent_path(), ec);
    if (ec)
        throw HistoryError("Cannot open the weather history " + m_file.string() + ": " +
                           ec.message());
    const int rc = sqlite3_open_v2(m_file.c_str(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                                       SQLITE_OPEN_NOFOLLOW,
                                   nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even on failure; that handle carries the more
        // specific message and must still be closed, and without one only the generic text for the
        // code is available.
        const std::string reason = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw HistoryError("Cannot open the weather history " + m_file.string() + ": " + reason);
    }
    // The destructor does not run for a constructor that throws, so this catch is what closes the
    // handle on a setup failure.
    try {
        // A poller and a reader may meet; wait briefly rather than fail at once.
        sqlite3_busy_timeout(m_db, 2000);
        execute("PRAGMA journal_mode=WAL");
        // In WAL a commit then waits for no disk flush; a power cut may lose the last polls
        // but never damages the file.
        execute("PRAGMA synchronous=NORMAL");
        // Must come before addMissingColumns, which inspects the table this creates.
        execute(kSchema);
        addMissingColumns();
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

SqliteWeatherHistory::~SqliteWeatherHistory() {
    sqlite3_close(m_db);
}

// Declared noreturn, so callers treat a failed check as the end of the method; the message is the
// connection's most recent SQLite error.
void SqliteWeatherHistory::fail(const std::string& what) const {
    throw HistoryError("Cannot " + what + " the weather history " + m_file.string() + ": " +
                       sqlite3_errmsg(m_db));
}

void SqliteWeatherHistory::execute(const char* sql) const {
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail("set up");
}

void SqliteWeatherHistory::addMissingColumns() {
    for (const char* column : kAddedColumns) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT 1 FROM pragma_table_info('polls') WHERE name = ?", -1,
                               &raw, nullptr) != SQLITE_OK)
            fail("set up");
        Statement find(raw);
        // SQLITE_STATIC lets SQLite use the pointer without copying it; the pointer leads into
        // kAddedColumns, which outlives the statement.
        sqlite3_bind_text(raw, 1, column, -1, SQLITE_STATIC);
        // A row means the column exists; DONE with no row means it is missing.
        const int rc = sqlite3_step(raw);
        if (rc == SQLITE_ROW)
            continue;
        if (rc != SQLITE_DONE)
            fail("set up");
        execute(("ALTER TABLE polls ADD COLUMN " + std::string(column) + " REAL").c_str());
    }
}

void SqliteWeatherHistory::record(const HistoryRow& row) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(m_db, kInsert, -1, &raw, nullptr) != SQLITE_OK)
        fail("write");
    Statement insert(raw);
    sqlite3_bind_int64(raw, 1, row.time);
    // SQLITE_TRANSIENT makes SQLite copy the text before the call returns; the explicit length
    // binds the whole string.
    sqlite3_bind_text(raw, 2, row.source.c_str(), static_cast<int>(row.source.size()),
                      SQLITE_TRANSIENT);
    int column = 3;
    for (auto member : kValueMembers) {
        // An empty optional binds NULL, so a missing reading stays distinct from 0.0.
        if (const auto& value = row.*member)
            sqlite3_bind_double(raw, column, *value);
        else
            sqlite3_bind_null(raw, column);
        ++column;
    }
    if (sqlite3_step(raw) != SQLITE_DONE)
        fail("write");

    raw = nullptr;
    if (sqlite3_prepare_v2(m_db, kPrune, -1, &raw, nullptr) != SQLITE_OK)
        fail("prune");
    Statement prune(raw);
    // The cutoff is taken from the row just recorded. Example: a row at 1,000,000 deletes rows
    // with time below 1,000,000 − 691,200 = 308,800.
    sqlite3_bind_int64(raw, 1, row.time - kKeptSeconds);
    if (sqlite3_step(raw) != SQLITE_DONE)
        fail("prune");
}

std::vector<HistoryRow> SqliteWeatherHistory::since(std::int64_t time) const {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(m_db, kSelect, -1, &raw, nullptr) != SQLITE_OK)
        fail("read");
    Statement select(raw);
    sqlite3_bind_int64(raw, 1, time);
    std::vector<HistoryRow> rows;
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        HistoryRow row;
        row.time = sqlite3_column_int64(raw, 0);
        // A NULL source gives a null pointer and leaves row.source empty.
        if (const unsigned char* text = sqlite3_column_text(raw, 1))
            row.source = reinterpret_cast<const char*>(text);
        int column = 2;
        for (auto member : kValueMembers) {
            // A NULL column leaves the field as an empty optional; any other value is read as a
            // double.
            if (sqlite3_column_type(raw, column) != SQLITE_NULL)
                row.*member = sqlite3_column_double(raw, column);
            ++column;
        }
        rows.push_back(std::move(row));
    }
    // Any result other than DONE is an error, even when rows were already collected; the throw
    // discards them.
    if (rc != SQLITE_DONE)
        fail("read");
    return rows;
}

} // namespace ventrex
