// The HUD: set-up and tidy-up with each mission, the colour scheme ("hud_cols.dat"), the per-frame
// update and draw, and the HUD's input operations. The contacts and the target live in hudtarget.
#pragma once

#include <cstdint>

#include "sim/hud/hudtarget.h"

struct fileio_file;

constexpr int HUD_COLOUR_PAIRS = 6;
// Each row of "hud_cols.dat": two colours of alpha, red, green, blue.
constexpr int HUD_COLOUR_NUMBERS = HUD_COLOUR_PAIRS * 8;

// 0 the HUD is off; 1 and 2 the two HUD modes. Starts at 2 and carries over from one mission to the next.
extern int16_t hud_mode;
// The colour pair in use (0 to 5); carries over from one mission to the next.
extern int32_t hud_colour_index;
// The colour pairs (bytes blue, green, red, alpha).
extern uint8_t hud_colour_table[HUD_COLOUR_PAIRS][2][4];
// Toggled by the frame-time action.
extern int32_t frame_time_flag;

// Mission start (after the gauges are built): the colours, every gauge's init, the picture sheet.
void hud_start();
// Mission end: the timed messages and the gauges' releases; hud_clear_contacts follows it.
void hud_end();
// The HUD's per-frame update (inside the overlay callback, before the HUD is drawn).
void hud_frame_update();
// The HUD's draw (from the player's ship's HUD draw).
void hud_draw();

// Reads "hud_cols.dat" into the colour table and copies the pair in use into the drawing context.
// A missing file or one with fewer than 48 numbers stops the program.
void hud_load_colours();
// Reads the 48 numbers into the table; answers how many it read (the table changes only at 48).
int32_t hud_read_colours(fileio_file* file, int32_t translucent);
// Copies pair hud_colour_index into the context's primary and secondary colours.
void hud_copy_colour_pair();

// Input operations: the next colour pair, the next HUD mode, the unused mode toggle, the frame time.
void hud_colour();
void hud_toggle();
void hud_mode_toggle();
void frame_rate_toggle();
// Binds the frame-time action; 1 on success.
int32_t register_frame_rate_toggle();

// Everything back as at program start (tests).
void hud_reset();
