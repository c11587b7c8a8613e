#pragma once

#include <cstdint>
#include <vector>

namespace ventrex::test {

// Installs a seccomp filter on the calling process (kept across exec) that answers the given
// system calls with `action`: SECCOMP_RET_TRAP raises SIGSYS before the call runs,
// SECCOMP_RET_KILL_PROCESS ends the process there as kill -9 would. Tests use it to stop or kill
// a writer at an exact moment. False when filters are not available here (another architecture,
// a kernel or container that refuses them).
bool filterSystemCalls(const std::vector<long>& calls, std::uint32_t action);

// The system calls the C library renames a file with.
std::vector<long> renameCalls();

} // namespace ventrex::test
