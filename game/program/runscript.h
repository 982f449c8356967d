// Scripted headless runs of the game: input events at given frames fed to the headless backend's
// input queue (so that they travel the same road as a person's input), and an end after a number of
// frames. Read from DROV_GAME_SCRIPT (an input script) and DROV_GAME_FRAMES (the frame count).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class RunEventKind { key_down, key_up, mouse_move, mouse_press, mouse_release };

struct RunEvent {
    int32_t frame;  // delivered before this frame (1 = the first) runs
    RunEventKind kind;
    int32_t key;   // virtual button number of a key event
    int32_t x, y;  // client position of a mouse event
};

// The virtual time one frame of a scripted run takes.
constexpr uint32_t RUN_FRAME_MS = 20;

// Parses a script: one event a line, "#" to the end of a line is a comment, blank lines are skipped.
//   <frame> key <key name> down|up          key names as in input maps ("F12", "Escape" ...)
//   <frame> mouse move|press|release <x> <y>  press and release are of the left button
// Frames are 1 or more and never go down. False with a message naming the line when one is not understood.
bool run_script_parse(const std::string& text, std::vector<RunEvent>* events, std::string* error);

// Reads the environment and, when it asks for a scripted run, wraps the framework's pre-input hook so
// that each frame's events are queued, the virtual clock moves on and the run ends after its frames.
// Bad settings stop the program.
void run_script_install();
