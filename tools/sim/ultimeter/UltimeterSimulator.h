#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "tools/sim/PtyLine.h"
#include "tools/sim/ultimeter/UltimeterRecord.h"

namespace ventrex::sim {

// How a record goes wrong on the line.
enum class Fault {
    None,
    Cut,     // the first half of the record, no line end: the next record follows directly
    CrOnly,  // the record ended by CR without LF
    Silence, // nothing at all in the record's time slot
};

struct UltimeterSimOptions {
    int baud = 2400;                          // pace of the bytes, 10 bits each (8N1)
    std::chrono::milliseconds interval{1000}; // from the start of one record to the next
    int fields = 12;                          // 10 and 11 as older units send
    Fault fault = Fault::None;
    int faultEvery = 1;         // the fault hits every Nth record (1: all)
    long count = 0;             // records to send; 0 without end
    std::filesystem::path link; // a symbolic link made to the device, if set
};

// An Ultimeter 2000 in data-logger mode on a pseudo-terminal line (PtyLine). The program (or a
// test) opens slavePath() like any serial device.
class UltimeterSimulator {
public:
    explicit UltimeterSimulator(UltimeterSimOptions options = {}, UltimeterValues values = {});
    ~UltimeterSimulator();
    UltimeterSimulator(const UltimeterSimulator&) = delete;
    UltimeterSimulator& operator=(const UltimeterSimulator&) = delete;

    const std::string& slavePath() const { return m_line.slavePath(); }

    // Sends on a thread of its own until stop(), the destructor or the record count.
    void start();
    void stop();

    void setValues(const UltimeterValues& values);
    UltimeterValues values() const;
    void setFault(Fault fault, int every = 1);
    void setFields(int fields);

    long recordsSent() const;
    bool finished() const;
    // Waits (at most `timeout`) until `count` records in all have been sent.
    bool waitForRecords(long count, std::chrono::milliseconds timeout) const;

    // What the line carries for one record with this fault.
    static std::string lineText(const UltimeterValues& values, int fields, Fault fault);

private:
    void run();
    // Writes the bytes at the baud rate; false when stopped on the way.
    bool sendPaced(const std::string& text);

    UltimeterSimOptions m_options;
    UltimeterValues m_values;
    PtyLine m_line;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_stop = false;
    bool m_finished = false;
    long m_sent = 0;
    std::thread m_thread;
};

} // namespace ventrex::sim
