#pragma once

#include <QPointer>
#include <QWidget>

#include "core/Messages.h"

namespace ventrex {

// Messages as modal message boxes with one OK button and the caption "ventrex ".
class MessageBoxes : public Messages {
public:
    explicit MessageBoxes(QWidget* parent = nullptr);

    void showMessage(const std::string& text) override;
    // True while one of its boxes is open (a timer may fire under it).
    bool isShowingMessage() const override { return m_open > 0; }

private:
    QPointer<QWidget> m_parent;
    int m_open = 0;
};

} // namespace ventrex
