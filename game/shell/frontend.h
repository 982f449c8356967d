// The front end's music playlist, mouse positioning and exit pop-up.
#pragma once

#include <cstdint>

#include "game/shell/gameopts.h"

// The front-end playlist: the track playing or played last (0 to 3), and 1 while the playlist plays.
extern int32_t music_track;
extern int32_t music_on;

// The music selectors of the screen controller: 0 starts the playlist, 1 stops it, 2 pauses and
// 3 resumes the playback, 4 stops it and tidies the MIDI player up; other codes do nothing.
void control_music(int32_t code);
// A track's end: plays a track other than the last one, with itself as the end callback.
void music_next_track();
// Switches the playlist to a MIDI format (0 FM, 1 AWE, 2 synthesiser, 3 General MIDI).
void set_midi_format(int32_t format);
// The playlist keeps no volume of its own.
void set_music_volume();
// Places the pointer at a point of the 640 by 480 GUI layout, scaled to the screen.
void position_mouse(int32_t x, int32_t y);
// Escape or a close request: closes an open pop-up, leaves the intro and end screens alone and
// opens the exit pop-up on any other screen.
void gui_exit_game_popup();
// Quits when the exit pop-up is the current screen (Enter).
void gui_exit_confirm();
