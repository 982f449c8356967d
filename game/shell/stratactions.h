// The input actions of the strategy and front-end screens, and the screen grab.
#pragma once

#include <cstdint>

struct fileio_path;

// Loads "strategy.iom" and binds its four actions: "exit_game", "grab_frame", "exit_key_pressed" and
// "enter_key_pressed"; clears actions_reload_pending. 1.
int strategy_register_actions();

// Writes the screen as "gui%05d.pcx" (the grab counter, counting up for the run) into "save\screens"
// below the working folder, made when missing. A grab that cannot be written is skipped with a line
// on standard error. 1 when written.
int32_t grab_frame();

// The grab folder "save\screens" below the working folder: its path, made (with the folder when it is
// missing) on first use; none when it cannot be made.
fileio_path* grab_folder_path();

// The number of the next grab.
extern int32_t grab_counter;

// How a grab is written (tests replace it): 1 when the file was written.
extern int (*grab_writer)(const fileio_path* path, const char* name);

// Forgets the grab folder and counter and puts the writer back (at shut-down and between tests).
void stratactions_reset();
