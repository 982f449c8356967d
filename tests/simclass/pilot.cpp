// A plain attacking pilot for the player's ship (see pilot.h).
#include "pilot.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/base/symbol.h"
#include "engine/input/vbutton.h"
#include "engine/objects/object.h"
#include "engine/world/world.h"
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

int32_t mission_status()
{
    const object_handle* const handle = object_handle_of(gamecon_id);
    return handle ? static_cast<const gamecon_instance*>(handle->instance)->status : MISSION_IN_PROGRESS;
}

// Turns the nose toward the target a key at a time (left or right, up or down while it lies more than
// about four degrees off); the answer is whether the target lies ahead within the gun's cone of about
// seven degrees.
bool steer_at_target(const upnship_instance* ship)
{
    pilot_release();
    const base_instance* const target = base_of(player_target_id);
    if (!target)
        return false;
    const Vector3 between = {target->position.x - ship->position.x, target->position.y - ship->position.y,
                             target->position.z - ship->position.z};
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
    if (frame % retarget_frames == 0 || !base_of(player_target_id))
        hud_pick_target(PICK_ENEMY);
    const bool aimed = steer_at_target(ship);
    if (!pulling_up(ship) && aimed)
        send_message1(player_ship_id, getsym("fire"), 0);
}
