// The key-configuration page, not built yet: each operation holds the least its callers need.
#include "game/shell/keyconfig.h"

#include "game/shell/guiport.h"

// Stands for reading the player's map into the page.
void keycfg_open() {}

// Stands for freeing the page's lists.
void keycfg_close() {}

// Stands for reading the default bindings again.
void keycfg_load_defaults() {}

// Stands for the binding count check: the table is never full.
int32_t keycfg_table_full() { return 0; }

// Stands for starting a key capture.
void keycfg_begin_capture() {}

// Stands for cancelling a capture: the capture pop-up is closed.
void keycfg_cancel_capture() { gui_send("assign_key", "GUI_exit"); }

// Stands for the end of a capture at the end of a GUI frame: no capture runs.
void keycfg_end_capture() {}

// Stands for resolving a duplicate binding.
void keycfg_resolve_duplicate(int32_t) {}

// Stands for deleting a binding of the selected command.
void keycfg_delete_binding(int32_t) {}

// Stands for greying the page's buttons.
void keycfg_update_buttons() {}

// Stands for the search for a command without a primary binding: there is none.
int32_t keycfg_find_unbound_command(int32_t*) { return 0; }

// Stands for writing "player.iom": nothing is written, so the apply fails.
int32_t keycfg_save_player_map() { return 0; }

// Stands for leaving the page or switching its tab.
void keycfg_leave_or_switch() {}

// Stands for going on after a save question.
void keycfg_continue_after_question() {}

// Stands for cancelling a pending leave.
void keycfg_cancel_leave() {}
