#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "core/AprsPosition.h"

namespace ventrex {

// The text of an APRS-IS upload: the login, the server's answer to it and the one packet.

// The destination of our packets: APZ is the block for software without an allotted id.
inline constexpr std::string_view kAprsToCall = "APZVTX";
// A line may hold 512 bytes with its CR LF.
inline constexpr std::size_t kAprsIsLineLimit = 510;

// The passcode that APRS-IS expects for a call: a hash of the call without its SSID, in capitals.
int aprsPasscode(std::string_view call);

// A Citizen Weather Observer Program id: CW, DW, EW or FW and four digits, no SSID.
bool isCwopId(std::string_view call);
// An amateur call sign (3 to 6 letters and digits with a digit in it, ending in a letter) with
// an optional SSID from -1 to -15; capitals only.
bool isLicensedCall(std::string_view call);

// "user N0CALL-13 pass 13023 vers Ventrex 2.7.1", without the line end.
std::string loginLine(std::string_view call, int passcode);

// "N0CALL-13>APZVTX,TCPIP*:/211513z4237.14N/07120.83W_" and the weather line: a weather report
// with position and the poll's time in UTC, from a station that takes no messages. Control
// characters of the weather line are left out, and the packet is cut to the line limit.
std::string weatherPacket(std::string_view call, std::time_t pollTime, Coordinate latitude,
                          Coordinate longitude, std::string_view weatherLine);

// What a line from the server says about the login.
enum class LoginAnswer {
    None,       // another line: the banner, a keepalive, a notice
    Verified,   // "# logresp CALL verified, server ..."
    Unverified, // "# logresp CALL unverified, server ..."
};
LoginAnswer loginAnswer(std::string_view line);

} // namespace ventrex
