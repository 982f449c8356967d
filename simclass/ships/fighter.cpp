// Fighters.
#include "simclass/ships/fighter.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "game/utils/gameutil.h"
#include "game/utils/objdesc.h"
#include "game/utils/readdata.h"
#include "game/screens/unittypes.h"
#include "graphics/view/view.h"
#include "sim/ai/colldetc.h"
#include "sim/ai/firing.h"
#include "sim/ai/modeupd.h"
#include "sim/ai/steering.h"
#include "sim/backdrop/planets.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "sim/ground/owground.h"
#include "sim/hud/hudtarget.h"
#include "sim/input/simacts.h"
#include "simclass/appendage/appendage.h"
#include "simclass/appendage/appsound.h"
#include "simclass/appendage/flare.h"
#include "simclass/appendage/hardpoint.h"
#include "simclass/appendage/shadow.h"
#include "simclass/appendage/strobe.h"
#include "simclass/base/active.h"
#include "simclass/base/owshape.h"
#include "simclass/munitions/bang.h"
#include "simclass/munitions/wreckage.h"
#include "simclass/ships/aifire.h"
#include "simclass/ships/aistep.h"
#include "simclass/ships/aiunit.h"
#include "simclass/ships/innership.h"
#include "simclass/ships/orderdecide.h"
#include "simclass/sound/owsound.h"

namespace {
// Final type numbers that fighter_final_type picks from the team and the super variants. They
// index both the type table and fighters.engine_sample, so each must stay below
// FIGHTER_TYPE_COUNT.
constexpr int32_t SUPER_DELTA = 4;
constexpr int32_t CATAPULT_OF_MERCURY = 6;
constexpr int32_t CATAPULT_OF_VENUS = 7;
constexpr int32_t SUPER_CATAPULT = 10;
// Planet teams' deltas: team - 4; their catapults (Earth, Mars): team + 2.
constexpr int32_t DELTA_TEAM_OFFSET = 4;
constexpr int32_t CATAPULT_TEAM_OFFSET = 2;

constexpr int STEM_LENGTH = 5;
constexpr int LETTERS_AT = 3;
constexpr int SHAPE_NAME_SIZE = 32;
constexpr uint32_t FIRST_RETHINK = 15;
// A metre is 1 << 10 = 1024 world units.
constexpr int32_t METRE_SHIFT_UNITS = 10;
constexpr int32_t LOOPING = -1;
constexpr size_t CLASS_NAME_BUFFER = 64;
constexpr uint8_t FULL_ALPHA = 255;

// Firing: reach is speed x lifetime >> 7 in coarse units; the aim cones by weapon number.
constexpr int REACH_SHIFT = 7;
// These columns are written as one-based numbers less one, because value is indexed from zero.
constexpr int WEAPON_SPEED = 8 - 1;
constexpr int WEAPON_LIFETIME = 9 - 1;
constexpr int WEAPON_SEEKER_CONE = 11 - 1;
// Both ends of each weapon range are included; a weapon outside the two ranges gets a cone of 0
// from aim_cone.
constexpr int32_t FIRST_AIMED_WEAPON = 16;
constexpr int32_t LAST_AIMED_WEAPON = 22;
constexpr int32_t FIRST_SEEKER_WEAPON = 23;
constexpr int32_t LAST_SEEKER_WEAPON = 26;
// The seeker cone is a whole number of degrees; angles are 65536 to the turn.
constexpr int64_t ANGLE_PER_DEGREE = 182;
// One coarse unit is 128 world units, so a metre of 1024 units is 8 coarse ones.
constexpr int COARSE_SHIFT = 7;

// The tumble after a heavy hit: rates and duration.
constexpr int32_t TUMBLE_RATE = 36;
// The tumble time is kept in the 16-bit class_timer, so neither limit may exceed 32767.
constexpr int32_t TUMBLE_SHORTEST_MS = 1000;
constexpr int32_t TUMBLE_LONGEST_MS = 3000;
constexpr int32_t TUMBLE_DIVISOR = 3;
constexpr int16_t MANOEUVRE_OVER = -1;

// Death: the depths and heights that decide the hulk, the hulks' lives, the flash.
constexpr int32_t HULK_FARTHEST = 1024000;
// In world units: 512000 is 500 metres and 1024000 is 1000 metres.
constexpr int32_t LOW_FLIGHT = 512000;
constexpr int32_t MIDDLE_FLIGHT = 1024000;
constexpr int32_t FALLING_HULK_MS = 100000;
constexpr int32_t DRIFTING_SHORTEST_MS = 8000;
constexpr int32_t DRIFTING_LONGEST_MS = 12000;
// The hulks' wreck kinds: a falling hulk dives at the ground, a drifting one falls slowly in space.
constexpr int32_t FALLING_HULK_KIND = WRECK_DIVING;
constexpr int32_t DRIFTING_HULK_KIND = WRECK_FALLING;
constexpr int32_t FLASH_COLOUR = 1;
constexpr int32_t FLASH_SIZE = 6;
constexpr int32_t FLASH_BEHIND_LIMIT = -512000;

// What all fighters share. Until declare_fighter_class fills it, klass is null, so fighter_of
// finds nothing, the handlers answer 0 and new_fighter makes nothing.
struct FighterState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    Symbol* initialise = nullptr;
    // The types' engine samples, loaded on the first fighter of the type.
    int32_t engine_sample[FIGHTER_TYPE_COUNT] = {};
};
FighterState fighters;

