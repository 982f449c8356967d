// Input scripts of headless runs (the engine host's and the game's): keys and mouse events at given
// frames, fed to the headless backend's input queue so that they travel the same path as a person's input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class InputEventKind { key_down, key_up, mouse_move, mouse_press, mouse_release, character };

struct InputScriptEvent {
    int32_t frame;  // delivered before this frame (1 = the first) is drawn
    InputEventKind kind;
    int32_t key;   // virtual button number of a key event; the character code of a character event
    int32_t x, y;  // client position of a mouse event
};

// Parses a script: one event a line, "#" to the end of a line is a comment, blank lines are skipped.
//   <frame> key <key name> down|up         key names as in input maps ("W", "Left", "Space" ...)
//   <frame> mouse move|press|release <x> <y>   press and release are of the left button
//   <frame> text <word>                     the word's characters typed (one character message each)
// Frames are 1 or more and must not go down from one line to the next. False with a message naming the
// line when a line is not understood.
bool input_script_parse(const std::string& text, std::vector<InputScriptEvent>* events, std::string* error);

// Queues the events of the frame with the headless backend, due at once (delivered at the next pump).
void input_script_queue_frame(const std::vector<InputScriptEvent>& events, int32_t frame);
