#pragma once

#include <cstdio>
#include <ctime>
#include <string>

#include "core/Clock.h"
#include "core/LocaleFacts.h"
#include "core/Messages.h"
#include "sources/PollView.h"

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

} // namespace ventrex::quiet
