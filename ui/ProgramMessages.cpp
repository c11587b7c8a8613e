/*
 * Joins the message boxes and the library notice into one Messages: text goes to the boxes, and
 * either one being open counts as showing.
 */
#include "ui/ProgramMessages.h"

#include "ui/MessageBoxes.h"
#include "ui/ModalLibraryNotice.h"

namespace ventrex {

ProgramMessages::ProgramMessages(MessageBoxes& boxes, const ModalLibraryNotice& notice)
    : m_boxes(boxes), m_notice(notice) {}

void ProgramMessages::showMessage(const std::string& text) {
    m_boxes.showMessage(text);
}

bool ProgramMessages::isShowingMessage() const {
    return m_boxes.isShowingMessage() || m_notice.isOpen();
}

} // namespace ventrex
