/*
 * Counts the manual window's minute ticks toward an automatic save.
 */
#include "core/ManualAutoUpdate.h"

namespace ventrex {

std::string autoUpdateCaption(const std::string& interval) {
    return "Update every " + interval + " min.";
}

ManualAutoUpdate::Tick ManualAutoUpdate::tick(bool autoUpdate, const Settings& settings) {
    Tick result;
    if (!autoUpdate)
        return result;
    result.frameCaption = autoUpdateCaption(settings.text(Setting::Interval));
    ++m_num1;
    // With Interval 5 the fifth checked tick saves and restarts the count; Interval 0 saves on
    // every tick.
    if (m_num1 >= settings.number(Setting::Interval)) {
        m_num1 = 0;
        result.save = true;
    }
    return result;
}

} // namespace ventrex
