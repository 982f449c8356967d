// The configuration calls the shell makes, held to the least the program needs until their module
// lands: the framework's screen as the software renderer in a window, no files read or written.
#include "game/shell/configpending.h"

#include <cstdio>
#include <string>

#include "engine/app/screenconfig.h"
#include "engine/files/fileio.h"
#include "platform/core/vfs.h"

int32_t music_volume = 4;

// Stands for the game's screen configuration: the "save" folder beside the program is made, and the
// screen is 640 by 480, 16 bits, software renderer, windowed.
void config_screen_hook(ScreenConfig* config)
{
    const std::string save = std::string(program_root->folder) + "\\save";
    if (!vfs_folder_exists(save.c_str()))
        vfs_make_folder(save.c_str());
    config->screen_type = SCREEN_TYPE_SOFTWARE;
    config->width = 640;
    config->height = 480;
    config->bits_per_pixel = 16;
    config->flags &= ~SCREEN_FULL_SCREEN;
}

// Stands for reading "quelm.cfg": nothing is read.
int config_load() { return 0; }

// Stands for writing "quelm.cfg": nothing is written.
int config_save() { return 0; }

// Stands for a screen change: the screen stays as it is.
int32_t config_set_screen_mode(int32_t) { return 1; }

// Stand for the options screen's tab commands.
void options_select_tab(int32_t) {}
void options_leave() {}
void options_reset_tabs() {}

// Stands for the graphics tab's buttons.
void gfxcfg_command(int32_t) {}

// Stand for the save slots: nothing is loaded or saved, a slot reads as empty.
int save_slot_load(int) { return 0; }
int save_slot_save(int, const char*) { return 0; }
int save_slot_describe(int, char* text, size_t size)
{
    if (text && size)
        std::snprintf(text, size, "%s", "EMPTY");
    return 0;
}
