/*
 * Shows each message in a modal box and counts the open boxes, so isShowingMessage holds while any
 * is up.
 */
#include "ui/MessageBoxes.h"

#include <QMessageBox>

#include "core/AppIdentity.h"

namespace ventrex {

MessageBoxes::MessageBoxes(QWidget* parent) : m_parent(parent) {}

void MessageBoxes::showMessage(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kAppTitle.data(), kAppTitle.size()),
                    QString::fromStdString(text), QMessageBox::Ok, m_parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    // A count, not a flag: a timer firing under one box may open another.
    ++m_open;
    box.exec();
    --m_open;
}

} // namespace ventrex
