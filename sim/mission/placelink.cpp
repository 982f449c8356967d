// The placement's registry: which constructor makes each unit kind, and the constructors of the
// controllers, units and player start that placement calls.
#include "sim/mission/placelink.h"

// Answers two questions for placement: what a unit kind is made of, from the fixed kinds table
// indexed by kind, and who makes it, from the function pointers in place_link. Placement looks a
// kind up with place_kind and passes the row's constructor and type to place_new_unit; teams,
// waves, formations, the wingman and the player go through the other wrappers. Each wrapper tests
// its pointer before the call, so an entry nobody filled gives id 0 or no action. The registry is
// one global, and whatever fills it must run before placement.
PlaceLink place_link = {};

namespace {
// The same type as kind 23 in the table. The swarm rows differ from that row only in count, so
// kind 36 makes ten objects at one point and kind 37 twelve.
constexpr int32_t swarm_alien_type = 14;

// Unit kinds 0 to 37 in order: the keyword table's kinds, then the two swarms.
constexpr PlaceKind kinds[PLACE_KIND_COUNT] = {
    {PLACE_ROTATING_TURRET, 0, 1, false, false, FORMATION_CLASS_UNSET, false},       // pd_cannon
    {PLACE_TURRET, 1, 1, false, false, FORMATION_CLASS_UNSET, false},                // pd_laser
    {PLACE_TURRET, 2, 1, false, false, FORMATION_CLASS_UNSET, false},                // l_cupola
    {PLACE_TANK, 4, 1, false, false, FORMATION_CLASS_MOBILE, false},                 // mobile_sam
    {PLACE_TURRET, 3, 1, false, false, FORMATION_CLASS_UNSET, false},                // lr_sam
    {PLACE_TANK, 0, 1, true, false, FORMATION_CLASS_MOBILE, false},                  // atav
    {PLACE_LANDMINE, 0, 1, false, true, FORMATION_CLASS_MINES, false},               // sd_mines
    {PLACE_FIGHTER, 0, 1, false, false, FORMATION_CLASS_MOBILE, false},              // delta
    {PLACE_FIGHTER, 5, 1, false, false, FORMATION_CLASS_MOBILE, false},              // catapult
    {PLACE_DESTROYER, 0, 1, false, false, FORMATION_CLASS_MOBILE, false},            // astrofortress
    {PLACE_DESTROYER, 6, 1, false, false, FORMATION_CLASS_MOBILE, false},            // flat_top
    {PLACE_TRANSPORT, 0, 1, false, false, FORMATION_CLASS_MOBILE, true},             // assault_transport
    {PLACE_TRANSPORT, 2, 1, false, false, FORMATION_CLASS_MOBILE, true},             // freighter
    {PLACE_TRANSPORT, 1, 1, false, false, FORMATION_CLASS_MOBILE, true},             // onedin
    {PLACE_SPACE_STATION, 0, 1, false, false, FORMATION_CLASS_SATELLITES, false},    // defense_sat1
    {PLACE_SPACE_STATION, 1, 1, false, false, FORMATION_CLASS_SATELLITES, false},    // defense_sat2
    {PLACE_SPACE_STATION, 2, 1, false, false, FORMATION_CLASS_SPACE_TURRET, false},  // space_turret
    {PLACE_SPACE_STATION, 3, 1, false, false, FORMATION_CLASS_UNSET, false},         // space_station
    {PLACE_ALIEN, 9, 1, false, false, FORMATION_CLASS_MOBILE, false},                // blob
    {PLACE_ALIEN, 8, 1, false, false, FORMATION_CLASS_MOBILE, true},                 // humper
    {PLACE_ALIEN, 0, 1, false, false, FORMATION_CLASS_MOBILE, false},                // maggis
    {PLACE_ALIEN, 1, 1, false, false, FORMATION_CLASS_MOBILE, false},                // burrower
    {PLACE_ALIEN, 13, 1, false, false, FORMATION_CLASS_MOBILE, false},               // gobbler
    {PLACE_ALIEN, 14, 1, false, false, FORMATION_CLASS_UNSET, false},                // banger
    {PLACE_ALIEN, 2, 1, false, false, FORMATION_CLASS_MOBILE, false},                // spitter
    {PLACE_ALIEN, 7, 1, false, false, FORMATION_CLASS_MOBILE, true},                 // feeder
    {PLACE_ALIEN, 10, 1, false, false, FORMATION_CLASS_MOBILE, false},               // slugger
    {PLACE_ALIEN, 3, 1, false, false, FORMATION_CLASS_MOBILE, false},                // crawler
    {PLACE_ALIEN, 11, 1, false, false, FORMATION_CLASS_MOBILE, false},               // glowball
    {PLACE_ALIEN, 4, 1, false, false, FORMATION_CLASS_MOBILE, false},                // thunderer
    {PLACE_ALIEN, 6, 1, false, false, FORMATION_CLASS_MOBILE, true},                 // slider
    {PLACE_ALIEN, 12, 1, false, false, FORMATION_CLASS_MOBILE, false},               // crystal
    {PLACE_ALIEN, 15, 1, false, false, FORMATION_CLASS_UNSET, false},                // mother
    {PLACE_FIGHTER, 11, 1, false, false, FORMATION_CLASS_MOBILE, false},             // gamma
    {PLACE_FIGHTER, 12, 1, false, false, FORMATION_CLASS_MOBILE, false},             // hornisse
    {PLACE_DESTROYER, 5, 1, false, false, FORMATION_CLASS_MOBILE, false},            // ishigaki
    {PLACE_ALIEN, swarm_alien_type, 10, false, false, FORMATION_CLASS_UNSET, false},
    {PLACE_ALIEN, swarm_alien_type, 12, false, false, FORMATION_CLASS_UNSET, false},
};
}  // namespace

