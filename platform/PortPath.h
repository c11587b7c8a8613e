#pragma once

#include <filesystem>

namespace ventrex {

// The folder of this user's configuration files: $XDG_CONFIG_HOME when it is an absolute
// path, otherwise ~/.config; empty when neither variable is set. The program's own files live
// in its "ventrex" folder there.
std::filesystem::path configHome();

// $XDG_CONFIG_HOME/ventrex/ports/com<N> (by default under ~/.config): the symbolic link that
// maps port "Com<N>" to a device. Empty when there is no configuration folder.
std::filesystem::path portLinkPath(int number);

// The device behind "Com<N>": what portLinkPath(N) links to when that link exists, otherwise
// /dev/ttyS<N-1>.
std::filesystem::path portDevice(int number);

} // namespace ventrex
