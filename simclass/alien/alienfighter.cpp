// Alien fighters and thunderers.
#include "simclass/alien/alienfighter.h"

#include <vector>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/shell/flightlink.h"
#include "game/utils/objdesc.h"
#include "game/utils/readdata.h"
#include "graphics/shape/anim.h"
#include "graphics/view/view.h"
#include "math/fixmath.h"
#include "sim/ai/modeupd.h"
#include "sim/ai/steering.h"
#include "sim/backdrop/planets.h"
#include "sim/control/backchat.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "sim/hud/hudtarget.h"
#include "sim/input/simacts.h"
#include "simclass/appendage/appendage.h"
#include "simclass/appendage/appsound.h"
#include "simclass/base/active.h"
#include "simclass/base/owshape.h"
#include "simclass/munitions/bang.h"
#include "simclass/munitions/explode.h"
#include "simclass/munitions/projectile.h"
#include "simclass/ships/aifire.h"
#include "simclass/ships/aistep.h"
#include "simclass/sound/owsound.h"

namespace {
// Firing: the reach is speed x lifetime >> 7 in coarse units (weapon values 8 and 9).
constexpr int REACH_SHIFT = 7;
// Both are zero-based indices into weapon_record::value, whose entries the weapon data counts from
// 1: value 8 sits at index 7 and value 9 at index 8.
constexpr int WEAPON_SPEED = 8 - 1;
constexpr int WEAPON_LIFETIME = 9 - 1;

// The weapons that end a thunderer for good.
constexpr int32_t KILLING_WEAPONS[] = {0, 1, 2, 19, 20, 21};
// Its burst: the flash rises, half the radius across; the pieces fly as a death's but live shorter.
constexpr int32_t FLASH_COLOUR = 1;
constexpr int32_t BURST_FLASH_RISE = 100;
constexpr int32_t BURST_FLASH_DIVISOR = 2;
constexpr int32_t PIECE_SPEED = 20;
constexpr int32_t PIECE_SPIN = 8;
constexpr int32_t PIECE_LIFE_MS = 2000;
constexpr int32_t PLAY_ONCE = 0;
// A hit of more than this part of the remaining strength draws an injury cry.
constexpr uint32_t INJURY_DIVISOR = 5;
// Animation clocks restart at frame 1.
constexpr int32_t FIRST_FRAME = 1;
constexpr uint16_t SHARED_SHAPE = 1;
constexpr int32_t SHAPE_OPTION = 0;
// A state whose animation could not be loaded ends at once.
constexpr int32_t NO_FRAMES = -1;

// tried is set before the load, so a failed load leaves handle at 0 for the rest of the flight;
// play_once takes 0 as silence.
struct CachedSample {
    bool tried = false;
    int32_t handle = 0;
};

// A shape with its keyframe animation (none for the moving shape).
struct ShapePair {
    shape* form = nullptr;
    anim_node* animation = nullptr;
};

// One state shared by both classes. declare_alien_fighter_class resets it as a whole, the
// thunderer's class pointer included, so the thunderer must be declared after the fighter.
struct AlienFighterState {
    class_record* fighter = nullptr;
    class_record* thunderer = nullptr;
    class_record* alien = nullptr;
    Symbol* kill = nullptr;
    Symbol* child_dies = nullptr;
    Symbol* player_kill = nullptr;
    Symbol* death = nullptr;
    Symbol* draw = nullptr;
    // The thunderer's class-wide shapes, loaded by its first initialise.
    bool thunderer_shapes_loaded = false;
    // These pairs hold the class's master animations. A thunderer plays a clone made in
    // take_shape, so several can be at different frames at once.
    ShapePair firing;
    ShapePair reforming;
    shape* moving = nullptr;
    // The thunderer type's injury and death samples.
    CachedSample injury;
    CachedSample death_cry;
};
AlienFighterState aliens;

// The lists read here carry object ids in their item pointers, not addresses, so an item must not
// be dereferenced.
int32_t item_id(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

// Copies the ids out of the circular list, whose head node carries no item. The caller can then
// send messages while walking the copy, even if a handler changes the list.
std::vector<int32_t> ids_of(const ListNode* list)
{
    std::vector<int32_t> ids;
    if (list)
        for (const ListNode* node = list->next; node != list; node = node->next)
            ids.push_back(item_id(node->item));
    return ids;
}

// An empty list's head links back to itself; that case and a missing list both answer 0, the id of
// no object.
int32_t first_of(const ListNode* list) { return list && list->next != list ? item_id(list->next->item) : 0; }

// The live alien_fighter (or thunderer) record, or none.
alien_instance* fighter_of(int32_t id)
{
    return aliens.fighter ? static_cast<alien_instance*>(instance_of_class(id, aliens.fighter)) : nullptr;
}

// Frees the animation and drops the shape pointer without freeing the shape. Clearing the pair
// keeps a second call from freeing the same animation again.
void forget_animation(ShapePair& pair)
{
    free_animation(pair.animation);
    pair = ShapePair{};
}

// Clearing the loaded flag along with the pointers makes the next thunderer_initialise load the
// shapes afresh.
void forget_thunderer_shapes()
{
    forget_animation(aliens.firing);
    forget_animation(aliens.reforming);
    aliens.moving = nullptr;
    aliens.thunderer_shapes_loaded = false;
}

// ---- the fighter's step

void decide(int32_t id)
{
    if (alien_instance* const unit = alien_of(id))
        alien_choose_mode(id, unit);
}

// Used for both rethinking and firing: a caged alien does neither. The cast holds because the step
// is started after the id was checked to be a fighter or thunderer.
bool free_to_act(const active_instance* unit) { return static_cast<const alien_instance*>(unit)->captured == 0; }

const AiStepHooks& fighter_hooks()
{
    // Static because the caller gets a reference that must outlive this call; the contents are
    // rebuilt on each call.
    static AiStepHooks hooks{};
    hooks = alien_step_hooks(decide);
    hooks.rethinks = free_to_act;
    hooks.fires = free_to_act;
    return hooks;
}

int32_t fighter_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    return fighter_of(id) ? ai_unit_step(id, fighter_hooks()) : 0;
}

int32_t fighter_tailing(int32_t id, intptr_t pursuer, intptr_t, intptr_t)
{
    alien_instance* const unit = fighter_of(id);
    if (!unit)
        return 0;
    // A caged alien keeps its mode but the message still answers its id; 0 is kept for an id that
    // is no fighter.
    if (unit->captured == 0) {
        active_set_mode(unit, MODE_EVA, pursuer);
        unit->rethink = 0;
    }
    return id;
}

int32_t fighter_under_attack(int32_t id, intptr_t defended, intptr_t attacker, intptr_t)
{
    alien_instance* const unit = fighter_of(id);
    if (!unit)
        return 0;
    // Reacts when the attacked object is the very one its defend order names. With order_arg 40,
    // an attack by 77 on 40 turns it on 77, while an attack on 41 changes nothing.
    if (unit->captured == 0 && unit->order == ORDER_DFND && unit->order_arg == defended) {
        active_set_mode(unit, MODE_FTR, attacker);
        unit->rethink = 0;
    }
    return id;
}

// ---- the fighter's firing

// A weapon's reach in coarse units; none (-1 or out of the table) reaches nothing.
int64_t reach_of(int32_t weapon)
{
    if (weapon < 0 || weapon >= WEAPON_COUNT)
        return 0;
    const weapon_record& record = weapon_table[weapon];
    // The product is formed in 64 bits so that large values cannot wrap before the shift. Speed
    // 200 and lifetime 64 give 12800 >> 7 = 100 coarse units.
    return static_cast<int64_t>((uint64_t{record.value[WEAPON_SPEED]} * record.value[WEAPON_LIFETIME]) >> REACH_SHIFT);
}

// An alien fighter aims by the movement table's cone, whatever the weapon.
int64_t table_cone(int32_t) { return mode_upd_value(MODE_UPD_AIM_CONE); }
// The two rules aifire_hardpoint is given for this class: how far a weapon reaches and how wide
// the aiming cone is.
constexpr HardpointAim HARDPOINT_AIM{reach_of, table_cone};

// Only the first hardpoint fires, at the aim.
int32_t fire_first_hardpoint(int32_t, const active_instance* unit, int32_t aim, int64_t angle)
{
    // A fighter without hardpoints passes 0 as the hardpoint id.
    return aifire_hardpoint(first_of(unit->hardpoints), aim, aim, angle, HARDPOINT_AIM);
}

// Adapter for aifire_under_permission: a function pointer's return type must match, so fighter_of,
// which returns the derived record, cannot be passed directly.
active_instance* fighter_unit(int32_t id) { return fighter_of(id); }

int32_t fighter_fire(int32_t id, intptr_t, intptr_t, intptr_t)
{
    return aifire_under_permission(id, fighter_unit, fire_first_hardpoint);
}

// ---- the thunderer

const ShapePair* animated_pair(const alien_thunderer_instance* t)
{
    // Tested before firing because burst leaves the firing flag as it was: a thunderer broken in
    // mid-shot must show the re-forming shape. The burst uses that same shape, held at its first
    // frame.
    if (t->reforming != 0 || t->burst_countdown > 0)
        return &aliens.reforming;
    return t->firing != 0 ? &aliens.firing : nullptr;
}

// Without a type record this is 0, which would leave a re-formed thunderer with no strength, so
// the recovery relies on the type data being readable.
int32_t full_strength()
{
    const object_description* const type = alien_type(ALIEN_THUNDERER);
    return type ? static_cast<int32_t>(type->strength) : 0;
}

// Clears the pointer after the view has dropped the element, so a repeated call does nothing and a
// later draw attaches a new one.
void remove_instance(alien_instance* unit)
{
    if (unit->draw_state)
        view_remove(unit->draw_state);
    unit->draw_state = nullptr;
}

// After the alien's update: the recovery runs, and while bursting or re-forming the thunderer
// neither thinks nor follows its movement mode.
bool thunderer_holds(int32_t id, active_instance* unit)
{
    auto* const t = static_cast<alien_thunderer_instance*>(unit);
    // Read before thunderer_recover changes the state: on the step in which re-forming ends the
    // thunderer is still held, and it thinks again from the next step.
    const bool held = t->reforming != 0 || t->burst_countdown != 0;
    const ShapePair* const pair = animated_pair(t);
    // Without a loaded animation the count is NO_FRAMES, which makes the recovery end the state at
    // once instead of waiting for a frame that cannot come.
    const int32_t frames = pair && pair->animation ? pair->animation->frame_count : NO_FRAMES;
    // When the thunderer has its own animation, the recovery is told that the clock has already
    // moved and adds no ticks; otherwise it counts them itself. An ended state drops the drawable
    // instance, so the next draw builds the normal shape.
    if (thunderer_recover(t, frame_ms, tick_step, t->animation != nullptr, frames, full_strength()))
        remove_instance(alien_thunderer_of(id));
    return held;
}

bool thunderer_fires(const active_instance* unit)
{
    const auto* const t = static_cast<const alien_thunderer_instance*>(unit);
    // The firing flag is not tested, so a thunderer may shoot again while its firing animation
    // runs; thunderer_fire then restarts that animation.
    return t->reforming == 0 && t->burst_countdown == 0 && t->captured == 0;
}

const AiStepHooks& thunderer_hooks()
{
    static AiStepHooks hooks{};
    hooks = alien_step_hooks(decide);
    hooks.holds_thinking = thunderer_holds;
    hooks.rethinks = free_to_act;
    hooks.fires = thunderer_fires;
    return hooks;
}

int32_t thunderer_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    return alien_thunderer_of(id) ? ai_unit_step(id, thunderer_hooks()) : 0;
}

