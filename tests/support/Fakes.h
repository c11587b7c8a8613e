/*
 * Test doubles for the core ports: a clock with a set time, a message sink that keeps every text,
 * a settings store held in a map, and serial ports whose links live in a map. Each keeps its state
 * in public fields, so a test can arrange it before a call and inspect it after. The switches
 * `failAtKey`, `failReads` and `failLinks` make the matching call throw StoreError before it
 * changes anything.
 */
#pragma once

#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/LocaleFacts.h"
#include "core/Messages.h"
#include "core/SerialPorts.h"
#include "core/SettingsStore.h"

namespace ventrex::test {

// Fills only the date and minute fields, shifted as std::tm wants, and does not normalise them.
// makeTime(2001, 10, 21, 15, 13) gives tm_year 101 and tm_mon 9, with seconds, weekday and day of
// year left at 0.
inline std::tm makeTime(int year, int month, int day, int hour, int minute) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    return tm;
}

class FixedClock : public Clock {
public:
    explicit FixedClock(std::tm at = makeTime(2001, 10, 21, 15, 13)) : time(at) {}
    std::tm now() const override { return time; }
    std::tm time;
};

class RecordingMessages : public Messages {
public:
    void showMessage(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

// A settings store in memory; `failAtKey` makes the write of that key fail.
class MemoryStore : public SettingsStore {
public:
    std::string read(std::string_view section, std::string_view key) const override {
        if (failReads)
            throw StoreError(75, "read failed");
        // Entries are keyed "section/key", and a key never written reads as an empty string.
        const auto it = texts.find(std::string(section) + "/" + std::string(key));
        return it == texts.end() ? std::string() : it->second;
    }
    void write(std::string_view section, std::string_view key, std::string_view text) override {
        // Only the key is compared, so the write fails in whichever section it is made, and the
        // map is left as it was.
        if (std::string(key) == failAtKey)
            throw StoreError(75, "write failed");
        texts[std::string(section) + "/" + std::string(key)] = std::string(text);
    }
    std::map<std::string, std::string> texts;
    std::string failAtKey;
    bool failReads = false;
};

// Serial ports in memory: /dev/ttyUSB0 and /dev/ttyUSB1 are serial devices, nothing else is.
class FakeSerialPorts : public SerialPorts {
public:
    std::vector<SerialDevice> devices() const override { return {}; }
    std::string portDevice(int number) const override {
        const auto it = links.find(number);
        // A number with no link falls back to the serial device one below it, so port 1 gives
        // /dev/ttyS0.
        return it == links.end() ? "/dev/ttyS" + std::to_string(number - 1) : it->second;
    }
    std::optional<std::string> notSerialDevice(const std::string& path) const override {
        if (path == "/dev/ttyUSB0" || path == "/dev/ttyUSB1")
            return std::nullopt;
        return "it does not exist";
    }
    std::optional<std::string> linkPort(int number,
                                        const std::optional<std::string>& device) override {
        if (failLinks)
            throw StoreError(75, "Cannot link com" + std::to_string(number));
        // Returns the device linked before, or nullopt if there was none; an empty `device`
        // removes the link.
        std::optional<std::string> before;
        if (const auto it = links.find(number); it != links.end())
            before = it->second;
        if (device)
            links[number] = *device;
        else
            links.erase(number);
        return before;
    }
    std::map<int, std::string> links;
    bool failLinks = false;
};

} // namespace ventrex::test
