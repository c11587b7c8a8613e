#pragma once

#include <ctime>
#include <functional>
#include <set>
#include <string>

#include "app/BeaconUploader.h"
#include "core/Clock.h"
#include "core/Messages.h"
#include "core/SettingsStore.h"
#include "core/State.h"

namespace ventrex {

// Polls on the minute timer drift by up to half a minute, and cron starts --once a little
// late or early: an upload is due that much before the interval has fully passed, so that a
// 10-minute interval does not become 15 or 20.
inline constexpr std::time_t kUploadDueSlackSeconds = 30;

// The upload of the weather to APRS-IS after a poll that wrote a fresh beacon: at most once
// per UploadInterval, never queued and never sent again. Its faults are each reported once
// until an upload is accepted again, as notices beside a poll that did write its beacon; the
// passcode never appears in them.
class WeatherUpload {
public:
    // What became of the latest beacon.
    enum class Status {
        Off,       // Upload is off (or no beacon was handed over yet)
        NotDue,    // the interval has not passed since the last accepted upload
        Uploading, // under way
        Accepted,
        Failed, // refused settings or a fault; reported
    };

    WeatherUpload(const State& state, const SettingsStore& store, const Clock& clock,
                  Messages& messages, BeaconUploader& uploader, UploadLog& log);

    // A poll has written its beacon: its weather goes to the server when Upload is on and the
    // interval has passed. Returns at once; the upload goes on without the caller.
    void beaconWritten();
    // The front end gave up waiting after `seconds` (--once): reported as a fault.
    void gaveUp(int seconds);

    Status status() const { return m_status; }
    // Runs each time an upload ends, after its result has been taken in.
    void onFinished(std::function<void()> handler) { m_finished = std::move(handler); }

private:
    // What is reported once: the outcomes of the uploader, and these.
    enum class Fault { Settings = 100, TimedOut };

    void finish(const UploadResult& result, unsigned upload, std::time_t pollTime,
                const std::string& server, const std::string& call);
    void keep(std::time_t pollTime);
    void fail(int fault, const std::string& text);
    bool due(std::time_t now, int intervalMinutes) const;

    const State& m_state;
    const SettingsStore& m_store;
    const Clock& m_clock;
    Messages& m_messages;
    BeaconUploader& m_uploader;
    UploadLog& m_log;
    Status m_status = Status::Off;
    std::string m_server;  // of the upload under way, for its messages
    unsigned m_upload = 0; // the number of the upload under way, so a late result is known
    std::set<int> m_reported;
    bool m_logReported = false; // the time of an accepted upload could not be kept
    std::function<void()> m_finished;
};

// The message of a fault, naming the server as host:port.
std::string uploadFaultText(const UploadResult& result, const std::string& server,
                            const std::string& call);

} // namespace ventrex
