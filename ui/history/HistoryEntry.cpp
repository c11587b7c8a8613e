#include <ctime>
#include <type_traits>

#include "platform/HistoryFile.h"
#include "ui/HistoryModule.h"
#include "ui/history/HistoryWindow.h"

// The entry the desktop program calls the first time, and every time, the history window
// opens. Only this name leaves the module (history.map).
extern "C" QWidget* ventrex_history_window(const ventrex::HistoryWindowRequest& request) {
    static_assert(std::is_same_v<decltype(&ventrex_history_window), ventrex::HistoryWindowEntry>);
    return new ventrex::HistoryWindow(
        [file = request.file](std::int64_t since) { return ventrex::readHistoryFile(file, since); },
        request.units, [] { return static_cast<std::int64_t>(std::time(nullptr)); });
}
