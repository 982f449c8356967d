// gui_flc: a graphic that plays an FLC animation into a surface of its own, one frame step per game
// tick however many regions show it, with ":Finished" and ":Skip" events and an optional bypass key.
#pragma once

#include <cstdint>

#include "gui/core/guievent.h"
#include "gui/graphic/graphic.h"

struct class_record;
struct sFLC_Handle;
struct sSurface;

struct gui_flc_instance : graphic_instance {
    sSurface* surface;    // the animation is decoded into it; none while not loaded
    sFLC_Handle* player;  // none while not loaded
    int32_t ended;        // finished: ended, stopped by a key or could not be opened
    int32_t use_surface;
    int32_t loop;
    int32_t pause;  // the last nonzero pause value given, 0 after loading
    int32_t bypass_key;
    int32_t skip;  // the script gives ":Skip"
    uint16_t open_flags;
    gui_event_entry skip_event;
};

extern class_record* gui_flc_class;

class_record* gui_flc_declare_class();

gui_flc_instance* gui_flc_of(int32_t id);
