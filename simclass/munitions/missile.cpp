// Missiles: class missile and its fire function.
#include "simclass/munitions/missile.h"

#include <cstring>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "game/utils/readdata.h"
#include "sim/ai/colldetc.h"
#include "sim/ai/steering.h"
#include "sim/hud/hudcore.h"
#include "simclass/appendage/appendage.h"
#include "simclass/appendage/flare.h"
#include "simclass/base/owmobile.h"
#include "simclass/base/owshape.h"
#include "simclass/munitions/munitions.h"
#include "simclass/player/decoy.h"

namespace {
// Steers homing missiles, lets decoys draw them off, and keeps a list of the live ones.
// fire_missile builds a missile on the shared launch steps and enters it in the list; each update
// then runs missile_home, which picks a quarry, turns, and either strikes or flies on, before
// smoke is laid. missile_destroy undoes the launch's list work. declare_missile_class has to come
// first, and the projectile class before that.
constexpr char CLASS_NAME[] = "missile";
constexpr int WEAPON_SEEKER_ANGLE = 11 - 1;
constexpr int32_t DECOY_DRAW_LOW = 1;
constexpr int32_t DECOY_DRAW_HIGH = 100;
// The glow sits one metre behind the tail.
constexpr int32_t GLOW_GAP_METRES = 1;

// The parent class is kept for the inherited call in missile_destroy. The list holds ids, not
// records.
struct MissileState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    ListNode* missiles = nullptr;
    Symbol* kill = nullptr;
    Symbol* get_parent = nullptr;
};
MissileState missiles;

void* id_item(intptr_t id) { return reinterpret_cast<void*>(id); }
int32_t item_id(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

int32_t missile_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    // A zero from the parent's update ends the frame here, before any steering.
    if (!projectile_update(id, 0, 0, 0))
        return 0;
    missile_home(id);
    // Fetched only after missile_home, because a strike there may have ended the missile; in that
    // case no smoke is laid.
    missile_instance* const m = missile_of(id);
    if (m) {
        m->smoke_countdown = static_cast<int16_t>(m->smoke_countdown - static_cast<int32_t>(frame_ms));
        if (m->smoke_countdown <= 0) {
            // missile_home saved this position before moving, so the puff appears where the
            // missile was at the start of the frame. The countdown restarts at the full interval
            // and any overshoot is dropped: 20 ms left less a 40 ms frame gives -20, then 100.
            const Vector3 place = m->previous_position;
            m->smoke_countdown = MISSILE_SMOKE_INTERVAL;
            smoke_puff(&place, MISSILE_SMOKE_SCALE, MISSILE_SMOKE_LIFE, MISSILE_SMOKE_FRAME_MS);
        }
    }
    projectile_finish_frame(id);
    return id;
}

int32_t missile_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    missile_instance* const m = missile_of(id);
    if (!m)
        return 0;
    // The missile owns this list, so it is freed while the record can still be reached, before the
    // inherited destroy runs.
    if (m->considered) {
        list_destroy(m->considered);
        m->considered = nullptr;
    }
    if (missiles.missiles)
        list_remove(id_item(id), missiles.missiles);
    return call_inherited0(missiles.parent, id);
}

int32_t missile_get_target(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const missile_instance* const m = missile_of(id);
    return m ? m->target : 0;
}

// Missiles can be shot down: any hit ends them.
int32_t missile_hit(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!missile_of(id))
        return 0;
    send_message0(id, missiles.kill);
    return id;
}

int32_t missile_get_class_name(int32_t id, intptr_t buffer, intptr_t, intptr_t)
{
    if (!missile_of(id))
        return 0;
    // Copies 8 bytes, the seven letters and the closing zero, so the caller's buffer needs at
    // least that much room. A null buffer only yields the id.
    if (buffer)
        std::memcpy(reinterpret_cast<char*>(buffer), CLASS_NAME, sizeof CLASS_NAME);
    return id;
}

// Each decoy launched by the target, weighed once: drawn with a chance of one in two when it lies
// inside the cone. The chosen decoy or 0.
int32_t choose_decoy(int32_t id, missile_instance* m, int16_t cone)
{
    for (const ListNode* node = decoy_list->next; node != decoy_list; node = node->next) {
        const int32_t decoy = item_id(node->item);
        // If the considered list could not be made, nothing is remembered and a decoy is weighed
        // again in later frames.
        if (m->considered && list_contains(id_item(decoy), m->considered))
            continue;
        if (send_message0(decoy, missiles.get_parent) != m->target)
            continue;
        // Noted before the draw, so a decoy that loses the draw or lies outside the cone has used
        // up its one chance with this missile.
        if (m->considered)
            list_push_back(id_item(decoy), m->considered);
        const int32_t draw = random_in_range(DECOY_DRAW_LOW, DECOY_DRAW_HIGH);
        // A draw of 49 passes and 50 does not. Returning at the first success leaves later decoys
        // unweighed, to be tried in another frame.
        if (draw < DECOY_CHANCE && vec_angle_to_object(id, decoy) < cone)
            return decoy;
    }
    return 0;
}

