#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace ventrex::sim {

// One pseudo-terminal line, the serial cable of the simulators and of the tests. The program
// opens slavePath() like any serial device; the simulator writes and reads the master side.
// The line keeps its own hold on the slave, so it stays up while the program closes and
// reopens the device, and output that nobody reads waits in the driver as on a real port.
// Both sides start raw: an echoing slave would send every command straight back.
class PtyLine {
public:
    using Clock = std::chrono::steady_clock;

    // What a write to the master does when the driver's buffer is full.
    enum class WhenFull {
        Drop,  // the byte is lost, as on a cable nobody listens to
        Block, // the write waits (tests that hand over a known text)
    };

    explicit PtyLine(WhenFull whenFull = WhenFull::Drop);
    ~PtyLine();
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    int master() const { return m_master; }
    const std::string& slavePath() const { return m_slavePath; }

    // Makes `link` a symbolic link to the slave (replacing an earlier link, never a file); the
    // line removes it again when it ends.
    void linkAs(const std::filesystem::path& link);
    // Links the slave as the program's port "Com<number>".
    void linkAsPort(int number);

    // Pulls the plug: closes the master and the line's own hold on the slave, so whoever has
    // the device open sees a hang-up. The link stays until the line ends. Call it from the
    // thread that writes the master, or while nothing does.
    void hangUp();

    // Ten bits a byte (8N1) at this rate.
    static std::chrono::nanoseconds byteTime(int baud);

    // Writes the bytes one at a time, the first at `due` and each next one a byteTime later;
    // before each byte `waitUntil(due)` waits for its moment and returns false to stop the
    // sending there.
    struct Sent {
        std::size_t bytes = 0; // taken by the driver (a full buffer drops the rest)
        bool complete = false; // not stopped on the way
    };
    Sent sendPaced(std::string_view bytes, Clock::time_point due, std::chrono::nanoseconds step,
                   const std::function<bool(Clock::time_point)>& waitUntil);

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
    std::filesystem::path m_link;
};

} // namespace ventrex::sim
