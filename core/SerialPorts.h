#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ventrex {

inline constexpr int kPortCount = 4;
// The error number of a port that cannot be made to lead to a device, as the options window
// reports it.
inline constexpr int kDeviceUnavailableError = 68;

// A serial device of the machine and the ports Com1 to Com4 that lead to it.
struct SerialDevice {
    std::string path;
    std::vector<int> ports;

    bool operator==(const SerialDevice&) const = default;
};

// The serial devices of the machine and the four ports "Com1" to "Com4" of the settings.
class SerialPorts {
public:
    virtual ~SerialPorts() = default;
    // The machine's serial devices, stable names first, then the devices the ports lead to.
    virtual std::vector<SerialDevice> devices() const = 0;
    // The device that Com<N> opens.
    virtual std::string portDevice(int number) const = 0;
    // Why the path is not a serial device, in a few words; nullopt when it is one.
    virtual std::optional<std::string> notSerialDevice(const std::string& path) const = 0;
    // Makes Com<N> lead to the device, or back to the machine's own default for nullopt.
    // Returns what the port led to before (nullopt: the default), so a caller can put it back.
    // Throws StoreError.
    virtual std::optional<std::string> linkPort(int number,
                                                const std::optional<std::string>& device) = 0;
};

// The port a new device is given: the port in use when it is one of the four, else Com1.
int portInUse(const std::string& comPort);

} // namespace ventrex
