// Hardpoints: the weapon mounts of the units and the pirate base's turret mounts.
#include "simclass/appendage/hardpoint.h"

#include <cctype>
#include <cstring>

#include "engine/base/frameclock.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/sound/sstage.h"
#include "game/shell/flightlink.h"
#include "game/utils/gameutil.h"
#include "game/utils/readdata.h"
#include "graphics/shape/shape.h"
#include "sim/ai/firing.h"
#include "sim/ai/steering.h"
#include "sim/control/power.h"
#include "sim/frame/simglobals.h"
#include "sim/hud/hudpanel.h"
#include "sim/input/simacts.h"
#include "sim/text/simtext.h"
#include "simclass/appendage/appsound.h"
#include "simclass/appendage/component.h"
#include "simclass/base/active.h"
#include "simclass/base/owshape.h"
#include "simclass/munitions/bang.h"
#include "simclass/sound/owsound.h"

namespace {
constexpr int ANGLE_COUNT = 3;
// Twelve bytes: three 32-bit angles in the order pitch, heading, roll. hemi_align copies a triple
// in and leave_mount_remnant reads it back, so both depend on this layout.
constexpr size_t ROTATION_BLOCK_SIZE = ANGLE_COUNT * sizeof(int32_t);
constexpr char MODULE_NAME[] = "simclass\\appHardp";
constexpr int ROTATION_ALLOC_LINE = 241;
// Weapon values by their number in the weapon table, counted from 1.
constexpr int WEAPON_FIRE_DELAY = 3 - 1;
constexpr int WEAPON_ROUNDS = 4 - 1;
// This column has two uses. For a weapon with rounds it is the time in milliseconds that refills
// an empty mount; for an energy weapon hardpoint_fire sends it to the player's ship as the
// argument of energy_weapon.
constexpr int WEAPON_RELOAD = 7 - 1;
// A weapon_fx name that names no shape of its own.
constexpr char NATIONAL_SHAPE[] = "NATIONAL";
// Sound instances of the player's ship: heard at the ship, priority 8, played once.
constexpr int32_t SHIP_SOUND_PRIORITY = 8;
constexpr int32_t PLAY_ONCE = 0;
constexpr float SHIP_FIRE_VOLUME_FACTOR = 2.0f;
// The "weapon damaged" message: sim text line 0, two seconds, blinking, red.
constexpr int32_t DAMAGE_TEXT_LINE = 0;
constexpr int32_t DAMAGE_MESSAGE_MS = 2000;
constexpr int32_t DAMAGE_MESSAGE_BLINKS = 1;
constexpr uint8_t DAMAGE_MESSAGE_RED[4] = {0, 0, 255, 255};
constexpr size_t MESSAGE_SIZE = 128;
// Angles: a quarter turn, and the span of a 16-bit angle.
constexpr int32_t QUARTER_TURN = 16384;
constexpr int32_t HALF_TURN = 32768;
constexpr int32_t FULL_TURN = 65536;
// 65536 / 360 is 182.04, cut to a whole number, so a quarter turn of 16384 divides to exactly 90
// degrees in integer arithmetic.
constexpr int32_t DEGREE = 182;
// The flash of a breaking turret mount.
constexpr int32_t MOUNT_FLASH_COLOUR = 1;
constexpr int32_t MOUNT_FLASH_SIZE = 10;
constexpr size_t SHAPE_NAME_SIZE = 16;
// Mount shapes by shape number.
const char* const hemi_shapes[HEMI_SHAPE_COUNT] = {nullptr, "pir_cana.fsd", "pir_cana.fsd"};

// Classes and message selectors shared by the handlers below. The two declare functions fill it,
// and the base class must be declared before the turret mount because the mount's class is built
// on klass. Handlers receive object ids and look the record up through these class pointers; after
// a call that can reach other objects they look it up again, since the record may be gone by then.
struct HardpointState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    class_record* hemi = nullptr;
    Symbol* new_appendage = nullptr;
    Symbol* new_hardpoint = nullptr;
    Symbol* energy_weapon = nullptr;
    Symbol* player_fire = nullptr;
    Symbol* is_hardpoint = nullptr;
    Symbol* get_damage = nullptr;
    Symbol* get_ammo = nullptr;
    Symbol* set_fire_delay = nullptr;
    Symbol* death = nullptr;
    Symbol* kill = nullptr;
    Symbol* lose_appendage = nullptr;
    Symbol* lose_hardpoint = nullptr;
    Symbol* component_hit = nullptr;
};
HardpointState hardpoints;

