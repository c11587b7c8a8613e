#pragma once

#include <chrono>
#include <memory>

#include "app/BeaconUploader.h"

class QObject;

namespace ventrex {

// How long each step of an upload may take.
struct UploadTimeouts {
    std::chrono::milliseconds connect{10'000}; // to connect, over every address of the name
    std::chrono::milliseconds answer{15'000};  // for the banner, then for the login's answer
    std::chrono::milliseconds send{10'000};    // for a line to go out
    std::chrono::milliseconds close{2'000};    // for the server to close after our last line
};

// One upload to an APRS-IS server over TCP, from start to end on the calling thread: the name
// looked up afresh, connect, the banner, the login, its answer (other comment lines skipped),
// the packet, close. A write to `cancel` (an eventfd or pipe, -1 for none) ends it at once.
UploadResult uploadNow(const UploadJob& job, const UploadTimeouts& timeouts, int cancel = -1);

// The uploader of the program: each upload on a thread of its own, its result handed back to
// the thread that created the uploader through that thread's Qt event loop. Destroying the
// uploader ends the uploads under way and drops their results.
class AprsIsUploader : public BeaconUploader {
public:
    explicit AprsIsUploader(UploadTimeouts timeouts = {});
    ~AprsIsUploader() override;
    AprsIsUploader(const AprsIsUploader&) = delete;
    AprsIsUploader& operator=(const AprsIsUploader&) = delete;

    void upload(UploadJob job, std::function<void(const UploadResult&)> done) override;

private:
    struct Channel;
    UploadTimeouts m_timeouts;
    std::shared_ptr<Channel> m_channel;
};

} // namespace ventrex
