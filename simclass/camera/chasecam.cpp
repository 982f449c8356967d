// The chase camera: the spring that carries it after the chased object, the rate-limited turn toward
// it, its modes and its hand-back to the cockpit.
#include "simclass/camera/chasecam.h"

#include <cstdlib>
#include <initializer_list>

#include "engine/base/frameclock.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "graphics/terrain/terrain.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "sim/ground/owground.h"
#include "simclass/base/active.h"
#include "simclass/base/owmobile.h"

namespace {
// Indexed by the campaign's player ship type in chase_distances, which falls back to row 0 for a
// type outside the table. At 1024 units to the metre, the first row is 15, 20 and 17 m.
constexpr ChaseDistances distances_by_type[] = {
    {15360, 20480, 17408}, {30720, 40960, 35840},    {40960, 56320, 48128},
    {61440, 81920, 71680}, {102400, 138240, 119808},
};
constexpr int distance_types = static_cast<int>(sizeof distances_by_type / sizeof distances_by_type[0]);

// The chase point: 5 m right and 5 m up of the object, the back distance behind it.
constexpr int32_t chase_side = 5120;
constexpr int32_t chase_rise = 5120;
// The spring runs in steps of at most 2 ms.
constexpr int32_t spring_step_ms = 2;
constexpr int64_t spring_pull = 128;
// Pushing away inside the near distance is twice as strong as pulling back in, so the camera backs
// off a close object faster than it closes on a distant one.
constexpr int64_t spring_push = 256;
constexpr int32_t damping_rate = 5;
constexpr int32_t damping_drag = 2;
constexpr int32_t damping_period_ms = 4;
// cam_velocity is kept in 256ths of a unit per millisecond, so 256 moves the camera one unit each
// millisecond.
constexpr int velocity_shift = 8;
constexpr int damping_shift = 10;
constexpr int32_t damping_unit = 1 << damping_shift;
// The camera keeps 3 m above the ground; 2500 m from the ship along any axis it gives the view back.
constexpr int32_t ground_clearance = 3072;
constexpr int64_t hand_back_distance = 2560000;

// Turning: yaw and pitch errors in 16-bit angle units (6, 4 and 3 degrees).
constexpr int32_t turn_outer = 1092;
// Between the inner and outer errors a turn already going the right way keeps its rate. The gap
// stops the camera from switching between speeding up and slowing down around a single threshold.
constexpr int32_t yaw_inner = 728;
constexpr int32_t pitch_inner = 546;
constexpr int32_t rate_divisor = 100;
constexpr int32_t pitch_decay_per_100 = 182;
// Roll: the world's up is level enough within 64 of 4096; a camera upside down rolls 10 degrees more.
constexpr int32_t world_up = 4096;
constexpr int32_t roll_slack = 64;
constexpr int32_t roll_divisor = 16;
constexpr int32_t upside_down_roll = 1820;

// Padlock: 25 m behind the chased object, 5 m up, for a target from 2 m to 10 km away.
constexpr int32_t padlock_back = 25600;
constexpr int32_t padlock_rise = 5120;
constexpr int64_t padlock_nearest = 2048;
constexpr int64_t padlock_farthest = 10240000;

// State shared by the handlers: the class that chasecam_of checks against, the one cached camera
// (0 when there is none) and the symbols padlock sends. chasecam_declare_class fills it.
struct ChaseState {
    class_record* klass = nullptr;
    int32_t camera = 0;
    Symbol* get_current_tgt = nullptr;
    Symbol* get_current_wingman = nullptr;
};
ChaseState chase;

// The class must match exactly before the cast, so an id that has no handle or belongs to another
// class gives null. Each handler relies on this as its guard.
chasecam_instance* chasecam_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    return handle && chase.klass && handle->klass == chase.klass ? static_cast<chasecam_instance*>(handle->instance)
                                                                 : nullptr;
}

// Saturates instead of wrapping, so a sum made in 64 bits cannot throw the camera to the opposite
// end of the world.
int32_t clamp32(int64_t value)
{
    return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : value);
}

// The magnitude shifted right with the sign kept.
int64_t shift_magnitude(int64_t value, int shift) { return value < 0 ? -(-value >> shift) : value >> shift; }

int64_t octagonal(const int64_t d[3]) { return octagonal_length(d[0], d[1], d[2]); }

void difference(const Vector3& from, const Vector3& to, int64_t out[3])
{
    out[0] = int64_t{to.x} - from.x;
    out[1] = int64_t{to.y} - from.y;
    out[2] = int64_t{to.z} - from.z;
}

const Matrix& orientation_of(const world_instance* w) { return w->matrix ? *w->matrix : w->orientation; }

