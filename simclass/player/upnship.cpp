// The player's ship.
#include "simclass/player/upnship.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/sound/sstage.h"
#include "game/arcade/optionset.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game/utils/readdata.h"
#include "graphics/core/gfx.h"
#include "graphics/terrain/terrain.h"
#include "graphics/view/pick.h"
#include "graphics/view/view.h"
#include "math/fixmath.h"
#include "sim/ai/colldetc.h"
#include "sim/ai/modeupd.h"
#include "sim/ai/steering.h"
#include "sim/backdrop/sky.h"
#include "sim/control/backchat.h"
#include "sim/control/fltcont.h"
#include "sim/control/forcefb.h"
#include "sim/control/power.h"
#include "sim/control/wsoassist.h"
#include "sim/frame/flash.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "sim/ground/owground.h"
#include "sim/hud/hudcore.h"
#include "sim/hud/hudpanel.h"
#include "sim/input/simacts.h"
#include "sim/text/simtext.h"
#include "simclass/base/owshape.h"
#include "simclass/munitions/bang.h"
#include "simclass/munitions/explode.h"
#include "simclass/munitions/gate.h"
#include "simclass/player/upnweapons.h"
#include "simclass/ships/wingman.h"
#include "simclass/sound/owsound.h"

// Runs the flyable ship as an object class: its methods answer messages, and the id is looked up
// again on entry because the object may be gone. A frame's update passes the ship through power,
// weapons, speed, steering, sound, movement and the exit gate, in that order, since later steps
// read what earlier ones set. Damage arrives through hit, which drains a shield quarter, then
// strength, and may go on to damage systems and pods or start the death timer. The file-wide state
// holds the looked-up symbols and a few values compared from frame to frame, so
// upnship_declare_class must run before a ship is made.
class_record* upnship_class = nullptr;

