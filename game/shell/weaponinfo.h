// The weapon information texts of the load-out screens: three lines for each selectable weapon.
#pragma once

constexpr int WEAPON_INFO_COUNT = 16;
constexpr int WEAPON_INFO_LINES = 3;

extern const char* const weapon_info_text[WEAPON_INFO_COUNT][WEAPON_INFO_LINES];
