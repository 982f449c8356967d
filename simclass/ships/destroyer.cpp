// Destroyers: class destroyer and the fittings and helpers the capital ships share.
#include "simclass/ships/destroyer.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objkind.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/utils/gameutil.h"
#include "game/screens/unittypes.h"
#include "game/utils/objdesc.h"
#include "graphics/view/view.h"
#include "math/fixmath.h"
#include "sim/ai/colldetc.h"
#include "sim/ai/firing.h"
#include "sim/ai/modeupd.h"
#include "sim/ai/steering.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "sim/hud/hudtarget.h"
#include "sim/input/simacts.h"
#include "simclass/appendage/appsound.h"
#include "simclass/appendage/component.h"
#include "simclass/appendage/hardpoint.h"
#include "simclass/appendage/strobe.h"
#include "simclass/base/active.h"
#include "simclass/base/owshape.h"
#include "simclass/munitions/bang.h"
#include "simclass/munitions/billboard.h"
#include "simclass/ships/aistep.h"
#include "simclass/ships/aiunit.h"
#include "simclass/ships/innership.h"
#include "simclass/sound/owsound.h"

namespace {
// Runs class destroyer and lends its fittings and helpers to other capital ships. new_destroyer
// settles the type for the team, makes the unit with its shape and figures and sends initialise,
// whose handler calls capital_fit_out. Each frame destroyer_update runs the shared AI step with
// the hooks of destroyer_step_hooks: destroyer_choose_mode turns the target score or the order
// into a movement mode, and destroyer_repair mends the ship and lets it smoke.
// declare_destroyer_class must come first, because creation, record look-up and inherited calls
// all rely on the class and parent it stores.
constexpr const char* SHAPE_SUFFIX = "a.fsd";
// The team letters replace the stem's fourth and fifth characters.
constexpr size_t TEAM_LETTERS_AT = 3;
// Both letters must fall inside the stem: 3 characters before them plus 2 replaced makes 5.
constexpr size_t STEM_LENGTH_LEAST = 5;
constexpr size_t TEAM_LETTER_COUNT = 2;

// Teams whose own astrofortress, flat top and super variants the table holds.
constexpr int32_t TEAM_PIRATES = 3;
constexpr int32_t TEAM_MERCURY = 4;
constexpr int32_t TEAM_VENUS = 5;
constexpr int32_t TEAM_EARTH = 6;
constexpr int32_t TEAM_MARS = 7;
// From here on the numbers are rows of the destroyer type table, not teams.
constexpr int32_t ASTROFORTRESS_MARS = 3;
constexpr int32_t SUPERFORTRESS = 4;
constexpr int32_t FLAT_TOP_VENUS = 7;
constexpr int32_t FLAT_TOP_EARTH = 8;
constexpr int32_t FLAT_TOP_MARS = 9;
constexpr int32_t SUPERCARRIER = 10;

// Creation.
constexpr uint32_t RETHINK_AT_START = 15;
// World units in a metre; 300 m is 307200 units.
constexpr int32_t METRE_UNITS = 1024;

// Fittings.
constexpr uint8_t LIGHT_ALPHA = 255;
constexpr int32_t ENGINE_LOOPS = 1;

// The explosion's flash: colour and the part of the radius it takes.
constexpr int32_t DEATH_BANG_COLOUR = 1;
constexpr int32_t DEATH_BANG_DIVISOR = 3;

// Smoke: below a third of the value; the puff's scatter, interval, scale, life and frame interval.
constexpr int32_t SMOKE_BELOW_DIVISOR = 3;
constexpr int32_t SMOKE_SCATTER = 2048;
constexpr int32_t SMOKE_INTERVAL_LOW = 100;
constexpr int32_t SMOKE_INTERVAL_HIGH = 200;
constexpr int32_t SMOKE_INTERVAL_BASE = 100;
constexpr const char* SMOKE_SHAPE = "smoke.fsd";
constexpr int32_t SMOKE_SCALE = 2;
constexpr int32_t SMOKE_LIFE_LOW = 100;
constexpr int32_t SMOKE_LIFE_HIGH = 300;
constexpr int32_t SMOKE_LIFE_BASE = 4000;
constexpr int32_t SMOKE_FRAME_INTERVAL = 200;

// Bounding radii are compared with coarse distances after this shift.
constexpr int COARSE_RADIUS_SHIFT = 7;

// Both pointers are null until declare_destroyer_class fills them in.
struct DestroyerState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
};
DestroyerState destroyers;

