/*
 * Opens a pseudo-terminal pair in raw mode, keeps both descriptors and the slave's path, and
 * closes whichever were opened on destruction.
 */
#include "tests/support/Pty.h"

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

namespace ventrex::test {

Pty::Pty() {
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&m_master, &m_slave, name, &raw, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    m_slavePath = name;
}

Pty::~Pty() {
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

} // namespace ventrex::test
