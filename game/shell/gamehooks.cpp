// The game's side of the framework: its hooks, command-line options, start-up and shut-down, the GUI
// frame, window messages, re-activation and the pre-input hook of recorded takes.
#include "game/shell/gamehooks.h"

#include <cctype>
#include <cstdio>

#include "engine/app/apphooks.h"
#include "engine/app/framework.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "engine/objects/objfile.h"
#include "engine/objects/objtable.h"
#include "engine/sound/sstage.h"
#include "engine/app/winmain.h"
#include "game/music/midi.h"
#include "game/shell/gfxconfig.h"
#include "game/shell/cfgfolder.h"
#include "game/shell/controller.h"
#include "game/shell/flightlink.h"
#include "game/shell/frontend.h"
#include "game/shell/guiport.h"
#include "game/screens/halloffame.h"
#include "game/screens/keycfg.h"
#include "game/shell/playercfg.h"
#include "game/shell/stratactions.h"
#include "game/texts/genstr.h"
#include "game/texts/guitext.h"
#include "game/utils/gamecheck.h"
#include "game/utils/gameutil.h"
#include "game/utils/loadout.h"
#include "game/utils/readdata.h"
#include "game/utils/setpaths.h"
#include "platform/core/clock.h"
#include "graphics/core/gfx.h"
#include "graphics/movie/smack.h"
#include "gui/manager/guiinit.h"
#include "gui/manager/manager.h"
#include "gui/mouse/mouse.h"
#include "gui/widgets/video.h"
#include "gui/widgets/widgets.h"

// Connects the game to the framework through the table app_hooks, which app_register_hooks fills.
// app_start builds the GUI, its manager object and the music player, gui_frame then drives that
// manager once a frame, and app_end takes them down again. Window messages and re-activation act
// through shared globals: app_message reads the installed frame hook and the flight's screen
// state, and app_activate leaves a redraw request for gui_frame. A gui_manager_id of 0 means there
// is no manager, and gui_frame then skips the GUI work but still updates the sound and presents.
int32_t no_fog = 0;
int32_t gui_manager_id = 0;
int32_t actions_reload_pending = 0;
// Raised by app_activate outside a flight; gui_frame sends the redraw and clears it.
int32_t gui_redraw_pending = 0;
int32_t movie_high_detail = 0;
int32_t take_frame_number = 0;

namespace {
constexpr const char* game_title = "Drovanthe";
constexpr uint32_t small_screen_width = 512;
constexpr uint32_t small_screen_heights[] = {480, 512};
constexpr int32_t seed_modulus = 8000;
constexpr int32_t seed_draw_last = 15;

// The renderer options AR<c>, in renderer order.
constexpr char renderer_letters[] = {'1', '2', 'M', 'R', '3', 'K', 'P'};

void present_frame() { gfx_flip(); }
// Wall-clock seconds through the platform, whose headless backend keeps a fixed date so that a
// scripted run draws the same seed every time.
int64_t clock_now() { return platform_time_seconds(); }

struct HookState {
    fileio_path* midi_path = nullptr;  // "sound\midi" below the GUI folder
};
HookState hooks;

// True for 512 by 480 and 512 by 512 only; these sizes get their own scripts and keep the default
// graphics and animation roots.
bool small_screen(uint32_t width, uint32_t height)
{
    if (width != small_screen_width)
        return false;
    for (const uint32_t h : small_screen_heights)
        if (height == h)
            return true;
    return false;
}

// The cast keeps a character with a negative value valid for toupper, which is undefined for
// negative arguments other than EOF.
int upper(char c) { return std::toupper(static_cast<unsigned char>(c)); }

// AR followed by one of the renderer letters chooses that renderer; W windows the GUI; anything else
// stops the program.
void renderer_option(char letter)
{
    const int wanted = upper(letter);
    if (wanted == 'W') {
        gui_windowed = 1;
        return;
    }
    // The array is a list of characters with no terminator, so sizeof counts exactly the letters,
    // and the end of a bare "AR" matches none and stops the program. "ARm" is raised to 'M' at
    // index 2, so renderer_id becomes 2.
    for (int32_t i = 0; i < static_cast<int32_t>(sizeof renderer_letters); ++i) {
        if (renderer_letters[i] == wanted) {
            renderer_id = i;
            return;
        }
    }
    GAME_CHECK_FAILED();
}

// A GUI folder below gui_root; a folder that is missing leaves the default in place.
void replace_path(fileio_path** path, const char* folder)
{
    if (fileio_path* const defined = fileio_define_path(folder, gui_root))
        *path = defined;
}

void replace_root(fileio_root** root, const char* folder)
{
    if (fileio_root* const defined = fileio_define_root(folder, gui_root))
        *root = defined;
}

// Hands back the manager's answer, which gui_frame uses to find the current screen.
int32_t manager_send(const char* selector) { return send_message0(gui_manager_id, getsym(selector)); }

void make_manager()
{
    gui_manager_id = new_object(gui_manager_class);
    if (!gui_manager_id)
        GAME_CHECK_FAILED();
    // The port gets the id before any script is loaded; app_end sets it back to 0 after deleting
    // the object.
    guiport_set_manager(gui_manager_id);
    const int32_t mouse = new_object(mouse_class);
    if (!mouse)
        GAME_CHECK_FAILED();
    send_message1(gui_manager_id, getsym("dbattach"), mouse);
}

// These wrappers drop the results of the functions they call, so that the hooks return nothing.
void app_init_hook() { app_init(); }
void app_message_hook(UINT message, WPARAM wparam, LPARAM lparam) { app_message(message, wparam, lparam); }
void app_activate_hook() { app_activate(); }
void do_pre_input_frame_hook() { do_pre_input_frame(); }
}  // namespace

