// Aliens.
#include "simclass/alien/alien.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objkind.h"
#include "engine/objects/objtable.h"
#include "engine/sound/sstage.h"
#include "engine/world/world.h"
#include "game/screens/unittypes.h"
#include "game/shell/flightlink.h"
#include "game/utils/objdesc.h"
#include "game/utils/readdata.h"
#include "game/utils/textcase.h"
#include "graphics/shape/anim.h"
#include "graphics/shape/shape.h"
#include "graphics/view/view.h"
#include "math/fixmath.h"
#include "sim/ai/firing.h"
#include "sim/ai/modeupd.h"
#include "sim/ai/steering.h"
#include "sim/control/backchat.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "sim/ground/owground.h"
#include "sim/hud/hudtarget.h"
#include "sim/input/simacts.h"
#include "simclass/alien/mother.h"
#include "simclass/appendage/appsound.h"
#include "simclass/appendage/component.h"
#include "simclass/appendage/hardpoint.h"
#include "simclass/base/active.h"
#include "simclass/base/owmobile.h"
#include "simclass/base/owshape.h"
#include "simclass/munitions/bang.h"
#include "simclass/munitions/cage.h"
#include "simclass/munitions/explode.h"
#include "simclass/munitions/projectile.h"
#include "simclass/player/upnship.h"
#include "simclass/ships/aiunit.h"
#include "simclass/ships/innership.h"
#include "simclass/ships/orderdecide.h"
#include "simclass/sound/owsound.h"

namespace {
// The fatal check for a type without any shape names this module and line.
constexpr const char* MODULE_NAME = "simclass\\alien";
constexpr int NO_SHAPE_LINE = 552;

constexpr uint16_t SHARED_SHAPE = 1;
constexpr int32_t SHAPE_OPTION = 0;
constexpr uint32_t NO_DRAW_FLAGS = 0;
constexpr uint32_t FIRST_RETHINK = 15;
constexpr int32_t METRE_SHIFT_UNITS = 10;
constexpr int32_t LOOPING = -1;
constexpr int32_t PLAY_ONCE = 0;
constexpr size_t CLASS_NAME_BUFFER = 64;

// Hits: the injury cry for a hit above a fifth of the strength; the slowing hit above a fifth of
// (value + 2), which keeps 8 tenths of speed and agility, rounded.
constexpr uint32_t INJURY_DIVISOR = 5;
constexpr uint32_t ARMOUR_DIVISOR = 4;
constexpr uint32_t BANE_FACTOR = 4;
constexpr int64_t SLOW_ADD = 2;
constexpr int64_t SLOW_DIVISOR = 5;
// The penetration is a weapon's first figure.
constexpr int WEAPON_PENETRATION = 0;

// Death: the flash, the shattering and the death cry.
constexpr int32_t DEATH_FLASH_COLOUR = 1;
constexpr int32_t DEATH_FLASH_RADIUS_PART = 3;
constexpr uint32_t DEATH_SOUND_MODE = 0;
constexpr int32_t DEATH_SOUND_PRIORITY = 8;

// The decision: the scoring's best that makes an alien fight, the tailing test and the capture reach.
constexpr int32_t FIGHT_SCORE = 6;
constexpr int64_t TAILED_ANGLE = 16380;
constexpr int64_t FOLLOWED_ANGLE = 10920;
constexpr int32_t TAILED_DISTANCE = 4000;
constexpr int32_t CAPTURE_REACH_FACTOR = 5;

// The four samples a type may name.
enum AlienSample { SAMPLE_ENGINE, SAMPLE_RANDOM, SAMPLE_INJURY, SAMPLE_DEATH, SAMPLE_KINDS };

struct TypeShapes {
    std::vector<alien_shape_entry> entries;  // sized once: the aliens' lists point into it
    bool loaded = false;
};

// Shared by all handlers. The class records and message selectors are filled in by
// declare_alien_class, and new_alien refuses to make anything while klass is null.
struct AlienState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    Symbol* kill = nullptr;
    Symbol* hit = nullptr;
    Symbol* death = nullptr;
    Symbol* draw = nullptr;
    Symbol* initialise = nullptr;
    Symbol* is_alien = nullptr;
    Symbol* get_material = nullptr;
    Symbol* free = nullptr;
    Symbol* player_kill = nullptr;
    // The types' samples, loaded on first need; forgotten with the flight's sample cache.
    int32_t samples[ALIEN_TYPES][SAMPLE_KINDS] = {};
    bool samples_tried[ALIEN_TYPES][SAMPLE_KINDS] = {};
    TypeShapes shapes[ALIEN_TYPES];
    int32_t (*ground_under)(const world_instance*) = owground_height_under;
};
AlienState aliens;

