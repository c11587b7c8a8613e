#include "ui/DesktopApplication.h"

namespace ventrex {

DesktopApplication::DesktopApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool DesktopApplication::notify(QObject* receiver, QEvent* event) {
    // QApplication::notify closes the pop-ups on this event before any event filter sees it.
    if (event->type() == QEvent::ApplicationDeactivate && m_keep && m_keep())
        return false;
    return QApplication::notify(receiver, event);
}

} // namespace ventrex
