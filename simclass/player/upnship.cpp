// The player's ship.
#include "simclass/player/upnship.h"

#include "engine/base/frameclock.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/utils/readdata.h"
#include "sim/frame/simglobals.h"

class_record* upnship_class = nullptr;

namespace {
constexpr int32_t eject_window = 5000;
constexpr int hull_parameter = 3;  // number 4 of the ship record: the hull strength

upnship_instance* ship_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    return handle && handle->klass == upnship_class ? static_cast<upnship_instance*>(handle->instance) : nullptr;
}

int32_t update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    upnship_instance* const ship = ship_of(id);
    if (!ship)
        return 0;
    call_inherited0(upnship_class->parent, id);
    if (ship->eject_timer > 0) {
        const int32_t left = ship->eject_timer - static_cast<int32_t>(frame_ms);
        ship->eject_timer = left > 0 ? left : 0;
    }
    return id;
}

// A first command opens the eject window; a second one while it is open ejects.
int32_t eject(int32_t id, intptr_t, intptr_t, intptr_t)
{
    upnship_instance* const ship = ship_of(id);
    if (!ship || ship->leaving || ship->strength <= 0)
        return 0;
    if (ship->eject_timer <= 0) {
        ship->eject_timer = eject_window;
        return id;
    }
    send_message0(gamecon_id, getsym("player_eject"));
    return id;
}
}  // namespace

void upnship_declare_class()
{
    class_record* const parent = find_class("ship");
    upnship_class = parent ? new_class(sizeof(class_record), "upnship", sizeof(upnship_instance), parent) : nullptr;
    if (!upnship_class)
        stop("%s %d", __FILE__, __LINE__);
    declare_method(upnship_class, "update", 1, update);
    declare_method(upnship_class, "eject", 1, eject);
}

int32_t new_player_ship(uint16_t type, ListNode*)
{
    const int32_t id = upnship_class ? new_object(upnship_class) : 0;
    upnship_instance* const ship = ship_of(id);
    if (!ship)
        return 0;
    const uint32_t hull = type < PLAYER_SHIP_COUNT ? player_ships[type].param[hull_parameter] : 0;
    ship->strength = ship->value = static_cast<int32_t>(hull > 0 ? hull : 1);
    attach_object(id);
    replay_record_create(id);
    return id;
}

int32_t player_ship_shake(int32_t id)
{
    const upnship_instance* const ship = ship_of(id);
    return ship ? ship->shake : 0;
}

// No ship keeps engine sounds yet: there is no sound to stop.
int32_t* player_ship_engine_sound(int32_t) { return nullptr; }
int32_t* player_ship_boost_sound(int32_t) { return nullptr; }

// The ship carries no cloak and has no stealth or sensor rating yet: 0.
int32_t player_ship_cloak_on(int32_t) { return 0; }
int32_t player_ship_stealth_rating(int32_t) { return 0; }
int32_t player_ship_sensor_bonus(int32_t) { return 0; }
