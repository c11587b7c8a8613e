#include "sources/Poller.h"

#include <cmath>
#include <limits>

#include "core/Beacon.h"
#include "core/Units.h"
#include "core/ValueText.h"
#include "sources/DavisFileReader.h"
#include "sources/ReadingNormaliser.h"

namespace ventrex {
namespace {

template <typename Int> Int wholeNumber(double value) {
    const double rounded = roundEven(value, 0);
    if (!(rounded >= std::numeric_limits<Int>::min() && rounded <= std::numeric_limits<Int>::max()))
        throw ValueError("Overflow");
    return static_cast<Int>(rounded);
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
               LibraryNotice& notice, UltimeterLink& ultimeter)
    : m_context(context), m_schedule(schedule), m_loader(loader), m_notice(notice),
      m_ultimeter(ultimeter) {}

void Poller::ReadDavisFile() {
    if (readDavisRecord(m_context, m_davisNotices))
        endPoll();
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
    if (settings.is(Setting::StationType, 1)) {
        auto decoded =
            m_ultimeter.DecodeUltimeter(settings, m_context.state.decSep, m_context.messages);
        if (!decoded)
            return;
        raw = std::move(*decoded);
    } else if (!readLibrary(raw)) {
        return;
    }
    finishStation(raw);
}

bool Poller::readLibrary(RawReading& raw) {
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
    raw.dailyRain = text(library->GetDailyRain());
    raw.rainCalibration = library->GetRainCal();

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

    view.setProgress(95);
    library->CloseCommPort();
    return true;
}

void Poller::finishStation(const RawReading& raw) {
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
    view.showReading();
    view.setProgress(100);
    endPoll();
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
    try {
        StationLibrary* library = m_loader.library();
        if (!library) {
            m_notice.showLibraryNotice();
            return;
        }
        // Whether the link works shows in the poll that follows.
        openStation(*library, settings);
        for (const Clear clear : clears) {
            if (clear == Clear::HiWindSpeed)
                library->ClearHiWindSpeed();
            else
                library->ClearDailyRain();
        }
        library->CloseCommPort();
    } catch (...) {
        // A failing station ends the command without a message; the timer stays as it was.
        return;
    }
    ReadStation();
    m_schedule.setSourceCaption("Com." + settings.text(Setting::ComPort));
    m_schedule.startMinuteTimer();
}

} // namespace ventrex
