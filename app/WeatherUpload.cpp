/*
 * Uploads the weather after each written beacon, with at most one upload running at a time.
 * beaconWritten reads the settings, checks against the log whether an upload is due, builds the
 * login and packet and hands them to the uploader. finish handles the result, and gaveUp ends a
 * wait. m_upload numbers uploads so that a late result is ignored. m_reported holds the faults
 * already shown, so each shows once until an upload is accepted.
 */
#include "app/WeatherUpload.h"

#include <exception>

#include "core/AprsIs.h"
#include "core/UploadSettings.h"

namespace ventrex {
namespace {

constexpr std::string_view kNotUploaded = "The weather was not uploaded: ";

std::string serverText(const UploadServer& server) {
    // A host holding ":" is an IPv6 address and is bracketed so its colons are not read as the
    // port: "::1" with port "14580" gives "[::1]:14580".
    const bool address = server.host.find(':') != std::string::npos;
    return (address ? "[" + server.host + "]" : server.host) + ":" + server.port;
}

std::string withDetail(const std::string& text, const std::string& detail) {
    return detail.empty() ? text : text + " (" + detail + ")";
}

// The beacon's second line: the weather with the program's trailer.
std::string weatherLineOf(const std::string& beaconText) {
    // Everything up to the first CRLF is dropped; without one the weather line is empty.
    const auto end = beaconText.find("\r\n");
    return end == std::string::npos ? std::string() : beaconText.substr(end + 2);
}

} // namespace

std::string uploadFaultText(const UploadResult& result, const std::string& server,
                            const std::string& call) {
    std::string text(kNotUploaded);
    switch (result.outcome) {
    case UploadOutcome::Accepted:
        return {};
    case UploadOutcome::NotFound:
        return withDetail(text + "the server name of " + server + " could not be looked up",
                          result.detail) +
               ".";
    case UploadOutcome::Unreachable:
        return withDetail(text + server + " could not be reached", result.detail) + ".";
    case UploadOutcome::Refused:
        return text + server + " refused the connection.";
    case UploadOutcome::Silent:
        return text + server + " did not answer the login in time.";
    case UploadOutcome::Closed:
        return text + server + " closed the connection before answering the login.";
    case UploadOutcome::Unverified:
        return text + server + " did not verify the login of " + call +
               ", so nothing was sent. Check the Passcode in the options.";
    case UploadOutcome::Failed:
        return withDetail(text + "the connection to " + server +
                              " broke while the weather was sent",
                          result.detail) +
               ".";
    }
    // Reached only for a value outside the enum.
    return text;
}

WeatherUpload::WeatherUpload(const State& state, const SettingsStore& store, const Clock& clock,
                             Messages& messages, BeaconUploader& uploader, UploadLog& log)
    : m_state(state), m_store(store), m_clock(clock), m_messages(messages), m_uploader(uploader),
      m_log(log) {}

void WeatherUpload::beaconWritten() {
    if (m_status == Status::Uploading) {
        // No queue: this weather is dropped; the next poll's goes out if it is due.
        return;
    }
    UploadSettings settings;
    try {
        settings = readUploadSettings(m_store);
    } catch (const std::exception& error) {
        m_status = Status::Failed;
        fail(static_cast<int>(Fault::Settings), std::string(kNotUploaded) + error.what());
        return;
    }
    m_status = Status::Off;
    if (!settings.on())
        return;
    const auto plan = uploadPlan(settings);
    if (!plan) {
        std::string text(kNotUploaded);
        for (const std::string& problem : uploadSettingsProblems(settings))
            text += problem + " ";
        // Drops the blank after the last problem.
        text.pop_back();
        m_status = Status::Failed;
        fail(static_cast<int>(Fault::Settings), text);
        return;
    }
    // This one time is used for the due check, inside the packet, and in the log once the upload
    // is accepted.
    const std::time_t pollTime = m_clock.timestamp();
    if (!due(pollTime, plan->intervalMinutes)) {
        m_status = Status::NotDue;
        return;
    }

    UploadJob job;
    job.host = plan->server.host;
    job.port = plan->server.port;
    job.login = loginLine(plan->callsign, plan->passcode);
    job.packet = weatherPacket(plan->callsign, pollTime, plan->latitude, plan->longitude,
                               weatherLineOf(m_state.beaconText));
    job.acceptUnverified = plan->cwop;
    m_status = Status::Uploading;
    m_server = serverText(plan->server);
    // ++m_upload gives the upload a fresh number. server and call are copied into the callback, so
    // a later upload's m_server does not change this one's message.
    m_uploader.upload(std::move(job), [this, upload = ++m_upload, pollTime, server = m_server,
                                       call = plan->callsign](const UploadResult& result) {
        finish(result, upload, pollTime, server, call);
    });
}

bool WeatherUpload::due(std::time_t now, int intervalMinutes) const {
    const auto last = m_log.lastAccepted();
    // A last upload "in the future" means the clock was set back: do not wait for it.
    if (!last || now < *last)
        return true;
    // With a 10-minute interval the upload is due once 600 s less kUploadDueSlackSeconds have
    // passed since the last accepted one.
    return now - *last >= static_cast<std::time_t>(intervalMinutes) * 60 - kUploadDueSlackSeconds;
}

void WeatherUpload::finish(const UploadResult& result, unsigned upload, std::time_t pollTime,
                           const std::string& server, const std::string& call) {
    // A result after gaveUp, when the status is Failed, or for an older upload number, is dropped.
    if (m_status != Status::Uploading || upload != m_upload)
        return; // given up on already
    if (result.outcome != UploadOutcome::Accepted) {
        m_status = Status::Failed;
        fail(static_cast<int>(result.outcome), uploadFaultText(result, server, call));
    } else {
        m_status = Status::Accepted;
        // Any fault on record means earlier uploads failed; clearing the set lets each fault show
        // again if it comes back.
        const bool recovered = !m_reported.empty();
        m_reported.clear();
        if (recovered)
            m_messages.showNotice("The weather is uploaded to " + server + " again.");
        keep(pollTime);
    }
    if (m_finished)
        m_finished();
}

void WeatherUpload::keep(std::time_t pollTime) {
    try {
        m_log.accepted(pollTime);
        m_logReported = false;
    } catch (const std::exception& error) {
        // A log that cannot be written is reported once, until a later write succeeds.
        if (!m_logReported)
            m_messages.showNotice(std::string(error.what()) +
                                   "; the upload interval is not kept from one run to the next.");
        m_logReported = true;
    }
}

void WeatherUpload::gaveUp(int seconds) {
    if (m_status != Status::Uploading)
        return;
    // Marking the upload failed makes finish ignore its result if it still comes.
    m_status = Status::Failed;
    fail(static_cast<int>(Fault::TimedOut), std::string(kNotUploaded) + m_server +
                                                " did not take it within " +
                                                std::to_string(seconds) + " s.");
}

void WeatherUpload::fail(int fault, const std::string& text) {
    // insert reports true only for a fault not yet shown.
    if (m_reported.insert(fault).second)
        m_messages.showNotice(text);
}

} // namespace ventrex
