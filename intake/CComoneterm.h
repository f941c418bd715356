#pragma once
#include <string>
#include <vector>

// One line-terminator pattern and how many of its bytes have matched so far.
class CComoneterm {
public:
    explicit CComoneterm(std::string bytes) : m_bytes(std::move(bytes)) {}

    bool Expects(char byte) const { return m_nMatched < m_bytes.size() && m_bytes[m_nMatched] == byte; }
    void Advance() { ++m_nMatched; }
    bool IsComplete() const { return m_nMatched == m_bytes.size(); }
    void Restart() { m_nMatched = 0; }

private:
    std::string m_bytes;
    size_t m_nMatched = 0;
};

// The terminators a line may end with, matched byte by byte in list order.
class CComoneterms {
public:
    explicit CComoneterms(std::vector<CComoneterm> terms) : m_terms(std::move(terms)) {}

    // Feeds one received byte; true when it completes a terminator. The first
    // terminator expecting the byte advances and every other one starts over;
    // when none expects it, all start over.
    bool Match(char byte);

private:
    std::vector<CComoneterm> m_terms;
};
