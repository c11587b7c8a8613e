// Feeds the fuzzer's bytes to the readers of the serial settings text and the port name, and
// checks that what they accept is in range and reads back the same when written out again.
#include <termios.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/serial/SerialSettings.h"

using namespace ventrex;

namespace {

void checkSettings(const std::string& text) {
    const auto settings = parseSerialSettings(text);
    if (!settings)
        return;
    if (!serialRateSupported(settings->baud) || settings->dataBits < 5 || settings->dataBits > 8 ||
        (settings->stopBits != 1 && settings->stopBits != 2) ||
        std::string("NEO").find(settings->parity) == std::string::npos)
        std::abort();
    const std::string written = "baud=" + std::to_string(settings->baud) +
                                " parity=" + settings->parity +
                                " data=" + std::to_string(settings->dataBits) +
                                " stop=" + std::to_string(settings->stopBits);
    if (parseSerialSettings(written) != settings)
        std::abort();
    termios tio{};
    if (applySerialSettings(tio, *settings) != hasTermiosSpeed(settings->baud))
        std::abort();
}

void checkPortName(const std::string& text) {
    const auto number = parsePortName(text);
    if (!number)
        return;
    if (*number < 1 || parsePortName("COM" + std::to_string(*number)) != number)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkSettings(text);
    checkPortName(text);
    return 0;
}