namespace {
// Numbers of the ship type's record, counted from 1.
constexpr int TYPE_TOP_SPEED = 1 - 1;
constexpr int TYPE_AGILITY = 2 - 1;
constexpr int TYPE_STRENGTH = 4 - 1;
constexpr int TYPE_SHIELD_CAPACITY = 5 - 1;
constexpr int TYPE_SENSORS = 9 - 1;
constexpr int TYPE_STEALTH = 10 - 1;

// Research projects and what they add.
struct ResearchBonus {
    // The two projects are alternatives, not a sum: with_research uses the low bonus only when the
    // high project is not complete.
    int high_project;
    int32_t high_bonus;
    int low_project;
    int32_t low_bonus;
};
constexpr ResearchBonus AGILITY_RESEARCH = {17, 4, 16, 2};
constexpr ResearchBonus SPEED_RESEARCH = {15, 40, 14, 20};
constexpr ResearchBonus STEALTH_RESEARCH = {12, 4, 11, 2};

// Ground clearance by ship type, metres.
constexpr int32_t GROUND_CLEARANCE[PLAYER_SHIP_COUNT] = {8, 10, 13, 16, 18};
// Damage values of systems and weapon pods (times 1000 when used).
constexpr int32_t DAMAGE_VALUES[] = {-10, -15, -18, -20, -22, -24, -26, -28, -30, -31,
                                     -32, -34, -36, -38, -40, -43, -45, -50, -55, -60};
constexpr int32_t DAMAGE_VALUE_COUNT = static_cast<int32_t>(std::size(DAMAGE_VALUES));
constexpr int32_t DAMAGE_SCALE = 1000;
// Systems 3 and 4 are damaged for 3 to 6 seconds.
constexpr int32_t SHORT_DAMAGE_LOW = 3;
constexpr int32_t SHORT_DAMAGE_HIGH = 6;

// Creation.
constexpr uint32_t INITIAL_DRAW_FLAGS = SHIP_DRAW_HIDDEN;
constexpr int16_t FIRST_SENSOR_COUNTDOWN = 10;
constexpr int32_t FORCE_DAMPER = 3000;
constexpr int16_t NO_RECON_TYPE = -1;
constexpr uint16_t SHAPE_SHARED = 1;
constexpr int32_t SHAPE_OPTION = 1;
// Placement: the program stops without a ship.
constexpr int PLACE_WITHOUT_SHIP_LINE = 1746;

// Speed: the exit gate's speed and rate, the boost's factors, the climb limit on a surface.
constexpr int32_t GATE_SPEED = 1000;
constexpr int32_t GATE_RATE = 50;
constexpr int32_t BOOST_SPEED_FACTOR = 3;
constexpr int32_t FAST_RATE_FACTOR = 5;
// 6000 metres at 1024 units each. From here the climb limit in speed_step fades the cap out over
// the next 1000 metres, up to CLIMB_CEILING_M.
constexpr int32_t CLIMB_LIMIT_HEIGHT = 6144000;
constexpr int64_t CLIMB_CEILING_M = 7000;
constexpr int64_t CLIMB_SCALE = 1000;
// alter_speed: demanded += (frame_ms x step + 3) / 6.
constexpr int32_t ALTER_ROUNDING = 3;
constexpr int32_t ALTER_DIVISOR = 6;

// Engine sounds.
constexpr int32_t HIGH_ENGINE_TYPES = 2;  // types 0 to 2 have the high engine
constexpr float ENGINE_VOLUME_OFFSET = 0.1f;
constexpr float ENGINE_VOLUME_SLOPE = 0.4f;
constexpr float ENGINE_VOLUME_BASE = 0.2f;
constexpr int64_t ENGINE_FREQUENCY_SPAN = 20000;
constexpr int32_t ENGINE_FREQUENCY_BASE = 11025;
constexpr uint32_t POSITIONAL = 0;
constexpr int32_t SHIP_SOUND_PRIORITY = 8;
constexpr int32_t LOOP_FOR_EVER = -1;
constexpr int32_t PLAY_ONCE = 0;
constexpr int32_t NO_LAST_SPEED = INT32_MIN;

// Movement and collisions.
constexpr int32_t UNIT_VECTOR = 4096;
// Unit vectors have length 4096, so the product of two of them is shifted down by 12 to get back
// to the same scale.
constexpr int UNIT_SHIFT = 12;
constexpr int32_t BOUNCE_DIVISOR = -10;
constexpr int64_t GROUND_DAMAGE_ROUNDING = 50;
constexpr int64_t GROUND_DAMAGE_DIVISOR = 100;
constexpr int64_t IMPACT_FACTOR = 10;
constexpr int64_t RAM_RADIUS_LIMIT = 15360;

// Hits.
constexpr int16_t SHIELD_HIT_SHOW_MS = 1000;
constexpr int32_t SHAKE_LOW = 500;
constexpr int32_t SHAKE_HIGH = 2000;
constexpr int32_t HEAVY_HIT = 1500;
constexpr int32_t MEDIUM_HIT = 800;
constexpr int32_t CHATTER_HEAVY_HIT = 40;
constexpr int32_t CHATTER_MEDIUM_HIT = 41;
constexpr int32_t CHATTER_SHIELD_DOWN = 42;  // + the quarter
// Damage that gets past the shield costs one more system or pod pick for each full 250 points.
constexpr int32_t EXTRA_DAMAGE_STEP = 250;
constexpr int16_t DEATH_AFTER_ATTACK_MS = 1000;
constexpr int32_t DEATH_STILL_FRAMES = 3;
constexpr int32_t DEATH_MOVING_FRAMES = 2;
constexpr int32_t FORCE_HIT_EFFECT = 0;
constexpr int32_t POD_PICKS = 10;
constexpr int32_t SYSTEM_PICKS_END = 20;
constexpr int32_t WEAPON_PICK_EXTRA = 19;

// Death: the flash and the debris.
constexpr int32_t DEATH_FLASH_COLOUR = 1;
constexpr int32_t DEBRIS_SPEED = 15;
constexpr int32_t DEBRIS_SPIN = 8;
constexpr int32_t DEBRIS_LIFE_MS = 4000;

// Messages: text line, duration, blink and colour (blue, green, red, alpha).
constexpr int32_t TEXT_SYSTEM_DAMAGED = 18;
constexpr int32_t TEXT_EJECT_WINDOW = 23;
constexpr int32_t TEXT_SPEED_MATCHED = 30;
constexpr int32_t MESSAGE_MS = 2000;
constexpr int32_t EJECT_WINDOW_MS = 5000;
constexpr uint8_t RED[4] = {0, 0, 255, 255};
constexpr uint8_t GREEN[4] = {0, 255, 0, 255};
constexpr uint8_t WHITE[4] = {255, 255, 255, 255};
constexpr size_t MESSAGE_SIZE = 128;

// Leaving, ejecting, tailing.
constexpr int32_t CHATTER_GATE_OUT = 65;
constexpr int32_t CHATTER_EJECT = 64;
constexpr int32_t CHATTER_TAILING = 11;  // or 12
constexpr uint32_t TAILING_CUE_TICKS = 2000;
constexpr int32_t FORCE_GATE_EFFECT = 1;
constexpr int32_t GATE_START = 1;
// Stands for "not measured yet". It is about the square of 46340 metres, so the first measurement
// to a nearer gate counts as approaching and not as having passed it.
constexpr int64_t NO_GATE_DISTANCE = 2147483647;
constexpr int32_t TRACKING_CAMERA = 2;  // place of the type-2 tracking camera
// Camera places (counted from 1) of the nine cameras fixed at the ship's centre.
constexpr int COCKPIT_CAMERAS[] = {1, 3, 4, 5, 6, 7, 8, 9, 10};
// Camera offsets from the ship, metres: the boarding camera on a surface, the tracking camera on leaving.
constexpr int32_t BOARDING_OFFSET_M[3] = {40, 20, 250};
constexpr int32_t TRACKING_OFFSET_M[3] = {40, 25, 200};

// Surface start: height codes and the distances from the clouds, metres.
constexpr int32_t START_ABOVE_CLOUDS = -1000;
constexpr int32_t START_UNDER_CLOUDS = -1001;
constexpr int32_t CLOUD_MARGIN_M = 200;
constexpr int32_t LOW_CLOUD_M = 400;

// Filled once by look_up_selectors and then used for the messages sent here, so that no name is
// looked up during a frame.
struct Selectors {
    Symbol* update;
    Symbol* destroy;
    Symbol* hit;
    Symbol* death;
    Symbol* pick_system;
    Symbol* system_damaged;
    Symbol* damage_pod;
    Symbol* get_damage;
    Symbol* set_damage;
    Symbol* get_parent;
    Symbol* get_radius;
    Symbol* get_team;
    Symbol* set_position;
    Symbol* set_target;
    Symbol* toggle_hud;
    Symbol* set_viewer;
    Symbol* tailing;
    Symbol* loadout;
    Symbol* reset_power;
    Symbol* player_dies;
    Symbol* player_gate;
    Symbol* player_eject;
};

// Belongs to the flight and not to a ship record. new_player_ship resets the three values below
// but leaves the symbols, which were looked up when the class was declared.
struct UpnshipState {
    Selectors sel;
    int32_t last_sound_speed = NO_LAST_SPEED;  // the speed at the last engine-sound step
    int64_t gate_distance = NO_GATE_DISTANCE;  // squared metres to the exit gate in the frame before
    uint32_t last_tailing_cue = 0;             // game_ticks of the last tailing chatter
};
UpnshipState upn;

// Object lists store ids in their item pointers. These two convert between the forms by value;
// such a pointer must never be dereferenced.
int32_t id_of(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }
void* item_of(int32_t id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }

const player_ship_record& type_record(const upnship_instance* ship)
{
    // An index outside the table is brought to the nearest valid type, so the reference returned
    // always points into player_ships.
    const int32_t type = std::clamp<int32_t>(ship->type_index, 0, PLAYER_SHIP_COUNT - 1);
    return player_ships[type];
}

// Saturates instead of wrapping. It helps only if the sum or product handed to it was already made
// in 64 bits, which is why callers widen an operand first.
int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

int32_t with_research(uint32_t base, const ResearchBonus& bonus)
{
    // The sum is made in 64 bits because the base is unsigned. With AGILITY_RESEARCH, project 17
    // adds 4; without it, project 16 adds 2; with both complete the answer is still base + 4, not
    // base + 6.
    int64_t value = base;
    if (rd_project_complete(bonus.high_project))
        value += bonus.high_bonus;
    else if (rd_project_complete(bonus.low_project))
        value += bonus.low_bonus;
    return clamp32(value);
}

// A vector of the ship's axes (world units) turned into the world's axes.
Vector3 ship_axis_vector(const upnship_instance* ship, int32_t x, int32_t y, int32_t z)
{
    const Vector3 local = {x, y, z};
    Vector3 turned = local;
    matrix_transform_vector(&local, &turned, ship->matrix);
    return turned;
}

// The ship's position plus an offset in metres in its own axes.
Vector3 offset_from_ship(const upnship_instance* ship, const int32_t offset_m[3])
{
    const Vector3 turned = ship_axis_vector(ship, offset_m[0] * UNITS_PER_METRE, offset_m[1] * UNITS_PER_METRE,
                                            offset_m[2] * UNITS_PER_METRE);
    return {clamp32(int64_t{ship->position.x} + turned.x), clamp32(int64_t{ship->position.y} + turned.y),
            clamp32(int64_t{ship->position.z} + turned.z)};
}

void send_position(int32_t camera, const Vector3& position)
{
    // The message carries the address of this local array, so the pointer is good only while the
    // call runs.
    int32_t block[3] = {position.x, position.y, position.z};
    send_message1(camera, upn.sel.set_position, reinterpret_cast<intptr_t>(block));
}

// Places count from 1, as in COCKPIT_CAMERAS, so a place of 0 would read before the start of the
// table.
int32_t named_camera(int place) { return named_camera_ids[place - 1]; }

// A text line with its one "%s" replaced by the name; any other "%" is shown as it stands, so a text
// from the data files is never used as a format.
void show_line(int32_t line, const char* name, int32_t duration, int32_t blink, const uint8_t* colour)
{
    char text[MESSAGE_SIZE];
    size_t n = 0;
    bool named = false;
    // The + 1 keeps a byte for the terminator, so at most 127 characters are shown and a longer
    // text is cut. Looking at p[1] is within the string even at its last character, where it is
    // the terminating zero.
    for (const char* p = sim_text_line(line); *p && n + 1 < sizeof text; ++p) {
        // With no name given, or after the first replacement, a "%s" falls through to the last
        // branch and is shown as two plain characters.
        if (p[0] == '%' && p[1] == 's' && !named && name) {
            for (const char* q = name; *q && n + 1 < sizeof text; ++q)
                text[n++] = *q;
            named = true;
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            text[n++] = '%';
            ++p;
        } else {
            text[n++] = *p;
        }
    }
    text[n] = '\0';
    simtext_add_message(text, duration, blink, colour);
}

// A named effect played once at the ship.
void play_effect(const upnship_instance* ship, const char* name, float volume)
{
    const int32_t sample = ow_sound_named_effect(name);
    if (!sample)
        return;
    const int32_t position[3] = {ship->position.x, ship->position.y, ship->position.z};
    sstage_make_inst(sample, POSITIONAL, player_ship_id, volume, position, SHIP_SOUND_PRIORITY, PLAY_ONCE);
}

// A looping named effect at the ship: its instance, 0 when it could not be made.
int32_t start_loop(const upnship_instance* ship, const char* name, float volume)
{
    const int32_t sample = ow_sound_named_effect(name);
    if (!sample)
        return 0;
    const int32_t position[3] = {ship->position.x, ship->position.y, ship->position.z};
    const int32_t instance =
        sstage_make_inst(sample, POSITIONAL, player_ship_id, volume, position, SHIP_SOUND_PRIORITY, LOOP_FOR_EVER);
    // A failed start is turned into 0, the value for "no sound", so engine_sounds tries again in
    // the next frame instead of keeping an error code as a handle.
    return instance > 0 ? instance : 0;
}

// Takes the handle by reference and clears it. A second call then does nothing, and engine_sounds
// sees that the loop has to be started again.
void stop_sound(int32_t& instance)
{
    if (instance)
        sstage_kill_inst(instance);
    instance = 0;
}

void set_listener(int32_t id, const upnship_instance* ship)
{
    // The ship's z axis is its nose and its y axis its top. Turning vectors of length 4096 along
    // them gives the listener's front and up in the world's axes.
    const Vector3 front = ship_axis_vector(ship, 0, 0, UNIT_VECTOR);
    const Vector3 up = ship_axis_vector(ship, 0, UNIT_VECTOR, 0);
    const int32_t position[3] = {ship->position.x, ship->position.y, ship->position.z};
    const int32_t front_v[3] = {front.x, front.y, front.z};
    const int32_t up_v[3] = {up.x, up.y, up.z};
    const int32_t velocity[3] = {ship->velocity.x, ship->velocity.y, ship->velocity.z};
    sstage_set_listener(id, position, front_v, up_v, velocity);
}

// Flight is along the nose only: speed is the z part in the ship's axes, and a negative speed
// therefore moves the ship backwards. It must run again after a change of speed or orientation, or
// the velocity is out of date.
void set_velocity_from_speed(upnship_instance* ship) { ship->velocity = ship_axis_vector(ship, 0, 0, ship->speed); }

// The ship bounces back at a tenth of its speed.
void bounce(upnship_instance* ship)
{
    // Integer division drops the rest: a speed of 255 becomes -25, and one below 10 becomes 0. The
    // velocity is rebuilt last because it comes from the new speed.
    ship->speed /= BOUNCE_DIVISOR;
    ship->fine_speed /= BOUNCE_DIVISOR;
    set_velocity_from_speed(ship);
}

bool is_cockpit_camera(int32_t camera)
{
    // 0 means no camera; it is turned away before the search so that a place holding 0 cannot
    // match it.
    if (!camera)
        return false;
    for (const int place : COCKPIT_CAMERAS)
        if (named_camera(place) == camera)
            return true;
    return false;
}

// Draw flag 4 leaves the ship's own shape out while the view looks from one of its cockpit cameras.
void cockpit_flag(int32_t id, upnship_instance* ship)
{
    // The camera must also belong to this ship: being one of the cockpit places is not enough to
    // hide the hull.
    const bool inside = is_cockpit_camera(viewer_id) && send_message0(viewer_id, upn.sel.get_parent) == id;
    if (inside)
        ship->draw_flags |= SHIP_DRAW_HIDDEN;
    else
        ship->draw_flags &= ~SHIP_DRAW_HIDDEN;
}

// The first update on a surface turns a placement code (a negative height) into a height. The ground
// counts from 0 as the ship's floor does: ground below 0, or none under the ship (outside the terrain
// window), would start the ship inside the ground or two thousand kilometres down.
void surface_start(upnship_instance* ship)
{
    // Codes other than the two cloud codes are a height over the ground in world units, negated:
    // -2048 gives the ground's height plus 2048, which is two metres.
    const int32_t code = ship->position.y;
    const int64_t ground = std::max(ground_height_at(ship->position.x, ship->position.z), 0);
    int64_t height;
    if (code == START_ABOVE_CLOUDS) {
        height = int64_t{sky_upper_height} + int64_t{CLOUD_MARGIN_M} * UNITS_PER_METRE;
    } else if (code == START_UNDER_CLOUDS) {
        const int64_t bottom = sky_lower_height;
        // Under a low cloud base the ship starts halfway between ground and cloud. With the ground
        // at 100 m, a base at 300 m gives 200 m; a base at 900 m leaves enough room and gives 700
        // m.
        height = bottom - ground < int64_t{LOW_CLOUD_M} * UNITS_PER_METRE
                     ? ground + (bottom - ground) / 2
                     : bottom - int64_t{CLOUD_MARGIN_M} * UNITS_PER_METRE;
    } else {
        height = ground - code;
    }
    world_position_edit(ship)->y = clamp32(height);
    // The camera is placed from the ship's position, so this has to follow the change of height;
    // before it, the camera would be set by the placement code.
    send_position(named_camera(CAMERA_BOARDING), offset_from_ship(ship, BOARDING_OFFSET_M));
}

// The dying ship drifts until its timer runs out, then blows up.
void dying_step(int32_t id, upnship_instance* ship)
{
    ship->death_timer = static_cast<int16_t>(ship->death_timer - static_cast<int32_t>(frame_ms));
    // The shape doubles as the mark that the explosion is still to come. It is cleared below, so
    // later frames skip this block and only move the position on.
    if (ship->death_timer <= 0 && ship->shape) {
        play_effect(ship, "killed", wso_volume);
        new_bang(DEATH_FLASH_COLOUR, &ship->position, &ship->velocity, ship->radius / 2);
        if (ship->draw_state) {
            // The debris is made from the view element, so the element may be removed only
            // afterwards. The pointer is then cleared, as draw and this function both test it.
            explode_shape(ship->draw_state, DEBRIS_SPEED, DEBRIS_SPIN, DEBRIS_LIFE_MS, id);
            view_remove(ship->draw_state);
            ship->draw_state = nullptr;
        }
        ship->shape = nullptr;
        world_set_radius(ship, 0);
        return;
    }
    // Widened so that velocity times milliseconds is worked out in 64 bits; clamp32 then holds a
    // far position at the limit instead of letting it wrap.
    const int64_t ms = frame_ms;
    world_set_position(ship, {clamp32(ship->position.x + ship->velocity.x * ms),
                              clamp32(ship->position.y + ship->velocity.y * ms),
                              clamp32(ship->position.z + ship->velocity.z * ms)});
    if (ship->draw_state)
        view_move_element(ship->draw_state, &ship->position, ship->matrix);
}

// Picks a target speed, a cap and a rate, then lets speed_approach move the speed. The exit gate
// outranks everything, then dead engines, which bring the ship to a stop; boost and the climb
// limit count only after those.
void speed_step(upnship_instance* ship, int32_t start_speed)
{
    if (ship->exit_gate) {
        speed_approach(ship, GATE_SPEED, GATE_RATE);
        return;
    }
    if (ship->system_state[SYSTEM_ENGINES] < 0) {
        speed_approach(ship, 0, ship->agility);
        return;
    }
    int64_t cap = ship->max_speed;
    int64_t target = ship->demanded_speed;
    int32_t rate = ship->agility;
    if (ship->boost_request) {
        // Boost replaces the pilot's demand as well as the cap: with a top speed of 200 both
        // become 600, and the rate is five times the agility.
        cap = target = int64_t{BOOST_SPEED_FACTOR} * ship->max_speed;
        rate = clamp32(int64_t{FAST_RATE_FACTOR} * ship->agility);
    } else if (start_speed > ship->max_speed) {
        rate = clamp32(int64_t{FAST_RATE_FACTOR} * ship->agility);
    }
    // Tests the velocity left from before this frame's speed and steering, as
    // set_velocity_from_speed runs later in update. Level flight and dives are not limited,
    // whatever the height.
    if (surface_mission && ship->velocity.y > 0 && ship->position.y > CLIMB_LIMIT_HEIGHT) {
        const int64_t metres = ship->position.y >> METRE_SHIFT;
        // The cap falls in a straight line: the full top speed at 6000 m, half of it at 6500 m,
        // and 0 from 7000 m up. It replaces a boost's cap too, so boosting does not carry the ship
        // over the ceiling.
        cap = std::max<int64_t>((CLIMB_CEILING_M - metres) * ship->max_speed / CLIMB_SCALE, 0);
    }
    // match_speed and set_speed store their demand without a range check; here it is held between
    // 0 and the cap.
    target = std::max<int64_t>(std::min(target, cap), 0);
    speed_approach(ship, clamp32(target), rate);
}

void engine_sounds(upnship_instance* ship)
{
    // The two loops take turns. A boost request stops the engine loop and starts the boost loop;
    // when the request ends, the engine loop returns at once, but the boost loop stays until
    // boost_level has fallen to 0, that is, until the extra speed is gone.
    if (!ship->boost_request) {
        if (!ship->engine_sound) {
            const char* const name = ship->type_index <= HIGH_ENGINE_TYPES ? "enginehi" : "enginelo";
            ship->engine_sound = start_loop(ship, name, effects_volume - ENGINE_VOLUME_OFFSET);
        }
        if (ship->boost_level <= 0.0f)
            stop_sound(ship->boost_sound);
    } else {
        if (!ship->boost_sound)
            ship->boost_sound = start_loop(ship, "transpor", 1.0f);
        stop_sound(ship->engine_sound);
    }
    // Volume and pitch depend on speed, so a steady speed needs no new settings. The starting
    // value INT32_MIN keeps the first step of a flight from looking steady.
    if (ship->speed == upn.last_sound_speed)
        return;
    upn.last_sound_speed = ship->speed;
    const float top = static_cast<float>(ship->max_speed);
    if (!ship->boost_request && ship->engine_sound) {
        // Loudness grows from 0.2 at rest to 0.6 at top speed, times effects_volume; at half speed
        // it is 0.5 x 0.4 + 0.2 = 0.4. A top speed of 0 counts as a ratio of 0 instead of dividing
        // by it.
        const float ratio = top > 0.0f ? static_cast<float>(std::abs(int64_t{ship->speed})) / top : 0.0f;
        const float volume = std::min(1.0f, ratio * ENGINE_VOLUME_SLOPE + ENGINE_VOLUME_BASE) * effects_volume;
        sstage_set_inst_volume(ship->engine_sound, volume);
        // Pitch is measured against the type's own top speed, without research: 11025 at rest and
        // 31025 at that speed. A ship made faster by research therefore goes on rising above
        // 31025.
        const int64_t type_top = type_record(ship).param[TYPE_TOP_SPEED];
        if (type_top > 0)
            sstage_set_inst_frequency(ship->engine_sound,
                                      clamp32(ship->speed * ENGINE_FREQUENCY_SPAN / type_top + ENGINE_FREQUENCY_BASE));
    }
    // The share of speed above the top speed: 300 with a top speed of 200 gives 0.5. It is full
    // from twice the top speed, well before a boost's limit of three times.
    ship->boost_level = ship->speed > ship->max_speed && top > 0.0f
                            ? std::min(1.0f, static_cast<float>(ship->speed - ship->max_speed) / top)
                            : 0.0f;
    if (ship->boost_sound)
        sstage_set_inst_volume(ship->boost_sound, ship->boost_level * effects_volume);
}

// The ground: below the floor the ship is hit, bounces and is put back above it; a ship leaving
// through its exit gate is only put back above it.
void ground_contact(int32_t id, upnship_instance* ship)
{
    // A bounce makes the speed negative or 0, so a ship that has just struck the ground is not hit
    // again while it backs away. The altitude test avoids the ground lookup when the ship is high.
    if (!surface_mission || ship->speed <= 0 || ship->position.y >= mode_upd_value(MODE_UPD_GROUND_ALTITUDE))
        return;
    const int32_t ground = std::max(ground_height_at(ship->position.x, ship->position.z), 0);
    const int32_t type = std::clamp<int32_t>(ship->type_index, 0, PLAYER_SHIP_COUNT - 1);
    // Terrain below 0 counts as 0. A ship of type 2 over ground at 100 m has its floor at 113 m.
    const int64_t floor = int64_t{ground} + int64_t{GROUND_CLEARANCE[type]} * UNITS_PER_METRE;
    if (ship->position.y > floor)
        return;
    // Leaving through the exit gate the ship is steered no more: a ship that jumps out from the ground
    // (stopped on the surface, its nose down after its last bounce) would fly into it at top speed, a
    // crash no pilot could pull out of. The jump carries it along the ground to its gate instead.
    if (ship->exit_gate) {
        world_position_edit(ship)->y = clamp32(floor + 1);
        return;
    }
    // Damage grows with speed and with the ship's value, which keeps the strength it started with:
    // value 400 at speed 150 gives (60000 + 50) / 100 = 600. It must be worked out before bounce
    // reverses the speed.
    const int64_t damage = (int64_t{ship->value} * ship->speed + GROUND_DAMAGE_ROUNDING) / GROUND_DAMAGE_DIVISOR;
    send_message2(id, upn.sel.hit, HIT_BY_GROUND, clamp32(damage));
    play_effect(ship, "clang", effects_volume);
    ship->demanded_speed = 0;
    bounce(ship);
    // One unit above the floor is enough for the height test above to let the ship go when nothing
    // has moved it down again.
    world_position_edit(ship)->y = clamp32(floor + 1);
}

// Contact with another object: both are hit by the impact and the ship bounces without moving.
// Answers 1 on contact.
int32_t object_contact(int32_t id, upnship_instance* ship, const ViewElement* element, const Vector3& point,
                       const Vector3& normal, const Vector3& dir, int64_t step, int32_t start_speed)
{
    // The search may find the ship's own view element, which is no contact.
    if (!element || element->owner[0] == id)
        return 0;
    const int32_t offset[3] = {clamp32(int64_t{ship->position.x} - point.x),
                               clamp32(int64_t{ship->position.y} - point.y),
                               clamp32(int64_t{ship->position.z} - point.z)};
    // The element found may still be out of reach. Contact needs its point to be nearer than this
    // frame's travel plus the ship's radius.
    if (fast_distance(offset) >= step + ship->radius)
        return 0;
    const int32_t struck = static_cast<int32_t>(element->owner[0]);
    // A ship that was not flying forward brings no impact.
    int64_t impact = 0;
    if (start_speed > 0) {
        Vector3 contact = normal;
        vector_normalise(&contact);
        // Both vectors have length 4096, so after the shift a head-on contact has a cosine of 4096
        // and one at 60 degrees 2048. At speed 200 the impact is then 2000 or 1000. The sign is
        // dropped because the normal may face either way.
        const int64_t dot = int64_t{dir.x} * contact.x + int64_t{dir.y} * contact.y + int64_t{dir.z} * contact.z;
        const int64_t cosine = std::llabs(dot >> UNIT_SHIFT);
        impact = (IMPACT_FACTOR * ship->speed * cosine) >> UNIT_SHIFT;
    }
    // Each side is hurt in proportion to the other's radius, counted up to 15360. With an impact
    // of 2000, striking something of radius 7680 costs the ship 1000, while a ship of radius 15360
    // deals it the full 2000.
    int64_t r = std::min<int64_t>(send_message0(struck, upn.sel.get_radius), RAM_RADIUS_LIMIT);
    if (r == 0)
        r = 1;
    const int64_t own_radius = std::min<int64_t>(ship->radius, RAM_RADIUS_LIMIT);
    // The attacker is given as 0, which hit takes as a collision: the damage lands on quarter 0
    // and the short death timer applies.
    send_message2(id, upn.sel.hit, 0, clamp32(r * impact / RAM_RADIUS_LIMIT));
    send_message2(struck, upn.sel.hit, 0, clamp32(own_radius * impact / RAM_RADIUS_LIMIT));
    play_effect(ship, "clang", effects_volume);
    bounce(ship);
    return 1;
}

void movement(int32_t id, upnship_instance* ship, int32_t start_speed)
{
    ship->previous_position = ship->position;
    const int64_t ms = frame_ms;
    // The length of this frame's travel. A bounced ship has a negative speed, so the reach of the
    // search uses its absolute value.
    const int64_t step = int64_t{ship->speed} * ms;
    Vector3 dir = ship->velocity;
    vector_normalise(&dir);
    Vector3 point = ship->position;
    Vector3 normal = {0, 0, 0};
    ViewElement* element;
    // From the cockpit camera the collision module is asked; from other views a ray along the
    // flight direction is tested against the view's elements. Both fill in point and normal for
    // object_contact.
    if (viewer_id && viewer_id == cockpit_camera_id) {
        const Vector3 move = {clamp32(ship->velocity.x * ms), clamp32(ship->velocity.y * ms),
                              clamp32(ship->velocity.z * ms)};
        element = colldetc_world_hit(id, &move, ship->radius, &point, &normal);
    } else {
        element = view_hit_segment(&ship->position, &dir, clamp32(std::llabs(step) + ship->radius), &point, &normal);
    }
    // This may lift the ship and reverse its velocity, so the move at the end uses the velocity as
    // it is after the bounce.
    ground_contact(id, ship);
    // On contact the move is left out, so that the ship does not enter what it has struck.
    if (object_contact(id, ship, element, point, normal, dir, std::llabs(step), start_speed))
        return;
    world_set_position(ship, {clamp32(ship->position.x + ship->velocity.x * ms),
                              clamp32(ship->position.y + ship->velocity.y * ms),
                              clamp32(ship->position.z + ship->velocity.z * ms)});
}

// Leaving: the gate is passed when the distance to it grows, or at once when it is gone.
void exit_gate_step(int32_t id, upnship_instance* ship)
{
    if (!ship->exit_gate || ship->gated_out)
        return;
    // Squared distances of 400, 100 and 25 keep the ship flying; a following 64 means that the
    // gate lies behind it. An equal distance still counts as approaching.
    if (const world_instance* const gate = world_of(ship->exit_gate)) {
        const int32_t a[3] = {ship->position.x, ship->position.y, ship->position.z};
        const int32_t b[3] = {gate->position.x, gate->position.y, gate->position.z};
        const int64_t distance = distance_sq_m(a, b);
        const int64_t before = upn.gate_distance;
        upn.gate_distance = distance;
        if (distance <= before)
            return;
    }
    // Set before anything else, as hit, draw and this function test it: the ship takes no more
    // damage, is no longer drawn and does not leave twice. The object itself lives on.
    ship->gated_out = 1;
    colldetc_remove(id);
    if (ship->team >= 0 && ship->team < TEAM_COUNT && team_list[ship->team])
        list_remove(item_of(id), team_list[ship->team]);
    screen_flash_queue(FLASH_SHORT);
    play_effect(ship, "gatebang", 1.0f);
    upn.gate_distance = NO_GATE_DISTANCE;
    send_message0(gamecon_id, upn.sel.player_gate);
}

void update_appendages(upnship_instance* ship)
{
    if (!ship->appendages)
        return;
    // The walk goes over a copy, so an appendage that leaves the ship's list during its own update
    // cannot break it. The list is a ring whose head carries no item, hence the start at next and
    // the end back at the head.
    ListNode* const copy = list_copy(ship->appendages);
    for (ListNode* node = copy->next; node != copy; node = node->next)
        send_message0(id_of(node->item), upn.sel.update);
    list_destroy(copy);
}

// The order matters: the throttle is read before the speed is set, the velocity is built after
// steering, and the listener is placed after the move. A ship with negative strength takes the
// dying path alone, without the inherited update, power, weapons or steering.
int32_t update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    upnship_instance* ship = upnship_of(id);
    if (!ship)
        return 0;
    if (surface_mission && ship->position.y < 0)
        surface_start(ship);
    if (ship->strength < 0) {
        dying_step(id, ship);
        return id;
    }
    call_inherited0(upnship_class->parent, id);
    // The inherited update may end the object, so the record is looked up again before use.
    if (!(ship = upnship_of(id)))
        return 0;
    cockpit_flag(id, ship);
    power_repair_update(id, ship);
    power_update(id, ship);
    ship->shake = std::max<int32_t>(ship->shake - static_cast<int32_t>(frame_ms), 0);
    upnweapons_update(id, ship);
    // The speed before this frame's changes. speed_step uses it to notice a ship slowing from a
    // boost, and object_contact to tell whether the ship was flying forward.
    const int32_t start_speed = ship->speed;
    flt_cont_throttle();
    speed_step(ship, start_speed);
    if (ship->eject_timer > 0)
        ship->eject_timer = static_cast<int16_t>(ship->eject_timer - static_cast<int32_t>(frame_ms));
    // The exit jump flies itself; the pilot's steering is left out from the moment there is a
    // gate.
    if (!ship->exit_gate)
        flt_cont_update();
    set_velocity_from_speed(ship);
    engine_sounds(ship);
    // A boost request lasts one frame, so turbo has to be sent again each frame to hold it. It is
    // cleared only here because speed_step and engine_sounds both read it.
    ship->boost_request = 0;
    movement(id, ship, start_speed);
    exit_gate_step(id, ship);
    if (player_target_id && is_tailing(id, player_target_id))
        send_message1(player_target_id, upn.sel.tailing, id);
    if (ship->draw_state)
        view_move_element(ship->draw_state, &ship->position, ship->matrix);
    else if (ship->matrix)
        matrix_normalise(ship->matrix);
    set_listener(id, ship);
    update_appendages(ship);
    backchat_update(id);
    return id;
}

