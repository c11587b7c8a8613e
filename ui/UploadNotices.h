#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "core/Messages.h"

namespace ventrex {

// The upload's messages on the desktop: a message box under the program's caption that does not
// wait to be closed, so no poll waits for it either. A newer message replaces the text of one
// still open.
class UploadNotices : public Messages {
public:
    explicit UploadNotices(QWidget* parent = nullptr);
    ~UploadNotices() override;

    void showMessage(const std::string& text) override;
    // The box on screen, if any.
    QMessageBox* box() const { return m_box; }

private:
    QPointer<QWidget> m_parent;
    QPointer<QMessageBox> m_box;
};

} // namespace ventrex
