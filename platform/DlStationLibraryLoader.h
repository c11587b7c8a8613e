#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/DlStationLibrary.h"
#include "sources/StationLibrary.h"

namespace ventrex {

// Finds libweatherlink.so beside the program (the folder of /proc/self/exe) and then in the
// installed library folder, and loads the first that loads with the twelve operations it cannot
// do without (see DlStationLibrary). A failure is not remembered: once the user has put the
// library in place, the next poll finds it. A library once loaded stays loaded for the loader's
// life.
class DlStationLibraryLoader : public StationLibraryLoader {
public:
    static constexpr const char* kFileName = "libweatherlink.so";

    DlStationLibraryLoader();
    // Loads exactly this file, or the first of these files that loads (tests, tools).
    explicit DlStationLibraryLoader(std::filesystem::path file);
    explicit DlStationLibraryLoader(std::vector<std::filesystem::path> candidates);

    StationLibrary* library() override;

    // Why the last attempt found no library ("" after a success).
    const std::string& failure() const { return m_failure; }
    const std::vector<std::filesystem::path>& candidates() const { return m_candidates; }

    // Where the program looks, in order.
    static std::vector<std::filesystem::path> defaultCandidates();

private:
    std::vector<std::filesystem::path> m_candidates;
    std::unique_ptr<DlStationLibrary> m_library;
    std::string m_failure;
};

} // namespace ventrex
