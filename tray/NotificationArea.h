#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include "tray/NotifyIconData.h"

namespace ventrex {

// An icon file that is missing or holds no icon.
class IconLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The desktop's notification area, as the tray control sees it.
class NotificationArea {
public:
    virtual ~NotificationArea() = default;
    // Sends one request with the record; the result is not looked at.
    virtual void notifyIcon(NotifyRequest request, const NotifyIconData& data) = 0;
    // Throws IconLoadError when the file is missing or is no icon.
    virtual IconHandle loadIcon(const std::filesystem::path& file) = 0;
    // The icon installed with the program, for when the start-up folder has none.
    virtual IconHandle installedIcon() = 0;
    // The window the notifications of the icon are sent to.
    virtual std::uintptr_t windowHandle() const = 0;
    // Horizontal twips per pixel of the screen the notifications are measured in.
    virtual int twipsPerPixel() const = 0;
};

} // namespace ventrex
