// Player flight control.
#include "sim/control/fltcont.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/frameclock.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "engine/input/joystick.h"
#include "engine/input/mouse.h"
#include "engine/input/vbutton.h"
#include "engine/objects/object.h"
#include "game/shell/flightlink.h"
#include "game/shell/gameopts.h"
#include "game/utils/readdata.h"
#include "game/utils/setpaths.h"
#include "graphics/core/gfx.h"
#include "math/fixmath.h"
#include "sim/ai/unitrecords.h"
#include "sim/frame/simclasslink.h"
#include "sim/ground/owground.h"
#include "sim/input/simacts.h"

int32_t flight_control_on = 0;

namespace {
constexpr const char* file_name = "flt_cont.dat";
constexpr const char* module_name = "flt_cont";

constexpr int32_t axis_full = 32767;
constexpr int64_t throttle_span = 65534;
constexpr int64_t percent = 100;
// Degrees to 16-bit angle units (65536 / 360, truncated).
constexpr int64_t angle_per_degree = 182;
constexpr int32_t full_turn = 65536;
constexpr int32_t half_turn = 32768;
// A damaged flight-control system spins the ship at agility x frame_ms x this.
constexpr int64_t spin_factor = 4;
// At a standstill an axis asks for (2 v + 2) / 5 of itself.
constexpr int64_t standstill_times = 2;
constexpr int64_t standstill_add = 2;
constexpr int64_t standstill_over = 5;
// Keys: the key factor is a percentage; a held key gives its rate with these offsets.
constexpr int64_t key_half = 50;
constexpr int64_t key_whole = 100;
// The first value of the file that is read as unsigned, and the one after the last.
constexpr int first_unsigned = 4;
constexpr int after_unsigned = 7;
constexpr int VALUE_DEAD_ZONE = 1;
constexpr int VALUE_RATE_DIVISOR = 4;
constexpr int VALUE_AXIS_FACTOR = 7;
constexpr int PITCH = 0;
constexpr int YAW = 1;
constexpr int ROLL = 2;
// Ship system 3: flight control.
constexpr int FLIGHT_CONTROL_SYSTEM = 3;

struct FltContState {
    control_profile profile{};
    bool loaded = false;
    int32_t mouse_x = 0;
    int32_t mouse_y = 0;
    int32_t half_width = 0;
    int32_t half_height = 0;
};
FltContState state;

// A turn rate's gain, agility x frame_ms, bounded far beyond any real turn so that the products built on
// it stay within 64 bits whatever the data holds.
constexpr int64_t gain_bound = int64_t{1} << 40;

int32_t clamp32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// a x b, held within ±2^62 so that small sums, doubling and negation of it cannot overflow.
constexpr int64_t product_bound = int64_t{1} << 62;
int64_t product(int64_t a, int64_t b)
{
    int64_t result = 0;
    if (__builtin_mul_overflow(a, b, &result))
        return (a < 0) == (b < 0) ? product_bound : -product_bound;
    return std::clamp(result, -product_bound, product_bound);
}

int64_t gain_of(int32_t agility) { return std::clamp<int64_t>(product(agility, frame_ms), -gain_bound, gain_bound); }

// The player's ship's record, or none.
upnship_instance* player_ship() { return player_ship_id != 0 ? sim_class_link.ship_record(player_ship_id) : nullptr; }

int32_t type_top_speed(int32_t type)
{
    if (type < 0 || type >= PLAYER_SHIP_COUNT)
        return 0;
    return clamp32(player_ships[type].param[0]);
}

// A value inside the dead zone is 0; any other moves towards 0 by the dead zone.
int32_t outside_dead_zone(int32_t value)
{
    const int32_t zone = state.profile.dead_zone;
    if (std::abs(value) <= zone)
        return 0;
    return value > 0 ? value - zone : value + zone;
}

// Weakens a pitch or yaw value with the ship's speed: to 40 % at a standstill, down to the turn percent
// at the ship type's top speed above the threshold.
int64_t speed_scaled(int64_t value, int32_t speed)
{
    const control_profile& p = state.profile;
    if (speed == 0)
        return (standstill_times * value + standstill_add) / standstill_over;
    if (speed <= p.speed_threshold)
        return value;
    // With the threshold at the top speed every faster speed lies beyond the top: no turn is left.
    const int64_t range = static_cast<int64_t>(p.top_speed) - p.speed_threshold;
    int64_t factor = 0;
    if (range > 0) {
        const int64_t lost =
            product(percent - static_cast<int64_t>(p.turn_percent), int64_t{speed} - p.speed_threshold) / range;
        factor = std::clamp<int64_t>(percent - lost, 0, INT32_MAX);
    }
    return (value * factor + percent / 2) / percent;
}

// An axis value's rate: (axis_half + v x gain) / axis_divisor.
int32_t axis_rate(int64_t value, int64_t gain)
{
    return clamp32((state.profile.axis_half + product(value, gain)) / state.profile.axis_divisor);
}

// Moves a rate towards its demand by at most step.
int32_t approach(int32_t rate, int32_t demanded, int64_t step)
{
    const int64_t gap = static_cast<int64_t>(demanded) - rate;
    if (std::llabs(gap) < step)
        return demanded;
    return clamp32(gap > 0 ? rate + step : rate - step);
}

// The step of the pitch and yaw rates this frame: never 0, so that the ship can always turn.
int64_t rate_step(int32_t agility)
{
    const control_profile& p = state.profile;
    const int64_t step = (gain_of(agility) + p.rate_half) / p.rate_divisor;
    return std::max<int64_t>(step, 1);
}

bool roll_held() { return vbutton_state(KEY_ROLL) != 0; }

// Auto-level over a moon: the roll that brings the bank to the one the yaw rate asks for.
int32_t level_roll(const upnship_instance* ship)
{
    const control_profile& p = state.profile;
    const int64_t most = ((axis_full - p.dead_zone) * gain_of(ship->agility) + p.axis_half) / p.axis_divisor;
    // A frame too short for any roll asks for none.
    if (most <= 0)
        return 0;
    const int64_t target = -product(angle_per_degree * p.bank_factor, ship->rotation_rates.y) / most;
    int32_t angles[3] = {};
    matrix_to_angles(ship->matrix, angles);
    int64_t roll = angles[ROLL];
    if (roll > half_turn)
        roll -= full_turn;
    const int64_t error = target - roll;
    if (product(most, p.level_divisor) > std::llabs(error))
        return clamp32(error / p.level_divisor);
    return clamp32(error < 0 ? -most : most);
}

// The throttle, then the first steering device the controller settings name (none: the demands stay).
// The joystick setting is the default one; while no joystick answers, its axes rest at the centre and
// the ship could not turn, so the arrow keys steer instead.
void steer()
{
    if (control_device & CONTROL_THROTTLE_AXIS_BIT)
        flt_cont_throttle();
    if (control_device & CONTROL_JOYSTICK_BIT) {
        if (joystick_present_count() > 0)
            flt_cont_joystick();
        else
            flt_cont_keyboard();
    } else if (control_device & CONTROL_MOUSE_BIT) {
        flt_cont_mouse();
    } else if (control_device & CONTROL_KEYBOARD_BIT) {
        flt_cont_keyboard();
    }
}
}  // namespace

