#pragma once

#include <ostream>

#include "core/SettingsStore.h"
#include "platform/SystemSerialPorts.h"

namespace ventrex {

// `ventrex ports`: the machine's serial devices with the ports that lead to them, then the
// four ports with their devices, the one in use marked.
int runPorts(const SettingsStore& store, const SystemSerialPorts& ports, std::ostream& out);

} // namespace ventrex