// Doubles as the range check for weapon numbers: -1 for no weapon, or a number past the table,
// gives null, and callers treat that as nothing mounted.
const weapon_record* weapon_of(int32_t weapon)
{
    return weapon >= 0 && weapon < WEAPON_COUNT ? &weapon_table[weapon] : nullptr;
}

// The table value is taken as it stands, so an energy weapon's -2 arrives in the ammunition field
// by the same path as a count of rounds.
int32_t rounds_of(const weapon_record* w) { return w ? static_cast<int32_t>(w->value[WEAPON_ROUNDS]) : 0; }

// A 16-bit countdown moved on by a frame (the countdowns are 16-bit fields and wrap as such).
int16_t count_down(int16_t countdown, int32_t ms) { return static_cast<int16_t>(countdown - ms); }

hemi_hardpoint_instance* hemi_of(int32_t id)
{
    return static_cast<hemi_hardpoint_instance*>(instance_of_class(id, hardpoints.hemi));
}

// A separate matrix takes precedence over the one inside the record. The result is a reference, so
// hemi_align can write the new turn through it into whichever matrix is in use.
Matrix& orientation_of(world_instance* w) { return w->matrix ? *w->matrix : w->orientation; }

// The fields every hardpoint starts with: owner, kind, weapon with its rounds, delay, no damage.
void fill_hardpoint(app_hardpoint_instance* h, int32_t owner, int16_t kind, int32_t weapon)
{
    // An invalid weapon number is stored as -1 with no rounds and no delay. The hardpoint still
    // exists and still joins its owner, but hardpoint_fire and hardpoint_ready turn it down.
    const weapon_record* const w = weapon_of(weapon);
    h->owner = owner;
    h->kind = kind;
    h->weapon = w ? weapon : HARDPOINT_NO_WEAPON;
    h->ammunition = rounds_of(w);
    h->fire_delay = w ? static_cast<int16_t>(w->value[WEAPON_FIRE_DELAY] & 0xFFFF) : 0;
    h->delay_countdown = 0;
    h->reload_countdown = 0;
    h->damage = 0;
}

bool same_text_ignoring_case(const char* a, const char* b)
{
    // The casts to unsigned char are needed because tolower is undefined for negative char values
    // other than EOF.
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // The loop ends when either text does, so this is true only if both ended together: "National"
    // equals "NATIONAL", but "NATION" does not, as a terminator then meets an 'A'.
    return *a == *b;
}

// The projectile shape of the weapon's effects, loaded now so that the first shot does not wait.
void preload_weapon_shape(int32_t weapon)
{
    if (!weapon_of(weapon))
        return;
    weapon_fx_row& fx = weapon_fx[weapon];
    // One byte longer than the table's field and zeroed, so the copy is terminated even when the
    // name fills the whole field.
    char name[WEAPON_FX_NAME_SIZE + 1] = {};
    std::memcpy(name, fx.name, WEAPON_FX_NAME_SIZE);
    if (name[0] == '\0' || same_text_ignoring_case(name, NATIONAL_SHAPE))
        return;
    fx.projectile_shape = load_object_shape(0, name, 1, 1);
}

// Plays a sample at the player's ship.
void play_at_ship(int32_t sample, float volume)
{
    if (sample)
        sstage_make_inst(sample, SOUND_NON_POSITIONAL, player_ship_id, volume, nullptr, SHIP_SOUND_PRIORITY, PLAY_ONCE);
}

// The weapon's fire sound: at the player's ship twice as loud, elsewhere an attached one-shot sound.
void play_fire_sound(int32_t owner, int32_t weapon)
{
    const int32_t sample = weapon_of(weapon) ? weapon_fx[weapon].first_sound : 0;
    if (!sample)
        return;
    if (owner == player_ship_id)
        play_at_ship(sample, SHIP_FIRE_VOLUME_FACTOR * effects_volume);
    else
        new_app_sound(owner, sample, effects_volume, PLAY_ONCE);
}

