#pragma once

#include <termios.h>

#include <optional>
#include <string_view>

namespace ventrex {

// The line settings of a serial port as the settings text gives them
// ("baud=2400 parity=N data=8 stop=1").
struct SerialSettings {
    int baud = 0;
    char parity = 'N'; // 'N', 'E' or 'O'
    int dataBits = 8;  // 5 to 8
    int stopBits = 1;  // 1 or 2

    bool operator==(const SerialSettings&) const = default;
};

// Reads "key=value" words separated by blanks; keys and the parity letter in either case.
// baud is required and must be a serialRateSupported() rate; parity, data and stop
// default to N, 8 and 1 when absent. An unknown key, a repeated key or a bad value gives
// nullopt, so a port is never opened with settings other than those asked for.
std::optional<SerialSettings> parseSerialSettings(std::string_view text);

// A rate the line can run at: one of the terminal driver's own (50 to 230400) or 14400, which
// the driver sets as a rate of its own choosing.
bool serialRateSupported(int baud);

// True when termios has a B<rate> constant for the rate; applySerialSettings takes only those.
bool hasTermiosSpeed(int baud);

// The number N of a port name "Com<N>" (any case, N from 1), or nullopt.
std::optional<int> parsePortName(std::string_view name);

// Raw 8-bit-clean input and output with these line settings and no flow control; reads do
// not wait in the driver (VMIN and VTIME 0). False when the baud rate has no termios speed.
bool applySerialSettings(termios& tio, const SerialSettings& settings);

} // namespace ventrex
