// The placement's registry: which constructor makes each unit kind, and the constructors of the
// controllers, units and player start that placement calls. The sim classes fill the constructor
// entries at program start (tests fill them with recording constructors); an entry left empty makes
// nothing, so a unit or controller whose class is not there is skipped.
#pragma once

#include <cstdint>

// The unit constructors, one per unit class family.
enum PlaceConstructor : int32_t {
    PLACE_ROTATING_TURRET,
    PLACE_TURRET,
    PLACE_TANK,
    PLACE_LANDMINE,
    PLACE_FIGHTER,
    PLACE_DESTROYER,
    PLACE_TRANSPORT,
    PLACE_SPACE_STATION,
    PLACE_ALIEN,
    PLACE_PIRATE_BASE,
    PLACE_CONSTRUCTOR_COUNT
};

// Every unit constructor gets the unit's type, its parent controller and its point in whole metres;
// turrets read x and z only, a landmine neither type nor parent, the pirate base no type. The new
// unit's id, or 0.
using PlaceUnitConstructor = int32_t (*)(int32_t type, int32_t parent, int32_t x, int32_t y, int32_t z);

struct PlaceLink {
    PlaceUnitConstructor unit[PLACE_CONSTRUCTOR_COUNT];
    // A team controller of a team id 1 to 7 with its team orders.
    int32_t (*create_team)(int32_t team, int32_t orders);
    // A wave (type 0 core, 1 combat) under a team, with its arrival number.
    int32_t (*new_wave)(int32_t team, int32_t type, int32_t number);
    // A formation of a formation type under a controller.
    int32_t (*new_formation)(int32_t parent, int32_t type);
    // The formation and wave that buildings read from a world file join.
    void (*set_building_base)(int32_t formation, int32_t wave);
    // The wingman flying a player ship type.
    int32_t (*new_wingman)(int32_t ship_type);
    // Puts the player's ship at a position (world units) with angles (16-bit, pitch, yaw, roll); the
    // team controller's team becomes the ship's announced enemy.
    void (*place_player_ship)(const int32_t position[3], const int32_t angles[3], int32_t team);
};
extern PlaceLink place_link;

// Empties the registry: every constructor makes nothing.
void placelink_reset();

// Unit kinds beyond the keyword table that only placement knows: a swarm of ten and of twelve aliens.
constexpr int32_t PLACE_KIND_SWARM_10 = 36;
constexpr int32_t PLACE_KIND_SWARM_12 = 37;
constexpr int32_t PLACE_KIND_COUNT = 38;

// Formation classes: a formation takes the class of its first unit whose kind has one.
constexpr int32_t FORMATION_CLASS_UNSET = -1;  // the kind gives no class
constexpr int32_t FORMATION_CLASS_NONE = 0;
constexpr int32_t FORMATION_CLASS_MOBILE = 1;
constexpr int32_t FORMATION_CLASS_SATELLITES = 2;
constexpr int32_t FORMATION_CLASS_MINES = 3;
constexpr int32_t FORMATION_CLASS_SPACE_TURRET = 4;

// How a unit kind is made and what it makes of its formation.
struct PlaceKind {
    PlaceConstructor constructor;
    int32_t type;
    int32_t count;            // objects made at the same point
    bool ground_level;        // always at height 0
    bool without_parent;      // made without its formation as parent
    int32_t formation_class;  // FORMATION_CLASS_*
    bool cargo;               // a transport or an alien carrier
};
// The entry of a unit kind 0 to 37, or none.
const PlaceKind* place_kind(int32_t kind);

// Calls an entry of the registry; 0 (or nothing) when the entry is empty.
int32_t place_new_unit(PlaceConstructor constructor, int32_t type, int32_t parent, const int32_t point[3]);
int32_t place_create_team(int32_t team, int32_t orders);
int32_t place_new_wave(int32_t team, int32_t type, int32_t number);
int32_t place_new_formation(int32_t parent, int32_t type);
void place_set_building_base(int32_t formation, int32_t wave);
int32_t place_new_wingman(int32_t ship_type);
void place_player(const int32_t position[3], const int32_t angles[3], int32_t team);
