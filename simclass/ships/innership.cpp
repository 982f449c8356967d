// AI-flown ships.
#include "simclass/ships/innership.h"

#include <cstdio>

#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "sim/ai/colldetc.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "sim/hud/hudtarget.h"
#include "simclass/base/active.h"
#include "simclass/base/owshape.h"
#include "simclass/munitions/bang.h"
#include "simclass/munitions/wreckage.h"
#include "simclass/ships/aiunit.h"

namespace {
// Indexed by team id, so the order is fixed. Entry 0 is two blanks, the same text that
// team_letters gives for an id outside the table.
constexpr const char* TEAM_LETTERS[SHIP_TEAM_COUNT] = {"  ", "up", "al", "pi", "me", "ve", "ea", "ma"};
constexpr const char* NO_LETTERS = "  ";
// The longest name built is eleven characters ("owrk", two letters, one digit, ".fsd") and its end
// mark, twelve in all.
constexpr size_t WRECK_NAME_SIZE = 16;
// Wreck pieces share their shape between objects.
constexpr uint16_t SHARED_SHAPE = 1;
constexpr int32_t SHAPE_OPTION = 0;
// A heavy hit: damage above (value + HEAVY_ADD) / HEAVY_DIVISOR; it keeps CUT_KEEP tenths, rounded.
constexpr int64_t HEAVY_ADD = 2;
constexpr int64_t HEAVY_DIVISOR = 5;
constexpr int64_t CUT_KEEP = 8;
constexpr int64_t CUT_ROUND = 5;
constexpr int64_t CUT_SCALE = 10;

struct InnershipState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    // One row per team id. Row 0 stays empty because load_wreck_shapes starts at team 1, so
    // wreck_shapes answers none for team 0.
    shape* wrecks[SHIP_TEAM_COUNT][WRECK_PIECE_COUNT] = {};
};
InnershipState inner;

int32_t clamp32(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v); }

// The hit was the player's: a live munition whose shooter is the player's ship, or the player's
// ship itself after it has gone.
bool player_made(int32_t attacker)
{
    // An id of 0 stands for no object. Without this test a hit with attacker 0 while there is no
    // player ship would match in the last comparison and count as the player's.
    if (player_ship_id == 0 || attacker == 0)
        return false;
    if (object_instance(attacker))
        return shooter_of(attacker) == player_ship_id;
    return attacker == player_ship_id;
}

// Heavy hits write their cut into this same field, so the answer is the speed a damaged ship can
// still reach, not the figure of its type.
int32_t innership_get_max_speed(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const active_instance* const unit = active_of(id);
    return unit ? unit->max_speed : 0;
}

int32_t innership_set_speed(int32_t id, intptr_t speed, intptr_t, intptr_t)
{
    active_instance* const unit = active_of(id);
    if (!unit)
        return 0;
    // Only the wanted speed changes here, held as 16 bits; the current speed is left alone.
    unit->desired_speed = static_cast<int16_t>(speed);
    return id;
}
}  // namespace

bool innership_heavy_hit(int32_t value, int64_t damage)
{
    // A unit of value 100 has the limit (100 + 2) / 5 = 20, so damage 21 is heavy and 20 is not.
    // Only the low 16 bits of the damage are compared: 65546 counts as 10 here, although the
    // strength loses the full amount.
    return static_cast<uint16_t>(damage) > (int64_t{value} + HEAVY_ADD) / HEAVY_DIVISOR;
}

// Adding 5 before the division by 10 rounds to the nearest: 102 gives 821 / 10 = 82. Small figures
// settle instead of reaching zero: 3 becomes 2, while 2 and 1 stay as they are.
int32_t innership_cut(int32_t figure) { return clamp32((int64_t{figure} * CUT_KEEP + CUT_ROUND) / CUT_SCALE); }

int32_t innership_hit(int32_t id, intptr_t attacker, intptr_t damage, intptr_t)
{
    // The damage rule is shared, so this class hands in its own parent, whose hit runs first, and
    // player_made as the judge of the kill.
    return innership_take_hit(id, inner.parent, static_cast<int32_t>(attacker), damage, player_made);
}

