#pragma once

#include <string>

namespace ventrex {

// The main window's controls that a poll drives besides the value boxes.
class PollView {
public:
    virtual ~PollView() = default;
    // The value boxes in the shared state have changed; show them.
    virtual void showReading() = 0;
    // The progress bar pb1 (0 to 100), hidden between polls.
    virtual void setProgress(int value) = 0;
    virtual void setProgressVisible(bool visible) = 0;
    // Label5, the time of the last completed poll beside "Last update": called once for each
    // poll that wrote its beacon, and for nothing else.
    virtual void setLastUpdate(const std::string& time) = 0;
};

} // namespace ventrex
