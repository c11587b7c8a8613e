#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/NamedSettings.h"
#include "core/SerialPorts.h"
#include "core/SettingsStore.h"

namespace ventrex {

// A setting to be stored, and for a port given as a device path, the device.
struct SettingChange {
    const NamedSetting* setting = nullptr;
    std::string given;
    std::string stored;
    std::optional<std::string> device;
};

// What was asked for by "Name=value" words: every change, or why some are refused.
struct SettingChanges {
    std::vector<SettingChange> changes;
    std::vector<std::string> refusals;
};

// Checks every "Name=value" by the rules of the table. A port given as a device path must be
// a serial device; it becomes the port in use (Com1 when none is), stored as that number.
SettingChanges checkChanges(const std::vector<std::string>& assignments, const SettingsStore& store,
                            const SerialPorts& ports);

// "Baud does not take \"9000\"; it takes 1200, 2400, 4800, 9600, 14400 or 19200".
std::string refusalText(const NamedSetting& setting, const std::string& given,
                        const std::string& why = {});

// Stores all the changes or none: the port's link first, then the settings in one save; when
// the save fails the link is put back. Throws StoreError.
void applyChanges(const std::vector<SettingChange>& changes, SettingsStore& store,
                  SerialPorts& ports);

// Makes the device the port in use (Com1 when none is) and returns that number as the text to
// store. Throws StoreError naming the device when it is not a serial device or cannot be linked.
std::string linkDeviceAsPort(const std::string& device, const std::string& comPort,
                             SerialPorts& ports);

} // namespace ventrex