// Leaves the shooting to the fighter's handler and starts the firing animation when that answers
// 1. The record is looked up again because the inherited call may have changed or removed the
// object.
int32_t thunderer_fire(int32_t id, intptr_t argument, intptr_t, intptr_t)
{
    if (!alien_thunderer_of(id))
        return 0;
    const int32_t answer = call_inherited1(aliens.fighter, id, argument);
    alien_thunderer_instance* const t = alien_thunderer_of(id);
    if (t && answer == 1) {
        t->firing = 1;
        t->animation_clock = FIRST_FRAME;
    }
    return answer;
}

// The weapon of a live projectile hitter, else none.
int32_t weapon_of(int32_t hitter)
{
    // A hitter that is no projectile, such as a ramming object, gives NO_WEAPON. Armour then
    // leaves the damage unchanged, and thunderer_killing_weapon counts it as fatal.
    const projectile_instance* const shot = projectile_of(hitter);
    return shot ? shot->weapon : NO_WEAPON;
}

// A type's sample of the flight, loaded by name on first use (the flight's sample cache keeps it; a
// name that cannot be loaded is not tried again).
int32_t sample_of(CachedSample& cached, const sound_ref* sound)
{
    // A missing sound record or name does not set tried, so a later call that has a name can still
    // load the sample.
    if (!cached.tried && sound && sound->sample_name) {
        cached.tried = true;
        cached.handle = ow_sound_load(sound->sample_name);
    }
    return cached.handle;
}

