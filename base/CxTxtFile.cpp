#include "base/CxTxtFile.h"

#include "base/Utf8Path.h"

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
    Restart({});
    m_bEnd = result != 0;
    return result;
}

void CxTxtFile::SetSource(std::string text)
{
    m_file.Close();
    Restart(std::move(text));
}

void CxTxtFile::Restart(std::string bytes)
{
    m_buffer = std::move(bytes);
    m_nPos = 0;
    m_nScanned = 0;
    m_nDropped = 0;
    m_nLineNo = 0;
    m_nLineLength = 0;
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
    m_buffer.erase(0, m_nPos);
    m_nPos = 0;
    m_buffer.append(chunk, static_cast<size_t>(n));
    return true;
}

// The first CR or LF after the bytes already scanned, or npos: every byte
// is looked at once, however long its line.
size_t CxTxtFile::FindLineEnd() const
{
    const char* const begin = m_buffer.data();
    const char* const end = begin + m_buffer.size();
    for (const char* p = begin + m_nPos + m_nScanned; p != end; ++p) {
        if (*p == '\n' || *p == '\r')
            return static_cast<size_t>(p - begin);
    }
    return std::string::npos;
}

// Called when the rest of the buffer holds no line end, so all of it
// belongs to the next line: once that line is too long, only its length
// is kept.
void CxTxtFile::DropLongLineBytes()
{
    const size_t pending = m_buffer.size() - m_nPos;
    if (m_nDropped + pending <= kMaxLine)
        return;
    m_nDropped += pending;
    m_buffer.clear();
    m_nPos = 0;
    m_nScanned = 0;
}

std::string* CxTxtFile::ReadLine()
{
    for (;;) {
        const size_t end = FindLineEnd();
        if (end == std::string::npos) {
            m_nScanned = m_buffer.size() - m_nPos;
            DropLongLineBytes();
            if (FillBuffer())
                continue;
            if (m_nPos == m_buffer.size() && m_nDropped == 0)
                return nullptr;
            return HandOutLine(m_buffer.size());
        }
        // A CR whose LF may come with the next read.
        if (m_buffer[end] == '\r' && end + 1 == m_buffer.size()) {
            m_nScanned = end - m_nPos;
            if (FillBuffer())
                continue;
        }
        return HandOutLine(end);
    }
}

// The line from m_nPos to stop (a line end, or the end of the bytes).
std::string* CxTxtFile::HandOutLine(size_t stop)
{
    m_nLineLength = m_nDropped + (stop - m_nPos);
    if (IsLineSkipped())
        m_strLine.clear();
    else
        m_strLine.assign(m_buffer, m_nPos, stop - m_nPos);
    m_nPos = stop;
    if (m_nPos < m_buffer.size()) {
        const bool carriageReturn = m_buffer[m_nPos] == '\r';
        ++m_nPos;
        if (carriageReturn && m_nPos < m_buffer.size() && m_buffer[m_nPos] == '\n')
            ++m_nPos;
    }
    m_nScanned = 0;
    m_nDropped = 0;
    ++m_nLineNo;
    return &m_strLine;
}
