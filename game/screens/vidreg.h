// vid_reg: the movie region of the mission screens: it plays the movie that the movie choice names
// for the mission in the shared movie slot, looping it or playing it once, and can end it at a frame.
#pragma once

#include <cstdint>

#include "gui/widgets/videoplayer.h"

struct class_record;

struct vid_reg_instance : video_player_instance {
    int16_t stop_flag;  // 1: the movie ends at the stop frame
    int32_t stop_frame;
};

extern class_record* vid_reg_class;

// Declares vid_reg; the shared movie slot starts at -1 (none set).
class_record* vid_reg_declare_class();

vid_reg_instance* vid_reg_of(int32_t id);

// The movie slot that mission_pointer set last (-1 none).
int16_t vid_reg_movie_slot();
