#pragma once

#include <cstdint>

namespace lumo::event {

// The desktop virtual-key codes that key events carry and the engine compares against. The host translates its
// platform's keys into these values; everything above it reads keys only through these names.
inline constexpr std::int32_t VK_BACK_SPACE = 8;
inline constexpr std::int32_t VK_TAB = 9;
inline constexpr std::int32_t VK_ENTER = 10;
inline constexpr std::int32_t VK_SHIFT = 16;
inline constexpr std::int32_t VK_CONTROL = 17;
inline constexpr std::int32_t VK_ALT = 18;
inline constexpr std::int32_t VK_ESCAPE = 27;
inline constexpr std::int32_t VK_SPACE = 32;
inline constexpr std::int32_t VK_PAGE_UP = 33;
inline constexpr std::int32_t VK_PAGE_DOWN = 34;
inline constexpr std::int32_t VK_END = 35;
inline constexpr std::int32_t VK_HOME = 36;
inline constexpr std::int32_t VK_LEFT = 37;
inline constexpr std::int32_t VK_UP = 38;
inline constexpr std::int32_t VK_RIGHT = 39;
inline constexpr std::int32_t VK_DOWN = 40;
inline constexpr std::int32_t VK_A = 65;
inline constexpr std::int32_t VK_C = 67;
inline constexpr std::int32_t VK_V = 86;
inline constexpr std::int32_t VK_X = 88;
inline constexpr std::int32_t VK_DELETE = 127;
inline constexpr std::int32_t VK_INSERT = 155;

} // namespace lumo::event
