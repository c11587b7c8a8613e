/*
 * Builds, once, the table that names every stored setting: the [Settings] keys in the order of
 * Setting, then the keys of [Upload], each with a rule for the texts it accepts, a default and a
 * description. Lookups by name ignore case. storedText turns a user's text into the text that is
 * stored, and takesText tells what a rule accepts. currentText and nothingStored read a
 * SettingsStore through the table.
 */
#include "core/NamedSettings.h"

#include <algorithm>
#include <cctype>

#include "core/UploadSettings.h"
#include "core/ValueText.h"

namespace ventrex {
namespace {

// Compares byte by byte ignoring ASCII case; the cast to unsigned char keeps tolower defined for
// bytes above 127.
bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The 24 choices of the reset hours, one for each hour from 0 to 23, each ending in ":00".
std::vector<std::string> hours() {
    std::vector<std::string> list;
    for (int hour = 0; hour < 24; ++hour)
        list.push_back(digitPattern(hour, "00", '.') + ":00");
    return list;
}

SettingRule list(std::vector<std::string> values) {
    SettingRule rule;
    rule.values = std::move(values);
    return rule;
}

// The pairs of the window that choose one of two: the words name the choices.
SettingRule either(std::string zero, std::string one) {
    // The words are accepted beside "0" and "1" themselves: with either("file", "station") both
    // "station" and "1" store "1".
    SettingRule rule = list({"0", "1"});
    rule.words = {{std::move(zero), "0"}, {std::move(one), "1"}};
    return rule;
}

// A check box of the window: "0" or "1".
SettingRule onOff() {
    return either("off", "on");
}

SettingRule text(std::function<std::optional<std::string>(std::string_view)> check,
                 std::string takes) {
    SettingRule rule;
    rule.check = std::move(check);
    rule.takes = std::move(takes);
    return rule;
}

// Minutes between polls. The window's box takes any text, and whatever does not begin with a
// number polls every minute; a command line says so plainly instead.
std::optional<std::string> minutes(std::string_view given) {
    // At most four digits keeps stoi in range and refuses signs and spaces; leading zeros are
    // dropped, so "0030" stores "30", while "1441" is refused.
    if (given.empty() || given.size() > 4 || !std::all_of(given.begin(), given.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        }))
        return std::nullopt;
    const int value = std::stoi(std::string(given));
    if (value > 24 * 60)
        return std::nullopt;
    return std::to_string(value);
}

// Any non-empty text is kept exactly as given.
std::optional<std::string> anyPath(std::string_view given) {
    if (given.empty())
        return std::nullopt;
    return std::string(given);
}

// Every row of [Settings] takes its key and its default from the same Setting.
NamedSetting property(Setting setting, std::string name, SettingRule rule, std::string meaning) {
    NamedSetting row;
    row.name = std::move(name);
    row.section = std::string(kSettingsSection);
    row.key = settingKey(setting);
    row.rule = std::move(rule);
    // An unset check box counts as clear.
    row.defaultValue = settingDefault(setting, DefaultsTable::OptionsWindow).value_or("0");
    row.meaning = std::move(meaning);
    return row;
}

// A key of [Upload], with the Internet part's rules for its value alone; what the values
// mean together is checked when they are saved.
NamedSetting uploadSetting(const UploadSettingInfo& info) {
    NamedSetting row;
    row.name = std::string(info.name);
    row.section = std::string(kUploadSection);
    row.key = std::string(info.name);
    // Upload itself is a check box; every other key passes its text to uploadStoredText, with its
    // own key captured by the lambda.
    if (info.key == UploadKey::Upload) {
        row.rule = onOff();
    } else {
        row.rule =
            text([key = info.key](std::string_view given) { return uploadStoredText(key, given); },
                 std::string(info.takes));
    }
    row.defaultValue = std::string(info.defaultText);
    row.meaning = std::string(info.meaning);
    row.secret = info.secret;
    return row;
}

// The first 18 rows must stay in the order of Setting's values counted from 1, since namedSetting
// finds a row by that value minus one; the upload rows follow them.
std::vector<NamedSetting> table() {
    SettingRule port = list({"1", "2", "3", "4"});
    // An explicit takes text replaces the one takesText would build from the four values.
    port.takes = "1, 2, 3, 4 or the path of a serial device";
    port.takesDevice = true;
    // No values here, so storedText reaches the check and minutes decides.
    SettingRule interval = text(minutes, "a whole number of minutes, 0 to 1440");
    SettingRule file = text(anyPath, "the path of the download file");
    file.fullPath = true;

    std::vector<NamedSetting> rows = {
        property(Setting::ComPort, "ComPort", std::move(port),
                 "the serial port of the station, Com1 to Com4"),
        property(Setting::Baud, "Baud", list({"1200", "2400", "4800", "9600", "14400", "19200"}),
                 "the speed of the serial port, in baud"),
        property(Setting::Interval, "Interval", std::move(interval), "minutes between polls"),
        property(Setting::Source, "Source", either("file", "station"),
                 "where the readings come from: the download file or the station"),
        property(Setting::DavisFile, "DavisFile", std::move(file),
                 "the download file that the station software writes"),
        property(Setting::ManualOnly, "ManualOnly", onOff(),
                 "manual input only: nothing is polled"),
        property(Setting::GustReset, "GustReset", list(hours()),
                 "time of day of the automatic gust reset"),
        property(Setting::RainReset, "RainReset", list(hours()),
                 "time of day of the automatic daily rain reset; the download file's rain of "
                 "the day is counted from this time"),
        property(Setting::AutoReset, "AutoReset", onOff(), "run the automatic resets"),
        property(Setting::WindUnits, "WindUnits", list({"m/s", "Knots", "km/hr", "mph"}),
                 "wind speed unit of the download file"),
        property(Setting::RainUnits, "RainUnits", list({"in", "mm"}),
                 "rain unit of the download file"),
        property(Setting::TempUnits, "TempUnits", list({"Celsius", "Fahrenheit"}),
                 "temperature unit of the download file"),
        property(Setting::BaroUnits, "BaroUnits", list({"in", "mb", "hPa", "mm"}),
                 "air pressure unit of the download file"),
        property(Setting::UnitsMetric, "UnitsMetric", onOff(),
                 "units of the manual input window: 1 m/s, Celsius and mb; 0 knots, Fahrenheit "
                 "and inch Hg"),
        property(Setting::HideIcon, "HideIcon", onOff(), "kept for older settings; unused"),
        property(Setting::StationType, "StationType", either("davis", "ultimeter"),
                 "the station on the serial port: 0 a Weather Monitor II or Vantage console, 1 "
                 "an Ultimeter 2000"),
        property(Setting::DateStyle, "DateStyle", list({"SYS", "US"}),
                 "month names of the beacon's date line: SYS as the locale writes them, US in "
                 "English"),
        property(Setting::AutoStart, "AutoStart", onOff(),
                 "the desktop program polls as soon as it starts"),
    };

    // Settings of later features go here, after the 18, each feature in an INI group of its
    // own with named keys: `ventrex config` lists, checks and saves them with the rest, and the
    // manual page's SETTINGS section describes them.
    for (const UploadSettingInfo& info : kUploadSettings)
        rows.push_back(uploadSetting(info));
    return rows;
}

} // namespace

