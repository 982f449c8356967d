// The configuration calls the shell makes (graphics configurations, the options screen's tabs, save
// slots and "quelm.cfg"), declared here until their module lands.
#pragma once

#include <cstddef>
#include <cstdint>

struct ScreenConfig;

// The music volume 0 to 7 that "quelm.cfg" keeps.
extern int32_t music_volume;

void config_screen_hook(ScreenConfig* config);
int config_load();
int config_save();
int32_t config_set_screen_mode(int32_t mode);
void options_select_tab(int32_t tab);
void options_leave();
void options_reset_tabs();
void gfxcfg_command(int32_t code);
int save_slot_load(int n);
int save_slot_save(int n, const char* title);
int save_slot_describe(int n, char* text, size_t size);