void play_once(int32_t id, int32_t sample)
{
    if (sample != 0)
        new_app_sound(id, sample, effects_volume, PLAY_ONCE);
}

// The damage after the injury cry, the armour and the bane weapon, as the alien's hit has it.
uint32_t damage_taken(int32_t id, alien_thunderer_instance* t, int32_t hitter, uint32_t damage)
{
    const object_description* const type = alien_type(ALIEN_THUNDERER);
    // Compares the raw damage, before armour, with the strength still left: at strength 500 a hit
    // of 101 draws the cry and one of 100 does not.
    if (type && damage > static_cast<uint32_t>(t->strength) / INJURY_DIVISOR)
        play_once(id, sample_of(aliens.injury, type->injury_sound));
    t = alien_thunderer_of(id);
    // The sound may have created objects, hence the second lookup. If thunderer or hitter is gone,
    // the weapon cannot be read and the raw damage stands.
    if (!t || !object_instance(hitter))
        return damage;
    bool weak = false;
    const uint32_t taken = alien_damage_after_armour(damage, weapon_of(hitter), t->damage_index, &weak);
    // The check against 0 keeps a shot without a shooter from matching an absent player. The
    // random draw lets the line through about half the time.
    if (weak && shooter_of(hitter) == player_ship_id && player_ship_id != 0 && random_in_range(0, 1) == 1)
        backchat_cue(ALIEN_ARMOUR_CHATTER);
    return taken;
}

