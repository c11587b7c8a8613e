/*
 * Shows upload messages in a single non-modal box, made on first use and reused while it stays
 * open.
 */
#include "ui/UploadNotices.h"

#include <QMessageBox>

#include "core/AppIdentity.h"

namespace ventrex {

UploadNotices::UploadNotices(QWidget* parent) : m_parent(parent) {}

UploadNotices::~UploadNotices() {
    delete m_box.data();
}

void UploadNotices::showMessage(const std::string& text) {
    if (m_box == nullptr) {
        m_box = new QMessageBox(QMessageBox::NoIcon,
                                QString::fromUtf8(kAppTitle.data(), kAppTitle.size()), QString(),
                                QMessageBox::Ok, m_parent);
        m_box->setObjectName(QStringLiteral("UploadNotice"));
        m_box->setWindowModality(Qt::NonModal);
        // Closing deletes the box and turns m_box null, so the next message builds a fresh one.
        m_box->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_box->setText(QString::fromStdString(text));
    m_box->show();
}

} // namespace ventrex
