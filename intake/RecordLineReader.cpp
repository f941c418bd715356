#include "intake/RecordLineReader.h"

#include <cerrno>
#include <cstring>
#include <system_error>

CRecordLineReader::CRecordLineReader(std::FILE* file, std::size_t chunkSize)
    : m_file(file), m_buffer(chunkSize > 0 ? chunkSize : 1)
{
}

// Moves the unread bytes to the front and fills the rest; the buffer grows
// when one line fills it. Returns false when the file has no more bytes.
bool CRecordLineReader::ReadMore()
{
    if (m_atEnd)
        return false;
    if (m_begin > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
    }
    if (m_end == m_buffer.size())
        m_buffer.resize(m_buffer.size() * 2);
    const std::size_t got = std::fread(m_buffer.data() + m_end, 1, m_buffer.size() - m_end, m_file);
    if (got == 0) {
        if (std::ferror(m_file))
            throw std::system_error(errno ? errno : EIO, std::generic_category(), "reading the recorder file");
        m_atEnd = true;
        return false;
    }
    m_end += got;
    return true;
}

bool CRecordLineReader::SkipLineFeedAfterCarriageReturn()
{
    if (m_begin == m_end && !ReadMore())
        return false;
    if (m_buffer[m_begin] == '\n')
        ++m_begin;
    m_afterCarriageReturn = false;
    return true;
}

bool CRecordLineReader::NextLine(char*& text, std::size_t& size)
{
    if (m_afterCarriageReturn && !SkipLineFeedAfterCarriageReturn() && m_begin == m_end)
        return false;
    for (;;) {
        char* const begin = m_buffer.data() + m_begin;
        const std::size_t available = m_end - m_begin;
        const auto* lineFeed = static_cast<const char*>(std::memchr(begin + m_scanned, '\n', available - m_scanned));
        const std::size_t limit = lineFeed ? static_cast<std::size_t>(lineFeed - begin) : available;
        const auto* carriageReturn = static_cast<const char*>(std::memchr(begin + m_scanned, '\r', limit - m_scanned));
        const char* lineEnd = carriageReturn ? carriageReturn : lineFeed;
        if (lineEnd) {
            text = begin;
            size = static_cast<std::size_t>(lineEnd - begin);
            m_begin += size + 1;
            m_scanned = 0;
            if (*lineEnd == '\r') {
                if (m_begin < m_end) {
                    if (m_buffer[m_begin] == '\n')
                        ++m_begin;
                } else {
                    m_afterCarriageReturn = true;
                }
            }
            return true;
        }
        m_scanned = available;
        if (!ReadMore()) {
            if (available == 0)
                return false;
            text = m_buffer.data() + m_begin;
            size = available;
            m_begin = m_end;
            m_scanned = 0;
            return true;
        }
    }
}

bool ReadRecordFile(std::FILE* file, CRecordParser& parser, const std::function<void(std::string_view)>& onLine)
{
    CRecordLineReader reader(file);
    char* text = nullptr;
    std::size_t size = 0;
    while (reader.NextLine(text, size)) {
        const std::string_view line = CleanLine(text, size);
        if (onLine)
            onLine(line);
        if (parser.HandleLine(line))
            return true;
    }
    return false;
}

bool ReadRecordFile(CxTxtFile& file, CRecordParser& parser, const std::function<void(std::string_view)>& onLine)
{
    while (std::string* text = file.ReadLine()) {
        const std::string_view line = CleanLine(text->data(), text->size());
        if (onLine)
            onLine(line);
        if (parser.HandleLine(line))
            return true;
    }
    return false;
}
