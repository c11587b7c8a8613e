#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Settings.h"
#include "core/SettingsStore.h"

namespace ventrex {

// The values a setting takes: the rules of the control that edits it in the options window.
struct SettingRule {
    // The stored texts it takes, as the window's list holds them; empty for a text that
    // `check` decides on.
    std::vector<std::string> values;
    // Words that stand for stored texts where they read better ("on" for "1").
    std::vector<std::pair<std::string, std::string>> words;
    // A text without a list: the text to store for what was given, or nullopt to refuse it.
    std::function<std::optional<std::string>(std::string_view given)> check;
    // What it takes, in words; the list and its words when empty.
    std::string takes;
    // The setting also takes the path of a serial device, which then becomes the port.
    bool takesDevice = false;
    // A path of a file: one given relative to the current folder is stored in full, since the
    // program runs from another folder.
    bool fullPath = false;
};

// One setting by name: where it is stored, what it takes, its default and what it does.
struct NamedSetting {
    std::string name;    // "ComPort"; compared without regard to case
    std::string section; // "Properties"
    std::string key;     // "1"
    SettingRule rule;
    // What the program works with while nothing is stored.
    std::string defaultValue;
    // What it does, in one line.
    std::string meaning;
    // Never shown in a listing (a password, say).
    bool secret = false;
};

// Every named setting: the 18 of [Properties] in key order, then those that later features
// keep in groups of their own. The config command, its refusals and the options window's
// lists all come from this one table.
const std::vector<NamedSetting>& namedSettings();
// The row of one of the 18.
const NamedSetting& namedSetting(Setting setting);
// The row of that name, in any case; nullptr when there is none.
const NamedSetting* findNamedSetting(std::string_view name);

// The text to store for a value as given: the stored text itself, or a word that stands for
// one, in any case. nullopt when the rule does not take it (a device path included: that is
// the caller's to turn into a port).
std::optional<std::string> storedText(const NamedSetting& setting, std::string_view given);
// "1200, 2400, 4800, 9600, 14400 or 19200", "0 or 1 (off, on)".
std::string takesText(const NamedSetting& setting);
// The stored text, or the default while nothing is stored. Throws StoreError.
std::string currentText(const NamedSetting& setting, const SettingsStore& store);
// True when none of the 18 keys holds a text yet: the program has never been set up.
bool nothingStored(const SettingsStore& store);

} // namespace ventrex