// Indexed by type number. Types 9, 14 and 15 have no class name here. new_alien looks the name up
// with find_class, so a name that is not a declared class makes no alien.
constexpr const char* CLASS_OF_TYPE[ALIEN_TYPES] = {
    "alien_fighter", "alien_fighter",   "alien_fighter", "alien_fighter", "alien_thunderer", "alien_fighter",
    "alien_slider",  "alien_transport", "alien_slider",  nullptr,         "alien_slugger",   "alien_fighter",
    "alien_fighter", "gobbler",         nullptr,         nullptr};

void* item_of(const void* entry) { return const_cast<void*>(entry); }
// Some lists carry object ids in place of pointers, packed into the item itself. An empty list's
// null item therefore reads as id 0, which stands for no object.
int32_t item_id(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

int32_t clamp32(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v); }

// An id can outlive its object, so a nonzero id alone proves nothing and the object is looked up.
bool live(int32_t id) { return id != 0 && object_instance(id) != nullptr; }

template <typename Item>
std::vector<const Item*> items_of(const ListNode* list)
{
    std::vector<const Item*> items;
    if (list)
        for (const ListNode* node = list->next; node != list; node = node->next)
            items.push_back(static_cast<const Item*>(node->item));
    return items;
}

// Returns a copy of the ids, so that a handler called for one of them may change the list without
// breaking the caller's walk.
std::vector<int32_t> ids_of(const ListNode* list)
{
    std::vector<int32_t> ids;
    if (list)
        for (const ListNode* node = list->next; node != list; node = node->next)
            ids.push_back(item_id(node->item));
    return ids;
}

void send_to_appendages(const alien_instance* unit, const Symbol* selector)
{
    for (const int32_t appendage : ids_of(unit->appendages))
        send_message0(appendage, selector);
}

// ---- the type table's samples and shapes

const sound_ref* sound_of(const object_description* type, int kind)
{
    switch (kind) {
    case SAMPLE_ENGINE: return type->engine_sound;
    case SAMPLE_RANDOM: return type->random_sound;
    case SAMPLE_INJURY: return type->injury_sound;
    default: return type->death_sound;
    }
}

// Each of the type's samples is loaded once a flight; one that cannot be had stays 0.
void load_samples(int32_t type, const object_description* record)
{
    for (int kind = 0; kind < SAMPLE_KINDS; ++kind) {
        const sound_ref* const sound = sound_of(record, kind);
        if (!sound || !sound->sample_name || aliens.samples_tried[type][kind])
            continue;
        // Marked before the load, so that a sample that fails is not tried again for each new
        // alien of the type.
        aliens.samples_tried[type][kind] = true;
        aliens.samples[type][kind] = ow_sound_load(sound->sample_name);
    }
}

int32_t sample_of(int32_t type, int kind) { return type >= 0 && type < ALIEN_TYPES ? aliens.samples[type][kind] : 0; }

// The type's shape list, its shapes and animations loaded on first use.
TypeShapes& type_shapes(int32_t type, const object_description* record)
{
    TypeShapes& shapes = aliens.shapes[type];
    if (shapes.loaded)
        return shapes;
    shapes.loaded = true;
    // A shape that fails to load keeps its entry with a null shape. Only the first entry has to be
    // loaded for take_shape_list to accept the type; at the range of a failed one the alien has no
    // current shape.
    for (const shape_level* const level : items_of<shape_level>(record->shape_list)) {
        alien_shape_entry entry{level->range, level->shape_name, nullptr, nullptr};
        entry.loaded = alien_load_animated_shape(level->shape_name, &entry.animation);
        shapes.entries.push_back(entry);
    }
    return shapes;
}

// Loads a type's shapes ahead (its single shape or every entry of its list).
void preload_type_shapes(int32_t type)
{
    const object_description* const record = alien_type(type);
    if (!record)
        return;
    // A single shape takes precedence over a list, the same choice as new_alien makes.
    if (record->shape)
        load_object_shape(0, record->shape, SHARED_SHAPE, SHAPE_OPTION);
    else if (record->shape_list)
        type_shapes(type, record);
}

