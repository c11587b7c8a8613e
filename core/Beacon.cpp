#include "core/Beacon.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

#include "core/AppIdentity.h"

namespace ventrex {
namespace {

std::string twoDigits(int n) {
    std::string text = std::to_string(n);
    return text.size() < 2 ? "0" + text : text;
}

std::string columns(std::string_view line, std::size_t first, std::size_t count) {
    if (first - 1 >= line.size())
        return {};
    return std::string(line.substr(first - 1, count));
}

bool hasWriteBit(const std::filesystem::path& path) {
    std::error_code ec;
    const auto perms = std::filesystem::status(path, ec).permissions();
    using std::filesystem::perms;
    return ec ||
           (perms & (perms::owner_write | perms::group_write | perms::others_write)) != perms::none;
}

} // namespace

BeaconFields beaconFieldsOf(const MainReading& reading) {
    return {reading.WDt, reading.WSt, reading.WGt,      reading.OTt,    reading.RAv,
            reading.OHt, reading.BRt, reading.rainHour, reading.rain24h};
}

std::string monthPart(const std::tm& now, const LocaleFacts& locale, std::string_view dateStyle) {
    std::string month = locale.monthAbbreviation(now.tm_mon);
    if (dateStyle == "US") {
        if (month == "mrt")
            month = "Mar";
        else if (month == "mei")
            month = "May";
        else if (month == "okt")
            month = "Oct";
    }
    return month;
}

std::string timeOfDay(const std::tm& now, const LocaleFacts& locale) {
    return twoDigits(now.tm_hour) + locale.timeSeparator() + twoDigits(now.tm_min);
}

std::string dateLine(const std::tm& now, const LocaleFacts& locale, std::string_view dateStyle) {
    return monthPart(now, locale, dateStyle) + " " + std::to_string(now.tm_mday) + " " +
           std::to_string(now.tm_year + 1900) + " " + timeOfDay(now, locale);
}

std::string beaconTrailer() {
    return "/Ventrex-" + versionText();
}

std::string weatherLine(const BeaconFields& f, bool withTrailer) {
    std::string line = f.direction + "/" + f.speed + "g" + f.gust + "t" + f.temperature + "r" +
                       f.rainHour + "p" + f.rain24h + "P" + f.rain + "h" + f.humidity + "b" +
                       f.pressure;
    if (withTrailer)
        line += beaconTrailer();
    return line;
}

std::string composeBeacon(const BeaconFields& fields, bool withTrailer, const std::tm& now,
                          const LocaleFacts& locale, std::string_view dateStyle) {
    return dateLine(now, locale, dateStyle) + "\r\n" + weatherLine(fields, withTrailer);
}

BeaconWriteError::BeaconWriteError(const std::filesystem::path& file, const std::string& reason)
    : std::runtime_error("Cannot write the beacon file " + file.string() + ": " + reason),
      m_file(file), m_reason(reason) {}

namespace {

std::string temporaryName(long long writer, int attempt) {
    return "." + std::string(kBeaconFileName) + "." + std::to_string(writer) + "." +
           std::to_string(attempt);
}

} // namespace

std::string beaconTemporaryName(int attempt) {
    return temporaryName(::getpid(), attempt);
}

namespace {

namespace fs = std::filesystem;

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now; the error of close() matters for a file that was written.
    int close() {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

// The file that the beacon path leads to: the path itself, or the end of its chain of links
// (each relative link read from the folder of the link). ELOOP for a chain that does not end.
fs::path beaconTarget(const fs::path& beacon) {
    constexpr int kMaxLinks = 40; // as the kernel allows
    fs::path current = beacon;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(current, ec)))
            return current;
        const fs::path next = fs::read_symlink(current, ec);
        if (ec)
            throw std::system_error(ec);
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    throw std::system_error(ELOOP, std::generic_category());
}

// Writes all of the text, going on after short writes and interruptions.
int writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// The process that made a temporary file of this name, or 0 when the name is not exactly one
// that a writer gives.
pid_t writerOf(std::string_view name) {
    const std::string prefix = "." + std::string(kBeaconFileName) + ".";
    if (!name.starts_with(prefix))
        return 0;
    const std::string_view rest = name.substr(prefix.size());
    long long writer = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), writer);
    if (error != std::errc() || writer <= 0 || writer > std::numeric_limits<pid_t>::max())
        return 0;
    for (int attempt = 0; attempt < kBeaconTemporaryAttempts; ++attempt)
        if (name == temporaryName(writer, attempt))
            return static_cast<pid_t>(writer);
    return 0;
}