void slow_down(alien_thunderer_instance* t, int64_t damage)
{
    if (!alien_slowing_hit(t->value, damage))
        return;
    // Cuts to eight tenths, rounded to nearest: 100 becomes 805 / 10 = 80, and 7 becomes 61 / 10 =
    // 6. The cut stops at 2, since 21 / 10 is 2 again. thunderer_recover refills strength but does
    // not undo this.
    t->max_speed = (t->max_speed * 8 + 5) / 10;
    t->agility = (t->agility * 8 + 5) / 10;
}

// The burst: a rising flash, the death cry, the shape in pieces; the thunderer waits to re-form
// (at once when it had no drawable instance to break).
void burst(int32_t id, alien_thunderer_instance* t)
{
    // Copied out of the record, because creating the flash and the sound comes before the record
    // is looked up again.
    const Vector3 place = t->position;
    const Vector3 rise{0, BURST_FLASH_RISE, 0};
    new_bang(FLASH_COLOUR, &place, &rise, t->radius / BURST_FLASH_DIVISOR);
    if (const object_description* const type = alien_type(ALIEN_THUNDERER))
        play_once(id, sample_of(aliens.death_cry, type->death_sound));
    t = alien_thunderer_of(id);
    if (!t)
        return;
    t->animation_clock = FIRST_FRAME;
    // Breaking the shape needs a drawable instance. With one, the pieces fly and the countdown
    // runs before re-forming; without one there is nothing to watch, so re-forming starts
    // directly.
    if (t->draw_state) {
        explode_shape(t->draw_state, PIECE_SPEED, PIECE_SPIN, PIECE_LIFE_MS, id);
        remove_instance(alien_thunderer_of(id));
        t = alien_thunderer_of(id);
        t->burst_countdown = THUNDERER_BURST_MS;
        t->reforming = 0;
    } else {
        t->reforming = 1;
        t->burst_countdown = 0;
    }
}