int32_t draw(int32_t id, intptr_t, intptr_t, intptr_t)
{
    upnship_instance* const ship = upnship_of(id);
    if (!ship)
        return 0;
    // The view may have changed cameras since the last update (the viewer object switches after the
    // ship's update): the flag follows the camera this frame is drawn from, or the first frame of an
    // outside view would leave the ship out.
    cockpit_flag(id, ship);
    if (!ship->shape)
        return id;
    if (ship->gated_out) {
        // The element is taken out of the view once and the pointer cleared, so later frames find
        // nothing to remove.
        if (ship->draw_state)
            view_remove(ship->draw_state);
        ship->draw_state = nullptr;
        return id;
    }
    ViewElement* const before = ship->draw_state;
    ship->draw_state = attach_shape(id, ship->shape, ship, ship->matrix, before);
    if (ViewElement* const element = ship->draw_state) {
        // The element keeps its own top eight flag bits; the rest is replaced by the ship's flags.
        // Ship flags of 0x4 and element flags of 0x12000081 give 0x12000004.
        constexpr uint32_t KEPT_FLAGS = 0xff000000u;
        element->owner[0] = id;
        element->flags = ship->draw_flags | (element->flags & KEPT_FLAGS);
        // Only a newly made element needs preparing; one carried over from the last frame has been
        // through it.
        if (element != before)
            view_prepare_element(element);
    }
    ++gfx_frame_counter;
    return id;
}

