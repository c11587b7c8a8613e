#pragma once

#include <cstdint>
#include <filesystem>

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
    [[noreturn]] void fail(const std::string& what) const;

    std::filesystem::path m_file;
    sqlite3* m_db = nullptr;
};

} // namespace ventrex
