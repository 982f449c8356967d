// AI steering, speed control and vector helpers.
#include "sim/ai/steering.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/frameclock.h"
#include "engine/base/random.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "game/utils/readdata.h"
#include "graphics/view/project.h"
#include "math/fixmath.h"
#include "math/mstack.h"
#include "sim/ai/unitrecords.h"
#include "sim/backdrop/planets.h"
#include "sim/frame/simclasslink.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "sim/ground/owground.h"

namespace {
constexpr int MATRIX_SHIFT = 12;
constexpr int32_t UNIT_LENGTH = 4096;
constexpr int32_t HALF_TURN = 32768;
constexpr int32_t FULL_TURN = 65536;
constexpr int32_t DEGREE = 182;
// A roll may turn three times as fast as pitch and heading.
constexpr int64_t ROLL_RATE_FACTOR = 3;
// Turning weakens above a third of the top speed: f = (100 x ((max + 1) / 3 - speed) - 37) / 74 + 100.
constexpr int64_t SLOW_PERCENT = 33;
constexpr int64_t WEAKEN_OFFSET = 37;
constexpr int64_t WEAKEN_DIVISOR = 74;
// The turning circles lie a radius and a half (in metres) to either side.
constexpr int64_t CIRCLE_FACTOR_NUMERATOR = 3;
constexpr int64_t CIRCLE_FACTOR_DENOMINATOR = 2;
// Radians: the turn per frame in 16-bit angle units over 65536, times 1000 / 6283.
constexpr int64_t RADIAN_NUMERATOR = 1000;
constexpr int64_t RADIAN_DENOMINATOR = 6283;
// bank_level: the roll rate decays by an eighth; a sideways pull above 70 rolls back.
constexpr int32_t BANK_KEEP_EIGHTHS = 7;
constexpr int32_t BANK_DEAD_ZONE = 70;
constexpr int64_t BANK_DIVISOR = 750000;
// can_engage: 4500 m, against the player's ship 100 m for each point of stealth below 45.
constexpr int64_t ENGAGE_RANGE = 4608000;
constexpr int64_t STEALTH_BASE = 45;
constexpr int64_t STEALTH_STEP = 102400;
constexpr int COARSE_SHIFT = 7;
// Targets above 50 m radius are seen 500 m farther, those below 15 m 500 m nearer.
constexpr int32_t LARGE_RADIUS = 51200;
constexpr int32_t SMALL_RADIUS = 15360;
constexpr int64_t SIZE_RANGE = 512000;
// wso_detect: (25 x (skill + sensors) + 750) x 4096, 500 m more for a kept contact, 1 to 10 x 50 m.
constexpr int64_t DETECT_SKILL_FACTOR = 25;
constexpr int64_t DETECT_BASE = 750;
constexpr int64_t DETECT_UNIT = 4096;
constexpr int64_t DETECT_KEPT = 512000;
constexpr int64_t DETECT_RANDOM_STEP = 51200;
constexpr int32_t NEW_DETECTION = 1;
// vec_project_to_screen works in 64ths of a unit, as the view does.
constexpr int PROJECT_SHIFT = 6;

int64_t clamp64(int64_t value, int64_t low, int64_t high) { return std::min(std::max(value, low), high); }
int32_t clamp32(int64_t value) { return static_cast<int32_t>(clamp64(value, INT32_MIN, INT32_MAX)); }

Vector3 vector_of(const int32_t v[3]) { return {v[0], v[1], v[2]}; }

// Asked of every steering unit each frame: looked up once a symbol table.
SymbolKeep active_object_symbol{"active_object"};

bool is_ai_unit(int32_t id) { return send_message0(id, symbol_kept(&active_object_symbol)) != 0; }

// A unit faster than a third of its top speed turns less. A unit without a top speed (turrets,
// stations) is never weakened.
bool turning_weakened(const active_instance& unit)
{
    const int64_t top = unit.max_speed;
    return top > 0 && int64_t{unit.speed} * 100 / top > SLOW_PERCENT;
}

// The weakened turn in percent. At high top speeds the formula falls below 0 and would reverse the
// turn, so the factor stays at least 1.
int64_t speed_turn_factor(const active_instance& unit)
{
    const int64_t top = unit.max_speed;
    const int64_t f = (100 * ((top + 1) / 3 - unit.speed) - WEAKEN_OFFSET) / WEAKEN_DIVISOR + 100;
    return std::max<int64_t>(f, 1);
}

// A difference of two angles brought into -32768..32768.
int64_t wrap_angle(int64_t d)
{
    if (d > HALF_TURN)
        d -= FULL_TURN;
    if (d < -HALF_TURN)
        d += FULL_TURN;
    return d;
}

// The radius adjustment for the target's size.
int64_t size_adjustment(int32_t radius)
{
    if (radius > LARGE_RADIUS)
        return SIZE_RANGE;
    if (radius < SMALL_RADIUS)
        return -SIZE_RANGE;
    return 0;
}

// The position raised by a height.
Vector3 raised(const Vector3& p, int32_t height) { return {p.x, clamp32(int64_t{p.y} + height), p.z}; }

bool point_in_circle(const int64_t centre[3], const int32_t point[3], int64_t radius_m)
{
    int64_t sum = 0;
    for (int i = 0; i < 3; ++i) {
        const int64_t d = (int64_t{point[i]} - centre[i]) >> METRE_SHIFT;
        sum += d * d;
    }
    return sum < radius_m * radius_m;
}

// 1 when the point lies inside either turning circle of the unit (radius r metres).
bool inside_turning_circle(const world_instance& unit, const int32_t point[3], int64_t r)
{
    const Matrix& m = *unit.matrix;
    const int64_t offset = r * int64_t{UNITS_PER_METRE};
    const int64_t position[3] = {unit.position.x, unit.position.y, unit.position.z};
    for (const int64_t side : {-offset, offset}) {
        // (side, 0, 0) turned by the orientation: side times the unit's x axis (row 0).
        int64_t centre[3];
        for (int i = 0; i < 3; ++i)
            centre[i] = position[i] + ((side * m.m[0][i]) >> MATRIX_SHIFT);
        if (point_in_circle(centre, point, r))
            return true;
    }
    return false;
}

int32_t selected_wso_skill()
{
    const auto wso = static_cast<uint16_t>(campaign_read_i16(CS_WSO_INDEX));
    // A crew number outside the table has no skill to add.
    return wso < WSO_COUNT ? static_cast<int32_t>(wso_table[wso].attribute[0]) : 0;
}
}  // namespace

