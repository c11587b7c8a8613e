#include "sources/Poller.h"

#include <cmath>
#include <limits>

#include "core/Beacon.h"
#include "core/BeaconFields.h"
#include "core/Units.h"
#include "core/ValueText.h"
#include "sources/CounterRain.h"
#include "sources/DavisFileReader.h"
#include "sources/HistoryRecord.h"
#include "sources/ReadingNormaliser.h"

namespace ventrex {
namespace {

template <typename Int> Int wholeNumber(double value) {
    const double rounded = roundEven(value, 0);
    if (!(rounded >= std::numeric_limits<Int>::min() && rounded <= std::numeric_limits<Int>::max()))
        throw ValueError("Overflow");
    return static_cast<Int>(rounded);
}

// The history's name of a console by its station type; "" for one it does not know.
std::string sourceOfStationType(std::int16_t type) {
    if (type == kMonitor2StationType)
        return "monitor2";
    if (type == kVantageProStationType || type == kVantageVueStationType)
        return "vantage";
    return {};
}

std::string rainWindowField(const std::optional<double>& inches) {
    return inches ? rainField(units::hundredthsOfInches(*inches)) : "...";
}

} // namespace

std::string temperatureFailureMessage(float value, char decSep) {
    if (value == -101)
        return std::string(kComPortErrorMessage);
    if (value == -102)
        return std::string(kMemoryErrorMessage);
    if (value == -103)
        return std::string(kComPortOpenMessage);
    return std::string(kCommunicationErrorMessage) + localeText(value, decSep, kSingleDigits);
}

void openStation(StationLibrary& library, const Settings& settings) {
    library.OpenCommPort(wholeNumber<std::int16_t>(settings.number(Setting::ComPort)),
                         wholeNumber<std::int32_t>(settings.number(Setting::Baud)));
}

Poller::Poller(PollContext context, ScheduleView& schedule, StationLibraryLoader& loader,
               LibraryNotice& notice, UltimeterLink& ultimeter, WeatherHistory& history)
    : m_context(context), m_schedule(schedule), m_loader(loader), m_notice(notice),
      m_ultimeter(ultimeter), m_history(history) {}

void Poller::ReadDavisFile() {
    if (!readDavisRecord(m_context, m_davisNotices))
        return;
    HistoryRow row;
    row.time = m_context.clock.timestamp();
    row.source = "file";
    endPoll();
    keepInHistory(std::move(row));
}

void Poller::ReadStation() {
    // A poll never starts beside a message of an earlier one: an unplugged station then leaves
    // one message open, not one more each minute.
    if (m_context.messages.isShowingMessage())
        return;
    try {
        pollStation();
    } catch (...) {
        // A failure ends the poll where it happened, without a message; the next poll tries
        // again.
    }
}

void Poller::pollStation() {
    const Settings& settings = m_context.state.settings;
    if (settings.is(Setting::ManualOnly, 1))
        return;

    RawReading raw;
    std::string source;
    if (settings.is(Setting::StationType, 1)) {
        auto decoded =
            m_ultimeter.DecodeUltimeter(settings, m_context.state.decSep, m_context.messages);
        if (!decoded)
            return;
        raw = std::move(*decoded);
        source = "ultimeter";
    } else if (!readLibrary(raw, source)) {
        return;
    }
    finishStation(raw, source);
}

bool Poller::readLibrary(RawReading& raw, std::string& source) {
    const Settings& settings = m_context.state.settings;
    PollView& view = m_context.view;
    const char decSep = m_context.state.decSep;
    auto text = [decSep](double value) { return localeText(value, decSep, kSingleDigits); };

    StationLibrary* library = m_loader.library();
    if (!library) {
        m_notice.showLibraryNotice();
        return false;
    }
    openStation(*library, settings);
    view.setProgress(10);
    view.setProgressVisible(true);

    const float temperature = library->GetOutsideTemp();
    if (temperature < -100) {
        // The link stays as it is: the library reported that it does not work.
        m_context.messages.showMessage(temperatureFailureMessage(temperature, decSep));
        view.setProgressVisible(false);
        return false;
    }
    raw.temperature = text(temperature);

    view.setProgress(20);
    raw.barometer = text(library->GetBarometer());
    // The library's knots go out as the mph the console measured.
    raw.windSpeed = text(units::mphOfKnots(library->GetWindSpeed()));

    view.setProgress(40);
    raw.gust = text(units::mphOfKnots(library->GetHiWindSpeed()));
    raw.windDirection = text(library->GetWindDirection());

    view.setProgress(60);
    const float dailyRain = library->GetDailyRain();
    const std::int16_t rainCalibration = library->GetRainCal();
    raw.dailyRain = text(dailyRain);
    raw.rainCalibration = rainCalibration;
    raw.rainTotalInches = dailyRainInches(dailyRain, rainCalibration);

    view.setProgress(90);
    raw.humidity = text(std::abs(static_cast<int>(library->GetOutsideHumidity())));
    // The console's own rain of the last hour and day where it keeps them: the library's
    // negative "not known" must never become "no rain".
    auto rainWindow = [&text](float value) -> std::optional<std::string> {
        if (!(value >= 0))
            return std::nullopt;
        return text(value);
    };
    raw.rainLastHour = rainWindow(library->GetRainLastHour());
    raw.rainLast24Hours = rainWindow(library->GetRainLast24Hours());
    source = sourceOfStationType(library->GetStationType());

    view.setProgress(95);
    library->CloseCommPort();
    return true;
}

void Poller::finishStation(const RawReading& raw, const std::string& source) {
    State& state = m_context.state;
    PollView& view = m_context.view;
    try {
        normaliseReading(raw, state.decSep, state.reading);
        m_ultimeter.clearInp();
        finishReading(raw, state.decSep, state.reading);
    } catch (...) {
        view.showReading(); // the boxes written before the failure
        throw;
    }
    HistoryRow row;
    row.time = m_context.clock.timestamp();
    row.source = source;
    row.rainTotalInches = raw.rainTotalInches;
    row.rainClearedInches = m_clearedRain;
    setRainWindows(raw, row);
    view.showReading();
    view.setProgress(100);
    endPoll();
    // A console the library does not name has no history of its own.
    if (!source.empty())
        keepInHistory(std::move(row));
}

void Poller::setRainWindows(const RawReading& raw, const HistoryRow& current) {
    // The console's own figures are in the boxes already (the normaliser's).
    if (raw.rainLastHour || raw.rainLast24Hours || current.source.empty())
        return;
    CounterRain windows;
    try {
        windows = counterRainFrom(m_history, current, pollSeconds(m_context.state.settings));
    } catch (const HistoryError& error) {
        historyFailed(error);
    }
    MainReading& reading = m_context.state.reading;
    reading.rainHour = rainWindowField(windows.lastHour);
    reading.rain24h = rainWindowField(windows.last24Hours);
}

void Poller::keepInHistory(HistoryRow row) {
    HistoryRow values = historyRowOf(m_context.state.reading);
    values.time = row.time;
    values.source = std::move(row.source);
    values.rainTotalInches = row.rainTotalInches;
    values.rainClearedInches = row.rainClearedInches;
    try {
        m_history.record(values);
    } catch (const HistoryError& error) {
        historyFailed(error);
    }
    // After the beacon: a message box must not hold it back. Once, until the history works
    // again.
    if (m_historyFailure && !m_historyReported)
        m_context.messages.showNotice(*m_historyFailure +
                                      ". The beacons still go out; the rain of the last hour and "
                                      "24 hours stays unknown where it needs the history.");
    m_historyReported = m_historyFailure.has_value();
    m_historyFailure.reset();
}

void Poller::historyFailed(const HistoryError& error) {
    if (!m_historyFailure)
        m_historyFailure = error.what();
}

void Poller::endPoll() {
    State& state = m_context.state;
    const std::tm now = m_context.clock.now();
    if (!publishBeacon(state, beaconFieldsOf(state.reading), true, now, m_context.locale,
                       m_context.messages))
        return;
    // The download file shows no progress; hiding the bar there changes nothing.
    m_context.view.setProgressVisible(false);
    m_context.view.setLastUpdate(timeOfDay(now, m_context.locale));
}

void Poller::ResetGust() {
    State& state = m_context.state;
    const Settings& settings = state.settings;
    if (settings.is(Setting::StationType, 1)) {
        // The Ultimeter keeps no highest speed of its own: start a new one here.
        state.reading.WGt = "0";
        state.reading.WGtk = "0";
        m_ultimeter.resetGust();
        m_context.view.showReading();
        return;
    }
    if (!settings.is(Setting::Source, 0))
        clearAndPoll({Clear::HiWindSpeed});
}

void Poller::ResetDailyRain() {
    const Settings& settings = m_context.state.settings;
    if (settings.is(Setting::StationType, 1) || settings.is(Setting::Source, 0))
        return;
    clearAndPoll({Clear::DailyRain});
}

void Poller::ResetBoth() {
    if (m_context.state.settings.is(Setting::Source, 0))
        return;
    clearAndPoll({Clear::DailyRain, Clear::HiWindSpeed});
}

void Poller::clearAndPoll(std::initializer_list<Clear> clears) {
    const Settings& settings = m_context.state.settings;
    std::optional<double> cleared;
    try {
        StationLibrary* library = m_loader.library();
        if (!library) {
            m_notice.showLibraryNotice();
            return;
        }
        // Whether the link works shows in the poll that follows.
        openStation(*library, settings);
        for (const Clear clear : clears) {
            if (clear == Clear::HiWindSpeed) {
                library->ClearHiWindSpeed();
            } else {
                // What the day held up to the clear stays in the rain of the last hour and day.
                const float dailyRain = library->GetDailyRain();
                cleared = dailyRainInches(dailyRain, library->GetRainCal());
                library->ClearDailyRain();
            }
        }
        library->CloseCommPort();
    } catch (...) {
        // A failing station ends the command without a message; the timer stays as it was.
        return;
    }
    m_clearedRain = cleared;
    ReadStation();
    m_clearedRain.reset();
    m_schedule.setSourceCaption("Com." + settings.text(Setting::ComPort));
    m_schedule.startMinuteTimer();
}

} // namespace ventrex