// The object's position plus its orientation applied to the offset.
Vector3 point_off(const world_instance* object, const Vector3& offset)
{
    Vector3 turned{};
    matrix_transform_vector(&offset, &turned, &orientation_of(object));
    return {clamp32(int64_t{object->position.x} + turned.x), clamp32(int64_t{object->position.y} + turned.y),
            clamp32(int64_t{object->position.z} + turned.z)};
}

// Applies on surface missions only. Downward velocity is cleared with the lift, or the spring
// would keep driving the camera into the ground; upward velocity is kept.
void keep_above_ground(chasecam_instance* c)
{
    if (!surface_mission)
        return;
    const int64_t floor = int64_t{ground_height_at(c->position.x, c->position.z)} + ground_clearance;
    if (c->position.y >= floor)
        return;
    world_position_edit(c)->y = clamp32(floor);
    if (c->cam_velocity[1] < 0)
        c->cam_velocity[1] = 0;
}

bool is_viewer(int32_t id) { return viewer_id == id; }

void ask_for_cockpit() { send_message1(viewer_object_id, sim_selector(SEL_SET_VIEWER), cockpit_camera_id); }

// One spring step of s milliseconds toward the chase point of the object.
void spring_step(chasecam_instance* c, const world_instance* object, const ChaseDistances& k, int32_t s)
{
    int64_t d[3];
    difference(c->position, object->position, d);
    const int64_t dist = octagonal(d);
    int64_t v[3] = {c->cam_velocity[0], c->cam_velocity[1], c->cam_velocity[2]};
    // Height settles where d[1] is -chase_rise, the camera 5 m above the object. With near at
    // 15360 and s at 2, a camera level with the object gains 5120 * 2 * 128 / 15360 = 85.
    v[1] += (d[1] + chase_rise) * s * spring_pull / k.near;
    for (const int axis : {0, 2}) {
        if (dist < k.near) {
            // The push grows as the axis offset shrinks and points away from the object on either
            // side. With near at 15360, d 7680 and s 2, e is 7680 and the velocity drops by 256.
            // An offset of 0 pushes toward positive.
            const int64_t e = d[axis] > 0 ? k.near - d[axis] : -(d[axis] + k.near);
            v[axis] -= e * s * spring_push / k.near;
        }
        if (dist > k.far) {
            // dist covers all three axes, so it can pass far while this axis does not; e then
            // stays 0 and the axis is not pulled.
            int64_t e = 0;
            if (d[axis] > 0)
                e = d[axis] - k.far > 0 ? d[axis] - k.far : 0;
            else
                e = d[axis] + k.far < 0 ? d[axis] + k.far : 0;
            v[axis] += e * s * spring_pull / k.back;
        }
    }
    for (int axis = 0; axis < 3; ++axis)
        c->cam_velocity[axis] = clamp32(v[axis]);
    // Damping comes after the forces and before the move, so the position uses the damped
    // velocity.
    chase_damp(c->cam_velocity, damping_rate, damping_drag, s);
    world_set_position(c, {clamp32(c->position.x + shift_magnitude(int64_t{c->cam_velocity[0]} * s, velocity_shift)),
                           clamp32(c->position.y + shift_magnitude(int64_t{c->cam_velocity[1]} * s, velocity_shift)),
                           clamp32(c->position.z + shift_magnitude(int64_t{c->cam_velocity[2]} * s, velocity_shift))});
}

int32_t fly_to(int32_t id, intptr_t, intptr_t, intptr_t)
{
    chasecam_instance* const c = chasecam_of(id);
    const world_instance* const object = c ? world_of(c->chased) : nullptr;
    if (!object)
        return 0;
    const ChaseDistances k = chase_distances();
    // The jump uses the object's own axes, so it lands behind the object's tail. snap is left set
    // because point_at needs it later in the same update.
    if (c->snap) {
        world_set_position(c, point_off(object, {chase_side, chase_rise, -k.back}));
        c->cam_velocity[0] = c->cam_velocity[1] = c->cam_velocity[2] = 0;
        keep_above_ground(c);
        return id;
    }
    // Splitting the frame keeps the spring's behaviour steady at low frame rates. A 5 ms frame
    // runs steps of 2, 2 and 1.
    for (int32_t left = static_cast<int32_t>(frame_ms); left > 0; left -= spring_step_ms)
        spring_step(c, object, k, left < spring_step_ms ? left : spring_step_ms);
    keep_above_ground(c);
    // Converts the spring's 256ths to whole units per millisecond for the inherited velocity and
    // speed fields.
    c->velocity = {c->cam_velocity[0] / (1 << velocity_shift), c->cam_velocity[1] / (1 << velocity_shift),
                   c->cam_velocity[2] / (1 << velocity_shift)};
    const int32_t velocity[3] = {c->velocity.x, c->velocity.y, c->velocity.z};
    c->speed = fast_distance(velocity);
    return id;
}

