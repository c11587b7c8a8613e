#pragma once

#include <cstdint>
#include <vector>

namespace ventrex::sim {

// A simulated console's side of the line: commands in, answers out, without any line. The
// simulator sends each answer at the line rate and may cut it short when a new command comes.
class SimConsole {
public:
    virtual ~SimConsole() = default;
    // Takes bytes from the line; returns the answers to the commands they complete, in order.
    virtual std::vector<std::vector<std::uint8_t>> feed(const std::vector<std::uint8_t>& bytes) = 0;
};

} // namespace ventrex::sim