// The projectile shape of a weapon's effects, loaded now so that the first shot does not wait.
void preload_weapon_shape(int32_t weapon)
{
    if (weapon < 0 || weapon >= WEAPON_COUNT)
        return;
    weapon_fx_row& fx = weapon_fx[weapon];
    // The row's name may fill its field without a terminator, so it is copied into a zeroed buffer
    // one byte longer.
    char name[WEAPON_FX_NAME_SIZE + 1] = {};
    std::memcpy(name, fx.name, WEAPON_FX_NAME_SIZE);
    if (name[0] == '\0' || text_same_blind(name, "NATIONAL"))
        return;
    fx.projectile_shape = load_object_shape(0, name, SHARED_SHAPE, 1);
}

// The feeder carries aliens of type 0: their shapes and shots are loaded with it.
void preload_passengers()
{
    preload_type_shapes(ALIEN_MAGGIS);
    if (const object_description* const passenger = alien_type(ALIEN_MAGGIS))
        for (const mount_desc* const mount : items_of<mount_desc>(passenger->mounts))
            preload_weapon_shape(mount->weapon);
}

void free_shape_entries()
{
    // The aliens' shape lists point into these entries, so an alien with such a list must not be
    // drawn after this. The animations freed are the types' own; each alien frees its copy itself.
    for (TypeShapes& shapes : aliens.shapes) {
        for (alien_shape_entry& entry : shapes.entries)
            free_animation(entry.animation);
        shapes = TypeShapes{};
    }
}

// ---- keyframe animation's view of the shapes

// A shape's first level of detail: its points in file order, their count and the level's shift.
int first_level_points(const shape* s, const Vector3** points, int32_t* count, int32_t* shift)
{
    if (!s || !s->geometry)
        return 0;
    *points = s->geometry->points;
    *count = s->geometry->point_count;
    *shift = s->geometry->shift;
    return 1;
}

// A shape's draw state keeps the level of detail it was made from.
int element_made_from(const ViewElement* element, const shape* s)
{
    // owner[1] holds the shape's pointer as a number. refresh_draw_state writes the alien's id
    // into owner[0] and must leave this slot alone.
    return element && element->owner[1] == reinterpret_cast<intptr_t>(s) ? 1 : 0;
}

// ---- making an alien

bool take_single_shape(int32_t id, const char* name)
{
    shape* const s = load_object_shape(id, name, SHARED_SHAPE, SHAPE_OPTION);
    if (!s)
        return false;
    alien_of(id)->shape = s;
    return true;
}

bool take_shape_list(int32_t id, int32_t type, const object_description* record)
{
    const TypeShapes& shapes = type_shapes(type, record);
    if (shapes.entries.empty() || !shapes.entries.front().loaded)
        return false;
    alien_instance* const unit = alien_of(id);
    const alien_shape_entry& first = shapes.entries.front();
    unit->shape = first.loaded;
    unit->shared_draw = SHARED_SHAPE;
    // Each alien runs its animation by its own clock, so it needs its own copy, which change_shape
    // or alien_destroy frees.
    unit->animation = first.animation ? clone_animation(first.animation) : nullptr;
    unit->shape_list = list_create();
    // The list holds pointers to the type's entries, not copies, so the entries stay owned by the
    // type.
    for (const alien_shape_entry& entry : shapes.entries)
        list_push_back(item_of(&entry), unit->shape_list);
    return true;
}

void take_figures(alien_instance* unit, const object_description* record)
{
    aiunit_take_figures(unit, record);
    unit->damage_index = static_cast<uint16_t>(record->damage_index);
    unit->rethink = FIRST_RETHINK;
}

// ---- the decision

int32_t first_target(const active_instance* unit) { return unit->targets ? item_id(list_first(unit->targets)) : 0; }

// Evasion goes on while the pursuer still sits on the alien's tail, close and on the same course.
bool still_tailed(const active_instance* unit)
{
    return order_still_tailed(unit, TailingRules{TAILED_ANGLE, FOLLOWED_ANGLE, TAILED_DISTANCE});
}

// A capture closes in to five times both radii.
constexpr OrderDecisionRules ORDER_RULES{false, CAPTURE_REACH_FACTOR};

