// Sim_config: ties a renderer list, a display-mode list and a window button of a graphics-options
// screen to two screen configurations it owns, the one of the GUI screens and the one of the flight;
// it applies them, switches between them and writes and reads them as text.
#pragma once

#include <cstdint>

#include "gui/core/guibase.h"
#include "gui/core/guiref.h"

struct ScreenConfig;
struct fileio_file;
struct class_record;

// The widgets that GUI_add_config takes.
constexpr int32_t SIM_CONFIG_RENDERER_LIST = 1;
constexpr int32_t SIM_CONFIG_MODE_LIST = 2;
constexpr int32_t SIM_CONFIG_WINDOW_BUTTON = 3;
// The version number of the written configurations.
constexpr uint32_t SIM_CONFIG_VERSION = 1;

struct sim_config_instance : gui_base_instance {
    gui_ref renderer_list;  // an sListBox of renderer names, or none
    gui_ref mode_list;      // an sListBox of the chosen renderer's modes, or none
    gui_ref window_button;  // an OnOff: run in a window, or none
    int32_t last_renderer;  // the renderer list's position last seen; -1 after the list is set
    ScreenConfig* sim;      // the flight's configuration
    ScreenConfig* gui;      // the GUI screens' configuration
};

extern class_record* sim_config_class;

// Declares Sim_config (after Gui_Base) with its selectors.
class_record* sim_config_declare_class();

// The record of a live Sim_config (or subclass), or none.
sim_config_instance* sim_config_of(int32_t id);

// 1 when the two configurations agree in every word and every byte of renderer data.
int32_t screen_configs_equal(const ScreenConfig* a, const ScreenConfig* b);

// Reads the version and both configurations as save_configs wrote them; 1 when all was read, else 0
// with the configurations left as they were (another version, a missing number, a byte above 255).
int32_t sim_config_read_configs(fileio_file* stream, ScreenConfig* gui, ScreenConfig* sim);

// Sim_config's handlers.
int32_t sim_config_create(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t sim_config_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t sim_config_manager(int32_t id, intptr_t manager, intptr_t, intptr_t);
int32_t sim_config_add_config(int32_t id, intptr_t kind, intptr_t object, intptr_t);
int32_t sim_config_update(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t sim_config_store_settings(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t sim_config_switch_to_sim(int32_t id, intptr_t flag, intptr_t, intptr_t);
int32_t sim_config_save_configs(int32_t id, intptr_t stream, intptr_t, intptr_t);
int32_t sim_config_load_configs(int32_t id, intptr_t stream, intptr_t, intptr_t);
