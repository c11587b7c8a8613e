#pragma once

#include <optional>
#include <string>

#include "core/Beacon.h"
#include "core/Clock.h"
#include "core/LocaleFacts.h"
#include "core/ManualBoxes.h"
#include "core/Messages.h"
#include "core/State.h"

namespace ventrex {

// What the manual save works with.
struct ManualContext {
    State& state;
    const Clock& clock;
    const LocaleFacts& locale;
    Messages& messages;
};

// The boxes turned into beacon fields, or the first box that cannot be a reading.
struct ManualConversion {
    BeaconFields fields;
    std::string BRt; // the box texts after the save: the barometer with its decimal,
    std::string RAv; // the rain as whole millimetres
    std::optional<ManualBox> wrongBox;
    std::string problem; // what to tell the user about the wrong box
};

// Converts the boxes from display units (UnitsMetric 1: m/s, Celsius, mb; otherwise knots,
// Fahrenheit, inch Hg; rain in mm) into the beacon's fixed-width fields (mph, hundredths of an
// inch); the rain of the last hour and day are not known here and go out as dots. An empty box is a
// value the user does not know and is sent as dots, but a form of empty boxes is refused. A box
// holding no number, or a value no station could read (a direction outside 0..360, a humidity
// outside 0..100, a negative speed or rain, a speed or temperature beyond its field, a rain above
// 2000 mm, a pressure that is not above 0 or does not fit), is refused.
ManualConversion convertManual(const ManualBoxes& boxes, bool metric, char decSep);

struct ManualSave {
    bool saved = false;
    std::optional<ManualBox> wrongBox; // set when a box was refused; nothing was written then
};

// The manual save: converts the boxes, composes the beacon without trailer and writes
// wxaprs.txt in StartDir, then shows the time in label5. A refused box is reported by its
// caption and nothing changes; a beacon that cannot be written is reported with file and reason
// and the old file stays.
ManualSave SaveManual(ManualBoxes& boxes, std::string& label5, ManualContext& context);

} // namespace ventrex