void choose_chase(int32_t id, missile_instance* m, int16_t cone)
{
    // While any decoy exists the choice is made afresh each frame. With none, the last chase
    // stands, so a target once picked is followed even after it leaves the cone.
    if (decoy_list && !list_is_empty(decoy_list)) {
        m->chase = 0;
        m->chase = choose_decoy(id, m, cone);
    }
    if (m->chase == 0 && vec_angle_to_object(id, m->target) < cone)
        m->chase = m->target;
    // With no quarry, or one that no longer exists, the rates stay at the zeros set by
    // missile_home and the missile flies straight.
    if (const base_instance* const quarry = m->chase ? base_of(m->chase) : nullptr) {
        const int32_t point[3] = {quarry->position.x, quarry->position.y, quarry->position.z};
        steer_to_point(id, point);
    }
}
}  // namespace

ListNode* missile_list() { return missiles.missiles; }
class_record* missile_class() { return missiles.klass; }

missile_instance* missile_of(int32_t id)
{
    return missiles.klass ? static_cast<missile_instance*>(instance_of_class(id, missiles.klass)) : nullptr;
}

int16_t missile_seeker_cone(const missile_instance* m)
{
    const uint32_t angle = m->weapon < WEAPON_COUNT ? weapon_table[m->weapon].value[WEAPON_SEEKER_ANGLE] : 0;
    // The skill is added whole, not as a difference from the neutral skill as in launch_values.
    // With a seeker angle of 30 and a skill of 5 the cone is 35 x 182 = 6370.
    const int64_t skill = m->owner && m->owner == player_ship_id ? crew_skill(m->owner) : 0;
    return static_cast<int16_t>(static_cast<uint16_t>((int64_t{angle} + skill) * SEEKER_DEGREE));
}

int32_t missile_home(int32_t id)
{
    missile_instance* m = missile_of(id);
    if (!m)
        return 0;
    const int16_t cone = missile_seeker_cone(m);
    // Cleared so that a turn from the last frame is not applied again when nothing is chased.
    m->rotation_rates = {0, 0, 0};
    if (m->target)
        choose_chase(id, m, cone);
    m = missile_of(id);
    const int32_t angles[3] = {m->rotation_rates.x, m->rotation_rates.y, m->rotation_rates.z};
    matrix_rotate_angles(&m->orientation, angles);
    m->previous_position = m->position;
    // The velocity is rebuilt after the rotation, so the new heading already counts in this
    // frame's move. Forward is the positive z axis.
    const Vector3 ahead{0, 0, m->speed};
    matrix_transform_vector(&ahead, &m->velocity, &m->orientation);
    const int32_t struck = projectile_move(id, 1);
    // Flies on only if nothing was struck, and looks the record up again before using it.
    if (!struck)
        if (projectile_instance* const p = projectile_of(id))
            projectile_fly(p);
    return struck;
}

int32_t fire_missile(int32_t firer, int32_t weapon, int32_t target)
{
    LaunchValues values{};
    const int32_t id = launch_begin(missiles.klass, firer, weapon, &values);
    missile_instance* m = missile_of(id);
    if (!m)
        return 0;
    m->considered = list_create();
    m->target = target;
    m->smoke_countdown = MISSILE_FIRST_SMOKE;
    m->agility = values.agility;
    // On failure launch_shape has already sent the kill, so returning 0 is all that is left to do.
    if (!launch_shape(id, true))
        return 0;
    m = missile_of(id);
    // Negative z lies behind the missile. A radius of 5 whole metres gives -1 - 5 = -6; the shift
    // drops any fraction of a metre.
    const int32_t behind = -GLOW_GAP_METRES - (m->radius >> APPENDAGE_METRE_SHIFT);
    const int16_t offset[3] = {0, 0, static_cast<int16_t>(behind)};
    new_app_flare(id, MISSILE_GLOW_SHAPE, offset);
    launch_finish(id);
    list_push_front(id_item(id), missiles.missiles);
    hud_add_contact(id, MISSILE_CONTACT_FLAGS);
    colldetc_add(id);
    return id;
}

void declare_missile_class()
{
    class_record* const parent = find_class("projectile");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "missile", sizeof(missile_instance), parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    // On a repeated declaration the old list is destroyed before the state is reset, since the
    // reset would lose the only pointer to it.
    if (missiles.missiles)
        list_destroy(missiles.missiles);
    missiles = MissileState{};
    missiles.klass = klass;
    missiles.parent = parent;
    missiles.missiles = list_create();
    if (!missiles.missiles)
        stop("%s %d", __FILE__, __LINE__);
    declare_method(klass, "update", 1, missile_update);
    declare_method(klass, "destroy", 1, missile_destroy);
    declare_method(klass, "get_target", 1, missile_get_target);
    declare_method(klass, "hit", 3, missile_hit);
    declare_method(klass, "get_class_name", 2, missile_get_class_name);
    declare_method(klass, "is_missile", 1, answer_one);
    missiles.kill = getsym("kill");
    missiles.get_parent = getsym("get_parent");
    // Loaded ahead only where the file is there: the glow's own constructor needs it at the launch.
    find_object_shape(MISSILE_GLOW_SHAPE);
}
