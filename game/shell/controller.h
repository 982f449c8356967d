// The screen controller: the one script object "Quelm_wars_controller" (class GUI_Controller) whose
// selectors the screens' actions send to change the campaign, save and load, move between screens
// and enter and leave the flight.
#pragma once

#include <cstdint>

#include "game/shell/gameopts.h"

struct class_record;

constexpr int SITUATION_ICON_COUNT = 70;

// The controller's object id, recorded by its create.
extern int32_t controller_object;
// The mission slot that the briefing screens show: -1, 0 to 5 or 18.
extern int16_t briefing_slot;
// The slot whose situation icon is highlighted.
extern int16_t highlight_slot;
// Per situation icon: its state (0 none, 1 a next-turn threat, 2 a current offer) and its slot (-1 none).
extern int32_t situation_icon_state[SITUATION_ICON_COUNT];
extern int16_t situation_icon_slot[SITUATION_ICON_COUNT];
// The memory-card screen's two selections.
extern int32_t memory_card_selection[2];
// The player ship type before the last pick_ship.
extern int16_t previous_ship_type;
// 1 from enter_sim until debrief: the flight's first frame starts the mission.
extern int32_t sim_start_flag;

extern class_record* gui_controller_class;

// Declares the thirty screen classes in their order, then GUI_Controller with its selectors,
// then interns the music selectors' names.
void gui_controller_register();

// Puts every value above back as at program start (between tests).
void controller_reset();

// Called before each frame of the screens: while the hub or the start screen is shown whole (entered, no
// pop-up over it), tells the next thing pending in a pop-up of its own, one a frame at most: on the hub a
// turn's autosave that could not be written, then a hall of fame that could not be written; on either a
// player's file that was found damaged and kept aside. The pop-up is entered after the screen's own
// regions, so it lies above them from the first frame it shows; its OK gives the screen back, and the
// next frame tells the next.
void controller_tell_pending();

// The handlers, by selector.
int32_t controller_fd_read(int32_t id, intptr_t file, intptr_t, intptr_t);
int32_t controller_create(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t controller_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t controller_pick_mission(int32_t id, intptr_t slot, intptr_t, intptr_t);
int32_t controller_pick_level(int32_t id, intptr_t code, intptr_t, intptr_t);
int32_t controller_pick_ship(int32_t id, intptr_t type, intptr_t, intptr_t);
int32_t controller_accept_mission(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t controller_choose_mission(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t controller_preempt_mission(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t controller_enter_sim(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t controller_debrief(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t controller_update_strat(int32_t id, intptr_t kind, intptr_t, intptr_t);
int32_t controller_weapon_text(int32_t id, intptr_t object, intptr_t, intptr_t);
int32_t controller_exit_game(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t controller_save_game(int32_t id, intptr_t object, intptr_t, intptr_t);
// The answer to the question a save into a slot that holds a game asks: nonzero saves the game asked
// about (and tells how it went), 0 keeps the slot as it is.
int32_t controller_confirm_save(int32_t id, intptr_t answer, intptr_t, intptr_t);
int32_t controller_load_game(int32_t id, intptr_t object, intptr_t, intptr_t);
int32_t controller_int_text(int32_t id, intptr_t group, intptr_t index, intptr_t);
int32_t controller_change_controller(int32_t id, intptr_t flag, intptr_t, intptr_t);
int32_t controller_get_fame_name(int32_t id, intptr_t entry, intptr_t object, intptr_t);
int32_t controller_get_game_name(int32_t id, intptr_t object, intptr_t mode, intptr_t);
int32_t controller_set_hud_config(int32_t id, intptr_t layout, intptr_t, intptr_t);
int32_t controller_control_music(int32_t id, intptr_t code, intptr_t, intptr_t);
int32_t controller_set_music_volume(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t controller_set_midi_format(int32_t id, intptr_t format, intptr_t, intptr_t);
int32_t controller_init_screen(int32_t id, intptr_t code, intptr_t, intptr_t);
int32_t controller_update_screen(int32_t id, intptr_t code, intptr_t argument, intptr_t);
int32_t controller_exit_screen(int32_t id, intptr_t code, intptr_t, intptr_t);
int32_t controller_set_memory_cards(int32_t id, intptr_t code, intptr_t value, intptr_t);
int32_t controller_position_mouse(int32_t id, intptr_t x, intptr_t y, intptr_t);
int32_t controller_keycfg_fns(int32_t id, intptr_t code, intptr_t argument, intptr_t);
