#include "platform/weatherlink/Detection.h"

namespace ventrex::weatherlink {

namespace {

bool known(std::uint8_t type) {
    return type == static_cast<std::uint8_t>(ConsoleKind::Monitor2) ||
           type == static_cast<std::uint8_t>(ConsoleKind::VantagePro) ||
           type == static_cast<std::uint8_t>(ConsoleKind::VantageVue);
}

} // namespace

ConsoleKind detectConsole(Console& console) {
    using Attempt = Console::Attempt;
    const Timing& timing = console.timing();
    bool answered = false;
    for (int i = 0; i < timing.attempts; ++i) {
        std::uint8_t type = 0;
        const Attempt result =
            console.probe(kStationTypeCommand, std::span(&type, 1), timing.wakeWait);
        if (result == Attempt::Answered) {
            if (known(type))
                return static_cast<ConsoleKind>(type);
            // A console of the old families that this library does not read.
            console.giveUp(Failure::BadAnswer);
            return ConsoleKind::Unknown;
        }
        if (result != Attempt::Silent)
            answered = true;
        if (result == Attempt::Refused || result == Attempt::CutShort)
            continue;
        // Silence or noise: perhaps a sleeping Vantage; nobody answering the wake-up either
        // means nobody is there.
        if (!console.wakeUp(false))
            break;
        answered = true;
    }
    console.giveUp(answered ? Failure::BadAnswer : Failure::NoAnswer);
    return ConsoleKind::Unknown;
}

} // namespace ventrex::weatherlink