// Brings an angle difference into -32768 to 32767.
int32_t wrapped_angle(int32_t angle)
{
    // Loops rather than a single step, so differences of several turns also come into range. For
    // example 40000 becomes -25536, and -40000 becomes 25536; exactly 32768 becomes -32768.
    while (angle >= HALF_TURN)
        angle -= FULL_TURN;
    while (angle < -HALF_TURN)
        angle += FULL_TURN;
    return angle;
}

// Runs the inherited appendage update, then the two countdowns. The record is fetched a second
// time because the inherited update may have ended the object; in that case the answer is 0 and
// nothing more is touched.
int32_t hardpoint_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!hardpoint_of(id))
        return 0;
    call_inherited0(hardpoints.parent, id);
    app_hardpoint_instance* const h = hardpoint_of(id);
    if (!h)
        return 0;
    // Runs before the ammunition test so that the delay between shots also passes while the mount
    // is reloading. It may end below zero, which the tests for "greater than zero" treat as
    // finished.
    if (h->delay_countdown > 0)
        h->delay_countdown = count_down(h->delay_countdown, frame_ms);
    // Any value but 0 means there is nothing to reload. That covers rounds left as well as the -2
    // of energy weapons, which therefore never enter the reload below.
    if (h->ammunition != 0)
        return id;
    // With a reload time of 1000 and frames of 33 ms, the first empty frame sets 1000, the next 30
    // frames bring it down to 10, and the 31st takes it to -23 and restores the full load. A
    // reload time of 0 starts no countdown, so such a mount stays empty.
    if (h->reload_countdown > 0) {
        h->reload_countdown = count_down(h->reload_countdown, frame_ms);
        if (h->reload_countdown <= 0)
            h->ammunition = rounds_of(weapon_of(h->weapon));
    } else {
        // The first frame empty: the reload starts (a 16-bit countdown, as the field is).
        const weapon_record* const w = weapon_of(h->weapon);
        h->reload_countdown = w ? static_cast<int16_t>(w->value[WEAPON_RELOAD]) : 0;
    }
    return id;
}

// Fires one shot and returns what the weapon's fire function gives, or 0 when the shot is refused.
// The checks run from silent to costly: damage and delay first, then energy, then rounds. A
// refusal leaves the rounds and the delay as they were.
int32_t hardpoint_fire(int32_t id, intptr_t target, intptr_t, intptr_t)
{
    const app_hardpoint_instance* h = hardpoint_of(id);
    if (!h || h->damage < 0 || h->delay_countdown > 0)
        return 0;
    const weapon_record* const w = weapon_of(h->weapon);
    if (!w)
        return 0;
    // Owner and weapon are copied out because the fire function may reach other objects; the code
    // after it uses these copies and looks the hardpoint up anew.
    const int32_t owner = h->owner;
    const int32_t weapon = h->weapon;
    const bool on_player = owner != 0 && owner == player_ship_id;
    // Only the player's ship is asked for energy; other owners fire energy weapons without this
    // message. An answer of 0 refuses the shot, so the question has to come before the fire
    // function runs.
    if (h->ammunition == HARDPOINT_ENERGY && on_player &&
        !send_message1(owner, hardpoints.energy_weapon, static_cast<intptr_t>(w->value[WEAPON_RELOAD])))
        return 0;
    if (h->ammunition == 0) {
        if (on_player)
            play_at_ship(ow_sound_effect(EFFECT_NO_AMMO), effects_volume);
        return 0;
    }
    const int16_t kind = w->fire_function;
    // The kind indexes a table of functions, so it is checked against both ends. A kind outside
    // the table, or an empty entry, makes no projectile and leaves the result 0, yet the shot is
    // still accounted for below.
    const WeaponFireFunction function = kind >= 0 && kind < FIRE_KIND_COUNT ? fire_function_table[kind] : nullptr;
    const int32_t fired = function ? function(id, weapon, static_cast<int32_t>(target)) : 0;
    if (fired)
        play_fire_sound(owner, weapon);
    // The shot counts and the round is spent whether or not a projectile was made.
    if (on_player)
        send_message1(gamecon_id, hardpoints.player_fire, weapon);
    // Three rounds become two, while the -2 of an energy weapon stays -2. When the last round
    // goes, the count is 0 and the next hardpoint_update begins the reload. The delay starts in
    // either case.
    if (app_hardpoint_instance* const after = hardpoint_of(id)) {
        if (after->ammunition > 0)
            --after->ammunition;
        after->delay_countdown = after->fire_delay;
    }
    return fired;
}

