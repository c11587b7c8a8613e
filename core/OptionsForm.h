#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/SettingsIO.h"

namespace ventrex {

// What the options window's controls hold, without the widgets. A default-constructed form is
// the window as designed: "Via Com." checked, nothing selected, every other control empty or
// clear.
struct OptionsForm {
    std::string Text1;   // selected port, "" when none is selected
    std::string Text2;   // selected baud rate
    std::string Text3;   // interval as shown or typed
    bool Check1 = false; // "From File"
    bool Check2 = true;  // "Via Com."
    std::string chkk;    // the source choice that Save stores as key 4
    std::string Text5;   // Davis download file
    bool Check3 = false; // "Manual"
    std::string Combo1;  // gust reset time
    std::string Combo2;  // rain reset time
    bool Check4 = false; // "Auto Reset"
    std::string Combo3;  // wind units
    std::string Combo4;  // rain units
    std::string Combo5;  // temperature units
    std::string Combo6;  // barometer units
    bool chkHide = false;
    int WxType = -1; // index of the selected station type button, -1 when none is selected
    std::string cboDat;
    bool chkAS = false;
    bool chkUnEn = false;  // "Knots,Fahrenheit"
    bool chkUnMet = false; // "M/s, Celsius"

    bool operator==(const OptionsForm&) const = default;
};

// The entries of the list-only combo boxes.
const std::vector<std::string>& portEntries();      // Text1
const std::vector<std::string>& baudEntries();      // Text2
const std::vector<std::string>& hourEntries();      // Combo1, Combo2: "00:00" to "23:00"
const std::vector<std::string>& windUnitEntries();  // Combo3
const std::vector<std::string>& rainUnitEntries();  // Combo4
const std::vector<std::string>& tempUnitEntries();  // Combo5
const std::vector<std::string>& baroUnitEntries();  // Combo6
const std::vector<std::string>& dateStyleEntries(); // cboDat

// The two boxes of a two-way pair after a click on one of them: the clicked box keeps the state
// the click gave it, the other takes the opposite, so exactly one stays checked.
struct PairClick {
    bool clicked;
    bool other;
};
inline PairClick clickPair(bool clickedNowChecked) {
    return {clickedNowChecked, !clickedNowChecked};
}

// Source pair clicks: "From File" stands for 0, "Via Com." for 1.
void clickFromFile(OptionsForm& form, bool nowChecked);
void clickViaCom(OptionsForm& form, bool nowChecked);
// Units pair clicks change the running program's UnitsMetric at once.
void clickUnitsEnglish(OptionsForm& form, Settings& settings, bool nowChecked);
void clickUnitsMetric(OptionsForm& form, Settings& settings, bool nowChecked);
// A station type button click changes the running program's StationType at once.
void clickStationType(OptionsForm& form, Settings& settings, int index);

// "0" or "1" for a check box.
std::string checkText(bool checked);

// The texts a save takes from the controls.
OptionsEntries entriesOf(const OptionsForm& form);

} // namespace ventrex