const object_description* type_record(int32_t type) { return unit_type(UNIT_DESTROYERS, type); }

bool super(int32_t team, int32_t type) { return super_variant_available(team, type) != 0; }

int32_t final_astrofortress(int32_t team)
{
    // The table's first three rows follow the team order, so the row is the distance from Mercury:
    // Earth gives 6 - 4 = 2.
    if (team >= TEAM_MERCURY && team <= TEAM_EARTH)
        return team - TEAM_MERCURY;
    if (team == TEAM_MARS)
        return super(TEAM_MARS, SUPERFORTRESS) ? SUPERFORTRESS : ASTROFORTRESS_MARS;
    return DESTROYER_ASTROFORTRESS;
}

int32_t final_flat_top(int32_t team)
{
    switch (team) {
    case TEAM_MERCURY: return DESTROYER_FLAT_TOP;
    case TEAM_VENUS: return FLAT_TOP_VENUS;
    // The super variant replaces the team's own flat top only while it is available, so the same
    // request can give row 10 in one mission and row 8 in another.
    case TEAM_EARTH: return super(TEAM_EARTH, SUPERCARRIER) ? SUPERCARRIER : FLAT_TOP_EARTH;
    case TEAM_MARS: return FLAT_TOP_MARS;
    default: return DESTROYER_FLAT_TOP;
    }
}

int32_t final_ishigaki(int32_t team)
{
    if (team == TEAM_MARS && super(TEAM_MARS, SUPERFORTRESS))
        return SUPERFORTRESS;
    // Only the pirates keep the requested type; the remaining teams are given an astrofortress in
    // its place.
    return team == TEAM_PIRATES ? DESTROYER_ISHIGAKI : DESTROYER_ASTROFORTRESS;
}

// ---- The decision.

bool live(intptr_t id) { return object_instance(static_cast<int32_t>(id)) != nullptr; }

int32_t first_target(const active_instance* unit)
{
    // 0 stands for no target, which decide_by_order passes on as the mode's argument when there is
    // no order.
    return unit->targets ? static_cast<int32_t>(reinterpret_cast<intptr_t>(list_first(unit->targets))) : 0;
}

bool within_arrival(const active_instance* unit, int32_t object)
{
    return capital_distance_to(unit, object) <= arrival_distance();
}

// The sum of both bounding radii, in coarse units.
int32_t radii_coarse(const active_instance* unit, int32_t object)
{
    const world_instance* const other = world_of(object);
    const int64_t sum = int64_t{unit->radius} + (other ? other->radius : 0);
    // A coarse unit is 128 world units, so radii of 64000 each give 128000 >> 7 = 1000 coarse,
    // which is 125 m.
    return static_cast<int32_t>(sum >> COARSE_RADIUS_SHIFT);
}

