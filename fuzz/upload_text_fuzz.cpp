// The upload's outside texts: the seven [Upload] values of a hand-edited settings file (the
// first seven lines of the fuzzer's bytes) and the lines a server sends (the rest). Whatever they
// hold, the checks answer, and a login and packet made from settings that pass them stay one line
// each within the line limit.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/AprsIs.h"
#include "core/UploadSettings.h"

using namespace ventrex;

namespace {

bool oneLine(const std::string& text) {
    return text.find_first_of("\r\n") == std::string::npos && text.size() <= kAprsIsLineLimit;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto nextLine = [&text] {
        const auto end = text.find('\n');
        const std::string line(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        return line;
    };

    UploadSettings settings;
    for (const auto& info : kUploadSettings) {
        settings[info.key] = nextLine();
        uploadValueProblem(info.key, settings[info.key]);
    }
    const auto problems = uploadSettingsProblems(settings);
    if (const auto plan = uploadPlan(settings)) {
        if (!problems.empty())
            std::abort(); // a plan only from settings without problems
        const std::string login = loginLine(plan->callsign, plan->passcode);
        const std::string packet = weatherPacket(plan->callsign, 1003677180, plan->latitude,
                                                 plan->longitude, std::string(text));
        if (!oneLine(login) || !oneLine(packet) ||
            packet.rfind(plan->callsign + ">" + std::string(kAprsToCall) + ",TCPIP*:/", 0) != 0)
            std::abort();
    }
    while (!text.empty())
        loginAnswer(nextLine());
    return 0;
}
