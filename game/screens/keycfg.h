// The key configuration page of the options screen: the flight commands with up to three keys each,
// capturing a further key through the swapped-in map "presskey.iom", repeated keys, deletions, the
// default bindings and the player's own input map "player.iom" in the save folder.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "game/screens/keycfgfile.h"

// The binding table's limit: at this count no further key can be captured.
constexpr int KEYCFG_BINDING_LIMIT = 192;
// The number of capturable keys bound while a capture runs.
constexpr int KEYCFG_CAPTURE_KEYS = 127;

// What the page needs of the game's start-up: the strategy screens' actions, registered again when a
// capture ends (which loads their map "strategy.iom"). Without it the page loads the map itself.
struct KeycfgCalls {
    int (*register_strategy_actions)();
};
extern KeycfgCalls keycfg_calls;
void keycfg_calls_reset();

// The page's operations, by their code of the controller's keycfg_fns. Opening the page (or restoring
// its defaults) makes it known to the options screen's tabs.
void keycfg_open();            // 1: the player's map, the names and commands, the list boxes, the buttons
void keycfg_close();           // 0: empties the lists and flushes the four list boxes
void keycfg_load_defaults();   // 9: as open with the default map "sim.iom" (the changed flag kept)
int keycfg_table_full();       // 23: 1 when the binding count is at the limit
void keycfg_begin_capture();   // 7: swaps "presskey.iom" in and binds the capturable keys
void keycfg_cancel_capture();  // 8: ends the capture at the end of the GUI frame
void keycfg_resolve_duplicate(int keep_old);  // 11
void keycfg_delete_binding(int k);            // 13: k = 1, 2 or 3 for the three columns
// 10 with 0: 1 and the 0-based index of the first command without a primary key, else 0.
int keycfg_find_unbound_command(int* index);
// With the pop-up "keycfg_empty_slot" shown: names the command of that index in the pop-up and selects
// its row, scrolled into view, so that the player sees which command needs a key.
void keycfg_show_unbound_command(int index);
// 14: writes "player.iom" (to a temporary file, then renamed over it): 1, or 0 with nothing changed.
int keycfg_save_player_map();
void keycfg_leave_or_switch();          // 10 with a nonzero argument
void keycfg_continue_after_question();  // 21
// 22, and a refused apply: the page stays, so a leave or a tab change asked for before is forgotten.
void keycfg_cancel_leave();
// Greys "add_key" when the selected command has three keys and each delete button whose key is missing.
void keycfg_update_buttons();

// The input callback of every capturable key: the datum is "BN" and the button id.
void keycfg_key_captured(intptr_t datum, int state);
// Run at the end of every GUI frame: ends a capture that is to be ended.
void keycfg_end_capture();

// The page's state for the options screen: the changed flag and the leave-pending flag.
int keycfg_changed();
void keycfg_clear_changed();
void keycfg_set_leave_pending(int pending);

// Read-only views for tests and the options screen.
const std::list<keycfg_binding>& keycfg_bindings();
const std::vector<keycfg_command>& keycfg_commands();
int keycfg_binding_count();
int keycfg_capturing();
// The datum bound to the n-th capturable key (0 to 126), "BN" and its id.
const char* keycfg_capture_datum(int n);
// The action that the n-th capturable key raises in "presskey.iom".
const char* keycfg_capture_action(int n);

// Frees the lists and forgets every flag (at shut-down and between tests).
void keycfg_tidyup();
