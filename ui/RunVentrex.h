#pragma once

namespace ventrex {

// Builds the program's parts, runs start-up and the event loop until Exit.
int runVentrex(int argc, char** argv);

} // namespace ventrex
