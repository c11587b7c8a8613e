#pragma once

#include <string>

#include "sources/ScheduleView.h"
#include "sources/StationLibrary.h"

namespace ventrex::test {

// Hands out the library, or nullptr as a loader does when the library is missing.
class FakeLoader : public StationLibraryLoader {
public:
    StationLibrary* library() override {
        ++calls;
        return lib;
    }
    StationLibrary* lib = nullptr;
    int calls = 0;
};

// Counts how often the library notice was shown.
class RecordingNotice : public LibraryNotice {
public:
    void showLibraryNotice() override { ++shown; }
    int shown = 0;
};

// Records the source caption and how often the minute timer was started.
class RecordingScheduleView : public ScheduleView {
public:
    void setSourceCaption(const std::string& caption) override { sourceCaption = caption; }
    void startMinuteTimer() override { ++timerStarts; }
    std::string sourceCaption;
    int timerStarts = 0;
};

} // namespace ventrex::test
