// AI movement modes: the tuning of "mode_upd.dat" and the per-frame handlers of the twenty modes.
#include "sim/ai/modeupd.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "engine/objects/object.h"
#include "engine/sound/sstage.h"
#include "game/arcade/optionset.h"
#include "game/shell/flightlink.h"
#include "game/utils/setpaths.h"
#include "graphics/core/gfx.h"
#include "graphics/terrain/terrain.h"
#include "math/fixmath.h"
#include "sim/ai/colldetc.h"
#include "sim/ai/steering.h"
#include "sim/backdrop/planets.h"
#include "sim/frame/flash.h"
#include "sim/frame/simclasslink.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "sim/ground/owground.h"
#include "sim/input/simacts.h"

namespace {
constexpr const char* file_name = "mode_upd.dat";
constexpr const char* module_name = "mode_upd";
// How each value is kept: metres to world units or coarse units, degrees to angle units.
constexpr int64_t WORLD = 1024;
// One coarse unit is 128 world units, so a metre holds 8 of them, the same scale that COARSE_SHIFT
// gives when world units are shifted down.
constexpr int64_t COARSE = 8;
// A full circle of 65,536 angle units over 360 degrees gives 182.04, cut to 182. The angle
// constants below use the same scale: 20 degrees is 3640 and 120 degrees is 21840.
constexpr int64_t DEGREE = 182;
// Indexed by value number less one, in the order of the numbers in the data file. Each value needs
// its own entry: a missing one would be zero and would turn its value into 0.
constexpr int64_t keep_factor[MODE_UPD_COUNT] = {
    1, 1, 1, COARSE, WORLD, WORLD, WORLD, DEGREE, DEGREE, 1, WORLD, DEGREE, 1, 1, WORLD, COARSE, COARSE, WORLD, WORLD,
};

// FTR: the eight attack points around the target in metres; the first four lie above it.
constexpr int32_t attack_offsets[8][3] = {
    {-150, 150, -150},  {-150, 150, 150},  {150, 150, -150},  {150, 150, 150},
    {-150, -150, -150}, {-150, -150, 150}, {150, -150, -150}, {150, -150, 150},
};
// Keeps the point number to 0 to 3, the four points above the target, so that on a surface mission
// no attacker aims below it.
constexpr int32_t SURFACE_OFFSET_MASK = 3;
constexpr int32_t SPACE_OFFSET_MASK = 7;
// FTR: a tailing attacker sees the target's heading within a quarter turn (less a few units).
constexpr int32_t TAILING_HEADING_LIMIT = 16380;
// FTR: the attack point is used within the larger of 3000 ms of flight and 170 m, in a 20 degree cone.
constexpr int64_t ATTACK_TIME = 3000;
// 170 m in world units. It decides for slow units: at speed 58 the flight distance is 174,000 and
// this limit wins, at speed 59 it is 177,000 and the flight distance wins.
constexpr int64_t ATTACK_MIN_DISTANCE = 174080;
constexpr int32_t ATTACK_CONE = 3640;
// EVA: the turns, rolls and speed percents drawn, the leash to the order's area and the battle area.
constexpr int32_t evade_turns[4] = {0, 0, -21840, 21840};
// 60 and 120 degrees; the draw multiplies one of them by -1, 0 or 1.
constexpr int32_t evade_rolls[2] = {10920, 21840};
constexpr int32_t evade_speed_percents[10] = {80, 85, 90, 100, 100, 105, 105, 110, 115, 120};
// 1500 m from the parent and, on the next line, 11,500 m from the world's origin, both tested on
// each axis by itself.
constexpr int64_t ORDER_AREA_LEASH = 1536000;
constexpr int64_t EVADE_AREA_LIMIT = 11776000;
constexpr int64_t MS_PER_SECOND = 1000;
constexpr int32_t EVADE_TIME_SPREAD = 500;
// option_set value of the full simulation.
constexpr int16_t FULL_SIMULATION = 1;
constexpr int32_t FULL_SIMULATION_RATE_FACTOR = 2;
// GATE: the jump speed and acceleration; the flash is seen on screen within 1500 m.
constexpr int32_t GATE_SPEED = 1000;
constexpr int32_t GATE_ACCELERATION = 50;
constexpr int32_t SCREEN_MARGIN = 99;
constexpr int32_t FLASH_DEPTH = 1536000;
// RAM: the struck object takes ten times the speed; the rammer bounces at a tenth of it.
constexpr int32_t RAM_DAMAGE_FACTOR = 10;
// Negative, so that the division both shrinks the speed and turns it backwards.
constexpr int32_t RAM_BOUNCE_DIVISOR = -10;
constexpr int32_t IMPACT_PRIORITY = 8;
// SPIN: the roll rate wanders by up to two degrees a frame.
constexpr int32_t SPIN_STEP = 364;
// gPAR: within 10 m the unit sits on the ground, else it sinks 10 units per ms.
constexpr int64_t PARK_SNAP_HEIGHT = 10240;
constexpr int64_t PARK_SINK_RATE = 10;
// TOW: the pull starts beyond 800 coarse units (100 m) and grows by an eighth of the distance.
constexpr int32_t TOW_SLACK = 800;
constexpr int32_t TOW_PULL_DIVISOR = 8;
// CAPT: the boarding distance is twice the coarse sum of both radii.
constexpr int COARSE_SHIFT = 7;
constexpr int32_t BOARDING_FACTOR = 2;
constexpr int32_t RETHINK_STEP = 4;
constexpr int32_t NO_VALUE = 0;

// Filled by position, so the functions must stand in the order of the fields of ModeSteering.
constexpr ModeSteering real_steering = {steer_to_point, steer_to_object, steer_rates, ground_steer_to_point,
                                        ground_steer_rates};

// Shared by every handler here. The values are zero until mode_upd_load has run, so it must come
// before the first ai_mode_run. Steering goes through the function table so that tests can put
// their own functions in its place.
struct ModeUpdState {
    bool loaded = false;
    int32_t values[MODE_UPD_COUNT] = {};
    ModeSteering steering = real_steering;
};
ModeUpdState state;

// Holds a result at the end of the range instead of letting it wrap, which would flip the sign of
// a far position or a long distance.
int32_t clamp32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }
int16_t clamp16(int64_t value) { return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }

