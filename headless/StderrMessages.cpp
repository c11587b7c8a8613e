/*
 * Writes the headless program's messages to a stream as single "ventrex: " lines. It remembers
 * each message line shown since the last written beacon, so a repeat is left out until
 * beaconWritten() clears the record.
 */
#include "headless/StderrMessages.h"

#include "platform/DlStationLibraryLoader.h"

namespace ventrex {

// Each run of blanks, tabs and line breaks becomes one blank, and none is kept at either end:
// "a\n\n b " gives "a b".
std::string oneLine(const std::string& text) {
    std::string line;
    for (const char c : text) {
        const bool blank = c == '\r' || c == '\n' || c == '\t' || c == ' ';
        if (blank && (line.empty() || line.back() == ' '))
            continue;
        line += blank ? ' ' : c;
    }
    if (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

StderrMessages::StderrMessages(std::ostream& out) : m_out(out) {}

void StderrMessages::showMessage(const std::string& text) {
    const std::string line = oneLine(text);
    if (!m_shown.insert(line).second)
        return;
    m_out << "ventrex: " << line << std::endl;
}

// Notices are not recorded, so a notice repeats each time and does not make failing() true.
void StderrMessages::showNotice(const std::string& text) {
    m_out << "ventrex: " << oneLine(text) << std::endl;
}

void StderrMessages::showLibraryNotice() {
    std::string folders;
    for (const std::filesystem::path& file : DlStationLibraryLoader::defaultCandidates())
        folders += (folders.empty() ? "" : " and ") + file.parent_path().string();
    // Goes through showMessage(), so the library notice is also shown once until a beacon is
    // written.
    showMessage(libraryNoticeText(DlStationLibraryLoader::kFileName, folders));
}

void StderrMessages::beaconWritten(const std::string& time) {
    if (m_shown.empty())
        return;
    m_shown.clear();
    m_out << "ventrex: the beacon was written again at " << time << std::endl;
}

} // namespace ventrex
