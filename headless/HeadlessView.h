#pragma once

#include <functional>
#include <string>

#include "app/MainView.h"
#include "app/TrayIcon.h"
#include "sources/PollView.h"

namespace ventrex {

// The main window, the wait window and the tray icon of the program without a window: none of
// them shows anything. What the scheduler needs from them, the minute timer, the end of the
// program and the news that a poll wrote the beacon, goes to the front end's own handlers.
class HeadlessView : public MainView, public PollView, public TrayIcon {
public:
    struct Handlers {
        std::function<void()> startMinuteTimer;
        std::function<void()> endProgram;
        std::function<void(const std::string& time)> beaconWritten;
    };

    explicit HeadlessView(Handlers handlers);

    // Whether the minute timer was switched on, that is whether Start has run.
    bool minuteTimerOn() const { return m_minuteTimerOn; }
    // How many polls wrote the beacon.
    int beaconsWritten() const { return m_beaconsWritten; }

    void startMinuteTimer() override;
    void endProgram() override;
    void setLastUpdate(const std::string& time) override;

    void setSourceCaption(const std::string&) override {}
    void setCaption(const std::string&) override {}
    void setFrame2Caption(const std::string&) override {}
    void showMode(bool) override {}
    void showWindow() override {}
    void hideWindow() override {}
    void openWaitWindow() override {}
    void closeWaitWindow() override {}
    void showReading() override {}
    void setProgress(int) override {}
    void setProgressVisible(bool) override {}
    void setIconPicture() override {}
    void setTipText(const std::string&) override {}
    void setIconVisible(bool) override {}

private:
    Handlers m_handlers;
    bool m_minuteTimerOn = false;
    int m_beaconsWritten = 0;
};

} // namespace ventrex
