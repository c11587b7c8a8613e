#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace ventrex {

// One upload to an APRS-IS server: log in, send one packet, close.
struct UploadJob {
    std::string host;
    std::string port;
    std::string login;  // the login line without its line end
    std::string packet; // the packet without its line end
    // A CWOP id logs in without a passcode; its servers take the packet all the same.
    bool acceptUnverified = false;
};

enum class UploadOutcome {
    Accepted,    // the login was answered and the packet sent
    NotFound,    // the server's name did not resolve
    Unreachable, // no connection within the time allowed, or no route
    Refused,     // the server refused the connection
    Silent,      // connected, but no banner or no answer to the login in time
    Closed,      // the server closed the connection before answering the login
    Unverified,  // the login of a licensed call was not verified; nothing was sent
    Failed,      // the connection broke while the packet was sent
};

struct UploadResult {
    UploadOutcome outcome = UploadOutcome::Failed;
    std::string detail; // the system's reason, where it gave one
};

// Uploads a packet without holding up the caller: upload() returns at once, and `done` runs
// later on the caller's own thread (the main loop), unless the uploader has gone by then.
class BeaconUploader {
public:
    virtual ~BeaconUploader() = default;
    virtual void upload(UploadJob job, std::function<void(const UploadResult&)> done) = 0;
};

// When the last upload was accepted, kept from one run to the next.
class UploadLog {
public:
    virtual ~UploadLog() = default;
    // The poll time of the last accepted upload; nullopt when none is known.
    virtual std::optional<std::time_t> lastAccepted() const = 0;
    // Throws std::runtime_error, naming the file, when the time cannot be kept.
    virtual void accepted(std::time_t pollTime) = 0;
};

} // namespace ventrex