// ---- the handlers

int32_t alien_get_class_name(int32_t id, intptr_t buffer, intptr_t, intptr_t)
{
    const alien_instance* const unit = alien_of(id);
    if (!unit)
        return 0;
    aiunit_write_class_name(buffer, CLASS_NAME_BUFFER, alien_type(unit->type_index));
    return id;
}

int32_t alien_get_material(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const alien_instance* const unit = alien_of(id);
    if (!unit)
        return 0;
    const object_description* const type = alien_type(unit->type_index);
    if (!type)
        return MATERIAL_ORDINARY;
    // Any other material reads as ordinary, so callers meet just three values.
    return type->material == MATERIAL_FLESH || type->material == MATERIAL_CRYSTAL ? type->material : MATERIAL_ORDINARY;
}

int32_t alien_capture(int32_t id, intptr_t weapon, intptr_t, intptr_t)
{
    const alien_instance* unit = alien_of(id);
    const upnship_instance* const ship = upnship_of(player_ship_id);
    // Only an alien of the type held in the player's ship's recon_type can be caught.
    if (!unit || !ship || ship->recon_type != unit->type_index)
        return 0;
    const int32_t material = send_message0(id, aliens.get_material);
    // Flesh answers to the flesh weapon; every other material, ordinary included, is matched
    // against the crystal weapon.
    const int32_t catches = material == MATERIAL_FLESH ? ALIEN_FLESH_CAPTURE_WEAPON : ALIEN_CRYSTAL_CAPTURE_WEAPON;
    if (weapon != catches || !alien_of(id))
        return 0;
    new_cage(id, catches);
    // The message and the new cage may run code that ends the alien, so its instance is looked up
    // again before it is written to.
    alien_instance* const caught = alien_of(id);
    if (!caught)
        return 0;
    caught->captured = 1;
    active_drop_order(caught);
    // alien_choose_mode returns at once in this mode, so a caught alien no longer picks targets or
    // follows orders.
    caught->ai_mode = MODE_TOW;
    return id;
}

int32_t alien_free(int32_t id, intptr_t, intptr_t, intptr_t)
{
    alien_instance* const unit = alien_of(id);
    if (!unit)
        return 0;
    unit->captured = 0;
    return id;
}

int32_t alien_is_alien(int32_t id, intptr_t, intptr_t, intptr_t) { return alien_of(id) ? 1 : 0; }

int32_t alien_is_animated(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const alien_instance* const unit = alien_of(id);
    return unit && unit->animation ? 1 : 0;
}

// The alien's own animation copy and shape list go with it.
int32_t alien_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    alien_instance* const unit = alien_of(id);
    if (!unit)
        return 0;
    free_animation(unit->animation);
    unit->animation = nullptr;
    if (unit->shape_list)
        list_destroy(unit->shape_list);
    unit->shape_list = nullptr;
    // The inherited call comes last, because the instance must not be used once the parent class
    // has destroyed it.
    return call_inherited0(aliens.parent, id);
}

// A new current shape: its animation copy replaces the old one and the draw state is made again.
void change_shape(alien_instance* unit, const alien_shape_entry* entry)
{
    // No entry, or one whose shape failed to load, leaves the alien without a current shape, and
    // refresh_draw_state then does nothing until a nearer entry is picked.
    unit->shape = entry ? entry->loaded : nullptr;
    free_animation(unit->animation);
    unit->animation = entry && entry->animation ? clone_animation(entry->animation) : nullptr;
    // The draw state was made from the old shape. Clearing it makes refresh_draw_state attach the
    // new one from nothing.
    if (unit->draw_state)
        view_remove(unit->draw_state);
    unit->draw_state = nullptr;
}

void refresh_draw_state(int32_t id, alien_instance* unit)
{
    if (!unit->shape)
        return;
    // An alien that fails the draw test gives up its view element; the next draw that passes
    // attaches one again.
    if (!sim_draw_test(id, unit)) {
        if (unit->draw_state)
            view_remove(unit->draw_state);
        unit->draw_state = nullptr;
        return;
    }
    // The present draw state is passed in and the result stored in its place, as it may differ or
    // be null. The id and flags are then set again on whatever came back.
    unit->draw_state = attach_shape(id, unit->shape, unit, unit->matrix, unit->draw_state);
    if (unit->draw_state) {
        unit->draw_state->owner[0] = id;
        unit->draw_state->flags |= unit->draw_flags;
    }
}

