#pragma once

#include <string>

namespace ventrex {

// The tray icon control's properties as start-up and Exit set them.
class TrayIcon {
public:
    virtual ~TrayIcon() = default;
    // Gives the control the main window's icon.
    virtual void setIconPicture() = 0;
    virtual void setTipText(const std::string& tip) = 0;
    virtual void setIconVisible(bool visible) = 0;
};

} // namespace ventrex
