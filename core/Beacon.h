#pragma once

#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/LocaleFacts.h"
#include "core/MainReading.h"
#include "core/Messages.h"
#include "core/State.h"

namespace ventrex {

inline constexpr std::string_view kBeaconFileName = "wxaprs.txt";

// The field texts of the weather line: the seven of the main window's boxes in the line's
// order, then the rain of the last hour and of the last 24 hours (written after the temperature),
// dots unless the writer knows them.
struct BeaconFields {
    std::string direction;
    std::string speed;
    std::string gust;
    std::string temperature;
    std::string rain;
    std::string humidity;
    std::string pressure;
    std::string rainHour = "...";
    std::string rain24h = "...";
};

BeaconFields beaconFieldsOf(const MainReading& reading);

// The month part: the locale's abbreviation; with DateStyle "US" the Dutch "mrt", "mei" and
// "okt" become "Mar", "May" and "Oct".
std::string monthPart(const std::tm& now, const LocaleFacts& locale, std::string_view dateStyle);
// "Oct 21 2001 15:13": month part, day without leading zero, year, hh, separator, mm.
std::string dateLine(const std::tm& now, const LocaleFacts& locale, std::string_view dateStyle);
// "hh:mm" with the locale's time separator.
std::string timeOfDay(const std::tm& now, const LocaleFacts& locale);
// "/Ventrex-2.71"
std::string beaconTrailer();
// The fields joined with their letters; the pollers add the trailer, the manual save does not.
std::string weatherLine(const BeaconFields& fields, bool withTrailer);
// Date line, CR LF, weather line.
std::string composeBeacon(const BeaconFields& fields, bool withTrailer, const std::tm& now,
                          const LocaleFacts& locale, std::string_view dateStyle);

// Why the beacon file could not be written; what() names the file and the reason.
class BeaconWriteError : public std::runtime_error {
public:
    BeaconWriteError(const std::filesystem::path& file, const std::string& reason);
    const std::filesystem::path& file() const { return m_file; }
    const std::string& reason() const { return m_reason; }

private:
    std::filesystem::path m_file;
    std::string m_reason;
};

// Writes the beacon text and CR LF as wxaprs.txt in the folder. The text goes to a temporary
// file beside the file it replaces, is flushed to the disk and then renamed over the old one, so
// the APRS client never reads half a beacon and a full disk or a crash keeps the old beacon.
// When wxaprs.txt is a symbolic link (owners link it into their APRS client's folder), the file
// it leads to is replaced in its own folder and the link stays; a dangling link gets the file it
// names when that file's folder exists. The replaced file keeps its permission bits. A read-only
// wxaprs.txt or folder refuses the write as it would for an ordinary user, also when we run as
// root. Throws BeaconWriteError naming the file that was to be replaced; the old file then stays
// as it was. A write that succeeds also removes the temporary files that writers of that folder
// left when they died before their rename (their process is gone); nothing else.
void writeBeacon(const std::filesystem::path& folder, std::string_view beaconText);

// The end of every poll and manual save: the beacon of the fields becomes BeaconText and is
// written to wxaprs.txt in StartDir. A beacon that cannot be written is shown as a message
// naming the file and the reason. True when the file holds the new beacon.
bool publishBeacon(State& state, const BeaconFields& fields, bool withTrailer, const std::tm& now,
                   const LocaleFacts& locale, Messages& messages);

// The names the writer tries, in order, for its temporary file in the folder of the file it
// replaces: ".wxaprs.txt.<process id>.<attempt>". Each is created new (never opened if something
// of that name exists, link or not), so a name taken by a leftover or a planted link is skipped.
inline constexpr int kBeaconTemporaryAttempts = 16;
std::string beaconTemporaryName(int attempt);

// The columns the manual read-back takes from the two lines.
struct BeaconColumns {
    std::string time;        // last five characters of line 1
    std::string direction;   // line 2, columns 1-3
    std::string speed;       // 5-7
    std::string gust;        // 9-11
    std::string temperature; // 13-15
    std::string rain;        // 25-27
    std::string humidity;    // 29-30
    std::string pressure;    // 32-36
};

BeaconColumns beaconColumns(std::string_view dateLine, std::string_view weatherLine);

} // namespace ventrex
