#pragma once

#include <array>
#include <cstdint>

namespace ventrex {

// A picture handed to the notification area; 0 is no picture.
using IconHandle = std::uintptr_t;

// The requests the notification area understands, numbered as the shell numbers them.
enum class NotifyRequest : std::uint32_t { Add = 0, Modify = 1, Delete = 2 };

// Which fields of the record a request carries.
inline constexpr std::uint32_t NIF_MESSAGE = 1;
inline constexpr std::uint32_t NIF_ICON = 2;
inline constexpr std::uint32_t NIF_TIP = 4;

// The mouse messages the notification area reports for the icon.
inline constexpr int WM_MOUSEMOVE = 512;
inline constexpr int WM_LBUTTONDOWN = 513;
inline constexpr int WM_LBUTTONUP = 514;
inline constexpr int WM_LBUTTONDBLCLK = 515;
inline constexpr int WM_RBUTTONDOWN = 516;
inline constexpr int WM_RBUTTONUP = 517;
inline constexpr int WM_RBUTTONDBLCLK = 518;

inline constexpr std::uint32_t kNotifyIconDataSize = 88;
inline constexpr std::size_t kTipSize = 64;

// The notification record of one icon, passed whole with every request.
struct NotifyIconData {
    std::uint32_t cbSize = 0;
    std::uintptr_t hWnd = 0;
    std::uint32_t uID = 0;
    std::uint32_t uFlags = 0;
    std::uint32_t uCallbackMessage = 0;
    IconHandle hIcon = 0;
    // The tip, a NUL and blanks up to 64 bytes; a 64-byte tip has no NUL.
    std::array<char, kTipSize> szTip{};
};

} // namespace ventrex
