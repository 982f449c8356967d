// News_player: the clip player of the news screen: plays one news item's picture, looping, solid or
// full-screen video, with its spoken sound when it has one, and raises ":Finished" at the clip's end.
#pragma once

#include <cstdint>

#include "gui/core/guievent.h"
#include "gui/core/guiref.h"
#include "gui/core/guirects.h"
#include "gui/region/region.h"

struct class_record;

// The clip-finished bit that the player keeps in a news event's flags.
constexpr uint32_t NEWS_CLIP_FINISHED = 0x40000;

struct news_player_instance : region_instance {
    gui_event_entry finished;  // the ":Finished" actions
    gui_ref video_loop, video_solid, picture;
    int32_t sample;    // the clip's sound, 0 none
    int32_t instance;  // its playing instance, 0 none
    gui_rect picture_area, loop_area, solid_area, full_area;
    int32_t current;  // the news number being played
    gui_ref title;
};

extern class_record* news_player_class;

class_record* news_player_declare_class();

news_player_instance* news_player_of(int32_t id);
