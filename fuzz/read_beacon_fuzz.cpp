// Reads a beacon file made of the fuzzer's bytes back into the manual window's boxes, as the
// manual window does when it opens, in both unit systems and both decimal separators.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "core/Beacon.h"
#include "core/ReadBeacon.h"
#include "core/ValueText.h"

using namespace ventrex;

namespace {

// The folder is made for each input and removed after it, so no run leaves it behind.
std::filesystem::path folder() {
    return std::filesystem::temp_directory_path() /
           ("ventrex-fuzz-beacon-" + std::to_string(getpid()));
}

// A box the read-back filled holds a number in the window's separator, or nothing.
void checkBox(const std::string& box, char decSep) {
    if (!box.empty() && !localeNumber(box, decSep))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::filesystem::create_directories(folder());
    {
        std::ofstream out(folder() / std::string(kBeaconFileName),
                          std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    State state;
    state.startDir = folder();
    for (const char* metric : {"0", "1"}) {
        for (const char decSep : {'.', ','}) {
            state.decSep = decSep;
            state.settings.set(Setting::UnitsMetric, metric);
            ManualBoxes boxes;
            std::string label5;
            ReadBeacon(state, boxes, label5);
            if (label5.size() > 5)
                std::abort(); // the time is the last five characters of the date line
            // The boxes the read-back computes (the others show the field's text).
            for (const std::string* box : {&boxes.WSt, &boxes.WGt, &boxes.OTt, &boxes.RAv})
                checkBox(*box, decSep);
            if (metric[0] == '0')
                checkBox(boxes.BRt, decSep);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder(), ignored);
    return 0;
}