void animate(alien_instance* unit)
{
    if (!unit->draw_state || !unit->animation)
        return;
    // The order matters: the animation moves to the clock's frame, its points go into the draw
    // state, and only then is the view element refreshed from them.
    animate_frame(unit->animation, unit->animation_clock);
    deform_shape_points(unit->animation, unit->draw_state);
    // The clock is taken back from the animation, so that alien_update adds its ticks to the frame
    // the animation really stands at.
    unit->animation_clock = unit->animation->frame;
    view_refresh_element(unit->draw_state);
}
}  // namespace

class_record* alien_class() { return aliens.klass; }

// Gives null for an object that is gone or of another kind. Since any message can end an alien,
// callers look it up again after sending one and do not keep the old pointer.
alien_instance* alien_of(int32_t id) { return static_cast<alien_instance*>(object_instance_of_kind(id, aliens.klass)); }

const char* alien_class_name(int32_t type) { return type >= 0 && type < ALIEN_TYPES ? CLASS_OF_TYPE[type] : nullptr; }

const object_description* alien_type(int32_t type)
{
    if (type < 0 || type >= ALIEN_TYPES)
        return nullptr;
    // The type table is asked for here, so callers need no loading step of their own before they
    // look up a type.
    load_alien_data();
    return unit_type(UNIT_ALIENS, type);
}

// Works in whole numbers: 100 damage from a weapon whose penetration is below the damage index
// becomes 25, and 3 becomes 0. The bane weapon's factor of 4 comes after that, so its 100 goes to
// 25 and back to 100. A weapon outside the table, such as -1 for a hitter that is no projectile,
// leaves the damage as it is.
uint32_t alien_damage_after_armour(uint32_t damage, int32_t weapon, uint16_t damage_index, bool* weak)
{
    if (weak)
        *weak = false;
    if (weapon < 0 || weapon >= WEAPON_COUNT)
        return damage;
    if (weapon_table[weapon].value[WEAPON_PENETRATION] < damage_index) {
        damage /= ARMOUR_DIVISOR;
        if (weak)
            *weak = true;
    }
    if (weapon == ALIEN_BANE_WEAPON)
        damage *= BANE_FACTOR;
    return damage;
}

bool alien_slowing_hit(int32_t value, int64_t damage)
{
    // With a value of 8 the limit is (8 + 2) / 5 = 2, so 3 damage slows the alien and 2 does not.
    // The damage is read as a signed 16-bit number.
    return static_cast<int16_t>(damage) > (int64_t{value} + SLOW_ADD) / SLOW_DIVISOR;
}

// The first entry whose threshold lies above the depth wins, so the list must run from near to
// far. With thresholds 100 and 500, depth 99 takes the first, depth 100 the second and depth 500
// none. The player's target keeps the first, whatever its depth.
const alien_shape_entry* alien_pick_shape(const ListNode* shape_list, int32_t depth, bool is_target)
{
    const std::vector<const alien_shape_entry*> entries = items_of<alien_shape_entry>(shape_list);
    if (entries.empty())
        return nullptr;
    if (is_target)
        return entries.front();
    for (const alien_shape_entry* const entry : entries)
        if (entry->threshold > depth)
            return entry;
    return nullptr;
}

int32_t alien_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!alien_of(id))
        return 0;
    // The parent class's update runs first and may end the alien, hence the second lookup.
    call_inherited0(aliens.parent, id);
    alien_instance* const unit = alien_of(id);
    if (!unit)
        return 0;
    if (unit->animation)
        unit->animation_clock = clamp32(int64_t{unit->animation_clock} + tick_step);
    // Every alien but the gobbler, which walks there, dies when it touches a moon's ground.
    if (surface_mission && unit->type_index != ALIEN_GOBBLER) {
        const int32_t ground = aliens.ground_under(unit);
        // A height of 0 means that no ground is touched.
        if (ground != 0) {
            world_position_edit(unit)->y = clamp32(int64_t{ground} + unit->radius);
            unit->speed = 0;
            // Hitter 0 is no live object, so alien_hit skips the armour step and the ground's
            // damage counts in full. The alien is first set on the ground at its radius and
            // stopped, so that its death happens there.
            send_message2(id, aliens.hit, 0, ALIEN_GROUND_DAMAGE);
        }
    }
    return alien_of(id) ? id : 0;
}

