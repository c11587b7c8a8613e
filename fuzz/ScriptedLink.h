#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/weatherlink/Link.h"

namespace ventrex::fuzz {

// A line whose console answers from a script: every command written takes the next answer,
// which the following reads hand out. The script is a row of answers, each a 16-bit
// little-endian length and that many bytes; a cut-off script leaves the console silent. No read
// waits: a missing byte is silence at once.
class ScriptedLink : public weatherlink::Link {
public:
    explicit ScriptedLink(std::span<const std::uint8_t> script) : m_script(script) {}

    std::int32_t baud() const override { return 19200; }
    bool hungUp() const override { return false; }
    void flushInput() override { m_pending.clear(); }

    bool write(std::span<const std::uint8_t> bytes, Clock::time_point) override {
        m_written.insert(m_written.end(), bytes.begin(), bytes.end());
        m_pending.clear();
        if (m_script.size() >= 2) {
            const std::size_t length = std::min<std::size_t>(
                static_cast<std::size_t>(m_script[0] | (m_script[1] << 8)), m_script.size() - 2);
            m_pending.assign(m_script.begin() + 2,
                             m_script.begin() + 2 + static_cast<long>(length));
            m_script = m_script.subspan(2 + length);
        }
        return true;
    }

    std::size_t read(std::span<std::uint8_t> into, Clock::time_point) override {
        const std::size_t count = std::min(into.size(), m_pending.size());
        std::copy_n(m_pending.begin(), count, into.begin());
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<long>(count));
        return count;
    }

    // Everything the library sent, in order.
    const std::vector<std::uint8_t>& written() const { return m_written; }

private:
    std::span<const std::uint8_t> m_script;
    std::vector<std::uint8_t> m_pending;
    std::vector<std::uint8_t> m_written;
};

} // namespace ventrex::fuzz