int32_t flt_cont_read(fileio_file* file, int32_t top_speed, control_profile* out)
{
    int64_t values[FLT_CONT_VALUE_COUNT] = {};
    for (int number = 1; number <= FLT_CONT_VALUE_COUNT; ++number) {
        int read = 0;
        if (number >= first_unsigned && number < after_unsigned) {
            uint32_t value = 0;
            read = sfread_uint(file, &value);
            values[number - 1] = value;
        } else {
            int32_t value = 0;
            read = sfread_int(file, &value);
            values[number - 1] = value;
        }
        if (!read)
            return number;
    }
    control_profile p{};
    const int64_t zone = values[VALUE_DEAD_ZONE - 1];
    if (zone < 0 || zone > axis_full)
        return VALUE_DEAD_ZONE;
    p.dead_zone = static_cast<int32_t>(zone);
    p.level_divisor = static_cast<int32_t>(values[1]);
    p.bank_factor = static_cast<int32_t>(values[2]);
    p.rate_divisor = static_cast<uint32_t>(values[VALUE_RATE_DIVISOR - 1]);
    if (p.rate_divisor == 0)
        return VALUE_RATE_DIVISOR;
    p.rate_half = static_cast<uint32_t>((static_cast<uint64_t>(p.rate_divisor) + 1) / 2);
    p.speed_threshold_percent = static_cast<uint32_t>(values[4]);
    p.speed_threshold = clamp32((product(top_speed, p.speed_threshold_percent) + percent / 2) / percent);
    p.turn_percent = static_cast<uint32_t>(values[5]);
    p.axis_factor = static_cast<int32_t>(values[VALUE_AXIS_FACTOR - 1]);
    // The factor is scaled to the live range of the axis before the x 100; a divisor of 0 (or one
    // beyond 32 bits) would leave the axes without a rate.
    const int64_t divisor = percent * (static_cast<int64_t>(p.axis_factor) * (axis_full - zone) / axis_full);
    if (divisor <= 0 || divisor > INT32_MAX)
        return VALUE_AXIS_FACTOR;
    p.axis_divisor = static_cast<int32_t>(divisor);
    p.axis_half = static_cast<int32_t>((divisor + 1) / 2);
    p.keyboard_factor = static_cast<int32_t>(values[7]);
    p.top_speed = top_speed;
    *out = p;
    return 0;
}

