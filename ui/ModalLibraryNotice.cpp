#include "ui/ModalLibraryNotice.h"

#include <QWidget>

#include "ui/LibraryNoticeWindow.h"

namespace ventrex {

ModalLibraryNotice::ModalLibraryNotice(QWidget* parent) : m_parent(parent) {}

void ModalLibraryNotice::showLibraryNotice() {
    if (m_open)
        return;
    m_open = true;
    struct Reopenable {
        bool& open;
        ~Reopenable() { open = false; }
    } guard{m_open};
    // The parent may go while the notice is open; QPointer lets the window go with it safely.
    QPointer<LibraryNoticeWindow> window = new LibraryNoticeWindow(m_parent);
    window->setWindowModality(Qt::ApplicationModal);
    window->exec();
    delete window.data();
}

} // namespace ventrex