int32_t item_id(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

// Turns an id into its record, or null when the object is gone or its class is not exactly the
// fighter class. Code that calls out to other objects looks the id up again afterwards instead of
// keeping the old pointer.
active_instance* fighter_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    return handle && fighters.klass && handle->klass == fighters.klass ? static_cast<active_instance*>(handle->instance)
                                                                       : nullptr;
}

// Copies the ids out, so that a caller can loop over them while the calls it makes change the
// list. A null list gives an empty vector.
std::vector<int32_t> ids_of(const ListNode* list)
{
    std::vector<int32_t> ids;
    if (list)
        for (const ListNode* node = list->next; node != list; node = node->next)
            ids.push_back(item_id(node->item));
    return ids;
}

int32_t first_target(const active_instance* unit) { return unit->targets ? item_id(list_first(unit->targets)) : 0; }

// ---- decision

// To drop the mode: its own position block is freed, mode and argument become 0.
void drop_mode(active_instance* unit) { active_set_mode(unit, MODE_NONE, 0); }

// Evasion goes on while the attacker still sits on the fighter's tail, by the movement table's
// tailing angle (both ways) and distance.
bool still_tailed(const active_instance* unit)
{
    // The table's distance is shifted down into coarse units: 1024 becomes 8.
    const TailingRules rules{mode_upd_value(MODE_UPD_TAILING_ANGLE), mode_upd_value(MODE_UPD_TAILING_ANGLE),
                             mode_upd_value(MODE_UPD_TAILING_DISTANCE) >> COARSE_SHIFT};
    return order_still_tailed(unit, rules);
}

// The scoring's best result beats the threshold (doubled while capturing). Both are signed 16-bit
// numbers; the doubled threshold is kept in 32 bits so that it cannot wrap.
bool target_worth_fighting(int32_t id, const active_instance* unit)
{
    // The low 16 bits are read as a signed number, so 65535 counts as -1.
    const int32_t score = static_cast<int16_t>(firing_choose_targets(id));
    int32_t threshold = static_cast<int16_t>(mode_upd_value(MODE_UPD_FIGHT_THRESHOLD));
    if (unit->ai_mode == MODE_CAPT)
        threshold *= 2;
    // A score equal to the threshold is not enough. While capturing, a threshold of 20000 becomes
    // 40000, which no 16-bit score can beat, so the capture then goes on.
    return score > threshold;
}

// A capture closes in to the arrival distance beyond both radii.
constexpr OrderDecisionRules ORDER_RULES{true, 1};

// Fits fighter_choose_mode to the hook, which takes no result; the chosen mode is already in the
// unit.
void decide(int32_t id) { fighter_choose_mode(id); }

// ---- firing

