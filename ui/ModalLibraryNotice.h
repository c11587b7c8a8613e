#pragma once

#include <QPointer>

#include "sources/StationLibrary.h"

class QWidget;

namespace ventrex {

// Shows the library notice wxinf modally. A request while the notice is still open (a poll
// timer firing under the modal window) returns at once instead of stacking a second one.
class ModalLibraryNotice : public LibraryNotice {
public:
    explicit ModalLibraryNotice(QWidget* parent = nullptr);

    void showLibraryNotice() override;

    // True while the notice is open, so no new poll starts under it.
    bool isOpen() const { return m_open; }

private:
    QPointer<QWidget> m_parent;
    bool m_open = false;
};

} // namespace ventrex
