#include "core/Beacon.h"

#include <cerrno>
#include <cstring>
#include <fstream>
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
    return {reading.WDt, reading.WSt, reading.WGt, reading.OTt,
            reading.RAv, reading.OHt, reading.BRt};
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
    std::string line = f.direction + "/" + f.speed + "g" + f.gust + "t" + f.temperature +
                       "r000p000P" + f.rain + "h" + f.humidity + "b" + f.pressure;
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

void writeBeacon(const std::filesystem::path& folder, std::string_view beaconText) {
    namespace fs = std::filesystem;
    const fs::path target = folder / kBeaconFileName;
    const fs::path temporary = folder / (std::string(".") + std::string(kBeaconFileName) + ".new");
    const auto fail = [&](int error) {
        throw BeaconWriteError(target, std::generic_category().message(error));
    };

    std::error_code ec;
    const auto status = fs::status(target, ec);
    if (fs::is_directory(status))
        fail(EISDIR);
    if (fs::exists(status) && !hasWriteBit(target))
        fail(EACCES);
    if (!fs::is_directory(folder, ec))
        fail(ENOENT);
    if (!hasWriteBit(folder))
        fail(EACCES);

    errno = 0;
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out)
        fail(errno != 0 ? errno : EIO);
    out << beaconText << "\r\n";
    out.flush();
    const int writeError = errno;
    out.close();
    if (!out) {
        fs::remove(temporary, ec);
        fail(writeError != 0 ? writeError : EIO);
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        const int renameError = ec.value();
        fs::remove(temporary, ec);
        fail(renameError);
    }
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
