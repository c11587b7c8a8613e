#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "core/Settings.h"
#include "sources/DavisFileNotices.h"
#include "sources/PollContext.h"
#include "sources/PollSources.h"
#include "sources/RawReading.h"
#include "sources/ScheduleView.h"
#include "sources/StationLibrary.h"
#include "sources/UltimeterLink.h"
#include "sources/WeatherHistory.h"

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

// Every poll and reset of a source: the download file, the Monitor II through the station
// library (StationType 0) or the Ultimeter (StationType 1) on the serial port. A poll fills the
// value boxes, writes the beacon and shows the time of the poll. Station failures end the poll
// with their message, or quietly, and never leave ReadStation. Every poll that wrote its
// reading is kept in the weather history, from which the rain of the last hour and day of a
// station without figures of its own are worked out; a history that fails is reported once and
// never stops a beacon.
class Poller : public PollSources {
public:
    Poller(PollContext context, ScheduleView& schedule, StationLibraryLoader& loader,
           LibraryNotice& notice, UltimeterLink& ultimeter, WeatherHistory& history);

    // One poll of the download file named by DavisFile.
    void ReadDavisFile() override;
    // One poll of the station on the serial port (Source not 0).
    void ReadStation() override;
    // Clearing the station's highest wind speed, day's rain or both, then polling it at once.
    // Each decides by itself whether there is anything to reset.
    void ResetGust() override;
    void ResetDailyRain() override;
    void ResetBoth() override;

private:
    enum class Clear { HiWindSpeed, DailyRain };

    void pollStation();
    // The reading and the history's name of the console that gave it ("" for none it knows).
    bool readLibrary(RawReading& raw, std::string& source);
    void finishStation(const RawReading& raw, const std::string& source);
    // The rain of the last hour and day into the reading where the console has no figures of
    // its own: what the history of the station's rain counter tells.
    void setRainWindows(const RawReading& raw, const HistoryRow& current);
    // The poll's row into the history, then the one report of a history that failed.
    void keepInHistory(HistoryRow row);
    void historyFailed(const HistoryError& error);
    // Open, the clears in the order given, close, poll, source label and timer.
    void clearAndPoll(std::initializer_list<Clear> clears);
    // The end of every poll: BeaconText from the boxes into the beacon file, then the time of
    // the poll; a beacon that cannot be written is reported instead.
    void endPoll();

    PollContext m_context;
    ScheduleView& m_schedule;
    StationLibraryLoader& m_loader;
    LibraryNotice& m_notice;
    UltimeterLink& m_ultimeter;
    // What the download-file poll has already said about the file, so it is not said again.
    DavisFileNotices m_davisNotices;
    WeatherHistory& m_history;
    // The counter that Ventrex read just before it cleared the daily rain, for the poll that
    // follows the clear.
    std::optional<double> m_clearedRain;
    std::optional<std::string> m_historyFailure; // of the poll under way
    bool m_historyReported = false;
};

} // namespace ventrex
