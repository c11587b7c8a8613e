/*
 * Carries out the options window's Save and reports its failures. `saveOptions` fixes the source
 * choice and turns a device path typed as the port into a port number. It then hands the form's
 * texts to `saveSettings` and reports the result. Store errors are shown under their own numbers,
 * and every other failure under `kInternalError`, but error 53 is never shown.
 */
#include "core/OptionsSave.h"

#include <algorithm>

#include "core/SettingChanges.h"
#include "core/SettingsIO.h"

namespace ventrex {

std::string saveErrorText(int number, const std::string& reason) {
    std::string text = "Ventrex - error " + std::to_string(number);
    if (!reason.empty())
        text += ": " + reason;
    return text;
}

void ShowSaveError(Messages& messages, int number, const std::string& reason) {
    if (number != kFileNotFoundError)
        messages.showMessage(saveErrorText(number, reason));
}

bool saveOptions(OptionsForm& form, State& state, SettingsStore& store, Messages& messages,
                 SerialPorts* ports) {
    // When both boxes or neither are checked, `chkk` keeps whatever it held.
    if (form.Check1 && !form.Check2)
        form.chkk = "0";
    else if (!form.Check1 && form.Check2)
        form.chkk = "1";
    try {
        const auto& numbers = portEntries();
        // Any text outside the port list counts as a device path; what `linkDeviceAsPort` returns
        // replaces it in the form before the save reads it.
        if (ports != nullptr && !form.Text1.empty() &&
            std::find(numbers.begin(), numbers.end(), form.Text1) == numbers.end())
            form.Text1 =
                linkDeviceAsPort(form.Text1, state.settings.text(Setting::ComPort), *ports);
        saveSettings(state, store, entriesOf(form));
    } catch (const StoreError& error) {
        ShowSaveError(messages, error.number(), error.what());
        return false;
    } catch (const std::exception& error) {
        ShowSaveError(messages, kInternalError, error.what());
        return false;
    }
    messages.showMessage(std::string(kSavedSettingsMessage));
    return true;
}

} // namespace ventrex
