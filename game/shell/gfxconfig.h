// Graphics configuration: the GUI, space and moon screen configurations, "mdrivers.dat", "gfxcfg.dat",
// the screen switch between them and the graphics tab of the options screen.
#pragma once

#include <cstdint>

#include "engine/app/screenconfig.h"

struct RendererInfo;

// The three configurations, by the number config_set_screen_mode takes.
enum ScreenConfigKind : int32_t {
    SCREEN_CONFIG_GUI = 0,
    SCREEN_CONFIG_SPACE = 1,
    SCREEN_CONFIG_MOON = 2,
};
constexpr int SCREEN_CONFIG_COUNT = 3;

// Detail levels run from 0 to 6; the defaults are 3.
constexpr uint32_t DETAIL_LEVEL_DEFAULT = 3;
constexpr uint32_t DETAIL_LEVEL_MAX = 6;

// The live configurations (all zero until built), the space and moon detail levels, the number after
// "PROC_SPEED" in "mdrivers.dat" and the renderer entry chosen for renderer_id.
extern ScreenConfig game_screen_configs[SCREEN_CONFIG_COUNT];
extern uint32_t space_detail;
extern uint32_t moon_detail;
extern uint32_t cpu_speed;
extern const RendererInfo* selected_renderer;

// The framework's configuration hook: makes the configuration save folder, then, unless the command
// line keeps the framework's screen, builds the defaults, reads and rewrites "gfxcfg.dat" and puts the
// GUI configuration into the framework's configuration.
void config_screen_hook(ScreenConfig* config);
// Reads "mdrivers.dat", chooses the renderer entry and builds the three configurations and detail
// levels. Does nothing when the command line keeps the framework's screen.
void config_build_defaults();
// Sets up the screen in configuration 0 GUI, 1 space or 2 moon; a failed change stops the program. 1.
int config_set_screen_mode(int32_t mode);

// Reads "mdrivers.dat" from the program's folder into cpu_speed; a missing file or a wrong keyword
// stops the program.
void config_read_mdrivers();
// The renderer list's entry for a renderer_id, or none when no entry fits (an empty list: none).
const RendererInfo* config_choose_renderer(int32_t id);
// The feature mask and the two detail words of a configuration for a renderer entry and a detail level.
void config_detail_words(ScreenConfig* config, const RendererInfo* renderer, uint32_t level);
// Reads "gfxcfg.dat" from the configuration save folder: 1 when its values were taken (a file of this
// renderer whose sizes are all in the renderer's mode list and whose detail levels are at most 6). A
// file of this renderer that cannot be used, or anything not a file in its place, is named on the error
// output and kept aside as "gfxcfg.dat.damaged" to be told on screen; another renderer's file is not.
int gfxcfg_read();
// Writes "gfxcfg.dat" (a temporary file renamed over it): 1 when written.
int gfxcfg_write();

// The graphics tab: entering it copies the live configurations into the edit copies and shows them.
void gfxcfg_enter();
// One button of the graphics tab (the screen controller's update_screen code 21 with the button's number).
void gfxcfg_command(int32_t code);
// 1 when the tab was visited and an edit copy differs from its live configuration.
int gfxcfg_edits_differ();
// The tab was visited (edits may exist); cleared when the options screen is left.
extern int32_t gfxcfg_visited;

// The edit copies as the tab shows them (for the options screen and tests): the configuration, its
// detail level (the GUI one has none: 0), and which one is being edited.
const ScreenConfig* gfxcfg_edit_config(int32_t kind);
uint32_t gfxcfg_edit_detail(int32_t kind);
int32_t gfxcfg_edited_kind();

// Forgets the configurations and the tab's state (between tests).
void gfxconfig_reset();
