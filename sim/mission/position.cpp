// Mission placement: the player's ship type and where every team, wave, formation and unit starts.
#include "sim/mission/position.h"

#include <cstdint>

#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "engine/objects/object.h"
#include "engine/world/worldfile.h"
#include "game/arcade/arcmissions.h"
#include "game/arcade/optionset.h"
#include "game/shell/flightlink.h"
#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game/utils/setpaths.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "sim/ground/owground.h"
#include "sim/mission/missgen.h"
#include "sim/mission/orbat.h"
#include "sim/mission/placelink.h"

namespace {
// Puts a mission's forces on the map from the two force tables, the mission record and the
// distances of position.dat. position_mission runs the stages in a fixed order: the defenders set
// the centre in state, the attackers are placed around it, and the player's start is usually
// measured from it. Both sides are built from team to wave to formation to unit, each controller
// being the parent of the next. Points are whole metres held inside the area by clamp_axis; the
// player's start is in world units. Formations and units spread out through position_offset, a
// direction table stepped by a counter, plus random scatter.
constexpr const char* module_name = "position";
constexpr const char* table_file = "position.dat";
constexpr const char* bases_file = "bases.dat";

constexpr int direction_count = 27;
// Row i is taken for the counter values whose sum with the seed id gives i modulo 27.
constexpr int8_t directions[direction_count][3] = {
    {0, 1, 0},  {-1, -1, 0}, {0, 1, -1},  {1, 0, -1}, {1, 0, 0},   {-1, 0, 1}, {1, 0, 1},  {-1, -1, -1}, {0, -1, 1},
    {-1, 0, 0}, {0, 0, 1},   {1, 1, 0},   {-1, 1, 0}, {-1, -1, 1}, {0, 1, 1},  {1, -1, 0}, {1, -1, 1},   {-1, 1, -1},
    {-1, 1, 1}, {0, -1, -1}, {-1, 0, -1}, {1, 1, -1}, {0, -1, 0},  {1, 1, 1},  {0, 0, 0},  {1, -1, -1},  {0, 0, -1},
};
constexpr int32_t scatter_divisor = 5;
constexpr int32_t counter_last = direction_count - 1;
constexpr int32_t discarded_draw_high = 40;
constexpr int32_t bought_distance = 250;

// Wave types of new_wave and formation types of new_formation.
constexpr int32_t wave_core = 0;
constexpr int32_t wave_combat = 1;
constexpr int32_t base_wave_number = -1;
constexpr int32_t formation_combat = 2;
constexpr int32_t formation_installations = 3;
constexpr int32_t formation_capture = 4;
constexpr int32_t formation_convoy = 5;
constexpr int32_t formation_hunter = 6;
constexpr int32_t formation_defenders = 7;
constexpr int32_t formation_attackers = 8;

// Team orders of create_team.
constexpr int32_t orders_none = 0;
constexpr int32_t orders_hold_ground = 1;
constexpr int32_t orders_escort = 4;
constexpr int32_t orders_raid_ground = 5;
constexpr int32_t orders_attack = 6;
constexpr int32_t orders_intercept = 7;

// The pirates' team: its defence satellites keep their height on a surface.
constexpr int32_t pirate_team = 3;
// Stands in a point's y for "on the ground", not for a height of one metre below zero.
// position_formation carries it unchanged to the units.
constexpr int32_t ground_height_marker = -1;

// Defender layout numbers.
constexpr int32_t surface_height_step = 200;
// With the step above and the base below, this gives five heights: 800, 1000, 1200, 1400 and 1600
// metres.
constexpr int32_t surface_height_steps = 4;
constexpr int32_t surface_height_base = 800;
// The scatter divided by this gives the number of steps either way: a scatter of 1000 gives 10, so
// later waves lie within 1000 metres in steps of 100, and combat waves, before their own offset,
// within 2000 in steps of 200. A scatter below 100 gives 0 steps and no spread.
constexpr int32_t space_scatter_unit = 100;
constexpr int32_t space_scatter_step = 100;
constexpr int32_t combat_scatter_step = 200;
constexpr int32_t surface_grid_step = 500;
constexpr int32_t surface_grid_reach = 4;
// Attacker layout numbers.
constexpr int32_t attacker_grid_step = 3000;
constexpr int32_t attacker_grid_reach = 2;

// The pirate base's layout (metres).
constexpr int32_t mine_pitch = 25;
constexpr int32_t mine_row_z = 2000;
constexpr int32_t mine_jitter = 5;
constexpr int32_t satellite_height_limit = 400;
constexpr int32_t space_turret_z = 1850;
constexpr int32_t bought_z = 1000;

// The player's start (world units and angle units).
constexpr int32_t surface_start_height = -1000;
constexpr int32_t defend_mine_start_height = -1001;
constexpr int32_t near_start_distance = 2048000;
constexpr int32_t far_start_distance = 4096000;
constexpr int32_t convoy_start_distance = -512000;
constexpr int32_t pirate_start_distance = 5120000;
constexpr int32_t quarter_turn = 16380;
constexpr int32_t half_turn = 32760;
constexpr int32_t final_start_limit = 12288000;

// The recon missions' scan codes by alien age.
constexpr int32_t recon_young_age = 2, recon_middle_age = 10;
constexpr int32_t recon_young = 2, recon_middle = 11, recon_old = 4;
constexpr int32_t research_young_age = 6, research_middle_age = 16;
constexpr int32_t research_young = 10, research_middle = 4, research_old = 12;

// The arcade mission record keeps the player's ship type (signed 8-bit) in the speaker text's second byte.
constexpr size_t arcade_ship_type_byte = MR_SPEAKER + 1;

enum class Layout { space, surface };
enum class Joins { none, defenders, attackers };

// The row of a mission type decides, through the orders, which formation types the sides get and,
// through the layout, which formulas give their coordinates.
struct MissionPlan {
    int32_t defender_orders;
    int32_t attacker_orders;
    Layout layout;
};

// Team orders and layouts by mission type 1 to 12.
constexpr MissionPlan plans[MISSION_TYPE_LAST + 1] = {
    {orders_none, orders_none, Layout::space},
    {orders_hold_ground, orders_raid_ground, Layout::surface},  // defend mine
    {orders_hold_ground, orders_raid_ground, Layout::surface},  // capture mine
    {orders_escort, orders_intercept, Layout::space},           // attack convoy
    {orders_escort, orders_attack, Layout::space},              // defend convoy
    {orders_hold_ground, orders_raid_ground, Layout::surface},  // attack infestation
    {orders_escort, orders_attack, Layout::space},              // attack pirate base
    {orders_escort, orders_intercept, Layout::space},           // intercept convoy
    {orders_escort, orders_intercept, Layout::space},           // intercept mine
    {orders_hold_ground, orders_none, Layout::surface},         // intercept infestation
    {orders_escort, orders_attack, Layout::space},              // recon
    {orders_escort, orders_attack, Layout::space},              // research recon
    {orders_escort, orders_attack, Layout::space},              // final encounter
};

// Rows are indexed by mission type without a check of their own; position_mission has already
// passed the type through plan_of. at_origin wins over fixed_height: the height then stays 0.
struct PlayerStart {
    Joins joins;
    bool at_origin;     // else around the defenders' centre
    bool fixed_height;  // y is `height` instead of the centre's
    int32_t height;
    int32_t z_offset;
    int32_t yaw;
};

// The player's start by mission type 1 to 12.
constexpr PlayerStart starts[MISSION_TYPE_LAST + 1] = {
    {Joins::none, false, false, 0, 0, 0},
    {Joins::defenders, false, true, defend_mine_start_height, 0, quarter_turn},
    {Joins::attackers, false, true, surface_start_height, 0, quarter_turn},
    {Joins::attackers, false, false, 0, near_start_distance, half_turn},
    {Joins::defenders, false, false, 0, convoy_start_distance, 0},
    {Joins::attackers, false, true, surface_start_height, 0, quarter_turn},
    {Joins::attackers, true, false, 0, pirate_start_distance, half_turn},
    {Joins::attackers, false, false, 0, near_start_distance, half_turn},
    {Joins::attackers, false, false, 0, near_start_distance, half_turn},
    {Joins::none, false, false, 0, 0, 0},
    {Joins::attackers, false, false, 0, near_start_distance, half_turn},
    {Joins::attackers, false, false, 0, far_start_distance, half_turn},
    {Joins::attackers, false, false, 0, far_start_distance, half_turn},
};

// Kept between calls. The table stays loaded from one mission to the next, while position_mission
// sets the teams anew and clears the defenders' centre first.
struct PositionState {
    PositionTable table = {};
    bool loaded = false;
    int32_t defender_team = 0;
    int32_t attacker_team = 0;
    PlacePoint defender_centre = {};
    PlacePoint attacker_first = {};
};
PositionState state;

[[noreturn]] void check_failed(int line) { stop("%s %d", module_name, line); }

// Takes 64 bits so that a sum can be clamped before it is narrowed. With a half size of 10000 and
// a margin of 500 the limit is 9500, and 12000 becomes 9500. check_values keeps the margin below
// the half size, so the limit is at least 1.
int32_t clamp_axis(int64_t value)
{
    const int32_t limit = state.table.half_size - state.table.margin;
    return static_cast<int32_t>(value < -limit ? -limit : value > limit ? limit : value);
}

int32_t held_to_32_bits(int64_t value)
{
    return static_cast<int32_t>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}

// A wave's place along z, some spacings from a start; wave numbers and counts come from the data, so
// the product is taken wide and held to 32 bits (the area's clamp follows later).
int32_t wave_z(int64_t steps, int32_t spacing, int32_t offset) { return held_to_32_bits(steps * spacing + offset); }

int32_t point_axis(const PlacePoint& point, int axis) { return axis == 0 ? point.x : axis == 1 ? point.y : point.z; }

int32_t to_world(int32_t metres) { return held_to_32_bits(static_cast<int64_t>(metres) * UNITS_PER_METRE); }

// What each value of "position.dat" may be: the random ranges of the placement span at most 65,536
// values, and every sum of points, spreads and scatter stays far inside 32 bits.
struct ValueBound {
    const char* name;
    int32_t low;
    int32_t high;
};
constexpr int32_t bound = 32767;
constexpr int32_t unbounded = 0x7FFFFFFF;
constexpr ValueBound value_bounds[POSITION_TABLE_VALUES] = {
    {"the wave spacing", 0, bound},
    {"the formation spread", 0, bound},
    {"the unit spread", 0, bound},
    {"the half size", 1, bound},
    {"the margin", 0, bound},
    {"the stations' minimum", -unbounded, unbounded},
    {"the stations' maximum", -unbounded, unbounded},
    {"the first waves' lowest height", -bound, bound},
    {"the first waves' highest height", -bound, bound},
    {"the later waves' lowest height", -bound, bound},
    {"the later waves' highest height", -bound, bound},
    {"the scatter", 0, bound},
};
// These two index value_bounds and the values as read, so they must move with the order of the
// table's numbers.
constexpr int half_size_value = 3;
constexpr int margin_value = 4;

// Stops on the first value out of its range, before anything reaches state. The second test needs
// two values together: a margin equal to the half size would shrink the area to a single point.
void check_values(const int32_t* values)
{
    for (int i = 0; i < POSITION_TABLE_VALUES; ++i)
        if (values[i] < value_bounds[i].low || values[i] > value_bounds[i].high)
            stop("%s - %s: %s %d is not %d to %d", module_name, table_file, value_bounds[i].name, values[i],
                 value_bounds[i].low, value_bounds[i].high);
    if (values[margin_value] >= values[half_size_value])
        stop("%s - %s: the margin %d leaves nothing of the half size %d", module_name, table_file, values[margin_value],
             values[half_size_value]);
}

void read_table()
{
    fileio_path* const data = fileio_define_path("", data_root);
    fileio_file* const file = data ? sfopen(data, table_file, "rb") : nullptr;
    fileio_free_path(data);
    if (!file)
        stop("Can't open file %s in %s at %d", table_file, module_name, __LINE__);
    int32_t values[POSITION_TABLE_VALUES];
    int count = 0;
    // Ends at twelve numbers or at the first one that cannot be read; count tells the two apart.
    while (count < POSITION_TABLE_VALUES && sfread_int(file, &values[count]))
        ++count;
    sfclose(file);
    // A short table would leave distances unset: the placement could not keep units inside the area.
    if (count < POSITION_TABLE_VALUES)
        stop("%s - %s holds %d of its %d numbers", module_name, table_file, count, POSITION_TABLE_VALUES);
    check_values(values);
    PositionTable& t = state.table;
    // The order is the file's and must match value_bounds row for row; a swap would check a number
    // against one range and store it under another name.
    int32_t* const fields[POSITION_TABLE_VALUES] = {
        &t.wave_spacing, &t.formation_spread, &t.unit_spread, &t.half_size, &t.margin,     &t.station_min,
        &t.station_max,  &t.first_low,        &t.first_high,  &t.later_low, &t.later_high, &t.scatter,
    };
    for (int i = 0; i < POSITION_TABLE_VALUES; ++i)
        *fields[i] = values[i];
    state.loaded = true;
}

const MissionPlan& plan_of(int32_t type)
{
    if (type < 1 || type > MISSION_TYPE_LAST)
        check_failed(__LINE__);
    return plans[type];
}

int32_t team_orders(int32_t team)
{
    // The orders are the message's return value; the local only gives the message an address to
    // take and is not read afterwards.
    intptr_t argument = 0;
    return send_message1(team, sim_selector(SEL_GET_ORDERS), reinterpret_cast<intptr_t>(&argument));
}

int32_t team_number(int32_t team) { return send_message0(team, sim_selector(SEL_GET_TEAM)); }

// A controller's position in whole metres.
PlacePoint position_in_metres(int32_t id)
{
    // Starts at zero, so a controller that writes nothing counts as standing at the origin.
    int32_t v[3] = {0, 0, 0};
    send_message1(id, sim_selector(SEL_GET_POSITION), reinterpret_cast<intptr_t>(v));
    // The shift rounds down, also below zero: one world unit under 0 becomes -1 metre, not 0.
    return {v[0] >> METRE_SHIFT, v[1] >> METRE_SHIFT, v[2] >> METRE_SHIFT};
}

// The next entry is found from the current one after the visit, so visit must not remove or free
// its item. A return inside a visitor only skips to the next item.
template <typename Visit>
void each_item(const ListNode* list, Visit visit)
{
    if (!list)
        return;
    for (void* item = list_next(nullptr, list); item; item = list_next(item, list))
        visit(item);
}

// Makes the objects of one unit entry at the point; sends the mission controller the last one made
// when the entry is primary.
void position_unit(const orbat_unit& unit, int32_t formation, PlacePoint point)
{
    const PlaceKind* const kind = place_kind(unit.kind);
    if (!kind)
        return;
    if (kind->ground_level)
        point.y = 0;
    const int32_t at[3] = {point.x, point.y, point.z};
    int32_t id = 0;
    for (int32_t i = 0; i < kind->count; ++i)
        id = place_new_unit(kind->constructor, kind->type, kind->without_parent ? 0 : formation, at);
    // A unit that was not made is no primary object: counting it would leave the mission unwinnable.
    if (unit.primary && id)
        send_message1(gamecon_id, sim_selector(SEL_NEW_PRIMARY_CHILD), id);
}

int32_t position_formation(int32_t parent, int32_t type, const orbat_formation* formation, PlacePoint point)
{
    const int32_t controller = place_new_formation(parent, type);
    // Units take consecutive rows of directions from a random start, so 27 units pass before a
    // direction comes round again. The parent's id is the seed.
    int32_t counter = random_in_range(0, counter_last);
    each_item(formation->units, [&](void* item) {
        PlacePoint at = position_offset(parent, point, counter++, state.table.unit_spread);
        // position_offset has shifted and scattered y as well, so the marker is put back for each
        // unit.
        if (point.y == ground_height_marker)
            at.y = ground_height_marker;
        position_unit(*static_cast<const orbat_unit*>(item), controller, at);
    });
    return controller;
}

// The formation type of a wave's file formation under the team's orders.
int32_t file_formation_type(int32_t orders, const orbat_formation* formation)
{
    // The same formation gets another type under other orders: one with a freighter is a convoy
    // under escort, a capture formation when raiding the ground and a plain combat formation when
    // intercepting.
    switch (orders) {
    case orders_hold_ground:
        return formation_unit_class(formation) == FORMATION_CLASS_MOBILE ? formation_combat : formation_defenders;
    case orders_escort: return formation_has_cargo(formation) ? formation_convoy : formation_combat;
    case orders_raid_ground: return formation_has_cargo(formation) ? formation_capture : formation_combat;
    case orders_attack: return formation_attackers;
    default: return formation_combat;
    }
}

// The formation type of a bought formation under the team's orders.
int32_t bought_formation_type(int32_t orders, const orbat_formation* formation)
{
    if (orders == orders_hold_ground)
        return file_formation_type(orders, formation);
    return formation_combat;
}

// Under orders to hold the ground, defence satellites of a team other than the pirates are put on the
// ground by their class.
void mark_ground_height(int32_t orders, int32_t team, const orbat_formation* formation, PlacePoint* point)
{
    if (orders == orders_hold_ground && formation_unit_class(formation) == FORMATION_CLASS_SATELLITES &&
        team != pirate_team)
        point->y = ground_height_marker;
}

int32_t position_wave(int32_t team, const orbat_wave* wave, PlacePoint point)
{
    // Runs on through the file formations, their bought companions and the leftovers without a
    // break, so formations placed one after the other take different directions.
    int32_t k = random_in_range(0, counter_last);
    const int32_t controller = place_new_wave(team, wave->number <= 0 ? wave_combat : wave_core, wave->number);
    const int32_t orders = team_orders(team);
    const int32_t number = team_number(team);
    const int32_t spread = state.table.formation_spread;
    // Bought formations are dealt out one to each file formation, and the loop below takes those
    // left over. With 3 from the file and 5 bought, three go in pairs and the last two stand
    // around the wave's own point.
    void* bought = wave->bought ? list_next(nullptr, wave->bought) : nullptr;
    each_item(wave->formations, [&](void* item) {
        const auto* const formation = static_cast<const orbat_formation*>(item);
        PlacePoint at = position_offset(team, point, k++, spread);
        mark_ground_height(orders, number, formation, &at);
        position_formation(controller, file_formation_type(orders, formation), formation, at);
        if (!bought)
            return;
        const auto* const extra = static_cast<const orbat_formation*>(bought);
        // Measured from the file formation's point, with 250 metres along each axis the direction
        // names and up to 50 more or less on every axis.
        PlacePoint near = position_offset(team, at, k++, bought_distance);
        mark_ground_height(orders, number, extra, &near);
        position_formation(controller, bought_formation_type(orders, extra), extra, near);
        bought = list_next(bought, wave->bought);
    });
    for (; bought; bought = list_next(bought, wave->bought)) {
        const auto* const extra = static_cast<const orbat_formation*>(bought);
        position_formation(controller, bought_formation_type(orders, extra), extra,
                           position_offset(team, point, k++, spread));
    }
    return controller;
}

int32_t position_surface_base(int32_t team)
{
    // Made even when there is no folder or file to read, since waves with number -1 join it later.
    const int32_t wave = place_new_wave(team, wave_core, base_wave_number);
    const int32_t formation = place_new_formation(wave, formation_installations);
    // Must come before load_worldfile: buildings join the formation and wave that are set at the
    // time they are read.
    place_set_building_base(formation, wave);
    if (const fileio_path* const heights = owground_height_folder()) {
        // Opened only to learn whether the file is there; load_worldfile is given the folder and
        // the name, not this handle.
        if (fileio_file* const file = sfopen(heights, bases_file, "rb")) {
            sfclose(file);
            load_worldfile(heights, bases_file, nullptr);
        }
    }
    // position_defenders reads the wave's position as the defenders' centre right after this, so
    // the update must follow the loading.
    send_message0(wave, sim_selector(SEL_POSITION_UPDATE));
    return wave;
}

void position_base_wave(int32_t team, const orbat_wave* wave, int32_t base_wave)
{
    int32_t counter = random_in_range(0, counter_last);
    const PlacePoint base = position_in_metres(base_wave);
    each_item(wave->formations, [&](void* item) {
        const auto* const formation = static_cast<const orbat_formation*>(item);
        const PlacePoint at = position_offset(team, base, counter++, state.table.formation_spread);
        // Any class makes a combat formation here, while file_formation_type asks for the mobile
        // class. Turrets give no class, so a formation of turrets alone becomes defenders.
        const int32_t type =
            formation_unit_class(formation) != FORMATION_CLASS_NONE ? formation_combat : formation_defenders;
        position_formation(base_wave, type, formation, at);
    });
}

int32_t count_mines(const force_table& force)
{
    int32_t mines = 0;
    each_item(force.waves, [&](void* wave) {
        each_item(static_cast<const orbat_wave*>(wave)->formations, [&](void* formation) {
            const auto* const f = static_cast<const orbat_formation*>(formation);
            // Counts all units of the formation, whatever their own kind: the first unit with a
            // class decided what the formation is.
            if (formation_unit_class(f) == FORMATION_CLASS_MINES)
                each_item(f->units, [&](void*) { ++mines; });
        });
    });
    return mines;
}

// Lays the mines in rows in front of the pirate base; the number of rows.
int32_t lay_mine_grid(int32_t mines)
{
    // Whole-number division throughout, so the grid can hold fewer mines than were counted: 11
    // mines give 11 / 2 = 5 rows and 11 / 5 = 2 columns, ten in all. 30 mines give 10 rows of 3,
    // and 40 give 10 rows of 4.
    int32_t rows = mines < 12 ? mines / 2 : mines < 40 ? mines / 3 : mines / 4;
    // Fewer than two mines make no full row: a single one still stands in a row of its own.
    if (rows == 0)
        rows = mines > 0 ? 1 : 0;
    if (rows == 0)
        return 0;
    const int32_t columns = mines / rows;
    // Centres the grid on 0: ten rows start at 25 * -9 / 2 = -112 and end at 113. The jitter of 5
    // is well under half the pitch, so neighbouring mines stay at least 15 metres apart.
    int32_t x = mine_pitch * (1 - rows) / 2;
    for (int32_t r = 0; r < rows; ++r, x += mine_pitch) {
        int32_t y = mine_pitch * (1 - columns) / 2;
        for (int32_t c = 0; c < columns; ++c, y += mine_pitch) {
            const int32_t dx = random_in_range(-mine_jitter, mine_jitter);
            const int32_t dy = random_in_range(-mine_jitter, mine_jitter);
            const int32_t dz = random_in_range(-mine_jitter, mine_jitter);
            const int32_t at[3] = {x + dx, y + dy, mine_row_z + dz};
            place_new_unit(PLACE_LANDMINE, 0, 0, at);
        }
    }
    return rows;
}

void position_pirate_base(int32_t team)
{
    const int32_t wave = place_new_wave(team, wave_core, base_wave_number);
    const int32_t formation = place_new_formation(wave, formation_installations);
    const int32_t origin[3] = {0, 0, 0};
    const int32_t base = place_new_unit(PLACE_PIRATE_BASE, 0, formation, origin);
    if (base)
        send_message1(gamecon_id, sim_selector(SEL_NEW_PRIMARY_CHILD), base);
    send_message0(formation, sim_selector(SEL_POSITION_UPDATE));
    send_message0(wave, sim_selector(SEL_POSITION_UPDATE));
    // The number of rows serves as the first counter, so the formations' directions depend on the
    // mine count rather than on a draw; the scatter is still random.
    int32_t counter = lay_mine_grid(count_mines(defender_force));
    const int32_t spread = state.table.formation_spread;
    each_item(defender_force.waves, [&](void* item) {
        each_item(static_cast<const orbat_wave*>(item)->formations, [&](void* f) {
            const auto* const formation_entry = static_cast<const orbat_formation*>(f);
            const int32_t unit_class = formation_unit_class(formation_entry);
            PlacePoint at;
            int32_t type = formation_defenders;
            if (unit_class == FORMATION_CLASS_SATELLITES) {
                at = position_offset(wave, {0, 0, 0}, counter, spread);
                // The offset can lift a satellite by the whole formation spread, so its height is
                // held to 400 metres either way.
                at.y = at.y < -satellite_height_limit  ? -satellite_height_limit
                       : at.y > satellite_height_limit ? satellite_height_limit
                                                       : at.y;
            } else if (unit_class == FORMATION_CLASS_SPACE_TURRET) {
                at = position_offset(wave, {0, 0, space_turret_z}, counter, spread);
            } else if (unit_class == FORMATION_CLASS_MOBILE) {
                at = position_offset(wave, {0, 0, 0}, counter, spread);
                type = formation_combat;
            } else {
                // Mines are already in the grid, and a formation without a class has no place
                // here. Neither uses up a counter.
                return;
            }
            position_formation(wave, type, formation_entry, at);
            ++counter;
        });
    });
    // A second pass, so the purchases take the directions after all the file's formations; every
    // wave's purchases gather around the same point in front of the base.
    each_item(defender_force.waves, [&](void* item) {
        each_item(static_cast<const orbat_wave*>(item)->bought, [&](void* f) {
            const PlacePoint at = position_offset(wave, {0, 0, bought_z}, counter++, spread);
            position_formation(wave, formation_combat, static_cast<const orbat_formation*>(f), at);
        });
    });
}

int32_t count_arriving_waves(const force_table& force)
{
    int32_t count = 0;
    each_item(force.waves, [&](void* wave) { count += static_cast<const orbat_wave*>(wave)->number > 0; });
    return count;
}

int32_t side_team(const uint8_t* record, size_t field) { return side_to_team(mission_field(record, field)); }

int32_t position_defenders(const uint8_t* record, int32_t type)
{
    const PositionTable& t = state.table;
    const MissionPlan& plan = plan_of(type);
    int32_t k = random_in_range(0, counter_last);
    const int32_t arriving = count_arriving_waves(defender_force);
    const int32_t team = place_create_team(side_team(record, MR_DEFENDER), plan.defender_orders);
    if (!defender_force.waves)
        return team;
    if (type == MISSION_ATTACK_PIRATE_BASE) {
        position_pirate_base(team);
        return team;
    }
    const bool surface = plan.layout == Layout::surface;
    int32_t base_wave = 0;
    if (surface) {
        base_wave = position_surface_base(team);
        if (base_wave)
            state.defender_centre = position_in_metres(base_wave);
    }
    const int32_t S = t.scatter;
    // The lowest z allowed, the negative of clamp_axis's limit: a margin of 500 and a half size of
    // 10000 give -9500.
    const int32_t edge = t.margin - t.half_size;
    // With three arriving waves, a spacing of 2000 and an edge of -9500, wave 1 stands at 2 * 2000
    // - 9500 = -5500; the formula further down puts wave 2 at -7500 and wave 3 at -9500, on the
    // edge. Later waves therefore start further back.
    const int32_t near_z = wave_z(static_cast<int64_t>(arriving) - 1, t.wave_spacing, edge);
    each_item(defender_force.waves, [&](void* item) {
        const auto* const wave = static_cast<const orbat_wave*>(item);
        if (wave->number != 1)
            return;
        PlacePoint at;
        if (surface) {
            at.x = random_in_range(-S, S);
            at.y = surface_height_step * random_in_range(0, surface_height_steps) + surface_height_base;
            at.z = random_in_range(-S, S);
        } else {
            at.x = random_in_range(-S, S);
            at.y = random_in_range(-S, S);
            at.z = near_z;
            // The attackers and the player are measured from this point; of several waves numbered
            // 1 the last one counts.
            state.defender_centre = at;
        }
        position_wave(team, wave, position_clamp(at));
    });
    const int32_t s = S / space_scatter_unit;
    each_item(defender_force.waves, [&](void* item) {
        const auto* const wave = static_cast<const orbat_wave*>(item);
        if (wave->number == 1)
            return;
        if (wave->number == base_wave_number) {
            // Only a surface mission has a base to stand around; in space such a wave is not placed.
            if (base_wave)
                position_base_wave(team, wave, base_wave);
            return;
        }
        PlacePoint at;
        if (surface) {
            at.x = surface_grid_step * random_in_range(-surface_grid_reach, surface_grid_reach);
            at.y = surface_height_step * random_in_range(0, surface_height_steps) + surface_height_base;
            at.z = surface_grid_step * random_in_range(-surface_grid_reach, surface_grid_reach);
        } else if (wave->number > 0) {
            at.x = space_scatter_step * random_in_range(-s, s);
            at.y = space_scatter_step * random_in_range(-s, s);
            at.z = wave_z(static_cast<int64_t>(arriving) - wave->number, t.wave_spacing, edge);
        } else {
            at.x = combat_scatter_step * random_in_range(-s, s);
            at.y = combat_scatter_step * random_in_range(-s, s);
            at.z = near_z;
            // Combat waves share near_z, so each is moved a whole wave spacing in a direction that
            // changes from one to the next.
            at = position_offset(0, at, k++, t.wave_spacing);
        }
        position_wave(team, wave, position_clamp(at));
    });
    return team;
}

// Plus or minus the distance by a coin (1 for plus).
int32_t coin_sign() { return random_in_range(0, 1) == 1 ? 1 : -1; }

int32_t position_attackers(const uint8_t* record, int32_t type)
{
    const PositionTable& t = state.table;
    const MissionPlan& plan = plan_of(type);
    // The result is dropped, but the call moves the random sequence on by one; without it the
    // later draws would come out differently.
    random_in_range(0, discarded_draw_high);
    // Intercepting an infestation makes no attacking team: its waves would have no team to lead them.
    if (plan.attacker_orders == orders_none)
        return 0;
    const int32_t team = place_create_team(side_team(record, MR_ATTACKER), plan.attacker_orders);
    if (!attacker_force.waves)
        return team;
    const bool surface = plan.layout == Layout::surface;
    const PlacePoint C = state.defender_centre;
    const int32_t spacing = t.wave_spacing;
    each_item(attacker_force.waves, [&](void* item) {
        const auto* const wave = static_cast<const orbat_wave*>(item);
        if (wave->number != 1)
            return;
        PlacePoint at;
        if (surface) {
            // One of the four corners of a square around the centre: with a spacing of 2000 and
            // the centre at 0, x and z are each 2000 or -2000.
            at.x = held_to_32_bits(static_cast<int64_t>(C.x) + coin_sign() * spacing);
            at.y = random_in_range(t.first_low, t.first_high);
            at.z = held_to_32_bits(static_cast<int64_t>(C.z) + coin_sign() * spacing);
        } else {
            at = {C.x, C.y, held_to_32_bits(static_cast<int64_t>(C.z) + spacing)};
        }
        at = position_clamp(at);
        position_wave(team, wave, at);
        // The second pass measures space waves from here, so the waves numbered 1 must all be
        // placed before it starts.
        state.attacker_first = at;
    });
    int32_t m = 0;
    each_item(attacker_force.waves, [&](void* item) {
        const auto* const wave = static_cast<const orbat_wave*>(item);
        if (wave->number == 1)
            return;
        const PlacePoint A = state.attacker_first;
        PlacePoint at;
        if (surface) {
            // Drawn in a statement of its own: within one expression C++ does not fix which of two
            // calls runs first, and the sign and the distance could swap draws.
            const int32_t x_sign = coin_sign();
            at.x = held_to_32_bits(static_cast<int64_t>(C.x) + x_sign * random_in_range(spacing, 2 * spacing));
            at.y = random_in_range(t.later_low, t.later_high);
            const int32_t z_sign = coin_sign();
            at.z = held_to_32_bits(static_cast<int64_t>(C.z) + z_sign * random_in_range(spacing, 2 * spacing));
        } else {
            at.x = A.x + attacker_grid_step * random_in_range(-attacker_grid_reach, attacker_grid_reach);
            at.y = A.y + attacker_grid_step * random_in_range(-attacker_grid_reach, attacker_grid_reach);
            // Counts later waves in file order, not by their numbers: the first stands one spacing
            // beyond the first wave, the second two.
            at.z = wave_z(static_cast<int64_t>(m) + 1, spacing, A.z);
        }
        ++m;
        position_wave(team, wave, position_clamp(at));
    });
    return team;
}

void player_join_team(int32_t team)
{
    const int32_t formation = place_new_formation(team, formation_hunter);
    send_message1(formation, sim_selector(SEL_NEW_CHILD), player_ship_id);
}

void position_player_start(int32_t type)
{
    // Comes before the return below, so a mission that gives the player no start still gets its
    // wingman.
    if (campaign_read_i32(CS_WINGMAN_FLAG))
        wingman_id = place_new_wingman(campaign_read_i16(CS_PLAYER_SHIP_TYPE));
    const PlayerStart& start = starts[type];
    if (start.joins == Joins::none)
        return;
    const PlacePoint C = state.defender_centre;
    const int64_t z = start.at_origin ? start.z_offset : static_cast<int64_t>(C.z) * UNITS_PER_METRE + start.z_offset;
    // With its offset of 4096000 the final encounter allows a centre of at most 8192000 world
    // units along z.
    if (type == MISSION_FINAL_ENCOUNTER && z > final_start_limit)
        check_failed(__LINE__);
    const int32_t position[3] = {
        start.at_origin ? 0 : to_world(C.x),
        start.at_origin      ? 0
        : start.fixed_height ? start.height
                             : to_world(C.y),
        held_to_32_bits(z),
    };
    const int32_t angles[3] = {0, start.yaw, 0};
    const bool defenders = start.joins == Joins::defenders;
    player_join_team(defenders ? state.defender_team : state.attacker_team);
    place_player(position, angles, defenders ? state.attacker_team : state.defender_team);
    if (type == MISSION_RECON || type == MISSION_R_AND_D_RECON)
        position_recon_target(type);
}
}  // namespace

