#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/Messages.h"
#include "core/Settings.h"
#include "sources/RawReading.h"
#include "sources/SerialComponent.h"

namespace ventrex {

inline constexpr std::string_view kOpenFailedMessage =
    "Open failed, Ensure other devices/drivers are not using this port.";
inline constexpr std::string_view kNoCommunicationMessage = "No communication";
// errtel after a read that found no record or could not open the port.
inline constexpr int kReadFailed = 20001;

// The link to an Ultimeter on a serial port and what it remembers between polls. One lives as
// long as the main window.
class UltimeterLink {
public:
    explicit UltimeterLink(SerialComponent& io);

    // One read: opens "Com<ComPort>" at Baud, reads, and leaves either the record in Inp() or
    // kReadFailed in errtel(). A read without a whole record leaves the port open; the next
    // read closes it first. Errors of the serial component pass to the caller.
    void ReadUltimeter(const Settings& settings, Messages& messages);

    // Sets dec() to the 16-bit two's complement value of the hexadecimal digits at the start
    // of Hv (0 when it does not start with one).
    void hex(std::string_view Hv);

    // ReadUltimeter and the decoding of its record by the station's units. nullopt when the
    // poll ends here ("No communication" has been shown).
    std::optional<RawReading> DecodeUltimeter(const Settings& settings, char decSep,
                                              Messages& messages);

    // Starts a new highest wind speed (Reset Gust).
    void resetGust() { m_highSpeed.reset(); }
    // The end of each poll clears the record.
    void clearInp() { m_inp.clear(); }

    // -1 while the port is open, 0 when closed.
    int Portopen() const { return m_portopen; }
    // The text of the last read.
    const std::string& Utext() const { return m_utext; }
    // The record of the last good read, from "!!" up to the CR LF.
    const std::string& Inp() const { return m_inp; }
    // kReadFailed when the latest read failed.
    std::optional<int> errtel() const { return m_errtel; }
    // The result of the last hex().
    std::optional<int> dec() const { return m_dec; }
    // The highest wind speed (tenths of km/h) of the records read since resetGust().
    std::optional<int> highSpeed() const { return m_highSpeed; }

private:
    SerialComponent& m_io;
    int m_portopen = 0;
    std::string m_utext;
    std::string m_inp;
    std::optional<int> m_errtel;
    std::optional<int> m_dec;
    std::optional<int> m_highSpeed;
};

// The station record at the first "!!" of a text: "!!", 40, 44 or 48 characters of 4-digit
// hexadecimal fields (or "----"), then CR LF. nullopt when the first "!!" does not open such a
// record.
std::optional<std::string> findUltimeterRecord(std::string_view text);

} // namespace ventrex
