#include "platform/DlStationLibraryLoader.h"

#ifndef VENTREX_LIBRARY_DIR
#error "VENTREX_LIBRARY_DIR names the installed library folder (set by the build)"
#endif

namespace ventrex {

DlStationLibraryLoader::DlStationLibraryLoader() : m_candidates(defaultCandidates()) {}

DlStationLibraryLoader::DlStationLibraryLoader(std::filesystem::path file)
    : m_candidates{std::move(file)} {}

DlStationLibraryLoader::DlStationLibraryLoader(std::vector<std::filesystem::path> candidates)
    : m_candidates(std::move(candidates)) {}

std::vector<std::filesystem::path> DlStationLibraryLoader::defaultCandidates() {
    std::vector<std::filesystem::path> candidates;
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && program.has_parent_path())
        candidates.push_back(program.parent_path() / kFileName);
    candidates.push_back(std::filesystem::path(VENTREX_LIBRARY_DIR) / kFileName);
    return candidates;
}

StationLibrary* DlStationLibraryLoader::library() {
    if (m_library)
        return m_library.get();
    std::string why;
    for (const auto& file : m_candidates) {
        std::string reason;
        m_library = DlStationLibrary::load(file, &reason);
        if (m_library) {
            m_failure.clear();
            return m_library.get();
        }
        why += (why.empty() ? "" : "; ") + reason;
    }
    m_failure = why;
    return nullptr;
}

} // namespace ventrex
