#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "core/Messages.h"
#include "core/Settings.h"
#include "core/SettingsStore.h"
#include "core/State.h"

namespace ventrex {

inline constexpr std::string_view kNoSettingsMessage = "No or wrong settings ";

using StoredSettings = std::array<std::optional<std::string>, kSettingCount>;

// Keys 1 to 18 with the defaults of the given table in place of missing or empty texts.
// Throws StoreError when the store cannot be read.
StoredSettings readStoredSettings(const SettingsStore& store, DefaultsTable table);

// "Update every 5 Min."
std::string frame2Caption(const std::string& interval);

// The start-up read: assigns every shared setting and hands the caption of the main window's
// Frame2 to setFrame2Caption. On a failure it shows "No or wrong settings " and stops there,
// keeping what it had assigned. Returns false after a failure.
bool loadSettings(State& state, const SettingsStore& store, Messages& messages,
                  const std::function<void(const std::string&)>& setFrame2Caption);

// What the options window holds when the user saves, one text per control.
struct OptionsEntries {
    std::string Text1;  // port
    std::string Text2;  // baud
    std::string Text3;  // interval as typed
    std::string chkk;   // source choice, "0" or "1"
    std::string Text5;  // Davis download file
    std::string Check3; // manual only, "0" or "1"
    std::string Combo1; // gust reset time
    std::string Combo2; // rain reset time
    std::string Check4; // auto reset
    std::string Combo3; // wind units
    std::string Combo4; // rain units
    std::string Combo5; // temperature units
    std::string Combo6; // barometer units
    std::string chkHide;
    std::string cboDat; // date style
    std::string chkAS;  // auto start
};

// Builds the 18 texts, refreshes the shared values that a save refreshes and writes all keys.
// Throws StoreError; the values assigned before a failure keep their new texts.
void saveSettings(State& state, SettingsStore& store, const OptionsEntries& entries);

} // namespace ventrex
