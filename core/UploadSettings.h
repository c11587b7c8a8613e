#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/AprsPosition.h"
#include "core/Messages.h"
#include "core/SettingsStore.h"

namespace ventrex {

// The settings of the upload to APRS-IS and CWOP: the group [Upload] of the settings file, one
// named key each, every value a text.
inline constexpr std::string_view kUploadSection = "Upload";

enum class UploadKey {
    Upload,
    Callsign,
    Passcode,
    Latitude,
    Longitude,
    UploadServer,
    UploadInterval
};

struct UploadSettingInfo {
    UploadKey key;
    std::string_view name;        // the key in the file
    std::string_view defaultText; // what a missing or empty key reads as
    bool secret;                  // never shown, logged or listed
    std::string_view takes;       // what it takes, in words
    std::string_view meaning;     // what it does, in one line
};

// Every key of the group, in the order they are listed.
inline constexpr std::array<UploadSettingInfo, 7> kUploadSettings = {{
    {UploadKey::Upload, "Upload", "0", false, "0 or 1 (off, on)",
     "upload the weather to APRS-IS or CWOP after the polls"},
    {UploadKey::Callsign, "Callsign", "", false,
     "a call sign with an optional SSID (N0CALL-13) or a CWOP id (CW1234)",
     "the call or CWOP id the weather goes out under"},
    {UploadKey::Passcode, "Passcode", "-1", true, "a number from 0 to 32767, or -1 for none",
     "the call's APRS-IS passcode; a CWOP id needs none"},
    {UploadKey::Latitude, "Latitude", "", false,
     "degrees^minutes and N or S (42^37.14N), or decimal degrees (42.619)",
     "the station's latitude"},
    {UploadKey::Longitude, "Longitude", "", false,
     "degrees^minutes and E or W (071^20.83W), or decimal degrees (-71.347)",
     "the station's longitude"},
    {UploadKey::UploadServer, "UploadServer", "", false,
     "host:port, or nothing for the usual server of the call",
     "the server; empty: cwop.aprs.net:14580 for a CWOP id, rotate.aprs2.net:14580 otherwise"},
    {UploadKey::UploadInterval, "UploadInterval", "10", false,
     "a whole number of minutes from 5 to 1440", "minutes between uploads"},
}};

inline constexpr int kMinimumUploadMinutes = 5;
inline constexpr int kMaximumUploadMinutes = 24 * 60;
inline constexpr std::string_view kCwopServer = "cwop.aprs.net:14580";
inline constexpr std::string_view kAprsIsServer = "rotate.aprs2.net:14580";

// The texts of the group, each key's default where the file has none.
class UploadSettings {
public:
    UploadSettings();
    std::string& operator[](UploadKey key) { return m_texts[index(key)]; }
    const std::string& operator[](UploadKey key) const { return m_texts[index(key)]; }
    bool on() const { return (*this)[UploadKey::Upload] == "1"; }

    bool operator==(const UploadSettings&) const = default;

private:
    static std::size_t index(UploadKey key) { return static_cast<std::size_t>(key); }
    std::array<std::string, kUploadSettings.size()> m_texts;
};

// Throws StoreError when the file cannot be read.
UploadSettings readUploadSettings(const SettingsStore& store);
// Writes every key in one save; before a passcode goes into the file, the file is made its
// owner's alone. Throws StoreError.
void writeUploadSettings(SettingsStore& store, const UploadSettings& settings);

// What is wrong with one value as given, in a sentence that names the setting; nullopt when it
// is fine. The passcode itself is never part of the sentence.
std::optional<std::string> uploadValueProblem(UploadKey key, std::string_view text);
// Every problem of the group, tidied first: the values one by one, then what they mean together (a
// licensed call needs its passcode; with Upload on, the call and the position must be there).
std::vector<std::string> uploadSettingsProblems(const UploadSettings& settings);
// The texts as they are kept: blanks at either end gone, the call in capitals.
UploadSettings tidyUploadSettings(UploadSettings settings);
// One value as it is kept, or nullopt when it has a problem of its own.
std::optional<std::string> uploadStoredText(UploadKey key, std::string_view given);
// The key of that name, in any case.
std::optional<UploadKey> uploadKeyNamed(std::string_view name);
// The problems of the group once these values replace what the store holds: what a change of
// some keys by name must not leave behind (a licensed call without its passcode, say). Throws
// StoreError.
std::vector<std::string>
uploadProblemsAfter(const SettingsStore& store,
                    const std::vector<std::pair<UploadKey, std::string>>& changes);

// The Save of the options window for the group: the settings tidied and checked, then stored.
enum class UploadSave {
    Saved,   // stored, without a message: the rest of the save says so
    Refused, // a problem: the message names each one, nothing was stored
    Failed,  // the store failed: reported as the options window reports it
};
UploadSave saveUploadSettings(const UploadSettings& settings, SettingsStore& store,
                              Messages& messages);

// A server as host and port.
struct UploadServer {
    std::string host;
    std::string port;
};

// What an upload works from, once the settings have no problem.
struct UploadPlan {
    std::string callsign;
    int passcode = -1;
    bool cwop = false; // a CWOP id: an unverified login is accepted
    Coordinate latitude;
    Coordinate longitude;
    UploadServer server; // the usual one of the call when the setting is empty
    int intervalMinutes = 10;
};

// From the tidied settings; nullopt when they have a problem or lack the call or the position.
std::optional<UploadPlan> uploadPlan(const UploadSettings& settings);

} // namespace ventrex