int32_t alien_hit(int32_t id, intptr_t hitter, intptr_t damage, intptr_t)
{
    if (!alien_of(id))
        return 0;
    call_inherited2(aliens.parent, id, hitter, damage);
    alien_instance* unit = alien_of(id);
    // An alien whose strength has already run out takes no more hits, which keeps the death
    // message and the player's kill from being sent twice.
    if (!unit || unit->strength <= 0)
        return 0;
    auto harm = static_cast<uint32_t>(damage);
    const int32_t injury = sample_of(unit->type_index, SAMPLE_INJURY);
    // Uses the damage before armour: at strength 100 the limit is 20, so a hit of 21 brings the
    // cry and one of 20 does not, even if armour then absorbs most of it.
    if (injury && harm > static_cast<uint32_t>(unit->strength) / INJURY_DIVISOR)
        new_app_sound(id, injury, effects_volume, PLAY_ONCE);
    const auto attacker = static_cast<int32_t>(hitter);
    // The hitter is often a shot, so the unit behind it decides whether the player gets the kill.
    const int32_t shooter = shooter_of(attacker);
    const bool by_player = player_ship_id != 0 && shooter == player_ship_id;
    if (live(attacker)) {
        const projectile_instance* const shot = projectile_of(attacker);
        bool weak = false;
        harm = alien_damage_after_armour(harm, shot ? shot->weapon : -1, alien_of(id)->damage_index, &weak);
        // The remark about armour comes only for the player's own shots, and a random draw keeps
        // it from following each one.
        if (weak && by_player && random_in_range(0, 1) == 1)
            backchat_cue(ALIEN_ARMOUR_CHATTER);
    }
    if (!(unit = alien_of(id)))
        return 0;
    // Subtracted in 64 bits and clamped, so that a huge hit cannot wrap round to a positive
    // strength.
    unit->strength = clamp32(int64_t{unit->strength} - static_cast<int32_t>(harm));
    if (unit->strength <= 0) {
        // The kill is reported before the death message, while the alien can still be looked up by
        // its id.
        if (by_player)
            send_message1(gamecon_id, aliens.player_kill, id);
        send_message0(id, aliens.death);
        // 1 tells the sender that this hit killed the alien; a hit it survives returns 0.
        return 1;
    }
    // The damage left after armour decides here, unlike the injury cry. The cut works on the
    // present figures, so repeated slowing hits add up.
    if (alien_slowing_hit(unit->value, harm)) {
        unit->max_speed = innership_cut(unit->max_speed);
        unit->agility = innership_cut(unit->agility);
    }
    return 0;
}

int32_t alien_death(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const alien_instance* const unit = alien_of(id);
    if (!unit)
        return 0;
    // Copied out because the calls below can remove the instance, while the death cry still needs
    // the place and the type.
    const Vector3 place = unit->position;
    const Vector3 velocity = unit->velocity;
    const int32_t type = unit->type_index;
    // A third of the alien's radius, as the other units' break-up flashes; the flash holds it to its
    // largest size.
    new_bang(DEATH_FLASH_COLOUR, &place, &velocity, unit->radius / DEATH_FLASH_RADIUS_PART);
    if (!alien_of(id))
        return 0;
    aiunit_shatter(id, false);
    aiunit_end(id);
    // The cry is played at a fixed place and not attached to the alien, which has been ended by
    // now.
    if (const int32_t cry = sample_of(type, SAMPLE_DEATH)) {
        const int32_t position[3] = {place.x, place.y, place.z};
        sstage_make_inst(cry, DEATH_SOUND_MODE, player_ship_id, effects_volume, position, DEATH_SOUND_PRIORITY,
                         PLAY_ONCE);
    }
    return id;
}

int32_t alien_initialise(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const alien_instance* const unit = alien_of(id);
    if (!unit)
        return 0;
    const int32_t type = unit->type_index;
    const object_description* const record = alien_type(type);
    // A type without a record has nothing to fit, yet this counts as success.
    if (!record)
        return id;
    aiunit_fit_hardpoints(id, record, HARDPOINT_KIND_WEAPON);
    if (const int32_t engine = sample_of(type, SAMPLE_ENGINE))
        new_app_sound(id, engine, effects_volume, LOOPING);
    // The count guards the division: a strength of 100 over 3 components gives 33 each and the
    // remainder is dropped, while a type without components skips the step.
    const size_t components = items_of<component_desc>(record->components).size();
    // Components share the alien's strength, kept to 16 bits.
    if (components > 0)
        aiunit_fit_components(id, record, static_cast<uint16_t>(record->strength / static_cast<uint32_t>(components)));
    return id;
}

