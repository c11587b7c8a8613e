/*
 * Builds the fixed-size AutoStart wait window, sized and placed in twips, and paints it at once so
 * it shows while the poll blocks.
 */
#include "ui/FrmStart.h"

#include <QCoreApplication>

#include "ui/Twips.h"

namespace ventrex {

FrmStart::FrmStart(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmStart"));
    setWindowTitle(QStringLiteral("Ventrex AutoStart Wait.........."));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(sizeOfTwips(2940, 30, this));
    move(pixelsOfTwips(4575, this), pixelsOfTwips(3195, this));
}

void FrmStart::showNow() {
    show();
    // repaint paints now; processing events without user input lets the window appear without
    // running clicks meanwhile.
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace ventrex
