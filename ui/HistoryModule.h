#pragma once

#include <filesystem>
#include <functional>

#include "app/HistoryCurves.h"

class QWidget;

namespace ventrex {

// The history window lives in a module of its own, libventrex-history.so, with the charting
// library it needs: loaded the first time the window opens, so that start-up and a program that
// never opens it do not pay for either.
inline constexpr const char* kHistoryModuleFileName = "libventrex-history.so";
inline constexpr const char* kHistoryEntryName = "ventrex_history_window";

struct HistoryWindowRequest {
    std::filesystem::path file;           // the history store
    std::function<HistoryUnits()> units;  // asked at every redraw: the options may change them
};

// The module's one entry: a new history window (top level, deleted when closed) that reads the
// store; its slot refresh() reads it again.
using HistoryWindowEntry = QWidget* (*)(const HistoryWindowRequest& request);

} // namespace ventrex
