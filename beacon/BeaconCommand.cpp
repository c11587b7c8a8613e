/*
 * Turns the command line of ventrex-beacon into either the weather field to print or a one-line
 * refusal. parseArguments fills Options or yields a UsageError; runBeaconCommand then reads the
 * file with readBeaconFile, checks its form with checkBeacon, judges its age from the file's
 * modification time against the given clock time, and builds the output, with a position and time
 * in front when both coordinates were given. Every failure goes through refuse, with status 2 for
 * the command line and 1 for anything about the file. The file is only read.
 */
#include "beacon/BeaconCommand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <variant>

#include "core/AprsPosition.h"
#include "beacon/WeatherBeacon.h"
#include "core/Beacon.h"

namespace ventrex {
namespace {

// Exit statuses of a refusal; a printed field returns 0 directly.
constexpr int kRefused = 1;
constexpr int kUsage = 2;

// After a successful parse the two coordinates are either both set or both empty, because a bad
// longitude ends the parse with an error.
struct Options {
    std::string file{kBeaconFileName};
    long long maxAgeMinutes = kDefaultMaxAgeMinutes;
    std::optional<Coordinate> latitude;
    std::optional<Coordinate> longitude;
    bool help = false;
};

struct UsageError {
    std::string text;
};

// Only plain decimal digits are taken, at most nine, so std::stoll cannot overflow and the later
// minutes * 60 fits; "+5", " 5" and "-3" are refused, and "0" parses but fails the minimum.
std::optional<long long> wholeMinutes(const std::string& text) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != text.npos)
        return std::nullopt;
    const long long minutes = std::stoll(text);
    if (minutes < 1)
        return std::nullopt;
    return minutes;
}

// Arguments are taken in order: a later --max-age replaces an earlier one, and --help only sets a
// flag, so "--help --bogus" still ends in a usage error. Example: {"--max-age", "10", "b.txt"}
// gives 10 minutes and the file "b.txt".
std::variant<Options, UsageError> parseArguments(const std::vector<std::string>& args) {
    Options options;
    bool haveFile = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Points at the argument `ahead` places on, or is null past the end, so an option at the
        // end of the line reports its missing value instead of reading beyond the list.
        const auto value = [&](std::size_t ahead) -> const std::string* {
            return i + ahead < args.size() ? &args[i + ahead] : nullptr;
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--max-age" || arg.rfind("--max-age=", 0) == 0) {
            std::string given;
            if (arg == "--max-age") {
                if (!value(1))
                    return UsageError{"--max-age needs a number of minutes"};
                given = *value(1);
                // Steps over the consumed value so it is not taken as the file name.
                ++i;
            } else {
                given = arg.substr(std::strlen("--max-age="));
            }
            const auto minutes = wholeMinutes(given);
            if (!minutes)
                return UsageError{"--max-age takes whole minutes, 1 or more, not \"" + given +
                                  "\""};
            options.maxAgeMinutes = *minutes;
        } else if (arg == "--position") {
            if (!value(1) || !value(2))
                return UsageError{"--position needs a latitude and a longitude"};
            options.latitude = parseCoordinate(*value(1), Axis::Latitude);
            if (!options.latitude)
                return UsageError{"\"" + *value(1) + "\" is not a latitude such as 42^37.14N " +
                                  "or 42.619"};
            options.longitude = parseCoordinate(*value(2), Axis::Longitude);
            if (!options.longitude)
                return UsageError{"\"" + *value(2) + "\" is not a longitude such as " +
                                  "071^20.83W or -71.347"};
            // Both values are consumed here, so a western longitude such as -71.347 is never seen
            // as an unknown option.
            i += 2;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return UsageError{"unknown option " + arg};
        } else if (haveFile) {
            return UsageError{"only one beacon file, please: " + arg};
        } else {
            options.file = arg;
            haveFile = true;
        }
    }
    return options;
}

struct BeaconRead {
    std::string contents;
    std::time_t modified = 0;
};

