#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

namespace ventrex::weatherlink {

// What the console's commands need of a line: the serial device, or a scripted stand-in that
// the fuzz target drives. Reads and writes end at their deadline.
class Link {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~Link() = default;
    virtual std::int32_t baud() const = 0;
    // Drops whatever arrived and was not read, such as the tail of an earlier answer.
    virtual void flushInput() = 0;
    // False when the bytes could not all be handed over before the deadline.
    virtual bool write(std::span<const std::uint8_t> bytes, Clock::time_point deadline) = 0;
    // Fills `into` as far as bytes arrive before the deadline; returns how many did.
    virtual std::size_t read(std::span<std::uint8_t> into, Clock::time_point deadline) = 0;
    // True once the line has hung up (the adapter is gone); only a new open brings it back.
    virtual bool hungUp() const = 0;
};

} // namespace ventrex::weatherlink
