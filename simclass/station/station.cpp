// Space stations: class space_station and what the pirate base shares with it.
#include "simclass/station/station.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objkind.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/screens/unittypes.h"
#include "game/shell/flightlink.h"
#include "game/utils/objdesc.h"
#include "graphics/view/view.h"
#include "sim/ai/firing.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "sim/ground/owground.h"
#include "sim/input/simacts.h"
#include "sim/mission/position.h"
#include "simclass/appendage/appsound.h"
#include "simclass/appendage/component.h"
#include "simclass/appendage/hardpoint.h"
#include "simclass/base/active.h"
#include "simclass/base/owshape.h"
#include "simclass/ground/scenery.h"
#include "simclass/munitions/bang.h"
#include "simclass/ships/aiunit.h"
#include "simclass/ships/destroyer.h"
#include "simclass/ships/escorts.h"
#include "simclass/ships/innership.h"

namespace {
constexpr int32_t METRE_UNITS = 1024;
constexpr int32_t TEAM_PIRATES = 3;
constexpr const char* PIRATE_SUFFIX = "pa.fsd";
constexpr const char* OTHER_SUFFIX = "ca.fsd";
constexpr const char* PIRATE_RUIN = "sspapd.fsd";
constexpr const char* OTHER_RUIN = "sspacd.fsd";

// Creation: the rethink counter a station starts with.
constexpr uint32_t STATION_RETHINK_AT_START = 15;
constexpr int32_t ENGINE_LOOPS = 1;

// The station step re-scores its targets when rethink passes 15 after 2 s, or after 4 s in any case.
constexpr uint32_t RETHINK_LIMIT = 15;
constexpr uint32_t RETHINK_SOON_MS = 2000;
constexpr uint32_t RETHINK_LATE_MS = 4000;

// Death: the flash's colour and size.
constexpr int32_t DEATH_BANG_COLOUR = 1;
constexpr int32_t DEATH_BANG_SIZE = 16;

struct StationState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    Symbol* death = nullptr;
    Symbol* fire_permission = nullptr;
    Symbol* no_fire = nullptr;
    Symbol* player_kill = nullptr;
    Symbol* update = nullptr;
};
StationState stations;

int32_t item_id(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

int32_t clamp32(int64_t v)
{
    return v > std::numeric_limits<int32_t>::max()   ? std::numeric_limits<int32_t>::max()
           : v < std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::min()
                                                     : static_cast<int32_t>(v);
}

std::vector<int32_t> ids_of(const ListNode* list)
{
    std::vector<int32_t> ids;
    if (list)
        for (const ListNode* node = list->next; node != list; node = node->next)
            ids.push_back(item_id(node->item));
    return ids;
}

const object_description* type_record(int32_t type) { return unit_type(UNIT_STATIONS, type); }

int32_t first_target(const active_instance* unit)
{
    return unit->targets && unit->targets->next != unit->targets ? item_id(unit->targets->next->item) : 0;
}

// ---- Hits.

// Every escort is told that the installation is under attack by the attacker.
void alarm_escorts(int32_t id, int32_t attacker)
{
    if (const station_instance* const unit = station_of(id))
        escorts_alarm(unit->escorts, id, attacker);
}

// The installation damage rule: the escorts are alarmed first, then the damage is taken. An
// installation already destroyed (strength 0 or less) still calls its escorts but takes no more.
int32_t station_hit(int32_t id, intptr_t attacker, intptr_t damage, intptr_t)
{
    if (!station_of(id))
        return 0;
    if (attacker == id)
        return id;
    call_inherited2(stations.parent, id, attacker, damage);
    station_instance* unit = station_of(id);
    if (!unit)
        return 0;
    if (attacker != 0 && game_ticks - unit->last_alarm > STATION_ALARM_INTERVAL) {
        unit->last_alarm = game_ticks;
        unit->last_attacker = shooter_of(static_cast<int32_t>(attacker));
        alarm_escorts(id, unit->last_attacker);
        if (!(unit = station_of(id)))
            return 0;
    }
    if (unit->strength <= 0)
        return 0;
    unit->strength = clamp32(int64_t{unit->strength} - damage);
    if (unit->strength > 0)
        return 0;
    if (player_ship_id != 0 && shooter_of(static_cast<int32_t>(attacker)) == player_ship_id)
        send_message1(gamecon_id, stations.player_kill, id);
    send_message0(id, stations.death);
    return 1;
}

int32_t station_escort(int32_t id, intptr_t escort, intptr_t, intptr_t)
{
    station_instance* const unit = station_of(id);
    if (!unit)
        return 0;
    escorts_add(&unit->escorts, escort);
    return id;
}

int32_t station_get_attacker(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const station_instance* const unit = station_of(id);
    return unit ? unit->last_attacker : 0;
}

int32_t station_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    station_instance* const unit = station_of(id);
    if (!unit)
        return 0;
    escorts_forget(&unit->escorts);
    return call_inherited0(stations.parent, id);
}

