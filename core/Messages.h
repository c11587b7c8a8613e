#pragma once

#include <string>

namespace ventrex {

// Message boxes with one OK button and the application title as caption.
class Messages {
public:
    virtual ~Messages() = default;
    virtual void showMessage(const std::string& text) = 0;
    // True while a message box (or another modal notice of a poll) is still open.
    virtual bool isShowingMessage() const { return false; }
    // A message about something that went wrong beside a poll that still wrote its beacon:
    // a message box like any other; without a window it does not count as a failed poll.
    virtual void showNotice(const std::string& text) { showMessage(text); }
};

} // namespace ventrex
