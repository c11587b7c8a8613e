#include "ui/FrmStart.h"

#include <QCoreApplication>

#include "ui/Wx1.h"

namespace ventrex {

FrmStart::FrmStart(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmStart"));
    setWindowTitle(QStringLiteral("Ventrex AutoStart Wait.........."));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twipsToPixels(2940), twipsToPixels(30));
    move(twipsToPixels(4575), twipsToPixels(3195));
}

void FrmStart::showNow() {
    show();
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace ventrex
