/*
 * A PollView that keeps what a poll sent it: a count of readings shown, every progress value in
 * order, and only the latest visibility and update time.
 */
#pragma once

#include <string>
#include <vector>

#include "sources/PollView.h"

namespace ventrex::test {

// Records what a poll shows on the main window.
class RecordingPollView : public PollView {
public:
    void showReading() override { ++readingShown; }
    void setProgress(int value) override { progress.push_back(value); }
    void setProgressVisible(bool visible) override { progressVisible = visible; }
    void setLastUpdate(const std::string& time) override { lastUpdate = time; }

    int readingShown = 0;
    std::vector<int> progress;
    bool progressVisible = false;
    std::string lastUpdate;
};

} // namespace ventrex::test
