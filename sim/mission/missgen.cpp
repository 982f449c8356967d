// Mission generation: the two sides' levels, wave files, points and purchases for the selected mission.
#include "sim/mission/missgen.h"

#include <cstdio>
#include <cstring>

#include "engine/files/fileio.h"
#include "game/screens/cheats.h"
#include "game/strategy/offers.h"
#include "game/texts/genstr.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "sim/mission/arrivals.h"
#include "sim/mission/diflevel.h"
#include "sim/mission/missfile.h"
#include "sim/mission/orbat.h"
#include "sim/mission/pricelist.h"

namespace {
// Builds the two forces of a mission from its campaign record in two steps. missgen_load_tables
// clears the earlier mission, opens the folder, reads the difficulty tables and, where aliens may
// appear, the alien ones, and settles the levels. missgen_generate_forces then loads the wave
// tables, the points and the price lists, and hands each force with its prices to
// missgen_purchase. missgen_free releases the tables of both steps but keeps the remembered file
// names, which carry over from mission to mission.
constexpr int16_t last_offer_slot = 5;
// These indexes must agree with missgen_pick_levels, which writes the attacker's level to out[0]
// and the defender's to out[1].
constexpr int attacker_side = 0;
constexpr int defender_side = 1;
constexpr int remembered_limit = 32;

constexpr const char* diflevel_file = "diflevel.dat";
constexpr const char* arrivals_file = "arrivals.dat";
constexpr const char* cheat_arrivals_file = "arrival2.dat";
constexpr const char* deferrals_file = "deferals.dat";
constexpr const char* points_file = "points.dat";

// A table's own name and the name a "turn" line last sent it to.
struct Remembered {
    // The search key, which stays as first stored; only current is rewritten.
    char base[MISSION_FILE_NAME_SIZE];
    char current[MISSION_FILE_NAME_SIZE];
};

struct MissgenState {
    int32_t levels[2] = {-1, -1};
    int32_t points[2] = {0, 0};
    price_list prices[2] = {};
    Remembered remembered[remembered_limit] = {};
    int remembered_count = 0;
};
MissgenState state;

Remembered* find_remembered(const char* base)
{
    for (int i = 0; i < state.remembered_count; ++i)
        if (std::strcmp(state.remembered[i].base, base) == 0)
            return &state.remembered[i];
    return nullptr;
}

void remember(const char* base, const char* current)
{
    Remembered* entry = find_remembered(base);
    if (!entry) {
        // A table still under its own name needs no entry, so only moved tables use up the 32
        // places. An entry that exists is rewritten even when the name goes back to base.
        if (std::strcmp(base, current) == 0)
            return;
        if (state.remembered_count == remembered_limit)
            missfile_check_failed(__LINE__);
        entry = &state.remembered[state.remembered_count++];
        std::snprintf(entry->base, MISSION_FILE_NAME_SIZE, "%s", base);
    }
    std::snprintf(entry->current, MISSION_FILE_NAME_SIZE, "%s", current);
}

int32_t team_of(int16_t side) { return side_to_team(side); }

fileio_file* open_remembered(const char* base, char* name)
{
    // The caller gets its own copy, because remember can rewrite the entry's text.
    std::snprintf(name, MISSION_FILE_NAME_SIZE, "%s", missgen_remembered_name(base));
    return missfile_open(name, __LINE__);
}

void read_alien_tables()
{
    // The cheat changes only the arrivals; the deferrals come from the same file either way.
    const char* const arrivals = alien_choice ? cheat_arrivals_file : arrivals_file;
    fileio_file* file = missfile_open(arrivals, __LINE__);
    missgen_read_arrivals(file, arrivals);
    sfclose(file);
    file = missfile_open(deferrals_file, __LINE__);
    missgen_read_deferrals(file, deferrals_file);
    sfclose(file);
}

void load_side(const char* base, int32_t level, force_table* force, int32_t type)
{
    // A side without a file gets -1, whatever level was picked for it.
    force->level = base ? level : -1;
    if (!base)
        return;
    char name[MISSION_FILE_NAME_SIZE];
    fileio_file* file = open_remembered(base, name);
    // The file goes in by address because reading can move on to another table. The file closed
    // and the name remembered below are those left after the read.
    load_coreorbat_table(&file, level, force, name, type);
    sfclose(file);
    remember(base, name);
}

void read_points()
{
    fileio_file* const file = missfile_open(points_file, __LINE__);
    missgen_read_points(file, points_file, state.levels, state.points);
    sfclose(file);
}

void read_prices(int side, int32_t team)
{
    // Freed even when the team has no price list, so that the earlier mission's prices do not
    // remain.
    free_orbat_table(&state.prices[side]);
    const char* const base = missgen_price_list_file(team);
    if (!base)
        return;
    char name[MISSION_FILE_NAME_SIZE];
    fileio_file* file = open_remembered(base, name);
    missgen_read_price_list(&file, name, state.levels[side], team, &state.prices[side]);
    sfclose(file);
    remember(base, name);
    // The points come from read_points, which must already have run for this mission.
    state.prices[side].points = state.points[side];
}

const char* convoy_attack_file(int32_t team)
{
    if (team == TEAM_PIRATES)
        return "aconvoyp.dat";
    return team == TEAM_ALIENS ? "aconvoya.dat" : "aconvoyi.dat";
}
}  // namespace