// The aim cone of a weapon in angle units.
int64_t aim_cone(int32_t weapon)
{
    if (weapon >= FIRST_AIMED_WEAPON && weapon <= LAST_AIMED_WEAPON)
        return mode_upd_value(MODE_UPD_AIM_CONE);
    // A full turn of 65536 divided by 360 is about 182.04, so 182 is slightly narrow: a cone of 10
    // degrees becomes 1820.
    if (weapon >= FIRST_SEEKER_WEAPON && weapon <= LAST_SEEKER_WEAPON)
        return weapon_table[weapon].value[WEAPON_SEEKER_CONE] * ANGLE_PER_DEGREE;
    return 0;
}

// The answer is -1 for a number outside the weapon table. The product is formed in 64 bits so that
// it cannot overflow: speed 1000 and lifetime 4000 give 4000000 >> 7 = 31250.
int64_t reach_of(int32_t weapon)
{
    if (weapon < 0 || weapon >= WEAPON_COUNT)
        return -1;
    const weapon_record& record = weapon_table[weapon];
    return (int64_t{record.value[WEAPON_SPEED]} * record.value[WEAPON_LIFETIME]) >> REACH_SHIFT;
}

// A fighter aims by its weapon's cone.
constexpr HardpointAim HARDPOINT_AIM{reach_of, aim_cone};

// Every hardpoint fires at the aim; the shots go at the targets in turn, one a hardpoint.
int32_t fire_hardpoints(int32_t, const active_instance* unit, int32_t aim, int64_t angle)
{
    // Both lists are copied before the first shot, so the pairing stays the same even if a shot
    // changes them.
    const std::vector<int32_t> hardpoints = ids_of(unit->hardpoints);
    const std::vector<int32_t> targets = ids_of(unit->targets);
    int32_t fired = 0;
    for (size_t i = 0; i < hardpoints.size(); ++i) {
        // With three hardpoints and two targets the hardpoints get targets 0, 1 and 0. Without
        // targets the pair is 0, and the hardpoint is still called with the common aim.
        const int32_t paired = targets.empty() ? 0 : targets[i % targets.size()];
        // The answers are merged bit by bit, so one hardpoint that does not fire never keeps the
        // following ones from their turn.
        fired |= aifire_hardpoint(hardpoints[i], paired, aim, angle, HARDPOINT_AIM);
    }
    return fired;
}

int32_t fighter_fire(int32_t id, intptr_t, intptr_t, intptr_t)
{
    return aifire_under_permission(id, fighter_of, fire_hardpoints);
}

// ---- the step's hooks

// While tumbling the fighter only counts its timer down.
bool tumbling(int32_t, active_instance* unit)
{
    // The step in which the timer runs out still counts as tumbling: with 20 ms left and a frame
    // of 33 ms the timer goes to -13 and the answer is true; the next step answers false.
    if (unit->class_timer <= 0)
        return false;
    unit->class_timer = static_cast<int16_t>(int32_t{unit->class_timer} - static_cast<int32_t>(frame_ms));
    return true;
}

void repair(int32_t, active_instance* unit)
{
    const object_description* const type = fighter_type(unit->type_index);
    if (type)
        ship_campaign_repair(unit, type->recharge);
}

// Uses the same timer as tumbling: levelling the bank during a tumble would work against the
// random roll set by fighter_hit.
bool levels_bank(const active_instance* unit) { return unit->class_timer <= 0; }

// The hooks are filled in on every call because the parent is known only once the class is
// declared, and changes if it is declared again.
const AiStepHooks& step_hooks()
{
    static AiStepHooks hooks{};
    hooks.parent = fighters.parent;
    hooks.decide = decide;
    hooks.holds_thinking = tumbling;
    hooks.repair = repair;
    hooks.turns = ai_step_when_moving;
    hooks.levels_bank = levels_bank;
    hooks.fires = ai_step_not_leaving;
    return hooks;
}

int32_t fighter_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    return fighter_of(id) ? ai_unit_step(id, step_hooks()) : 0;
}

// ---- the other handlers