void flt_cont_load()
{
    const upnship_instance* const ship = player_ship();
    if (!ship)
        return;
    fileio_path* const data = fileio_define_path("", data_root);
    fileio_file* const file = data ? sfopen(data, file_name, "rb") : nullptr;
    fileio_free_path(data);
    if (!file)
        stop("Can't open file %s in %s at %d", file_name, module_name, __LINE__);
    const int32_t bad = flt_cont_read(file, type_top_speed(ship->type_index), &state.profile);
    sfclose(file);
    if (bad)
        stop("%s - bad or missing value %d", file_name, bad);
    state.loaded = true;
    state.mouse_x = 0;
    state.mouse_y = 0;
    state.half_width = static_cast<int32_t>(gfx_screen.width / 2);
    state.half_height = static_cast<int32_t>(gfx_screen.height / 2);
}

void flt_cont_throttle()
{
    if (!(control_device & CONTROL_THROTTLE_AXIS_BIT))
        return;
    const upnship_instance* const ship = player_ship();
    if (!ship)
        return;
    const int64_t speed = static_cast<int64_t>(ship->max_speed) * (axis_throttle + axis_full) / throttle_span;
    send_message1(player_ship_id, getsym("set_speed"), clamp32(speed));
}

void flt_cont_apply_axes(int32_t yaw, int32_t pitch, int32_t roll_flag)
{
    upnship_instance* const unit = player_ship();
    if (!state.loaded || !unit)
        return;
    int32_t* const demanded = unit->demanded_rates;
    const int64_t gain = gain_of(unit->agility);
    const int32_t a = outside_dead_zone(yaw);
    const int32_t b = outside_dead_zone(pitch);
    demanded[PITCH] = b == 0 ? 0 : axis_rate(speed_scaled(b, unit->speed), gain);
    if (a == 0) {
        demanded[YAW] = 0;
        demanded[ROLL] = 0;
    } else if (roll_flag) {
        demanded[YAW] = 0;
        demanded[ROLL] = axis_rate(2 * static_cast<int64_t>(a), gain);
    } else {
        const int64_t turn = speed_scaled(-static_cast<int64_t>(a), unit->speed);
        demanded[YAW] = axis_rate(turn, gain);
        demanded[ROLL] = axis_rate(-turn, gain);
    }
}

