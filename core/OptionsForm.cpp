/*
 * Gives the options window its list entries, handles clicks on its paired check boxes and station
 * type buttons, and collects its controls into the texts a save stores. Every list is the `values`
 * of a row in the named settings table, so the window offers exactly what the config command
 * accepts. A source click records its choice only in the form's `chkk`, which is stored at Save. A
 * units or station type click writes into `Settings` at once. `entriesOf` passes `chkk` on in
 * place of the source pair.
 */
#include "core/OptionsForm.h"

#include "core/NamedSettings.h"

namespace ventrex {

// The lists come from the table of named settings, which the config command checks by too.
const std::vector<std::string>& portEntries() {
    return namedSetting(Setting::ComPort).rule.values;
}

const std::vector<std::string>& baudEntries() {
    // A Monitor II runs at 2400; a Vantage console at any of these, 19200 out of the box.
    return namedSetting(Setting::Baud).rule.values;
}

const std::vector<std::string>& hourEntries() {
    return namedSetting(Setting::GustReset).rule.values;
}

const std::vector<std::string>& windUnitEntries() {
    return namedSetting(Setting::WindUnits).rule.values;
}

const std::vector<std::string>& rainUnitEntries() {
    return namedSetting(Setting::RainUnits).rule.values;
}

const std::vector<std::string>& tempUnitEntries() {
    return namedSetting(Setting::TempUnits).rule.values;
}

const std::vector<std::string>& baroUnitEntries() {
    return namedSetting(Setting::BaroUnits).rule.values;
}

const std::vector<std::string>& dateStyleEntries() {
    return namedSetting(Setting::DateStyle).rule.values;
}

// For example, clicking "From File" on gives Check1 true, Check2 false and chkk "0". Clicking it
// off checks "Via Com." and gives chkk "1", so the pair never ends with both boxes clear.
void clickFromFile(OptionsForm& form, bool nowChecked) {
    const PairClick pair = clickPair(nowChecked);
    form.Check1 = pair.clicked;
    form.Check2 = pair.other;
    form.chkk = nowChecked ? "0" : "1";
}

void clickViaCom(OptionsForm& form, bool nowChecked) {
    const PairClick pair = clickPair(nowChecked);
    form.Check2 = pair.clicked;
    form.Check1 = pair.other;
    form.chkk = nowChecked ? "1" : "0";
}

// Ticking "Knots,Fahrenheit" stores UnitsMetric "0", and unticking it stores "1", the opposite of
// clickUnitsMetric for the same state.
void clickUnitsEnglish(OptionsForm& form, Settings& settings, bool nowChecked) {
    const PairClick pair = clickPair(nowChecked);
    form.chkUnEn = pair.clicked;
    form.chkUnMet = pair.other;
    settings.set(Setting::UnitsMetric, nowChecked ? "0" : "1");
}

void clickUnitsMetric(OptionsForm& form, Settings& settings, bool nowChecked) {
    const PairClick pair = clickPair(nowChecked);
    form.chkUnMet = pair.clicked;
    form.chkUnEn = pair.other;
    settings.set(Setting::UnitsMetric, nowChecked ? "1" : "0");
}

// The button index is stored as its decimal text; index 1 becomes "1".
void clickStationType(OptionsForm& form, Settings& settings, int index) {
    form.WxType = index;
    settings.set(Setting::StationType, std::to_string(index));
}

std::string checkText(bool checked) {
    return checked ? "1" : "0";
}

// The units boxes and WxType are not copied, since their clicks have already changed `Settings`.
// The source pair reaches the save through `chkk`, and each check box becomes "1" or "0".
OptionsEntries entriesOf(const OptionsForm& form) {
    OptionsEntries e;
    e.Text1 = form.Text1;
    e.Text2 = form.Text2;
    e.Text3 = form.Text3;
    e.chkk = form.chkk;
    e.Text5 = form.Text5;
    e.Check3 = checkText(form.Check3);
    e.Combo1 = form.Combo1;
    e.Combo2 = form.Combo2;
    e.Check4 = checkText(form.Check4);
    e.Combo3 = form.Combo3;
    e.Combo4 = form.Combo4;
    e.Combo5 = form.Combo5;
    e.Combo6 = form.Combo6;
    e.chkHide = checkText(form.chkHide);
    e.cboDat = form.cboDat;
    e.chkAS = checkText(form.chkAS);
    return e;
}

} // namespace ventrex