int32_t steer_to_point(int32_t id, const int32_t point[3]) { return steer_via_point(id, point, point); }

int32_t steer_via_point(int32_t id, const int32_t aim[3], const int32_t goal[3])
{
    const world_instance* const unit = world_of(id);
    if (!unit || !mobile_of(id))
        return 0;
    int32_t angles[3] = {};
    const int32_t from[3] = {unit->position.x, unit->position.y, unit->position.z};
    heading_pitch_to(from, aim, angles);
    if (is_ai_unit(id)) {
        const int64_t r =
            ((int64_t{turn_radius(id)} >> METRE_SHIFT) * CIRCLE_FACTOR_NUMERATOR) / CIRCLE_FACTOR_DENOMINATOR;
        if (distance_sq_m(from, goal) < 2 * r * r && inside_turning_circle(*unit, goal, r))
            for (int32_t& angle : angles)
                angle = -angle;
    }
    return steer_rates(id, angles);
}

int32_t steer_to_object(int32_t id, int32_t target)
{
    const base_instance* const t = base_of(target);
    if (!t)
        return 0;
    const int32_t point[3] = {t->position.x, t->position.y, t->position.z};
    return steer_to_point(id, point);
}

int32_t steer_rates(int32_t id, const int32_t angles[3])
{
    mobile_instance* const body = mobile_of(id);
    if (!body)
        return 0;
    auto* const unit = static_cast<owobject_instance*>(body);
    int32_t current[3] = {};
    matrix_to_angles(unit->matrix, current);
    int64_t d[3];
    for (int i = 0; i < 3; ++i)
        d[i] = int64_t{angles[i]} - current[i];
    if (std::abs(d[0]) < DEGREE && std::abs(d[1]) < DEGREE && std::abs(d[2]) < DEGREE) {
        unit->rotation_rates = {0, 0, 0};
        return 1;
    }
    const int64_t limit = int64_t{unit->agility} * frame_ms;
    for (int i = 0; i < 3; ++i) {
        const int64_t most = i == 2 ? ROLL_RATE_FACTOR * limit : limit;
        if (d[i] != 0)
            d[i] = clamp64(wrap_angle(d[i]), -most, most);
    }
    const auto& active = *static_cast<const active_instance*>(body);
    if (is_ai_unit(id) && turning_weakened(active)) {
        const int64_t f = speed_turn_factor(active);
        for (int64_t& rate : d)
            rate = (f * rate + 50) / 100;
    }
    Vector3 rates{clamp32(d[0]), clamp32(d[1]), clamp32(d[2])};
    if (current[2] != 0) {
        // The rates apply in the unit's rolled frame.
        const int32_t unroll[3] = {0, 0, -current[2]};
        Matrix turn{};
        matrix_from_angles(&turn, unroll);
        const Vector3 level = rates;
        matrix_transform_vector(&level, &rates, &turn);
    }
    unit->rotation_rates = rates;
    return 1;
}