// Numbers start at 1 and are not checked here; mode_upd_value does the check for callers outside.
int32_t value(int32_t number) { return state.values[number - 1]; }

// For the modes that fly to a place, the mode argument is the address of three coordinates, not an
// object id. An argument of zero gives a null pointer, which the callers test for.
const int32_t* position_block(intptr_t argument) { return reinterpret_cast<const int32_t*>(argument); }

void to_array(const Vector3& v, int32_t out[3])
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// The result is in coarse units, eight to the metre, so it must be compared with limits in coarse
// units and not with world distances.
int32_t coarse_distance(const Vector3& a, const Vector3& b)
{
    Vector3 apart{};
    return octagonal_distance_coarse(&a, &b, &apart);
}

// The ground-aware steering serves units low over a moon; every other unit steers as in space.
bool steers_on_ground(const active_instance* unit)
{
    return surface_mission && unit->position.y < value(MODE_UPD_GROUND_ALTITUDE);
}

void steer_point(int32_t id, const active_instance* unit, const int32_t point[3])
{
    if (steers_on_ground(unit))
        state.steering.ground_to_point(id, point);
    else
        state.steering.to_point(id, point);
}

// The ground steering has no form that follows an object, so it is given the target's position of
// this frame. When the target is gone nothing is steered and the unit keeps the rotation rates it
// had.
void steer_object(int32_t id, const active_instance* unit, int32_t target)
{
    const base_instance* const t = base_of(target);
    if (!t)
        return;
    if (steers_on_ground(unit)) {
        int32_t point[3];
        to_array(t->position, point);
        state.steering.ground_to_point(id, point);
    } else {
        state.steering.to_object(id, target);
    }
}

void steer_angles(int32_t id, const active_instance* unit, const int32_t angles[3])
{
    if (steers_on_ground(unit))
        state.steering.ground_rates(id, angles);
    else
        state.steering.rates(id, angles);
}

