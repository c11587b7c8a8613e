#pragma once

#include <filesystem>

#include "app/BeaconUploader.h"

namespace ventrex {

// The time of the last accepted upload as a file of its own in the state folder
// ("last-upload": seconds since the epoch, UTC), so that --once from cron keeps the interval
// too. Without a state folder the time is kept for the run only.
class UploadLogFile : public UploadLog {
public:
    // The file in the state folder.
    UploadLogFile();
    explicit UploadLogFile(std::filesystem::path file);

    std::optional<std::time_t> lastAccepted() const override;
    // Writes a new file and renames it over the old one, so a crash leaves one or the other.
    void accepted(std::time_t pollTime) override;

    const std::filesystem::path& file() const { return m_file; }

private:
    std::filesystem::path m_file;
    std::optional<std::time_t> m_inMemory;
};

} // namespace ventrex
