#include "sources/DavisFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

#include "core/Beacon.h"
#include "core/BeaconFields.h"
#include "core/Units.h"
#include "core/ValueText.h"
#include "sources/BackwardLineReader.h"
#include "sources/RainWindows.h"

namespace ventrex {
namespace {

// How much of each line is kept: far more than any export's widest header (all sensors make
// about 270 characters), and a fixed bound however long a damaged line is.
constexpr std::size_t kLineWidth = 1024;

// The row of dashes under the header, and blank lines (a copy often ends with one).
bool holdsNoRecord(std::string_view line) {
    return std::all_of(line.begin(), line.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '-'; });
}

double windToMph(double x, const std::string& units) {
    if (units == "m/s")
        return units::mphOfMetresPerSecond(x);
    if (units == "km/hr")
        return units::mphOfKmh(x);
    if (units == "mph")
        return x;
    return units::mphOfKnots(x); // "Knots" and anything unknown
}

// Tenths of a millibar: the first decimal kept, further decimals dropped, not rounded.
std::string pressureDigits(double millibars) {
    std::string s = localeText(millibars, '.');
    const auto comma = s.find('.');
    if (comma == std::string::npos)
        return s + "0";
    return s.substr(0, comma) + s.substr(comma + 1, 1);
}

constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

// A rain in the file's unit (RainUnits "in", anything else millimetres) as the beacon's
// hundredths of an inch, rounded once; dots when it is not known.
std::string rainFieldOf(std::optional<double> amount, bool inches) {
    if (!amount)
        return rainField(kUnknown);
    return rainField(roundEven(
        inches ? units::hundredthsOfInches(*amount) : units::hundredthsOfMillimetres(*amount), 0));
}

std::string oneDecimal(double value) {
    return localeText(roundEven(value, 1), '.');
}

// The beacon values of the last record in the beacon's units, or the message that refuses them
// because they cannot be weather: a wrong unit setting or a misread layout, never the sky.
struct Converted {
    double fahrenheit = kUnknown;
    double millibars = kUnknown;
    double speed = kUnknown;
    double gust = kUnknown;
    double humidity = kUnknown;
    std::string refusal;
};

class Converter {
public:
    Converter(const Settings& settings, const std::string& file)
        : m_settings(settings), m_file(file) {}

    Converted convert(const DownloadValues& v) {
        Converted c;
        if (v.temperature)
            c.fahrenheit = fahrenheit(*v.temperature);
        if (v.barometer)
            c.millibars = millibars(*v.barometer);
        if (v.speed)
            c.speed = mph("Wind Speed", *v.speed);
        if (v.gust)
            c.gust = mph("Hi Speed", *v.gust);
        if (v.humidity) {
            c.humidity = *v.humidity;
            if (!units::isPossibleHumidity(c.humidity) && m_refusal.empty())
                m_refusal = m_file + ": Out Hum \"" + localeText(*v.humidity, '.') +
                            "\" in the last record is not a humidity in percent; check that "
                            "the file is the station's download export. No beacon is written.";
        }
        c.refusal = m_refusal;
        return c;
    }

private:
    double fahrenheit(double t) {
        const std::string unit = m_settings.text(Setting::TempUnits);
        double celsius = t;
        double f = 0; // an unknown unit has always given 0 degrees
        if (unit == "Celsius") {
            f = units::fahrenheitOfCelsius(t);
        } else if (unit == "Fahrenheit") {
            f = t;
            celsius = units::celsiusOfFahrenheit(t);
        }
        if ((unit == "Celsius" || unit == "Fahrenheit") && !units::isPossibleCelsius(celsius))
            refuse("Temp Out", t,
                   oneDecimal(celsius) + " \xC2\xB0"
                                         "C",
                   "an outside temperature", Setting::TempUnits, "TempUnits");
        return roundEven(f, 0);
    }

    double millibars(double b) {
        const std::string unit = m_settings.text(Setting::BaroUnits);
        double mb = b;
        if (unit == "in")
            mb = roundEven(units::millibarsOfInchesHg(b), 1);
        else if (unit == "mm")
            mb = units::millibarsOfMmHg(b);
        if (!units::isPossibleMillibars(mb))
            refuse("Bar", b, oneDecimal(mb) + " mb", "an air pressure", Setting::BaroUnits,
                   "BaroUnits");
        return mb;
    }

