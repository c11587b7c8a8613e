#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "app/TrayIcon.h"
#include "tray/NotificationArea.h"
#include "tray/NotifyIconData.h"

namespace ventrex {

// The tray icon control: owns one icon in the notification area and turns the area's mouse
// notifications into events. Not visible, without tip and icon when created; removes its icon
// when destroyed. It is the tray port that start-up and Exit drive.
class TrayArea : public TrayIcon {
public:
    // startDir is read when Icon is set, so it may be filled in after construction.
    TrayArea(NotificationArea& area, const std::filesystem::path& startDir);
    ~TrayArea() override;
    TrayArea(const TrayArea&) = delete;
    TrayArea& operator=(const TrayArea&) = delete;

    // Whatever picture is given, ventrex.ico of the start-up folder becomes the icon (the
    // installed icon when that file is missing or no icon). Nothing takes the icon down.
    void Icon(std::optional<IconHandle> New_Icon);
    const std::string& ToolTip() const { return m_tip; }
    // Stores the text without its outer blanks and sends it, shown or not.
    void ToolTip(const std::string& New_ToolTip);
    bool Visible() const { return m_visible; }
    // true adds the icon under a new uID, false deletes it; the same value again does nothing.
    void Visible(bool New_Visible);

    // A mouse move on the control's window: X in twips is the mouse message times the twips per
    // pixel. Raises the event of the message, if any.
    void mouseMoveOnWindow(double xTwips);

    // TrayIcon: the window's picture (ventrex.ico all the same), the tip, shown or not.
    void setIconPicture() override;
    void setTipText(const std::string& tip) override { ToolTip(tip); }
    void setIconVisible(bool visible) override { Visible(visible); }

    // The events. Button is 1 for the left and 2 for the right mouse button.
    std::function<void()> MouseMove;
    std::function<void(std::int16_t& Button)> MouseDown;
    std::function<void(std::int16_t& Button)> MouseUp;
    std::function<void()> DblClick;

    const NotifyIconData& record() const { return m_data; }
    IconHandle iconPicture() const { return m_icon; }

private:
    void send(NotifyRequest request);
    std::uint32_t newId();
    void raiseButton(const std::function<void(std::int16_t&)>& event, std::int16_t button);

    NotificationArea& m_area;
    const std::filesystem::path& m_startDir;
    NotifyIconData m_data;
    bool m_visible = false;
    std::string m_tip;
    IconHandle m_icon = 0;
    // Never seeded: every run draws the same sequence of ids.
    std::mt19937 m_random;
};

// The tip field: the text, a NUL and blanks, 64 bytes; longer texts are cut at a character
// boundary.
std::array<char, kTipSize> tipField(const std::string& text);
// The text of a tip field: up to its NUL, or all 64 bytes when there is none.
std::string tipText(const std::array<char, kTipSize>& field);

} // namespace ventrex