// Removes what writers of this folder left when they died between creating their temporary
// file and the rename (a power cut, kill -9): regular files under the names writers give, whose
// process no longer exists. The file of a writer still running, ours, other names, links and
// folders stay. Nothing here fails the write.
void removeDeadWritersFiles(int dir) {
    const int listing = ::dup(dir);
    if (listing < 0)
        return;
    DIR* folder = ::fdopendir(listing);
    if (folder == nullptr) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(folder)) {
        const pid_t writer = writerOf(entry->d_name);
        if (writer == 0 || writer == ::getpid())
            continue;
        struct stat file {};
        if (::fstatat(dir, entry->d_name, &file, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(file.st_mode))
            continue;
        // ESRCH only: a process of another user answers EPERM and lives.
        if (::kill(writer, 0) == 0 || errno != ESRCH)
            continue;
        ::unlinkat(dir, entry->d_name, 0);
    }
    ::closedir(folder);
}

} // namespace

void writeBeacon(const std::filesystem::path& folder, std::string_view beaconText) {
    fs::path target = folder / kBeaconFileName;
    const auto fail = [&](int error) {
        throw BeaconWriteError(target, std::generic_category().message(error));
    };
    try {
        target = beaconTarget(target);
    } catch (const std::system_error& error) {
        fail(error.code().value());
    }
    const fs::path targetFolder = target.parent_path();

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        fail(EISDIR);
    if (exists && !hasWriteBit(target))
        fail(EACCES);
    std::error_code ec;
    if (!fs::is_directory(targetFolder, ec))
        fail(ENOENT);
    if (!hasWriteBit(targetFolder))
        fail(EACCES);

    Descriptor dir(::open(targetFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        fail(errno);

    // A new file of a name nobody else holds: O_EXCL refuses any existing name, a link too, so
    // a link planted here never leads the write elsewhere.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < kBeaconTemporaryAttempts && fd < 0; ++attempt) {
        temporary = beaconTemporaryName(attempt);
        fd = ::openat(dir.get(), temporary.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            fail(errno);
    }
    if (fd < 0)
        fail(EEXIST);
    Descriptor file(fd);
    const auto discard = [&](int error) {
        ::unlinkat(dir.get(), temporary.c_str(), 0);
        fail(error != 0 ? error : EIO);
    };

    if (exists) {
        // The replacement keeps the old file's owner where we may (only root may give a file
        // away), then its permission bits.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            [[maybe_unused]] const int kept = ::fchown(file.get(), old.st_uid, old.st_gid);
        }
        if (::fchmod(file.get(), old.st_mode & 0777) != 0)
            discard(errno);
    }
    std::string text(beaconText);
    text += "\r\n";
    if (const int error = writeAll(file.get(), text))
        discard(error);
    if (::fsync(file.get()) != 0)
        discard(errno);
    if (file.close() != 0)
        discard(errno);
    if (::renameat(dir.get(), temporary.c_str(), dir.get(), target.filename().c_str()) != 0)
        discard(errno);
    removeDeadWritersFiles(dir.get());
    // The rename (and the removals) reach the disk with the folder.
    ::fsync(dir.get());
}

bool publishBeacon(State& state, const BeaconFields& fields, bool withTrailer, const std::tm& now,
                   const LocaleFacts& locale, Messages& messages) {
    state.beaconText =
        composeBeacon(fields, withTrailer, now, locale, state.settings.text(Setting::DateStyle));
    try {
        writeBeacon(state.startDir, state.beaconText);
    } catch (const BeaconWriteError& error) {
        messages.showMessage(error.what());
        return false;
    } catch (const std::exception& error) {
        // Anything else the file system throws (out of memory, say) is reported the same way.
        messages.showMessage("Cannot write the beacon file " +
                             (state.startDir / kBeaconFileName).string() + ": " + error.what());
        return false;
    }
    return true;
}

BeaconColumns beaconColumns(std::string_view dateLine, std::string_view weatherLine) {
    BeaconColumns c;
    c.time = std::string(dateLine.size() >= 5 ? dateLine.substr(dateLine.size() - 5) : dateLine);
    c.direction = columns(weatherLine, 1, 3);
    c.speed = columns(weatherLine, 5, 3);
    c.gust = columns(weatherLine, 9, 3);
    c.temperature = columns(weatherLine, 13, 3);
    c.rain = columns(weatherLine, 25, 3);
    c.humidity = columns(weatherLine, 29, 2);
    c.pressure = columns(weatherLine, 32, 5);
    return c;
}

} // namespace ventrex
