// Screen flow: what the screens' entry, exit and update codes do.
#pragma once

#include <cstdint>

// Games started, skipping 0; kept in the configuration file.
extern int32_t game_serial;

void init_screen(int32_t code);
void update_screen(int32_t code, int32_t argument);
void exit_screen(int32_t code);
