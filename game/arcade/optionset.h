// Option sets: the arcade and campaign modes and the flag word of game options each has, from "options.dat".
#pragma once

#include <cstdint>

struct fileio_path;

constexpr int16_t OPTION_SET_ARCADE = 0;
constexpr int16_t OPTION_SET_CAMPAIGN = 1;
constexpr int OPTION_SET_COUNT = 2;

// Bits of option_flags.
constexpr uint32_t AUTO_DAMAGE_CONTROL = 0x0001;
constexpr uint32_t AUTO_SHIELDS = 0x0002;
constexpr uint32_t AUTO_POWER = 0x0004;
constexpr uint32_t SHIP_SELECT = 0x0010;
constexpr uint32_t WEAPON_SELECT = 0x0020;
constexpr uint32_t HUD_SELECT = 0x0040;
constexpr uint32_t WSO_SELECT = 0x0080;
constexpr uint32_t WINGMAN_SELECT = 0x0100;
constexpr uint32_t ARCADE_RECHARGE = 0x0200;
constexpr uint32_t ARCADE_TARGETING = 0x0400;

// The current mode (0 arcade, 1 campaign) and its flag word (the low 16 bits are used).
extern int16_t option_set;
extern int32_t option_flags;

// The folder "arcade" below Data, defined on first use; one that cannot be defined stops the program.
fileio_path* arcade_folder();

// Reads "options.dat" on the first call; then makes the set of the index (0 or 1) the current one. Any
// other index changes nothing.
void arcade_set_mode(int index);
// Copy the mode and its flags into the campaign state's saved mode, and back.
void arcade_save_mode();
void arcade_restore_mode();

// The flag word of a set as read (0 before the file is read or for another index).
uint16_t option_set_flags(int index);

// Forgets the flag table, the folder and the mode (at shut-down and between tests).
void optionset_tidyup();
