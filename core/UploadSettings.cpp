/*
 * Checks, tidies, stores and interprets the settings of the upload. tidyUploadSettings trims every
 * text, upper-cases the call and puts defaults in place of empty texts; most other functions tidy
 * first. uploadValueProblem judges one value on its own. uploadSettingsProblems judges each value
 * and then the combinations. saveUploadSettings refuses with the problems or writes all keys in
 * one writeAll. uploadPlan turns a valid set into parsed numbers and a server to connect to.
 */
#include "core/UploadSettings.h"

#include <algorithm>
#include <cctype>

#include "core/AprsIs.h"
#include "core/OptionsSave.h"

namespace ventrex {
namespace {

std::string_view nameOf(UploadKey key) {
    // The table is indexed by the key's numeric value, so its rows must be in UploadKey order.
    return kUploadSettings[static_cast<std::size_t>(key)].name;
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// A whole number of at most `digits` digits, without sign.
std::optional<long> wholeNumber(std::string_view text, std::size_t digits) {
    // The length is checked before stol, so stol never sees more than the given number of digits;
    // leading zeros pass, e.g. "00080" with 5 digits gives 80.
    if (!allDigits(text) || text.size() > digits)
        return std::nullopt;
    return std::stol(std::string(text));
}

std::optional<int> passcodeOf(std::string_view text) {
    // "-1" is the only negative text accepted; "-2" fails allDigits.
    if (text == "-1")
        return -1;
    const auto number = wholeNumber(text, 5);
    // Five digits let "99999" through the length test, so the upper bound is checked here.
    if (!number || *number > 32767)
        return std::nullopt;
    return static_cast<int>(*number);
}

bool isHostName(std::string_view host) {
    // The first character may not be '-' or '.'; elsewhere only letters, digits, '-' and '.' pass,
    // in any order.
    if (host.empty() || host.size() > 253 || host.front() == '-' || host.front() == '.')
        return false;
    return std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.';
    });
}

// "host:port" or "[address]:port" for an IPv6 address.
std::optional<UploadServer> serverOf(std::string_view text) {
    // Splitting at the last colon leaves an IPv6 address in brackets whole, e.g. "[::1]:14580"
    // gives host "[::1]" and port 14580.
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::string_view host = text.substr(0, colon);
    const auto port = wholeNumber(text.substr(colon + 1), 5);
    if (!port || *port < 1 || *port > 65535)
        return std::nullopt;
    // "[]" is too short for this branch and falls through to isHostName, which refuses the '['.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        const bool address = std::all_of(host.begin(), host.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '.';
        });
        if (!address)
            return std::nullopt;
    } else if (!isHostName(host)) {
        return std::nullopt;
    }
    // The port is rebuilt from the number, so "01458" is kept as "1458".
    return UploadServer{std::string(host), std::to_string(*port)};
}

std::optional<int> intervalOf(std::string_view text) {
    const auto minutes = wholeNumber(text, 4);
    if (!minutes || *minutes < kMinimumUploadMinutes || *minutes > kMaximumUploadMinutes)
        return std::nullopt;
    return static_cast<int>(*minutes);
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// A text of blanks only becomes empty, which tidyUploadSettings then replaces by the default.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

} // namespace

UploadSettings::UploadSettings() {
    // Every key starts at its table default, so a fresh UploadSettings never holds an unset value.
    for (const auto& info : kUploadSettings)
        (*this)[info.key] = std::string(info.defaultText);
}

UploadSettings readUploadSettings(const SettingsStore& store) {
    UploadSettings settings;
    for (const auto& info : kUploadSettings) {
        std::string text = store.read(kUploadSection, info.name);
        // An empty stored text keeps the default from the constructor.
        if (!text.empty())
            settings[info.key] = std::move(text);
    }
    return settings;
}

