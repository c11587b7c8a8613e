/*
 * Adds the port and its device to the station failure messages before passing them on; every other
 * message passes unchanged.
 */
#include "headless/PortHintMessages.h"

#include <string_view>

#include "sources/Poller.h"
#include "sources/UltimeterLink.h"

namespace ventrex {

bool isStationFailure(const std::string& text) {
    // A failure is recognised by how its text starts, so a message can carry details after one of
    // these texts.
    for (const std::string_view start :
         {kComPortErrorMessage, kMemoryErrorMessage, kComPortOpenMessage,
          kCommunicationErrorMessage, kOpenFailedMessage, kNoCommunicationMessage})
        if (text.compare(0, start.size(), start) == 0)
            return true;
    return false;
}

PortHintMessages::PortHintMessages(Messages& messages, const Settings& settings,
                                   const SerialPorts& ports)
    : m_messages(messages), m_settings(settings), m_ports(ports) {}

void PortHintMessages::showMessage(const std::string& text) {
    const double number = m_settings.number(Setting::ComPort);
    // Only a ComPort number from 1 to 32767 gets the hint, cut to an int; 3 gives "(port Com3,
    // device ...; ventrex check tells what is wrong)".
    if (!isStationFailure(text) || !(number >= 1 && number <= 32767)) {
        m_messages.showMessage(text);
        return;
    }
    const int com = static_cast<int>(number);
    m_messages.showMessage(text + " (port Com" + std::to_string(com) + ", device " +
                           m_ports.portDevice(com) + "; ventrex check tells what is wrong)");
}

} // namespace ventrex
