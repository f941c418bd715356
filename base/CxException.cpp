/*
 * Formats an exception's message at whatever length it needs, and copies it into a caller's fixed
 * buffer, cut to fit.
 */
#include "base/CxException.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

CxException::CxException(int code, const char* format, ...) : m_nCode(code)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up an argument list, so it runs on a copy and args stays fresh for the second
    // pass.
    va_copy(copy, args);
    const int len = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (len > 0) {
        std::vector<char> buf(static_cast<size_t>(len) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        m_strMessage.assign(buf.data(), static_cast<size_t>(len));
    }
    va_end(args);
}

bool CxException::GetErrorMessage(char* buffer, size_t size) const
{
    if (!buffer || size == 0)
        return false;
    const size_t n = std::min(size - 1, m_strMessage.size());
    std::memcpy(buffer, m_strMessage.data(), n);
    buffer[n] = '\0';
    return true;
}
