// The input actions of the strategy and front-end screens, and the screen grab.
#include "game/shell/stratactions.h"

#include <cstdio>
#include <string>

#include "engine/app/framework.h"
#include "engine/files/fileio.h"
#include "engine/input/iomap.h"
#include "engine/input/vbutton.h"
#include "game/shell/frontend.h"
#include "game/shell/gamehooks.h"
#include "game/utils/gamecheck.h"
#include "game/utils/gameutil.h"
#include "graphics/image/pcx.h"
#include "platform/core/vfs.h"

// Connects four named buttons to small callbacks that set app_quit, take a grab or hand over to
// the front end's exit functions. A grab goes through a folder path resolved once and kept, writes
// through the replaceable grab_writer, and moves the counter on only when the write succeeds.
// stratactions_reset releases that path and restores the defaults, so a later grab starts afresh.
int32_t grab_counter = 0;
int (*grab_writer)(const fileio_path* path, const char* name) = screen_shot_pcx;

namespace {
constexpr const char* strategy_map = "strategy.iom";
constexpr const char* grab_parent = "save";
constexpr const char* grab_folder = "save\\screens";
// "gui00000.pcx" needs 12 characters and a terminator; 16 bytes leave room for counters of up to
// eight digits.
constexpr size_t grab_name_size = 16;

struct GrabState {
    fileio_path* path = nullptr;
};
GrabState grabs;

void exit_game_action(intptr_t, int) { app_quit = 1; }
void grab_frame_action(intptr_t, int) { grab_frame(); }
void exit_key_action(intptr_t, int) { gui_exit_game_popup(); }
void enter_key_action(intptr_t, int) { gui_exit_confirm(); }

// A folder below the working folder, made when it is missing.
bool make_working_folder(const char* folder)
{
    const std::string name = vfs_current_folder() + "\\" + folder;
    return vfs_folder_exists(name.c_str()) || vfs_make_folder(name.c_str());
}

}  // namespace

fileio_path* grab_folder_path()
{
    // The parent is made before its child. A failure leaves the path null, so the next grab tries
    // again instead of remembering the failure.
    if (!grabs.path && make_working_folder(grab_parent) && make_working_folder(grab_folder))
        grabs.path = fileio_define_path(grab_folder, current_root);
    return grabs.path;
}

int strategy_register_actions()
{
    iomap_swap(nullptr, strategy_map);
    map_button(VBUTTON_PRESS, "exit_game", exit_game_action, 0);
    map_button(VBUTTON_PRESS, "grab_frame", grab_frame_action, 0);
    map_button(VBUTTON_PRESS, "exit_key_pressed", exit_key_action, 0);
    map_button(VBUTTON_PRESS, "enter_key_pressed", enter_key_action, 0);
    actions_reload_pending = 0;
    return 1;
}

int32_t grab_frame()
{
    char name[grab_name_size];
    std::snprintf(name, sizeof name, "gui%05d.pcx", grab_counter);
    const fileio_path* const path = grab_folder_path();
    if (!path || !grab_writer(path, name)) {
        // The folder as the player finds it on the disk, not the game's name for it.
        const std::string folder = game_real_name(vfs_current_folder() + "\\" + grab_folder);
        std::fprintf(stderr, "drovsw: screen grab %s could not be written to %s\n", name, folder.c_str());
        return 0;
    }
    // A failed grab returns before this, so the next one uses its number again.
    ++grab_counter;
    return 1;
}

void stratactions_reset()
{
    // Freed before the state is overwritten, because grabs holds the pointer that the release
    // needs.
    if (grabs.path)
        fileio_free_path(grabs.path);
    grabs = GrabState{};
    grab_counter = 0;
    grab_writer = screen_shot_pcx;
}