int32_t thunderer_hit(int32_t id, intptr_t hitter_word, intptr_t damage_word, intptr_t)
{
    alien_thunderer_instance* t = alien_thunderer_of(id);
    // A thunderer that is bursting or re-forming ignores hits, so it cannot be broken twice or
    // killed until its strength is refilled. 0 means the hit did not kill.
    if (!t || t->strength <= 0 || t->reforming != 0 || t->burst_countdown > 0)
        return 0;
    const auto hitter = static_cast<int32_t>(hitter_word);
    const uint32_t damage = damage_taken(id, t, hitter, static_cast<uint32_t>(damage_word));
    if (!(t = alien_thunderer_of(id)))
        return 0;
    // Strength 500 hit for 120 leaves 380, and the hit may slow it; a hit for 500 or more goes on
    // to the choice between death and burst.
    const int64_t left = int64_t{t->strength} - static_cast<int32_t>(damage);
    t->strength = left < INT32_MIN ? INT32_MIN : static_cast<int32_t>(left);
    if (t->strength > 0) {
        slow_down(t, static_cast<int32_t>(damage));
        return 0;
    }
    // At zero strength the weapon decides: a killing weapon, or none at all, ends the thunderer,
    // while another weapon makes it burst and come back at full strength.
    if (thunderer_killing_weapon(weapon_of(hitter))) {
        // The player's kill is reported before the death message, because that message leads to
        // "kill" and the id may then no longer name a live object.
        if (player_ship_id != 0 && shooter_of(hitter) == player_ship_id)
            send_message1(gamecon_id, aliens.player_kill, id);
        send_message0(id, aliens.death);
        return 1;
    }
    burst(id, t);
    return 0;
}

int32_t thunderer_death(int32_t id, intptr_t, intptr_t, intptr_t)
{
    alien_thunderer_instance* const t = alien_thunderer_of(id);
    if (!t)
        return 0;
    // The pieces are made from the drawable instance, so this must come before "kill" is sent.
    if (t->draw_state) {
        explode_shape(t->draw_state, PIECE_SPEED, PIECE_SPIN, PIECE_LIFE_MS, id);
        remove_instance(alien_thunderer_of(id));
    }
    // From here on only the id is used; the record must not be touched once "kill" has been sent.
    send_message0(id, aliens.kill);
    send_message1(gamecon_id, aliens.child_dies, id);
    return id;
}

ShapePair load_pair(const char* shape_name)
{
    ShapePair pair;
    pair.form = alien_load_animated_shape(shape_name, &pair.animation);
    return pair;
}

void load_thunderer_shapes(int32_t id)
{
    // One load serves all thunderers. The flag is set before loading, so a failed load is not
    // repeated by each new thunderer.
    if (aliens.thunderer_shapes_loaded)
        return;
    aliens.thunderer_shapes_loaded = true;
    aliens.firing = load_pair(THUNDERER_FIRING_SHAPE);
    aliens.reforming = load_pair(THUNDERER_REFORMING_SHAPE);
    aliens.moving = load_object_shape(id, THUNDERER_MOVING_SHAPE, SHARED_SHAPE, SHAPE_OPTION);
}

int32_t thunderer_initialise(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!alien_thunderer_of(id))
        return 0;
    call_inherited0(aliens.fighter, id);
    // The inherited initialise may end the object, so it is looked up again before the shapes are
    // loaded for it.
    if (!alien_thunderer_of(id))
        return 0;
    load_thunderer_shapes(id);
    alien_thunderer_instance* const t = alien_thunderer_of(id);
    // Starts in the normal phase, so the first draw takes its shape from the shape list or the
    // moving shape.
    t->firing = t->reforming = t->burst_countdown = 0;
    t->animation_clock = FIRST_FRAME;
    return id;
}

// ---- the thunderer's drawing

// The shape to show: the animated pairs while firing or bursting, else the shape list's choice (the
// moving shape without a list).
ShapePair chosen_shape(int32_t id, const alien_thunderer_instance* t)
{
    if (const ShapePair* const pair = animated_pair(t))
        return *pair;
    // A list holding just its head counts as no list. The moving shape has no keyframe animation,
    // so take_shape marks it as shared.
    if (!t->shape_list || t->shape_list->next == t->shape_list)
        return {aliens.moving, nullptr};
    const alien_shape_entry* const entry =
        alien_pick_shape(t->shape_list, t->view_position.z, player_target_id != 0 && player_target_id == id);
    // With thresholds 200 and 800, a depth of 500 picks the second entry. At 900 none fits, and
    // the empty pair makes take_shape remove the drawable instance. The player's target gets the
    // first entry at any depth.
    return entry ? ShapePair{entry->loaded, entry->animation} : ShapePair{};
}

void take_shape(alien_thunderer_instance* t, const ShapePair& chosen)
{
    // The same shape keeps its instance and its animation copy; cloning again on each draw would
    // be wasted work and would discard the copy's progress.
    if (chosen.form == t->shape)
        return;
    // The instance was built from the old shape, so it must go before the shape pointer changes.
    remove_instance(t);
    t->shape = chosen.form;
    free_animation(t->animation);
    t->animation = clone_animation(chosen.animation);
    // An animated thunderer deforms the points of its own instance, so its drawing data cannot be
    // shared with others of the same shape.
    t->shared_draw = t->animation ? 0 : 1;
}

