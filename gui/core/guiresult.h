// Pointer results of GUI selectors: a handler's result is 32 bits wide, so a handler that answers with
// a pointer (a text, a list) leaves the pointer here and answers 1, or 0 for none.
#pragma once

#include <cstdint>

struct Symbol;

// Leaves the pointer for the sender; returns the handler's result (1, or 0 for none).
int32_t gui_return_pointer(const void* pointer);
// Sends the selector (no argument) and returns the pointer that its handler left, or none when the
// handler left none (no handler, a dead id).
void* gui_send_for_pointer(int32_t id, const Symbol* selector);
