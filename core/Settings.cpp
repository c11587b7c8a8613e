/*
 * Maps settings to their store keys and back, reads a setting's text as a number, and gives each
 * setting's default for the start-up and options-window tables.
 */
#include "core/Settings.h"

#include <cmath>
#include <stdexcept>

#include "core/ValueText.h"

namespace ventrex {

std::string settingKey(Setting setting) {
    return std::to_string(static_cast<int>(setting));
}

Setting settingFromKey(int key) {
    // Keys outside 1 to 18 throw, so callers looping over keys can cast only known numbers.
    if (key < 1 || key > kSettingCount)
        throw std::out_of_range("setting key " + std::to_string(key));
    return static_cast<Setting>(key);
}

double Settings::number(Setting setting) const {
    const auto& v = at(setting);
    // An unset value reads as 0, so is(s, 0) is true both for "0" and for unset.
    if (!v)
        return 0.0;
    try {
        return prefixNumber(*v);
    } catch (const ValueError&) {
        // Only a hand-edited store can hold such a text; treat it as a huge number.
        const auto pos = v->find_first_not_of(" \t\n");
        // The sign comes from the first non-blank character, e.g. "  -1e999" gives -HUGE_VAL and
        // "abc" gives HUGE_VAL.
        return pos != std::string::npos && (*v)[pos] == '-' ? -HUGE_VAL : HUGE_VAL;
    }
}

// The tables differ only in AutoStart: "0" for the options window, unset at start-up. ManualOnly
// has no default in either table.
std::optional<std::string> settingDefault(Setting setting, DefaultsTable table) {
    switch (setting) {
    case Setting::ComPort:
        return "1";
    case Setting::Baud:
        return "2400";
    case Setting::Interval:
        return "5";
    case Setting::Source:
        return "1";
    case Setting::DavisFile:
        return "c:\\";
    case Setting::ManualOnly:
        return std::nullopt;
    case Setting::GustReset:
    case Setting::RainReset:
        return "06:00";
    case Setting::AutoReset:
        return "1";
    case Setting::WindUnits:
        return "Knots";
    case Setting::RainUnits:
        return "mm";
    case Setting::TempUnits:
        return "Celsius";
    case Setting::BaroUnits:
        return "mb";
    case Setting::UnitsMetric:
    case Setting::HideIcon:
        return "1";
    case Setting::StationType:
        return "0";
    case Setting::DateStyle:
        return "SYS";
    case Setting::AutoStart:
        if (table == DefaultsTable::OptionsWindow)
            return "0";
        return std::nullopt;
    }
    // Reached only for a value that is none of the enumerators.
    return std::nullopt;
}

} // namespace ventrex
