#include "platform/DesktopModule.h"

#include <dlfcn.h>

#include <system_error>

#include "platform/LibraryCandidates.h"

namespace ventrex {

DesktopMain loadDesktopMain(std::string& failure) {
    failure.clear();
    for (const std::filesystem::path& file : libraryCandidates(kDesktopModuleFileName)) {
        std::string why;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            why = file.string() + " is missing";
        } else if (void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_GLOBAL)) {
            // Global, as Qt Gui and Qt Widgets were when the program itself linked them.
            if (void* entry = dlsym(module, "ventrex_desktop_main"))
                return reinterpret_cast<DesktopMain>(entry);
            why = file.string() + " has no ventrex_desktop_main";
            dlclose(module);
        } else {
            const char* error = dlerror();
            why = error != nullptr ? error : file.string() + " does not load";
        }
        failure += (failure.empty() ? "" : "; ") + why;
    }
    return nullptr;
}

} // namespace ventrex