// The speed of a percentage of max_speed, rounded.
int32_t percent_of_top(const active_instance* unit, int32_t percent)
{
    // Adding 50 before the division rounds to the nearest: half of a top speed of 333 is 16,650,
    // plus 50, over 100, which gives 167.
    return clamp32((int64_t{unit->max_speed} * percent + 50) / 100);
}

// The unit's block of escape or evasion angles, made on first use.
int32_t* mode_angles_of(active_instance* unit)
{
    // Escape and evasion share this one block. Whoever fills it must also set angles_mode, since
    // that field alone tells whose angles it holds.
    if (!unit->mode_angles) {
        unit->mode_angles = static_cast<int32_t*>(block_alloc_zeroed(3 * sizeof(int32_t)));
        if (!unit->mode_angles)
            stop("%s - can't block_alloc struct at line %d", module_name, __LINE__);
    }
    return unit->mode_angles;
}

// A box test, not a distance: one axis beyond the limit is enough. The subtraction is done in 64
// bits because two far coordinates can lie more than 32 bits apart.
bool differs_on_any_axis(const Vector3& a, const Vector3& b, int64_t limit)
{
    return std::abs(int64_t{a.x} - b.x) > limit || std::abs(int64_t{a.y} - b.y) > limit ||
           std::abs(int64_t{a.z} - b.z) > limit;
}

// EVA: a new manoeuvre from the current angles, speed and a new interval.
void draw_evasion(active_instance* unit)
{
    int32_t* const angles = mode_angles_of(unit);
    unit->angles_mode = MODE_EVA;
    matrix_to_angles(unit->matrix, angles);
    const int first = random_in_range(0, 3);
    angles[0] += evade_turns[first];
    // When the first draw is 0 and adds no turn, the second is taken from entries 2 and 3, a turn
    // of 120 degrees one way or the other.
    angles[1] += evade_turns[first != 0 ? random_in_range(0, 3) : random_in_range(2, 3)];
    const bool full = option_set == FULL_SIMULATION;
    // The roll read from the matrix is dropped: the unit levels out, or in the full simulation
    // rolls to a drawn angle to the left or right, or to none.
    angles[2] = 0;
    if (full) {
        const int32_t roll = evade_rolls[random_in_range(0, 1)];
        angles[2] = roll * random_in_range(-1, 1);
    }
    int64_t speed = unit->max_speed;
    // The percentage may go over 100, so an evading unit can exceed its top speed: 300 at 115
    // percent gives 345.
    if (full)
        speed = (speed * evade_speed_percents[random_in_range(0, 9)] + 50) / 100;
    unit->desired_speed = clamp16(speed);
    // Seconds to milliseconds. A value of 3 gives a timer between 2500 and 3500 ms, so that units
    // which began together drift out of step. A value of 40 would give about 40,000 and is cut to
    // 32,767.
    const int64_t interval = static_cast<uint32_t>(value(MODE_UPD_EVADE_INTERVAL)) * MS_PER_SECOND;
    // The timer holds at most 32767 ms: a longer interval is cut to it.
    unit->mode_timer = clamp16(interval + random_in_range(-EVADE_TIME_SPREAD, EVADE_TIME_SPREAD));
}

bool on_screen_near(const active_instance* unit)
{
    const int64_t width = gfx_screen.width;
    const int64_t height = gfx_screen.height;
    // The margin of 99 lets a flash just outside the picture count as seen. A depth of zero or
    // less lies behind the viewer, where the screen coordinates mean nothing.
    return unit->screen_x >= -SCREEN_MARGIN && unit->screen_x <= width + SCREEN_MARGIN &&
           unit->screen_y >= -SCREEN_MARGIN && unit->screen_y <= height + SCREEN_MARGIN && unit->view_position.z > 0 &&
           unit->view_position.z < FLASH_DEPTH;
}

void play_impact_on_player()
{
    // The hit message has already been sent when this runs, so the ship is looked up afresh and
    // may be gone; then no sound is made.
    const world_instance* const ship = world_of(player_ship_id);
    const int32_t handle = sim_class_link.named_effect("clang");
    if (!ship || !handle)
        return;
    int32_t position[3];
    to_array(ship->position, position);
    sstage_make_inst(handle, 0, player_ship_id, effects_volume, position, IMPACT_PRIORITY, 0);
}
}  // namespace

