/*
 * Builds the byte frames that read and write Monitor II memory items, and turns a read's data
 * bytes back into a value. An item's bank and nibble count choose the selector byte, and the
 * nibble count also sets how many value bytes a write carries and how many data bytes a read
 * returns.
 */
#include "platform/weatherlink/MemoryFrame.h"

namespace ventrex::weatherlink {

namespace {

std::uint8_t selector(MemoryItem item, std::uint8_t bankZeroCode, std::uint8_t bankOneCode) {
    const std::uint8_t code = item.bank == Bank::Zero ? bankZeroCode : bankOneCode;
    // A 4-nibble item in bank one read with code 4 gives (4 << 4) | 4 = 0x44.
    return static_cast<std::uint8_t>((item.nibbles << 4) | code);
}

} // namespace

std::vector<std::uint8_t> readCommand(MemoryItem item) {
    return {'W', 'R', 'D', selector(item, 2, 4), item.address, kCr};
}

std::vector<std::uint8_t> writeCommand(MemoryItem item, std::uint16_t value) {
    std::vector<std::uint8_t> command{'W', 'W', 'R', selector(item, 1, 3), item.address};
    // A write carries as many bytes as a read of the same item returns, so a 4-nibble item sends
    // two bytes and a 1-nibble item sends one.
    for (std::size_t i = 0; i < replyDataLength(item); ++i)
        command.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    command.push_back(kCr);
    return command;
}

std::size_t replyDataLength(MemoryItem item) {
    // Three nibbles give (3 + 1) / 2 = 2 bytes; zero nibbles give none.
    return (item.nibbles + 1u) / 2u;
}

std::uint16_t memoryValue(MemoryItem item, std::span<const std::uint8_t> data) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < data.size() && i < 2; ++i)
        value |= static_cast<std::uint32_t>(data[i]) << (8 * i);
    // Three nibbles mask to 0xFFF. Four or more keep the full 16 bits, so the shift never reaches
    // 32.
    const std::uint32_t mask = item.nibbles >= 4 ? 0xFFFFu : (1u << (4 * item.nibbles)) - 1u;
    return static_cast<std::uint16_t>(value & mask);
}

} // namespace ventrex::weatherlink
