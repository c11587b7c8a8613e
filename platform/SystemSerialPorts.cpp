/*
 * Lists and classifies serial devices by walking a dev folder and a sys folder given at
 * construction, and keeps the symbolic links that map port numbers 1 to kPortCount to devices.
 * devices() gathers candidate paths in a fixed priority order, drops those that notSerialDevice()
 * rejects, and tags each remaining one with the ports whose device resolves to the same real file.
 * notSerialDevice() checks the file type, then the char-device entry under sys, and opens the
 * device only when that entry is absent. linkPort() replaces a link through a temporary link and a
 * rename.
 */
#include "platform/SystemSerialPorts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "core/SettingsStore.h"
#include "platform/PortPath.h"

namespace ventrex {
namespace {

namespace fs = std::filesystem;

// The number of a file access failure, as the options window reports it.
constexpr int kPathFileAccessError = 75;

// The names of a folder that start with `prefix` and go on in digits, by their number.
std::vector<std::string> numbered(const fs::path& folder, const std::string& prefix) {
    // Pairs of number and name, so sorting puts ttyS2 before ttyS10.
    std::vector<std::pair<long, std::string>> found;
    // A missing or unreadable folder gives an empty list, since an iterator built with an error is
    // already at its end.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // The name must be longer than the prefix, so a bare prefix with no digits is skipped.
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string digits = name.substr(prefix.size());
        // At most six digits, which keeps std::stol within range.
        if (digits.size() > 6 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        found.emplace_back(std::stol(digits), name);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (auto& [number, name] : found)
        names.push_back(std::move(name));
    return names;
}

// Full paths sorted as strings give a stable order; a missing folder gives an empty list.
std::vector<std::string> sortedEntries(const fs::path& folder) {
    std::vector<std::string> paths;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

fs::path canonicalOrEmpty(const fs::path& path) {
    std::error_code ec;
    fs::path real = fs::canonical(path, ec);
    // An empty path means the file could not be resolved, which devices() treats as matching no
    // port.
    return ec ? fs::path() : real;
}

// A link's target, read from the link's folder when it is relative.
fs::path targetOf(const fs::path& link, const fs::path& target) {
    // Example: link /a/ports/1 with target ../dev/x resolves to /a/dev/x.
    return target.is_absolute() ? target : (link.parent_path() / target).lexically_normal();
}

} // namespace

SystemSerialPorts::SystemSerialPorts(std::filesystem::path dev, std::filesystem::path sys)
    : m_dev(std::move(dev)), m_sys(std::move(sys)) {}

fs::path SystemSerialPorts::linkPath(int number) {
    return portLinkPath(number);
}

std::optional<std::string> SystemSerialPorts::portLink(int number) const {
    const fs::path link = linkPath(number);
    std::error_code ec;
    // Only a symbolic link counts; an ordinary file at the link path is treated as no link.
    if (link.empty() || !fs::is_symlink(fs::symlink_status(link, ec)))
        return std::nullopt;
    const fs::path target = fs::read_symlink(link, ec);
    if (ec)
        return std::nullopt;
    return targetOf(link, target).string();
}

std::string SystemSerialPorts::portDevice(int number) const {
    if (auto link = portLink(number))
        return *link;
    // Ports are numbered from 1, so port 1 falls back to ttyS0 under the dev folder.
    return (m_dev / ("ttyS" + std::to_string(number - 1))).string();
}

bool SystemSerialPorts::hasPortBehind(const std::string& name) const {
    const fs::path folder = m_sys / "class/tty" / name;
    // The driver's idea of the chip: 0 means it found none.
    std::ifstream type(folder / "type");
    int kind = 0;
    // When type cannot be read, the presence of a device entry decides instead.
    if (type >> kind)
        return kind != 0;
    std::error_code ec;
    return fs::exists(folder / "device", ec);
}

std::vector<SerialDevice> SystemSerialPorts::devices() const {
    std::vector<std::string> candidates = sortedEntries(m_dev / "serial/by-id");
    for (const char* prefix : {"ttyUSB", "ttyACM"})
        for (const std::string& name : numbered(m_dev, prefix))
            candidates.push_back((m_dev / name).string());
    for (const std::string& name : numbered(m_dev, "ttyS"))
        if (hasPortBehind(name))
            candidates.push_back((m_dev / name).string());
    for (const std::string& name : numbered(m_dev, "ttyAMA"))
        candidates.push_back((m_dev / name).string());
    // Only the port links are checked for duplicates, by exact text; a link naming an existing
    // candidate adds nothing.
    for (int number = 1; number <= kPortCount; ++number)
        if (auto link = portLink(number);
            link && std::find(candidates.begin(), candidates.end(), *link) == candidates.end())
            candidates.push_back(*link);

    // Resolved once rather than for each candidate; index number − 1 holds that port's real
    // target, empty when it cannot be resolved.
    std::vector<fs::path> portTargets;
    for (int number = 1; number <= kPortCount; ++number)
        portTargets.push_back(canonicalOrEmpty(portDevice(number)));

    std::vector<SerialDevice> devices;
    for (const std::string& path : candidates) {
        if (notSerialDevice(path))
            continue;
        SerialDevice device{.path = path, .ports = {}};
        // Comparing resolved paths lets a by-id link and the ttyUSB it points to both report the
        // ports that lead there.
        const fs::path real = canonicalOrEmpty(path);
        // The empty check stops an unresolvable candidate from matching an unresolvable port,
        // since both are empty.
        for (int number = 1; number <= kPortCount; ++number)
            if (!real.empty() && portTargets[static_cast<std::size_t>(number - 1)] == real)
                device.ports.push_back(number);
        devices.push_back(std::move(device));
    }
    return devices;
}

std::optional<std::string> SystemSerialPorts::notSerialDevice(const std::string& path) const {
    struct stat status {};
    // stat follows links, so a dangling link reports that it does not exist.
    if (::stat(path.c_str(), &status) != 0)
        return errno == ENOENT ? "it does not exist" : std::string(std::strerror(errno));
    if (S_ISDIR(status.st_mode))
        return "it is a folder";
    if (S_ISREG(status.st_mode))
        return "it is an ordinary file";
    if (!S_ISCHR(status.st_mode))
        return "it is not a character device";

    // A driver's device has an entry under /sys that names its kind.
    const fs::path entry =
        m_sys / "dev/char" /
        (std::to_string(major(status.st_rdev)) + ":" + std::to_string(minor(status.st_rdev)));
    std::error_code ec;
    if (fs::exists(entry, ec)) {
        // The last part of the subsystem link names the driver class; a failed read leaves it
        // empty, and the message then names no kind.
        const std::string subsystem = fs::read_symlink(entry / "subsystem", ec).filename().string();
        if (subsystem != "tty")
            return "it is a device of another kind" +
                   (subsystem.empty() ? std::string() : ": " + subsystem);
        // Resolving the entry shows where the device sits in the sys tree; devices under the
        // virtual branch are console terminals.
        if (fs::canonical(entry, ec).string().find("/devices/virtual/") != std::string::npos)
            return "it is a terminal of this machine's console, not a serial port";
        return std::nullopt;
    }
    // Pseudo-terminals have none: ask the device itself.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return "it cannot be opened to find out: " + std::string(std::strerror(errno));
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    if (!terminal)
        return "it is a character device that is not a terminal";
    return std::nullopt;
}

std::optional<std::string> SystemSerialPorts::linkPort(int number,
                                                       const std::optional<std::string>& device) {
    const fs::path link = linkPath(number);
    // An empty link path means there is no config folder, so no link can be kept.
    if (link.empty())
        throw StoreError(kPathFileAccessError,
                         "There is no folder for the port links: neither XDG_CONFIG_HOME nor "
                         "HOME is set");
    const fs::path folder = link.parent_path();
    // The previous target is returned from both branches.
    const std::optional<std::string> before = portLink(number);
    const auto fail = [&](const std::error_code& error) {
        throw StoreError(kPathFileAccessError,
                         "Cannot link " + link.string() + ": " + error.message());
    };
    std::error_code ec;
    if (!device) {
        // Only an existing symbolic link is removed; an ordinary file there is left alone, and a
        // link already gone is no error.
        if (fs::is_symlink(fs::symlink_status(link, ec)) && !fs::remove(link, ec) && ec)
            fail(ec);
        return before;
    }

    // A port's own link given as the device leads to what that link leads to; otherwise the
    // port would lead to itself.
    fs::path target = fs::absolute(*device, ec).lexically_normal();
    // Follows at most eight links, and only while the target sits in the port-link folder itself.
    // Example: linking port 2 to the link of port 1, which leads to /dev/ttyUSB0, makes port 2
    // lead to /dev/ttyUSB0.
    for (int hops = 0; hops < 8 && target.parent_path() == folder.lexically_normal() &&
                       fs::is_symlink(fs::symlink_status(target, ec));
         ++hops)
        target = targetOf(target, fs::read_symlink(target, ec));

    fs::create_directories(folder, ec);
    if (ec)
        fail(ec);
    // A hidden name in the same folder, suffixed with the process id, keeps the rename within one
    // file system and keeps two processes from sharing a temporary.
    const fs::path temporary =
        folder / ("." + link.filename().string() + "." + std::to_string(::getpid()));
    // create_symlink fails when the name exists, so a leftover temporary is cleared first.
    fs::remove(temporary, ec);
    fs::create_symlink(target, temporary, ec);
    if (ec)
        fail(ec);
    // The rename replaces any existing link in one step.
    fs::rename(temporary, link, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        fail(ec);
    }
    return before;
}

} // namespace ventrex
