// The front end's music playlist, mouse positioning and exit pop-up.
#include "game/shell/frontend.h"

#include "engine/app/framework.h"
#include "engine/app/screenconfig.h"
#include "engine/base/random.h"
#include "engine/input/mouse.h"
#include "game/music/midi.h"
#include "game/shell/guiport.h"
#include "platform/win32/input.h"

int32_t music_track = 0;
int32_t music_on = 0;

namespace {
constexpr int32_t track_count = 4;
constexpr int32_t format_count = 4;
constexpr int32_t awe_format = 1;

// The playlist by track and MIDI format; only the AWE format has a fourth track of its own.
constexpr const char* music_files[track_count][format_count] = {
    {"gui1_fm.mid", "gui1_awe.mid", "gui1_g_x.mid", "gui1_gm.mid"},
    {"gui2_fm.mid", "gui2_awe.mid", "gui2_g_x.mid", "gui2_gm.mid"},
    {"gui3_fm.mid", "gui3_awe.mid", "gui3_g_x.mid", "gui3_gm.mid"},
    {"gui2_fm.mid", "gui4_awe.mid", "gui2_g_x.mid", "gui2_gm.mid"},
};

constexpr int32_t music_start = 0;
constexpr int32_t music_stop = 1;
constexpr int32_t music_pause = 2;
constexpr int32_t music_resume = 3;
constexpr int32_t music_release = 4;

// The GUI layout the scripts place things on.
constexpr uint32_t layout_width = 640;
constexpr uint32_t layout_height = 480;

constexpr const char* exit_popup = "exit_game_popup";
constexpr const char* popup_class = "PopUp";
// Screens on which the exit key does nothing: the intro movies' and the campaign's end screens.
constexpr const char* screens_without_exit[] = {
    "intro_quavrel",    "intro_talvo",          "title_quelm",       "full_into_quelm",   "aliens_video_screen",
    "notop_end_screen", "secession_end_screen", "sacked_end_screen", "aliens_end_screen", "victory_screen",
};

int32_t draw_track() { return random_in_range(0, track_count - 1); }

void play_track(int32_t format) { play_midi(music_files[music_track][format], 0, music_next_track); }

// The point of the layout scaled to the screen, rounded to the nearest pixel.
uint32_t layout_to_screen(int32_t at, uint32_t screen_size, uint32_t layout_size)
{
    return (static_cast<uint32_t>(at) * screen_size + layout_size / 2) / layout_size;
}

bool screen_is_without_exit(int32_t screen)
{
    for (const char* const name : screens_without_exit)
        if (gui_find(name) == screen)
            return true;
    return false;
}
}  // namespace

void control_music(int32_t code)
{
    switch (code) {
    case music_start:
        if (music_on)
            return;
        music_track = draw_track();
        play_track(midi_format);
        music_on = 1;
        return;
    case music_stop:
        if (!music_on)
            return;
        stop_midi();
        music_on = 0;
        return;
    case music_pause: pause_midi(); return;
    case music_resume: resume_midi(); return;
    case music_release:
        if (!music_on)
            return;
        stop_midi();
        tidyup_midi();
        music_on = 0;
        return;
    default: return;
    }
}

void music_next_track()
{
    int32_t track = draw_track();
    while (track == music_track)
        track = draw_track();
    music_track = track;
    play_track(midi_format);
}

void set_midi_format(int32_t format)
{
    if (format < 0 || format >= format_count)
        return;
    if (format != midi_format) {
        midi_set_awe_mode(format == awe_format ? 1 : 0);
        if (music_on)
            play_track(format);
        // Without the bank manager the AWE mode goes off again and the old format stays, music or not.
        if (format == awe_format && !midi_awe_usable())
            return;
    }
    midi_format = format;
}

void set_music_volume() {}

void position_mouse(int32_t x, int32_t y)
{
    const uint32_t screen_x = layout_to_screen(x, screen_config.width, layout_width);
    const uint32_t screen_y = layout_to_screen(y, screen_config.height, layout_height);
    mouse_send_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, static_cast<int32_t>(screen_x),
                     static_cast<int32_t>(screen_y));
}

void gui_exit_game_popup()
{
    const int32_t screen = gui_current_screen();
    if (screen && gui_is_of_class(screen, popup_class)) {
        const char* const name = gui_name_of(screen);
        if (name)
            gui_send(name, "GUI_exit");
        return;
    }
    if (screen && screen_is_without_exit(screen))
        return;
    gui_send(exit_popup, "GUI_enter");
}

void gui_exit_confirm()
{
    const int32_t screen = gui_current_screen();
    if (screen && screen == gui_find(exit_popup))
        app_quit = 1;
}
