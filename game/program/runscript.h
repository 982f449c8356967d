// Scripted headless runs of the game: input events at given frames fed to the headless backend's
// input queue (so that they travel the same road as a person's input), and an end after a number of
// frames. Read from DROV_GAME_SCRIPT (an input script, engine/input/inputscript.h) and DROV_GAME_FRAMES
// (the frame count); DROV_GAME_CLOCK sets the headless clock's start (seconds since 1970), from which the
// game seeds its random generator, so that a run deals another campaign.
#pragma once

#include <cstdint>

// The virtual time one frame of a scripted run takes.
constexpr uint32_t RUN_FRAME_MS = 20;

// Reads the environment and, when it asks for a scripted run, wraps the framework's pre-input hook so
// that each frame's events are queued, the virtual clock moves on and the run ends after its frames;
// sets the headless clock's start when one is given.
// Bad settings stop the program.
void run_script_install();
