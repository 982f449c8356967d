// The front end's music playlist, mouse positioning and exit pop-up.
#pragma once

#include <cstdint>

// The MIDI format: 0 FM, 1 AWE, 2 synthesiser, 3 general MIDI.
extern int32_t midi_format;

// The music selectors of the screen controller: 0 starts the front-end playlist, 1 stops it.
void control_music(int32_t code);
void set_midi_format(int32_t format);
// Places the pointer at a point of the screen.
void position_mouse(int32_t x, int32_t y);
// Opens the exit pop-up (Escape, a close request).
void gui_exit_game_popup();
// Quits when the exit pop-up is the current screen (Enter).
void gui_exit_confirm();
