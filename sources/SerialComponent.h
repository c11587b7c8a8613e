#pragma once

#include <cstdint>
#include <string>

namespace ventrex {

// The serial component the Ultimeter link reads through, by role: open a port by name
// ("Com1") and settings text ("baud=2400 parity=N data=8 stop=1"), set the option, make the
// call with 300, read up to 120 characters, close.
class SerialComponent {
public:
    virtual ~SerialComponent() = default;
    // Non-zero when the port has been opened with these settings, 0 when the open failed.
    virtual int open(const std::string& name, const std::string& settings) = 0;
    virtual void setOption(std::int16_t value) = 0;
    virtual void call(std::int32_t value) = 0;
    // The characters received, in the order of arrival.
    virtual std::string read(std::int32_t count) = 0;
    virtual void close() = 0;
};

} // namespace ventrex
