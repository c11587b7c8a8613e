#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "core/Clock.h"
#include "core/LocaleFacts.h"
#include "core/Messages.h"
#include "sources/PollContext.h"
#include "sources/PollView.h"
#include "sources/Poller.h"
#include "sources/ScheduleView.h"
#include "sources/SerialComponent.h"
#include "sources/StationLibrary.h"
#include "sources/UltimeterLink.h"
#include "sources/WeatherHistory.h"

// Ports that do nothing worth watching, for the benchmarks and fuzz targets that run a poll
// many times over: messages go to stderr, the view is dropped, the clock stands at
// 21 October 2001 and the locale is plain English.
namespace ventrex::quiet {

class StderrMessages : public Messages {
public:
    void showMessage(const std::string& text) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
};

class SilentMessages : public Messages {
public:
    void showMessage(const std::string&) override {}
};

class NoView : public PollView {
public:
    void showReading() override {}
    void setProgress(int) override {}
    void setProgressVisible(bool) override {}
    void setLastUpdate(const std::string&) override {}
};

class FixedClock : public Clock {
public:
    std::tm now() const override {
        std::tm tm{};
        tm.tm_year = 101;
        tm.tm_mon = 9;
        tm.tm_mday = 21;
        return tm;
    }
};

class EnglishLocale : public LocaleFacts {
public:
    std::string monthAbbreviation(int) const override { return "Oct"; }
    std::string timeSeparator() const override { return ":"; }
    char decimalSeparator() const override { return '.'; }
};

// No station library, no serial port and no schedule: what a download-file poll never uses.
class NoStation : public StationLibraryLoader, public LibraryNotice, public ScheduleView {
public:
    StationLibrary* library() override { return nullptr; }
    void showLibraryNotice() override {}
    void setSourceCaption(const std::string&) override {}
    void startMinuteTimer() override {}
};

// A history that keeps nothing: the polls run over and over at the same moment.
class NoHistory : public WeatherHistory {
public:
    void record(const HistoryRow&) override {}
    std::vector<HistoryRow> since(std::int64_t) const override { return {}; }
};

class NoSerial : public SerialComponent {
public:
    int open(const std::string&, const std::string&) override { return 0; }
    void setOption(std::int16_t) override {}
    void call(std::int32_t) override {}
    std::string read(std::int32_t) override { return {}; }
    void close() override {}
};

// A poller for the download file over the given context.
struct FilePoller {
    explicit FilePoller(PollContext context)
        : poller(context, station, station, station, ultimeter, history) {}
    NoStation station;
    NoSerial serial;
    UltimeterLink ultimeter{serial};
    NoHistory history;
    Poller poller;
};

} // namespace ventrex::quiet
