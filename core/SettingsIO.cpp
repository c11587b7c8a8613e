/*
 * Reads and writes the 18 keys of the Properties section. readStoredSettings returns the stored
 * texts, with defaults filled in. loadSettings copies those into the shared settings in key order.
 * Interval is rewritten as a number with the locale's decimal separator, and the Frame2 caption is
 * set from it before the remaining keys are assigned. saveSettings copies some options-window
 * entries into the shared values and writes all 18 texts to the store.
 */
#include "core/SettingsIO.h"

#include "core/ValueText.h"

namespace ventrex {

StoredSettings readStoredSettings(const SettingsStore& store, DefaultsTable table) {
    StoredSettings values;
    for (int key = 1; key <= kSettingCount; ++key) {
        const Setting setting = settingFromKey(key);
        std::string text = store.read(kSettingsSection, settingKey(setting));
        // An empty stored text counts as missing, so it too takes the table's default, which may
        // be nullopt.
        values[static_cast<std::size_t>(key - 1)] =
            text.empty() ? settingDefault(setting, table) : std::optional<std::string>(text);
    }
    return values;
}

std::string frame2Caption(const std::string& interval) {
    return "Update every " + interval + " Min.";
}

bool loadSettings(State& state, const SettingsStore& store, Messages& messages,
                  const std::function<void(const std::string&)>& setFrame2Caption) {
    try {
        const StoredSettings values = readStoredSettings(store, DefaultsTable::StartUp);
        const auto value = [&](Setting s) { return values[static_cast<std::size_t>(s) - 1]; };
        auto& settings = state.settings;
        settings.assign(Setting::ComPort, value(Setting::ComPort));
        settings.assign(Setting::Baud, value(Setting::Baud));
        // Read by the prefix number rule and written back with state.decSep; an unset Interval
        // reads as "", which prefixNumber has to accept.
        const double interval = prefixNumber(value(Setting::Interval).value_or(""));
        settings.set(Setting::Interval, localeText(interval, state.decSep));
        // The caption uses the rewritten text, not the stored one.
        setFrame2Caption(frame2Caption(settings.text(Setting::Interval)));
        // The keys from Source to AutoStart go in as read, so a setting without a default, such as
        // ManualOnly, stays unset.
        for (int key = static_cast<int>(Setting::Source); key <= kSettingCount; ++key)
            settings.assign(settingFromKey(key), value(settingFromKey(key)));
        return true;
    } catch (const std::exception&) {
        messages.showMessage(std::string(kNoSettingsMessage));
        return false;
    }
}

void saveSettings(State& state, SettingsStore& store, const OptionsEntries& entries) {
    auto& settings = state.settings;
    // Interval keeps the text as typed, unlike loadSettings, which rewrites it.
    settings.set(Setting::ComPort, entries.Text1);
    settings.set(Setting::Baud, entries.Text2);
    settings.set(Setting::Interval, entries.Text3);
    settings.set(Setting::DavisFile, entries.Text5);
    // The texts go in key order. UnitsMetric and StationType have no control in the window, so
    // their current shared values are written back unchanged.
    const std::array<std::string, kSettingCount> texts = {
        entries.Text1,   entries.Text2,
        entries.Text3,   entries.chkk,
        entries.Text5,   entries.Check3,
        entries.Combo1,  entries.Combo2,
        entries.Check4,  entries.Combo3,
        entries.Combo4,  entries.Combo5,
        entries.Combo6,  settings.text(Setting::UnitsMetric),
        entries.chkHide, settings.text(Setting::StationType),
        entries.cboDat,  entries.chkAS,
    };
    // Only ComPort, Baud, Interval, DavisFile, HideIcon, Source and ManualOnly are refreshed in
    // the shared values; the reset times, units, date style and auto start go to the store only.
    settings.set(Setting::HideIcon, entries.chkHide);
    settings.set(Setting::Source, entries.chkk);
    settings.set(Setting::ManualOnly, entries.Check3);
    for (int key = 1; key <= kSettingCount; ++key)
        store.write(kSettingsSection, settingKey(settingFromKey(key)),
                    texts[static_cast<std::size_t>(key - 1)]);
}

} // namespace ventrex
