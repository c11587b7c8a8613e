#pragma once

#include <chrono>

namespace ventrex::weatherlink {

// How long the library waits for the console and how often it tries again. With the defaults a
// silent console costs two waits of about a second, well within three seconds per session.
struct Timing {
    // Allowed beyond the time the command and its answer take on the line.
    std::chrono::milliseconds answerWait{1000};
    // Attempts of one command before the session gives up.
    int attempts = 3;
    // Waits that ran out (silence, or an answer cut short) before the session gives up.
    int timeoutsPerSession = 2;
};

} // namespace ventrex::weatherlink