int32_t destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    upnship_instance* const ship = upnship_of(id);
    if (!ship)
        return 0;
    if (ship->weapon_list)
        list_destroy(ship->weapon_list);
    ship->weapon_list = nullptr;
    // After death both handles are 0 already, so these calls do not touch instances that
    // sstage_kill_all has ended.
    stop_sound(ship->engine_sound);
    stop_sound(ship->boost_sound);
    return call_inherited0(upnship_class->parent, id);
}

int32_t load_state(int32_t id, intptr_t file, intptr_t, intptr_t)
{
    if (!upnship_of(id))
        return 0;
    // Set before the inherited load, so that code run by that load already finds this ship as the
    // player's.
    player_ship_id = id;
    return call_inherited1(upnship_class->parent, id, file);
}

int32_t video_replay(int32_t id, intptr_t file, intptr_t, intptr_t)
{
    if (!upnship_of(id))
        return 0;
    // The replayed data may change the ship or the view, so the record is looked up again and the
    // hidden flag worked out anew.
    const int32_t answer = call_inherited1(upnship_class->parent, id, file);
    if (upnship_instance* const ship = upnship_of(id))
        cockpit_flag(id, ship);
    return answer;
}

int32_t draw_hud(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!upnship_of(id))
        return 0;
    hud_draw();
    return id;
}

