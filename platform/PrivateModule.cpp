/*
 * Walks the candidate files, loading each with dlopen and looking up one symbol. It returns the
 * first address it finds and leaves that module loaded, collecting a reason for every place that
 * failed.
 */
#include "platform/PrivateModule.h"

#include <dlfcn.h>

#include <system_error>

namespace ventrex {

void* loadModuleEntry(const std::vector<std::filesystem::path>& candidates, const char* entry,
                      int flags, std::string& failure) {
    failure.clear();
    for (const std::filesystem::path& file : candidates) {
        std::string why;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            why = file.string() + " is missing";
        } else if (void* module = dlopen(file.c_str(), flags)) {
            if (void* address = dlsym(module, entry))
                return address;
            why = file.string() + " has no " + entry;
            // A module that lacks the entry is closed again before the next candidate is tried.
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
