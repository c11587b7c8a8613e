#include "core/OptionsSave.h"

#include "core/SettingsIO.h"

namespace ventrex {

std::string saveErrorText(int number) {
    return "Ventrex - error " + std::to_string(number);
}

void ShowSaveError(Messages& messages, int number) {
    if (number != kFileNotFoundError)
        messages.showMessage(saveErrorText(number));
}

bool saveOptions(OptionsForm& form, State& state, SettingsStore& store, Messages& messages) {
    if (form.Check1 && !form.Check2)
        form.chkk = "0";
    else if (!form.Check1 && form.Check2)
        form.chkk = "1";
    try {
        saveSettings(state, store, entriesOf(form));
    } catch (const StoreError& error) {
        ShowSaveError(messages, error.number());
        return false;
    } catch (const std::exception&) {
        ShowSaveError(messages, kInternalError);
        return false;
    }
    messages.showMessage(std::string(kSavedSettingsMessage));
    return true;
}

} // namespace ventrex