int32_t alter_speed(int32_t id, intptr_t step, intptr_t, intptr_t)
{
    upnship_instance* const ship = upnship_of(id);
    if (!ship)
        return 0;
    if (ship->gate_timer)
        return id;
    // The change follows the frame time, so holding a key has much the same effect at different
    // frame rates: 50 ms with a step of 2 gives (100 + 3) / 6 = 17.
    const int32_t change =
        (static_cast<int16_t>(frame_ms) * static_cast<int16_t>(step) + ALTER_ROUNDING) / ALTER_DIVISOR;
    const int64_t demanded = int64_t{ship->demanded_speed} + change;
    // The inner max keeps the upper bound from falling below 0, as std::clamp needs its bounds in
    // order.
    ship->demanded_speed = clamp32(std::clamp<int64_t>(demanded, 0, std::max(ship->max_speed, 0)));
    return id;
}

int32_t turbo(int32_t id, intptr_t, intptr_t, intptr_t)
{
    upnship_instance* const ship = upnship_of(id);
    if (!ship)
        return 0;
    ship->boost_request = 1;
    return id;
}

int32_t match_speed(int32_t id, intptr_t, intptr_t, intptr_t)
{
    upnship_instance* const ship = upnship_of(id);
    const mobile_instance* const target = mobile_of(player_target_id);
    if (!ship || !target)
        return 0;
    if (ship->gate_timer)
        return id;
    // Copies the target's speed of this moment; it does not follow later changes. A faster target
    // is limited by the cap in speed_step.
    ship->demanded_speed = target->speed;
    show_line(TEXT_SPEED_MATCHED, nullptr, MESSAGE_MS, 0, GREEN);
    return id;
}