template <typename Item>
std::vector<const Item*> items_of(const ListNode* list)
{
    std::vector<const Item*> items;
    if (list)
        for (const ListNode* node = list->next; node != list; node = node->next)
            items.push_back(static_cast<const Item*>(node->item));
    return items;
}

// Answers the initialise message that new_fighter sends once type, shape and figures are set. It
// hangs the hardpoints, strobes, engine sound and flares on the fighter; without a type record it
// fits nothing but still answers the id.
int32_t fighter_initialise(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const active_instance* const unit = fighter_of(id);
    if (!unit)
        return 0;
    const object_description* const type = fighter_type(unit->type_index);
    if (!type)
        return id;
    aiunit_fit_hardpoints(id, type, HARDPOINT_KIND_WEAPON);
    for (const light_desc* const light : items_of<light_desc>(type->lights)) {
        const int16_t offset[3] = {light->x, light->y, light->z};
        const uint8_t colour[4] = {light->colour[0], light->colour[1], light->colour[2], FULL_ALPHA};
        new_app_strobe(id, offset, light->name, light->on_time, light->off_time, light->coloured, colour);
    }
    // The sample was loaded by new_fighter before the message; 0 means that the type has no engine
    // sound to play.
    if (const int32_t sample = fighters.engine_sample[unit->type_index])
        new_app_sound(id, sample, effects_volume, LOOPING);
    for (const glow_desc* const glow : items_of<glow_desc>(type->engine_glows)) {
        const int16_t offset[3] = {glow->x, glow->y, glow->z};
        new_app_flare(id, glow->name, offset);
    }
    return id;
}

// The inherited hit does the damage first; then a survivor of a heavy hit is thrown into a tumble.
// The inherited answer is returned in either case.
int32_t fighter_hit(int32_t id, intptr_t attacker, intptr_t damage, intptr_t)
{
    if (!fighter_of(id))
        return 0;
    const int32_t answer = innership_hit(id, attacker, damage, 0);
    // Looked up again, since the inherited hit may have ended the fighter. Damage must exceed a
    // third of the value: at a value of 300, 100 does nothing more and 101 starts the tumble.
    active_instance* const unit = fighter_of(id);
    // The damage is compared unsigned, as the value's third is: a negative damage would tumble.
    if (!unit || unit->strength <= 0 ||
        static_cast<uint32_t>(damage) <= static_cast<uint32_t>(unit->value) / TUMBLE_DIVISOR)
        return answer;
    for (int32_t* rate : {&unit->rotation_rates.x, &unit->rotation_rates.y, &unit->rotation_rates.z})
        *rate = random_in_range(-TUMBLE_RATE, TUMBLE_RATE);
    // While this timer runs, tumbling holds the thinking, so no decision replaces the spin.
    // Another heavy hit draws new rates and a new time.
    unit->class_timer = static_cast<int16_t>(random_in_range(TUMBLE_SHORTEST_MS, TUMBLE_LONGEST_MS));
    // Only the timer of the evasion is changed; the mode and its argument stay.
    if (unit->ai_mode == MODE_EVA)
        unit->mode_timer = MANOEUVRE_OVER;
    return answer;
}

// The id must be a live fighter, as the record is used unchecked. The hulk takes shape, place,
// motion and attitude from it, so this has to run before aiunit_end.
void leave_hulk(int32_t id, FighterWreck wreck)
{
    const active_instance* const unit = fighter_of(id);
    if (wreck == FighterWreck::falling_hulk)
        new_wreckage(unit->shape, FALLING_HULK_KIND, &unit->position, &unit->velocity, unit->matrix, nullptr,
                     FALLING_HULK_MS);
    else
        new_wreckage(unit->shape, DRIFTING_HULK_KIND, &unit->position, &unit->velocity, unit->matrix, nullptr,
                     random_in_range(DRIFTING_SHORTEST_MS, DRIFTING_LONGEST_MS));
}

