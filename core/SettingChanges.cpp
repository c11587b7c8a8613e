/*
 * Checks "Name=value" words against the settings table and stores the accepted ones. checkChanges
 * splits each word, finds its setting and turns the given text into the text to store. A port
 * given as a device path is checked as a serial device and kept aside as the device to link. Each
 * refused word adds a refusal. Only when no word is refused are the upload values checked
 * together. applyChanges takes the checked changes: it makes the store private when a secret is
 * set, links a device port, then writes every entry in one writeAll, putting the link back if that
 * write throws.
 */
#include "core/SettingChanges.h"

#include <filesystem>
#include <set>

#include "core/UploadSettings.h"

namespace ventrex {

// The match is exact, so "3" gives 3 but " 3", "03" or "7" all give 1.
int portInUse(const std::string& comPort) {
    for (int number = 1; number <= kPortCount; ++number)
        if (comPort == std::to_string(number))
            return number;
    return 1;
}

std::string refusalText(const NamedSetting& setting, const std::string& given,
                        const std::string& why) {
    // A secret is not repeated, not even a mistyped one.
    std::string text =
        setting.name + " cannot be " + (setting.secret ? "what was given" : "\"" + given + "\"");
    // The reason appears only when given, e.g. Baud with "9000" and no reason reads: Baud cannot
    // be "9000": it takes ...
    if (!why.empty())
        text += " (" + why + ")";
    return text + ": it takes " + takesText(setting);
}

namespace {

// What the upload's values would mean together once the changes are in, as the Internet part
// of the options window checks them: only when the changes touch them.
std::vector<std::string> uploadRefusals(const std::vector<SettingChange>& changes,
                                        const SettingsStore& store) {
    // Each upload-section change is paired with its UploadKey; the dereference needs every key of
    // that section to be a name uploadKeyNamed knows.
    std::vector<std::pair<UploadKey, std::string>> upload;
    for (const SettingChange& change : changes)
        if (change.setting->section == kUploadSection)
            upload.emplace_back(*uploadKeyNamed(change.setting->key), change.stored);
    // With no upload change, values already in the store are not checked, so they cannot block
    // unrelated changes.
    if (upload.empty())
        return {};
    return uploadProblemsAfter(store, upload);
}

} // namespace

SettingChanges checkChanges(const std::vector<std::string>& assignments, const SettingsStore& store,
                            const SerialPorts& ports) {
    SettingChanges result;
    std::set<const NamedSetting*> seen;
    for (const std::string& assignment : assignments) {
        // Without '=', substr(0, npos) takes the whole word as the name and the value is empty,
        // the same as "Name=".
        const auto equals = assignment.find('=');
        const std::string name = assignment.substr(0, equals);
        const std::string given = equals == std::string::npos ? "" : assignment.substr(equals + 1);
        const NamedSetting* setting = findNamedSetting(name);
        if (setting == nullptr) {
            result.refusals.push_back("there is no setting called \"" + name +
                                      "\" (ventrex config lists them)");
            continue;
        }
        // The first mention stays in changes; each later one of the same table entry is refused.
        if (!seen.insert(setting).second) {
            result.refusals.push_back(setting->name + " is given more than once");
            continue;
        }
        SettingChange change;
        change.setting = setting;
        change.given = given;
        if (auto stored = storedText(*setting, given)) {
            change.stored = *stored;
            // A path is made absolute against the current directory and normalized, e.g.
            // "logs/../wx.txt" run from /home/u is stored as "/home/u/wx.txt".
            if (setting->rule.fullPath)
                change.stored =
                    std::filesystem::absolute(change.stored).lexically_normal().string();
        } else if (setting->rule.takesDevice && given.find('/') != std::string::npos) {
            if (const auto why = ports.notSerialDevice(given)) {
                result.refusals.push_back(refusalText(*setting, given, *why));
                continue;
            }
            change.device = std::filesystem::absolute(given).lexically_normal().string();
            // The stored port number stays what it was (Com1 when it is not 1 to 4); only the
            // device it leads to changes.
            change.stored = std::to_string(portInUse(currentText(*setting, store)));
        } else {
            result.refusals.push_back(refusalText(*setting, given));
            continue;
        }
        result.changes.push_back(std::move(change));
    }
    // The combined upload check runs only when every single word passed, so its messages never
    // pile onto per-word refusals.
    if (result.refusals.empty())
        result.refusals = uploadRefusals(result.changes, store);
    return result;
}

void applyChanges(const std::vector<SettingChange>& changes, SettingsStore& store,
                  SerialPorts& ports) {
    // Before a secret goes into the file, the file becomes its owner's alone.
    for (const SettingChange& change : changes)
        if (change.setting->secret && change.stored != change.setting->defaultValue)
            store.makePrivate();
    std::vector<SettingsStore::Entry> entries;
    // Holds the port number and what linkPort reported it led to before, for putting back after a
    // failed write.
    std::optional<std::pair<int, std::optional<std::string>>> linked;
    for (const SettingChange& change : changes) {
        if (change.device) {
            const int number = std::stoi(change.stored);
            // Linking comes before the write; if linkPort throws, nothing has been written yet.
            linked.emplace(number, ports.linkPort(number, change.device));
        }
        entries.push_back({change.setting->section, change.setting->key, change.stored});
    }
    try {
        store.writeAll(entries);
    } catch (...) {
        // Any exception from the write undoes the link, then the original exception is rethrown
        // unchanged.
        if (linked) {
            try {
                ports.linkPort(linked->first, linked->second);
            } catch (const StoreError&) {
                // The failure of the save is the one to report.
            }
        }
        throw;
    }
}

std::string linkDeviceAsPort(const std::string& device, const std::string& comPort,
                             SerialPorts& ports) {
    // The refusal is thrown as a StoreError with the device-unavailable number, so it reaches the
    // user like a store failure.
    if (const auto why = ports.notSerialDevice(device))
        throw StoreError(kDeviceUnavailableError, device + " is not a serial device: " + *why);
    const int number = portInUse(comPort);
    // An error from linkPort propagates as it is; what the port led to before is not kept.
    ports.linkPort(number, std::filesystem::absolute(device).lexically_normal().string());
    return std::to_string(number);
}

} // namespace ventrex
