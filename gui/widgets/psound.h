// PSound: a Sound that also answers GUI_load and GUI_tidy without doing anything, and answers a play
// without a sample with its own id.
#pragma once

#include <cstdint>

struct class_record;

extern class_record* psound_class;

// Declares PSound (after Sound) with its selectors.
class_record* psound_declare_class();

// PSound's handlers (the others are Sound's).
int32_t psound_play(int32_t id, intptr_t region, intptr_t, intptr_t);
int32_t psound_load(int32_t id, intptr_t first, intptr_t second, intptr_t);
int32_t psound_tidy(int32_t id, intptr_t, intptr_t, intptr_t);
