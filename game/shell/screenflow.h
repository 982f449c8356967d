// Screen flow: what the screens' entry, exit and update codes do.
#pragma once

#include <cstdint>

#include "game/shell/gameopts.h"

// The political debrief's page, 0 to 7 over one debrief.
extern int32_t politdeb_page;
// The news filler movie shown last, 1 to 7 (0 before the first).
extern int32_t news_movie_last;

void init_screen(int32_t code);
void update_screen(int32_t code, int32_t argument);
void exit_screen(int32_t code);

// A flight has ended: the next entry of the debrief screen shows its statistics (and enters the hall
// of fame once).
void screenflow_debrief_ready();

// Puts the values above back as at program start (between tests).
void screenflow_reset();
