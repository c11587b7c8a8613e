#pragma once

#include <filesystem>

namespace ventrex {

// The device behind "Com<N>": what $XDG_CONFIG_HOME/ventrex/ports/com<N> (by default under
// ~/.config) links to when that link exists, otherwise /dev/ttyS<N-1>.
std::filesystem::path portDevice(int number);

} // namespace ventrex
