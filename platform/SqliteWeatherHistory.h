#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "sources/WeatherHistory.h"

struct sqlite3;

namespace ventrex {

// The weather history in an SQLite file (schema in docs/ARCHITECTURE.md). The file and its
// folder are made on first use; the journal is WAL, so readers (the history window,
// `ventrex history`) never wait for the poller. Rows older than eight days before the newest
// are pruned as new rows come in. Throws HistoryError naming the file.
class SqliteWeatherHistory : public WeatherHistory {
public:
    explicit SqliteWeatherHistory(std::filesystem::path file);
    ~SqliteWeatherHistory() override;
    SqliteWeatherHistory(const SqliteWeatherHistory&) = delete;
    SqliteWeatherHistory& operator=(const SqliteWeatherHistory&) = delete;

    void record(const HistoryRow& row) override;
    std::vector<HistoryRow> since(std::int64_t time) const override;

    const std::filesystem::path& file() const { return m_file; }

    static constexpr std::int64_t kKeptSeconds = 8 * 24 * 3600;

private:
    void execute(const char* sql) const;
    void addMissingColumns();
    [[noreturn]] void fail(const std::string& what) const;

    std::filesystem::path m_file;
    sqlite3* m_db = nullptr;
};

// The program's weather history: the SQLite file opened at its first use, so that a run that
// never polls makes no file. A file that cannot be opened is tried again at the next use (a
// folder that was not mounted yet, a disk that was full); until then each use throws the
// reason.
class LazySqliteWeatherHistory : public WeatherHistory {
public:
    explicit LazySqliteWeatherHistory(std::filesystem::path file) : m_file(std::move(file)) {}

    void record(const HistoryRow& row) override { opened().record(row); }
    std::vector<HistoryRow> since(std::int64_t time) const override { return opened().since(time); }

private:
    SqliteWeatherHistory& opened() const {
        if (!m_history)
            m_history = std::make_unique<SqliteWeatherHistory>(m_file);
        return *m_history;
    }

    std::filesystem::path m_file;
    mutable std::unique_ptr<SqliteWeatherHistory> m_history;
};

} // namespace ventrex
