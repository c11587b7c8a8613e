#pragma once

#include <QWidget>

namespace ventrex {

// frmStart: little more than a caption bar, shown while the AutoStart poll runs.
class FrmStart : public QWidget {
    Q_OBJECT
public:
    explicit FrmStart(QWidget* parent = nullptr);
    // Shows the window and paints it before the poll blocks the event loop.
    void showNow();
};

} // namespace ventrex