// Chooses the mode for the present order. It runs again at each decision, so an order is judged
// finished from the distances of the moment, and an order whose object has gone is dropped.
void decide_by_order(active_instance* unit)
{
    // The argument is an object's id for the orders that name one. For ORDER_MOVE it is a pointer
    // to three coordinates, and this shortened value is not used there.
    const auto object = static_cast<int32_t>(unit->order_arg);
    switch (unit->order) {
    case 0: capital_take_mode(unit, MODE_INT, first_target(unit)); break;
    case ORDER_MOVE: {
        const auto* const point = reinterpret_cast<const int32_t*>(unit->order_arg);
        // A move order without a point counts as finished, the same as one whose point has been
        // reached.
        if (!point || capital_distance_to_point(unit, point) <= arrival_distance())
            capital_drop_order_and_slow(unit);
        else
            capital_take_mode(unit, MODE_CRUI, unit->order_arg);
        break;
    }
    // The ship closes in on its charge until it is within the escort distance and then escorts it;
    // falling behind brings the closing mode back at the next decision.
    case ORDER_DFND:
        if (!live(object))
            active_drop_order(unit);
        else
            capital_take_mode(unit, capital_distance_to(unit, object) < escort_distance() ? MODE_ESCT : MODE_INT,
                              object);
        break;
    case ORDER_INT:
        // Reaching the object ends this order, unlike ORDER_ENG below, which lasts until the
        // object is gone.
        if (!live(object) || within_arrival(unit, object))
            capital_drop_order_and_slow(unit);
        else
            capital_take_mode(unit, MODE_INT, object);
        break;
    case ORDER_ENG:
        if (!live(object))
            active_drop_order(unit);
        else
            capital_take_mode(unit, MODE_INT, object);
        break;
    // Distances run from centre to centre, so both radii are added to the arrival distance:
    // otherwise two large hulls could touch before the capture mode began.
    case ORDER_CAPT:
        if (!live(object))
            active_drop_order(unit);
        else if (capital_distance_to(unit, object) < arrival_distance() + radii_coarse(unit, object))
            capital_take_mode(unit, MODE_CAPT, object);
        else
            capital_take_mode(unit, MODE_INT, object);
        break;
    // Only the speed changes; the order and the movement mode stay as they are.
    case ORDER_HOLD: capital_slow_down(unit); break;
    default: break;
    }
}

// ---- Handlers.

bool destroyer_fires(const active_instance* unit) { return unit->ai_mode != MODE_GATE; }
// The step asks this only on a surface mission; elsewhere the bank is left alone.
bool destroyer_levels_bank(const active_instance*) { return true; }

// Mending comes before the smoke, so the smoke is judged by the strength after this frame's
// repair.
void destroyer_repair(int32_t id, active_instance* unit)
{
    if (const object_description* const type = type_record(unit->type_index))
        ship_campaign_repair(unit, type->recharge);
    // The countdown belongs to destroyer_instance, so the record is fetched by its kind; a unit of
    // another kind is mended but does not smoke.
    if (destroyer_instance* const ship = destroyer_of(id))
        destroyer_smoke(ship);
}

int32_t destroyer_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    return destroyer_of(id) ? ai_unit_step(id, destroyer_step_hooks()) : 0;
}

int32_t destroyer_initialise(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const destroyer_instance* const ship = destroyer_of(id);
    if (!ship)
        return 0;
    // Reads the type and, for the components, the ship's value: both must be set before initialise
    // is sent, as new_destroyer does.
    capital_fit_out(id, type_record(ship->type_index));
    return id;
}

int32_t destroyer_get_class_name(int32_t id, intptr_t buffer, intptr_t, intptr_t)
{
    const destroyer_instance* const ship = destroyer_of(id);
    if (!ship)
        return 0;
    // The message argument is the address of the caller's buffer, which must hold
    // CAPITAL_CLASS_NAME_SIZE characters.
    aiunit_write_class_name(buffer, CAPITAL_CLASS_NAME_SIZE, type_record(ship->type_index));
    return id;
}

int32_t destroyer_death(int32_t id, intptr_t, intptr_t, intptr_t)
{
    destroyer_instance* ship = destroyer_of(id);
    if (!ship)
        return 0;
    // Copies, because the bang is given pointers to them and the ship's own record may not outlast
    // that call.
    const Vector3 place = ship->position;
    const Vector3 velocity = ship->velocity;
    new_bang(DEATH_BANG_COLOUR, &place, &velocity, ship->radius / DEATH_BANG_DIVISOR);
    if (!destroyer_of(id))
        return 0;
    // The shape breaks up while the ship still has its draw state; aiunit_end then kills it and
    // reports to the mission controller.
    aiunit_shatter(id, true);
    aiunit_end(id);
    return id;
}

