#pragma once

#include <ostream>

namespace ventrex {

// `ventrex check`: tries the configured source once, as the next poll would, and says in plain
// lines on `out` what it found. Writes nothing: no beacon, no setting, nothing on the station.
// 0 when the next poll would write the beacon, 1 when it would not.
int runCheck(std::ostream& out);

} // namespace ventrex
