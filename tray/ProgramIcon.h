#pragma once

#include <QIcon>
#include <QString>

#include "tray/DeferredIcon.h"

namespace ventrex {

// The program's own icon, built into the program from tray.qrc, read when first drawn.
inline QString programIconFile() {
    return QStringLiteral(":/ventrex/ventrex.png");
}

inline QIcon programIcon() {
    return deferredIcon(programIconFile());
}

} // namespace ventrex
