#pragma once

#include <chrono>

namespace ventrex::weatherlink {

// How long the library waits for the console and how often it tries again. With the defaults a
// silent console costs two waits of about a second, well within three seconds per session, and
// finding out which console answers gives up after four short waits.
struct Timing {
    // Allowed beyond the time the command and its answer take on the line.
    std::chrono::milliseconds answerWait{1000};
    // Attempts of one command before the session gives up.
    int attempts = 3;
    // Waits that ran out (silence, or an answer cut short) before the session gives up.
    int timeoutsPerSession = 2;
    // A Vantage console sleeps and may miss the byte that wakes it: the wait for the answer to a
    // wake-up (and to the first station type request) is short and tried again, well within the
    // 1.2 s the console's reference allows between attempts.
    std::chrono::milliseconds wakeWait{500};
    int wakeAttempts = 3;
    // A Vantage console acknowledges LOOP at once but may send the packet only at its next
    // reading, which it takes every 2 to 2.5 s.
    std::chrono::milliseconds packetWait{2500};
};

} // namespace ventrex::weatherlink
