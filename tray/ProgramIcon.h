#pragma once

#include <QIcon>
#include <QString>

namespace ventrex {

// The program's own icon, built into the program from tray.qrc. Reading the file waits until a
// picture of it is first asked for.
inline QString programIconFile() {
    return QStringLiteral(":/ventrex/ventrex.png");
}

inline QIcon programIcon() {
    return QIcon(programIconFile());
}

} // namespace ventrex
