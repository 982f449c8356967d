// Sim test kit: the campaign's mission slot that the flight tests set their missions in.
#pragma once

#include <cstdint>

inline constexpr int16_t slot = 2;
