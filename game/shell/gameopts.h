// The game's command-line choices of the screen, and the shell's screen-wide values that the player configuration keeps.
#pragma once

#include <cstdint>

// Renderer chosen with the AR options, 0 to 6 (default 0).
extern int32_t renderer_id;
// Set by AA or AI: the game leaves the framework's screen configuration as the command line made it.
extern int32_t keep_framework_screen;
// Set by ARW: the game's screen configurations are built without the full-screen flag.
extern int32_t gui_windowed;

// Control devices of the flight.
constexpr int32_t CONTROL_MOUSE = 19;
constexpr int32_t CONTROL_JOYSTICK = 20;
// 19 mouse, 20 joystick; chosen on the options screen, read by the flight's controls.
extern int32_t control_device;
// MIDI format of the front-end music: 0 FM, 1 AWE, 2 synthesiser, 3 General MIDI.
extern int32_t midi_format;
// Counter of games started (never 0); the next game's id.
extern int32_t game_serial;
