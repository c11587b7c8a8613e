/*
 * Keeps the time of the last accepted upload as decimal seconds in a file, or in memory for this
 * object's life when the path is empty. Reading treats a missing or unreadable file as no upload.
 * Writing goes through a temporary file, suffixed with the process id, that is renamed over the
 * target.
 */
#include "platform/UploadLogFile.h"

#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <system_error>

#include "platform/StatePaths.h"

namespace ventrex {
namespace {

namespace fs = std::filesystem;

fs::path fileIn(const fs::path& folder) {
    return folder.empty() ? folder : folder / "last-upload";
}

} // namespace

// Without a state folder, fileIn yields an empty path, which switches both methods to m_inMemory.
UploadLogFile::UploadLogFile() : UploadLogFile(fileIn(stateFolder())) {}

UploadLogFile::UploadLogFile(fs::path file) : m_file(std::move(file)) {}

std::optional<std::time_t> UploadLogFile::lastAccepted() const {
    if (m_file.empty())
        return m_inMemory;
    std::ifstream in(m_file);
    // A negative value counts as garbled too.
    long long seconds = 0;
    // A missing or garbled file knows of no upload: the next one is due.
    if (!(in >> seconds) || seconds < 0)
        return std::nullopt;
    return static_cast<std::time_t>(seconds);
}

void UploadLogFile::accepted(std::time_t pollTime) {
    if (m_file.empty()) {
        m_inMemory = pollTime;
        return;
    }
    const auto fail = [this](const std::string& reason) {
        throw std::runtime_error("The time of the upload could not be kept in " + m_file.string() +
                                 ": " + reason);
    };
    std::error_code error;
    fs::create_directories(m_file.parent_path(), error);
    if (error)
        fail(error.message());
    // The process id in the name keeps two processes writing at once from sharing one temporary
    // file.
    const fs::path temporary = m_file.string() + "." + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << static_cast<long long>(pollTime) << "\n";
        out.close();
        if (!out) {
            fs::remove(temporary, error);
            fail("cannot write " + temporary.string());
        }
    }
    fs::rename(temporary, m_file, error);
    if (error) {
        // The message is saved first because the remove below reuses and overwrites error.
        const std::string reason = error.message();
        fs::remove(temporary, error);
        fail(reason);
    }
}

} // namespace ventrex
