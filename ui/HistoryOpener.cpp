#include "ui/HistoryOpener.h"

#include <QMetaObject>
#include <QWidget>

#include <dlfcn.h>

#include "platform/PrivateModule.h"
#include "platform/StatePaths.h"

namespace ventrex {

HistoryOpener::HistoryOpener(const State& state, Messages& messages,
                             std::vector<std::filesystem::path> candidates)
    : m_state(state), m_messages(messages), m_candidates(std::move(candidates)) {}

HistoryOpener::~HistoryOpener() {
    // The window's code stays loaded with its module, so it can still be destroyed here.
    delete m_window;
}

void HistoryOpener::open() {
    if (!m_window) {
        if (m_entry == nullptr) {
            std::string failure;
            // Local: the module's own copies of the program's parts stay its own.
            m_entry = reinterpret_cast<HistoryWindowEntry>(
                loadModuleEntry(m_candidates, kHistoryEntryName, RTLD_NOW | RTLD_LOCAL, failure));
            if (m_entry == nullptr) {
                m_messages.showMessage("The history window cannot be opened: " + failure);
                return;
            }
        }
        const State& state = m_state;
        m_window = m_entry({historyFile(), [&state] {
                                return HistoryUnits{
                                    state.settings.number(Setting::UnitsMetric) == 1.0};
                            }});
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void HistoryOpener::pollEnded() {
    // Queued: the poll's ending may still be writing its row when it shows the time.
    if (m_window)
        QMetaObject::invokeMethod(m_window, "refresh", Qt::QueuedConnection);
}

} // namespace ventrex
