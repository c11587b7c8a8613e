// When the weather goes out, what is reported and how often: the upload after a poll, with the
// uploader and the record of the last upload held in the test's hands.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "app/UploadingPollView.h"
#include "app/WeatherUpload.h"
#include "core/UploadSettings.h"
#include "tests/support/Fakes.h"
#include "tests/support/RecordingPollView.h"

namespace ventrex {
namespace {

// Keeps each upload until the test finishes it with an outcome.
class HeldUploader : public BeaconUploader {
public:
    // Keeps every job but only the newest callback, so a second upload before finish replaces
    // pending.
    void upload(UploadJob job, std::function<void(const UploadResult&)> done) override {
        jobs.push_back(std::move(job));
        pending = std::move(done);
    }
    void finish(UploadOutcome outcome, std::string detail = {}) {
        // Moving leaves pending in an unspecified state, so it is cleared explicitly. This happens
        // before the call, so an upload started from inside the callback keeps its own callback.
        auto done = std::move(pending);
        pending = nullptr;
        done({outcome, std::move(detail)});
    }
    std::vector<UploadJob> jobs;
    std::function<void(const UploadResult&)> pending;
};

class MemoryLog : public UploadLog {
public:
    std::optional<std::time_t> lastAccepted() const override { return last; }
    // When failing, throws the message the upload passes on to the user, instead of recording
    // pollTime.
    void accepted(std::time_t pollTime) override {
        if (failing)
            throw std::runtime_error("The time of the upload could not be kept in /x/last-upload: "
                                     "Read-only file system");
        last = pollTime;
    }
    std::optional<std::time_t> last;
    bool failing = false;
};

// No message may contain this passcode.
constexpr const char* kPasscode = "13023";

class WeatherUploadTest : public ::testing::Test {
protected:
    WeatherUploadTest() {
        // The beacon's first line is a header; the packet carries what follows the line break.
        state.beaconText = "Oct 21 2001 15:13\r\n225/006g012t056r000p000P003h85b10132/Ventrex-2.71";
        // Upload is turned on with callsign, passcode, position and server, so each test starts
        // from a configuration that connects.
        configure({{UploadKey::Upload, "1"},
                   {UploadKey::Callsign, "N0CALL-13"},
                   {UploadKey::Passcode, kPasscode},
                   {UploadKey::Latitude, "42^37.14N"},
                   {UploadKey::Longitude, "071^20.83W"},
                   {UploadKey::UploadServer, "127.0.0.1:14580"}});
    }
    // Writes each value under the upload section, by the name kUploadSettings lists at the key's
    // index. A later call overwrites earlier values, so a test can change just a few keys.
    void configure(std::initializer_list<std::pair<UploadKey, const char*>> values) {
        for (const auto& [key, text] : values)
            store.write(kUploadSection, kUploadSettings[static_cast<std::size_t>(key)].name, text);
    }
    // The clock `minutes` after the first poll.
    void at(int minutes, int seconds = 0) {
        clock.time = test::makeTime(2001, 10, 21, 15, 13 + minutes);
        // Seconds are set after makeTime so a poll can fall part-way through a minute, as 9:29 and
        // 9:31 do.
        clock.time.tm_sec = seconds;
    }
    std::time_t now() const { return clock.timestamp(); }

