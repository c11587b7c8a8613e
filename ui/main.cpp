#include "headless/RunHeadless.h"
#include "ui/RunVentrex.h"

int main(int argc, char** argv) {
    // --headless, --once and --help run before any window system is touched.
    if (const auto status = ventrex::runHeadlessIfAsked(argc, argv))
        return *status;
    return ventrex::runVentrex(argc, argv);
}
