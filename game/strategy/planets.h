// Planets, moons and mines: the inner planets' stability, strength and secession, the outer planets' moons,
// the pool of mines on them, and the chart tables that move stability.
#pragma once

#include <cstdint>

struct fileio_path;

constexpr int PLANET_MERCURY = 0;
constexpr int PLANET_VENUS = 1;
constexpr int PLANET_EARTH = 2;
constexpr int PLANET_MARS = 3;

// Mine sizes and moon site kinds.
constexpr int16_t MINE_MINOR = 1;
constexpr int16_t MINE_MAJOR = 2;
// A moon's mine slot: no mine, or a mine destroyed for the rest of the campaign.
constexpr int16_t MOON_NO_MINE = -1;
constexpr int16_t MOON_MINE_DESTROYED = 101;
// An owner or list entry that names nothing.
constexpr int16_t NO_OWNER = -1;

// Rows of the chart table.
enum ChartRow : int {
    CHART_MINE_GAINED = 0,
    CHART_MINE_DESTROYED = 1,
    CHART_PRIORITY_FAILED = 2,
    CHART_PRIORITY_SUCCEEDED = 3,
    CHART_MISSION_FAILED = 4,
    CHART_MISSION_SUCCEEDED = 5,
    CHART_PLANET_SECEDED = 6,
    CHART_ALIEN_ATTACKS = 7,
    CHART_OFFERS = 8,
    CHART_THRESHOLDS = 10,
};
constexpr int CHART_ROWS = 11;
constexpr int CHART_COLUMNS = 10;
constexpr int CONTRIB_SIZE = 20;
constexpr int PLANET_STABILITY_LIMIT = 20;

extern int16_t charts[CHART_ROWS][CHART_COLUMNS];
extern int16_t contrib[CONTRIB_SIZE][CONTRIB_SIZE];

// The "strategy" folder below Data, defined on first use.
fileio_path* strategy_folder();

// Readers: "charts.dat" and "contrib.dat" (strategy folder), "planets.dat" (language folder). Each draws
// nothing but planets_read, which draws one threshold column per inner planet.
void charts_read();
void contrib_read();
void planets_read();
// Empties every outer planet's moon list, every planet's mine list and every mine slot.
void planets_clear_lists();
// Deals the mines of a new campaign (after planets_read).
void allocate_mines();

// The description texts read with the planets and moons (empty when none was read).
const char* planet_description(int planet);
const char* outer_planet_description(int planet);
const char* moon_description(int moon);

// Planet operations; a planet outside 0 to 3 gives 0 or is left alone, and so is a seceded one.
int planet_stability(int planet);
int planet_threshold(int planet);
int planet_mine_strength(int planet);
int planet_strength(int planet);
int planet_contribution(int planet);
int strat_total_contribution();
int planet_change_stability(int planet, int row);
void planet_set_stability(int planet, int value);
void planet_set_threshold(int planet, int value);
void planet_set_modifier(int planet, int value);
void planet_set_bonus(int planet, int value);
int planet_check_secession(int planet);
void planet_record_history(int planet);
// 1 when the mine went into the planet's mine list; 0 when the list is full (the mine is dropped with a
// line on standard error) or the planet is not one.
int planet_add_mine(int planet, int mine);
void planet_remove_mine(int planet, int mine);

// Mine operations; a slot outside 0 to 57 or a free slot gives 0 or -1 or is left alone.
int mine_add(int owner, int moon, int size);
int mine_owner(int mine);
int mine_moon(int mine);
int mine_size(int mine);
int mine_working_size(int mine);
int mine_is_infested(int mine);
int mine_infest(int mine);
void mine_clear_infestation(int mine);
void mine_set_owner(int mine, int owner);
int mine_destroy(int mine);

// Moon and outer planet operations.
int moon_find(const char* name);
int moon_site_kind(int moon);
int moon_mine_slot(int moon);
int moon_outer_planet(int moon);
void moon_link_mine(int moon, int mine);
void moon_mark_destroyed(int moon);
int moon_mission_state(int moon);
int outer_planet_activity(int planet);
int outer_planet_find(const char* name);

// Frees the description texts and the strategy folder and clears the tables (at shut-down and between tests).
void planets_tidyup();
