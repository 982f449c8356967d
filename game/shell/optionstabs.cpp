// Options screen tabs: switching between the sound, controls, advanced controls, graphics and game pages,
// with the save-changes prompts of the key page and the graphics tab, and leaving the screen.
#include "game/shell/optionstabs.h"

#include "game/shell/gfxconfig.h"
#include "game/shell/guiport.h"

// Moves the options screen between its five tab pages and out of the screen, holding either move
// back while edits are unsaved. Selecting a tab first records it in options_requested_tab; when a
// prompt goes up the old page stays, so the two tab variables differ until options_switch_tab or
// options_forget_tab_change makes them equal. Leaving checks the key bindings and the graphics
// edits whichever tab is shown. The key page is reached through an installed table of functions,
// and a missing table or entry counts as unchanged.
int32_t options_current_tab = OPTIONS_TAB_SOUND;
int32_t options_requested_tab = OPTIONS_TAB_SOUND;
int32_t options_exit_pending = 0;

namespace {
struct TabNames {
    const char* group;
    const char* button;
};
constexpr TabNames tab_names[OPTIONS_TAB_COUNT] = {
    {"sound_tab_group", "sound_tab"},
    {"controls_tab_group", "controls_tab"},
    {"advanced_controls_tab_group", "advanced_controls_tab"},
    {"graphics_tab_group", "graphics_tab"},
    {"game_tab_group", "game_tab"},
};
constexpr const char* resolution_buttons[] = {"res640x480", "res800x600"};
constexpr const char* key_prompt = "keycfg_save_changes";
constexpr const char* graphics_prompt = "gfxcfg_save_changes";
constexpr const char* controller = "Quelm_wars_controller";
// The screen controller's exit_screen code that leaves the options screen.
constexpr intptr_t exit_options_code = 6;

struct OptionsState {
    const OptionsKeyPage* key_page = nullptr;
};
OptionsState options;

bool valid_tab(int32_t tab) { return tab >= OPTIONS_TAB_SOUND && tab < OPTIONS_TAB_COUNT; }

bool keys_changed() { return options.key_page && options.key_page->changed && options.key_page->changed(); }

void set_key_leave_pending(int on)
{
    if (options.key_page && options.key_page->set_leave_pending)
        options.key_page->set_leave_pending(on);
}

void close_key_page()
{
    if (options.key_page && options.key_page->close)
        options.key_page->close();
}

void forget_key_changes()
{
    if (options.key_page && options.key_page->forget_changes)
        options.key_page->forget_changes();
}

void show_prompt(const char* prompt) { gui_send(prompt, "GUI_enter"); }

// Undoes what enter_tab did for this page, so options_switch_tab calls it before entering the next
// one. The controls page empties its lists here, while the advanced page only drops its changed
// mark, which would otherwise bring the prompt up again.
void leave_tab(int32_t tab)
{
    if (!valid_tab(tab))
        return;
    if (tab == OPTIONS_TAB_GRAPHICS)
        for (const char* const button : resolution_buttons)
            gui_send(button, "GUI_off");
    gui_send(tab_names[tab].group, "GUI_disable");
    gui_send2(tab_names[tab].button, "GUI_grayed", 0);
    if (tab == OPTIONS_TAB_CONTROLS)
        close_key_page();
    else if (tab == OPTIONS_TAB_ADVANCED_CONTROLS)
        forget_key_changes();
}

void enter_tab(int32_t tab)
{
    gui_send(tab_names[tab].group, "GUI_enable");
    gui_send2(tab_names[tab].button, "GUI_grayed", 1);
    if (tab == OPTIONS_TAB_GRAPHICS)
        gfxcfg_enter();
}
}  // namespace

void options_use_key_page(const OptionsKeyPage* page) { options.key_page = page; }

void options_select_tab(int32_t tab)
{
    if (!valid_tab(tab))
        return;
    options_requested_tab = tab;
    if (options_current_tab == OPTIONS_TAB_ADVANCED_CONTROLS && keys_changed()) {
        show_prompt(key_prompt);
        return;
    }
    if (options_current_tab == OPTIONS_TAB_GRAPHICS && gfxcfg_edits_differ()) {
        show_prompt(graphics_prompt);
        return;
    }
    options_switch_tab();
}

void options_switch_tab()
{
    if (!valid_tab(options_requested_tab))
        return;
    leave_tab(options_current_tab);
    enter_tab(options_requested_tab);
    options_current_tab = options_requested_tab;
}

int options_tab_change_pending() { return options_requested_tab != options_current_tab ? 1 : 0; }

void options_forget_tab_change() { options_requested_tab = options_current_tab; }

void options_leave()
{
    // Both leave marks are raised before the checks, and the prompt shown decides which one
    // survives. For unsaved keys the key page's own mark stays set and options_exit_pending is
    // cleared; for unsaved graphics edits it is the other way round.
    options_exit_pending = 1;
    set_key_leave_pending(1);
    if (keys_changed()) {
        options_exit_pending = 0;
        show_prompt(key_prompt);
        return;
    }
    set_key_leave_pending(0);
    if (gfxcfg_edits_differ()) {
        show_prompt(graphics_prompt);
        return;
    }
    options_finish_exit();
}

// Reached directly when nothing is unsaved. Clearing the exit mark here keeps a later prompt
// answer from leaving the screen a second time.
void options_finish_exit()
{
    options_exit_pending = 0;
    gui_send2(controller, "exit_screen", exit_options_code);
    gfxcfg_visited = 0;
}

void options_reset_tabs()
{
    options_current_tab = OPTIONS_TAB_SOUND;
    options_requested_tab = OPTIONS_TAB_SOUND;
}