// Returns 0 when all values were read, else the number, from 1, of the first that could not be.
// The values go into a local array first, so a failed read leaves the tuning in use unchanged.
int32_t mode_upd_read(fileio_file* file)
{
    int32_t values[MODE_UPD_COUNT];
    for (int32_t i = 0; i < MODE_UPD_COUNT; ++i) {
        int32_t raw = 0;
        if (!sfread_int(file, &raw))
            return i + 1;
        // The product is formed in 64 bits and then clamped: 3,000,000 m would be 3,072,000,000
        // world units and is kept as 2,147,483,647.
        values[i] = clamp32(raw * keep_factor[i]);
    }
    std::copy(values, values + MODE_UPD_COUNT, state.values);
    return 0;
}

void mode_upd_load()
{
    // Later calls return at once, so the file is read a single time unless the state is reset.
    if (state.loaded)
        return;
    fileio_path* const data = fileio_define_path("", data_root);
    fileio_file* const file = data ? sfopen(data, file_name, "rb") : nullptr;
    fileio_free_path(data);
    if (!file)
        stop("Can't open file %s in %s at %d", file_name, module_name, __LINE__);
    // The file is closed before the result is looked at, so it is closed on a bad read as well.
    const int32_t missing = mode_upd_read(file);
    sfclose(file);
    if (missing)
        stop("%s - bad or missing value %d", file_name, missing);
    state.loaded = true;
}

int32_t mode_upd_value(int32_t number) { return number >= 1 && number <= MODE_UPD_COUNT ? value(number) : NO_VALUE; }

int32_t arrival_distance() { return value(MODE_UPD_ARRIVAL_DISTANCE); }
int32_t escort_distance() { return value(MODE_UPD_ESCORT_DISTANCE); }

void mode_upd_steering_for_tests(const ModeSteering* steering)
{
    // The table is copied, so the caller's need not outlive the call. Null brings the real
    // steering back.
    state.steering = steering ? *steering : real_steering;
}

// Also clears the loaded flag, so the next mode_upd_load reads the file again.
void mode_upd_reset_for_tests() { state = ModeUpdState{}; }

void ai_mode_run(int32_t id, active_instance* unit)
{
    // As an unsigned number a negative mode becomes a very large one, so the single comparison
    // below turns away both ends. A unit with such a mode is left as it is.
    const auto mode = static_cast<uint32_t>(unit->ai_mode);
    if (mode < static_cast<uint32_t>(AI_MODE_COUNT))
        ai_mode_table[mode](id, unit);
}

void mode_none(int32_t, active_instance* unit) { unit->rethink += RETHINK_STEP; }

