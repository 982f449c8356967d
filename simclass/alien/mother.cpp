// The mother and the gobbler.
#include "simclass/alien/mother.h"

#include <cstddef>
#include <limits>
#include <vector>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objkind.h"
#include "engine/objects/objtable.h"
#include "game/shell/flightlink.h"
#include "game/utils/objdesc.h"
#include "graphics/terrain/terrain.h"
#include "graphics/view/view.h"
#include "math/fixmath.h"
#include "sim/ai/firing.h"
#include "sim/ai/modeupd.h"
#include "sim/ai/steering.h"
#include "sim/control/backchat.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "sim/ground/owground.h"
#include "sim/input/simacts.h"
#include "simclass/appendage/appsound.h"
#include "simclass/appendage/component.h"
#include "simclass/appendage/hardpoint.h"
#include "simclass/base/active.h"
#include "simclass/base/owshape.h"
#include "simclass/munitions/explode.h"
#include "simclass/munitions/projectile.h"
#include "simclass/ships/aistep.h"
#include "simclass/ships/innership.h"
#include "simclass/sound/owsound.h"

namespace {
// Creation: shapes are shared, the first update asks nothing (the mother never asks for orders).
constexpr uint16_t SHAPE_SHARED = 1;
constexpr int32_t SHAPE_OPTION = 0;
constexpr uint32_t RETHINK_AT_START = 15;
constexpr int32_t ENGINE_LOOPS = -1;
constexpr int32_t PLAY_ONCE = 0;
// A hit above a fifth of the strength draws a cry.
constexpr uint32_t INJURY_DIVISOR = 5;

// The shell has a quarter of the type's strength; each of the core's parts a tenth.
constexpr int SHELL_STRENGTH_SHIFT = 2;
constexpr uint32_t PART_STRENGTH_DIVISOR = 10;

// Hatching: 30 s give or take up to 5 s, in whole seconds.
constexpr int32_t HATCH_BASE_MS = 30000;
constexpr int32_t HATCH_STEP_MS = 1000;
constexpr int32_t HATCH_SPREAD = 5;

// The broken shell's pieces: speed factor, spin and longest life.
constexpr int32_t PIECE_SPEED = 20;
constexpr int32_t PIECE_SPIN = 8;
constexpr int32_t PIECE_LIFE = 4000;

// The gobbler: above this height over the ground (10 m) it falls (mode gPAR); a best target score
// above this makes it fire (gFIR); radii are compared with coarse distances after the shift.
constexpr int32_t GOBBLER_FALL_HEIGHT = 10240;
constexpr int16_t GOBBLER_FIRE_SCORE = 6;
constexpr int COARSE_RADIUS_SHIFT = 7;
// The gobbler's shock wave: purple, laid flat (a quarter turn about x), growth radius / 1024.
constexpr int32_t SHOCKWAVE_PURPLE = 1;
constexpr int32_t QUARTER_TURN = 16380;
constexpr int32_t SHOCKWAVE_GROWTH_DIVISOR = 1024;

struct MotherState {
    class_record* mother = nullptr;
    class_record* gobbler = nullptr;
    class_record* alien = nullptr;
    Symbol* kill = nullptr;
    Symbol* initialise = nullptr;
    Symbol* death = nullptr;
    Symbol* new_orders = nullptr;
    Symbol* child_captured = nullptr;
    Symbol* player_kill = nullptr;
};
MotherState mothers;

const object_description* type_record(int32_t type) { return alien_type(type); }

bool is_of(int32_t id, const class_record* wanted) { return object_instance_of_kind(id, wanted) != nullptr; }

int32_t item_id(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

// The ids of a list, in order: the sends made over them may change the list.
std::vector<int32_t> ids_of(const ListNode* list)
{
    std::vector<int32_t> ids;
    if (list)
        for (const ListNode* node = list->next; node != list; node = node->next)
            ids.push_back(item_id(node->item));
    return ids;
}

int32_t whole_metres(int32_t units) { return units / UNITS_PER_METRE; }

int32_t units_of(int32_t metres)
{
    const int64_t units = int64_t{metres} * UNITS_PER_METRE;
    if (units > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (units < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(units);
}

void remove_view_element(world_instance* body)
{
    if (body->draw_state)
        view_remove(body->draw_state);
    body->draw_state = nullptr;
}

// ---- Loading ahead.

// The projectile shape of a weapon's effects, loaded now so that the first shot does not wait.
void preload_projectile(int32_t weapon)
{
    if (weapon < 0 || weapon >= WEAPON_COUNT || weapon_fx[weapon].projectile_shape)
        return;
    char name[WEAPON_FX_NAME_SIZE + 1] = {};
    for (int i = 0; i < WEAPON_FX_NAME_SIZE && weapon_fx[weapon].name[i]; ++i)
        name[i] = weapon_fx[weapon].name[i];
    if (name[0] != '\0')
        weapon_fx[weapon].projectile_shape = find_object_shape(name);
}

void preload_weapons(const object_description* type)
{
    if (!type || !type->mounts)
        return;
    for (const ListNode* node = type->mounts->next; node != type->mounts; node = node->next) {
        const auto* const mount = static_cast<const mount_desc*>(node->item);
        if (mount->kind == MOUNT_WEAPON || mount->kind == MOUNT_HARDPOINT)
            preload_projectile(mount->weapon);
    }
}

// The core's parts, the young aliens and their shots, loaded while the shell stands.
void preload_core_and_young(const object_description* mother)
{
    if (mother->components)
        for (const ListNode* node = mother->components->next; node != mother->components; node = node->next)
            find_object_shape(static_cast<const component_desc*>(node->item)->shape_name);
    preload_weapons(mother);
    const object_description* const young = type_record(ALIEN_BABY);
    if (young && young->shape)
        find_object_shape(young->shape);
    preload_weapons(young);
}

// ---- The mother's stages.

// A shape file that is missing leaves the current shape.
bool take_shape(int32_t id, const char* name)
{
    if (!name || !find_object_shape(name))
        return false;
    shape* const s = load_object_shape(id, name, SHAPE_SHARED, SHAPE_OPTION);
    mother_instance* const mother = mother_of(id);
    if (!s || !mother)
        return false;
    mother->shape = s;
    return true;
}

// The core: its own shape (the first component line), its parts (the other lines), its weapons, its
// order against the player's ship and the first hatch.
void build_core(int32_t id, const object_description* type)
{
    const uint32_t part_strength = type->strength / PART_STRENGTH_DIVISOR;
    const auto strength = static_cast<uint16_t>(
        part_strength > std::numeric_limits<uint16_t>::max() ? std::numeric_limits<uint16_t>::max() : part_strength);
    bool first = true;
    if (type->components)
        for (const ListNode* node = type->components->next; node != type->components; node = node->next) {
            const auto* const part = static_cast<const component_desc*>(node->item);
            if (first) {
                take_shape(id, part->shape_name);
                first = false;
                continue;
            }
            const int16_t offset[3] = {part->x, part->y, part->z};
            new_app_component(id, COMPONENT_SHAPE, part->shape_name, offset, part->angle, strength, 0);
        }
    if (type->mounts)
        for (const ListNode* node = type->mounts->next; node != type->mounts; node = node->next) {
            const auto* const mount = static_cast<const mount_desc*>(node->item);
            if (mount->kind != MOUNT_WEAPON && mount->kind != MOUNT_HARDPOINT)
                continue;
            const int16_t offset[3] = {mount->x, mount->y, mount->z};
            new_app_hardpoint(id, mount->kind == MOUNT_WEAPON ? HARDPOINT_KIND_WEAPON : HARDPOINT_KIND_FIXED, offset,
                              mount->weapon);
        }
    mother_instance* const mother = mother_of(id);
    if (!mother)
        return;
    active_drop_order(mother);
    mother->order = ORDER_ENG;
    mother->order_arg = player_ship_id;
    active_set_mode(mother, MODE_FTR, player_ship_id);
    mother->hatch_countdown = mother_hatch_delay();
}

int32_t engine_sample(const object_description* type)
{
    return type && type->engine_sound ? ow_sound_load(type->engine_sound->sample_name) : 0;
}

// Every sound riding on the mother ends: the shell's engine loop and any cry still playing.
void kill_attached_sounds(int32_t id)
{
    const active_instance* const carrier = active_of(id);
    if (!carrier)
        return;
    for (const int32_t appendage : ids_of(carrier->appendages))
        if (app_sound_of(appendage))
            send_message0(appendage, mothers.kill);
}

int32_t mother_initialise(int32_t id, intptr_t, intptr_t, intptr_t)
{
    mother_instance* mother = mother_of(id);
    const object_description* const type = type_record(ALIEN_MOTHER);
    if (!mother || !type)
        return 0;
    if (mother->core) {
        build_core(id, type);
    } else {
        take_shape(id, type->shape);
        preload_core_and_young(type);
    }
    if (!(mother = mother_of(id)))
        return 0;
    const int32_t strength = static_cast<int32_t>(type->strength);
    mother->strength = mother->value = mother->core ? strength : strength >> SHELL_STRENGTH_SHIFT;
    if (mother->shape)
        set_radius_from_shape(id);
    mother->rethink = RETHINK_AT_START;
    if (const int32_t sample = engine_sample(type))
        new_app_sound(id, sample, effects_volume, ENGINE_LOOPS);
    return id;
}

// Every appendage gets its update (over a copy: appendages may remove themselves).
void update_appendages(int32_t id)
{
    const active_instance* const unit = active_of(id);
    if (!unit)
        return;
    const Symbol* const update = getsym("update");
    for (const int32_t appendage : ids_of(unit->appendages))
        send_message0(appendage, update);
}

void hatch(int32_t id)
{
    mother_instance* mother = mother_of(id);
    mother->hatch_countdown -= static_cast<int32_t>(frame_ms);
    if (mother->hatch_countdown >= 0)
        return;
    mother->hatch_countdown = mother_hatch_delay();
    const int32_t young = new_alien(static_cast<uint16_t>(ALIEN_BABY), mother->parent, whole_metres(mother->position.x),
                                    whole_metres(mother->position.y), whole_metres(mother->position.z));
    if (young)
        send_message2(young, mothers.new_orders, ORDER_ENG, player_ship_id);
}

void turn_and_move(active_instance* unit)
{
    if (unit->max_speed > 0) {
        const int32_t rates[3] = {unit->rotation_rates.x, unit->rotation_rates.y, unit->rotation_rates.z};
        matrix_rotate_angles(unit->matrix, rates);
    }
    const Vector3 ahead{0, 0, unit->speed};
    matrix_transform_vector(&ahead, &unit->velocity, unit->matrix);
    const int64_t ms = frame_ms;
    world_position_edit(unit)->x =
        static_cast<int32_t>(static_cast<uint32_t>(unit->position.x) + static_cast<uint32_t>(unit->velocity.x * ms));
    world_position_edit(unit)->y =
        static_cast<int32_t>(static_cast<uint32_t>(unit->position.y) + static_cast<uint32_t>(unit->velocity.y * ms));
    world_position_edit(unit)->z =
        static_cast<int32_t>(static_cast<uint32_t>(unit->position.z) + static_cast<uint32_t>(unit->velocity.z * ms));
}

// The core's own part of the step: hatching, targets, the movement mode and the motion.
void core_step(int32_t id)
{
    hatch(id);
    active_instance* unit = active_of(id);
    if (!unit)
        return;
    if (!unit->targets || list_is_empty(unit->targets)) {
        firing_choose_targets(id);
        if (!(unit = active_of(id)))
            return;
    }
    ai_mode_run(id, unit);
    if (!(unit = active_of(id)))
        return;
    turn_and_move(unit);
}

// The mother passes nothing on: she never asks for orders.
int32_t mother_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    mother_instance* mother = mother_of(id);
    if (!mother)
        return 0;
    if (mother->core) {
        core_step(id);
        if (!(mother = mother_of(id)))
            return 0;
    }
    if (mother->draw_state)
        view_move_element(mother->draw_state, &mother->position, mother->matrix);
    else
        matrix_normalise(mother->matrix);
    update_appendages(id);
    if (!mother_of(id))
        return 0;
    send_message1(id, sim_selector(SEL_FIRE), 0);
    return id;
}

// The injury cry, the armour against weak weapons (and the crew's remark on it when the player fired)
// and the bane weapon, as every alien takes its hits: the damage that is done.
uint32_t damage_taken(int32_t id, int32_t hitter, uint32_t damage)
{
    const mother_instance* const mother = mother_of(id);
    const object_description* const type = type_record(ALIEN_MOTHER);
    if (type && type->injury_sound && damage > static_cast<uint32_t>(mother->strength) / INJURY_DIVISOR)
        if (const int32_t cry = ow_sound_load(type->injury_sound->sample_name))
            new_app_sound(id, cry, effects_volume, PLAY_ONCE);
    const projectile_instance* const shot = projectile_of(hitter);
    if (!shot || !mother_of(id))
        return damage;
    bool weak = false;
    const uint32_t done = alien_damage_after_armour(damage, shot->weapon, mother_of(id)->damage_index, &weak);
    if (weak && player_ship_id && shooter_of(hitter) == player_ship_id && random_in_range(0, 1) == 1)
        backchat_cue(ALIEN_ARMOUR_CHATTER);
    return done;
}

// The shell breaks: its pieces fly, its sounds end, and the core takes its place at full strength.
void break_shell(int32_t id)
{
    mother_instance* mother = mother_of(id);
    mother->core = 1;
    if (mother->draw_state) {
        const Vector3 velocity = mother->velocity;
        explode_shape_moving(mother->draw_state, PIECE_SPEED, PIECE_SPIN, PIECE_LIFE, id, &velocity);
    }
    if (!(mother = mother_of(id)))
        return;
    remove_view_element(mother);
    // The shell's sounds end before the core attaches its own engine loop, which keeps playing.
    kill_attached_sounds(id);
    send_message0(id, mothers.initialise);
}

int32_t mother_hit(int32_t id, intptr_t hitter, intptr_t damage, intptr_t)
{
    // A mother at exactly 0 still stands and the next hit must reach her: only one below 0, whose
    // death is under way, takes no more.
    mother_instance* mother = mother_of(id);
    if (!mother || mother->strength < 0)
        return 0;
    const uint32_t taken = damage_taken(id, static_cast<int32_t>(hitter), static_cast<uint32_t>(damage));
    if (!(mother = mother_of(id)))
        return 0;
    const int64_t left = int64_t{mother->strength} - int64_t{taken};
    mother->strength =
        left < std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::min() : static_cast<int32_t>(left);
    if (mother->strength >= 0)
        return 0;
    if (!mother->core) {
        break_shell(id);
        return 0;
    }
    if (player_ship_id && shooter_of(static_cast<int32_t>(hitter)) == player_ship_id)
        send_message1(gamecon_id, mothers.player_kill, id);
    send_message0(id, mothers.death);
    return 1;
}

// ---- The gobbler.

int32_t first_target(const active_instance* unit) { return unit->targets ? item_id(list_first(unit->targets)) : 0; }

void take_mode(active_instance* unit, int32_t mode, intptr_t argument)
{
    active_set_mode(unit, MODE_NONE, 0);
    active_set_mode(unit, mode, argument);
}

void clear_and_stop(active_instance* unit)
{
    active_drop_order(unit);
    speed_approach(unit, 0, unit->agility);
}

int32_t coarse_distance_to(const active_instance* unit, const Vector3& point)
{
    Vector3 apart{};
    return octagonal_distance_coarse(&unit->position, &point, &apart);
}

// Height above the terrain; ground below 0 (or no ground) counts as 0.
int64_t height_above_ground(const active_instance* unit)
{
    const int32_t ground = ground_height_at(unit->position.x, unit->position.z);
    return int64_t{unit->position.y} - (ground < 0 ? 0 : ground);
}

void gobbler_capture(int32_t id, active_instance* unit)
{
    const auto target = static_cast<int32_t>(unit->order_arg);
    const world_instance* const other = world_of(target);
    if (!other) {
        clear_and_stop(unit);
        return;
    }
    if (coarse_distance_to(unit, other->position) > (other->radius >> COARSE_RADIUS_SHIFT)) {
        take_mode(unit, MODE_GINT, target);
        return;
    }
    send_message1(gamecon_id, mothers.child_captured, target);
    if ((unit = gobbler_of(id)))
        clear_and_stop(unit);
}

void gobbler_by_order(int32_t id, active_instance* unit)
{
    switch (unit->order) {
    case 0: take_mode(unit, MODE_GINT, first_target(unit)); break;
    case ORDER_MOVE: {
        const auto* const point = reinterpret_cast<const int32_t*>(unit->order_arg);
        if (!point || coarse_distance_to(unit, Vector3{point[0], point[1], point[2]}) <= arrival_distance())
            clear_and_stop(unit);
        else
            take_mode(unit, MODE_GMOV, unit->order_arg);
        break;
    }
    case ORDER_ENG: take_mode(unit, MODE_GINT, unit->order_arg); break;
    case ORDER_CAPT: gobbler_capture(id, unit); break;
    default: break;
    }
}

void gobbler_decide(int32_t id) { gobbler_choose_mode(id); }

// Walking: on the ground after every move, but not while falling.
void gobbler_after_move(int32_t id, active_instance* unit)
{
    if (unit->ai_mode != MODE_GPAR)
        owground_snap(id);
}

AiStepHooks gobbler_hooks()
{
    AiStepHooks hooks = alien_step_hooks(gobbler_decide);
    hooks.after_move = gobbler_after_move;
    return hooks;
}

int32_t gobbler_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    return gobbler_of(id) ? ai_unit_step(id, gobbler_hooks()) : 0;
}

int32_t gobbler_is_ground_target(int32_t id, intptr_t, intptr_t, intptr_t) { return gobbler_of(id) ? 1 : 0; }

int32_t gobbler_death(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const alien_instance* const gobbler = gobbler_of(id);
    if (!gobbler)
        return 0;
    const int32_t growth = gobbler->radius / SHOCKWAVE_GROWTH_DIVISOR;
    call_inherited0(mothers.alien, id);
    Matrix flat = identity_matrix;
    matrix_rotate_x(&flat, QUARTER_TURN);
    new_shockwave(SHOCKWAVE_PURPLE, id, &flat, growth, 0, nullptr);
    return id;
}

class_record* declare_child(const char* name, size_t instance_size)
{
    class_record* const parent = find_class("alien");
    class_record* const klass = parent ? new_class(sizeof(class_record), name, instance_size, parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    mothers.alien = parent;
    mothers.kill = getsym("kill");
    mothers.initialise = getsym("initialise");
    mothers.death = getsym("death");
    mothers.new_orders = getsym("new_orders");
    mothers.child_captured = getsym("child_captured");
    mothers.player_kill = getsym("player_kill");
    return klass;
}
}  // namespace

int32_t new_mother(int32_t parent, int32_t x, int32_t y, int32_t z)
{
    const object_description* const type = type_record(ALIEN_MOTHER);
    if (!mothers.mother || !type)
        return 0;
    const int32_t id = new_object(mothers.mother);
    mother_instance* mother = mother_of(id);
    if (!mother)
        return 0;
    world_set_position(mother, {units_of(x), units_of(y), units_of(z)});
    mother->core = 0;
    mother->max_speed = type->speed;
    mother->agility = type->agility;
    mother->type_index = ALIEN_MOTHER;
    mother->team = ALIEN_TEAM;
    // The mother files herself with her controller, so that her young are counted and may fire, and
    // her formation hears of her death.
    mother->parent = parent;
    mother->ai_mode = MODE_FTR;
    send_message0(id, mothers.initialise);
    // A shell without its shape cannot be shown or hit: the half-made mother goes.
    if (!(mother = mother_of(id)) || !mother->shape) {
        send_message0(id, mothers.kill);
        return 0;
    }
    innership_join_flight(id, ALIEN_TEAM, parent);
    return mother_of(id) ? id : 0;
}

void declare_mother_class()
{
    mothers.mother = declare_child("mother", sizeof(mother_instance));
    declare_method(mothers.mother, "update", 1, mother_update);
    declare_method(mothers.mother, "initialise", 1, mother_initialise);
    declare_method(mothers.mother, "hit", 3, mother_hit);
}

void declare_gobbler_class()
{
    mothers.gobbler = declare_child("gobbler", sizeof(alien_instance));
    declare_method(mothers.gobbler, "update", 1, gobbler_update);
    declare_method(mothers.gobbler, "is_ground_target", 1, gobbler_is_ground_target);
    declare_method(mothers.gobbler, "death", 1, gobbler_death);
}

class_record* mother_class() { return mothers.mother; }
class_record* gobbler_class() { return mothers.gobbler; }

mother_instance* mother_of(int32_t id)
{
    return is_of(id, mothers.mother) ? static_cast<mother_instance*>(object_handle_of(id)->instance) : nullptr;
}

alien_instance* gobbler_of(int32_t id)
{
    return is_of(id, mothers.gobbler) ? static_cast<alien_instance*>(object_handle_of(id)->instance) : nullptr;
}

int32_t mother_hatch_delay() { return HATCH_BASE_MS + HATCH_STEP_MS * random_in_range(-HATCH_SPREAD, HATCH_SPREAD); }

int32_t gobbler_choose_mode(int32_t id)
{
    active_instance* unit = gobbler_of(id);
    if (!unit)
        return 0;
    if (height_above_ground(unit) > GOBBLER_FALL_HEIGHT) {
        take_mode(unit, MODE_GPAR, 0);
        return unit->ai_mode;
    }
    const int16_t score = firing_choose_targets(id);
    if (!(unit = gobbler_of(id)))
        return 0;
    if (score > GOBBLER_FIRE_SCORE)
        take_mode(unit, MODE_GFIR, first_target(unit));
    else
        gobbler_by_order(id, unit);
    unit = gobbler_of(id);
    return unit ? unit->ai_mode : 0;
}

void mother_reset_for_tests() { mothers = MotherState{}; }