int32_t destroyer_video_kill(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!destroyer_of(id))
        return 0;
    aiunit_shatter(id, true);
    // The parent's handler comes last and gives the answer. This handler adds only the shattering,
    // without the flash that death makes.
    return call_inherited0(destroyers.parent, id);
}

// The shape of the final type for the team, or none when its name cannot be made.
bool team_shape_of(const object_description* type, int32_t team, char* name, size_t size)
{
    return type && type->shape && team_shape_name(type->shape, team, name, size);
}
}  // namespace

// ---- Shared by the capital ships.

void capital_fit_out(int32_t id, const object_description* type)
{
    // A type missing from the table fits nothing and is not an error here.
    if (!type)
        return;
    aiunit_fit_hardpoints(id, type, HARDPOINT_KIND_FIXED);
    if (const ListNode* const components = type->components) {
        // An empty list counts 0 and must not reach the division below; the share is then 0.
        const int32_t count = list_count(components);
        const world_instance* const body = world_of(id);
        // Each part's share of the value; a share beyond 16 bits is kept at the 16-bit limit rather
        // than wrapped into a weak part.
        const int64_t share = body && count > 0 ? body->value / count : 0;
        // With a value of 1000 and 3 parts each gets 333 and the remainder is dropped; 300000 over
        // 2 parts would be 150000 and is held at 65535; a negative share becomes 0.
        const auto strength =
            static_cast<uint16_t>(share < 0                                      ? 0
                                  : share > std::numeric_limits<uint16_t>::max() ? std::numeric_limits<uint16_t>::max()
                                                                                 : share);
        aiunit_fit_components(id, type, strength);
    }
    if (const ListNode* const lights = type->lights)
        for (const ListNode* node = lights->next; node != lights; node = node->next) {
            const auto* const light = static_cast<const light_desc*>(node->item);
            const int16_t offset[3] = {light->x, light->y, light->z};
            // The description gives three colour bytes; the fourth is the same for each light.
            const uint8_t colour[4] = {light->colour[0], light->colour[1], light->colour[2], LIGHT_ALPHA};
            // A strobe without its shape is not made (the shape loader would stop the program).
            if (!find_object_shape(light->name))
                continue;
            new_app_strobe(id, offset, light->name, light->on_time, light->off_time, light->coloured, colour);
        }
    // Sample 0 means that the type has no engine sound or that none could be had, and no sound
    // appendage is made.
    if (const int32_t sample = capital_engine_sample(type))
        new_app_sound(id, sample, effects_volume, ENGINE_LOOPS);
}

// The shared type tables stay read-only: the sound cache keeps the sample for the mission, which also
// keeps a handle from outliving the cache that is emptied at each mission start.
int32_t capital_engine_sample(const object_description* type)
{
    return type && type->engine_sound ? ow_sound_load(type->engine_sound->sample_name) : 0;
}

void capital_slow_down(active_instance* unit) { speed_approach(unit, 0, unit->agility); }

void capital_take_mode(active_instance* unit, int32_t mode, intptr_t argument)
{
    // Going through MODE_NONE makes the second call a change of mode even when the ship already
    // runs the mode asked for.
    active_set_mode(unit, MODE_NONE, 0);
    active_set_mode(unit, mode, argument);
}

void capital_drop_order_and_slow(active_instance* unit)
{
    active_drop_order(unit);
    capital_slow_down(unit);
}

// The point is in world units but the answer is in coarse units, so it compares with
// arrival_distance and not with a radius: 500 m gives 4000.
int32_t capital_distance_to_point(const active_instance* unit, const int32_t point[3])
{
    const Vector3 there{point[0], point[1], point[2]};
    Vector3 apart{};
    return octagonal_distance_coarse(&unit->position, &there, &apart);
}

int32_t capital_distance_to(const active_instance* unit, int32_t object)
{
    const base_instance* const other = base_of(object);
    // A missing object looks as near as can be, which would pass for an arrival. The order
    // decisions therefore check that the object is live before they measure.
    if (!other)
        return 0;
    Vector3 apart{};
    return octagonal_distance_coarse(&unit->position, &other->position, &apart);
}

