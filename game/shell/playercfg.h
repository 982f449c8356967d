// Player configuration "quelm.cfg": the player's name, music volume, MIDI format, control device and the next game id.
#pragma once

#include <cstdint>

constexpr const char* PLAYER_CONFIG_FILE = "quelm.cfg";
constexpr int32_t PLAYER_CONFIG_VERSION = 4;
constexpr int32_t MUSIC_VOLUME_DEFAULT = 4;
constexpr int32_t MUSIC_VOLUME_MAX = 7;

// The music volume read from the file (0 to 7); the start hook hands it to the MIDI player.
extern int32_t music_volume;

// Reads "quelm.cfg" from the configuration save folder: 1 when it was read and applied; 0 when it is
// missing, of another version or damaged (nothing is applied then). A file that is there but cannot be
// used is kept as "quelm.cfg.damaged", with a line on standard error, and the next game id is taken
// past the ids the hall of fame holds.
int config_load();
// Writes "quelm.cfg" (a temporary file renamed over it): 1 when written.
int config_save();

// Puts the values back to their defaults (between tests).
void playercfg_reset();
