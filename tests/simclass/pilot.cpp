// A plain attacking pilot for the player's ship (see pilot.h).
#include "pilot.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdlib>

#include "engine/base/symbol.h"
#include "engine/input/vbutton.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "graphics/terrain/terrain.h"
#include "math/fixmath.h"
#include "sim/control/fltcont.h"
#include "sim/frame/simglobals.h"
#include "sim/ground/owground.h"
#include "sim/hud/hudtarget.h"
#include "simclass/control/gamecon.h"
#include "simclass/player/upnship.h"

namespace {
// The pilot looks for the nearest enemy again every second.
constexpr int retarget_frames = 50;
// Over a moon the pilot pulls up while sinking below this height above the ground (world units).
constexpr int64_t pull_up_height = 250 * 1024;
constexpr int steering_keys[] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN};
// A target standing on a moon's ground lies less than this above it (world units).
constexpr int64_t ground_unit_height = 60 * 1024;
// The ground attack's run: closer than too_close (horizontally) the pilot flies off, out to run_in,
// climbing to run_height above the target's ground, and turns to dive at it from there.
constexpr int64_t too_close = 400 * 1024;
constexpr int64_t run_in = 1500 * 1024;
constexpr int64_t run_height = 550 * 1024;

// A small target on the ground is aimed at more finely than a ship (in 1/65536 of the distance ahead):
// a key is held while the nose will lie more than a fifth of a degree off, and the gun fires while it
// lies within about a third of a degree; the nose is judged five frames on.
constexpr int64_t aim_slack = 256;
constexpr int64_t aim_cone = 400;
constexpr int64_t aim_lead_frames = 5;

// Over a moon with no enemy in sight the pilot turns back once this far (horizontally) from where he
// started, over the mine, where the raiders come.
constexpr int64_t patrol_reach = 1500 * 1024;

struct Pilot {
    Vector3 start{};            // where the ship was when the attack began
    bool running_out = false;   // flying off from a target on the ground for a new run at it
    bool aimed_before = false;  // the fine aim's errors of the last frame are known
    int64_t error_x = 0;
    int64_t error_y = 0;
};
Pilot pilot;

int32_t mission_status()
{
    const object_handle* const handle = object_handle_of(gamecon_id);
    return handle ? static_cast<const gamecon_instance*>(handle->instance)->status : MISSION_IN_PROGRESS;
}

// Lets go of the keys and turns the nose toward a point; the answer is whether the point lies ahead within
// the gun's cone.
bool steer_at(const upnship_instance* ship, const Vector3& point)
{
    pilot_release();
    return pilot_steer_toward(ship, point);
}

// The fine aim at a small target on the ground: the ship keeps turning a moment after a key is let go,
// so the pilot judges where the nose will be a few frames on (from how the error changed since the
// last frame) and holds a key only while that still lies off the target, as a player taps the arrows
// on a long run-in. The answer is whether the point lies within the fine cone.
bool aim_at(const upnship_instance* ship, const Vector3& point)
{
    pilot_release();
    const Vector3 between = {point.x - ship->position.x, point.y - ship->position.y, point.z - ship->position.z};
    Vector3 local{};
    matrix_untransform_vector(&between, &local, ship->matrix);
    if (local.z <= 0) {
        pilot.aimed_before = false;
        return steer_at(ship, point);
    }
    // Errors in 1/65536 of the distance ahead.
    const int64_t error_x = int64_t{local.x} * 65536 / local.z;
    const int64_t error_y = int64_t{local.y} * 65536 / local.z;
    const int64_t coming_x = pilot.aimed_before ? error_x + aim_lead_frames * (error_x - pilot.error_x) : error_x;
    const int64_t coming_y = pilot.aimed_before ? error_y + aim_lead_frames * (error_y - pilot.error_y) : error_y;
    pilot.error_x = error_x;
    pilot.error_y = error_y;
    pilot.aimed_before = true;
    if (coming_x > aim_slack)
        vbutton_set_state(KEY_RIGHT, 1);
    else if (coming_x < -aim_slack)
        vbutton_set_state(KEY_LEFT, 1);
    if (coming_y > aim_slack)
        vbutton_set_state(KEY_DOWN, 1);
    else if (coming_y < -aim_slack)
        vbutton_set_state(KEY_UP, 1);
    return std::abs(error_x) < aim_cone && std::abs(error_y) < aim_cone;
}

int64_t horizontal_distance(const Vector3& a, const Vector3& b)
{
    return static_cast<int64_t>(std::hypot(double(a.x) - b.x, double(a.z) - b.z));
}

