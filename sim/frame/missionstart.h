// Mission start: the detail settings, the one-time set-up, the class declarations and the objects of
// a new flight.
#pragma once

#include <cstddef>
#include <cstdint>

struct ListNode;

// detail_flags bits.
constexpr uint32_t DETAIL_LENS_FLARES = 0x1;
constexpr uint32_t DETAIL_STARFIELD = 0x2;
constexpr uint32_t DETAIL_TRAILS = 0x4;
constexpr uint32_t DETAIL_FLASH_EXTRAS = 0x8;
constexpr uint32_t DETAIL_SPACE_MIST = 0x40;
constexpr uint32_t DETAIL_SCREEN_FLASHES = 0x80;
constexpr uint32_t DETAIL_SHOCK_WAVE = 0x100;

constexpr int TEAM_COUNT = 8;
// The fatal stop of a slot or record a flight cannot fly ("%s %d" with this line).
constexpr int32_t MISSION_CHECK_LINE = 759;
// The fatal stop when no mission controller can be made ("%s %d" with this line).
constexpr int32_t MISSION_CONTROLLER_LINE = 820;

// The mission record being flown (the campaign's bytes), none outside a flight.
extern uint8_t* current_mission;
// The one-time set-up has run (never cleared).
extern int32_t sim_init_done;
// The detail settings of the mission start (all bits set at program start).
extern uint32_t detail_flags;
extern int32_t billboard_step;
extern int32_t wreckage_level;
extern int32_t stardust_count;
// The units of each team (0 to 7) and the mission's primary objects: made on the first mission, kept.
extern ListNode* team_list[TEAM_COUNT];
extern ListNode* primary_list;
// Nonzero once the first flight frame of a mission is to play the arrival.
extern int32_t gate_in_pending;

// A mission record's 16-bit field (little-endian).
int16_t mission_field(const uint8_t* record, size_t offset);
// 1 for the two places without a moon, 98 and 99, whose flights take the space screen settings and
// detail level; 0 for every other location, the intercepts near a mine (100 to 157) among them, whose
// flights take the moon's.
int32_t location_takes_space_settings(int16_t location);
// The record a slot names for the flight frame's look-up (slots 0 to 17; any other value slot 18).
uint8_t* mission_record_of_slot(int16_t slot);

// Writes the detail settings for detail level 0 to 6.
void sim_apply_detail_level(int32_t level);
// The vector font's cell for a screen size.
void vector_font_cell(uint32_t width, uint32_t height, int32_t* cell_width, int32_t* cell_height);
// The 2D clip window and the 3D view window over the whole screen.
void sim_full_screen_window();
// Declares the sim classes in their order (once per program run).
void sim_declare_classes();
// The one-time set-up of the first flight of a run.
void sim_init_once(const uint8_t* record);
// Turns the mission of a slot (0 to 5, or 18) into a flyable world; other slots and empty records stop.
void sim_start_mission(int16_t slot);
// The named cameras, the chase camera and the viewer (the mission start's steps 23 and 24).
void sim_make_cameras();

// Tests: forget the one-time set-up and the lists (their memory is freed).
void missionstart_reset();
