// The GUI's start-up: its class declarations in order, the engine's font list and the GUI folders.
#pragma once

#include <cstdint>

struct fileio_path;
struct fileio_root;

// GUI folders. gui_init sets the paths to the file layer's path of the working folder and the roots
// to its root of the working folder; the game replaces them with its own folders. They belong to the
// file layer, whose tidy-up makes them none again.
extern fileio_path* gui_script_path;   // GUI scripts: the default of GUI_load
extern fileio_path* gui_sound_path;    // sound samples
extern fileio_path* gui_font_path;     // fonts
extern fileio_root* gui_graphic_root;  // bitmaps
extern fileio_root* gui_anim_root;     // animations
extern fileio_root* gui_video_root;    // videos

// Declares DataBase, Gui_DataBase, Gui_Manager, Gui_Base, Mouse, Font, Sound, Graphic, sRegion and
// sToolTip in that order, starts the font list with the working folder's path (it loads the default
// font there), sets the GUI folders and returns 1.
int32_t gui_init();

// Called around screen-mode changes; they have no effect.
int32_t gui_page_on();
int32_t gui_page_off();