// Reads at most one byte more than a beacon can have. Opening does not wait on a FIFO, and only
// a regular file is read.
std::variant<BeaconRead, std::string> readBeaconFile(const std::string& file) {
    // O_NONBLOCK keeps the open from waiting for a writer on a FIFO; fstat on the same descriptor
    // then refuses anything that is not a regular file before a byte is read.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::string(std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::string("not a regular file");
    }
    BeaconRead read;
    // The age is judged from this modification time, taken from the descriptor that is read, not
    // from the file's name.
    read.modified = info.st_mtime;
    // One byte more than kLargestBeacon, so an oversized file reaches checkBeacon longer than the
    // limit and is refused there.
    char buffer[kLargestBeacon + 1];
    std::size_t filled = 0;
    // Short reads continue and EINTR is retried; the loop ends at end of file or once the buffer
    // is full.
    while (filled < sizeof buffer) {
        const ssize_t n = ::read(fd, buffer + filled, sizeof buffer - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // errno is saved first because close may change it.
            const int error = errno;
            ::close(fd);
            return std::string(std::strerror(error));
        }
        if (n == 0)
            break;
        filled += static_cast<std::size_t>(n);
    }
    ::close(fd);
    read.contents.assign(buffer, filled);
    return read;
}

// Minutes are truncated: 119 seconds gives "1 minute", 59 gives "0 minutes".
std::string minutesText(long long seconds) {
    const long long minutes = seconds / 60;
    return std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
}

// The output stays empty, so a refusal prints nothing on standard output.
BeaconCommandResult refuse(int status, const std::string& why) {
    return {status, {}, "ventrex-beacon: " + why + "\n"};
}

} // namespace

std::string beaconCommandHelp() {
    return "Usage: ventrex-beacon [--max-age MINUTES] [--position LAT LON] [FILE]\n"
           "Prints the weather of a Ventrex beacon file (default: wxaprs.txt in the current\n"
           "folder) for an APRS client's beacon command, and prints nothing when the file is\n"
           "missing, unreadable, not a valid beacon or too old.\n"
           "\n"
           "  (no option)          the weather line, for Dire Wolf's PBEACON commentcmd=\n"
           "  --position LAT LON   the whole information field @DDHHMMzDDMM.mmN/DDDMM.mmW_...\n"
           "                       with the file's time (UTC), for Dire Wolf's CBEACON infocmd=\n"
           "                       and aprx's beacon exec; LAT and LON as 42^37.14N 071^20.83W\n"
           "                       or in decimal degrees, 42.619 -71.347 (negative: S, W)\n"
           "  --max-age MINUTES    refuse a file written longer ago than this (default 30)\n"
           "  --help               this text\n"
           "\n"
           "Exit status: 0 when it printed a fresh weather field; 1 when it refused, with the\n"
           "reason in one line on standard error; 2 for a wrong command line.\n";
}

BeaconCommandResult runBeaconCommand(const std::vector<std::string>& args, std::time_t now) {
    const auto parsed = parseArguments(args);
    if (const auto* usage = std::get_if<UsageError>(&parsed))
        return refuse(kUsage, usage->text + " (see ventrex-beacon --help)");
    const Options& options = std::get<Options>(parsed);
    if (options.help)
        return {0, beaconCommandHelp(), {}};

    const auto read = readBeaconFile(options.file);
    if (const auto* failure = std::get_if<std::string>(&read))
        return refuse(kRefused, options.file + ": " + *failure);
    const BeaconRead& beacon = std::get<BeaconRead>(read);

    const auto checked = checkBeacon(beacon.contents);
    if (const auto* problem = std::get_if<BeaconProblem>(&checked))
        return refuse(kRefused, options.file + " is not a weather beacon: " + problem->reason);
    const std::string& weatherLine = std::get<ValidBeacon>(checked).weatherLine;

    // Age in seconds. With the default 30 minutes, 1800 seconds still passes and 1801 is refused
    // as "30 minutes" old.
    const long long age = static_cast<long long>(now) - static_cast<long long>(beacon.modified);
    if (age > options.maxAgeMinutes * 60)
        return refuse(kRefused, options.file + " is too old: written " + minutesText(age) +
                                    " ago, more than --max-age " +
                                    std::to_string(options.maxAgeMinutes));
    // With a tolerance of 60 seconds, a file dated 60 seconds ahead passes and one dated 61
    // seconds ahead is refused as "1 minute ahead".
    if (age < -kFutureToleranceSeconds)
        return refuse(kRefused,
                      options.file + " is dated " + minutesText(-age) + " ahead of the clock");

    if (options.latitude && options.longitude)
        return {0,
                positionWithTime(beacon.modified, *options.latitude, *options.longitude) +
                    weatherLine + "\n",
                {}};
    return {0, weatherLine + "\n", {}};
}

} // namespace ventrex
