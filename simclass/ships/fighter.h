// Fighters: class fighter, the AI fighter craft of the pirates and the planets, with their
// team-dependent types, their decision, firing under the formation's fire permission, the tumble
// after a heavy hit and their death into a hulk or wreck pieces.
#pragma once

#include <cstdint>

struct class_record;
struct object_description;

// Requested types of the unit kinds "delta", "catapult", "gamma" and "hornisse".
constexpr int32_t FIGHTER_DELTA = 0;
constexpr int32_t FIGHTER_CATAPULT = 5;
constexpr int32_t FIGHTER_GAMMA = 11;
constexpr int32_t FIGHTER_HORNISSE = 12;
// A fighter's ground shadow over a moon stops at this height.
constexpr int32_t FIGHTER_SHADOW_LIMIT = 256000;
// What is left in front of the viewer when a fighter dies.
enum class FighterWreck { none, falling_hulk, drifting_hulk };

// Declares class fighter (parent innership) with its handlers.
void declare_fighter_class();
class_record* fighter_class();

// The type record ("fighter.dat", read once by the game's unit tables), or none before reading or
// for a type outside 0 to 12.
const object_description* fighter_type(int32_t type);

// The type a fighter finally gets for a requested type and its team, given whether the team's super
// variants (team 4's type 4, team 5's type 10) are allowed yet.
int32_t fighter_final_type(int32_t requested, int32_t team, bool super_4, bool super_10);
// The shape file of a type's SHAPE stem for a team: the fourth and fifth characters become the team's
// letters and "a.fsd" follows. False for a stem shorter than five characters, a team outside 1 to 7 or
// too long a name.
bool fighter_shape_name(const char* stem, int32_t team, char* out, int size);
// The wreck a dying fighter leaves: by its depth ahead of the viewer, a surface mission, its height
// and its id.
FighterWreck fighter_wreck_choice(int32_t depth, bool surface, int32_t height, int32_t id);

// A fighter of a requested type under a parent controller at a point in whole metres: its id, or 0.
int32_t new_fighter(int32_t type, int32_t parent, int32_t x, int32_t y, int32_t z);
// The fighter's decision: turns its order into a movement mode; answers the mode.
int32_t fighter_choose_mode(int32_t id);
