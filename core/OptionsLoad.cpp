/*
 * Fills the options form from the store and brings the shared settings in line with it, key by
 * key. `loadOptions` reads all the keys first. For each key it then assigns the shared value and
 * only afterwards checks the text against what the form can show. A refused text throws
 * `WrongSetting` and ends the fill there, leaving `complete` false. The helpers turn stored texts
 * into numbers, check states or list entries, and throw where they cannot.
 */
#include "core/OptionsLoad.h"

#include <algorithm>
#include <stdexcept>

#include "core/SettingsIO.h"
#include "core/ValueText.h"

namespace ventrex {
namespace {

// Raised for a stored text the window cannot show. `loadOptions` catches it along with every other
// `std::exception`.
class WrongSetting : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A stored text the load compares as a number; a hand-edited store may hold anything.
double storedNumber(const std::optional<std::string>& text, char decSep) {
    // A missing or empty text reads as 0, so an unset check box loads clear and an unset source
    // loads as "From File".
    if (!text || text->empty())
        return 0.0;
    // The text is tried with "." first and then with the locale's separator, so a text written
    // under either kind of locale still reads.
    if (const auto n = localeNumber(*text, '.'))
        return *n;
    if (const auto n = localeNumber(*text, decSep))
        return *n;
    throw WrongSetting("not a number: " + *text);
}

bool checkState(const std::optional<std::string>& text, char decSep) {
    const double n = storedNumber(text, decSep);
    // Only exactly 0 or 1 is taken; "0.5" or "2" stops the load.
    if (n != 0.0 && n != 1.0)
        throw WrongSetting("not a check state: " + text.value_or(""));
    return n == 1.0;
}

std::string select(const std::vector<std::string>& entries,
                   const std::optional<std::string>& text) {
    // A missing text is looked up as the empty string, so it passes only when the list holds "".
    const std::string wanted = text.value_or("");
    if (std::find(entries.begin(), entries.end(), wanted) == entries.end())
        throw WrongSetting("not in the list: " + wanted);
    return wanted;
}

} // namespace

OptionsLoad loadOptions(State& state, const SettingsStore& store, Messages& messages) {
    OptionsLoad result;
    OptionsForm& form = result.form;
    Settings& settings = state.settings;
    const char decSep = state.decSep;
    try {
        const StoredSettings values = readStoredSettings(store, DefaultsTable::OptionsWindow);
        // Setting values are key numbers from 1, so key n sits at index n-1; ComPort, key 1, reads
        // index 0.
        const auto value = [&](Setting s) { return values[static_cast<std::size_t>(s) - 1]; };

        // The assign comes before the select, so the shared value is refreshed even when the form
        // then refuses the text.
        settings.assign(Setting::ComPort, value(Setting::ComPort));
        form.Text1 = select(portEntries(), value(Setting::ComPort));
        settings.assign(Setting::Baud, value(Setting::Baud));
        form.Text2 = select(baudEntries(), value(Setting::Baud));
        // The shared interval holds the leading number rewritten with the locale's separator,
        // while Text3 keeps the stored text as it was.
        const double interval = prefixNumber(value(Setting::Interval).value_or(""));
        settings.set(Setting::Interval, localeText(interval, decSep));
        form.Text3 = value(Setting::Interval).value_or("");

        // A number other than 0 or 1 leaves both boxes as designed, with "Via Com." checked, but
        // `chkk` still carries the stored text to the next save.
        const double source = storedNumber(value(Setting::Source), decSep);
        if (source == 0.0) {
            form.Check1 = true;
            form.Check2 = false;
        } else if (source == 1.0) {
            form.Check1 = false;
            form.Check2 = true;
        }
        form.chkk = value(Setting::Source).value_or("");

        form.Text5 = value(Setting::DavisFile).value_or("");
        settings.assign(Setting::DavisFile, value(Setting::DavisFile));
        form.Check3 = checkState(value(Setting::ManualOnly), decSep);

        settings.assign(Setting::GustReset, value(Setting::GustReset));
        form.Combo1 = select(hourEntries(), value(Setting::GustReset));
        settings.assign(Setting::RainReset, value(Setting::RainReset));
        form.Combo2 = select(hourEntries(), value(Setting::RainReset));
        settings.assign(Setting::AutoReset, value(Setting::AutoReset));
        form.Check4 = checkState(value(Setting::AutoReset), decSep);

        settings.assign(Setting::WindUnits, value(Setting::WindUnits));
        form.Combo3 = select(windUnitEntries(), value(Setting::WindUnits));
        settings.assign(Setting::RainUnits, value(Setting::RainUnits));
        form.Combo4 = select(rainUnitEntries(), value(Setting::RainUnits));
        settings.assign(Setting::TempUnits, value(Setting::TempUnits));
        form.Combo5 = select(tempUnitEntries(), value(Setting::TempUnits));
        settings.assign(Setting::BaroUnits, value(Setting::BaroUnits));
        form.Combo6 = select(baroUnitEntries(), value(Setting::BaroUnits));

        settings.assign(Setting::UnitsMetric, value(Setting::UnitsMetric));
        settings.assign(Setting::HideIcon, value(Setting::HideIcon));
        form.chkHide = checkState(value(Setting::HideIcon), decSep);

        settings.assign(Setting::StationType, value(Setting::StationType));
        // Only 0 and 1 have a button; the value then doubles as WxType's button index.
        const double stationType = storedNumber(value(Setting::StationType), decSep);
        if (stationType != 0.0 && stationType != 1.0)
            throw WrongSetting("no such station type");
        form.WxType = static_cast<int>(stationType);

        settings.assign(Setting::DateStyle, value(Setting::DateStyle));
        form.cboDat = select(dateStyleEntries(), value(Setting::DateStyle));
        settings.assign(Setting::AutoStart, value(Setting::AutoStart));
        form.chkAS = checkState(value(Setting::AutoStart), decSep);

        // UnitsMetric is checked as a number only here, after every other control is filled. So a
        // non-number stops the load at the very end, and `complete` stays false.
        const double units = storedNumber(value(Setting::UnitsMetric), decSep);
        if (units == 1.0) {
            form.chkUnMet = true;
            form.chkUnEn = false;
        } else if (units == 0.0) {
            form.chkUnMet = false;
            form.chkUnEn = true;
        }
        result.complete = true;
    } catch (const std::exception&) {
        messages.showMessage(std::string(kNoSettingsMessage));
    }
    return result;
}

} // namespace ventrex
