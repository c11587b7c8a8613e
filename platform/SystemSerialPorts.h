#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/SerialPorts.h"

namespace ventrex {

// The serial devices of this machine as /dev and /sys show them, and the ports' links under
// $XDG_CONFIG_HOME/ventrex/ports.
//
// A serial device is a character device that is a terminal: a driver's serial port (ttyS,
// ttyUSB, ttyACM, ttyAMA and the like, named under /sys) or a pseudo-terminal, which the
// simulators play stations on. The terminals of the machine's own console (tty1, /dev/tty,
// /dev/console) are not serial ports.
class SystemSerialPorts : public SerialPorts {
public:
    // Tests give folders of their own in place of /dev and /sys.
    explicit SystemSerialPorts(std::filesystem::path dev = "/dev",
                               std::filesystem::path sys = "/sys");

    // The names under serial/by-id first (they stay the same when other devices come and go),
    // then ttyUSB, ttyACM, the ttyS that have a port behind them, ttyAMA, and last the devices
    // that ports lead to and none of these names.
    std::vector<SerialDevice> devices() const override;
    // What the port's link names, or ttyS<N-1> of the machine without a link.
    std::string portDevice(int number) const override;
    std::optional<std::string> notSerialDevice(const std::string& path) const override;
    // The link is replaced in one rename, so a port never leads nowhere on the way.
    std::optional<std::string> linkPort(int number,
                                        const std::optional<std::string>& device) override;

    // What the port's link names; nullopt when there is no link.
    std::optional<std::string> portLink(int number) const;
    // Where the port's link is kept.
    static std::filesystem::path linkPath(int number);

private:
    // Whether a ttyS has a port behind it: most machines name many that have none.
    bool hasPortBehind(const std::string& name) const;

    std::filesystem::path m_dev;
    std::filesystem::path m_sys;
};

} // namespace ventrex