// The value moved toward the goal by at most step, never past it.
int32_t approach(int32_t value, int32_t goal, int32_t step)
{
    if (value < goal)
        return value + step < goal ? value + step : goal;
    return value - step > goal ? value - step : goal;
}

// Beyond the outer error the rate heads for a fiftieth of the error, faster when it must first
// reverse. With error 2000, rate 0 and tick 10 the goal is 40 and the step 20, so it takes two
// calls. Inside the inner error, or when not turning the right way, it decays to 0; a camera at
// rest therefore starts turning only past turn_outer.
int32_t yaw_rate(int32_t rate, int32_t error, int32_t tick)
{
    const int32_t size = std::abs(error);
    const bool right_way = int64_t{rate} * error > 0;
    if (size > turn_outer)
        return approach(rate, 2 * error / rate_divisor, int64_t{rate} * error < 0 ? 3 * tick : 2 * tick);
    if (size >= yaw_inner && right_way)
        return rate;
    return approach(rate, 0, 2 * tick);
}

// Same scheme as yaw_rate but gentler: the goal is a hundredth of the error, reversing gets no
// extra step, and the hold band reaches down to pitch_inner. At tick 10 the decay step is 182 * 10
// / 100 = 18.
int32_t pitch_rate(int32_t rate, int32_t error, int32_t tick)
{
    const int32_t size = std::abs(error);
    if (size > turn_outer)
        return approach(rate, error / rate_divisor, 2 * tick);
    if (size >= pitch_inner && int64_t{rate} * error > 0)
        return rate;
    return approach(rate, 0, pitch_decay_per_100 * tick / rate_divisor);
}

// Rolls the camera back toward the world's up.
void level_roll(chasecam_instance* c)
{
    const Vector3 up{0, world_up, 0};
    Vector3 u{};
    // Brings the world's up into the camera's frame, where x shows the sideways lean and a
    // negative y means upside down.
    matrix_untransform_vector(&up, &u, c->matrix);
    if (std::abs(u.x) > roll_slack || u.y < 0) {
        // Only a sixteenth of the lean is removed per call, so levelling is gradual: a quarter
        // circle, 16384 units, gives a roll of 1024.
        int32_t roll = angle_atan2(u.x, u.y) / roll_divisor;
        // The extra roll follows the sign of the roll so that it speeds the recovery; at exactly 0
        // it goes negative, so an inverted camera cannot stay stuck.
        if (u.y < 0)
            roll += roll > 0 ? upside_down_roll : -upside_down_roll;
        c->rotation_rates.z = roll;
        matrix_rotate_z(c->matrix, roll);
    }
    // Needed even when no roll was applied, since the repeated small rotations let rounding pull
    // the matrix out of true.
    matrix_normalise(c->matrix);
}

// A padlock target that no longer exists falls back to the chased object. One that is merely out
// of padlock range is still looked at, even though fly_to then moves the camera.
const base_instance* look_target(const chasecam_instance* c)
{
    const bool padlocked = c->mode == CHASE_PADLOCK_TARGET || c->mode == CHASE_PADLOCK_WINGMAN;
    const base_instance* const padlock = padlocked ? base_of(c->padlock_target) : nullptr;
    return padlock ? padlock : base_of(c->chased);
}

int32_t point_at(int32_t id, intptr_t, intptr_t, intptr_t)
{
    chasecam_instance* const c = chasecam_of(id);
    const base_instance* const target = c ? look_target(c) : nullptr;
    if (!target)
        return 0;
    int64_t d[3];
    difference(c->position, target->position, d);
    const int32_t dist = clamp32(octagonal(d));
    const Vector3 toward{clamp32(d[0]), clamp32(d[1]), clamp32(d[2])};
    // Rebuilding from identity drops any old roll and aims at once; zero rates keep an earlier
    // turn from carrying on.
    if (c->snap) {
        *c->matrix = identity_matrix;
        matrix_rotate_y(c->matrix, angle_atan2(-toward.x, toward.z));
        matrix_rotate_x(c->matrix, angle_atan2(toward.y, dist));
        c->rotation_rates = {0, 0, 0};
        return id;
    }
    Vector3 v{};
    // In the camera's frame the view runs along +z, so the angles off that axis are the yaw and
    // pitch errors.
    matrix_untransform_vector(&toward, &v, c->matrix);
    const auto tick = static_cast<int32_t>(tick_step);
    c->rotation_rates.y = yaw_rate(c->rotation_rates.y, angle_atan2(-v.x, v.z), tick);
    c->rotation_rates.x = pitch_rate(c->rotation_rates.x, angle_atan2(v.y, dist), tick);
    matrix_rotate_y(c->matrix, clamp32(int64_t{c->rotation_rates.y} * tick));
    matrix_rotate_x(c->matrix, clamp32(int64_t{c->rotation_rates.x} * tick));
    level_roll(c);
    return id;
}