PlacePoint position_clamp(PlacePoint point) { return {clamp_axis(point.x), clamp_axis(point.y), clamp_axis(point.z)}; }

PlacePoint position_offset(int32_t seed, PlacePoint point, int32_t counter, int32_t distance)
{
    const int64_t sum = static_cast<int64_t>(seed) + counter;
    // The remainder keeps the sum's sign in C++, so it is lifted and reduced again: a sum of -1
    // gives -1, then 26. A sum of 35 gives row 8.
    const int row = static_cast<int>((sum % direction_count + direction_count) % direction_count);
    // A fifth of the distance either way. For 500 metres in row 8, (0, -1, 1), from the point (0,
    // 0, 1000), x falls within 100 of 0, y between -600 and -400 and z between 1400 and 1600. Row
    // 24 has no direction, so only the scatter moves the point.
    const int32_t reach = distance / scatter_divisor;
    int64_t out[3];
    for (int axis = 0; axis < 3; ++axis)
        out[axis] =
            static_cast<int64_t>(point_axis(point, axis)) + static_cast<int64_t>(distance) * directions[row][axis];
    for (int axis = 0; axis < 3; ++axis)
        out[axis] += random_in_range(-reach, reach);
    return {clamp_axis(out[0]), clamp_axis(out[1]), clamp_axis(out[2])};
}