int32_t hardpoint_get_damage(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const app_hardpoint_instance* const h = hardpoint_of(id);
    return h ? h->damage : 0;
}

// Replaces the damage value instead of adding to it. A negative value puts the hardpoint out of
// action until repairs bring it back to 0 or more. The message is left out while the panel shows
// the repair list, but repair_count goes up regardless.
int32_t hardpoint_set_damage(int32_t id, intptr_t value, intptr_t, intptr_t)
{
    app_hardpoint_instance* const h = hardpoint_of(id);
    if (!h)
        return 0;
    h->damage = static_cast<int32_t>(value);
    if (panel_state != PANEL_REPAIR_LIST) {
        const weapon_record* const w = weapon_of(h->weapon);
        char text[MESSAGE_SIZE];
        simtext_fill_line(sim_text_line(DAMAGE_TEXT_LINE), "s", w ? w->name : "", text, sizeof text);
        simtext_add_message(text, DAMAGE_MESSAGE_MS, DAMAGE_MESSAGE_BLINKS, DAMAGE_MESSAGE_RED);
    }
    ++repair_count;
    return id;
}

int32_t hardpoint_repair(int32_t id, intptr_t amount, intptr_t, intptr_t)
{
    app_hardpoint_instance* const h = hardpoint_of(id);
    if (!h)
        return 0;
    // Repairs count up from a negative value and stop having effect once it reaches 0 or more. The
    // last step may overshoot: -30 repaired by 50 gives 20, which counts as working. The amount is
    // narrowed to 16 bits first.
    if (h->damage < 0)
        h->damage += static_cast<int16_t>(amount);
    return id;
}

int32_t hardpoint_get_weapon(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const app_hardpoint_instance* const h = hardpoint_of(id);
    return h ? h->weapon : 0;
}

int32_t hardpoint_get_type(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const app_hardpoint_instance* const h = hardpoint_of(id);
    return h ? h->kind : 0;
}

int32_t hardpoint_get_ammo(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const app_hardpoint_instance* const h = hardpoint_of(id);
    return h ? h->ammunition : 0;
}

int32_t hardpoint_set_fire_delay(int32_t id, intptr_t, intptr_t, intptr_t)
{
    app_hardpoint_instance* const h = hardpoint_of(id);
    if (!h)
        return 0;
    // Sets half the normal delay, replacing whatever was left of the countdown: a delay of 500 ms
    // gives 250.
    h->delay_countdown = static_cast<int16_t>(h->fire_delay / 2);
    return id;
}

// Turns the mounting direction by the owner's present orientation, then hands on to
// hardpoint_update for the countdowns. When the owner is gone it returns 0 before that, so the
// countdowns stop as well. hemi_align and hemi_targetable judge by the direction stored here and
// so depend on this update having run.
int32_t hemi_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    hemi_hardpoint_instance* const m = hemi_of(id);
    if (!m)
        return 0;
    world_instance* const owner = world_of(m->owner);
    if (!owner)
        return 0;
    matrix_transform_vector(&m->mounting_direction, &m->current_direction, &orientation_of(owner));
    return call_inherited0(hardpoints.klass, id);
}

// Turns the mount to the given angles if heading and pitch both lie within a quarter turn of its
// current direction; otherwise it returns 0 and the mount keeps its turn. Roll is not tested.
int32_t hemi_align(int32_t id, intptr_t angles_word, intptr_t, intptr_t)
{
    hemi_hardpoint_instance* const m = hemi_of(id);
    const auto* const angles = reinterpret_cast<const int32_t*>(angles_word);
    if (!m || !angles)
        return 0;
    // Angle triples are (pitch, heading, roll).
    int32_t current[ANGLE_COUNT] = {};
    direction_to_angles(&m->current_direction, current);
    // The difference must be wrapped before it is compared. Headings of 65000 and 500 differ by
    // 64500 as plain numbers but by only -1036 around the circle, well inside the limit of 16384.
    const int32_t dh = wrapped_angle(current[1] - angles[1]);
    const int32_t dp = wrapped_angle(current[0] - angles[0]);
    if (dh >= QUARTER_TURN || dh <= -QUARTER_TURN || dp >= QUARTER_TURN || dp <= -QUARTER_TURN)
        return 0;
    int32_t copy[ANGLE_COUNT];
    std::memcpy(copy, angles, sizeof copy);
    matrix_from_angles(&orientation_of(m), copy);
    // The block is made at the first successful turn and reused afterwards. Its angles are kept
    // beside the matrix because leave_mount_remnant needs them as numbers when the mount breaks.
    if (!m->rotation)
        m->rotation = static_cast<int32_t*>(block_alloc(ROTATION_BLOCK_SIZE));
    if (!m->rotation)
        return 0;
    std::memcpy(m->rotation, copy, ROTATION_BLOCK_SIZE);
    return id;
}

