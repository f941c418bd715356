#pragma once
#include "base/PrintfFormat.h"

#include <exception>
#include <string>

// The program's exception: a message for the user and an integer code.
// Whoever catches it shows the message.
class CxException : public std::exception {
public:
    explicit CxException(std::string message) : m_strMessage(std::move(message)) {}
    // The message is the printf-style formatting of the arguments.
    CxException(int code, const char* format, ...) KVZ_PRINTF_FORMAT(3, 4);

    const char* what() const noexcept override { return m_strMessage.c_str(); }
    const std::string& GetMessage() const { return m_strMessage; }
    int GetCode() const { return m_nCode; }

    // Copies the message, cut to size - 1 bytes and terminated; false when
    // there is no buffer or its size is 0.
    bool GetErrorMessage(char* buffer, size_t size) const;

private:
    std::string m_strMessage;
    int m_nCode = 0;
};
