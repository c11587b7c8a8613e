/*
 * Finds out why a serial device can or cannot be used. probeDevice() tries stat, a plain open, the
 * ports' serial check, the baud rate and a SerialLine open at that rate, in that order. It stops
 * at the first that fails, with the result and its reason. For a busy device, deviceHolders()
 * scans /proc for other processes with the device open.
 */
#include "platform/DeviceProbe.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/serial/SerialLine.h"

namespace ventrex {
namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The command line with blanks between its words, short enough for one line.
std::string commandOf(const fs::path& process) {
    // Control bytes, the NULs between words among them, and runs of blanks become one blank. A
    // process with an empty cmdline, such as a kernel thread, gets its comm name instead. Text
    // over 80 characters is cut to 77 characters plus "...".
    std::string text;
    for (const char c : fileText(process / "cmdline")) {
        // The words end in NULs; a word may hold line breaks of its own.
        const bool blank = static_cast<unsigned char>(c) < 0x20 || c == ' ';
        if (!blank)
            text += c;
        else if (!text.empty() && text.back() != ' ')
            text += ' ';
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (text.empty()) {
        text = fileText(process / "comm");
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
    }
    constexpr std::size_t kLongest = 80;
    if (text.size() > kLongest)
        text = text.substr(0, kLongest - 3) + "...";
    return text;
}

bool holds(const fs::path& process, dev_t device) {
    std::error_code ec;
    // Each entry in /proc/PID/fd is a link to an open file, and stat follows it; a character
    // device with the same device number is the one probed. A process whose fd folder cannot be
    // read counts as not holding it.
    for (const auto& fd : fs::directory_iterator(process / "fd", ec)) {
        struct stat status {};
        if (::stat(fd.path().c_str(), &status) == 0 && S_ISCHR(status.st_mode) &&
            status.st_rdev == device)
            return true;
    }
    return false;
}

std::string groupName(gid_t gid) {
    if (const group* g = ::getgrgid(gid))
        return g->gr_name;
    return std::to_string(gid);
}

std::string userName(uid_t uid) {
    if (const passwd* p = ::getpwuid(uid))
        return p->pw_name;
    return std::to_string(uid);
}

} // namespace

std::vector<DeviceHolder> deviceHolders(const std::filesystem::path& device) {
    std::vector<DeviceHolder> holders;
    struct stat status {};
    if (::stat(device.c_str(), &status) != 0 || !S_ISCHR(status.st_mode))
        return holders;
    // The program's own process is left out, so its own descriptors never list it as a holder.
    const std::string self = std::to_string(::getpid());
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        // Only all-digit names are processes, so std::stol below always gets a number.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos ||
            name == self)
            continue;
        if (holds(entry.path(), status.st_rdev))
            holders.push_back({static_cast<pid_t>(std::stol(name)), commandOf(entry.path())});
    }
    return holders;
}

DeviceProbe probeDevice(const std::filesystem::path& device, int baud, const SerialPorts& ports) {
    DeviceProbe probe;
    struct stat status {};
    if (::stat(device.c_str(), &status) != 0) {
        const int error = errno;
        // A missing path, or a missing folder on the way to it, gives Missing; any other stat
        // error gives CannotOpen.
        probe.result = error == ENOENT || error == ENOTDIR ? DeviceProbe::Result::Missing
                                                           : DeviceProbe::Result::CannotOpen;
        probe.why = std::strerror(error);
        return probe;
    }
    // Plain open first: it tells a permission apart from a device that another program holds
    // exclusively.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // O_NONBLOCK keeps the open above from waiting for the line's carrier, and O_NOCTTY keeps the
    // device from becoming the process's controlling terminal.
    if (fd < 0) {
        const int error = errno;
        probe.why = std::strerror(error);
        // Permission errors record the device's group and the effective user, and EBUSY records
        // the holders; any other error only sets why.
        if (error == EACCES || error == EPERM) {
            probe.result = DeviceProbe::Result::NoPermission;
            probe.group = groupName(status.st_gid);
            probe.user = userName(::geteuid());
        } else if (error == EBUSY) {
            probe.result = DeviceProbe::Result::Busy;
            probe.holders = deviceHolders(device);
        }
        return probe;
    }
    ::close(fd);
    if (const auto why = ports.notSerialDevice(device.string())) {
        probe.result = DeviceProbe::Result::NotSerial;
        probe.why = *why;
        return probe;
    }
    // An unsupported rate leaves result at its default and only sets why. A device that refuses
    // the line settings below is treated the same way.
    if (!serialRateSupported(baud)) {
        probe.why = "the serial line cannot run at " + std::to_string(baud) + " baud";
        return probe;
    }
    SerialLine line;
    switch (line.open(device, SerialSettings{.baud = baud})) {
    case SerialLine::OpenResult::Ok:
        probe.result = DeviceProbe::Result::Opens;
        break;
    case SerialLine::OpenResult::Busy:
        probe.result = DeviceProbe::Result::Busy;
        probe.holders = deviceHolders(device);
        break;
    case SerialLine::OpenResult::CannotOpen:
        probe.why = "the device does not take the line settings";
        break;
    }
    return probe;
}

} // namespace ventrex