// Answers whether the target lies in the mount's hemisphere, by the angle between its current
// direction and the line to the target. Exactly a quarter turn is already outside. Distance plays
// no part.
int32_t hemi_targetable(int32_t id, intptr_t target, intptr_t, intptr_t)
{
    const hemi_hardpoint_instance* const m = hemi_of(id);
    const base_instance* const aim = base_of(static_cast<int32_t>(target));
    if (!m || !aim)
        return 0;
    // The subtraction is done in 64 bits because two 32-bit positions far apart can differ by more
    // than 32 bits hold, and signed overflow would be undefined.
    const int32_t toward[3] = {
        static_cast<int32_t>(static_cast<int64_t>(aim->position.x) - m->position.x),
        static_cast<int32_t>(static_cast<int64_t>(aim->position.y) - m->position.y),
        static_cast<int32_t>(static_cast<int64_t>(aim->position.z) - m->position.z),
    };
    const int32_t facing[3] = {m->current_direction.x, m->current_direction.y, m->current_direction.z};
    return vec_angle_between(facing, toward) < QUARTER_TURN ? id : 0;
}

int32_t hemi_hit(int32_t id, intptr_t hitter, intptr_t damage, intptr_t)
{
    hemi_hardpoint_instance* const m = hemi_of(id);
    if (!m)
        return 0;
    // A strength of 0 or less marks a mount that has already broken; further hits are answered
    // without telling the owner or running death again.
    if (m->strength <= 0)
        return id;
    const int32_t owner = m->owner;
    // The owner's own shots pass through its mounts.
    if (owner != 0 && shooter_of(static_cast<int32_t>(hitter)) == owner)
        return id;
    // The owner takes the hit while the mount is still one of its appendages: once broken, the mount
    // has left the owner's list and the owner would no longer accept it.
    send_message3(owner, hardpoints.component_hit, id, hitter, damage);
    // The owner's handler may have changed or removed the mount, so its strength is read afresh.
    // The damage of this one hit has to reach that strength: 50 against 60 breaks nothing, and
    // this code subtracts nothing either. A mount without a shape does not break here.
    const hemi_hardpoint_instance* const struck = hemi_of(id);
    if (!struck || damage < struck->strength || !struck->shape)
        return 0;
    send_message0(id, hardpoints.death);
    // Set after the death message, not before: hemi_death returns at once when the strength is 0,
    // so clearing it first would skip the remnant, the flash and the messages to the owner.
    if (hemi_hardpoint_instance* const after = hemi_of(id))
        after->strength = 0;
    return 1;
}

// The remnant of a broken mount: the damaged form of its shape, when that file exists, as a part of
// the owner at the mount's place and turn.
void leave_mount_remnant(const hemi_hardpoint_instance* m)
{
    // Shape number 0 has a null name, so such a mount leaves no remnant.
    const char* const name = m->shape_number < HEMI_SHAPE_COUNT ? hemi_shapes[m->shape_number] : nullptr;
    char broken[SHAPE_NAME_SIZE];
    if (!name || !component_broken_name(name, broken, sizeof broken) || !file_exists_in(shape_dir, broken))
        return;
    // The mount keeps its offset in fine units while the new component is given whole metres. The
    // right shift rounds downwards, so a negative offset that is not a whole metre goes to the
    // next lower one.
    const int16_t offset[3] = {static_cast<int16_t>(m->offset.x >> APPENDAGE_METRE_SHIFT),
                               static_cast<int16_t>(m->offset.y >> APPENDAGE_METRE_SHIFT),
                               static_cast<int16_t>(m->offset.z >> APPENDAGE_METRE_SHIFT)};
    // Stays all zero for a mount that was never turned, as it has no rotation block. Otherwise the
    // angles become whole degrees, cut towards zero: 16384 / 182 gives 90 and 100 / 182 gives 0.
    int16_t degrees[3] = {};
    if (m->rotation)
        for (int i = 0; i < ANGLE_COUNT; ++i)
            degrees[i] = static_cast<int16_t>(m->rotation[i] / DEGREE);
    new_app_component(m->owner, COMPONENT_REMNANT, broken, offset, degrees, COMPONENT_REMNANT_STRENGTH, 0);
}

