#pragma once

#include <string>

// The desktop program (window and tray) lives in a module of its own, libventrex-desktop.so, so
// that `ventrex --once`, `--headless` and `--help` load Qt Core only and none of Qt Gui and Qt
// Widgets. This is its one entry: the desktop program's main().
extern "C" int ventrex_desktop_main(int argc, char** argv);

namespace ventrex {

using DesktopMain = decltype(&ventrex_desktop_main);

inline constexpr const char* kDesktopModuleFileName = "libventrex-desktop.so";

// Loads the desktop module from the first of libraryCandidates() that holds one and returns its
// entry; nullptr when none loads, with `failure` saying what happened at each place. The module
// stays loaded until the process ends.
DesktopMain loadDesktopMain(std::string& failure);

} // namespace ventrex