// Three ways out: ahead of the view with no hulk due, the inherited death does everything; with a
// hulk, the hulk is left, then comes the flash and the end; at depth 0 or behind the view there is
// no hulk, and the flash comes only if the fighter is near enough.
int32_t fighter_death(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const active_instance* const unit = fighter_of(id);
    if (!unit)
        return 0;
    const int32_t depth = unit->view_position.z;
    if (depth > 0) {
        const FighterWreck wreck = fighter_wreck_choice(depth, surface_mission != 0, unit->position.y, id);
        if (wreck == FighterWreck::none)
            return innership_death(id, 0, 0, 0);
        leave_hulk(id, wreck);
    }
    // After a hulk the depth is positive, so the flash follows. Behind the view it is made down to
    // 500 metres; at a depth of -600000 the fighter ends without one.
    if (depth > FLASH_BEHIND_LIMIT) {
        // The place is copied while the record still exists, and the flash is given the copy.
        const Vector3 place = fighter_of(id)->position;
        new_bang(FLASH_COLOUR, &place, nullptr, FLASH_SIZE);
    }
    aiunit_end(id);
    return id;
}

// Evades the attacker at once, whatever the fighter was doing. When fighter_choose_mode next runs
// it keeps the evasion if the tail is still there, and otherwise weighs fight against order.
int32_t fighter_tailing(int32_t id, intptr_t attacker, intptr_t, intptr_t)
{
    active_instance* const unit = fighter_of(id);
    if (!unit)
        return 0;
    active_set_mode(unit, MODE_EVA, attacker);
    unit->rethink = 0;
    return id;
}

// The message that escorts_alarm sends. Only a fighter whose order is to defend this very unit
// turns on the attacker; the order itself is kept, so it can be taken up again later. Other
// fighters ignore the message but still answer their id.
int32_t fighter_under_attack(int32_t id, intptr_t defended, intptr_t attacker, intptr_t)
{
    active_instance* const unit = fighter_of(id);
    if (!unit)
        return 0;
    if (unit->order == ORDER_DFND && unit->order_arg == defended) {
        active_set_mode(unit, MODE_FTR, attacker);
        unit->rethink = 0;
    }
    return id;
}

// The buffer's address arrives as a number and its size is not passed, so the caller must provide
// at least 64 bytes.
int32_t fighter_get_class_name(int32_t id, intptr_t buffer, intptr_t, intptr_t)
{
    const active_instance* const unit = fighter_of(id);
    if (!unit)
        return 0;
    aiunit_write_class_name(buffer, CLASS_NAME_BUFFER, fighter_type(unit->type_index));
    return id;
}

int32_t fighter_video_kill(int32_t id, intptr_t, intptr_t, intptr_t)
{
    return fighter_of(id) ? call_inherited0(fighters.parent, id) : 0;
}

// ---- making a fighter

// The engine sample of the type, loaded once and kept.
void load_engine_sample(int32_t type_index, const object_description* type)
{
    // An entry that is still 0 is tried again with the next fighter of the type; any other value
    // is reused.
    if (type->engine_sound && type->engine_sound->sample_name && fighters.engine_sample[type_index] == 0)
        fighters.engine_sample[type_index] = ow_sound_load(type->engine_sound->sample_name);
}

// The type's shape for the team: false when it cannot be had, and the fighter goes.
bool take_shape(int32_t id, const object_description* type, int32_t team)
{
    char name[SHAPE_NAME_SIZE];
    const bool named = type->shape && fighter_shape_name(type->shape, team, name, sizeof name);
    // A missing or unsuitable stem is passed on as a null name, so that one call deals with both
    // kinds of failure.
    return aiunit_take_shape(id, named ? name : nullptr);
}

// The two values set here come after the shared figures, so they hold whatever those put there.
void take_figures(active_instance* unit, const object_description* type, int32_t id)
{
    aiunit_take_figures(unit, type);
    unit->rethink = FIRST_RETHINK;
    unit->age = static_cast<uint32_t>(id);
}
}  // namespace

class_record* fighter_class() { return fighters.klass; }

const object_description* fighter_type(int32_t type) { return unit_type(UNIT_FIGHTERS, type); }