const std::vector<NamedSetting>& namedSettings() {
    // Built on the first call only, as a function-local static, so the references handed out stay
    // valid for the rest of the program.
    static const std::vector<NamedSetting> rows = table();
    return rows;
}

const NamedSetting& namedSetting(Setting setting) {
    // Precondition: setting is one of Setting's values, numbered from 1, so ComPort reads row 0.
    return namedSettings()[static_cast<std::size_t>(setting) - 1];
}

const NamedSetting* findNamedSetting(std::string_view name) {
    // The first row whose name matches, ignoring case, wins; nullptr when none does.
    for (const NamedSetting& setting : namedSettings())
        if (sameText(setting.name, name))
            return &setting;
    return nullptr;
}

std::optional<std::string> storedText(const NamedSetting& setting, std::string_view given) {
    const SettingRule& rule = setting.rule;
    // Words come first, then listed values, then the check: "on" stores "1", "knots" stores the
    // list's own spelling "Knots", and a rule with none of these refuses everything.
    for (const auto& [word, stored] : rule.words)
        if (sameText(word, given))
            return stored;
    for (const std::string& value : rule.values)
        if (sameText(value, given))
            return value;
    if (rule.check)
        return rule.check(given);
    return std::nullopt;
}

// Example: four values give "in, mb, hPa or mm", and either("file", "station") gives "0 or 1
// (file, station)".
std::string takesText(const NamedSetting& setting) {
    const SettingRule& rule = setting.rule;
    if (!rule.takes.empty())
        return rule.takes;
    std::string text;
    // 24 hours read better as their range.
    if (rule.values.size() > 8) {
        text = rule.values.front() + " to " + rule.values.back();
    } else {
        for (std::size_t i = 0; i < rule.values.size(); ++i)
            text += (i == 0 ? "" : i + 1 == rule.values.size() ? " or " : ", ") + rule.values[i];
    }
    if (!rule.words.empty()) {
        text += " (";
        for (std::size_t i = 0; i < rule.words.size(); ++i)
            text += (i == 0 ? "" : ", ") + rule.words[i].first;
        text += ")";
    }
    return text;
}

std::string currentText(const NamedSetting& setting, const SettingsStore& store) {
    // An empty stored text counts as unset, so an empty entry reads as the row's default.
    std::string text = store.read(setting.section, setting.key);
    return text.empty() ? setting.defaultValue : text;
}

bool nothingStored(const SettingsStore& store) {
    // Only the [Settings] keys 1 to kSettingCount are read; the upload keys do not count.
    for (int key = 1; key <= kSettingCount; ++key)
        if (!store.read(kSettingsSection, settingKey(settingFromKey(key))).empty())
            return false;
    return true;
}

} // namespace ventrex
