#include "ui/Dialogs.h"

#include <QMessageBox>
#include <QScopedValueRollback>

#include "core/AppIdentity.h"
#include "ui/LibraryNoticeWindow.h"

namespace ventrex {

Dialogs::Dialogs(QWidget* parent) : m_parent(parent) {}

void Dialogs::showMessage(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kAppTitle.data(), kAppTitle.size()),
                    QString::fromStdString(text), QMessageBox::Ok, m_parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    const QScopedValueRollback open(m_openBoxes, m_openBoxes + 1);
    box.exec();
}

void Dialogs::showLibraryNotice() {
    if (m_noticeOpen)
        return;
    const QScopedValueRollback open(m_noticeOpen, true);
    // The parent may go while the notice is open; QPointer lets the window go with it safely.
    QPointer<LibraryNoticeWindow> window = new LibraryNoticeWindow(m_parent);
    window->setWindowModality(Qt::ApplicationModal);
    window->exec();
    delete window.data();
}

} // namespace ventrex
