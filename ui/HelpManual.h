#pragma once

#include <QString>

namespace ventrex {

// The program's HTML manual, installed as <prefix>/share/ventrex/manual/index.html; the
// build puts a copy in the same place relative to the program.
QString manualFile();

// Opens the manual in the desktop's browser (no shell involved). False when it cannot.
bool openManual();

} // namespace ventrex
