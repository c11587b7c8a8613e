/*
 * Prints two lists for the ports command. The first holds each serial device the system reports,
 * with the Com ports that lead to it in a column after the longest path. The second holds Com1 up
 * to kPortCount with each port's device and notes. The port in use is found by comparing the
 * ComPort setting's current text with the port number. The function always returns 0.
 */
#include "headless/PortsCommand.h"

#include <algorithm>

#include "core/NamedSettings.h"

namespace ventrex {
namespace {

// Joins the numbers as "Com1, Com3" for {1, 3}; an empty list gives an empty string.
std::string portNames(const std::vector<int>& ports) {
    std::string text;
    for (const int number : ports)
        text += (text.empty() ? "" : ", ") + std::string("Com") + std::to_string(number);
    return text;
}

} // namespace

int runPorts(const SettingsStore& store, const SystemSerialPorts& ports, std::ostream& out) {
    const std::vector<SerialDevice> devices = ports.devices();
    out << "Serial devices:\n";
    if (devices.empty())
        out << "  none found (a USB serial adapter shows up as /dev/ttyUSB0 or /dev/ttyACM0 "
               "once it is plugged in)\n";
    std::size_t width = 0;
    for (const SerialDevice& device : devices)
        width = std::max(width, device.path.size());
    for (const SerialDevice& device : devices) {
        std::string line = "  " + device.path;
        if (!device.ports.empty()) {
            // Pads to the longest path plus four blanks so the port names line up; a device with
            // no ports is left unpadded.
            line.resize(width + 4, ' ');
            line += portNames(device.ports);
        }
        out << line << '\n';
    }

    const std::string inUse = currentText(namedSetting(Setting::ComPort), store);
    out << "Ports:\n";
    for (int number = 1; number <= kPortCount; ++number) {
        const std::string device = ports.portDevice(number);
        out << "  Com" << number << "  " << device;
        std::vector<std::string> notes;
        if (!ports.portLink(number))
            notes.push_back("no link");
        if (const auto why = ports.notSerialDevice(device))
            notes.push_back("not usable: " + *why);
        // Only a setting whose text is exactly the number, such as "2", marks a port.
        if (std::to_string(number) == inUse)
            notes.push_back("in use");
        // Notes come out as " (no link; in use)", and nothing is added when there are none.
        for (std::size_t i = 0; i < notes.size(); ++i)
            out << (i == 0 ? " (" : "; ") << notes[i];
        out << (notes.empty() ? "" : ")") << '\n';
    }
    out << "Make a device the port in use with: ventrex config ComPort=DEVICE\n";
    return 0;
}

} // namespace ventrex