GameHookSeams game_hook_seams = {present_frame, clock_now};

int app_register_hooks()
{
    loadout_reset_defaults();
    std::snprintf(app_hooks.app_title, APP_TITLE_SIZE, "%s", game_title);
    app_hooks.option_hook = app_option;
    app_hooks.argument_hook = app_argument;
    app_hooks.init_hook = app_init_hook;
    app_hooks.tidy_hook = app_tidy;
    app_hooks.config_hook = config_screen_hook;
    app_hooks.start_hook = app_start;
    app_hooks.end_hook = app_end;
    app_hooks.idle_hook = do_pre_input_frame_hook;
    // app_message compares this hook with gui_frame to tell the GUI from a flight, so another GUI
    // frame function here would send close requests to the flight.
    app_hooks.frame_hook = gui_frame;
    app_hooks.message_hook = app_message_hook;
    app_hooks.activate_hook = app_activate_hook;
    return 1;
}

// Y is accepted without effect, and a first letter other than Y or A stops the program. After A an
// unknown second letter is ignored, while AR insists on a known third one. Case does not matter:
// "anf" sets no_fog.
int app_option(const char* text)
{
    const int first = upper(text[0]);
    if (first == 'Y')
        return 1;
    if (first != 'A')
        GAME_CHECK_FAILED();
    const int second = upper(text[1]);
    if (second == 'A' || second == 'I') {
        keep_framework_screen = 1;
    } else if (second == 'N') {
        if (upper(text[2]) == 'F')
            no_fog = 1;
    } else if (second == 'R') {
        renderer_option(text[2]);
    }
    return 1;
}

int app_argument(const char*) { return 1; }

int app_init()
{
    quit_after_mission = 0;
    return 1;
}

void app_tidy()
{
    sstage_close();
    movie_release_sound();
}

void start_define_gui_paths(uint32_t width, uint32_t height)
{
    replace_path(&gui_font_path, "fonts");
    replace_path(&gui_script_path, "data");
    replace_path(&gui_sound_path, "sound");
    if (!small_screen(width, height)) {
        replace_root(&gui_graphic_root, "graphics");
        replace_root(&gui_anim_root, "anim");
    }
}

void start_load_screens(uint32_t width, uint32_t height)
{
    // The title is loaded, started and drawn for one frame before the longer list of scripts, so
    // something is on the screen while those load.
    gui_load("title.dat");
    gui_start("title");
    gui_frame();
    const bool small = small_screen(width, height);
    const char* const scripts[] = {"fonts.dat", "cursors.dat", small ? "psxglobe.dat" : "globals.dat", "screens.dat",
                                   small ? "psxscrns.dat" : "cmpscrns.dat"};
    for (const char* const script : scripts)
        gui_load(script);
    send_message1(gui_manager_id, getsym("GUI_set_focus_sound"), reinterpret_cast<intptr_t>("highlight"));
    send_message2(gui_manager_id, getsym("GUI_set_click_sound"), reinterpret_cast<intptr_t>("click"), 0);
    config_load();
    // A damaged key map and hall of fame are found now, with the other damaged files, and told at the first
    // screen.
    player_map_set_aside_if_damaged();
    fame_check();
    midi_set_volume(music_volume);
    gui_start("intro_quavrel");
}

// With t1 and t2 both 1000003 and r 5: a is 3, the product 3000009, b is 9 and the seed 45.
uint32_t game_seed(int64_t t1, int64_t t2, int32_t r)
{
    // The clock readings as the 32-bit values they were; the product wraps in unsigned arithmetic and
    // is read back as signed, so the remainder after it may be negative, as C's truncating one is.
    const auto a = static_cast<int32_t>(static_cast<uint32_t>(t1)) % seed_modulus;
    const auto product = static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(t2));
    const int32_t b = product % seed_modulus;
    // A negative b wraps to a large unsigned seed: -1 times 15 gives 4294967281.
    return static_cast<uint32_t>(b) * static_cast<uint32_t>(r);
}