void writeUploadSettings(SettingsStore& store, const UploadSettings& settings) {
    // Neither "-1" nor an empty passcode counts as a secret, so the store is made private only for
    // a real passcode.
    if (settings[UploadKey::Passcode] != "-1" && !settings[UploadKey::Passcode].empty())
        store.makePrivate();
    std::vector<SettingsStore::Entry> entries;
    for (const auto& info : kUploadSettings)
        entries.push_back(
            {std::string(kUploadSection), std::string(info.name), settings[info.key]});
    store.writeAll(entries);
}

std::optional<std::string> uploadValueProblem(UploadKey key, std::string_view text) {
    const std::string name(nameOf(key));
    // Callsign, Latitude, Longitude and UploadServer accept an empty text; Upload, Passcode and
    // UploadInterval do not.
    switch (key) {
    case UploadKey::Upload:
        if (text == "0" || text == "1")
            return std::nullopt;
        return name + " is 1 (on) or 0 (off), not " + quoted(text) + ".";
    case UploadKey::Callsign:
        if (text.empty() || isLicensedCall(text) || isCwopId(text))
            return std::nullopt;
        return name + " " + quoted(text) +
               " is neither a call sign with an optional SSID (such as N0CALL or N0CALL-13) nor "
               "a CWOP id (such as CW1234).";
    case UploadKey::Passcode:
        if (passcodeOf(text))
            return std::nullopt;
        return name + " is a number from 0 to 32767, or -1 for none.";
    case UploadKey::Latitude:
        if (text.empty() || parseCoordinate(text, Axis::Latitude))
            return std::nullopt;
        return name + " " + quoted(text) +
               " is not a latitude: degrees^minutes and N or S (such as 42^37.14N), or decimal "
               "degrees, negative to the south (such as 42.619).";
    case UploadKey::Longitude:
        if (text.empty() || parseCoordinate(text, Axis::Longitude))
            return std::nullopt;
        return name + " " + quoted(text) +
               " is not a longitude: degrees^minutes and E or W (such as 071^20.83W), or decimal "
               "degrees, negative to the west (such as -71.347).";
    case UploadKey::UploadServer:
        if (text.empty() || serverOf(text))
            return std::nullopt;
        return name + " " + quoted(text) +
               " is not host:port (such as rotate.aprs2.net:14580); leave it empty for the usual "
               "server of the call.";
    case UploadKey::UploadInterval:
        if (intervalOf(text))
            return std::nullopt;
        return name + " " + quoted(text) + " is not a whole number of minutes from " +
               std::to_string(kMinimumUploadMinutes) + " to " +
               std::to_string(kMaximumUploadMinutes) + ".";
    }
    // Reached only for a key that is none of the enumerators.
    return std::nullopt;
}

std::vector<std::string> uploadSettingsProblems(const UploadSettings& given) {
    // Tidying first lets " n0call " pass as "N0CALL".
    const UploadSettings settings = tidyUploadSettings(given);
    std::vector<std::string> problems;
    for (const auto& info : kUploadSettings) {
        if (auto problem = uploadValueProblem(info.key, settings[info.key]))
            problems.push_back(std::move(*problem));
    }
    // The combinations are checked only when every value is valid on its own, so they never read a
    // malformed text.
    if (!problems.empty())
        return problems;
    const std::string& call = settings[UploadKey::Callsign];
    // A CWOP id may log in with "-1"; a licensed call may not.
    if (isLicensedCall(call) && settings[UploadKey::Passcode] == "-1")
        problems.push_back("Callsign " + call +
                           " is a licensed call: APRS-IS drops the packets of a login without a "
                           "passcode, so give its Passcode.");
    if (settings.on() && call.empty())
        problems.push_back("Upload is on, but Callsign is empty.");
    if (settings.on() &&
        (settings[UploadKey::Latitude].empty() || settings[UploadKey::Longitude].empty()))
        problems.push_back("Upload is on, but the station's Latitude and Longitude are not both "
                           "given.");
    return problems;
}

