/*
 * Exposes the station library's C functions on top of one Session held in a function-local static
 * and guarded by a mutex that every entry point takes. OpenCommPort replaces any existing session
 * and, when none can be made, records the reason in withoutSession. Each getter forwards to the
 * session's readings, turns any exception into a failure marked on the session and returns a
 * fallback instead. Only GetOutsideTemp turns a failure into a sentinel through sentinelOf; the
 * other getters return 0, -1 or kUnknownRain. CloseCommPort drops the session.
 */
#include "platform/weatherlink/weatherlink.h"

#include <memory>
#include <mutex>
#include <new>

#include "platform/PortPath.h"
#include "platform/weatherlink/Session.h"

using ventrex::weatherlink::Failure;
using ventrex::weatherlink::Session;

namespace {

// The C interface keeps one session between its calls; nothing else of the library is shared.
struct Library {
    std::mutex mutex;
    std::unique_ptr<Session> session;
    // Starts as PortError, so a getter called before any OpenCommPort reports that the port cannot
    // be opened.
    Failure withoutSession = Failure::PortError; // why there is no session
};

Library& library() {
    static Library instance;
    return instance;
}

// Runs `call` on the open session; `fallback` without one or when the call cannot finish.
// Nothing may escape into the C caller.
template <typename Result, typename Call> Result onSession(Result fallback, Call call) {
    Library& lib = library();
    // Holding the lock for the whole call means no reading can run while another thread replaces
    // or closes the session.
    const std::lock_guard lock(lib.mutex);
    if (!lib.session)
        return fallback;
    try {
        return call(*lib.session);
    } catch (const std::bad_alloc&) {
        // The fallback carries no reason, so the failure is recorded on the session instead; out
        // of memory is told apart from every other exception.
        lib.session->markFailed(Failure::MemoryError);
    } catch (...) {
        lib.session->markFailed(Failure::PortError);
    }
    return fallback;
}

} // namespace

extern "C" {

void OpenCommPort(int16_t port, int32_t baud) {
    Library& lib = library();
    const std::lock_guard lock(lib.mutex);
    // Close first: the old link holds the lock that the new one needs.
    lib.session.reset();
    // Set before the port check, so a port below 1 reports PortError rather than a reason left
    // from an earlier open.
    lib.withoutSession = Failure::PortError;
    if (port < 1)
        return;
    try {
        lib.session = std::make_unique<Session>(ventrex::portDevice(port), baud);
    } catch (const std::bad_alloc&) {
        lib.withoutSession = Failure::MemoryError;
    } catch (...) {
        lib.withoutSession = Failure::PortError;
    }
}

float GetOutsideTemp(void) {
    Library& lib = library();
    const std::lock_guard lock(lib.mutex);
    if (!lib.session)
        return sentinelOf(lib.withoutSession);
    try {
        return lib.session->readings().outsideTemp();
    } catch (const std::bad_alloc&) {
        lib.session->markFailed(Failure::MemoryError);
    } catch (...) {
        lib.session->markFailed(Failure::PortError);
    }
    // The sentinel comes from the session's recorded failure, not from the exception that was just
    // caught.
    return sentinelOf(lib.session->failure());
}

float GetBarometer(void) {
    return onSession(0.0f, [](Session& s) { return s.readings().barometer(); });
}

float GetWindSpeed(void) {
    return onSession(0.0f, [](Session& s) { return s.readings().windSpeed(); });
}

float GetHiWindSpeed(void) {
    return onSession(0.0f, [](Session& s) { return s.readings().hiWindSpeed(); });
}

int16_t GetWindDirection(void) {
    return onSession(int16_t{0}, [](Session& s) { return s.readings().windDirection(); });
}

float GetDailyRain(void) {
    return onSession(0.0f, [](Session& s) { return s.readings().dailyRain(); });
}

int16_t GetRainCal(void) {
    return onSession(int16_t{0}, [](Session& s) { return s.readings().rainCal(); });
}

int16_t GetOutsideHumidity(void) {
    return onSession(int16_t{0}, [](Session& s) { return s.readings().outsideHumidity(); });
}

void CloseCommPort(void) {
    Library& lib = library();
    const std::lock_guard lock(lib.mutex);
    lib.session.reset();
    // Reset as in OpenCommPort, so getters after a close report that the port cannot be opened.
    lib.withoutSession = Failure::PortError;
}

void ClearHiWindSpeed(void) {
    onSession(0, [](Session& s) {
        s.readings().clearHiWindSpeed();
        // The 0 is only there because onSession needs a result type; the caller discards it.
        return 0;
    });
}

void ClearDailyRain(void) {
    onSession(0, [](Session& s) {
        s.readings().clearDailyRain();
        return 0;
    });
}

float GetRainLastHour(void) {
    return onSession(ventrex::weatherlink::kUnknownRain,
                     [](Session& s) { return s.readings().rainLastHour(); });
}

float GetRainLast24Hours(void) {
    return onSession(ventrex::weatherlink::kUnknownRain,
                     [](Session& s) { return s.readings().rainLast24Hours(); });
}

int16_t GetStationType(void) {
    return onSession(int16_t{-1}, [](Session& s) {
        const auto kind = s.consoleKind();
        // An Unknown kind gives -1, the same as the fallback, so having no session and having no
        // console answer read alike.
        return kind == ventrex::weatherlink::ConsoleKind::Unknown ? int16_t{-1}
                                                                  : static_cast<int16_t>(kind);
    });
}

} // extern "C"
