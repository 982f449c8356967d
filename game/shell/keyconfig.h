// The key-configuration page of the options screen: the player's bindings in four list boxes, key
// capture, duplicates and "player.iom".
#pragma once

#include <cstdint>

void keycfg_open();
void keycfg_close();
void keycfg_load_defaults();
// 1 when the binding table is full.
int32_t keycfg_table_full();
void keycfg_begin_capture();
void keycfg_cancel_capture();
// Called at the end of every GUI frame: finishes a capture that ended.
void keycfg_end_capture();
void keycfg_resolve_duplicate(int32_t keep_old);
void keycfg_delete_binding(int32_t column);
void keycfg_update_buttons();
// 1 and the index of the first command without a primary binding, else 0.
int32_t keycfg_find_unbound_command(int32_t* index);
// Writes "player.iom": 1 on success.
int32_t keycfg_save_player_map();
void keycfg_leave_or_switch();
void keycfg_continue_after_question();
void keycfg_cancel_leave();