mission_facts missgen_mission(int16_t slot)
{
    // Slots 0 to 5 are the current offers; any other number selects the single mission record.
    const size_t record =
        slot >= 0 && slot <= last_offer_slot ? mission_record_offset(CS_CURRENT_OFFERS, slot) : CS_SINGLE_MISSION;
    return {campaign_read_i16(record + MR_TYPE), campaign_read_i16(record + MR_ATTACKER),
            campaign_read_i16(record + MR_DEFENDER), campaign_read_i16(record + MR_LOCATION)};
}

int32_t missgen_alien_age()
{
    // The arrival turn itself is age 1: an arrival on turn 10 gives age 3 on turn 12. Before the
    // arrival the age is 0 or less.
    return campaign_read_i16(CS_CAMPAIGN_TURN) - campaign_read_i16(CS_ALIEN_ARRIVAL_TURN) + 1;
}

int32_t missgen_alien_state() { return campaign_read_i32(CS_ALIEN_STATE); }

void missgen_choose_wave_files(const mission_facts& mission, const char* out[2])
{
    const int32_t attacker_team = team_of(mission.attacker);
    const int32_t defender_team = team_of(mission.defender);
    const char*& attacker = out[attacker_side];
    const char*& defender = out[defender_side];
    // The types that name only a defender leave the attacker without a file. The defender needs no
    // such default, since each mission type below sets it.
    attacker = nullptr;
    switch (mission.type) {
    case MISSION_DEFEND_MINE:
        attacker = attacker_team == TEAM_ALIENS ? "aalp_1_4.dat" : "amoon_s.dat";
        defender = "dmoonsi.dat";
        break;
    case MISSION_CAPTURE_MINE:
        attacker = "sponcore.dat";
        defender = mission.location == LOCATION_DEEP_SPACE ? "dmoonspi.dat" : "dmoonsi.dat";
        break;
    case MISSION_ATTACK_CONVOY: defender = "dconvoy.dat"; break;
    case MISSION_DEFEND_CONVOY:
        attacker = convoy_attack_file(attacker_team);
        defender = "dconvoy.dat";
        break;
    case MISSION_ATTACK_INFESTATION:
    case MISSION_INTERCEPT_INFESTATION:
        // The attacker can go without a file here although missgen_pick_levels looked up a level
        // for it; load_side then sets that force's level to -1.
        attacker = mission.attacker == SIDE_UPN ? nullptr : "sponcore.dat";
        defender = "da.dat";
        break;
    case MISSION_ATTACK_PIRATE_BASE: defender = "dbasep.dat"; break;
    case MISSION_INTERCEPT_CONVOY: defender = convoy_attack_file(defender_team); break;
    case MISSION_INTERCEPT_MINE: defender = defender_team == TEAM_ALIENS ? "aals_1_4.dat" : "dinterm.dat"; break;
    case MISSION_RECON:
    case MISSION_FINAL_ENCOUNTER: defender = "dafrecon.dat"; break;
    case MISSION_R_AND_D_RECON: defender = "ardrecon.dat"; break;
    default: missfile_check_failed(__LINE__);
    }
}