int32_t alien_draw(int32_t id, intptr_t, intptr_t, intptr_t)
{
    alien_instance* unit = alien_of(id);
    if (!unit)
        return 0;
    if (unit->shape_list && list_first(unit->shape_list)) {
        const alien_shape_entry* const entry =
            alien_pick_shape(unit->shape_list, unit->view_position.z, id == player_target_id);
        // Compared by shape, so the animation copy and draw state are rebuilt only when the range
        // really changes the shape. Beyond the last threshold both the entry and the shape become
        // null.
        if ((entry ? entry->loaded : nullptr) != unit->shape)
            change_shape(unit, entry);
    }
    if (animation_enabled == 1) {
        refresh_draw_state(id, unit);
        animate(unit);
    } else {
        // A static shape; the appendages are drawn once, below.
        owmobile_draw(id, 0, 0, 0);
    }
    // Drawing may have ended the alien, so its appendages are reached through a new lookup.
    if ((unit = alien_of(id)))
        send_to_appendages(unit, aliens.draw);
    return id;
}

void alien_decide(int32_t id)
{
    if (alien_instance* const unit = alien_of(id))
        alien_choose_mode(id, unit);
}

AiStepHooks alien_step_hooks(void (*decide_mode)(int32_t id))
{
    AiStepHooks hooks{};
    // The parent here is the alien class itself, not aliens.parent: a class derived from it then
    // passes its inherited calls to the handlers above. declare_alien_class must have run before,
    // or the hooks hold a null class.
    hooks.parent = aliens.klass;
    hooks.decide = decide_mode;
    return hooks;
}

int32_t alien_choose_mode(int32_t id, alien_instance* unit)
{
    if (!unit)
        return 0;
    // The checks run by rank: a towed alien never decides, an evading one goes on while it is
    // tailed, and only then are targets scored.
    if (unit->ai_mode == MODE_TOW)
        return unit->ai_mode;
    if (unit->ai_mode == MODE_EVA && still_tailed(unit))
        return unit->ai_mode;
    const int32_t score = static_cast<int16_t>(firing_choose_targets(id));
    // Choosing targets takes only the id and may change the alien, so the pointer passed in is
    // replaced before further use.
    if (!(unit = alien_of(id)))
        return 0;
    // A score of 7 starts a fight with the first target; 6 or less leaves the alien to its orders.
    if (score > FIGHT_SCORE)
        active_set_mode(unit, MODE_FTR, first_target(unit));
    else
        order_decide(id, unit, ORDER_RULES);
    return unit->ai_mode;
}

int32_t new_alien(uint16_t type, int32_t parent, int32_t x, int32_t y, int32_t z)
{
    if (type >= ALIEN_TYPES || !aliens.klass)
        return 0;
    const object_description* const record = alien_type(type);
    if (!record)
        return 0;
    // Done before the special types below return, so that their samples are loaded too.
    load_samples(type, record);
    if (type == ALIEN_BLOB || type == ALIEN_BANGER)
        return 0;
    if (type == ALIEN_MOTHER)
        return new_mother(parent, x, y, z);
    if (!record->shape && !record->shape_list)
        stop("%s %d", MODULE_NAME, NO_SHAPE_LINE);
    class_record* const klass = find_class(alien_class_name(type));
    const int32_t id = klass ? new_object(klass) : 0;
    alien_instance* unit = alien_of(id);
    if (!unit)
        return 0;
    unit->team = ALIEN_TEAM;
    unit->parent = parent;
    unit->type_index = type;
    // Each coordinate is multiplied by 1024, so 3 becomes 3072 and -2 becomes -2048. The shift is
    // made on unsigned numbers, since shifting a negative signed one is not defined in older
    // language standards.
    world_set_position(unit, {static_cast<int32_t>(static_cast<uint32_t>(x) << METRE_SHIFT_UNITS),
                              static_cast<int32_t>(static_cast<uint32_t>(y) << METRE_SHIFT_UNITS),
                              static_cast<int32_t>(static_cast<uint32_t>(z) << METRE_SHIFT_UNITS)});
    const bool shaped = record->shape ? take_single_shape(id, record->shape) : take_shape_list(id, type, record);
    // The object exists already at this point, so a missing shape has to kill it and not merely
    // return.
    if (!shaped) {
        send_message0(id, aliens.kill);
        return 0;
    }
    if (type == ALIEN_FEEDER)
        preload_passengers();
    // Needs the shape set just above, and must come before anything that relies on the alien's
    // radius.
    set_radius_from_shape(id);
    unit = alien_of(id);
    unit->draw_state = attach_shape(id, unit->shape, unit, unit->matrix, unit->draw_state);
    unit->draw_flags = NO_DRAW_FLAGS;
    take_figures(unit, record);
    // Sent once shape, radius and figures are in place, because fitting hardpoints and components
    // builds on a finished alien. The handler may end it, so it joins the flight only if it is
    // still there.
    send_message0(id, aliens.initialise);
    if (!alien_of(id))
        return 0;
    innership_join_flight(id, ALIEN_TEAM, parent);
    return id;
}

