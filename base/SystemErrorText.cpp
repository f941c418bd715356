/*
 * Turns a system error number into readable UTF-8 text, through FormatMessageW on Windows and the
 * standard library's system category elsewhere.
 */
#include "base/SystemErrorText.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

#ifdef _WIN32
std::string SystemErrorText(uint32_t code)
{
    wchar_t* text = nullptr;
    // The system allocates the text and stores its address in the pointer, hence the cast;
    // LocalFree gives it back.
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                              FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide(text ? text : L"", length);
    ::LocalFree(text);
    // System messages usually end in a line break, which would split the text they are put into.
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' '))
        wide.pop_back();
    std::string message;
    if (!wide.empty()) {
        const int wideLength = static_cast<int>(wide.size());
        // The first conversion only counts the UTF-8 bytes, the second fills them in.
        message.resize(static_cast<size_t>(
            ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr)));
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, message.data(), static_cast<int>(message.size()),
                              nullptr, nullptr);
    }
    return message.empty() ? "error " + std::to_string(code) : message;
}
#else
std::string SystemErrorText(uint32_t code)
{
    return std::system_category().message(static_cast<int>(code));
}
#endif