// Puts the camera on the line from the target through the chased object, so both are in view.
// Returns 1 when placed and 0 when update should use fly_to instead.
int32_t padlock(int32_t id, intptr_t, intptr_t, intptr_t)
{
    chasecam_instance* const c = chasecam_of(id);
    if (!c)
        return 0;
    const Symbol* const ask = c->mode == CHASE_PADLOCK_TARGET ? chase.get_current_tgt : chase.get_current_wingman;
    c->padlock_target = send_message0(c->chased, ask);
    const base_instance* const object = base_of(c->chased);
    const base_instance* const target = base_of(c->padlock_target);
    if (!object || !target)
        return 0;
    int64_t d[3];
    difference(object->position, target->position, d);
    const int64_t dist = octagonal(d);
    // The lower limit also keeps dist from being 0 in the divisions below.
    if (dist < padlock_nearest || dist > padlock_farthest)
        return 0;
    // With d of 0, 0, 102400 and dist 102400, the camera goes 25600 behind the object in z and
    // 5120 above it.
    world_set_position(c, {clamp32(object->position.x - d[0] * padlock_back / dist),
                           clamp32(object->position.y - d[1] * padlock_back / dist + padlock_rise),
                           clamp32(object->position.z - d[2] * padlock_back / dist)});
    keep_above_ground(c);
    return 1;
}

bool far_from_ship(const chasecam_instance* c)
{
    const base_instance* const ship = base_of(player_ship_id);
    if (!ship)
        return false;
    int64_t d[3];
    difference(c->position, ship->position, d);
    for (const int64_t axis : d)
        if (std::llabs(axis) >= hand_back_distance)
            return true;
    return false;
}

int32_t update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    chasecam_instance* const c = chasecam_of(id);
    if (!c)
        return 0;
    // While another camera has the view this one stands still, so snap is set to make it jump to
    // its place on return instead of flying in from a stale position.
    if (!is_viewer(id)) {
        c->snap = 1;
        return id;
    }
    c->previous_position = c->position;
    // Read before the switch, which turns CHASE_START into CHASE_FOLLOW.
    const bool starting = c->mode == CHASE_START;
    switch (c->mode) {
    case CHASE_OFF: ask_for_cockpit(); break;
    case CHASE_FOLLOW: fly_to(id, 0, 0, 0); break;
    case CHASE_START: c->mode = CHASE_FOLLOW; break;
    case CHASE_PADLOCK_TARGET:
    case CHASE_PADLOCK_WINGMAN:
        if (!padlock(id, 0, 0, 0))
            fly_to(id, 0, 0, 0);
        break;
    default: c->mode = CHASE_FOLLOW; break;
    }
    // Aiming must follow the move, as it works from the camera's new position.
    point_at(id, 0, 0, 0);
    // A start moves nothing, so it leaves its snap for the first follow: that one jumps to the chase point
    // behind the object. Easing round from the starting point ahead would let a fast object fly past and
    // out of view while the rate-limited turn swings the camera after it.
    if (!starting)
        c->snap = 0;
    if (far_from_ship(c)) {
        // Chasing is reset to the player's ship, so the next use does not begin at the object that
        // led the camera away.
        c->chased = player_ship_id;
        ask_for_cockpit();
    }
    return id;
}

// An argument of -1 only asks for the current object. Naming the object already chased leaves snap
// alone, so repeating the message causes no jump.
int32_t chase_this(int32_t id, intptr_t object_word, intptr_t, intptr_t)
{
    chasecam_instance* const c = chasecam_of(id);
    if (!c)
        return 0;
    const auto object = static_cast<int32_t>(object_word);
    if (object != -1 && object != c->chased) {
        c->snap = 1;
        c->chased = object;
    }
    return c->chased;
}

// Works like chase_this, with -1 as a query. In the padlock modes the next padlock call replaces
// this id with the chased object's own answer.
int32_t padlock_to(int32_t id, intptr_t object_word, intptr_t, intptr_t)
{
    chasecam_instance* const c = chasecam_of(id);
    if (!c)
        return 0;
    const auto object = static_cast<int32_t>(object_word);
    if (object != -1 && object != c->padlock_target) {
        c->snap = 1;
        c->padlock_target = object;
    }
    return c->padlock_target;
}