// Value-initialising sets every pointer to null, the state the wrappers take as empty.
void placelink_reset() { place_link = PlaceLink{}; }

// The range test keeps a kind outside 0 to 37 from indexing past the table; position_unit skips a
// unit whose kind gives null, and the formation tests pass over it.
const PlaceKind* place_kind(int32_t kind) { return kind >= 0 && kind < PLACE_KIND_COUNT ? &kinds[kind] : nullptr; }

int32_t place_new_unit(PlaceConstructor constructor, int32_t type, int32_t parent, const int32_t point[3])
{
    // The number is tested before it indexes the array: PLACE_CONSTRUCTOR_COUNT itself is one past
    // the last entry. position_unit takes the 0 as a unit that was not made, so it is not reported
    // as a primary object.
    if (constructor < 0 || constructor >= PLACE_CONSTRUCTOR_COUNT || !place_link.unit[constructor])
        return 0;
    return place_link.unit[constructor](type, parent, point[0], point[1], point[2]);
}

int32_t place_create_team(int32_t team, int32_t orders)
{
    // Placement keeps this id as the parent of the team's waves, and position_wave also uses it as
    // the seed that spreads the formations.
    return place_link.create_team ? place_link.create_team(team, orders) : 0;
}

int32_t place_new_wave(int32_t team, int32_t type, int32_t number)
{
    return place_link.new_wave ? place_link.new_wave(team, type, number) : 0;
}

int32_t place_new_formation(int32_t parent, int32_t type)
{
    return place_link.new_formation ? place_link.new_formation(parent, type) : 0;
}

void place_set_building_base(int32_t formation, int32_t wave)
{
    // position_surface_base calls this before it loads the world file, because the buildings join
    // as they are read.
    if (place_link.set_building_base)
        place_link.set_building_base(formation, wave);
}

int32_t place_new_wingman(int32_t ship_type) { return place_link.new_wingman ? place_link.new_wingman(ship_type) : 0; }

void place_player(const int32_t position[3], const int32_t angles[3], int32_t team)
{
    // The position is in world units here, while place_new_unit takes whole metres.
    if (place_link.place_player_ship)
        place_link.place_player_ship(position, angles, team);
}
