// What the mission panels of the strategy screens share: named objects looked up without stopping,
// the record of a mission slot, the slot-18 builds, picking through the controller, the briefing
// screen to start and the mission text shown in a text window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "game/utils/gameutil.h"
#include "gui/core/guiref.h"

struct param_block;

constexpr const char* CONTROLLER_NAME = "Quelm_wars_controller";
constexpr const char* BRIEFING_SCREEN = "Briefing_mission_info";
constexpr const char* BRIEFING2_SCREEN = "Briefing2_mission_info";

// The id that a script name holds, or 0: names built from values are looked up here before anything
// is sent to them, so that a missing object is skipped instead of stopping the program.
int32_t screen_find_object(const char* name);
// Reads the keyword's object name; the reference of the object it names, or none when the keyword is
// missing or the name holds no object.
gui_ref screen_read_object(param_block* block, const char* keyword);
// Reads the keyword's object written in place (GUI_internal_object); none when the keyword is missing.
gui_ref screen_read_internal(int32_t id, param_block* block, const char* keyword);

// Fields of the record of a slot (0 to 5 current, 6 to 11 last, 12 to 17 next, else slot 18).
int16_t slot_type(int slot);
int16_t slot_attacker(int slot);
int16_t slot_sponsor(int slot);
int16_t slot_location(int slot);
int32_t slot_result(int slot);

// The first record of a list (its block offset) from its first record up to the first empty one or
// six records: the index whose record the test accepts, or -1.
int list_find(size_t list, const std::function<bool(size_t record)>& test);

// Fills the slot-18 record: the five fields, empty texts, result offered.
void single_mission_build(int type, int attacker, int defender, int sponsor, int location);

// Asks the controller to pick a slot; only the slots it takes (0 to 5 and 18) are sent.
void screen_pick_mission(int slot);

// Starts the briefing screen for briefing_slot: "Briefing_mission_info" for a current offer that is a
// Defend_Mine not attacked by the aliens, a Capture_Mine, or a Defend_Convoy attacked by neither the
// aliens nor the pirates; "Briefing2_mission_info" for anything else.
void screen_start_briefing();

// "speaker\r\nmessage\r\n" of a slot's record, into out.
void slot_mission_text(int slot, char* out, size_t size);
// Gives a text window the text, wraps it and enables it.
void screen_show_text(int32_t text_window, const char* text);

// GUI_enable or GUI_disable.
void screen_set_enabled(int32_t id, bool enabled);
