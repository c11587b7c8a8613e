#pragma once

#include "core/Messages.h"

namespace ventrex {

class MessageBoxes;
class ModalLibraryNotice;

// The program's messages: message boxes, and "showing" also while the library notice is open,
// so that no poll starts under either.
class ProgramMessages : public Messages {
public:
    ProgramMessages(MessageBoxes& boxes, const ModalLibraryNotice& notice);
    void showMessage(const std::string& text) override;
    bool isShowingMessage() const override;

private:
    MessageBoxes& m_boxes;
    const ModalLibraryNotice& m_notice;
};

} // namespace ventrex