int32_t speed_approach(active_instance* unit, int32_t speed, int32_t acceleration)
{
    int64_t s = unit->fine_speed;
    const int64_t target = int64_t{speed} * 10;
    const int64_t step = int64_t{acceleration} * frame_ms;
    if (target > s) {
        s = std::min(s + std::max<int64_t>(1, (step + 50) / 100), target);
    } else {
        s -= step < 100 ? 1 : (step + 50) / 100;
        s = std::max(s, target);
    }
    unit->fine_speed = clamp32(s);
    unit->speed = clamp32((s + 5) / 10);
    return 1;
}

int64_t distance_sq_m(const int32_t a[3], const int32_t b[3])
{
    int64_t sum = 0;
    for (int i = 0; i < 3; ++i) {
        const int64_t d = (int64_t{a[i]} - b[i]) >> METRE_SHIFT;
        sum += d * d;
    }
    return sum;
}

void bank_level(active_instance* unit)
{
    if (!surface_mission)
        return;
    int32_t& roll = unit->rotation_rates.z;
    roll = roll * BANK_KEEP_EIGHTHS / 8;
    const Vector3 down{0, -UNIT_LENGTH, 0};
    Vector3 g{};
    matrix_untransform_vector(&down, &g, unit->matrix);
    if (std::abs(g.x) > BANK_DEAD_ZONE)
        roll = clamp32(int64_t{roll} - int64_t{unit->agility} * g.x * frame_ms * DEGREE / BANK_DIVISOR);
    if (roll != 0)
        matrix_rotate_z(unit->matrix, roll);
}

int32_t turn_radius(int32_t id)
{
    mobile_instance* const body = mobile_of(id);
    if (!body)
        return 0;
    const auto& unit = *static_cast<const active_instance*>(body);
    int64_t e = int64_t{unit.agility} * frame_ms;
    // A unit without agility (or a frame without time) turns nothing: it has no turning circle.
    if (e <= 0)
        return 0;
    if (turning_weakened(unit))
        e = std::max<int64_t>((e * speed_turn_factor(unit) + 50) / 100, 1);
    // A unit bouncing backwards turns on the circle of its speed's size.
    const int64_t v = std::abs(int64_t{unit.speed});
    const int64_t radius = (v * frame_ms * FULL_TURN / e) * RADIAN_NUMERATOR / RADIAN_DENOMINATOR;
    return clamp32(radius);
}

