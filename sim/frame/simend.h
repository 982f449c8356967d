// The end of a mission: the results, and every object and list of the flight freed.
#pragma once

#include <cstdint>

struct Symbol;

// Ends the mission; full = 1 also frees the ground and the crew's radio lines.
void sim_end(int32_t full);
// Applies the current 2D clip window and 3D view window again (clamped to the screen now in use).
void sim_reapply_window();
// Gives nil to a symbol whose object cell names an object that no longer exists.
void sim_clear_dead_symbols(Symbol* symbol, void* unused);
