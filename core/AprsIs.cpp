/*
 * Builds and reads the text of an APRS-IS upload: the passcode hash, the call sign checks, the
 * login line, the weather packet and the server's login answer. Each function works on strings
 * alone; the packet takes its position and time from positionWithTime and the login takes its
 * version from versionWithPoints.
 */
#include "core/AprsIs.h"

#include <algorithm>
#include <cctype>

#include "core/AppIdentity.h"

namespace ventrex {
namespace {

bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// "-1" to "-15", no leading zero.
bool isSsid(std::string_view ssid) {
    // Empty text, three or more characters, non-digits and a leading zero are all refused first,
    // so stoi only ever sees one or two digits.
    if (ssid.empty() || ssid.size() > 2 || !std::all_of(ssid.begin(), ssid.end(), isDigit) ||
        ssid.front() == '0')
        return false;
    return std::stoi(std::string(ssid)) <= 15;
}

bool startsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

} // namespace

int aprsPasscode(std::string_view call) {
    // Drops the SSID and keeps at most nine characters, so "n0call-13" hashes the same as
    // "N0CALL".
    call = call.substr(0, call.find('-'));
    call = call.substr(0, 9);
    const auto upper = [](char c) {
        return static_cast<unsigned>(std::toupper(static_cast<unsigned char>(c)));
    };
    unsigned hash = 0x73E2;
    // Characters at even positions go into the high byte and odd ones into the low byte; the final
    // mask keeps the result from 0 to 32767.
    for (std::size_t i = 0; i < call.size(); i += 2) {
        hash ^= upper(call[i]) << 8;
        if (i + 1 < call.size())
            hash ^= upper(call[i + 1]);
    }
    return static_cast<int>(hash & 0x7FFF);
}

bool isCwopId(std::string_view call) {
    return call.size() == 6 &&
           (call[0] == 'C' || call[0] == 'D' || call[0] == 'E' || call[0] == 'F') &&
           call[1] == 'W' && std::all_of(call.begin() + 2, call.end(), isDigit);
}

bool isLicensedCall(std::string_view call) {
    const auto dash = call.find('-');
    const std::string_view base = call.substr(0, dash);
    if (dash != std::string_view::npos && !isSsid(call.substr(dash + 1)))
        return false;
    if (base.size() < 3 || base.size() > 6 || isCwopId(base))
        return false;
    const bool lettersAndDigits =
        std::all_of(base.begin(), base.end(), [](char c) { return isUpper(c) || isDigit(c); });
    return lettersAndDigits && std::any_of(base.begin(), base.end(), isDigit) &&
           isUpper(base.back());
}

std::string loginLine(std::string_view call, int passcode) {
    return "user " + std::string(call) + " pass " + std::to_string(passcode) + " vers Ventrex " +
           versionWithPoints();
}

std::string weatherPacket(std::string_view call, std::time_t pollTime, Coordinate latitude,
                          Coordinate longitude, std::string_view weatherLine) {
    std::string packet = std::string(call) + ">" + std::string(kAprsToCall) +
                         ",TCPIP*:" + positionWithTime(pollTime, latitude, longitude, '/');
    for (const char c : weatherLine) {
        // Bytes below a space and DEL are dropped, so a CR LF inside the weather line cannot end
        // the packet early.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            packet += c;
    }
    // The cut comes after filtering, so the limit counts only bytes actually sent.
    if (packet.size() > kAprsIsLineLimit)
        packet.resize(kAprsIsLineLimit);
    return packet;
}

LoginAnswer loginAnswer(std::string_view line) {
    constexpr std::string_view kLogresp = "# logresp ";
    if (!startsWith(line, kLogresp))
        return LoginAnswer::None;
    line.remove_prefix(kLogresp.size());
    // The call as the server read it, then the verdict.
    const auto blank = line.find(' ');
    // A logresp line with no blank after the call carries no verdict.
    if (blank == std::string_view::npos)
        return LoginAnswer::None;
    line.remove_prefix(blank + 1);
    if (startsWith(line, "verified"))
        return LoginAnswer::Verified;
    // Only the prefix is compared, so "unverified, server ..." matches; any other word gives None.
    if (startsWith(line, "unverified"))
        return LoginAnswer::Unverified;
    return LoginAnswer::None;
}

} // namespace ventrex