// ---- The step.

// On a moon's surface a station placed without a height floats at a height of the stations' range.
void float_above_surface(station_instance* unit)
{
    if (!surface_mission || unit->position.y > 0)
        return;
    const PositionTable& table = position_table();
    world_position_edit(unit)->y =
        clamp32(int64_t{random_in_range(table.station_min, table.station_max)} * METRE_UNITS);
    if (unit->draw_state)
        view_move_element(unit->draw_state, &unit->position, unit->matrix);
}

bool time_to_rethink(const station_instance* unit)
{
    return (unit->rethink > RETHINK_LIMIT && unit->age > RETHINK_SOON_MS) || unit->age > RETHINK_LATE_MS;
}

// One member of the formation fires at the player at a time: a station asks its controller before it
// fires at the player's ship and fires nothing when refused; it gives the permission back whenever it
// did not fire at the player, so that no station keeps it for good. A station that may fire moves its
// hardpoints on before it fires; they move on again with the other appendages, so an installation's
// weapons come round twice as fast as the same weapons on a ship.
void fire_at_targets(int32_t id)
{
    const station_instance* const unit = station_of(id);
    if (!unit || !unit->hardpoints)
        return;
    const int32_t parent = unit->parent;
    const bool at_player = player_ship_id != 0 && first_target(unit) == player_ship_id;
    if (at_player && !send_message1(parent, stations.fire_permission, id))
        return;
    station_update_hardpoints(id);
    if (!station_of(id))
        return;
    const int32_t fired = send_message1(id, sim_selector(SEL_FIRE), 0);
    if (!at_player || !fired)
        send_message1(parent, stations.no_fire, id);
}

int32_t station_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!station_of(id))
        return 0;
    call_inherited0(stations.parent, id);
    station_instance* unit = station_of(id);
    if (!unit)
        return 0;
    float_above_surface(unit);
    if (time_to_rethink(unit)) {
        firing_choose_targets(id);
        if (!(unit = station_of(id)))
            return 0;
        unit->rethink = 0;
        unit->age = 0;
    }
    fire_at_targets(id);
    station_update_appendages(id);
    return id;
}

// ---- Fittings, name, death.

int32_t station_initialise(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const station_instance* const unit = station_of(id);
    if (!unit)
        return 0;
    const object_description* const type = type_record(unit->type_index);
    if (!type)
        return id;
    aiunit_fit_hardpoints(id, type, HARDPOINT_KIND_FIXED);
    station_fit_components(id, type);
    // The engine sample is loaded here (the sound cache keeps it for the mission): an attached
    // sound without a loaded sample would be silent.
    if (const int32_t sample = capital_engine_sample(type))
        new_app_sound(id, sample, effects_volume, ENGINE_LOOPS);
    return id;
}

int32_t station_get_class_name(int32_t id, intptr_t buffer, intptr_t, intptr_t)
{
    const station_instance* const unit = station_of(id);
    if (!unit)
        return 0;
    aiunit_write_class_name(buffer, STATION_CLASS_NAME_SIZE, type_record(unit->type_index));
    return id;
}

// The space station's ruin, where the station was (in space it keeps the station's height).
void leave_ruin(int32_t id)
{
    const station_instance* const unit = station_of(id);
    if (const char* const name = unit ? station_ruin_name(unit->type_index, unit->team) : nullptr)
        new_ruin(name, id);
}

int32_t station_death(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const station_instance* const unit = station_of(id);
    if (!unit)
        return 0;
    const Vector3 flash = aiunit_flash_point(unit);
    new_bang(DEATH_BANG_COLOUR, &flash, nullptr, DEATH_BANG_SIZE);
    leave_ruin(id);
    aiunit_end(id);
    return id;
}
}  // namespace

// ---- Shared with the pirate base.

