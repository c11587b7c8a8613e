#pragma once

#include <ostream>
#include <set>
#include <string>

#include "core/Messages.h"
#include "sources/StationLibrary.h"

namespace ventrex {

// The messages and the library notice of the program without a window: one line each on the
// error stream, "ventrex: " and the message box's text. A failure that repeats on every poll is
// reported once until a poll writes the beacon again, so a service's journal does not fill up.
class StderrMessages : public Messages, public LibraryNotice {
public:
    explicit StderrMessages(std::ostream& out);

    void showMessage(const std::string& text) override;
    // Beside a poll that wrote its beacon: one line as well, but no failed poll.
    void showNotice(const std::string& text) override;
    void showLibraryNotice() override;

    // A poll wrote the beacon: after failures this says so once, and a failure that comes back
    // is reported again.
    void beaconWritten(const std::string& time);
    // Whether anything was reported since the last beacon.
    bool failing() const { return !m_shown.empty(); }

private:
    std::ostream& m_out;
    std::set<std::string> m_shown;
};

// A message as one line: line breaks and tabs become blanks, and blanks at either end go.
std::string oneLine(const std::string& text);

} // namespace ventrex
