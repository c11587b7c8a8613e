#include "platform/DesktopModule.h"

#include <dlfcn.h>

#include "platform/LibraryCandidates.h"
#include "platform/PrivateModule.h"

namespace ventrex {

DesktopMain loadDesktopMain(std::string& failure) {
    // Global, as Qt Gui and Qt Widgets were when the program itself linked them.
    return reinterpret_cast<DesktopMain>(loadModuleEntry(libraryCandidates(kDesktopModuleFileName),
                                                         "ventrex_desktop_main",
                                                         RTLD_NOW | RTLD_GLOBAL, failure));
}

} // namespace ventrex
