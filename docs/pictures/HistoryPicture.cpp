// Draws the manual's picture of the history window from a store seeded with made-up weather:
//   TZ=Europe/London history_picture docs/manual/history-window.png
// The store is a real one in a temporary folder, read as the window reads the user's.
#include <QApplication>
#include <QDateTime>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/HistoryFile.h"
#include "platform/SqliteWeatherHistory.h"
#include "tools/sim/weather/SimulatedWeather.h"
#include "ui/history/HistoryWindow.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: history_picture <file.png>\n");
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);

    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / "history-picture-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr)
        return 1;
    const fs::path file = fs::path(folder) / "history.sqlite3";

    // A June afternoon just after a shower, with a day of five-minute polls before it and a
    // stretch in the morning when the station was unplugged.
    const std::int64_t now =
        QDateTime(QDate(2026, 6, 14), QTime(17, 40)).toSecsSinceEpoch();
    const std::int64_t unplugged = QDateTime(QDate(2026, 6, 14), QTime(7, 10)).toSecsSinceEpoch();
    {
        ventrex::SqliteWeatherHistory store(file);
        for (const ventrex::HistoryRow& row :
             ventrex::sim::simulatedWeather(now - 24 * 3600 - 600, now, 300))
            if (row.time < unplugged || row.time > unplugged + 50 * 60)
                store.record(row);
    }

    ventrex::HistoryWindow window(
        [&file](std::int64_t since) { return ventrex::readHistoryFile(file, since); },
        [] { return ventrex::HistoryUnits{true}; }, [now] { return now; });
    window.resize(820, 780);
    window.show();
    QApplication::processEvents();
    window.showPollNearest(now - 3 * 3600 - 20 * 60);
    QApplication::processEvents();
    const bool saved = window.grab().save(QString::fromLocal8Bit(argv[1]));
    fs::remove_all(folder);
    return saved ? 0 : 1;
}
