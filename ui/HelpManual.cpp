/*
 * Finds the installed HTML manual beside the program and opens it in the desktop's browser.
 */
#include "ui/HelpManual.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace ventrex {

QString manualFile() {
    // cleanPath folds the "/.." so the path holds no parent step.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/ventrex/manual/index.html"));
}

bool openManual() {
    const QString file = manualFile();
    return QFileInfo(file).isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

} // namespace ventrex