// Attacks the target named by the mode argument. The unit first checks that it has not strayed
// from what it defends, then sets its speed by whether it is on the target's tail, and last steers
// at the target or at a point beside it.
void mode_ftr(int32_t id, active_instance* unit)
{
    const int32_t target = static_cast<int32_t>(unit->mode_arg);
    const mobile_instance* const t = mobile_of(target);
    if (!t)
        return;
    if (unit->order == ORDER_DFND) {
        const int32_t defended = static_cast<int32_t>(unit->order_arg);
        const base_instance* const d = base_of(defended);
        if (!d) {
            // With the defended object gone there is no leash to keep, so the attack goes on for
            // this frame.
            unit->rethink = 1;
        } else if (coarse_distance(unit->position, d->position) > value(MODE_UPD_DEFENCE_LEASH)) {
            // Too far from the defended object: the target is dropped for good, since the mode
            // argument now names the defended object, and mode_int flies the unit back from the
            // next frame on.
            unit->ai_mode = MODE_INT;
            unit->mode_arg = defended;
            steer_object(id, unit, defended);
            return;
        }
    }
    const int32_t v[3] = {clamp32(int64_t{t->position.x} - unit->position.x),
                          clamp32(int64_t{t->position.y} - unit->position.y),
                          clamp32(int64_t{t->position.z} - unit->position.z)};
    const int64_t d = octagonal_length(v[0], v[1], v[2]);
    const int32_t own_velocity[3] = {unit->velocity.x, unit->velocity.y, unit->velocity.z};
    const int32_t target_velocity[3] = {t->velocity.x, t->velocity.y, t->velocity.z};
    // a1 tells whether the target lies ahead, a2 whether both fly the same way. Tailing needs
    // both: in a head-on pass a1 is small, but a2 is near half a turn.
    const int32_t a1 = vec_angle_between(v, own_velocity);
    const int32_t a2 = vec_angle_between(target_velocity, own_velocity);
    bool close = false;
    if (a1 < value(MODE_UPD_TAILING_ANGLE) && a2 < TAILING_HEADING_LIMIT && d < value(MODE_UPD_TAILING_DISTANCE)) {
        send_message1(target, getsym("tailing"), id);
        // Set only while tailing, so a unit that is near its target but not behind it keeps full
        // speed.
        close = d <= value(MODE_UPD_CLOSE_DISTANCE);
    }
    // Full speed until close behind, then the target's own speed. Nearer than the slow distance it
    // flies at four fifths of that, 160 behind a target at 200, so that the gap opens again.
    if (!close)
        speed_approach(unit, unit->max_speed, unit->agility);
    else if (d > value(MODE_UPD_SLOW_DISTANCE))
        speed_approach(unit, t->speed, unit->agility);
    else
        speed_approach(unit, t->speed * 4 / 5, unit->agility);
    const int64_t attack_range = std::max<int64_t>(int64_t{unit->speed} * ATTACK_TIME, ATTACK_MIN_DISTANCE);
    if (d < attack_range && a1 < ATTACK_CONE) {
        // The low bits of the id pick the point, so attackers with different ids spread around one
        // target: id 13 takes point 1 on a surface mission and point 5 in space.
        const int32_t k = id & (surface_mission ? SURFACE_OFFSET_MASK : SPACE_OFFSET_MASK);
        int32_t point[3];
        to_array(t->position, point);
        for (int i = 0; i < 3; ++i)
            point[i] = clamp32(point[i] + int64_t{attack_offsets[k][i]} * WORLD);
        steer_point(id, unit, point);
    } else {
        steer_object(id, unit, target);
    }
}

void mode_crui(int32_t id, active_instance* unit)
{
    const int32_t* const point = position_block(unit->mode_arg);
    if (!point)
        return;
    steer_point(id, unit, point);
    // A unit without agility brakes as one of agility 1, the slowest that still stops.
    const int64_t a = std::max(unit->agility, 1);
    // The next lines estimate the stopping distance b, near speed squared over twice the agility.
    // With speed 100 and agility 10, n is (100 + 5) / 10 = 10 steps of braking, and b is -500 +
    // 1000 = 500.
    const int64_t speed = unit->speed;
    const int64_t n = (speed - ((1 - a) >> 1)) / a;
    const int64_t b = ((1 - n * n * a) >> 1) + n * speed;
    int32_t position[3];
    to_array(unit->position, position);
    const int64_t d2 = distance_sq_m(position, point);
    // A desired speed goes before the braking, so a unit that has one flies through the point
    // without slowing. The squares are compared to spare a square root.
    if (unit->desired_speed > 0)
        speed_approach(unit, unit->desired_speed, unit->agility);
    else if (d2 < b * b)
        speed_approach(unit, 0, unit->agility);
    else
        speed_approach(unit, percent_of_top(unit, value(MODE_UPD_CRUISE_SPEED)), unit->agility);
}

void mode_esc(int32_t id, active_instance* unit)
{
    const int32_t enemy = send_message0(unit->parent, getsym("get_enemy"));
    const base_instance* const e = base_of(enemy);
    // Without a living enemy the unit is not steered and just speeds up on the course it has.
    if (e) {
        // The direction is worked out once per escape; angles an evasion left are not an escape's.
        if (!unit->mode_angles || unit->angles_mode != MODE_ESC) {
            // From the enemy to the unit, so the heading found points away from the enemy.
            int32_t from[3];
            int32_t to[3];
            to_array(e->position, from);
            to_array(unit->position, to);
            heading_pitch_to(from, to, mode_angles_of(unit));
            unit->angles_mode = MODE_ESC;
        }
        steer_angles(id, unit, unit->mode_angles);
    }
    speed_approach(unit, percent_of_top(unit, value(MODE_UPD_ESCAPE_SPEED)), unit->agility);
}

