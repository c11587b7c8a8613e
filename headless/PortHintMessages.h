#pragma once

#include <string>

#include "core/Messages.h"
#include "core/SerialPorts.h"
#include "core/Settings.h"

namespace ventrex {

// The poll's messages on the command line: a failure to reach the station gets, after the
// program's own text, the port, its device and what to try, since there is no options window
// to look at.
class PortHintMessages : public Messages {
public:
    PortHintMessages(Messages& messages, const Settings& settings, const SerialPorts& ports);

    void showMessage(const std::string& text) override;
    bool isShowingMessage() const override { return m_messages.isShowingMessage(); }
    void showNotice(const std::string& text) override { m_messages.showNotice(text); }

private:
    Messages& m_messages;
    const Settings& m_settings;
    const SerialPorts& m_ports;
};

// Whether a message says that the station on the serial port could not be reached or read.
bool isStationFailure(const std::string& text);

} // namespace ventrex
