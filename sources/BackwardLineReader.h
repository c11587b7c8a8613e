#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ventrex {

// Reads the lines of a text file from the last one back to a given first line, through a fixed
// buffer, keeping only the start of each line. Line ends are CR LF, LF or CR, as a forward reader
// splits them: a CR directly followed by LF ends one line.
class BackwardLineReader {
public:
    // `firstLine` is the offset where the first line to give starts; `width` how many characters
    // of each line to keep. Throws std::runtime_error when the file cannot be read.
    BackwardLineReader(std::FILE* file, long long firstLine, std::size_t width,
                       std::size_t bufferSize = 64 * 1024);

    // Puts the start of the line before the last one given (the last line of the file at first)
    // into `line`; false once the line at `firstLine` has been given. Throws std::runtime_error on
    // a read error.
    bool previousLine(std::string& line);
    // The same without a copy: `line` shows the reader's own buffer, valid until the next call.
    bool previousLine(std::string_view& line);

private:
    int byteAt(long long offset);
    // The offset of the last CR or LF in [from, to), both inside the buffer; -1 when none.
    long long lastLineEnd(long long from, long long to) const;
    // Moves m_end from the end of a line's text back over the line end before it.
    void skipLineEndBefore(long long& offset);

    std::FILE* m_file;
    long long m_first;
    std::size_t m_width;
    long long m_end = 0; // end of the next line to give and its line end; -1 when done
    std::vector<char> m_buffer;
    long long m_bufferStart = 0;
    long long m_bufferSize = 0;
    std::string m_crossingLine;
};

// The start of a file: the start of its first two lines (up to `width` characters each) and where
// its third line starts, nullopt when it has fewer than three lines.
struct FileHead {
    std::string first;
    std::string second;
    std::optional<long long> thirdLine;
};

// Reads forward through a fixed buffer. Throws std::runtime_error on a read error.
FileHead readFileHead(std::FILE* file, std::size_t width, std::size_t bufferSize = 64 * 1024);

// Where the third line of the file starts, or nullopt when the file has fewer than three lines.
// Reads forward through a fixed buffer. Throws std::runtime_error on a read error.
std::optional<long long> thirdLineOffset(std::FILE* file, std::size_t bufferSize = 64 * 1024);

} // namespace ventrex