void app_start()
{
    gui_init();
    setpaths_read_ini();
    config_folder_remove_leftovers();
    gui_video_root = video_root;
    gui_video_set_aux_root(aux_video_root);
    strategy_register_actions();
    // The key page registers the same actions again when a key capture ends.
    keycfg_calls.register_strategy_actions = strategy_register_actions;
    movie_init_sound();
    sstage_init();
    sstage_activate();
    gamedata_read_all();
    flight_ops.fonts_init();
    widgets_register();
    gui_controller_register();
    genstr_load_substitutions();
    guitext_load();
    gui_page_on();
    start_define_gui_paths(gfx_screen.width, gfx_screen.height);
    hooks.midi_path = fileio_define_path("sound\\midi", gui_root);
    midi_init();
    midi_set_folder(hooks.midi_path);
    movie_high_detail = 0;
    // The manager must exist before start_load_screens, which sends it messages and draws a frame
    // through it.
    make_manager();
    start_load_screens(gfx_screen.width, gfx_screen.height);
    start_reseed();
}

void start_reseed()
{
    const int64_t t1 = game_hook_seams.clock_seconds();
    const int64_t t2 = game_hook_seams.clock_seconds();
    // The draw is an argument, so it comes from the generator's old state before random_seed
    // replaces it.
    random_seed(game_seed(t1, t2, random_in_range(0, seed_draw_last)));
}

void app_end()
{
    config_save();
    delete_object(gui_manager_id);
    gui_manager_id = 0;
    guiport_set_manager(0);
    gui_page_off();
    genstr_free();
    guitext_free();
    flight_ops.fonts_free();
    tidyup_midi();
    // The player lets go of the folder before the path is freed below, so it is not left with a
    // dangling pointer.
    midi_set_folder(nullptr);
    if (hooks.midi_path)
        fileio_free_path(hooks.midi_path);
    hooks.midi_path = nullptr;
    stratactions_reset();
}

void gui_frame()
{
    if (actions_reload_pending)
        strategy_register_actions();
    sstage_update_replay();
    midi_update();
    if (gui_manager_id) {
        controller_tell_pending();
        // The order matters: updating and drawing happen between lock and unlock, and the frame is
        // presented only after the unlock.
        static const char* const steps[] = {"lock", "update", "GUI_construction", "draw", "GUI_tidy", "unlock"};
        for (const char* const step : steps)
            manager_send(step);
    }
    game_hook_seams.present();
    // Runs after the present, so what the redraw changes reaches the display with a later frame.
    if (gui_redraw_pending) {
        if (gui_manager_id)
            send_message0(manager_send("GUI_get_current_screen"), getsym("GUI_redraw"));
        // Cleared even without a manager, so a request made then is dropped, not kept for a later
        // one.
        gui_redraw_pending = 0;
    }
    keycfg_end_capture();
}

int32_t app_message(UINT message, WPARAM, LPARAM)
{
    if (message != WM_CLOSE)
        return 0;
    // In the GUI a close request goes to the exit pop-up. In a flight the first one opens the exit
    // overlay, and a second, with the state at 11, quits; once the mission is over the first one
    // quits.
    if (app_hooks.frame_hook == gui_frame)
        gui_exit_game_popup();
    else if (sim_screen_state == SIM_STATE_EXIT_SCREEN || sim_screen_state == SIM_STATE_MISSION_OVER_SCREEN)
        app_quit = 1;
    else
        flight_ops.toggle_exit_screen();
    return 0;
}

int32_t app_activate()
{
    // A nonzero ship id means a flight is running, which draws its own frames, so no GUI redraw is
    // asked for.
    if (player_ship_id == 0)
        gui_redraw_pending = 1;
    return player_ship_id;
}

int32_t do_pre_input_frame()
{
    // The number advances only after a write that reports success. The first such frame is written
    // as 0 and returns 1, so a result of 0 means nothing was written.
    if (!replay_write_frame(take_frame_number))
        return 0;
    return ++take_frame_number;
}

// Only forgets the state: the manager object and the MIDI path are not released here, as app_end
// does that.
void gamehooks_reset()
{
    renderer_id = no_fog = keep_framework_screen = gui_windowed = 0;
    gui_manager_id = actions_reload_pending = gui_redraw_pending = movie_high_detail = 0;
    hooks = HookState{};
    take_frame_number = 0;
    game_hook_seams = {present_frame, clock_now};
}
