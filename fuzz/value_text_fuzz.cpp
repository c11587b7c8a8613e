// Feeds outside text to the number rules and checks that what they write reads back.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/ValueText.h"

using namespace ventrex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        prefixNumber(text);
    } catch (const ValueError&) {
    }
    for (const char decSep : {'.', ','}) {
        const auto number = localeNumber(text, decSep);
        if (!number)
            continue;
        const std::string written = localeText(*number, decSep);
        const auto reread = localeNumber(written, decSep);
        if (!reread || localeText(*reread, decSep) != written)
            std::abort(); // a written number must read back to the same text
        if (std::fabs(*number) < 1e15) {
            digitPattern(*number, "0000.0", decSep);
            roundEven(*number, 2);
            padTo3(written);
        }
        digitPatternOfText(text, "000", decSep);
    }
    return 0;
}