int32_t formation_unit_class(const orbat_formation* formation)
{
    int32_t found = FORMATION_CLASS_NONE;
    // Stops later units from changing the class once one has given it. A pd_cannon gives none, so
    // with a delta after it the formation is mobile.
    bool decided = false;
    each_item(formation->units, [&](void* item) {
        const PlaceKind* const kind = place_kind(static_cast<const orbat_unit*>(item)->kind);
        if (decided || !kind || kind->formation_class == FORMATION_CLASS_UNSET)
            return;
        found = kind->formation_class;
        decided = true;
    });
    return found;
}

int32_t formation_has_cargo(const orbat_formation* formation)
{
    // Any unit is enough, not just the first with a class: one freighter among fighters makes a
    // cargo formation.
    int32_t cargo = 0;
    each_item(formation->units, [&](void* item) {
        const PlaceKind* const kind = place_kind(static_cast<const orbat_unit*>(item)->kind);
        if (kind && kind->cargo)
            cargo = 1;
    });
    return cargo;
}

int32_t position_recon_code(int32_t mission_type, int32_t alien_age)
{
    // The age limits belong to the younger group: recon gives 2 up to age 2, 11 at ages 3 to 10
    // and 4 from 11; research recon gives 10 up to age 6, 4 up to 16 and 12 after.
    if (mission_type == MISSION_RECON)
        return alien_age <= recon_young_age ? recon_young : alien_age <= recon_middle_age ? recon_middle : recon_old;
    if (mission_type == MISSION_R_AND_D_RECON)
        return alien_age <= research_young_age    ? research_young
               : alien_age <= research_middle_age ? research_middle
                                                  : research_old;
    return -1;
}

