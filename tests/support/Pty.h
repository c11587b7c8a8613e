#pragma once

#include "tools/sim/PtyLine.h"

namespace ventrex::test {

// A pseudo-terminal line for a test: the test writes the master side, the code under test
// opens slavePath(). Writes to the master wait rather than drop, so a test's text arrives whole.
class Pty : public sim::PtyLine {
public:
    Pty() : PtyLine(WhenFull::Block) {}
};

} // namespace ventrex::test
