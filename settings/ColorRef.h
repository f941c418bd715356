#pragma once
#include <QColor>
#include <cstdint>

// Colours are kept with the store's data as 32-bit values with red in the
// lowest byte, then green, then blue.
inline QColor ColorFromRef(std::uint32_t ref)
{
    return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

inline std::uint32_t ColorToRef(const QColor& color)
{
    return std::uint32_t(color.red()) | (std::uint32_t(color.green()) << 8)
        | (std::uint32_t(color.blue()) << 16);
}