int32_t can_engage(int32_t viewer, int32_t target, int32_t* distance)
{
    const world_instance* const v = world_of(viewer);
    const world_instance* const t = world_of(target);
    if (!v || !t)
        return 0;
    int64_t range = ENGAGE_RANGE;
    if (target == player_ship_id) {
        if (sim_class_link.ship_cloak_on(target))
            return 0;
        range = (STEALTH_BASE - sim_class_link.ship_stealth_rating(target)) * STEALTH_STEP;
    }
    range += size_adjustment(t->radius);
    Vector3 apart{};
    const int64_t d = int64_t{octagonal_distance_coarse(&v->position, &t->position, &apart)} << COARSE_SHIFT;
    if (distance)
        *distance = clamp32(d);
    if (d > range)
        return 0;
    if (surface_mission) {
        const Vector3 from = raised(v->position, v->radius);
        const Vector3 to = raised(t->position, t->radius);
        if (!owground_line_of_sight(&from, &to))
            return 0;
    }
    return 1;
}

int32_t wso_detect(int32_t ship, int32_t target, int32_t already_detected)
{
    const world_instance* const p = world_of(ship);
    const world_instance* const t = world_of(target);
    if (!p || !t)
        return 0;
    int64_t range =
        (DETECT_SKILL_FACTOR * (int64_t{selected_wso_skill()} + sim_class_link.ship_sensor_bonus(ship)) + DETECT_BASE) *
        DETECT_UNIT;
    if (already_detected)
        range += DETECT_KEPT;
    range += size_adjustment(t->radius);
    range += random_in_range(1, 10) * DETECT_RANDOM_STEP;
    const int64_t d = octagonal_length(int64_t{p->position.x} - t->position.x, int64_t{p->position.y} - t->position.y,
                                       int64_t{p->position.z} - t->position.z);
    if (d > range)
        return 0;
    if (surface_mission) {
        const Vector3 from = raised(t->position, t->radius);
        if (!owground_line_of_sight(&from, &p->position))
            return 0;
    }
    if (!already_detected)
        send_message2(gamecon_id, sim_selector(SEL_WSO_ACTION), NEW_DETECTION, static_cast<intptr_t>(d));
    return 1;
}

int32_t vec_angle_between(const int32_t a[3], const int32_t b[3])
{
    Vector3 u = vector_of(a);
    Vector3 w = vector_of(b);
    vector_normalise(&u);
    vector_renormalise(&u);
    vector_normalise(&w);
    vector_renormalise(&w);
    const int64_t dot = int64_t{u.x} * w.x + int64_t{u.y} * w.y + int64_t{u.z} * w.z;
    const int64_t c = clamp64(dot >> MATRIX_SHIFT, -UNIT_LENGTH, UNIT_LENGTH);
    return c >= 0 ? std::abs(arccos_table[c]) : std::abs(HALF_TURN - arccos_table[-c]);
}

int32_t vec_angle_to_object(int32_t id, int32_t target)
{
    const mobile_instance* const unit = mobile_of(id);
    const base_instance* const t = base_of(target);
    if (!unit || !t)
        return 0;
    const int32_t towards[3] = {clamp32(int64_t{t->position.x} - unit->position.x),
                                clamp32(int64_t{t->position.y} - unit->position.y),
                                clamp32(int64_t{t->position.z} - unit->position.z)};
    const int32_t velocity[3] = {unit->velocity.x, unit->velocity.y, unit->velocity.z};
    return vec_angle_between(towards, velocity);
}

int32_t vec_project_to_screen(const int32_t point[3], int32_t* x, int32_t* y)
{
    const Vector3 p{point[0] >> PROJECT_SHIFT, point[1] >> PROJECT_SHIFT, point[2] >> PROJECT_SHIFT};
    Vector3 v{};
    mstack_transform_point(&p, &v);
    if (v.z < 0)
        return 0;
    // The answer is in whole pixels: the divisor is the depth at which one unit is one pixel (the
    // quarter-pixel divisor of the 3D view would draw everything four times too far from the centre).
    const int64_t divisor = view_zoom_256 > 0 ? view_zoom_256 : 1;
    const int64_t b = std::max<int64_t>(v.z / divisor, 1);
    *x = clamp32(view_centre.x + v.x / b);
    *y = clamp32(view_centre.y - v.y / b);
    return 1;
}
