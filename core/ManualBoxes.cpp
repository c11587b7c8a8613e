/*
 * Maps each manual input box to the caption shown above it.
 */
#include "core/ManualBoxes.h"

namespace ventrex {

std::string_view boxCaption(ManualBox box) {
    switch (box) {
    case ManualBox::OTt:
        return "O.temp";
    case ManualBox::BRt:
        return "Baro";
    case ManualBox::WSt:
        return "W.sp.";
    case ManualBox::WGt:
        return "W.gust";
    case ManualBox::WDt:
        return "W.dir.";
    case ManualBox::OHt:
        return "Hum.";
    case ManualBox::RAv:
        return "Daily Rain";
    }
    // Reached only for a value outside the seven enumerators, giving an empty caption.
    return {};
}

} // namespace ventrex
