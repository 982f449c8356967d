// The GUI's start-up: its class declarations in order, the engine's font list and the GUI folders.
#include "gui/manager/guiinit.h"

#include "engine/base/stop.h"
#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "graphics/draw2d/bfont.h"
#include "gui/core/database.h"
#include "gui/core/guibase.h"
#include "gui/graphic/graphic.h"
#include "gui/manager/manager.h"
#include "gui/media/font.h"
#include "gui/media/sound.h"
#include "gui/mouse/mouse.h"
#include "gui/region/region.h"
#include "gui/region/tooltip.h"

fileio_path* gui_script_path = nullptr;
fileio_path* gui_sound_path = nullptr;
fileio_path* gui_font_path = nullptr;
fileio_root* gui_graphic_root = nullptr;
fileio_root* gui_anim_root = nullptr;
fileio_root* gui_video_root = nullptr;

namespace {
// The file layer frees its roots and paths at its tidy-up; the folders must not outlive them.
void forget_gui_folders()
{
    gui_script_path = gui_sound_path = gui_font_path = nullptr;
    gui_graphic_root = gui_anim_root = gui_video_root = nullptr;
}

void set_default_folders()
{
    gui_script_path = gui_sound_path = gui_font_path = current_path;
    gui_graphic_root = gui_anim_root = gui_video_root = current_root;
    fileio_notify_tidyup(forget_gui_folders);
}
}  // namespace

int32_t gui_init()
{
    database_declare_class();
    gui_database_declare_class();
    gui_manager_declare_class();
    gui_base_declare_class();
    mouse_declare_class();
    font_declare_class();
    sound_declare_class();
    graphic_declare_class();
    region_declare_class();
    tooltip_declare_class();
    ufont_init(current_path);
    set_default_folders();
    return 1;
}

int32_t gui_page_on() { return 1; }

int32_t gui_page_off() { return 0; }
