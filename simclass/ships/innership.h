// AI-flown ships: class innership, the base of the fighters, the wingman, destroyers and transports,
// which takes damage, slows after a heavy hit and blows up into wreck pieces of its team.
#pragma once

#include <cstdint>

struct class_record;
struct shape;

constexpr int32_t SHIP_TEAM_COUNT = 8;
constexpr int32_t WRECK_PIECE_COUNT = 3;
// The explosion flash of a destroyed ship: colour and size.
constexpr int32_t INNERSHIP_BANG_COLOUR = 1;
constexpr int32_t INNERSHIP_BANG_SIZE = 10;

// Declares class innership (parent ship) and empties the wreck shape table.
void declare_innership_class();
// The HUD contact kind of every AI ship.
constexpr int32_t AI_SHIP_CONTACT_KIND = 7;
// A new AI ship joins the flight: attached to the world, its creation in the replay stream, on its team's
// list (teams 0 to 7) and the collision list, queued as a HUD contact, and filed with its controller.
void innership_join_flight(int32_t id, int32_t team, int32_t parent);
class_record* innership_class();

// The two letters of a team id (team 0 and ids outside 0 to 7: two blanks) that shape names carry.
const char* team_letters(int32_t team);

// Loads the three wreck pieces "owrk<letters><1 to 3>.fsd" of a team 1 to 7 once; other ids do
// nothing. The pieces stay for the program's run.
void load_wreck_shapes(int32_t team);
// The team's wreck pieces, or none when they are not all loaded.
shape* const* wreck_shapes(int32_t team);

// Handlers the AI ship classes extend.
int32_t innership_hit(int32_t id, intptr_t attacker, intptr_t damage, intptr_t);
// The AI units' damage rule: a hit from the unit itself does nothing; otherwise the inherited hit
// runs, the damage comes off the strength, a heavy hit cuts speed and agility, and a unit left without
// strength dies (the mission controller hears player_kill first when by_player judges the attacker
// the player's). 1 when the unit died, the id for its own hit, else 0.
int32_t innership_take_hit(int32_t id, const class_record* inherited, int32_t attacker, int64_t damage,
                           bool (*by_player)(int32_t attacker));
int32_t innership_death(int32_t id, intptr_t, intptr_t, intptr_t);

// The damage rules, as pure functions: a heavy hit (damage as an unsigned 16-bit value above
// (value + 2) / 5) and the cut it makes in a speed or agility.
bool innership_heavy_hit(int32_t value, int64_t damage);
int32_t innership_cut(int32_t figure);
