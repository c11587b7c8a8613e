#pragma once

#include <string>
#include <string_view>

namespace ventrex {

// The lower-case title with its trailing blank names the settings application and captions
// every message box; the product name elsewhere is "Ventrex".
inline constexpr std::string_view kAppTitle = "ventrex ";
// The version comes from the build, which takes it from project().
#if !defined(VENTREX_VERSION_MAJOR) || !defined(VENTREX_VERSION_MINOR) ||                          \
    !defined(VENTREX_VERSION_PATCH)
#error "The build defines the version (link ventrex_core)"
#endif
inline constexpr int kVersionMajor = VENTREX_VERSION_MAJOR;
inline constexpr int kVersionMinor = VENTREX_VERSION_MINOR;
inline constexpr int kVersionRevision = VENTREX_VERSION_PATCH;

// "2.7.1", as the About window shows it.
std::string versionWithPoints();
// "2.71": minor and revision run together, as the caption and the beacon trailer carry it.
std::string versionText();

} // namespace ventrex