// Refreshes the drawable instance unless the thunderer lies wholly behind the viewer (the player's
// target keeps it). False when it was removed.
bool refresh_instance(int32_t id, alien_thunderer_instance* t)
{
    // With radius 50, a depth of -51 is wholly behind the viewer, while at -50 the edge still
    // touches the viewer's plane.
    const bool behind = t->view_position.z < -t->radius;
    if (behind) {
        if (player_target_id == 0 || player_target_id != id)
            remove_instance(t);
        // For the target this answers true without refreshing, so the existing instance stays as
        // it was and the draw carries on to the appendages.
        return player_target_id != 0 && player_target_id == id;
    }
    t->draw_state = attach_shape(id, t->shape, t, t->matrix, t->draw_state);
    if (t->draw_state) {
        t->draw_state->owner[0] = id;
        // Flags are added to those already set; clearing one in draw_flags does not clear it on an
        // instance that is reused.
        t->draw_state->flags |= t->draw_flags;
    }
    return true;
}

void play_animation(int32_t id, alien_thunderer_instance* t)
{
    if (t->shape)
        refresh_instance(id, t);
    if (!t->draw_state || !t->animation)
        return;
    // During the burst the frame is pinned to 1, so the re-forming shape does not start moving
    // before the countdown ends.
    const int32_t frame = t->burst_countdown > 0 ? FIRST_FRAME : t->animation_clock;
    animate_frame(t->animation, frame);
    deform_shape_points(t->animation, t->draw_state);
    // animation->frame is the frame animate_frame reached. A clock at or below it is pulled onto
    // it and the deformed points are shown; a clock of 12 against a frame of 10 means the
    // animation has run out.
    if (t->animation_clock <= t->animation->frame) {
        t->animation_clock = t->animation->frame;
        view_refresh_element(t->draw_state);
        return;
    }
    // The one-shot animation has run out (the update ends it first as a rule).
    if (thunderer_recover(t, 0, 0, true, t->animation->frame, full_strength()))
        remove_instance(t);
}

void draw_appendages(const alien_thunderer_instance* t)
{
    // Walks a copy of the ids, since a draw handler may change the appendage list.
    for (const int32_t appendage : ids_of(t->appendages))
        send_message0(appendage, aliens.draw);
}

int32_t thunderer_draw(int32_t id, intptr_t, intptr_t, intptr_t)
{
    alien_thunderer_instance* const t = alien_thunderer_of(id);
    if (!t)
        return 0;
    take_shape(t, chosen_shape(id, t));
    // With animation switched off, the firing or re-forming shape is still chosen but drawn
    // undeformed, through the plain branch.
    if (animation_enabled == 1 && thunderer_phase(t) != ThundererPhase::normal) {
        // A thunderer wholly behind the viewer leaves early in the plain branch, without drawing
        // its appendages; the animated branch goes on to them regardless.
        play_animation(id, t);
    } else if (t->shape && !refresh_instance(id, t)) {
        return id;
    }
    if (alien_thunderer_instance* const still = alien_thunderer_of(id))
        draw_appendages(still);
    return id;
}

class_record* declare_class(const char* name, const char* parent_name)
{
    class_record* const parent = find_class(parent_name);
    // The new class takes its parent's instance size, so it can add no fields of its own. A parent
    // not yet declared stops the program, which fixes the order of declaration.
    class_record* const klass = parent ? new_class(sizeof(class_record), name, parent->instance_size, parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    return klass;
}

void look_up_selectors()
{
    aliens.kill = getsym("kill");
    aliens.child_dies = getsym("child_dies");
    aliens.player_kill = getsym("player_kill");
    aliens.death = getsym("death");
    aliens.draw = getsym("draw");
}
}  // namespace

// Burst outranks re-forming and re-forming outranks firing, the same precedence as in
// animated_pair, since the firing flag can still be set during the other two.
ThundererPhase thunderer_phase(const alien_thunderer_instance* t)
{
    if (t->burst_countdown > 0)
        return ThundererPhase::burst;
    if (t->reforming != 0)
        return ThundererPhase::reforming;
    return t->firing != 0 ? ThundererPhase::firing : ThundererPhase::normal;
}

