#pragma once

#include <string>
#include <string_view>

#include "core/Messages.h"
#include "core/OptionsForm.h"
#include "core/SerialPorts.h"
#include "core/SettingsStore.h"
#include "core/State.h"

namespace ventrex {

inline constexpr std::string_view kSavedSettingsMessage =
    "Saved Settings. It might be necessary to restart";
// The number of a file that is not found: the options window does not report it.
inline constexpr int kFileNotFoundError = 53;
// A failure of the save that did not come from the store.
inline constexpr int kInternalError = 51;

// "Ventrex - error 75: Cannot write the settings file ...", the number alone without a reason.
std::string saveErrorText(int number, const std::string& reason = {});
// Shows saveErrorText, except for a file that is not found.
void ShowSaveError(Messages& messages, int number, const std::string& reason = {});

// The Save command: takes the source choice from the pair when exactly one is checked, stores
// all 18 keys and refreshes the shared values a save refreshes, then says so. A port chosen as
// a serial device (with `ports`) becomes the port in use first, and the form then holds its
// number. A failure is reported by ShowSaveError; what was assigned and written before it
// stays. True when saved.
bool saveOptions(OptionsForm& form, State& state, SettingsStore& store, Messages& messages,
                 SerialPorts* ports = nullptr);

} // namespace ventrex
