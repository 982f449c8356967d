// The game's side of the framework: its hooks, command-line options, start-up and shut-down, the GUI
// frame, window messages, re-activation and the pre-input hook of recorded takes.
#pragma once

#include <cstdint>

#include "game/shell/gameopts.h"
#include "platform/win32/win32types.h"

// Option ANF.
extern int32_t no_fog;
// The one Gui_Manager object; 0 before app_start and after app_end.
extern int32_t gui_manager_id;
// Set by the flight when it hands control back: the next GUI frame reloads the strategy actions.
extern int32_t actions_reload_pending;
// Set by app_activate: the next GUI frame redraws the current screen.
extern int32_t gui_redraw_pending;
// The intro movies' high-detail variants.
extern int32_t movie_high_detail;
// The number of the next frame header of a flight take's replay stream: the flight sets it when a take
// starts, and the pre-input hook writes it and counts it up on every pass while the stream records.
extern int32_t take_frame_number;

// The hooks.
int app_option(const char* text);
int app_argument(const char* word);
int app_init();
void app_tidy();
void app_start();
void app_end();
void gui_frame();
int32_t app_message(UINT message, WPARAM wparam, LPARAM lparam);
int32_t app_activate();
int32_t do_pre_input_frame();

// The steps of app_start that depend on the screen's size: the GUI's folders below gui_root, and the
// GUI scripts with the first two screens (the title drawn at once, then "intro_quavrel" once the rest
// has loaded and the configuration is read).
void start_define_gui_paths(uint32_t width, uint32_t height);
void start_load_screens(uint32_t width, uint32_t height);

// The last step of start-up: two clock readings and a draw of 0 to 15 give the generator's new seed.
void start_reseed();

// The random seed of the end of start-up from two clock readings (seconds) and a draw of 0 to 15:
// ((t1 mod 8000) * t2 mod 8000) * r in 32-bit signed arithmetic that wraps, remainders truncating.
uint32_t game_seed(int64_t t1, int64_t t2, int32_t r);

// What the hooks reach outside the game, so that tests can watch it: presenting the frame and the
// clock in seconds.
struct GameHookSeams {
    void (*present)();
    int64_t (*clock_seconds)();
};
extern GameHookSeams game_hook_seams;

// Puts the hooks' values and seams back as at program start (between tests).
void gamehooks_reset();
