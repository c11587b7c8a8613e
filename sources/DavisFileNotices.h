#pragma once

#include <optional>
#include <string>

namespace ventrex {

// One version of the download file: which file it is and when it was last written.
struct DavisFileVersion {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modifiedSeconds = 0;
    long long modifiedNanoseconds = 0;

    bool operator==(const DavisFileVersion&) const = default;
};

// What the download-file poll remembers from one poll to the next: the version of the file it
// last reported as stale, and the refusal it last showed and for which version. A file that
// does not change is reported once, not at every poll: a message left open holds up the polls
// after it, and the same words again would tell the owner nothing new.
struct DavisFileNotices {
    std::optional<DavisFileVersion> staleShown;
    std::optional<DavisFileVersion> refusalVersion;
    std::string refusalShown;
};

} // namespace ventrex