int32_t camera_change_mode(int32_t id, intptr_t mode_word, intptr_t, intptr_t)
{
    chasecam_instance* const c = chasecam_of(id);
    if (!c)
        return 0;
    const auto mode = static_cast<int32_t>(mode_word);
    if (!object_instance(c->chased))
        c->chased = player_ship_id;
    if (mode != c->mode)
        c->snap = 1;
    if (mode >= CHASE_OFF && mode <= CHASE_PADLOCK_WINGMAN) {
        // A valid mode always returns the chase to the player's ship, so chase_this has to come
        // after the mode change to follow something else. An unknown mode leaves both the mode and
        // the chased object as they are.
        c->chased = player_ship_id;
        c->mode = mode;
    }
    const world_instance* const object = world_of(c->chased);
    if (c->mode == CHASE_START && object) {
        // The back distance is positive here, which puts the starting point ahead of the object,
        // the reverse of the follow position in fly_to.
        world_set_position(c, point_off(object, {chase_side, chase_rise, chase_distances().back}));
        keep_above_ground(c);
    }
    if (c->mode != CHASE_OFF && !is_viewer(id))
        send_message1(viewer_object_id, sim_selector(SEL_SET_VIEWER), id);
    return id;
}

int32_t destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!chasecam_of(id))
        return 0;
    call_inherited0(chase.klass->parent, id);
    if (chase.camera == id)
        chase.camera = 0;
    return id;
}
}  // namespace

void chasecam_declare_class()
{
    class_record* const parent = owmobile_class();
    // Clears the cached camera id along with the class, so an id from an earlier declaration is
    // not reused.
    chase = ChaseState{};
    chase.klass = parent ? new_class(sizeof(class_record), "Chasecam", sizeof(chasecam_instance), parent) : nullptr;
    if (!chase.klass)
        stop("%s %d", __FILE__, __LINE__);
    declare_method(chase.klass, "update", 1, update);
    declare_method(chase.klass, "chase_this", 2, chase_this);
    declare_method(chase.klass, "padlock_to", 2, padlock_to);
    declare_method(chase.klass, "camera_change_mode", 2, camera_change_mode);
    declare_method(chase.klass, "point_at", 1, point_at);
    declare_method(chase.klass, "fly_to", 1, fly_to);
    declare_method(chase.klass, "padlock", 1, padlock);
    declare_method(chase.klass, "is_camera", 1, answer_one);
    declare_method(chase.klass, "destroy", 1, destroy);
    chase.get_current_tgt = getsym("get_current_tgt");
    chase.get_current_wingman = getsym("get_current_wingman");
    for (const char* const name :
         {"point_at", "fly_to", "padlock", "special_update", "chase_this", "padlock_to", "camera_change_mode"})
        getsym(name);
}

class_record* chasecam_class() { return chase.klass; }

// Makes the camera on first use and again after the cached one is gone. Gives 0 while the class is
// undeclared.
int32_t get_chasecam()
{
    if (chasecam_of(chase.camera))
        return chase.camera;
    chase.camera = chase.klass ? new_object(chase.klass) : 0;
    return chase.camera;
}

ChaseDistances chase_distances()
{
    const int16_t type = campaign_read_i16(CS_PLAYER_SHIP_TYPE);
    return distances_by_type[type >= 0 && type < distance_types ? type : 0];
}

// Takes off a constant drag, stopping at 0 so it cannot reverse the motion, then scales by
// 1004/1024 per 4 ms at rate 5, with a smaller cut for the remainder. With v 1000, drag 2 and ms
// 6: 1000 - 12 = 988, then 968, then 958 after the last 2 ms.
void chase_damp(int32_t v[3], int32_t rate, int32_t drag, int32_t ms)
{
    const int64_t pull = int64_t{drag} * ms;
    for (int axis = 0; axis < 3; ++axis) {
        int64_t value = v[axis];
        if (value > 0)
            value = value > pull ? value - pull : 0;
        else if (value < 0)
            value = -value > pull ? value + pull : 0;
        for (int32_t whole = 0; whole < ms / damping_period_ms; ++whole)
            value = shift_magnitude(value * ((256 - rate) * damping_period_ms), damping_shift);
        const int32_t rest = ms % damping_period_ms;
        if (rest)
            value = shift_magnitude(value * (damping_unit - rate * rest), damping_shift);
        v[axis] = clamp32(value);
    }
}
