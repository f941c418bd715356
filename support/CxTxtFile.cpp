/*
 * Cuts lines out of one buffer of bytes. Open or SetSource resets the buffer, position and line
 * count; ReadLine then searches from m_nPos and calls FillBuffer while the line may be incomplete.
 * m_bEnd stops further reads, so a text in memory takes the same path as a file read to its end.
 */
#include "support/CxTxtFile.h"

#include "support/Utf8Path.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>

void CxTxtFile::SetPath(const std::string& name)
{
    std::error_code ec;
    const auto full = std::filesystem::absolute(PathFromUtf8(name), ec);
    m_strPath = ec ? name : Utf8FromPath(full.lexically_normal());
}

int CxTxtFile::Open(std::chrono::milliseconds wait)
{
    const int result = OpenFileRetry(m_strPath, m_file, O_RDONLY, ShareMode::denyWrite, wait);
    m_buffer.clear();
    m_nPos = 0;
    m_nLineNo = 0;
    // A failed open counts as ended: ReadLine gives nullptr without touching the file.
    m_bEnd = result != 0;
    return result;
}

void CxTxtFile::SetSource(std::string text)
{
    m_file.Close();
    m_buffer = std::move(text);
    m_nPos = 0;
    m_nLineNo = 0;
    m_bEnd = true;
}

bool CxTxtFile::FillBuffer()
{
    if (m_bEnd)
        return false;
    char chunk[65536];
    const std::ptrdiff_t n = m_file.Read(chunk, sizeof chunk);
    if (n < 0)
        throw std::system_error(errno, std::generic_category(), "reading " + m_strPath);
    if (n == 0) {
        m_bEnd = true;
        m_file.Close();
        return false;
    }
    // Shifts the unread bytes to the front, so offsets found earlier are void and ReadLine
    // searches again.
    m_buffer.erase(0, m_nPos);
    m_nPos = 0;
    m_buffer.append(chunk, static_cast<size_t>(n));
    return true;
}

std::string* CxTxtFile::ReadLine()
{
    for (;;) {
        const size_t end = m_buffer.find_first_of("\r\n", m_nPos);
        // A line end still to come, or a CR whose LF may be in the next read.
        const bool mayGrow = end == std::string::npos || (m_buffer[end] == '\r' && end + 1 == m_buffer.size());
        if (mayGrow && FillBuffer())
            continue;
        if (end == std::string::npos && m_nPos >= m_buffer.size())
            return nullptr;
        const size_t stop = end == std::string::npos ? m_buffer.size() : end;
        m_strLine.assign(m_buffer, m_nPos, stop - m_nPos);
        m_nPos = stop + 1;
        // CR LF is one line end: in "a\r\nb" the CR is at 1, and m_nPos goes to 2, then 3.
        if (end != std::string::npos && m_buffer[end] == '\r' && m_nPos < m_buffer.size() && m_buffer[m_nPos] == '\n')
            ++m_nPos;
        ++m_nLineNo;
        return &m_strLine;
    }
}