UploadSettings tidyUploadSettings(UploadSettings settings) {
    for (const auto& info : kUploadSettings)
        settings[info.key] = trimmed(settings[info.key]);
    std::string& call = settings[UploadKey::Callsign];
    // Only the call is upper-cased; coordinates keep their case, so parseCoordinate has to accept
    // it.
    std::transform(call.begin(), call.end(), call.begin(), [](char c) {
        return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    });
    // Defaults go in after trimming, so a text of blanks also falls back to its default.
    for (const auto& info : kUploadSettings) {
        if (settings[info.key].empty())
            settings[info.key] = std::string(info.defaultText);
    }
    return settings;
}

std::optional<std::string> uploadStoredText(UploadKey key, std::string_view given) {
    // The other keys hold defaults and are ignored; only the given key is judged. An empty text
    // for a key with a default comes back as that default, e.g. " n0call-13 " gives "N0CALL-13".
    UploadSettings one;
    one[key] = std::string(given);
    one = tidyUploadSettings(one);
    if (uploadValueProblem(key, one[key]))
        return std::nullopt;
    return one[key];
}

std::optional<UploadKey> uploadKeyNamed(std::string_view name) {
    for (const auto& info : kUploadSettings) {
        // The name must match in length and letter by letter, ignoring case, so a name differing
        // only in case finds the same key.
        if (info.name.size() == name.size() &&
            std::equal(name.begin(), name.end(), info.name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            return info.key;
    }
    return std::nullopt;
}

std::vector<std::string>
uploadProblemsAfter(const SettingsStore& store,
                    const std::vector<std::pair<UploadKey, std::string>>& changes) {
    // The store's values with the changes laid over them, judged as one set.
    UploadSettings settings = readUploadSettings(store);
    for (const auto& [key, text] : changes)
        settings[key] = text;
    return uploadSettingsProblems(settings);
}

UploadSave saveUploadSettings(const UploadSettings& given, SettingsStore& store,
                              Messages& messages) {
    // The tidied texts are both the ones judged and the ones written.
    const UploadSettings settings = tidyUploadSettings(given);
    const auto problems = uploadSettingsProblems(settings);
    if (!problems.empty()) {
        std::string text = "The settings were not saved:";
        for (const std::string& problem : problems)
            text += "\n" + problem;
        messages.showMessage(text);
        return UploadSave::Refused;
    }
    try {
        writeUploadSettings(store, settings);
    } catch (const StoreError& error) {
        ShowSaveError(messages, error.number(), error.what());
        return UploadSave::Failed;
    }
    return UploadSave::Saved;
}

std::optional<UploadPlan> uploadPlan(const UploadSettings& given) {
    const UploadSettings settings = tidyUploadSettings(given);
    // An empty call or coordinate gives no plan even when Upload is off, where the check alone
    // would pass.
    if (!uploadSettingsProblems(settings).empty() || settings[UploadKey::Callsign].empty() ||
        settings[UploadKey::Latitude].empty() || settings[UploadKey::Longitude].empty())
        return std::nullopt;
    UploadPlan plan;
    plan.callsign = settings[UploadKey::Callsign];
    // These dereferences rely on the check above: with no problems, every parser accepts its text.
    plan.passcode = *passcodeOf(settings[UploadKey::Passcode]);
    plan.cwop = isCwopId(plan.callsign);
    plan.latitude = *parseCoordinate(settings[UploadKey::Latitude], Axis::Latitude);
    plan.longitude = *parseCoordinate(settings[UploadKey::Longitude], Axis::Longitude);
    const std::string& server = settings[UploadKey::UploadServer];
    // An empty server takes the CWOP server for a CWOP id and the APRS-IS server otherwise;
    // serverOf must accept both constants.
    plan.server = *serverOf(!server.empty() ? std::string_view(server)
                            : plan.cwop     ? kCwopServer
                                            : kAprsIsServer);
    plan.intervalMinutes = *intervalOf(settings[UploadKey::UploadInterval]);
    return plan;
}

} // namespace ventrex
