#pragma once

#include "core/Messages.h"
#include "core/OptionsForm.h"
#include "core/SettingsStore.h"
#include "core/State.h"

namespace ventrex {

struct OptionsLoad {
    OptionsForm form;
    bool complete = false; // false when the load stopped at a wrong setting
};

// The options window's load: reads the 18 keys with the options-window defaults, refreshes the
// shared values the window owns (every setting but Source and ManualOnly) and fills the form in
// key order. A stored text the window cannot show (not an entry of its list, not a number where
// one is needed, a check state other than 0 and 1, a station type without a button) stops the
// fill there with "No or wrong settings "; what was filled and assigned before stays.
OptionsLoad loadOptions(State& state, const SettingsStore& store, Messages& messages);

} // namespace ventrex
