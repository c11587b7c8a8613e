/*
 * Keeps one icon's notification record and hands it whole to the area with every request: Visible
 * adds it under a fresh uID with the stored icon and tip, Icon and ToolTip change it with Modify,
 * and the destructor deletes it. Mouse messages return as twips in mouseMoveOnWindow and are
 * raised as events.
 */
#include "tray/TrayArea.h"

#include <cstring>

namespace ventrex {
namespace {

// Strips only spaces, not tabs; an empty text, or one of nothing but spaces, gives an empty
// result.
std::string trimBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// The longest prefix of at most max bytes that does not split a UTF-8 character.
std::size_t utf8Cut(const std::string& text, std::size_t max) {
    if (text.size() <= max)
        return text.size();
    // Steps back over continuation bytes so the cut lands on a lead byte: with a two-byte
    // character at bytes 63 and 64, the cut stops at 63.
    std::size_t cut = max;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

} // namespace

std::array<char, kTipSize> tipField(const std::string& text) {
    std::array<char, kTipSize> field;
    field.fill(' ');
    const std::size_t size = utf8Cut(text, kTipSize);
    std::memcpy(field.data(), text.data(), size);
    // Only a cut shorter than 64 bytes leaves room for the NUL; the bytes after it stay blanks.
    if (size < kTipSize)
        field[size] = '\0';
    return field;
}

std::string tipText(const std::array<char, kTipSize>& field) {
    const auto* end = static_cast<const char*>(std::memchr(field.data(), '\0', field.size()));
    return std::string(field.data(),
                       end ? static_cast<std::size_t>(end - field.data()) : field.size());
}

TrayArea::TrayArea(NotificationArea& area, const std::filesystem::path& startDir)
    : m_area(area), m_startDir(startDir) {}

// Sends Delete even when the icon was never added.
TrayArea::~TrayArea() {
    send(NotifyRequest::Delete);
}

void TrayArea::setIconPicture() {
    // The main window passes its own picture; which one does not matter, as Icon shows
    // ventrex.ico whatever it is given.
    constexpr IconHandle kWindowIcon = 1;
    Icon(kWindowIcon);
}

void TrayArea::Icon(std::optional<IconHandle> New_Icon) {
    try {
        m_icon = m_area.loadIcon(m_startDir / "ventrex.ico");
    } catch (const IconLoadError&) {
        // A start-up folder without a usable icon file still gets an icon in the tray.
        m_icon = m_area.installedIcon();
    }
    // The handle's value is not used; only an empty one matters, and it hides the icon.
    if (!New_Icon) {
        Visible(false);
    } else if (m_visible) {
        m_data.uFlags = NIF_ICON;
        m_data.hIcon = m_icon;
        send(NotifyRequest::Modify);
    }
}

void TrayArea::ToolTip(const std::string& New_ToolTip) {
    m_tip = trimBlanks(New_ToolTip);
    // Sent whether shown or not; while hidden, the stored tip goes into the next Add.
    m_data.uFlags = NIF_TIP;
    m_data.szTip = tipField(m_tip);
    send(NotifyRequest::Modify);
}

void TrayArea::Visible(bool New_Visible) {
    if (New_Visible == m_visible)
        return;
    m_visible = New_Visible;
    if (!New_Visible) {
        send(NotifyRequest::Delete);
        return;
    }
    m_data.cbSize = kNotifyIconDataSize;
    m_data.hWnd = m_area.windowHandle();
    // Each add draws a new uID.
    m_data.uID = newId();
    m_data.uFlags = NIF_MESSAGE;
    if (m_icon != 0) {
        m_data.uFlags += NIF_ICON;
        m_data.hIcon = m_icon;
    }
    if (!m_tip.empty()) {
        m_data.uFlags += NIF_TIP;
        m_data.szTip = tipField(m_tip);
    }
    m_data.uCallbackMessage = WM_MOUSEMOVE;
    send(NotifyRequest::Add);
}

void TrayArea::mouseMoveOnWindow(double xTwips) {
    // The message as a single-precision number, compared exactly.
    const float code = static_cast<float>(xTwips / m_area.twipsPerPixel());
    if (code == WM_LBUTTONDBLCLK) {
        if (DblClick)
            DblClick();
    } else if (code == WM_LBUTTONDOWN) {
        raiseButton(MouseDown, 1);
    } else if (code == WM_LBUTTONUP) {
        raiseButton(MouseUp, 1);
    } else if (code == WM_RBUTTONDBLCLK) {
        if (DblClick)
            DblClick();
    } else if (code == WM_RBUTTONDOWN) {
        raiseButton(MouseDown, 2);
    } else if (code == WM_RBUTTONUP) {
        raiseButton(MouseUp, 2);
    } else if (code == WM_MOUSEMOVE) {
        if (MouseMove)
            MouseMove();
    }
}

void TrayArea::raiseButton(const std::function<void(std::int16_t&)>& event, std::int16_t button) {
    if (event)
        event(button);
}

void TrayArea::send(NotifyRequest request) {
    m_area.notifyIcon(request, m_data);
}

std::uint32_t TrayArea::newId() {
    // The fraction lies in [0, 1), so ids run from 1 to 65535.
    const double fraction = std::generate_canonical<double, 53>(m_random);
    return static_cast<std::uint32_t>(fraction * 65535 + 1);
}

} // namespace ventrex