void mode_eva(int32_t id, active_instance* unit)
{
    // Done before the leash tests, so the block exists even on a frame that returns early.
    mode_angles_of(unit);
    // A unit without a parent has no area to keep to: the leashes are skipped.
    const base_instance* const parent = base_of(unit->parent);
    if (parent) {
        int32_t home[3];
        to_array(parent->position, home);
        // The leashes come before the manoeuvre. While one of them pulls the unit back, the timer
        // stands still and no new speed or angles are drawn.
        if (differs_on_any_axis(parent->position, unit->position, value(MODE_UPD_PATROL_LEASH))) {
            steer_point(id, unit, home);
            return;
        }
        // Relies on the order numbers from ORDER_DFND to ORDER_CAPT being consecutive and on each
        // of them keeping an object id in order_arg.
        const bool engaged_order = unit->order >= ORDER_DFND && unit->order <= ORDER_CAPT;
        if (engaged_order && base_of(static_cast<int32_t>(unit->order_arg)) &&
            differs_on_any_axis(parent->position, unit->position, ORDER_AREA_LEASH)) {
            steer_point(id, unit, home);
            return;
        }
    }
    const Vector3 origin{0, 0, 0};
    if (differs_on_any_axis(origin, unit->position, EVADE_AREA_LIMIT)) {
        const int32_t centre[3] = {0, 0, 0};
        steer_point(id, unit, centre);
        return;
    }
    // The timer may pass below zero: with 10 ms left and a frame of 16 ms it becomes -6, and the
    // test below draws the next manoeuvre in the same frame.
    if (unit->mode_timer > 0)
        unit->mode_timer = clamp16(int64_t{unit->mode_timer} - frame_ms);
    // An evasion after an escape draws its own manoeuvre at once.
    if (unit->mode_timer <= 0 || unit->angles_mode != MODE_EVA)
        draw_evasion(unit);
    speed_approach(unit, unit->desired_speed, unit->agility);
    steer_angles(id, unit, unit->mode_angles);
    // Works on the rates as this frame's steering left them, so it has to come after steer_angles.
    if (option_set == FULL_SIMULATION) {
        Vector3& rates = unit->rotation_rates;
        rates = {clamp32(int64_t{rates.x} * FULL_SIMULATION_RATE_FACTOR),
                 clamp32(int64_t{rates.y} * FULL_SIMULATION_RATE_FACTOR),
                 clamp32(int64_t{rates.z} * FULL_SIMULATION_RATE_FACTOR)};
    }
}

// Hold and patrol change nothing: the unit keeps its speed and rates. Both functions must exist
// because the mode table calls its entry without testing it.
void mode_hold(int32_t, active_instance*) {}
void mode_ptrl(int32_t, active_instance*) {}

// Copies the speed and attitude of the escorted object but does not steer towards it, so the unit
// keeps its place beside it without closing a gap.
void mode_esct(int32_t id, active_instance* unit)
{
    const mobile_instance* const escorted = mobile_of(static_cast<int32_t>(unit->mode_arg));
    if (!escorted)
        return;
    speed_approach(unit, escorted->speed, unit->agility);
    int32_t angles[3] = {};
    matrix_to_angles(escorted->matrix, angles);
    steer_angles(id, unit, angles);
}

void mode_int(int32_t id, active_instance* unit)
{
    // If the target is gone this does nothing, and the unit cruises on with its last rotation
    // rates.
    steer_object(id, unit, static_cast<int32_t>(unit->mode_arg));
    speed_approach(unit, percent_of_top(unit, value(MODE_UPD_CRUISE_SPEED)), unit->agility);
}

void mode_unload(int32_t id, active_instance* unit)
{
    speed_approach(unit, 0, unit->agility);
    // Once at rest the unit levels out: the first and third angles are cleared and the second, its
    // heading, is kept.
    if (unit->speed == 0) {
        int32_t angles[3] = {};
        matrix_to_angles(unit->matrix, angles);
        angles[0] = 0;
        angles[2] = 0;
        steer_angles(id, unit, angles);
    }
    // Sent on every frame of the mode, also while the unit is still braking.
    send_message0(id, sim_selector(SEL_UNLOAD));
}