    double mph(const char* field, double x) {
        const double m = windToMph(x, m_settings.text(Setting::WindUnits));
        if (!units::isPossibleMph(m))
            refuse(field, x, oneDecimal(m) + " mph", "a wind speed", Setting::WindUnits,
                   "WindUnits");
        return roundEven(m, 0);
    }

    // The first implausible value makes the message; one message per refusal.
    void refuse(const std::string& field, double read, const std::string& converted,
                const std::string& what, Setting setting, const std::string& settingName) {
        if (!m_refusal.empty())
            return;
        m_refusal = m_file + ": " + field + " \"" + localeText(read, '.') +
                    "\" in the last record gives " + converted + ", which cannot be " + what +
                    "; check " + settingName + " (now \"" + m_settings.text(setting) +
                    "\"). No beacon is written.";
    }

    const Settings& m_settings;
    const std::string& m_file;
    std::string m_refusal;
};

std::string faultMessage(const std::string& file, const DavisScan& scan) {
    const RecordFault& f = *scan.fault;
    const std::string where =
        scan.faultInLastRecord ? "the last record" : "a record since the rain reset time";
    std::string what = f.field.empty()
                           ? where + " " + f.problem
                           : f.field + " \"" + f.text + "\" in " + where + " " + f.problem;
    return file + ": " + what + "; the file's columns are not ones Ventrex can read. No beacon " +
           "is written.";
}

DavisFileVersion versionOf(const struct stat& s) {
    return {static_cast<unsigned long long>(s.st_dev), static_cast<unsigned long long>(s.st_ino),
            static_cast<long long>(s.st_size), static_cast<long long>(s.st_mtim.tv_sec),
            static_cast<long long>(s.st_mtim.tv_nsec)};
}

std::string ageText(long long seconds) {
    const long long minutes = seconds / 60;
    if (minutes >= 48 * 60)
        return std::to_string(minutes / (24 * 60)) + " days";
    return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

// Seconds since the file was written by the program's clock; negative for a future time.
long long ageSeconds(const struct stat& s, const Clock& clock) {
    std::tm now = clock.now();
    now.tm_isdst = -1;
    return static_cast<long long>(std::difftime(std::mktime(&now), s.st_mtim.tv_sec));
}

// Shows the refusal unless the same words were shown for this very version of the file.
void showRefusal(Messages& messages, DavisFileNotices& notices, const DavisFileVersion& version,
                 const std::string& text) {
    if (notices.refusalVersion == version && notices.refusalShown == text)
        return;
    notices.refusalVersion = version;
    notices.refusalShown = text;
    messages.showMessage(text);
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The download file open for reading with its status, or no file and the message that says why.
struct OpenedFile {
    std::unique_ptr<std::FILE, FileCloser> file;
    struct stat status {};
    std::string refusal;
};

OpenedFile openDownloadFile(const std::string& path) {
    OpenedFile opened;
    // Opened without waiting, so a named pipe without a writer cannot hold up the window; only
    // a regular file is read (a device such as /dev/zero would never end).
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 || fstat(fd, &opened.status) != 0 || S_ISDIR(opened.status.st_mode)) {
        opened.refusal = kNoDownloadFileMessage;
    } else if (!S_ISREG(opened.status.st_mode)) {
        opened.refusal =
            path + " is not a regular file, so it cannot be a download file. No beacon is written.";
    } else {
        opened.file.reset(fdopen(fd, "rb"));
        if (opened.file)
            return opened;
        opened.refusal = kNoDownloadFileMessage;
    }
    if (fd >= 0)
        ::close(fd);
    return opened;
}

} // namespace

DavisScan scanDavisFile(std::FILE* file, std::string_view rainReset) {
    DavisScan scan;
    const FileHead head = readFileHead(file, kLineWidth);
    if (!head.thirdLine)
        return scan;
    DownloadRecordReader records(downloadColumns(head.first, head.second));
    const std::optional<int> resetMinutes = minutesOfDay(rainReset);
    // The rain sum needs only the records from the last one stamped with the reset time on, and
    // the rain of the last hour and day the records of the last 24 hours and one before them,
    // so the file is read from its end back to whichever lies further back (or to the first
    // record). Each rain is added as an exact decimal (in millionths), so the sum does not
    // depend on the order of the additions.
    long long units = 0;
    bool rainKnown = true;
    bool byHeader = false;
    bool daySummed = false;
    RainWindows windows;
    BackwardLineReader lines(file, *head.thirdLine, kLineWidth);
    std::string_view line;
    TimeAndRain values;
    DatedRain dated;
    while (lines.previousLine(line)) {
        if (holdsNoRecord(line))
            continue;
        if (!scan.hasRecords) {
            scan.hasRecords = true;
            if ((scan.fault = records.read(line, scan.last))) {
                scan.faultInLastRecord = true;
                return scan;
            }
            // The last record's layout is the file's: a file in the header's layout must give
            // every record the rain sum takes in that layout.
            byHeader = records.fitsHeader(line);
            values.minutes = scan.last.minutes;
            values.rain.reset();
            if (scan.last.rain)
                values.rain = rainMillionths(*scan.last.rain);
        } else if (daySummed) {
            // Only the windows still need this record.
        } else if (byHeader) {
            if ((scan.fault = records.readTimeAndRain(line, values)))
                return scan;
        } else {
            DownloadRecordReader::readFixedTimeAndRain(line, values);
        }
        if (windows.wantsMore()) {
            if (byHeader)
                records.readDated(line, dated);
            else
                DownloadRecordReader::readFixedDated(line, dated);
            windows.add(dated);
        }
        if (!daySummed) {
            if (values.rain)
                units += *values.rain;
            else
                rainKnown = false;
            units = std::clamp(units, -kRainMillionthsLimit, kRainMillionthsLimit);
            daySummed = resetMinutes && values.minutes == *resetMinutes;
        }
        if (daySummed && !windows.wantsMore())
            break;
    }
    if (rainKnown)
        scan.rainSum = static_cast<double>(units) / 1e6;
    const RainWindowSums sums = windows.sums();
    if (sums.lastHour)
        scan.rainLastHour = static_cast<double>(*sums.lastHour) / 1e6;
    if (sums.last24Hours)
        scan.rainLast24Hours = static_cast<double>(*sums.last24Hours) / 1e6;
    return scan;
}

bool readDavisRecord(PollContext& context, DavisFileNotices& notices) {
    State& state = context.state;
    const Settings& settings = state.settings;
    const std::string davisFile = settings.text(Setting::DavisFile);
    if (settings.is(Setting::ManualOnly, 1) || davisFile.empty())
        return false;

    OpenedFile opened = openDownloadFile(davisFile);
    if (!opened.file) {
        context.messages.showMessage(opened.refusal);
        return false;
    }
    const struct stat& status = opened.status;
    std::FILE* const in = opened.file.get();
    const DavisFileVersion version = versionOf(status);

    // A file the station software no longer writes holds old weather: sending it would make the
    // beacon file's own time claim it is current.
    const long long age = ageSeconds(status, context.clock);
    if (age > kStaleDownloadSeconds) {
        if (notices.staleShown != version) {
            notices.staleShown = version;
            context.messages.showMessage(davisFile + " has not changed for " + ageText(age) +
                                         "; its weather is too old to send. No beacon is written "
                                         "until the station software writes it again.");
        }
        return false;
    }

    DavisScan scan;
    try {
        scan = scanDavisFile(in, settings.text(Setting::RainReset));
    } catch (const std::runtime_error&) {
        context.messages.showMessage(std::string(kNoDownloadFileMessage));
        return false;
    }
    // Header lines alone hold no weather: keep the boxes and the last beacon.
    if (!scan.hasRecords) {
        context.messages.showMessage("No records in " + davisFile);
        return false;
    }
    if (scan.fault) {
        showRefusal(context.messages, notices, version, faultMessage(davisFile, scan));
        return false;
    }
    const DownloadValues& last = scan.last;
    const Converted values = Converter(settings, davisFile).convert(last);
    if (!values.refusal.empty()) {
        showRefusal(context.messages, notices, version, values.refusal);
        return false;
    }

    MainReading& r = state.reading;
    const bool inches = settings.text(Setting::RainUnits) == "in";
    r.RAv = rainFieldOf(scan.rainSum, inches);
    r.rainHour = rainFieldOf(scan.rainLastHour, inches);
    r.rain24h = rainFieldOf(scan.rainLast24Hours, inches);
    r.OTt = temperatureField(values.fahrenheit);
    r.BRt = last.barometer ? pressureField(pressureDigits(values.millibars)) : ".....";
    r.WSt = speedField(values.speed);
    r.WGt = speedField(values.gust);
    r.WDt = last.direction ? directionField(*last.direction) : std::string(kUnknownDirection);
    r.OHt = humidityField(values.humidity);
    context.view.showReading();
    return true;
}

} // namespace ventrex