const char* missgen_price_list_file(int32_t team)
{
    // Without a file read_prices returns early, and missgen_purchase is called with the list as
    // free_orbat_table left it.
    if (team == TEAM_UPN)
        return nullptr;
    if (team == TEAM_ALIENS)
        return "asorb_10.dat";
    return team == TEAM_PIRATES ? "pisuporb.dat" : "inso1_13.dat";
}

void missgen_load_tables(int16_t slot)
{
    // Nothing of an earlier mission may stand in for this one's tables.
    missgen_free();
    const mission_facts mission = missgen_mission(slot);
    // Must follow missgen_free, which closes the folder.
    missfile_open_folder();
    fileio_file* const file = missfile_open(diflevel_file, __LINE__);
    missgen_read_diflevel(file, diflevel_file);
    sfclose(file);
    // The single mission slot holds what the cheat screen builds: any type between any sides, so its wave
    // files may name alien kinds with neither side the aliens (a recon), and those need the tables too.
    const bool single_mission = slot < 0 || slot > last_offer_slot;
    if (single_mission || team_of(mission.attacker) == TEAM_ALIENS || team_of(mission.defender) == TEAM_ALIENS)
        read_alien_tables();
    const bool key_offer = slot == campaign_read_i16(CS_PRIORITY_SLOT);
    // Needs the difficulty tables read above; a turn that they do not cover stops here.
    missgen_pick_levels(mission.type, campaign_read_i16(CS_CAMPAIGN_TURN), key_offer, state.levels);
    attacker_force_level = static_cast<int16_t>(state.levels[attacker_side]);
    defender_force_level = static_cast<int16_t>(state.levels[defender_side]);
}

void missgen_generate_forces(int16_t slot)
{
    // An open folder is taken as the sign that missgen_load_tables has run; missgen_free closes it
    // again.
    if (!missfile_folder())
        missfile_check_failed(__LINE__);
    const mission_facts mission = missgen_mission(slot);
    const char* files[2];
    missgen_choose_wave_files(mission, files);
    // Freed here as well, so that a second call without a new load does not build on the forces of
    // the first.
    free_wave_table(&defender_force);
    free_wave_table(&attacker_force);
    load_side(files[defender_side], state.levels[defender_side], &defender_force, mission.type);
    load_side(files[attacker_side], state.levels[attacker_side], &attacker_force, mission.type);
    // The points come before the prices, because read_prices copies them into each list, and the
    // purchases need both.
    read_points();
    read_prices(attacker_side, team_of(mission.attacker));
    read_prices(defender_side, team_of(mission.defender));
    missgen_purchase(&attacker_force, &state.prices[attacker_side]);
    missgen_purchase(&defender_force, &state.prices[defender_side]);
}

void missgen_free()
{
    missgen_free_arrivals();
    free_deferral_table();
    free_wave_table(&attacker_force);
    free_wave_table(&defender_force);
    // The same mark that load_side gives a side without a table.
    attacker_force.level = -1;
    defender_force.level = -1;
    free_orbat_table(&state.prices[attacker_side]);
    free_orbat_table(&state.prices[defender_side]);
    missfile_close_folder();
    missgen_free_difficulty();
}

// Levels and points outlive missgen_free: they keep the last mission's values until the next load
// and the next generation write them.
const int32_t* missgen_levels() { return state.levels; }
const int32_t* missgen_points() { return state.points; }
price_list* missgen_price_lists() { return state.prices; }

const char* missgen_remembered_name(const char* base)
{
    // The result is either the entry's own text, which a later remember can change, or the base
    // pointer passed in.
    const Remembered* const entry = find_remembered(base);
    return entry ? entry->current : base;
}

void missgen_reset_for_tests()
{
    // Comes first, because overwriting the state would lose what the price lists still hold.
    missgen_free();
    state = MissgenState{};
}