void mode_capt(int32_t id, active_instance* unit)
{
    const int32_t target = static_cast<int32_t>(unit->mode_arg);
    mobile_instance* const body = mobile_of(target);
    if (!body)
        return;
    // Speed, agility and radius are read through this type, so the object to be captured must be
    // an owobject_instance; the cast does not check it.
    const auto* const c = static_cast<const owobject_instance*>(body);
    speed_approach(unit, c->speed, c->agility);
    if (steers_on_ground(unit)) {
        int32_t point[3];
        to_array(c->position, point);
        state.steering.ground_to_point(id, point);
    } else {
        // Away from the ground the unit takes on the target's attitude and flies alongside it,
        // where low over a moon it heads for the target's position.
        int32_t angles[3] = {};
        matrix_to_angles(c->matrix, angles);
        state.steering.rates(id, angles);
    }
    // Radii of 51,200 and 12,800 add up to 64,000, which is 500 coarse units; doubled, boarding
    // starts within 1000, or 125 m.
    const int64_t reach = ((int64_t{c->radius} + unit->radius) >> COARSE_SHIFT) * BOARDING_FACTOR;
    // Repeated on each frame within reach, hence the frame's length goes along with it.
    if (coarse_distance(unit->position, c->position) < reach)
        send_message2(target, getsym("boarding"), id, static_cast<intptr_t>(frame_ms));
}

void mode_gate(int32_t id, active_instance* unit)
{
    speed_approach(unit, GATE_SPEED, GATE_ACCELERATION);
    // No turning during the jump: the unit leaves in a straight line.
    unit->rotation_rates = {0, 0, 0};
    unit->gate_timer = clamp16(int64_t{unit->gate_timer} - frame_ms);
    if (unit->gate_timer > 0)
        return;
    if (on_screen_near(unit))
        screen_flash_queue(FLASH_SHORT);
    // The game controller is told before the kill, while the id still names the unit. The kill
    // comes last because the unit must not be used after it.
    send_message1(gamecon_id, getsym("child_escapes"), id);
    send_message0(id, getsym("kill"));
}

void mode_ram(int32_t id, active_instance* unit)
{
    const int32_t target = static_cast<int32_t>(unit->mode_arg);
    if (surface_mission)
        steer_object(id, unit, target);
    else
        state.steering.to_object(id, target);
    speed_approach(unit, unit->max_speed, unit->agility);
    // The way flown in this frame, so the search below finds what the unit would run into before
    // the next one.
    const int64_t range = int64_t{unit->speed} * frame_ms;
    int32_t distance = 0;
    Vector3 point{};
    // The ray takes whatever collider lies in the way, so the object struck need not be the
    // target.
    const int32_t struck =
        pick_object_on_ray(id, 0, unit->matrix, collider_list, clamp32(range), unit->radius, &distance, &point);
    if (!struck)
        return;
    // Sent before the speed is changed below, since the damage comes from the speed of the impact:
    // 300 gives 3000.
    send_message2(struck, getsym("hit"), 0, static_cast<intptr_t>(int64_t{unit->speed} * RAM_DAMAGE_FACTOR));
    world_set_position(unit, point);
    // The rammer bounces back at a tenth of its speed; its fine speed follows, so that a later
    // speed change starts from the bounce.
    unit->speed /= RAM_BOUNCE_DIVISOR;
    // Fine speed is kept at ten times the speed: an impact at 305 leaves a speed of -30 and a fine
    // speed of -300.
    unit->fine_speed = clamp32(int64_t{unit->speed} * 10);
    // From the next frame on mode_spin runs instead, so the unit no longer steers or rams and
    // drifts back with the speed of the bounce.
    unit->ai_mode = MODE_SPIN;
    if (struck == player_ship_id)
        play_impact_on_player();
}