// Breaks the mount in a fixed order. Remnant and flash come first, because they need the mount's
// offset, angles and position; kill follows, and then the owner is told by id. The owner's id is
// copied beforehand since the record may not outlast the kill message.
int32_t hemi_death(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const hemi_hardpoint_instance* const m = hemi_of(id);
    if (!m)
        return 0;
    if (m->strength == 0)
        return id;
    const int32_t owner = m->owner;
    if (m->shape) {
        leave_mount_remnant(m);
        // Fetched again because making the remnant involves the owner, and the flash needs a live
        // record to take its position from.
        if (const hemi_hardpoint_instance* const after = hemi_of(id))
            new_bang(MOUNT_FLASH_COLOUR, &after->position, nullptr, MOUNT_FLASH_SIZE);
    }
    send_message0(id, hardpoints.kill);
    send_message1(owner, hardpoints.lose_appendage, id);
    send_message1(owner, hardpoints.lose_hardpoint, id);
    return id;
}

// A new hardpoint of the class with its common fields, or 0.
app_hardpoint_instance* make_hardpoint(class_record* klass, int32_t owner, int16_t kind, int32_t weapon, int32_t* id)
{
    *id = klass ? new_object(klass) : 0;
    // The lookup is by the base class even for a turret mount, so one routine fills the common
    // fields of both classes.
    app_hardpoint_instance* const h = *id ? hardpoint_of(*id) : nullptr;
    if (h)
        fill_hardpoint(h, owner, kind, weapon);
    return h;
}

// The owner learns of its new hardpoint: as an appendage and as a hardpoint.
void join_owner(int32_t owner, int32_t id)
{
    // Callers send these once the offset and the other fields are filled in, so that an owner
    // looking at the new hardpoint during the message finds a complete record.
    send_message1(owner, hardpoints.new_appendage, id);
    send_message1(owner, hardpoints.new_hardpoint, id);
}
}  // namespace

app_hardpoint_instance* hardpoint_of(int32_t id)
{
    return static_cast<app_hardpoint_instance*>(instance_of_class(id, hardpoints.klass));
}

// Ammunition is not examined: an empty mount can answer 1, and hardpoint_fire then refuses the
// shot, with the no-ammunition sound if the player's ship owns it.
int32_t hardpoint_ready(int32_t hardpoint)
{
    if (!object_instance(hardpoint))
        return 0;
    const app_hardpoint_instance* const h = hardpoint_of(hardpoint);
    if (!h)
        return 1;
    return h->weapon != HARDPOINT_NO_WEAPON && h->delay_countdown <= 0 && h->damage >= 0 ? 1 : 0;
}

int32_t new_app_hardpoint(int32_t owner, int16_t kind, const int16_t offset[3], int32_t weapon)
{
    int32_t id = 0;
    app_hardpoint_instance* const h = make_hardpoint(hardpoints.klass, owner, kind, weapon, &id);
    if (!h)
        return 0;
    h->offset = appendage_offset_from_metres(offset);
    h->follows = 1;
    // This kind needs its three angles from the start, so they are allocated zeroed, and a failed
    // allocation stops the program.
    if (kind == HARDPOINT_KIND_TURNING) {
        h->rotation = static_cast<int32_t*>(block_alloc_zeroed(ROTATION_BLOCK_SIZE));
        if (!h->rotation)
            stop("%s - can't block_alloc struct at line %d", MODULE_NAME, ROTATION_ALLOC_LINE);
    }
    join_owner(owner, id);
    preload_weapon_shape(weapon);
    return id;
}

