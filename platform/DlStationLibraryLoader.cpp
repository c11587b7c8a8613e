/*
 * Tries each candidate path in order until one loads, and keeps that library for all later calls.
 * After a failed round nothing is kept, so the next call tries every path again.
 */
#include "platform/DlStationLibraryLoader.h"

#include "platform/LibraryCandidates.h"

namespace ventrex {

DlStationLibraryLoader::DlStationLibraryLoader() : m_candidates(defaultCandidates()) {}

DlStationLibraryLoader::DlStationLibraryLoader(std::filesystem::path file)
    : m_candidates{std::move(file)} {}

DlStationLibraryLoader::DlStationLibraryLoader(std::vector<std::filesystem::path> candidates)
    : m_candidates(std::move(candidates)) {}

std::vector<std::filesystem::path> DlStationLibraryLoader::defaultCandidates() {
    return libraryCandidates(kFileName);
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
        // Reasons are joined with "; " and stored in m_failure; for example, two absent files give
        // "a is missing; b is missing".
        why += (why.empty() ? "" : "; ") + reason;
    }
    m_failure = why;
    return nullptr;
}

} // namespace ventrex