// Turns the requested type into the one the team flies. Each case returns directly and its result
// is not looked up again, so a gamma asked for by Venus becomes the plain delta, not the delta of
// Venus.
int32_t fighter_final_type(int32_t requested, int32_t team, bool super_4, bool super_10)
{
    switch (requested) {
    case FIGHTER_DELTA:
        if (team == TEAM_MERCURY)
            return super_4 ? SUPER_DELTA : FIGHTER_DELTA;
        // Relies on the teams from Venus to Mars having consecutive numbers; renumbering them
        // would shift their deltas.
        if (team >= TEAM_VENUS && team <= TEAM_MARS)
            return team - DELTA_TEAM_OFFSET;
        return FIGHTER_DELTA;
    case FIGHTER_CATAPULT:
        if (team == TEAM_PIRATES)
            return FIGHTER_CATAPULT;
        if (team == TEAM_MERCURY)
            return CATAPULT_OF_MERCURY;
        if (team == TEAM_VENUS)
            return super_10 ? SUPER_CATAPULT : CATAPULT_OF_VENUS;
        if (team == TEAM_EARTH || team == TEAM_MARS)
            return team + CATAPULT_TEAM_OFFSET;
        return FIGHTER_CATAPULT;
    case FIGHTER_GAMMA:
        // Mercury's super variant serves for a gamma as well as for a delta; apart from that, only
        // the pirates keep the gamma.
        if (team == TEAM_MERCURY && super_4)
            return SUPER_DELTA;
        return team == TEAM_PIRATES ? FIGHTER_GAMMA : FIGHTER_DELTA;
    case FIGHTER_HORNISSE:
        // The same pattern as for the gamma: Venus may get its super catapult, the pirates keep
        // the type, and the others get the plain catapult.
        if (team == TEAM_VENUS && super_10)
            return SUPER_CATAPULT;
        return team == TEAM_PIRATES ? FIGHTER_HORNISSE : FIGHTER_CATAPULT;
    // Other numbers pass through unchecked; new_fighter stops on one that has no record.
    default: return requested;
    }
}

bool fighter_shape_name(const char* stem, int32_t team, char* out, int size)
{
    // Only the seven teams have letters: a fighter under a controller without a team has no shape.
    if (!stem || std::strlen(stem) < STEM_LENGTH || team < 1 || team >= SHIP_TEAM_COUNT)
        return false;
    const char* const letters = team_letters(team);
    // With the letters "xy" the stem "abcdefg" becomes "abcxyfga.fsd": three characters kept, two
    // replaced, the rest kept.
    const int written = std::snprintf(out, size, "%.*s%s%sa.fsd", LETTERS_AT, stem, letters, stem + STEM_LENGTH);
    // snprintf returns the length the whole name needs, so a result of size or more means that it
    // was cut. The buffer may then hold a partial name, to be ignored on false.
    return written > 0 && written < size;
}

// Decides by depth, height and id alone, without a random number, so the same fighter in the same
// place always gets the same answer.
FighterWreck fighter_wreck_choice(int32_t depth, bool surface, int32_t height, int32_t id)
{
    if (depth <= 0 || depth > HULK_FARTHEST)
        return FighterWreck::none;
    // In space one id in three leaves a hulk: 9 does, 10 does not.
    if (!surface)
        return id % 3 == 0 ? FighterWreck::drifting_hulk : FighterWreck::none;
    // Below 500 metres every hulk falls. From there to 1000 metres, ids not divisible by 3 fall,
    // such as 10, while 9 and 12 go on to the next test.
    if (height < LOW_FLIGHT || (height < MIDDLE_FLIGHT && id % 3 != 0))
        return FighterWreck::falling_hulk;
    // Reached high up, or at middle height by multiples of 3: odd ids such as 9 drift, even ones
    // such as 12 leave nothing.
    return id % 2 != 0 ? FighterWreck::drifting_hulk : FighterWreck::none;
}