int32_t capital_units(int32_t metres)
{
    // Multiplied in 64 bits and held at the 32-bit limits: 2097151 m is the farthest that still
    // fits, and 2097152 m would be one unit too many.
    const int64_t units = int64_t{metres} * METRE_UNITS;
    if (units > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (units < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(units);
}

// ---- The destroyer.

int32_t destroyer_final_type(int32_t requested, int32_t team)
{
    // Only these three requests depend on the team: a flat top for Earth becomes row 10, or row 8
    // without the super variant. Any other row is taken as already final and returned unchanged.
    switch (requested) {
    case DESTROYER_ASTROFORTRESS: return final_astrofortress(team);
    case DESTROYER_FLAT_TOP: return final_flat_top(team);
    case DESTROYER_ISHIGAKI: return final_ishigaki(team);
    default: return requested;
    }
}

// Builds the shape's file name from the stem, the team's letters and the suffix. The output is
// written only on success, so after false the caller must not read it.
bool team_shape_name(const char* stem, int32_t team, char* out, size_t size)
{
    if (!stem || !out || std::strlen(stem) < STEM_LENGTH_LEAST)
        return false;
    char name[CAPITAL_CLASS_NAME_SIZE];
    const int written = std::snprintf(name, sizeof name, "%s%s", stem, SHAPE_SUFFIX);
    // The count leaves out the terminator, so it has to be smaller than both buffers: an
    // 8-character stem with the 5-character suffix counts 13 and needs 14 bytes. A longer name is
    // refused, not cut.
    if (written < 0 || static_cast<size_t>(written) >= sizeof name || static_cast<size_t>(written) >= size)
        return false;
    // Exactly two characters are overwritten, without a terminator, so the rest of the name
    // stands: abcdefgh with the letters XY gives abcXYfgha.fsd.
    std::memcpy(name + TEAM_LETTERS_AT, team_letters(team), TEAM_LETTER_COUNT);
    std::memcpy(out, name, static_cast<size_t>(written) + 1);
    return true;
}

const object_description* destroyer_type(int32_t type) { return type_record(type); }

// Makes a destroyer at a place in whole metres and answers its id, or 0 when any step fails. Each
// step relies on the ones before it, so their order matters.
int32_t new_destroyer(int32_t type, int32_t parent, int32_t x, int32_t y, int32_t z)
{
    // Comes before the type look-up below, which reads the destroyer table.
    load_destroyer_data();
    const int32_t id = aiunit_new(destroyers.klass, parent);
    destroyer_instance* ship = destroyer_of(id);
    if (!ship)
        return 0;
    // The team was asked of the parent in aiunit_new, so the final type can be settled only now.
    ship->type_index = destroyer_final_type(type, ship->team);
    const object_description* const record = type_record(ship->type_index);
    // The handle is dropped on purpose: the call puts the sample into the sound cache, and
    // capital_fit_out asks for it again.
    capital_engine_sample(record);
    world_set_position(ship, {capital_units(x), capital_units(y), capital_units(z)});
    // A type the table lacks has no shape either: the half-made ship goes.
    char name[CAPITAL_CLASS_NAME_SIZE];
    if (!aiunit_take_shape(id, team_shape_of(record, ship->team, name, sizeof name) ? name : nullptr))
        return 0;
    ship = destroyer_of(id);
    // The record cannot be null here: without one there is no shape name, and the creation has
    // already ended above. The figures must be in before initialise, which divides the value among
    // the components.
    aiunit_take_figures(ship, record);
    // A higher count brings the next re-think nearer, so a new ship starts part of the way to its
    // first decision.
    ship->rethink = RETHINK_AT_START;
    if (!aiunit_initialise(id))
        return 0;
    // The ship joins the flight last, once it is complete, so a creation that failed leaves no
    // member behind.
    innership_join_flight(id, destroyer_of(id)->team, parent);
    return id;
}

void declare_destroyer_class()
{
    // The arity counts the id as well: get_class_name takes the id and a buffer, hence 2. The
    // handlers share one signature and ignore the arguments they do not need.
    static constexpr UnitMethod methods[] = {
        {"update", 1, destroyer_update},
        {"initialise", 1, destroyer_initialise},
        {"get_class_name", 2, destroyer_get_class_name},
        {"death", 1, destroyer_death},
        {"video_kill", 1, destroyer_video_kill},
    };
    // Class innership has to be declared before this one, or the program stops here.
    destroyers.klass =
        aiunit_declare_class("destroyer", "innership", sizeof(destroyer_instance), methods, &destroyers.parent);
}

class_record* destroyer_class() { return destroyers.klass; }

destroyer_instance* destroyer_of(int32_t id)
{
    // Null for an id that is gone or of another kind, which is why the handlers use this call as
    // their test for a live ship.
    return static_cast<destroyer_instance*>(object_instance_of_kind(id, destroyers.klass));
}

AiStepHooks destroyer_step_hooks()
{
    // Hooks left null take the step's defaults: the ship re-thinks through every update and turns
    // only while max_speed is above 0. A class that borrows these hooks must put in its own
    // parent, or the wrong inherited update runs.
    AiStepHooks hooks{};
    hooks.parent = destroyers.parent;
    hooks.decide = destroyer_choose_mode;
    hooks.repair = destroyer_repair;
    hooks.levels_bank = destroyer_levels_bank;
    hooks.fires = destroyer_fires;
    return hooks;
}

void destroyer_choose_mode(int32_t id)
{
    active_instance* unit = destroyer_of(id);
    // A ship leaving through a jump keeps that mode; no target or order may call it back.
    if (!unit || unit->ai_mode == MODE_GATE)
        return;
    const int16_t score = firing_choose_targets(id);
    // Choosing targets may end the ship, so its record is fetched again before use.
    unit = destroyer_of(id);
    if (!unit)
        return;
    // The score must exceed the threshold; an equal score still follows the order. The order is
    // not dropped while the ship fights, so it is taken up again once the score falls.
    if (score > static_cast<int16_t>(mode_upd_value(MODE_UPD_DESTROYER_THRESHOLD))) {
        capital_take_mode(unit, MODE_FTR, first_target(unit));
        return;
    }
    decide_by_order(unit);
}

void destroyer_smoke(destroyer_instance* ship)
{
    // With a value of 900 smoke starts below 300, while ship_repair_by works only from 450 up: a
    // smoking ship is no longer mended by it.
    if (!ship || ship->strength >= ship->value / SMOKE_BELOW_DIVISOR)
        return;
    // The countdown runs only while the ship is this badly damaged. A frame gives at most one puff
    // however long it lasted, and time overrun is not carried into the next interval.
    ship->smoke_countdown -= static_cast<int32_t>(frame_ms);
    if (ship->smoke_countdown >= 0)
        return;
    Vector3 point = ship->position;
    // Each axis is shifted on its own by up to 2048 units, which is 2 m either way.
    point.x += random_in_range(-SMOKE_SCATTER, SMOKE_SCATTER);
    point.y += random_in_range(-SMOKE_SCATTER, SMOKE_SCATTER);
    point.z += random_in_range(-SMOKE_SCATTER, SMOKE_SCATTER);
    // A draw of 100 to 200 on top of the base of 100 puts 200 to 300 ms between puffs.
    ship->smoke_countdown = random_in_range(SMOKE_INTERVAL_LOW, SMOKE_INTERVAL_HIGH) + SMOKE_INTERVAL_BASE;
    const int32_t life = random_in_range(SMOKE_LIFE_LOW, SMOKE_LIFE_HIGH) + SMOKE_LIFE_BASE;
    new_billboard(SMOKE_SHAPE, &point, nullptr, SMOKE_SCALE, life, SMOKE_FRAME_INTERVAL, 0, nullptr);
}

// Forgets the stored class and parent only; objects already made are not removed, and the class
// must be declared again before further use.
void destroyer_reset_for_tests() { destroyers = DestroyerState{}; }
