#pragma once

#include "core/Clock.h"
#include "core/LocaleFacts.h"
#include "core/Messages.h"
#include "core/State.h"
#include "sources/PollView.h"

namespace ventrex {

// What one poll works with: the shared state and the ports to the outside.
struct PollContext {
    State& state;
    const Clock& clock;
    const LocaleFacts& locale;
    Messages& messages;
    PollView& view;
    // A trial (ventrex check): the poll composes BeaconText as usual but writes nothing.
    bool trial = false;
};

} // namespace ventrex
