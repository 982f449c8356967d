// GUI_video: a graphic that plays a Smacker movie into a surface of its own, one frame per GUI frame
// however many regions show it, and at the end loops or closes and runs its ":Finished" actions (its
// ":Skip" actions when the player skipped it with Escape).
#pragma once

#include <cstdint>

#include "gui/core/guievent.h"
#include "gui/graphic/graphic.h"

struct class_record;
struct fileio_root;
struct movie_handle;
struct sSurface;

// Movie flags handed to the movie player.
constexpr uint32_t VIDEO_SOUND = 0x1;
constexpr uint32_t VIDEO_ALPHA = 0x2;
constexpr uint32_t VIDEO_DOUBLED = 0x8;

// Pans of select_audio_channel.
constexpr int32_t VIDEO_CHANNEL_LEFT = 0;
constexpr int32_t VIDEO_CHANNEL_RIGHT = 1;
constexpr int32_t VIDEO_CHANNEL_CENTRE = 2;

struct gui_video_instance : graphic_instance {
    int32_t offset_x, offset_y;         // the movie's place in its surface
    int32_t movie_width, movie_height;  // the frame size, doubled with ":doubled"
    sSurface* surface;                  // the movie is decoded into it; none while not loaded
    movie_handle* movie;                // none while no movie is open
    int32_t movie_finished;  // ended, failed to open or skipped (the ":Finished" actions are Graphic's finished)
    int32_t skipped;         // the end came from Escape with ":Skip" given
    int32_t start_pending;   // the movie starts at the next update
    uint32_t movie_flags;
    int32_t use_surface;
    int32_t loop;
    int32_t paused;
    int32_t bypass_key;  // any key ends the movie
    int32_t has_skip;
    int32_t cd_audio;  // a looping movie stops CD audio each time it starts again
    int32_t buffer_size;
    gui_event_entry skip;  // the ":Skip" actions
};

extern class_record* gui_video_class;

// Declares GUI_video (after Graphic) with its selectors.
class_record* gui_video_declare_class();

// The video record of a live GUI_video (or subclass), or none.
gui_video_instance* gui_video_of(int32_t id);

// The further root in which videos are searched after gui_video_root (the game's own video folder);
// none for none. The game sets it once its folders are known; the file layer's tidy-up forgets it.
void gui_video_set_aux_root(fileio_root* root);
fileio_root* gui_video_aux_root();

// GUI_video's handlers.
int32_t gui_video_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t gui_video_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t gui_video_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t gui_video_graphic_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t gui_video_graphic_load(int32_t id, intptr_t region, intptr_t, intptr_t);
int32_t gui_video_graphic_update(int32_t id, intptr_t region, intptr_t, intptr_t);
int32_t gui_video_graphic_free(int32_t id, intptr_t region, intptr_t, intptr_t);
int32_t gui_video_set_surface(int32_t id, intptr_t surface, intptr_t part, intptr_t);
int32_t gui_video_graphic_direct(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t gui_video_graphic_playing(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t gui_video_graphic_pause(int32_t id, intptr_t flag, intptr_t, intptr_t);
int32_t gui_video_graphic_loop(int32_t id, intptr_t flag, intptr_t, intptr_t);
int32_t gui_video_select_audio_channel(int32_t id, intptr_t channel, intptr_t, intptr_t);