void flt_cont_joystick() { flt_cont_apply_axes(axis_yaw, axis_pitch, roll_held()); }

void flt_cont_mouse()
{
    int32_t dx = 0;
    int32_t dy = 0;
    mouse_get_delta(&dx, &dy);
    const int32_t w = state.half_width;
    const int32_t h = state.half_height;
    state.mouse_x = clamp32(std::clamp<int64_t>(static_cast<int64_t>(state.mouse_x) + dx, -w, w));
    state.mouse_y = clamp32(std::clamp<int64_t>(static_cast<int64_t>(state.mouse_y) + dy, -h, h));
    // Without a screen size the stick cannot move off the centre.
    const int32_t x = w > 0 ? clamp32(static_cast<int64_t>(state.mouse_x) * axis_full / w) : 0;
    const int32_t y = h > 0 ? clamp32(static_cast<int64_t>(state.mouse_y) * axis_full / h) : 0;
    flt_cont_apply_axes(x, y, roll_held());
}

void flt_cont_keyboard()
{
    upnship_instance* const ship = player_ship();
    if (!state.loaded || !ship)
        return;
    int32_t* const demanded = ship->demanded_rates;
    const int64_t t = product(state.profile.keyboard_factor, gain_of(ship->agility));
    if (vbutton_state(KEY_UP))
        demanded[PITCH] = clamp32((key_half - t) / key_whole);
    else if (vbutton_state(KEY_DOWN))
        demanded[PITCH] = clamp32((t + key_half) / key_whole);
    else
        demanded[PITCH] = 0;
    if (roll_held()) {
        demanded[YAW] = 0;
        if (vbutton_state(KEY_LEFT))
            demanded[ROLL] = clamp32((2 * t + key_whole) / key_whole);
        else if (vbutton_state(KEY_RIGHT))
            demanded[ROLL] = clamp32((key_whole - 2 * t) / key_whole);
        else
            demanded[ROLL] = 0;
        return;
    }
    int32_t turn = 0;
    if (vbutton_state(KEY_LEFT))
        turn = clamp32((t + key_half) / key_whole);
    else if (vbutton_state(KEY_RIGHT))
        turn = clamp32((key_half - t) / key_whole);
    demanded[YAW] = turn;
    demanded[ROLL] = turn;
}

void flt_cont_update()
{
    upnship_instance* const unit = player_ship();
    if (!flight_control_on || !state.loaded || !unit)
        return;
    int32_t* const demanded = unit->demanded_rates;
    const bool damaged = unit->system_state[FLIGHT_CONTROL_SYSTEM] < 0;
    if (damaged) {
        demanded[PITCH] = 0;
        demanded[YAW] = 0;
        demanded[ROLL] = clamp32(gain_of(unit->agility) * spin_factor);
    } else {
        steer();
    }
    const int64_t step = rate_step(unit->agility);
    Vector3& rates = unit->rotation_rates;
    rates.x = approach(rates.x, demanded[PITCH], step);
    rates.y = approach(rates.y, demanded[YAW], step);
    if (surface_mission && !roll_held() && !damaged)
        demanded[ROLL] = level_roll(unit);
    rates.z = damaged ? demanded[ROLL] : approach(rates.z, demanded[ROLL], 2 * step);
    const int32_t angles[3] = {rates.x, rates.y, rates.z};
    matrix_rotate_angles(unit->matrix, angles);
}

const control_profile& flt_cont_profile() { return state.profile; }

int32_t flt_cont_dead_zone() { return state.profile.dead_zone; }

void flt_cont_reset_for_tests() { state = FltContState{}; }
