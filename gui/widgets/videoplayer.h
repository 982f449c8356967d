// Video_player: a region made to show a GUI_video: it pauses the movie while disabled, replays it on
// request, and reports the movie's end through its own ":Finished" actions once per entry.
#pragma once

#include <cstdint>

#include "gui/core/guievent.h"
#include "gui/region/region.h"

struct Symbol;
struct class_record;

struct video_player_instance : region_instance {
    gui_event_entry finished;  // the ":Finished" actions
    int32_t reported;          // the end has been reported since the last entry (or disable)
};

extern class_record* video_player_class;
// The GUI_video_replay selector, for the game's screens.
extern Symbol* video_player_replay_selector;

// Declares Video_player (after sRegion) with its selectors.
class_record* video_player_declare_class();

// The record of a live Video_player (or subclass), or none.
video_player_instance* video_player_of(int32_t id);

// Video_player's handlers.
int32_t video_player_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t video_player_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t video_player_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t video_player_enter(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t video_player_update(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t video_player_enable(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t video_player_disable(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t video_player_replay(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t video_player_hit_test(int32_t id, intptr_t event, intptr_t, intptr_t);
