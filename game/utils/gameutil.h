// Game utilities shared by the campaign, the screens and the flight: teams, input maps, research queries and stages.
#pragma once

#include <cstddef>
#include <cstdint>

struct fileio_path;

// Side codes of a mission record and the flight's team numbers.
constexpr int16_t SIDE_MERCURY = 0;
constexpr int16_t SIDE_VENUS = 1;
constexpr int16_t SIDE_EARTH = 2;
constexpr int16_t SIDE_MARS = 3;
constexpr int16_t SIDE_UPN = 100;
constexpr int16_t SIDE_ALIENS = 101;
constexpr int16_t SIDE_PIRATES = 102;

constexpr int16_t TEAM_UPN = 1;
constexpr int16_t TEAM_ALIENS = 2;
constexpr int16_t TEAM_PIRATES = 3;
constexpr int16_t TEAM_MERCURY = 4;
constexpr int16_t TEAM_VENUS = 5;
constexpr int16_t TEAM_EARTH = 6;
constexpr int16_t TEAM_MARS = 7;

// -1 until the first input-map swap has looked for the player's own map; then 1 or 0 for the run.
extern int16_t player_map_present;
// "io_maps" below Data and "save" below Main, made by the first swap.
extern fileio_path* io_maps_path;
extern fileio_path* save_path;
// Set by the cheat screen and the screen controller: every research project counts as complete.
extern int32_t research_all_complete;
// Set by the cheat screen when it forces the aliens: the progress stage is always 3.
extern int32_t alien_stage_override;

// The team of a mission record's side; other codes come back unchanged.
int16_t side_to_team(int16_t side);

// The input-map calls of iomap_swap; tests point them at fakes.
// try_load (when set) loads the player's own map without stopping: -1 and the fault's text when the
// file is damaged.
struct IomapCalls {
    int (*load)(const fileio_path* path, const char* name);
    void (*unload)(const char* name);
    int (*try_load)(const fileio_path* path, const char* name, char* why, size_t why_size);
};
extern IomapCalls iomap_calls;
void iomap_calls_reset();

// Unloads one input map and loads another (either may be none); "sim.iom" stands for the player's own
// "player.iom" from the save folder when that exists. The save folder below Main is made when missing.
// A damaged player's map is named on the error output, renamed "player.iom.damaged" and the default
// "sim.iom" used instead for the rest of the run. Any other map that cannot be loaded stops the program.
void iomap_swap(const char* unload_name, const char* load_name);

// Tries the player's own map as a flight would load it (and unloads it again): a damaged one is named,
// kept aside as "player.iom.damaged" and 1 returned; else 0. The keys page asks before it shows the map.
int player_map_set_aside_if_damaged();

// 1 when the file opens for reading through the path, else 0.
int file_exists_in(const fileio_path* path, const char* name);

// Research queries: a project outside 0 to 17 counts as complete and never as in development.
int rd_project_complete(int project);
int rd_project_active(int project);

// 1 when the team's super variant of the unit type may appear at the current campaign turn.
int super_variant_available(int team, int unit_type);
// Nonzero when a selectable item of the preparation screens is available.
int research_allows(int item);
// The aliens' progress stage for a progress index 0 to 15.
int16_t progress_stage(int index);

// Frees the two paths and forgets the player's map and the flags (at shut-down and between tests).
void gameutil_tidyup();