int32_t set_speed(int32_t id, intptr_t speed, intptr_t, intptr_t)
{
    upnship_instance* const ship = upnship_of(id);
    if (!ship)
        return 0;
    ship->demanded_speed = static_cast<int32_t>(speed);
    return id;
}

// The shield quarter that a hit from the attacker lands on: from its velocity, reversed and turned
// into the ship's axes. -1 for an attacker that is gone or is the ship itself.
int32_t hit_quarter(int32_t id, const upnship_instance* ship, int32_t attacker)
{
    // Collisions and the ground have no direction here and count against quarter 0.
    if (attacker == 0 || attacker == HIT_BY_GROUND)
        return 0;
    if (attacker == id || !object_handle_of(attacker))
        return -1;
    const mobile_instance* const mover = mobile_of(attacker);
    // Against its own motion lies the side the attacker came from. One that is not a mobile gets a
    // zero vector, which ends in quarter 3 below.
    const Vector3 reversed = mover ? Vector3{clamp32(-int64_t{mover->velocity.x}), clamp32(-int64_t{mover->velocity.y}),
                                             clamp32(-int64_t{mover->velocity.z})}
                                   : Vector3{0, 0, 0};
    Vector3 v = reversed;
    matrix_untransform_vector(&reversed, &v, ship->matrix);
    // Height is ignored and the larger of x and z decides, with a tie going to z. For an unturned
    // ship, a missile flying towards -z comes from ahead and strikes quarter 0; one flying towards
    // +z strikes quarter 3.
    if (std::llabs(v.z) < std::llabs(v.x))
        return v.x > 0 ? 2 : 1;
    return v.z > 0 ? 0 : 3;
}

// Works in stages: find the quarter, shake the view, take the damage from shield and then
// strength, and last either start the dying or pass on picks for system damage. It answers 1 only
// for the hit that kills.
int32_t hit(int32_t id, intptr_t attacker_word, intptr_t damage_word, intptr_t)
{
    upnship_instance* const ship = upnship_of(id);
    if (!ship)
        return 0;
    if (ship->gated_out)
        return id;
    const int32_t attacker = static_cast<int32_t>(attacker_word);
    const int32_t damage = static_cast<int32_t>(damage_word);
    const int32_t q = hit_quarter(id, ship, attacker);
    if (q < 0)
        return 0;
    const bool wso_shields = (static_cast<uint32_t>(option_flags) & AUTO_SHIELDS) != 0;
    if (wso_shields)
        wso_note_hit(q);
    if (ship->strength > 0) {
        // Even a slight hit shakes for 500, and no hit for more than 2000. A weaker hit does not
        // shorten a stronger shake still running.
        ship->shake = std::clamp(std::max(ship->shake, damage), SHAKE_LOW, SHAKE_HIGH);
        if (ship->shake >= HEAVY_HIT)
            backchat_cue(CHATTER_HEAVY_HIT);
        else if (ship->shake >= MEDIUM_HIT)
            backchat_cue(CHATTER_MEDIUM_HIT);
        forcefb_play_effect(FORCE_HIT_EFFECT, ship->shake, 0);
    }
    ship->shield_hit_timer[q] = SHIELD_HIT_SHOW_MS;
    const int32_t quarter = ship->shield_quarter[q];
    // A hit larger than half the quarter's charge costs one pick even when the shield holds: a
    // charge of 300 against 160 gives 150 < 160, so 1.
    int32_t extra = quarter / 2 < damage ? 1 : 0;
    // A quarter that holds exactly the damage absorbs it (and is then empty).
    if (quarter >= damage) {
        ship->shield_quarter[q] = static_cast<int16_t>(quarter - damage);
        const int32_t capacity = static_cast<int32_t>(type_record(ship).param[TYPE_SHIELD_CAPACITY]);
        if (!wso_shields && ship->shield_quarter[q] < capacity / 2)
            backchat_cue(CHATTER_SHIELD_DOWN + q);
    } else if (quarter > 0) {
        // The shield takes what it has and the hull the rest. A charge of 100 against 700 costs
        // 600 strength and adds 600 / 250 = 2 picks to the one above, so 3.
        ship->strength = clamp32(int64_t{ship->strength} + quarter - damage);
        extra += (damage - quarter) / EXTRA_DAMAGE_STEP;
        ship->shield_quarter[q] = 0;
        if (!wso_shields)
            backchat_cue(CHATTER_SHIELD_DOWN + q);
    } else {
        ship->strength = clamp32(int64_t{ship->strength} - damage);
        extra += damage / EXTRA_DAMAGE_STEP;
    }
    const bool by_attacker = attacker != 0 && attacker != HIT_BY_GROUND;
    if (ship->strength < 0) {
        // A running timer means that the ship is dying already; more hits must not restart it or
        // send death again.
        if (ship->death_timer != 0)
            return 0;
        const int32_t frames = ship->speed == 0 ? DEATH_STILL_FRAMES : DEATH_MOVING_FRAMES;
        // A kill by an attacker leaves a second of drifting, a crash only two or three frames: 80
        // ms for a moving ship at 40 ms a frame. The lower bound of 1 matters because a timer of 0
        // means "not dying".
        ship->death_timer = by_attacker
                                ? DEATH_AFTER_ATTACK_MS
                                : static_cast<int16_t>(std::clamp<int64_t>(int64_t{frames} * frame_ms, 1, INT16_MAX));
        send_message0(id, upn.sel.death);
        return 1;
    }
    for (int32_t i = 0; i < extra; ++i)
        send_message1(id, upn.sel.pick_system, by_attacker ? 1 : 0);
    return 0;
}

int32_t pick_system(int32_t id, intptr_t weapon, intptr_t, intptr_t)
{
    upnship_instance* const ship = upnship_of(id);
    if (!ship)
        return 0;
    // Without an attacker the draw runs from 0 to 19, with one from 0 to 20. Draws 0 to 9 strike a
    // pod, 10 to 19 the systems 0 to 9 (13 is system 3), and the extra 20 gives flight control a
    // second chance.
    const int32_t r = random_in_range(0, static_cast<int32_t>(weapon) + WEAPON_PICK_EXTRA);
    if (r < POD_PICKS) {
        send_message0(id, upn.sel.damage_pod);
        return id;
    }
    const int32_t system = r < SYSTEM_PICKS_END ? r - POD_PICKS : SYSTEM_FLIGHT_CONTROL;
    // A system that is damaged already passes the damage on to a pod.
    if (ship->system_state[system] >= 0)
        send_message1(id, upn.sel.system_damaged, system);
    else
        send_message0(id, upn.sel.damage_pod);
    return id;
}