// Flies off from a target on the ground, level with it and out to the run-in distance, climbing to
// the height of a shallow dive.
void run_out_from(const upnship_instance* ship, const base_instance* target, int64_t away)
{
    const double scale = double(run_in) / double(std::max<int64_t>(away, 1));
    const int64_t ground = ground_height_at(target->position.x, target->position.z);
    const Vector3 off = {static_cast<int32_t>(ship->position.x + (ship->position.x - target->position.x) * scale),
                         static_cast<int32_t>(std::min<int64_t>(ground + run_height, INT32_MAX)),
                         static_cast<int32_t>(ship->position.z + (ship->position.z - target->position.z) * scale)};
    steer_at(ship, off);
}

// A target on a moon's ground (a turret, a tank) cannot be shot from straight above: the pilot pulls
// up before his nose finds it and would circle over it. Come too close, he flies off for a new run,
// then turns and dives at the middle of the target with the fine aim. The answer is whether the target
// lies in the gun's cone.
bool attack_on_ground(const upnship_instance* ship, const base_instance* target)
{
    const int64_t away = horizontal_distance(ship->position, target->position);
    if (away < too_close)
        pilot.running_out = true;
    else if (away > run_in)
        pilot.running_out = false;
    if (pilot.running_out) {
        pilot.aimed_before = false;
        run_out_from(ship, target, away);
        return false;
    }
    const world_instance* const body = world_of(player_target_id);
    Vector3 middle = target->position;
    if (body)
        middle.y += body->centre_height;
    return aim_at(ship, middle);
}

bool on_ground(const base_instance* target)
{
    return surface_mission &&
           int64_t{target->position.y} - ground_height_at(target->position.x, target->position.z) < ground_unit_height;
}

// With no enemy in sight the pilot flies on; over a moon he keeps near the mine he started over, turning
// back to it when he has gone too far.
void patrol(const upnship_instance* ship)
{
    pilot_release();
    pilot.aimed_before = false;
    if (surface_mission && horizontal_distance(ship->position, pilot.start) > patrol_reach)
        steer_at(ship, pilot.start);
}

// Steers at the target; the answer is whether it lies in the gun's cone.
bool steer_at_target(const upnship_instance* ship)
{
    const base_instance* const target = base_of(player_target_id);
    if (!target) {
        patrol(ship);
        return false;
    }
    if (on_ground(target))
        return attack_on_ground(ship, target);
    pilot.running_out = false;
    pilot.aimed_before = false;
    return steer_at(ship, target->position);
}

// Over a moon's ground a dive at a target on the ground ends in the hills: sinking low, the pilot pulls
// the nose up (the down arrow) and holds his fire until he climbs again.
bool pulling_up(const upnship_instance* ship)
{
    if (!surface_mission || ship->velocity.y >= 0)
        return false;
    const int64_t height = int64_t{ship->position.y} - ground_height_at(ship->position.x, ship->position.z);
    if (height >= pull_up_height)
        return false;
    vbutton_set_state(KEY_UP, 0);
    vbutton_set_state(KEY_DOWN, 1);
    return true;
}
}  // namespace

// Turns the nose toward a point a key at a time (left or right, up or down while it lies more than
// about four degrees off); the answer is whether the point lies ahead within the gun's cone of about
// seven degrees.
bool pilot_steer_toward(const upnship_instance* ship, const Vector3& point)
{
    const Vector3 between = {point.x - ship->position.x, point.y - ship->position.y, point.z - ship->position.z};
    Vector3 local{};
    matrix_untransform_vector(&between, &local, ship->matrix);
    const int64_t ahead = std::max(local.z, 0);
    const int64_t slack = ahead / 16 + 1;
    if (local.x > slack)
        vbutton_set_state(KEY_RIGHT, 1);
    else if (local.x < -slack)
        vbutton_set_state(KEY_LEFT, 1);
    if (local.y > slack)
        vbutton_set_state(KEY_DOWN, 1);
    else if (local.y < -slack)
        vbutton_set_state(KEY_UP, 1);
    return local.z > 0 && std::abs(int64_t{local.x}) < ahead / 8 && std::abs(int64_t{local.y}) < ahead / 8;
}

void pilot_release()
{
    for (const int key : steering_keys)
        vbutton_set_state(key, 0);
}

void pilot_attack(int frame)
{
    const upnship_instance* const ship = upnship_of(player_ship_id);
    if (!ship || ship->death_timer || ship->exit_gate) {
        pilot_release();
        return;
    }
    // Won: out through a gate (refused while the jump drive is damaged, so asked again).
    if (mission_status() == MISSION_SUCCEEDED) {
        pilot_release();
        send_message0(player_ship_id, getsym("gate_out"));
        return;
    }
    if (frame == 0)
        pilot = Pilot{ship->position};
    if (frame % retarget_frames == 0 || !base_of(player_target_id))
        hud_pick_target(PICK_ENEMY);
    const bool aimed = steer_at_target(ship);
    if (!pulling_up(ship) && aimed)
        send_message1(player_ship_id, getsym("fire"), 0);
}
