#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace ventrex {

// The 18 settings, numbered as their keys in the store.
enum class Setting {
    ComPort = 1,
    Baud,
    Interval,
    Source,
    DavisFile,
    ManualOnly,
    GustReset,
    RainReset,
    AutoReset,
    WindUnits,
    RainUnits,
    TempUnits,
    BaroUnits,
    UnitsMetric,
    HideIcon,
    StationType,
    DateStyle,
    AutoStart,
};

inline constexpr int kSettingCount = 18;
inline constexpr std::string_view kSettingsSection = "Properties";

// The store key of a setting: its number as decimal text.
std::string settingKey(Setting setting);
Setting settingFromKey(int key);

// The shared setting values. A value nothing has assigned yet is unset, which is not the same
// as "": it reads as "" where a text is needed and as 0 in numeric tests.
class Settings {
public:
    bool isSet(Setting setting) const { return at(setting).has_value(); }
    const std::optional<std::string>& value(Setting setting) const { return at(setting); }
    std::string text(Setting setting) const { return at(setting).value_or(std::string()); }
    // The text read as a number (prefix number rule); unset and non-numeric texts give 0, a
    // number too large for a double gives an infinity of its sign.
    double number(Setting setting) const;
    bool is(Setting setting, double n) const { return number(setting) == n; }

    void set(Setting setting, std::string text) { at(setting) = std::move(text); }
    void assign(Setting setting, std::optional<std::string> text) { at(setting) = std::move(text); }
    void unset(Setting setting) { at(setting).reset(); }

private:
    std::optional<std::string>& at(Setting s) { return m_values[static_cast<std::size_t>(s) - 1]; }
    const std::optional<std::string>& at(Setting s) const {
        return m_values[static_cast<std::size_t>(s) - 1];
    }

    std::array<std::optional<std::string>, kSettingCount> m_values;
};

enum class DefaultsTable { StartUp, OptionsWindow };

// The default that replaces a missing or empty stored text; nullopt leaves the value unset.
std::optional<std::string> settingDefault(Setting setting, DefaultsTable table);

} // namespace ventrex
