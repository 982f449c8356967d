// Sound: a GUI object that plays one sample of the sound stage, several times at once, and tells the
// region that started a play when it has finished.
#pragma once

#include <cstdint>

#include "gui/core/guibase.h"
#include "gui/core/guiref.h"

struct ListNode;
struct class_record;

// One play of the sample.
struct gui_sound_play {
    int32_t instance;  // the sound stage's instance id
    gui_ref notify;    // the region to tell when it ends; none: nobody
};

struct sound_instance : gui_base_instance {
    ListNode* playing;  // gui_sound_play records, oldest first; none while nothing plays
    int32_t handle;     // the sound stage's sample handle; 0 for none
};

extern class_record* sound_class;

// Declares Sound (after Gui_Base) with its selectors.
class_record* sound_declare_class();

// The sound record of a live Sound, or none.
sound_instance* sound_of(int32_t id);

// Sound's handlers.
int32_t sound_create(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t sound_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t sound_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t sound_play(int32_t id, intptr_t region, intptr_t, intptr_t);
int32_t sound_update(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t sound_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