int32_t innership_take_hit(int32_t id, const class_record* inherited, int32_t attacker, int64_t damage,
                           bool (*by_player)(int32_t attacker))
{
    if (!active_of(id))
        return 0;
    // Tested before the inherited hit, so a ship's own munition has no effect at all. The ground
    // crash in ship.cpp names attacker 0 rather than the ship itself, which is why it gets past
    // this line.
    if (attacker == id)
        return id;
    call_inherited2(inherited, id, attacker, static_cast<intptr_t>(damage));
    // The inherited hit may have removed the unit, so it is looked up again. One already without
    // strength is dying, and stopping here keeps a further hit from sending death and player_kill
    // a second time.
    active_instance* const unit = active_of(id);
    if (!unit || unit->strength <= 0)
        return 0;
    unit->strength = clamp32(int64_t{unit->strength} - damage);
    if (unit->strength > 0) {
        if (innership_heavy_hit(unit->value, damage)) {
            // The cut works on the current figure, so heavy hits add up: a speed of 100 falls to
            // 80, then to 64. The value that sets the limit is not changed here.
            unit->max_speed = innership_cut(unit->max_speed);
            unit->agility = innership_cut(unit->agility);
        }
        return 0;
    }
    // Sent before death, while the id still names a unit that the mission controller can ask
    // about.
    if (by_player(attacker))
        send_message1(gamecon_id, getsym("player_kill"), id);
    send_message0(id, getsym("death"));
    return 1;
}

int32_t innership_death(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const active_instance* const unit = active_of(id);
    if (!unit)
        return 0;
    const Vector3 flash = aiunit_flash_point(unit);
    new_bang(INNERSHIP_BANG_COLOUR, &flash, nullptr, INNERSHIP_BANG_SIZE);
    // A ship of a team whose pieces were never loaded (one captured from another side) leaves none.
    if (shape* const* const pieces = wreck_shapes(active_of(id)->team))
        scatter_wreckage(id, WRECK_PIECE_COUNT, pieces);
    // Comes last because the flash and the wreckage are both made from the ship while it still
    // exists.
    aiunit_end(id);
    return id;
}

class_record* innership_class() { return inner.klass; }

const char* team_letters(int32_t team) { return team >= 0 && team < SHIP_TEAM_COUNT ? TEAM_LETTERS[team] : NO_LETTERS; }

void load_wreck_shapes(int32_t team)
{
    // The first piece marks the team as loaded, so a repeated call returns at once.
    if (team < 1 || team >= SHIP_TEAM_COUNT || inner.wrecks[team][0])
        return;
    for (int32_t piece = 0; piece < WRECK_PIECE_COUNT; ++piece) {
        char name[WRECK_NAME_SIZE];
        // Files count from 1 and the table from 0: team 3 loads "owrkpi1.fsd" to "owrkpi3.fsd"
        // into places 0 to 2.
        std::snprintf(name, sizeof name, "owrk%s%d.fsd", TEAM_LETTERS[team], piece + 1);
        inner.wrecks[team][piece] = load_object_shape(0, name, SHARED_SHAPE, SHAPE_OPTION);
    }
}

shape* const* wreck_shapes(int32_t team)
{
    if (team < 0 || team >= SHIP_TEAM_COUNT)
        return nullptr;
    // All or nothing: innership_death passes on a fixed piece count, so a row with a gap must not
    // get out.
    for (const shape* const piece : inner.wrecks[team])
        if (!piece)
            return nullptr;
    return inner.wrecks[team];
}

void declare_innership_class()
{
    // Class ship must be declared before this one, or the program stops below. The instance size
    // is the parent's, since innership adds no fields of its own.
    class_record* const parent = find_class("ship");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "innership", parent->instance_size, parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    // This also empties the wreck table, so after a new declaration each team's pieces have to be
    // loaded again.
    inner = InnershipState{};
    inner.klass = klass;
    inner.parent = parent;
    declare_method(klass, "hit", 3, innership_hit);
    declare_method(klass, "death", 1, innership_death);
    declare_method(klass, "get_max_speed", 1, innership_get_max_speed);
    declare_method(klass, "set_speed", 2, innership_set_speed);
}

void innership_join_flight(int32_t id, int32_t team, int32_t parent)
{
    // The team list keeps ids in its pointer-sized items. They are not addresses and must not be
    // followed.
    void* const item = reinterpret_cast<void*>(static_cast<intptr_t>(id));
    attach_object(id);
    replay_record_create(id);
    // A ship whose team has no list still goes through all the other steps.
    if (team >= 0 && team < TEAM_COUNT && team_list[team])
        list_push_front(item, team_list[team]);
    colldetc_add(id);
    hud_add_contact(id, AI_SHIP_CONTACT_KIND);
    // The controller hears of the ship last, when it is already attached, listed and known to the
    // HUD.
    send_message1(parent, sim_selector(SEL_NEW_CHILD), id);
}
