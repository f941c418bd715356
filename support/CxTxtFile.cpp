#include "support/CxTxtFile.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

void CxTxtFile::SetPath(const std::string& name)
{
    std::error_code ec;
    const auto full = std::filesystem::absolute(name, ec);
    m_strPath = ec ? name : full.lexically_normal().string();
}

int CxTxtFile::Open(std::chrono::milliseconds wait)
{
    const int result = OpenFileRetry(m_strPath, m_file, O_RDONLY, ShareMode::denyWrite, wait);
    m_buffer.clear();
    m_nPos = 0;
    m_nLineNo = 0;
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
    m_buffer.erase(0, m_nPos);
    m_nPos = 0;
    char chunk[65536];
    ssize_t n;
    do {
        n = ::read(m_file.Fd(), chunk, sizeof chunk);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        m_bEnd = true;
        m_file.Close();
        return false;
    }
    m_buffer.append(chunk, static_cast<size_t>(n));
    return true;
}

const std::string* CxTxtFile::ReadLine()
{
    size_t lf;
    while ((lf = m_buffer.find('\n', m_nPos)) == std::string::npos) {
        if (!FillBuffer())
            break;
    }
    if (lf == std::string::npos && m_nPos >= m_buffer.size())
        return nullptr;
    const size_t end = lf == std::string::npos ? m_buffer.size() : lf;
    const bool cr = end > m_nPos && lf != std::string::npos && m_buffer[end - 1] == '\r';
    m_strLine.assign(m_buffer, m_nPos, end - m_nPos - (cr ? 1 : 0));
    m_nPos = lf == std::string::npos ? m_buffer.size() : lf + 1;
    ++m_nLineNo;
    return &m_strLine;
}
