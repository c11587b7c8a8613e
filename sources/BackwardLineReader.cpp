#include "sources/BackwardLineReader.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace ventrex {
namespace {

long long fileSize(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0)
        throw std::runtime_error("cannot seek");
    const long size = std::ftell(file);
    if (size < 0)
        throw std::runtime_error("cannot tell the size");
    return size;
}

} // namespace

BackwardLineReader::BackwardLineReader(std::FILE* file, long long firstLine, std::size_t width,
                                       std::size_t bufferSize)
    : m_file(file), m_first(firstLine), m_width(width), m_buffer(bufferSize) {
    m_end = fileSize(file);
    if (m_end <= m_first)
        m_end = -1;
}

int BackwardLineReader::byteAt(long long offset) {
    if (offset < m_bufferStart || offset >= m_bufferStart + m_bufferSize) {
        // Going back, load the window that ends just after this offset; going forward (to the
        // start of a line that crosses the window), the one that begins at it.
        const auto size = static_cast<long long>(m_buffer.size());
        if (offset < m_bufferStart)
            m_bufferStart = offset + 1 > size ? offset + 1 - size : 0;
        else
            m_bufferStart = offset;
        if (std::fseek(m_file, static_cast<long>(m_bufferStart), SEEK_SET) != 0)
            throw std::runtime_error("cannot seek");
        m_bufferSize =
            static_cast<long long>(std::fread(m_buffer.data(), 1, m_buffer.size(), m_file));
        if (offset >= m_bufferStart + m_bufferSize)
            throw std::runtime_error("cannot read");
    }
    return static_cast<unsigned char>(m_buffer[static_cast<std::size_t>(offset - m_bufferStart)]);
}

void BackwardLineReader::skipLineEndBefore(long long& offset) {
    if (offset <= m_first)
        return;
    const int last = byteAt(offset - 1);
    if (last == '\n') {
        --offset;
        if (offset > m_first && byteAt(offset - 1) == '\r')
            --offset;
    } else if (last == '\r') {
        --offset;
    }
}

long long BackwardLineReader::lastLineEnd(long long from, long long to) const {
    // Two backward searches, far quicker on long files than a test of every byte: the last LF,
    // then a CR only after it, so that a file without CRs is not searched to the window's start
    // for every line, and CR-only files still split.
    const char* const window = m_buffer.data() + (from - m_bufferStart);
    const char* const end = window + (to - from);
    const auto* const lf =
        static_cast<const char*>(memrchr(window, '\n', static_cast<std::size_t>(end - window)));
    const char* const afterLf = lf ? lf + 1 : window;
    const auto* const cr =
        static_cast<const char*>(memrchr(afterLf, '\r', static_cast<std::size_t>(end - afterLf)));
    const char* const last = cr ? cr : lf;
    return last ? from + (last - window) : -1;
}

bool BackwardLineReader::previousLine(std::string& line) {
    std::string_view view;
    if (!previousLine(view))
        return false;
    line.assign(view);
    return true;
}

bool BackwardLineReader::previousLine(std::string_view& line) {
    if (m_end < 0)
        return false;
    // The line end after this line is skipped only now, so the line given last time, which may
    // show the buffer, stays as it was until this call. At the file's end, a line end closes
    // the last line; it does not start a new one.
    skipLineEndBefore(m_end);
    // Back to the line end before this line, a buffer window at a time.
    long long start = m_end;
    while (start > m_first) {
        byteAt(start - 1); // brings start - 1 into the window
        const long long low = std::max(m_first, m_bufferStart);
        const long long found = lastLineEnd(low, start);
        if (found >= 0) {
            start = found + 1;
            break; // start - 1 is a line end
        }
        start = low;
        if (start == m_first)
            break;
    }
    const long long stop = std::min(m_end, start + static_cast<long long>(m_width));
    line = {};
    if (stop > start) {
        byteAt(start);
        if (stop <= m_bufferStart + m_bufferSize) {
            line = std::string_view(m_buffer.data() + (start - m_bufferStart),
                                    static_cast<std::size_t>(stop - start));
        } else {
            // The line crosses the buffer's end: put together in a copy of its own.
            m_crossingLine.clear();
            for (long long o = start; o < stop; ++o)
                m_crossingLine += static_cast<char>(byteAt(o));
            line = m_crossingLine;
        }
    }
    m_end = start <= m_first ? -1 : start;
    return true;
}

FileHead readFileHead(std::FILE* file, std::size_t width, std::size_t bufferSize) {
    if (std::fseek(file, 0, SEEK_SET) != 0)
        throw std::runtime_error("cannot seek");
    FileHead head;
    std::vector<char> buffer(bufferSize);
    long long offset = 0;
    int lineEnds = 0;
    bool afterCR = false;
    for (;;) {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
        for (std::size_t i = 0; i < got; ++i, ++offset) {
            const char c = buffer[i];
            if (afterCR) {
                afterCR = false;
                if (c == '\n')
                    continue;
            }
            if (lineEnds == 2) {
                head.thirdLine = offset; // a third line starts here
                return head;
            }
            if (c == '\n') {
                ++lineEnds;
            } else if (c == '\r') {
                ++lineEnds;
                afterCR = true;
            } else {
                std::string& line = lineEnds == 0 ? head.first : head.second;
                if (line.size() < width)
                    line += c;
            }
        }
        if (got < buffer.size()) {
            if (std::ferror(file))
                throw std::runtime_error("cannot read");
            return head;
        }
    }
}

std::optional<long long> thirdLineOffset(std::FILE* file, std::size_t bufferSize) {
    return readFileHead(file, 0, bufferSize).thirdLine;
}

} // namespace ventrex
