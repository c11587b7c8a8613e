#pragma once

#include <string>
#include <string_view>

namespace ventrex {

// The lower-case title with its trailing blank names the settings application and captions
// every message box; the product name elsewhere is "Ventrex".
inline constexpr std::string_view kAppTitle = "ventrex ";
inline constexpr int kVersionMajor = 2;
inline constexpr int kVersionMinor = 7;
inline constexpr int kVersionRevision = 1;

// "2.7.1", as the About window shows it.
std::string versionWithPoints();
// "2.71": minor and revision run together, as the caption and the beacon trailer carry it.
std::string versionText();

} // namespace ventrex