// The choices are tried in a fixed order: a gate passage is never broken off here, then a needed
// evasion goes on, then a worthwhile fight, and only then does the order decide. The answer is the
// mode now set, or 0 if the fighter is gone.
int32_t fighter_choose_mode(int32_t id)
{
    active_instance* unit = fighter_of(id);
    if (!unit)
        return 0;
    if (unit->ai_mode == MODE_GATE)
        return unit->ai_mode;
    // Still tailed: the evasion goes on, its attacker let go, so the next re-think chooses afresh.
    if (unit->ai_mode == MODE_EVA && still_tailed(unit)) {
        active_set_mode(unit, MODE_EVA, 0);
        return unit->ai_mode;
    }
    const bool fight = target_worth_fighting(id, unit);
    // Scoring the targets calls out of this class, so the record is looked up again before it is
    // changed.
    if (!(unit = fighter_of(id)))
        return 0;
    if (fight) {
        drop_mode(unit);
        active_set_mode(unit, MODE_FTR, first_target(unit));
    } else {
        order_decide(id, unit, ORDER_RULES);
    }
    return unit->ai_mode;
}

// Makes the fighter in a fixed order: type, engine sample, position, shape, figures, fittings, and
// last its flight. The answer is 0 when the class is undeclared, the object cannot be made or the
// shape cannot be had.
int32_t new_fighter(int32_t type, int32_t parent, int32_t x, int32_t y, int32_t z)
{
    if (!fighters.klass)
        return 0;
    load_fighter_data();
    const int32_t id = aiunit_new(fighters.klass, parent);
    active_instance* unit = fighter_of(id);
    if (!unit)
        return 0;
    const int32_t team = unit->team;
    // The team is read from the new unit, and it settles the final type, which all later steps
    // use.
    unit->type_index = fighter_final_type(type, team, super_variant_available(TEAM_MERCURY, SUPER_DELTA) != 0,
                                          super_variant_available(TEAM_VENUS, SUPER_CATAPULT) != 0);
    const object_description* const record = fighter_type(unit->type_index);
    // A final type without a record is treated as fatal, unlike a missing shape, which only costs
    // this fighter.
    if (!record)
        stop("fighter.dat - no type %d", unit->type_index);
    load_engine_sample(unit->type_index, record);
    unit = fighter_of(id);
    // The shift is done unsigned, so negative metres are well handled: -5 becomes -5120. From
    // 2097152 metres on, the result no longer fits 32 bits and wraps.
    world_set_position(unit, {static_cast<int32_t>(static_cast<uint32_t>(x) << METRE_SHIFT_UNITS),
                              static_cast<int32_t>(static_cast<uint32_t>(y) << METRE_SHIFT_UNITS),
                              static_cast<int32_t>(static_cast<uint32_t>(z) << METRE_SHIFT_UNITS)});
    if (!take_shape(id, record, team))
        return 0;
    take_figures(fighter_of(id), record, id);
    // Must follow the type, sample and figures, since fighter_initialise reads the type index and
    // the loaded sample.
    send_message0(id, fighters.initialise);
    load_wreck_shapes(team);
    // Only a surface mission has ground for a shadow to fall on.
    if (surface_mission)
        new_app_shadow(id, nullptr, FIGHTER_SHADOW_LIMIT);
    // Comes last, so the flight receives a fighter that is complete.
    innership_join_flight(id, team, parent);
    return id;
}

void declare_fighter_class()
{
    // The counts include the fighter's own id: hit has 3 for id, attacker and damage.
    static constexpr UnitMethod methods[] = {
        {"update", 1, fighter_update},
        {"initialise", 1, fighter_initialise},
        {"fire", 2, fighter_fire},
        {"hit", 3, fighter_hit},
        {"death", 1, fighter_death},
        {"tailing", 2, fighter_tailing},
        {"under_attack", 3, fighter_under_attack},
        {"get_class_name", 2, fighter_get_class_name},
        {"video_kill", 1, fighter_video_kill},
    };
    // A fighter keeps no figures of its own beyond the AI ship's.
    const class_record* const innership = find_class("innership");
    // The reset has to come before the declaration, which writes the parent into this state; it
    // also forgets the loaded samples, so they are fetched anew.
    fighters = FighterState{};
    // The instance size is taken from innership, so that class must be declared first; otherwise
    // the size passed is 0.
    fighters.klass = aiunit_declare_class("fighter", "innership", innership ? innership->instance_size : 0, methods,
                                          &fighters.parent);
    fighters.initialise = getsym("initialise");
}
