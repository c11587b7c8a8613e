// Loads settings whose stored texts are the fuzzer's bytes (one text per line, keys 1 to 18),
// as start-up and the options window do, then reads every setting as the polls do.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/OptionsLoad.h"
#include "core/SettingsIO.h"
#include "tests/support/Fakes.h"

using namespace ventrex;

namespace {

class SilentMessages : public Messages {
public:
    void showMessage(const std::string&) override { ++shown; }
    int shown = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    test::MemoryStore store;
    for (int key = 1; key <= kSettingCount && !text.empty(); ++key) {
        const auto end = text.find('\n');
        store.texts[std::string(kSettingsSection) + "/" + std::to_string(key)] =
            std::string(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }

    for (const char decSep : {'.', ','}) {
        State state;
        state.decSep = decSep;
        SilentMessages messages;
        std::string caption;
        const bool loaded =
            loadSettings(state, store, messages, [&](const std::string& c) { caption = c; });
        if (loaded != (messages.shown == 0))
            std::abort(); // a failed load says so once, a good one says nothing
        if (loaded && caption != frame2Caption(state.settings.text(Setting::Interval)))
            std::abort();
        for (int key = 1; key <= kSettingCount; ++key)
            state.settings.number(settingFromKey(key));

        const OptionsLoad options = loadOptions(state, store, messages);
        if (!options.complete && messages.shown == 0)
            std::abort(); // a load that stopped shows its message
    }
    return 0;
}
