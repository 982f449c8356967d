// Sim test kit: the colours the flight's text and screens are drawn in, as blue, green, red, alpha.
#pragma once

#include <cstdint>

inline constexpr uint8_t white[4] = {255, 255, 255, 255};
inline constexpr uint8_t green[4] = {0, 255, 0, 255};
inline constexpr uint8_t cyan[4] = {255, 255, 0, 255};
inline constexpr uint8_t red[4] = {0, 0, 255, 255};
