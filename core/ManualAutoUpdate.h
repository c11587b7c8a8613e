#pragma once

#include <string>

#include "core/Settings.h"

namespace ventrex {

// The manual window's minute count for AutoUpdate. It lives as long as the window; a save by
// hand does not touch it, so the automatic schedule does not move.
class ManualAutoUpdate {
public:
    struct Tick {
        std::string frameCaption; // Frame2's caption after the tick
        bool save = false;        // time for SaveManual
    };

    // One tick of the window's 60-second timer. Unchecked, the count holds and the caption is
    // empty; checked, the count goes on and reaching Interval starts it again with a save.
    Tick tick(bool autoUpdate, const Settings& settings);
    int num1() const { return m_num1; }

private:
    int m_num1 = 0;
};

// "Update every 5 min."
std::string autoUpdateCaption(const std::string& interval);

} // namespace ventrex