// Entries are drawn with equal chance and all are negative; system_damaged and damage_pod rely on
// the sign, as a state below 0 means damaged.
int32_t random_damage_value() { return DAMAGE_VALUES[random_in_range(0, DAMAGE_VALUE_COUNT - 1)]; }

int32_t system_damaged(int32_t id, intptr_t system_word, intptr_t, intptr_t)
{
    upnship_instance* const ship = upnship_of(id);
    if (!ship || system_word < 0 || system_word >= SHIP_SYSTEM_COUNT)
        return 0;
    const auto system = static_cast<int32_t>(system_word);
    // The damage values are negative already: a damaged system's state is below 0.
    const bool short_damage = system == SYSTEM_FLIGHT_CONTROL || system == SYSTEM_ENGINES;
    // The repair count counts damaged items: a system damaged again is still one item.
    const bool was_working = ship->system_state[system] >= 0;
    // Flight control and engines get -3000 to -6000, the other systems -10000 to -60000.
    ship->system_state[system] = short_damage ? -random_in_range(SHORT_DAMAGE_LOW, SHORT_DAMAGE_HIGH) * DAMAGE_SCALE
                                              : random_damage_value() * DAMAGE_SCALE;
    // No message is shown while the panel has the repair list open.
    if (panel_state != PANEL_REPAIR_LIST) {
        const char* const name = sim_system_names[system] ? sim_system_names[system] : "";
        show_line(TEXT_SYSTEM_DAMAGED, name, MESSAGE_MS, 1, RED);
    }
    damage_changed = 1;
    if (was_working)
        ++repair_count;
    return id;
}

int32_t damage_pod(int32_t id, intptr_t, intptr_t, intptr_t)
{
    upnship_instance* const ship = upnship_of(id);
    if (!ship)
        return 0;
    const int32_t count = ship->hardpoints ? list_count(ship->hardpoints) : 0;
    if (count <= 0)
        return id;
    const int32_t k = random_in_range(0, count - 1);
    // The list head holds no item, so k steps from its next node reach entry k; k is below the
    // count and the walk cannot run into the head.
    const ListNode* node = ship->hardpoints->next;
    for (int32_t i = 0; i < k; ++i)
        node = node->next;
    const int32_t pod = id_of(node->item);
    // A pod that is already damaged is left as it is, and this pick then has no effect.
    if (send_message0(pod, upn.sel.get_damage) >= 0) {
        send_message1(pod, upn.sel.set_damage, random_damage_value() * DAMAGE_SCALE);
        damage_changed = 1;
    }
    return id;
}

int32_t death(int32_t id, intptr_t, intptr_t, intptr_t)
{
    upnship_instance* const ship = upnship_of(id);
    if (!ship)
        return 0;
    if (ship->dead)
        return id;
    ship->dead = 1;
    ship->shake = 0;
    // Comes before player_dies is sent, so that sounds started in answer to that message are not
    // cut off.
    sstage_kill_all();
    // Every instance has gone: the ship must not stop them again later.
    ship->engine_sound = 0;
    ship->boost_sound = 0;
    send_message0(gamecon_id, upn.sel.player_dies);
    // Lets outside views show the hull; draw sets the flag again for as long as the view stays in
    // the cockpit.
    ship->draw_flags &= ~SHIP_DRAW_HIDDEN;
    return id;
}

int32_t gate_out(int32_t id, intptr_t, intptr_t, intptr_t)
{
    upnship_instance* const ship = upnship_of(id);
    if (!ship)
        return 0;
    // A damaged jump drive refuses the jump, and a ship already leaving does not get a second
    // gate.
    if (ship->system_state[SYSTEM_JUMP_DRIVE] < 0 || ship->exit_gate || ship->gated_out)
        return id;
    // Without a gate there is nothing to fly through: the ship stays.
    const int32_t gate = new_gate(id, GATE_START, 2 * ship->radius);
    if (!gate)
        return id;
    // The jump starts at top speed at once; from the next update speed_step takes it on towards
    // GATE_SPEED.
    ship->speed = ship->max_speed;
    ship->exit_gate = gate;
    ship->gated_out = 0;
    upn.gate_distance = NO_GATE_DISTANCE;
    backchat_cue(CHATTER_GATE_OUT);
    const int32_t camera = named_camera(TRACKING_CAMERA);
    // The camera is placed and given its target before the viewer is switched to it, so the
    // outside view does not begin from an old place.
    send_position(camera, offset_from_ship(ship, TRACKING_OFFSET_M));
    send_message1(camera, upn.sel.set_target, id);
    send_message1(camera, upn.sel.toggle_hud, 0);
    send_message1(viewer_object_id, upn.sel.set_viewer, camera);
    forcefb_play_effect(FORCE_GATE_EFFECT, 0, 0);
    return id;
}

// A first command opens the eject window; a second one while it is open ejects.
int32_t eject(int32_t id, intptr_t, intptr_t, intptr_t)
{
    upnship_instance* const ship = upnship_of(id);
    // Ejecting is refused during the jump and once strength is 0 or less.
    if (!ship || ship->exit_gate || ship->strength <= 0)
        return 0;
    if (ship->eject_timer <= 0) {
        ship->eject_timer = EJECT_WINDOW_MS;
        show_line(TEXT_EJECT_WINDOW, nullptr, EJECT_WINDOW_MS, 1, WHITE);
        return id;
    }
    backchat_cue(CHATTER_EJECT);
    play_effect(ship, "eject", effects_volume);
    send_message0(gamecon_id, upn.sel.player_eject);
    return id;
}

int32_t tailing(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!upnship_of(id))
        return 0;
    // Keeps at least 2000 ticks between two remarks, however often the message comes. As
    // last_tailing_cue starts at 0 with the flight's clock, the first 2000 ticks pass without one.
    if (game_ticks - upn.last_tailing_cue > TAILING_CUE_TICKS) {
        backchat_cue(CHATTER_TAILING + random_in_range(0, 1));
        upn.last_tailing_cue = game_ticks;
    }
    return id;
}

void look_up_selectors()
{
    Selectors& s = upn.sel;
    s.update = getsym("update");
    s.destroy = getsym("destroy");
    s.hit = getsym("hit");
    s.death = getsym("death");
    s.pick_system = getsym("pick_system");
    s.system_damaged = getsym("system_damaged");
    s.damage_pod = getsym("damage_pod");
    s.get_damage = getsym("get_damage");
    s.set_damage = getsym("set_damage");
    s.get_parent = getsym("get_parent");
    s.get_radius = getsym("get_radius");
    s.get_team = getsym("get_team");
    s.set_position = getsym("set_position");
    s.set_target = getsym("set_target");
    s.toggle_hud = getsym("toggle_hud");
    s.set_viewer = getsym("set_viewer");
    s.tailing = getsym("tailing");
    s.loadout = getsym("loadout");
    s.reset_power = getsym("reset_power");
    s.player_dies = getsym("player_dies");
    s.player_gate = getsym("player_gate");
    s.player_eject = getsym("player_eject");
}

// The ship's figures from its type and the research done.
void take_type_figures(upnship_instance* ship, uint16_t type)
{
    const player_ship_record& record = player_ships[type];
    ship->type_index = type;
    ship->agility = with_research(record.param[TYPE_AGILITY], AGILITY_RESEARCH);
    ship->max_speed = with_research(record.param[TYPE_TOP_SPEED], SPEED_RESEARCH);
    ship->stealth_rating = static_cast<int16_t>(with_research(record.param[TYPE_STEALTH], STEALTH_RESEARCH));
    // Both start at the type's strength, but hits lower only strength; value stays and sets the
    // size of ground damage.
    ship->strength = ship->value = clamp32(record.param[TYPE_STRENGTH]);
    ship->speed = ship->max_speed;
    // fine_speed is kept at ten times the speed; bounce divides both alike to hold that relation.
    ship->fine_speed = clamp32(int64_t{ship->max_speed} * 10);
    ship->demanded_speed = ship->max_speed;
    ship->recon_type = NO_RECON_TYPE;
    ship->death_timer = 0;
    ship->sensor_bonus = static_cast<int16_t>(record.param[TYPE_SENSORS]);
    ship->sensor_countdown = FIRST_SENSOR_COUNTDOWN;
}

