#pragma once
#include <cstdint>

// View-update hints: the low 16 bits name the action, the high 16 bits may
// carry a value (a full scale in mA).
namespace KVZHint {

constexpr std::uint32_t kShow = 101;             // another measurement is shown
constexpr std::uint32_t kIntervalRange = 102;    // + full scale: interval graph scale
constexpr std::uint32_t kTriggerRange = 103;     // + full scale: trigger graph scale
constexpr std::uint32_t kPrintRect = 104;        // object: the page's print rectangle
constexpr std::uint32_t kRefresh = 105;          // display settings changed: redraw

constexpr std::uint32_t Make(std::uint32_t action, std::uint32_t value)
{
    return action + value * 65536u;
}
constexpr std::uint32_t Action(std::uint32_t hint) { return hint & 0xFFFFu; }
constexpr std::uint32_t Value(std::uint32_t hint) { return hint >> 16; }

}  // namespace KVZHint