void position_recon_target(int32_t mission_type)
{
    const int32_t code = position_recon_code(mission_type, missgen_alien_age());
    if (code >= 0)
        send_message1(player_ship_id, getsym("recon_target"), code);
}

// position_player_start reads the ship type for the wingman, so this has to run before
// position_mission to have an effect there.
void position_pick_ship_type(const uint8_t*)
{
    if (!(option_flags & SHIP_SELECT))
        return;
    // The arcade missions are counted from 0, as the turn is (the campaign's arcade table).
    const int turn = campaign_read_i16(CS_CAMPAIGN_TURN);
    if (turn < 0 || turn >= arcade_mission_count())
        return;
    const size_t record = mission_record_offset(CS_ARCADE_MISSIONS, turn);
    // The signed cast turns a byte of 255 into -1, which fails the range test, so the ship type
    // already in the campaign state stays.
    const int8_t ship_type = static_cast<int8_t>(campaign_read_u8(record + arcade_ship_type_byte));
    if (ship_type >= 0 && ship_type < LOADOUT_SHIP_COUNT)
        campaign_write_i16(CS_PLAYER_SHIP_TYPE, ship_type);
}

void position_load_table()
{
    if (!state.loaded)
        read_table();
}

void position_mission(const uint8_t* record)
{
    position_load_table();
    const int32_t type = mission_field(record, MR_TYPE);
    // Called only for its stop: a bad type ends here, before any controller is made.
    plan_of(type);
    // Each mission starts from its own defenders: a table without a first wave starts at the origin.
    state.defender_centre = {};
    state.defender_team = position_defenders(record, type);
    state.attacker_team = position_attackers(record, type);
    Symbol* const register_enemy = getsym("register_enemy");
    // Each side is told about the other, which needs both ids, so it waits until both sides are
    // placed.
    send_message1(state.defender_team, register_enemy, state.attacker_team);
    send_message1(state.attacker_team, register_enemy, state.defender_team);
    position_player_start(type);
}

const PositionTable& position_table() { return state.table; }
PlacePoint position_defender_centre() { return state.defender_centre; }

// Clears loaded too, so the next mission reads position.dat again.
void position_reset_for_tests() { state = PositionState{}; }