void take_shapes(int32_t id, upnship_instance* ship, uint16_t type)
{
    const player_ship_record& record = player_ships[type];
    ship->normal_shape = load_object_shape(id, record.shape, SHAPE_SHARED, SHAPE_OPTION);
    ship->cloaked_shape = load_object_shape(0, record.second_shape, SHAPE_SHARED, SHAPE_OPTION);
    ship->shape = ship->normal_shape;
    // The ship starts hidden, as for a view from the cockpit; cockpit_flag corrects this with the
    // first update or draw.
    ship->draw_flags = INITIAL_DRAW_FLAGS;
    if (ship->shape) {
        ship->draw_state = attach_shape(id, ship->shape, ship, ship->matrix, ship->draw_state);
        if (ship->draw_state) {
            ship->draw_state->flags |= INITIAL_DRAW_FLAGS;
            view_prepare_element(ship->draw_state);
        }
    }
    set_radius_from_shape(id);
}
}  // namespace

upnship_instance* upnship_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    // The class must match exactly, so an object of a derived class would not be accepted. Before
    // the class is declared, or for an id without a handle, the answer is null.
    return handle && upnship_class && handle->klass == upnship_class ? static_cast<upnship_instance*>(handle->instance)
                                                                     : nullptr;
}

void upnship_declare_class()
{
    // Class "ship" must be declared first; without it the program stops here.
    class_record* const parent = find_class("ship");
    upnship_class = parent ? new_class(sizeof(class_record), "upnship", sizeof(upnship_instance), parent) : nullptr;
    if (!upnship_class)
        stop("%s %d", __FILE__, __LINE__);
    look_up_selectors();
    declare_method(upnship_class, "update", 1, update);
    declare_method(upnship_class, "draw", 1, draw);
    declare_method(upnship_class, "destroy", 1, destroy);
    declare_method(upnship_class, "video_replay", 2, video_replay);
    declare_method(upnship_class, "load_state", 2, load_state);
    declare_method(upnship_class, "alter_speed", 2, alter_speed);
    declare_method(upnship_class, "turbo", 1, turbo);
    declare_method(upnship_class, "match_speed", 1, match_speed);
    declare_method(upnship_class, "set_speed", 2, set_speed);
    declare_method(upnship_class, "death", 1, death);
    declare_method(upnship_class, "hit", 3, hit);
    declare_method(upnship_class, "system_damaged", 2, system_damaged);
    declare_method(upnship_class, "pick_system", 2, pick_system);
    declare_method(upnship_class, "damage_pod", 1, damage_pod);
    declare_method(upnship_class, "tailing", 2, tailing);
    declare_method(upnship_class, "draw_hud", 1, draw_hud);
    declare_method(upnship_class, "gate_out", 1, gate_out);
    declare_method(upnship_class, "eject", 1, eject);
    upnweapons_declare(upnship_class);
    power_declare_methods(upnship_class);
    getsym("average_shields");
    getsym("fore_shield");
    getsym("aft_shield");
}

int32_t new_player_ship(uint16_t type, ListNode* loadout)
{
    // Checked before the object is made, because the type indexes player_ships directly in the
    // helpers below.
    if (type >= PLAYER_SHIP_COUNT || !upnship_class)
        return 0;
    const int32_t id = new_object(upnship_class);
    upnship_instance* ship = upnship_of(id);
    if (!ship)
        return 0;
    // A new flight's clock starts again at 0: the engine sound, the gate and the tailing chatter start
    // afresh too, so that nothing of the flight before (its last cue at a later tick) carries over.
    upn.last_sound_speed = NO_LAST_SPEED;
    upn.gate_distance = NO_GATE_DISTANCE;
    upn.last_tailing_cue = 0;
    // Figures and shapes come before the power and loadout steps, and the ship is attached,
    // recorded and entered for collisions only when it is complete.
    take_type_figures(ship, type);
    take_shapes(id, ship, type);
    power_reset(id, ship);
    send_message1(id, upn.sel.loadout, reinterpret_cast<intptr_t>(loadout));
    send_message0(id, upn.sel.reset_power);
    attach_object(id);
    replay_record_create(id);
    colldetc_add(id);
    forcefb_set(FORCE_DAMPER, 0, 0, 0);
    return id;
}

void place_player_ship(const int32_t position[3], const int32_t angles[3], int32_t team)
{
    // The ship is found through player_ship_id, not through an argument, so that id must be set
    // before this is called.
    upnship_instance* const ship = upnship_of(player_ship_id);
    if (!ship)
        stop("%s %d", "Upnship", PLACE_WITHOUT_SHIP_LINE);
    // On a surface mission a negative height is a placement code, which the first update turns
    // into a real height.
    world_set_position(ship, {position[0], position[1], position[2]});
    matrix_from_angles(ship->matrix, angles);
    place_wingman_beside(position, angles);
    // Needs the position and matrix set above, as the listener's directions are taken from them.
    set_listener(player_ship_id, ship);
    // The team argument is an object's id; that object is asked for its team number.
    ship->side_team = static_cast<uint16_t>(send_message0(team, upn.sel.get_team));
}

int32_t player_ship_shake(int32_t id)
{
    const upnship_instance* const ship = upnship_of(id);
    return ship ? ship->shake : 0;
}

int32_t player_ship_cloak_on(int32_t id)
{
    const upnship_instance* const ship = upnship_of(id);
    return ship ? ship->cloak_on : 0;
}

int32_t player_ship_stealth_rating(int32_t id)
{
    const upnship_instance* const ship = upnship_of(id);
    return ship ? ship->stealth_rating : 0;
}

int32_t player_ship_sensor_bonus(int32_t id)
{
    const upnship_instance* const ship = upnship_of(id);
    return ship ? ship->sensor_bonus : 0;
}

int32_t player_ship_system_status(int32_t id, int32_t system)
{
    const upnship_instance* const ship = upnship_of(id);
    // An unknown ship or system answers 0, which reads as undamaged, since damage is a state below
    // 0.
    return ship && system >= 0 && system < SHIP_SYSTEM_COUNT ? ship->system_state[system] : 0;
}

int32_t player_ship_repair_priority(int32_t id)
{
    const upnship_instance* const ship = upnship_of(id);
    // No ship answers -1 and not 0, because 0 could be taken for a valid choice; the current
    // weapon below does the same.
    return ship ? ship->repair_priority : -1;
}

int32_t player_ship_current_weapon(int32_t id)
{
    const upnship_instance* const ship = upnship_of(id);
    return ship ? ship->current_weapon : -1;
}

int32_t player_ship_gated_out(int32_t id)
{
    const upnship_instance* const ship = upnship_of(id);
    return ship && ship->gated_out ? 1 : 0;
}

int32_t* player_ship_engine_sound(int32_t id)
{
    upnship_instance* const ship = upnship_of(id);
    // Points into the ship's record, so it is good only while the ship lives and should not be
    // kept. The value behind it turns 0 when the loop is stopped or the ship dies.
    return ship ? &ship->engine_sound : nullptr;
}

int32_t* player_ship_boost_sound(int32_t id)
{
    upnship_instance* const ship = upnship_of(id);
    return ship ? &ship->boost_sound : nullptr;
}

// Clears the symbols along with the flight values, so upnship_declare_class must run again before
// a ship is used; upnship_class itself is left as it is.
void upnship_reset_for_tests() { upn = UpnshipState{}; }
