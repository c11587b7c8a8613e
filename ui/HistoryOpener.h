#pragma once

#include <QObject>
#include <QPointer>

#include <filesystem>
#include <vector>

#include "core/Messages.h"
#include "core/State.h"
#include "ui/HistoryModule.h"

class QWidget;

namespace ventrex {

// Opens the history window from the menus: loads its module the first time, makes the window
// or brings the open one to the front, and tells an open window when a poll has ended. A module
// that cannot be loaded is reported, and tried again at the next request.
class HistoryOpener : public QObject {
    Q_OBJECT
public:
    // `candidates`: where the module may be, in order (libraryCandidates in the program).
    HistoryOpener(const State& state, Messages& messages,
                  std::vector<std::filesystem::path> candidates);
    ~HistoryOpener() override;

    void open();
    // A poll has ended: an open window reads the store again once the poll's handler is done.
    void pollEnded();

    QWidget* window() const { return m_window; }

private:
    const State& m_state;
    Messages& m_messages;
    std::vector<std::filesystem::path> m_candidates;
    HistoryWindowEntry m_entry = nullptr;
    QPointer<QWidget> m_window;
};

} // namespace ventrex
