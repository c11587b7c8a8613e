/*
 * Carries out `ventrex config` in one of three ways, chosen by how many arguments contain '=':
 * none lists every setting, only names prints their values, and only pairs checks and saves them.
 * A save runs checkChanges first and applyChanges only when nothing was refused, so a refusal
 * leaves the store as it was. Every printed value goes through shown(), so secrets are masked in
 * each case. The status is 0 when done, 2 when refused and 1 when the store throws.
 */
#include "headless/ConfigCommand.h"

#include <algorithm>

#include "core/NamedSettings.h"
#include "core/SettingChanges.h"

namespace ventrex {
namespace {

constexpr const char* kWho = "ventrex config: ";

// A secret shows as stars once one is set; its default (none) shows as it is.
std::string shown(const NamedSetting& setting, const std::string& text) {
    // A secret still at its default prints as the default; any other value prints as four stars,
    // whatever its length.
    return setting.secret && text != setting.defaultValue ? "****" : text;
}

std::string shown(const NamedSetting& setting, const SettingsStore& store) {
    return shown(setting, currentText(setting, store));
}

int list(const SettingsStore& store, std::ostream& out) {
    for (const NamedSetting& setting : namedSettings())
        out << setting.name << " = " << shown(setting, store) << '\n';
    return 0;
}

int print(const std::vector<std::string>& names, const SettingsStore& store, std::ostream& out,
          std::ostream& err) {
    // Every name is looked up before anything is printed, so one unknown name among several prints
    // no value at all.
    std::vector<const NamedSetting*> settings;
    for (const std::string& name : names) {
        const NamedSetting* setting = findNamedSetting(name);
        if (setting == nullptr) {
            err << kWho << "there is no setting called \"" << name
                << "\" (ventrex config lists them)\n";
            return kCommandRefused;
        }
        settings.push_back(setting);
    }
    for (const NamedSetting* setting : settings)
        out << shown(*setting, store) << '\n';
    return 0;
}

int save(const std::vector<std::string>& pairs, SettingsStore& store, SerialPorts& ports,
         const std::string& file, std::ostream& out, std::ostream& err) {
    // All pairs are checked against the store and the ports before any is applied, and every
    // refusal is listed, not only the first.
    const SettingChanges checked = checkChanges(pairs, store, ports);
    if (!checked.refusals.empty()) {
        for (const std::string& refusal : checked.refusals)
            err << kWho << refusal << '\n';
        err << kWho << "nothing was saved\n";
        return kCommandRefused;
    }
    try {
        applyChanges(checked.changes, store, ports);
    } catch (const StoreError& error) {
        err << kWho << error.what() << "; nothing was saved\n";
        return kCommandFailed;
    }
    for (const SettingChange& change : checked.changes) {
        out << change.setting->name << " = " << shown(*change.setting, change.stored);
        // For a ComPort change, stored holds the port number, e.g. "ComPort = 2 (Com2 is now
        // /dev/ttyUSB0)".
        if (change.device)
            out << " (Com" << change.stored << " is now " << *change.device << ")";
        out << '\n';
    }
    out << "Saved in " << file
        << ". The desktop program takes the change at its next start, ventrex --headless when "
           "it is reloaded (systemctl --user reload ventrex).\n";
    return 0;
}

} // namespace

int runConfig(const std::vector<std::string>& arguments, SettingsStore& store, SerialPorts& ports,
              const std::string& file, std::ostream& out, std::ostream& err) {
    try {
        if (arguments.empty())
            return list(store, out);
        const auto isPair = [](const std::string& a) { return a.find('=') != std::string::npos; };
        const auto pairs = std::count_if(arguments.begin(), arguments.end(), isPair);
        if (pairs == 0)
            return print(arguments, store, out, err);
        // A mix is refused by naming the first argument without '=': `config Baud Baud=2400` names
        // Baud.
        if (static_cast<std::size_t>(pairs) != arguments.size()) {
            const auto name = std::find_if_not(arguments.begin(), arguments.end(), isPair);
            err << kWho << *name
                << " does not go with NAME=VALUE pairs: give names to see their values, or "
                   "pairs to save them (see ventrex config --help)\n";
            return kCommandRefused;
        }
        return save(arguments, store, ports, file, out, err);
    } catch (const StoreError& error) {
        err << kWho << error.what() << '\n';
        return kCommandFailed;
    }
}

} // namespace ventrex
