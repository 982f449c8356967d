// Options screen tabs: switching between the sound, controls, advanced controls, graphics and game pages,
// with the save-changes prompts of the key page and the graphics tab, and leaving the screen.
#pragma once

#include <cstdint>

enum OptionsTab : int32_t {
    OPTIONS_TAB_SOUND = 0,
    OPTIONS_TAB_CONTROLS = 1,
    OPTIONS_TAB_ADVANCED_CONTROLS = 2,
    OPTIONS_TAB_GRAPHICS = 3,
    OPTIONS_TAB_GAME = 4,
};
constexpr int OPTIONS_TAB_COUNT = 5;

// The tab shown, the tab asked for (they differ while a save-changes prompt is up) and whether the
// screen is to be left once a prompt is answered.
extern int32_t options_current_tab;
extern int32_t options_requested_tab;
extern int32_t options_exit_pending;

// What the tabs need of the key configuration page; the key page installs it (none: a page without
// changes that needs no closing).
struct OptionsKeyPage {
    int (*changed)();                   // the bindings differ from the last applied state
    void (*forget_changes)();           // clears that mark
    void (*set_leave_pending)(int on);  // the page's leave-pending flag
    void (*close)();                    // empties the working lists and list boxes
};
void options_use_key_page(const OptionsKeyPage* page);

// The screen controller's keycfg_fns codes 20, 12 and 2.
void options_select_tab(int32_t tab);
void options_leave();
void options_reset_tabs();

// 1 when a tab other than the current one was asked for.
int options_tab_change_pending();
// The tab asked for becomes the current one again: the player chose to stay on the page.
void options_forget_tab_change();
// Leaves the current tab and enters the requested one (after a prompt was answered).
void options_switch_tab();
// Sends exit_screen 6 to the screen controller and clears the exit mark and the graphics tab's visit.
void options_finish_exit();