bool thunderer_killing_weapon(int32_t weapon)
{
    if (weapon == NO_WEAPON)
        return true;
    for (const int32_t killing : KILLING_WEAPONS)
        if (weapon == killing)
            return true;
    return false;
}

// Moves the state on: burst, then re-forming, then normal at full strength, or firing, then
// normal. Answers 1 when an animated state has ended and the caller should drop the drawable
// instance, else 0.
int32_t thunderer_recover(alien_thunderer_instance* t, uint32_t ms, uint32_t ticks, bool advanced, int32_t frame_count,
                          int32_t full)
{
    if (t->burst_countdown > 0) {
        // Subtracting in 64 bits lets the result go below zero even though ms is unsigned: 5 left
        // and 30 elapsed give -25, which ends the burst.
        t->burst_countdown = static_cast<int32_t>(int64_t{t->burst_countdown} - ms);
        // The re-forming shape is held at its first frame until the countdown ends.
        t->animation_clock = FIRST_FRAME;
        if (t->burst_countdown <= 0) {
            t->reforming = 1;
            t->burst_countdown = 0;
        }
        return 0;
    }
    if (t->firing == 0 && t->reforming == 0)
        return 0;
    // Added as unsigned numbers, because overflow of a signed clock would be undefined.
    if (!advanced)
        t->animation_clock = static_cast<int32_t>(static_cast<uint32_t>(t->animation_clock) + ticks);
    // The last frame is still shown: with 20 frames a clock of 20 carries on and 21 ends the
    // state. play_animation calls with no time and no ticks, so that call comes down to this test.
    if (frame_count != NO_FRAMES && t->animation_clock <= frame_count)
        return 0;
    // Strength returns when re-forming ends, not when it starts, so thunderer_hit's test for
    // strength covers the whole recovery.
    if (t->reforming != 0) {
        t->reforming = 0;
        t->strength = full;
    } else {
        t->firing = 0;
    }
    t->animation_clock = FIRST_FRAME;
    return 1;
}

class_record* alien_fighter_class() { return aliens.fighter; }
class_record* alien_thunderer_class() { return aliens.thunderer; }

alien_thunderer_instance* alien_thunderer_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    // Demands the exact class, not a derived one, so the record is known to have the thunderer's
    // extra fields before the cast. A plain alien_fighter gives none.
    return handle && aliens.thunderer && handle->klass == aliens.thunderer
               ? static_cast<alien_thunderer_instance*>(handle->instance)
               : nullptr;
}

void declare_alien_fighter_class()
{
    // Must come before the reset below, which would overwrite the animation pointers and leave the
    // animations unfreed.
    forget_thunderer_shapes();
    aliens = AlienFighterState{};
    aliens.alien = find_class("alien");
    aliens.fighter = declare_class("alien_fighter", "alien");
    look_up_selectors();
    // The number counts the arguments with the id included: 1 for "update", 3 for "under_attack"
    // with its id, defended and attacker.
    declare_method(aliens.fighter, "update", 1, fighter_update);
    declare_method(aliens.fighter, "tailing", 2, fighter_tailing);
    declare_method(aliens.fighter, "fire", 2, fighter_fire);
    declare_method(aliens.fighter, "under_attack", 3, fighter_under_attack);
}

void declare_alien_thunderer_class()
{
    forget_thunderer_shapes();
    class_record* const klass = find_class("alien_fighter");
    // The thunderer's record is built on alien_instance; a parent with larger instances would have
    // its data overlapped by the thunderer's own fields.
    const bool fits = klass && klass->instance_size <= sizeof(alien_instance);
    class_record* const thunderer =
        fits ? new_class(sizeof(class_record), "alien_thunderer", sizeof(alien_thunderer_instance), klass) : nullptr;
    if (!thunderer)
        stop("%s %d", __FILE__, __LINE__);
    aliens.thunderer = thunderer;
    declare_method(thunderer, "fire", 2, thunderer_fire);
    declare_method(thunderer, "draw", 1, thunderer_draw);
    declare_method(thunderer, "death", 1, thunderer_death);
    declare_method(thunderer, "update", 1, thunderer_update);
    declare_method(thunderer, "hit", 3, thunderer_hit);
    declare_method(thunderer, "initialise", 1, thunderer_initialise);
}

// Frees the class-wide animations; the class records and selectors stay until the next
// declaration.
void alien_fighter_tidyup() { forget_thunderer_shapes(); }
