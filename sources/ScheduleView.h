#pragma once

#include <string>

namespace ventrex {

// The main window's controls that the resets and the scheduler set after a poll.
class ScheduleView {
public:
    virtual ~ScheduleView() = default;
    // The source label Sce: "File" or "Com." and the port.
    virtual void setSourceCaption(const std::string& caption) = 0;
    // Switches the minute timer Timer1 on; the minute count is left as it is.
    virtual void startMinuteTimer() = 0;
};

} // namespace ventrex
