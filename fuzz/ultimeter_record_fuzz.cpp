// Feeds the fuzzer's bytes to the Ultimeter link as the text of one serial read, in both
// decimal separators, and checks what the record finder accepts.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/Settings.h"
#include "sources/SerialComponent.h"
#include "sources/UltimeterLink.h"
#include "tests/support/QuietPorts.h"

using namespace ventrex;

namespace {

// A port that always opens and whose read hands over the fuzzer's text.
class ScriptedPort : public SerialComponent {
public:
    explicit ScriptedPort(std::string text) : m_text(std::move(text)) {}
    int open(const std::string&, const std::string&) override { return 1; }
    void setOption(std::int16_t) override {}
    void call(std::int32_t) override {}
    std::string read(std::int32_t) override { return m_text; }
    void close() override {}

private:
    std::string m_text;
};

bool isRecordCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == '-';
}

// A record is "!!", then 10 to 12 fields of four characters, taken from the text itself.
void checkRecord(std::string_view text) {
    const auto record = findUltimeterRecord(text);
    if (!record)
        return;
    const std::size_t size = record->size();
    if (!record->starts_with("!!") || (size != 42 && size != 46 && size != 50) ||
        text.find(*record) == std::string_view::npos)
        std::abort();
    for (std::size_t i = 2; i < size; ++i)
        if (!isRecordCharacter((*record)[i]))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkRecord(text);

    ScriptedPort port(text);
    UltimeterLink link(port);
    link.hex(text);
    quiet::SilentMessages messages;
    Settings settings;
    settings.set(Setting::ComPort, "1");
    settings.set(Setting::Baud, "2400");
    for (const char decSep : {'.', ','}) {
        const auto reading = link.DecodeUltimeter(settings, decSep, messages);
        // A reading comes only from a whole record, and the link keeps that record.
        if (reading && link.Inp() != findUltimeterRecord(text))
            std::abort();
        link.clearInp();
    }
    return 0;
}
