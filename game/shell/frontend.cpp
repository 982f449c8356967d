// The front end's music playlist, mouse positioning and exit pop-up, held to the least the screens
// need until the playlist and the pop-up's screen checks are built.
#include "game/shell/frontend.h"

#include "engine/app/framework.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "game/shell/guiport.h"

namespace {
constexpr const char* exit_popup = "exit_game_popup";
}  // namespace

int32_t midi_format = 0;

// Stands for the front-end playlist: no music is started or stopped.
void control_music(int32_t) {}

// Stands for the format choice: the format is kept for the configuration file.
void set_midi_format(int32_t format) { midi_format = format; }

// Stands for placing the pointer: the pointer stays where it is.
void position_mouse(int32_t, int32_t) {}

// Stands for the exit pop-up's opening: the pop-up is entered on every screen.
void gui_exit_game_popup() { gui_send(exit_popup, "GUI_enter"); }

// Stands for the exit confirmation: quits when the pop-up is the manager's current screen.
void gui_exit_confirm()
{
    const int32_t manager = guiport_manager();
    if (manager && send_message0(manager, getsym("GUI_get_current_screen")) == gui_find(exit_popup))
        app_quit = 1;
}