    State state;
    test::MemoryStore store;
    test::FixedClock clock;
    test::RecordingMessages messages;
    HeldUploader uploader;
    MemoryLog log;
    // Declared last so that everything it refers to is built first.
    WeatherUpload upload{state, store, clock, messages, uploader, log};
};

TEST_F(WeatherUploadTest, OffMeansNoConnection) {
    configure({{UploadKey::Upload, "0"}});
    upload.beaconWritten();
    EXPECT_TRUE(uploader.jobs.empty());
    EXPECT_EQ(upload.status(), WeatherUpload::Status::Off);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(WeatherUploadTest, TheBeaconsWeatherGoesOutWithThePollsTime) {
    upload.beaconWritten();
    ASSERT_EQ(uploader.jobs.size(), 1u);
    const UploadJob& job = uploader.jobs[0];
    EXPECT_EQ(job.host, "127.0.0.1");
    EXPECT_EQ(job.port, "14580");
    // The login line carries the callsign, the passcode and a dotted program version.
    EXPECT_EQ(job.login, "user N0CALL-13 pass 13023 vers Ventrex 2.7.1");
    std::tm utc{};
    const std::time_t t = now();
    gmtime_r(&t, &utc);
    char stamp[16];
    std::strftime(stamp, sizeof stamp, "%d%H%Mz", &utc);
    // The packet time is the poll's time in UTC as day, hour and minute, followed by z. The
    // position loses its '^' marks, and '_' comes before the beacon's weather line.
    EXPECT_EQ(job.packet, std::string("N0CALL-13>APZVTX,TCPIP*:/") + stamp +
                              "4237.14N/07120.83W_225/006g012t056r000p000P003h85b10132/"
                              "Ventrex-2.71");
    EXPECT_FALSE(job.acceptUnverified);
    EXPECT_EQ(upload.status(), WeatherUpload::Status::Uploading);

    uploader.finish(UploadOutcome::Accepted);
    EXPECT_EQ(upload.status(), WeatherUpload::Status::Accepted);
    // Only an accepted upload records the poll time.
    EXPECT_EQ(log.last, t);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(WeatherUploadTest, CwopIdLogsInWithoutPasscodeToItsOwnServers) {
    configure({{UploadKey::Callsign, "CW1234"},
               {UploadKey::Passcode, "-1"},
               {UploadKey::UploadServer, ""}});
    // A passcode of -1 with no server given connects to a default host, logs in with pass -1 and
    // takes an unverified login as success.
    upload.beaconWritten();
    ASSERT_EQ(uploader.jobs.size(), 1u);
    EXPECT_EQ(uploader.jobs[0].host, "cwop.aprs.net");
    EXPECT_EQ(uploader.jobs[0].login, "user CW1234 pass -1 vers Ventrex 2.7.1");
    EXPECT_TRUE(uploader.jobs[0].acceptUnverified);
}

// Polls every five minutes, uploads every ten: only every other poll connects. A poll half a
// minute early still counts; the clock set back does not stop the uploads.
TEST_F(WeatherUploadTest, OneUploadPerInterval) {
    const struct {
        int minute;
        int second;
        bool connects;
    } polls[] = {
        {0, 0, true},   {5, 0, false},  {9, 29, false}, {9, 31, true},
        {14, 0, false}, {19, 40, true}, {-60, 0, true},
    };
    // The last accepted upload is at 0. At 9:31 the poll is 29 s early and connects; at 9:29 it is
    // 31 s early and does not. 14:00 is 4:29 after 9:31 and 19:40 is 10:09 after it. At -60 the
    // clock lies before the last upload, yet the poll connects.
    for (const auto& poll : polls) {
        SCOPED_TRACE(std::to_string(poll.minute) + ":" + std::to_string(poll.second));
        at(poll.minute, poll.second);
        const auto before = uploader.jobs.size();
        upload.beaconWritten();
        EXPECT_EQ(uploader.jobs.size() - before, poll.connects ? 1u : 0u);
        if (poll.connects)
            uploader.finish(UploadOutcome::Accepted);
        else
            EXPECT_EQ(upload.status(), WeatherUpload::Status::NotDue);
    }
    // A failed upload is not an accepted one: the next poll tries again.
    at(120);
    upload.beaconWritten();
    uploader.finish(UploadOutcome::Refused);
    at(125);
    upload.beaconWritten();
    // Jobs start at 0, 9:31, 19:40, -60, 120 and 125. The refused one at 120 leaves -60 as the
    // last accepted, so 125 connects.
    EXPECT_EQ(uploader.jobs.size(), 6u);
}

// No queue: a beacon written while the upload of the last one is still under way is dropped,
// and what went out later is the later poll's weather, never the earlier one's.
TEST_F(WeatherUploadTest, NothingQueuedNothingSentAgain) {
    upload.beaconWritten();
    state.beaconText = "Oct 21 2001 15:14\r\n180/010g020t050r000p000P003h80b10100/Ventrex-2.71";
    // The first upload is still pending, so this beacon is dropped, not queued.
    upload.beaconWritten();
    EXPECT_EQ(uploader.jobs.size(), 1u);
    uploader.finish(UploadOutcome::Unreachable, "no connection within 10 s");
    at(5);
    state.beaconText = "Oct 21 2001 15:18\r\n090/003g005t060r000p000P003h70b10200/Ventrex-2.71";
    // After the unreachable result the next poll connects at once, carrying this newer beacon
    // text.
    upload.beaconWritten();
    ASSERT_EQ(uploader.jobs.size(), 2u);
    EXPECT_NE(uploader.jobs[1].packet.find("_090/003g005t060"), std::string::npos);
}

// Each fault once until an upload is accepted again; then it counts anew. No message carries
// the passcode.
TEST_F(WeatherUploadTest, EachFaultIsReportedOnceUntilAnUploadIsAccepted) {
    // Each poll starts an upload and finishes it at once with the given outcome and detail.
    const auto poll = [this](int minute, UploadOutcome outcome, std::string detail = {}) {
        at(minute);
        upload.beaconWritten();
        uploader.finish(outcome, std::move(detail));
    };
    poll(0, UploadOutcome::Refused);
    poll(5, UploadOutcome::Refused);
    poll(10, UploadOutcome::NotFound, "Name or service not known");
    poll(15, UploadOutcome::Refused);
    poll(20, UploadOutcome::Unreachable, "no connection within 10 s");
    poll(25, UploadOutcome::Silent);
    poll(30, UploadOutcome::Closed);
    poll(35, UploadOutcome::Unverified);
    poll(40, UploadOutcome::Failed, "Connection reset by peer");
    poll(45, UploadOutcome::Accepted);
    poll(55, UploadOutcome::Refused);
    // Repeats are not reported: the second and fourth refusals add nothing. After the accepted
    // upload at 45, one message says uploads work again. The refusal at 55, the first poll due ten
    // minutes later, is reported anew.
    const std::vector<std::string> expected = {
        "The weather was not uploaded: 127.0.0.1:14580 refused the connection.",
        "The weather was not uploaded: the server name of 127.0.0.1:14580 could not be looked "
        "up (Name or service not known).",
        "The weather was not uploaded: 127.0.0.1:14580 could not be reached (no connection "
        "within 10 s).",
        "The weather was not uploaded: 127.0.0.1:14580 did not answer the login in time.",
        "The weather was not uploaded: 127.0.0.1:14580 closed the connection before answering "
        "the login.",
        "The weather was not uploaded: 127.0.0.1:14580 did not verify the login of N0CALL-13, so "
        "nothing was sent. Check the Passcode in the options.",
        "The weather was not uploaded: the connection to 127.0.0.1:14580 broke while the "
        "weather was sent (Connection reset by peer).",
        "The weather is uploaded to 127.0.0.1:14580 again.",
        "The weather was not uploaded: 127.0.0.1:14580 refused the connection.",
    };
    EXPECT_EQ(messages.shown, expected);
    for (const std::string& text : messages.shown)
        EXPECT_EQ(text.find(kPasscode), std::string::npos) << text;
}

TEST_F(WeatherUploadTest, SettingsThatCannotUploadAreReportedOnceAndFail) {
    // The passcode -1 and the empty latitude are two problems, joined into one message. The second
    // poll repeats nothing, and no connection is made.
    configure({{UploadKey::Passcode, "-1"}, {UploadKey::Latitude, ""}});
    upload.beaconWritten();
    upload.beaconWritten();
    EXPECT_TRUE(uploader.jobs.empty());
    EXPECT_EQ(upload.status(), WeatherUpload::Status::Failed);
    EXPECT_EQ(messages.shown,
              std::vector<std::string>{
                  "The weather was not uploaded: Callsign N0CALL-13 is a licensed call: APRS-IS "
                  "drops the packets of a login without a passcode, so give its Passcode. Upload "
                  "is on, but the station's Latitude and Longitude are not both given."});

    // A store that cannot be read fails the upload, and the message carries the store's error
    // text.
    store.failReads = true;
    test::RecordingMessages other;
    WeatherUpload unreadable{state, store, clock, other, uploader, log};
    unreadable.beaconWritten();
    EXPECT_EQ(unreadable.status(), WeatherUpload::Status::Failed);
    EXPECT_EQ(other.shown, std::vector<std::string>{"The weather was not uploaded: read failed"});
}

TEST_F(WeatherUploadTest, ATimeThatCannotBeKeptIsSaidOnce) {
    log.failing = true;
    for (int minute : {0, 10}) {
        at(minute);
        upload.beaconWritten();
        uploader.finish(UploadOutcome::Accepted);
        EXPECT_EQ(upload.status(), WeatherUpload::Status::Accepted);
    }
    // The warning is shown once across both uploads, with a note that the interval is not kept
    // across runs.
    EXPECT_EQ(messages.shown,
              std::vector<std::string>{"The time of the upload could not be kept in "
                                       "/x/last-upload: Read-only file system; the upload "
                                       "interval is not kept from one run to the next."});
}

TEST_F(WeatherUploadTest, GivingUpIsAFaultAndALateResultChangesNothing) {
    bool finished = false;
    upload.onFinished([&] { finished = true; });
    upload.beaconWritten();
    // gaveUp marks the pending upload failed and reports the seconds waited.
    upload.gaveUp(30);
    EXPECT_EQ(upload.status(), WeatherUpload::Status::Failed);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"The weather was not uploaded: "
                                                       "127.0.0.1:14580 did not take it within "
                                                       "30 s."});
    // The next poll's upload is under way when the late result comes: it is not taken for it.
    auto late = std::move(uploader.pending);
    // The first upload's callback was moved out before the next upload replaces pending, which
    // holds only the newest callback.
    at(5);
    upload.beaconWritten();
    late({UploadOutcome::Accepted, {}});
    // The late Accepted neither ends the running upload nor records a time, and the onFinished
    // callback is never called.
    EXPECT_EQ(upload.status(), WeatherUpload::Status::Uploading);
    EXPECT_FALSE(log.last);
    EXPECT_FALSE(finished);
}

// The poller's view with the upload behind it: the time of a poll that wrote its beacon is shown
// first, then the weather goes out.
TEST_F(WeatherUploadTest, ThePollViewUploadsWhenAPollShowsItsTime) {
    test::RecordingPollView view;
    UploadingPollView uploading(view, upload);
    // Reading, progress and visibility pass through to the wrapped view without uploading.
    uploading.showReading();
    uploading.setProgress(50);
    uploading.setProgressVisible(false);
    EXPECT_TRUE(uploader.jobs.empty());
    // Only setLastUpdate starts an upload.
    uploading.setLastUpdate("15:13");
    EXPECT_EQ(uploader.jobs.size(), 1u);
    EXPECT_EQ(view.lastUpdate, "15:13");
    EXPECT_EQ(view.readingShown, 1);
    EXPECT_EQ(view.progress, std::vector<int>{50});
}

} // namespace
} // namespace ventrex
