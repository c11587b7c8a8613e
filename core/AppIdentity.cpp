/*
 * Builds the version strings from the build's numbers: dotted for display, and with minor and
 * revision run together.
 */
#include "core/AppIdentity.h"

namespace ventrex {

std::string versionWithPoints() {
    return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
           std::to_string(kVersionRevision);
}

std::string versionText() {
    return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) +
           std::to_string(kVersionRevision);
}

} // namespace ventrex
