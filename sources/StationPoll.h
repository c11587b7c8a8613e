#pragma once

#include <cstdint>
#include <string>

#include "core/Settings.h"
#include "sources/PollContext.h"
#include "sources/StationLibrary.h"
#include "sources/UltimeterLink.h"

namespace ventrex {

inline constexpr std::string_view kComPortErrorMessage = " ComPort Error (101)";
inline constexpr std::string_view kMemoryErrorMessage = " Memory Error (102)";
inline constexpr std::string_view kComPortOpenMessage = " ComPort already open (103)";
inline constexpr std::string_view kCommunicationErrorMessage = "Communication or Memory Error ";

// The message for an outside temperature below -100, which the station library uses to report
// a failure.
std::string temperatureFailureMessage(float value, char decSep);

// Opens the station link on ComPort at Baud. Throws ValueError when either does not fit the
// library's argument types.
void openStation(StationLibrary& library, const Settings& settings);

// One poll of the station on the serial port (Source not 0): the Monitor II through the station
// library (StationType 0) or the Ultimeter (StationType 1). Fills the value boxes, writes the
// beacon and the time of the poll. Failures end the poll with their message, or quietly, and
// never leave ReadStation.
class StationPoll {
public:
    StationPoll(PollContext context, StationLibraryLoader& loader, LibraryNotice& notice,
                UltimeterLink& ultimeter);

    void ReadStation();

    PollContext& context() { return m_context; }
    StationLibraryLoader& loader() { return m_loader; }
    LibraryNotice& notice() { return m_notice; }
    UltimeterLink& ultimeter() { return m_ultimeter; }

private:
    void poll();
    bool readLibrary(RawReading& raw);
    void finish(const RawReading& raw);

    PollContext m_context;
    StationLibraryLoader& m_loader;
    LibraryNotice& m_notice;
    UltimeterLink& m_ultimeter;
};

} // namespace ventrex
