#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

#include "core/SerialPorts.h"

namespace ventrex {

// A process that has a device open.
struct DeviceHolder {
    pid_t pid = 0;
    std::string name; // its command line, or its name when that is hidden
};

// The other processes that have the device open, as far as /proc lets us see their files
// (all of them for root, our own user's otherwise).
std::vector<DeviceHolder> deviceHolders(const std::filesystem::path& device);

// What opening a serial device the way a poll opens it comes to, and why when it does not.
struct DeviceProbe {
    enum class Result { Opens, Missing, NotSerial, Busy, NoPermission, CannotOpen };
    Result result = Result::CannotOpen;
    std::string why;                   // the system's words, or why it is not a serial device
    std::vector<DeviceHolder> holders; // Busy: who holds it, where /proc tells
    std::string group;                 // NoPermission: the group the device belongs to
    std::string user;                  // NoPermission: who we are
};

// Opens the device at the rate, locked as a poll locks it, and closes it again at once;
// nothing is sent.
DeviceProbe probeDevice(const std::filesystem::path& device, int baud, const SerialPorts& ports);

} // namespace ventrex
