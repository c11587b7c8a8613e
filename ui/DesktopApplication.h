#pragma once

#include <QApplication>

#include <functional>

namespace ventrex {

// The desktop program's QApplication. It keeps a pop-up menu open when the program loses the
// focus while the given condition holds (the tray icon's menu is open).
//
// Qt's X11 platform reports that a window lost the focus only after a short grace period, in
// case the focus comes back at once. Hiding the main window starts that period; a right press
// on the tray icon within it opens the menu, the late report then arrives, and QApplication
// closes every pop-up when the program loses the focus: the menu vanished as it opened. A
// pop-up grabs the mouse and keyboard, so a click elsewhere, Escape or an item still closes it.
class DesktopApplication : public QApplication {
    Q_OBJECT
public:
    DesktopApplication(int& argc, char** argv);

    void keepPopUpsOpenWhile(std::function<bool()> condition) { m_keep = std::move(condition); }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::function<bool()> m_keep;
};

} // namespace ventrex