shape* alien_load_animated_shape(const char* name, anim_node** animation)
{
    // Set on every load, because alien_tidyup clears the whole hook table between flights.
    anim_shapes.shape_points = first_level_points;
    anim_shapes.element_shape_is = element_made_from;
    // The folder is only read while loading: the shape folder may be replaced after.
    const fileio_path* const saved = anim_shapes.path;
    anim_shapes.path = shape_dir;
    shape* const s = load_shape_with_keyframes(name, animation);
    anim_shapes.path = saved;
    return s;
}

int32_t place_alien(int32_t type, int32_t parent, int32_t x, int32_t y, int32_t z)
{
    // Narrowing turns -1 into 65535, which new_alien refuses as out of range.
    return new_alien(static_cast<uint16_t>(type), parent, x, y, z);
}

void alien_tidyup()
{
    // The animations are freed here, but the samples are only forgotten. Clearing the tried marks
    // as well lets the next flight load them again.
    free_shape_entries();
    anim_shapes = {};
    std::memset(aliens.samples, 0, sizeof aliens.samples);
    std::memset(aliens.samples_tried, 0, sizeof aliens.samples_tried);
}

void alien_ground_for_tests(int32_t (*height_under)(const world_instance*))
{
    // Null brings the normal ground test back.
    aliens.ground_under = height_under ? height_under : owground_height_under;
}

void declare_alien_class()
{
    // The number beside each name counts the handler's arguments with the id included: hit takes
    // the id, the hitter and the damage, so 3.
    static constexpr UnitMethod methods[] = {
        {"update", 1, alien_update},
        {"hit", 3, alien_hit},
        {"death", 1, alien_death},
        {"initialise", 1, alien_initialise},
        {"get_class_name", 2, alien_get_class_name},
        {"get_material", 1, alien_get_material},
        {"capture", 2, alien_capture},
        {"free", 1, alien_free},
        {"is_alien", 1, alien_is_alien},
        {"draw", 1, alien_draw},
        {"is_animated", 1, alien_is_animated},
        {"destroy", 1, alien_destroy},
    };
    class_record* parent = nullptr;
    class_record* const klass = aiunit_declare_class("alien", "active", sizeof(alien_instance), methods, &parent);
    // The type table stays for the program's run; the samples and shapes loaded for an earlier flight
    // went with that flight's caches.
    free_shape_entries();
    // Carried over the wipe below, so that a ground test set before the class is declared stays in
    // force. The shape entries must be freed before that wipe, which would lose the pointers to
    // their animations.
    int32_t (*const ground_under)(const world_instance*) = aliens.ground_under;
    aliens = AlienState{};
    aliens.ground_under = ground_under;
    aliens.klass = klass;
    aliens.parent = parent;
    aliens.kill = getsym("kill");
    aliens.hit = getsym("hit");
    aliens.death = getsym("death");
    aliens.draw = getsym("draw");
    aliens.initialise = getsym("initialise");
    aliens.player_kill = getsym("player_kill");
    aliens.is_alien = getsym("is_alien");
    aliens.get_material = getsym("get_material");
    aliens.free = getsym("free");
}
