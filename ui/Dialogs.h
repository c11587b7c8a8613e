#pragma once

#include <QPointer>
#include <QWidget>

#include "core/Messages.h"
#include "sources/StationLibrary.h"

namespace ventrex {

// The program's modal dialogs: message boxes with one OK button under the caption "ventrex ",
// and the library notice wxinf. A request for the notice while it is still open (a poll timer
// firing under it) returns at once instead of stacking a second one. While either is open the
// program is "showing a message", so that no poll starts under it.
class Dialogs : public Messages, public LibraryNotice {
public:
    explicit Dialogs(QWidget* parent = nullptr);

    void showMessage(const std::string& text) override;
    bool isShowingMessage() const override { return m_openBoxes > 0 || m_noticeOpen; }
    void showLibraryNotice() override;
    bool isNoticeOpen() const { return m_noticeOpen; }

private:
    QPointer<QWidget> m_parent;
    int m_openBoxes = 0;
    bool m_noticeOpen = false;
};

} // namespace ventrex
