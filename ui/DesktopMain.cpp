#include "platform/DesktopModule.h"
#include "ui/RunVentrex.h"

// The entry that `ventrex` calls in this module when no option asks for the program without a
// window. Only this name leaves the module (desktop.map).
extern "C" int ventrex_desktop_main(int argc, char** argv) {
    return ventrex::runVentrex(argc, argv);
}