void mode_spin(int32_t, active_instance* unit)
{
    // The step is added to the rate of the frame before, so the roll builds up and dies down at
    // random instead of jittering around zero.
    unit->rotation_rates.z = clamp32(int64_t{unit->rotation_rates.z} + random_in_range(-SPIN_STEP, SPIN_STEP));
}

void mode_gmov(int32_t id, active_instance* unit)
{
    // Uses the space steering at any height. Without a point the unit still speeds up on its
    // present course.
    if (const int32_t* const point = position_block(unit->mode_arg))
        state.steering.to_point(id, point);
    speed_approach(unit, unit->max_speed, unit->agility);
}

void mode_gint(int32_t id, active_instance* unit)
{
    state.steering.to_object(id, static_cast<int32_t>(unit->mode_arg));
    speed_approach(unit, unit->max_speed, unit->agility);
}

void mode_gpar(int32_t, active_instance* unit)
{
    // Stays 0 above the ground altitude, where the ground is not looked up and the unit simply
    // sinks.
    int64_t g = 0;
    if (unit->position.y < value(MODE_UPD_GROUND_ALTITUDE)) {
        const int32_t height = ground_height_at(unit->position.x, unit->position.z);
        g = height >= 0 ? height : 0;
    }
    // A unit already below the ground has a negative height here and is lifted onto it. With
    // ground at 50,000, a unit at 58,000 is set down at once; one at 70,000 sinks by 160 in a
    // frame of 16 ms.
    if (g != 0 && int64_t{unit->position.y} - g < PARK_SNAP_HEIGHT)
        world_position_edit(unit)->y = static_cast<int32_t>(g);
    else
        world_position_edit(unit)->y = clamp32(int64_t{unit->position.y} - PARK_SINK_RATE * frame_ms);
    unit->rotation_rates = {0, 0, 0};
    unit->speed = 0;
}

void mode_gfir(int32_t id, active_instance* unit)
{
    // Keeps turning towards the target while the unit brakes to a halt.
    state.steering.to_object(id, static_cast<int32_t>(unit->mode_arg));
    speed_approach(unit, 0, unit->agility);
}

void mode_tow(int32_t id, active_instance* unit)
{
    const base_instance* const ship = base_of(player_ship_id);
    if (!ship)
        return;
    steer_object(id, unit, player_ship_id);
    const int32_t d = coarse_distance(unit->position, ship->position);
    // The line is slack: the turn just set by the steering is cancelled and the speed is left as
    // it was.
    if (d <= TOW_SLACK) {
        unit->rotation_rates = {0, 0, 0};
        return;
    }
    int32_t from[3];
    int32_t to[3];
    int32_t angles[3] = {};
    to_array(unit->position, from);
    to_array(ship->position, to);
    heading_pitch_to(from, to, angles);
    Matrix turn{};
    matrix_from_angles(&turn, angles);
    // Built along the forward axis and then turned towards the ship by the matrix. At a distance
    // of 1000 the pull is (1000 - 800) / 8 = 25.
    const Vector3 pull{0, 0, (d - TOW_SLACK) / TOW_PULL_DIVISOR};
    Vector3 turned{};
    matrix_transform_vector(&pull, &turned, &turn);
    // Only the length of the sum is kept, as the speed; the direction of flight still comes from
    // the steering above.
    const int64_t length = octagonal_length(int64_t{turned.x} + unit->velocity.x, int64_t{turned.y} + unit->velocity.y,
                                            int64_t{turned.z} + unit->velocity.z);
    // The pull adds to last frame's velocity: a towed unit is dragged, whatever its own top speed.
    unit->speed = clamp32(length);
    unit->fine_speed = clamp32(int64_t{unit->speed} * 10);
}

// Indexed by mode number, so the order must match the mode constants. Entries 11 and 18 share
// mode_gate: both modes leave in the same way.
const AiModeHandler ai_mode_table[AI_MODE_COUNT] = {
    mode_none, mode_ftr,  mode_crui, mode_esc,  mode_eva,  mode_hold, mode_ptrl, mode_esct, mode_int,  mode_unload,
    mode_capt, mode_gate, mode_ram,  mode_spin, mode_gmov, mode_gint, mode_gpar, mode_gfir, mode_gate, mode_tow,
};