int32_t station_make(class_record* klass, int32_t parent, const int32_t position[3], const char* shape_name)
{
    const int32_t id = aiunit_new(klass, parent);
    station_instance* const unit = station_of(id);
    if (!unit)
        return 0;
    world_set_position(unit, {position[0], position[1], position[2]});
    // A missing shape leaves a half-made installation: it goes. Its file is looked for first (loading
    // a missing shape would stop the program); beyond the shape's range the draw state is none, which
    // is no fault.
    const bool found = shape_name && find_object_shape(shape_name);
    return aiunit_take_shape(id, found ? shape_name : nullptr) ? id : 0;
}

bool station_take_figures(int32_t id, const object_description* type, uint32_t rethink)
{
    station_instance* const unit = station_of(id);
    if (!unit || !type)
        return false;
    unit->strength = unit->value = clamp32(type->strength);
    unit->rethink = rethink;
    return aiunit_initialise(id);
}

void station_join_flight(int32_t id)
{
    if (const station_instance* const unit = station_of(id))
        innership_join_flight(id, unit->team, unit->parent);
}

void station_update_appendages(int32_t id)
{
    const station_instance* const unit = station_of(id);
    if (!unit)
        return;
    for (const int32_t appendage : ids_of(unit->appendages))
        send_message0(appendage, stations.update);
}

void station_update_hardpoints(int32_t id)
{
    const station_instance* const unit = station_of(id);
    if (!unit)
        return;
    for (const int32_t hardpoint : ids_of(unit->hardpoints))
        send_message0(hardpoint, stations.update);
}

void station_fit_components(int32_t id, const object_description* type)
{
    if (type)
        aiunit_fit_components(id, type, STATION_COMPONENT_STRENGTH);
}

int32_t station_units(int32_t metres) { return clamp32(int64_t{metres} * METRE_UNITS); }

// ---- The station.

bool station_shape_name(int32_t type, const char* shape, int32_t team, char* out, size_t size)
{
    if (!shape || !out || size == 0)
        return false;
    const char* const suffix = type != STATION_SPACE_STATION ? "" : team == TEAM_PIRATES ? PIRATE_SUFFIX : OTHER_SUFFIX;
    const int written = std::snprintf(out, size, "%s%s", shape, suffix);
    return written >= 0 && static_cast<size_t>(written) < size;
}

const char* station_ruin_name(int32_t type, int32_t team)
{
    if (type != STATION_SPACE_STATION)
        return nullptr;
    return team == TEAM_PIRATES ? PIRATE_RUIN : OTHER_RUIN;
}

int32_t new_space_station(int32_t type, int32_t parent, int32_t x, int32_t y, int32_t z)
{
    load_station_data();
    const object_description* const record = type_record(type);
    if (!record || !stations.klass)
        return 0;
    const int32_t team = send_message0(parent, sim_selector(SEL_GET_TEAM));
    char name[STATION_CLASS_NAME_SIZE];
    if (!station_shape_name(type, record->shape, team, name, sizeof name))
        return 0;
    const int32_t position[3] = {station_units(x),
                                 y == STATION_HEIGHT_FROM_SURFACE ? STATION_HEIGHT_FROM_SURFACE : station_units(y),
                                 station_units(z)};
    // The type is known before the shape is loaded: the half-made station's kill may ask for it.
    const int32_t id = station_make(stations.klass, parent, position, name);
    station_instance* const unit = station_of(id);
    if (!unit)
        return 0;
    unit->type_index = type;
    if (!station_take_figures(id, record, STATION_RETHINK_AT_START))
        return 0;
    station_join_flight(id);
    return id;
}

void declare_space_station_class()
{
    static constexpr UnitMethod methods[] = {
        {"update", 1, station_update},         {"destroy", 1, station_destroy},
        {"death", 1, station_death},           {"hit", 3, station_hit},
        {"initialise", 1, station_initialise}, {"get_class_name", 2, station_get_class_name},
        {"escort", 2, station_escort},         {"get_attacker", 1, station_get_attacker},
    };
    stations.klass =
        aiunit_declare_class("space_station", "active", sizeof(station_instance), methods, &stations.parent);
    stations.death = getsym("death");
    stations.fire_permission = getsym("fire_permission");
    stations.no_fire = getsym("no_fire");
    stations.player_kill = getsym("player_kill");
    stations.update = getsym("update");
}

class_record* space_station_class() { return stations.klass; }

station_instance* station_of(int32_t id)
{
    return static_cast<station_instance*>(object_instance_of_kind(id, stations.klass));
}

void station_reset_for_tests() { stations = StationState{}; }