int32_t new_hemi_hardpoint(int32_t owner, int16_t kind, const int16_t offset[3], const int16_t direction[3],
                           int32_t weapon, uint16_t shape_number)
{
    int32_t id = 0;
    if (!make_hardpoint(hardpoints.hemi, owner, kind, weapon, &id))
        return 0;
    // A mount stays where it was made (the world origin, where the pirate base stands): its shape is
    // modelled in the base's frame.
    hemi_hardpoint_instance* const m = hemi_of(id);
    // Taken over unscaled, unlike new_app_hardpoint, which converts its offset from metres.
    m->offset = {offset[0], offset[1], offset[2]};
    m->mounting_direction = {direction[0], direction[1], direction[2]};
    m->follows = 0;
    // A number past the table becomes 0, so the lookup in the next line and later uses of the
    // stored number stay within bounds.
    m->shape_number = shape_number < HEMI_SHAPE_COUNT ? shape_number : 0;
    if (const char* const name = hemi_shapes[m->shape_number]) {
        shape* const s = load_object_shape(id, name, 1, 0);
        // A shape that cannot be loaded does not undo the mount: it remains a hardpoint that joins
        // its owner, but has no shape, radius or draw state.
        if (hemi_hardpoint_instance* const loaded = hemi_of(id); loaded && s) {
            loaded->shape = s;
            set_radius_from_shape(id);
            // The draw state is given the address of the mount's own orientation, the same matrix
            // hemi_align writes its turns into.
            loaded->draw_state = attach_shape(id, s, loaded, &orientation_of(loaded), nullptr);
            loaded->draw_flags = 0;
        }
    }
    join_owner(owner, id);
    return id;
}

// The appendage class must exist already; without it the program stops. The number given with each
// method counts the receiving object too: fire has 2, the hardpoint and its target.
void declare_app_hardpoint_class()
{
    class_record* const parent = find_class("appendage");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "app_hardpoint", sizeof(app_hardpoint_instance), parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    hardpoints.klass = klass;
    hardpoints.parent = parent;
    declare_method(klass, "update", 1, hardpoint_update);
    declare_method(klass, "fire", 2, hardpoint_fire);
    declare_method(klass, "get_damage", 1, hardpoint_get_damage);
    declare_method(klass, "set_damage", 2, hardpoint_set_damage);
    declare_method(klass, "repair", 2, hardpoint_repair);
    declare_method(klass, "get_weapon", 1, hardpoint_get_weapon);
    declare_method(klass, "get_type", 1, hardpoint_get_type);
    declare_method(klass, "get_ammo", 1, hardpoint_get_ammo);
    declare_method(klass, "is_hardpoint", 1, answer_one);
    declare_method(klass, "set_fire_delay", 1, hardpoint_set_fire_delay);
    hardpoints.is_hardpoint = getsym("is_hardpoint");
    hardpoints.get_damage = getsym("get_damage");
    hardpoints.get_ammo = getsym("get_ammo");
    hardpoints.set_fire_delay = getsym("set_fire_delay");
    hardpoints.new_appendage = getsym("new_appendage");
    hardpoints.new_hardpoint = getsym("new_hardpoint");
    hardpoints.energy_weapon = getsym("energy_weapon");
    hardpoints.player_fire = getsym("player_fire");
    hardpoints.death = getsym("death");
    hardpoints.kill = getsym("kill");
    hardpoints.lose_appendage = getsym("lose_appendage");
    hardpoints.lose_hardpoint = getsym("lose_hardpoint");
    hardpoints.component_hit = getsym("component_hit");
}

// Declares just what differs from the base class. Firing, damage, repair and the getters come from
// app_hardpoint, which is why that class has to be declared earlier.
void declare_hemi_hardpoint_class()
{
    class_record* const parent = hardpoints.klass ? hardpoints.klass : find_class("app_hardpoint");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "hemi_hardpoint", sizeof(hemi_hardpoint_instance), parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    hardpoints.hemi = klass;
    declare_method(klass, "align", 2, hemi_align);
    declare_method(klass, "hit", 3, hemi_hit);
    declare_method(klass, "targetable", 2, hemi_targetable);
    declare_method(klass, "update", 1, hemi_update);
    declare_method(klass, "death", 1, hemi_death);
    declare_method(klass, "destroy", 1, appendage_destroy);
}
