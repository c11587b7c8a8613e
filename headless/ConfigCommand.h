#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/SerialPorts.h"
#include "core/SettingsStore.h"

namespace ventrex {

// Exit statuses of the commands.
inline constexpr int kCommandFailed = 1;  // the settings could not be saved
inline constexpr int kCommandRefused = 2; // a wrong name, value or argument: nothing was done

// `ventrex config`: without arguments every setting as "Name = value"; with names their
// values; with "Name=value" pairs a save of all of them or none. `file` names the settings
// file in what it says.
int runConfig(const std::vector<std::string>& arguments, SettingsStore& store, SerialPorts& ports,
              const std::string& file, std::ostream& out, std::ostream& err);

} // namespace ventrex
