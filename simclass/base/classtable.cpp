// The sim classes' declarations in the mission start's order, and the link that hands the flight
// the classes' entry points.
#include "simclass/base/classtable.h"

#include <string_view>
#include <utility>

#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/utils/readdata.h"
#include "sim/frame/simclasslink.h"
#include "sim/mission/placelink.h"
#include "simclass/alien/alien.h"
#include "simclass/alien/mother.h"
#include "simclass/alien/carrier.h"
#include "simclass/alien/slugger.h"
#include "simclass/alien/alienfighter.h"
#include "simclass/appendage/appendage.h"
#include "simclass/appendage/appsound.h"
#include "simclass/appendage/component.h"
#include "simclass/appendage/flare.h"
#include "simclass/appendage/hardpoint.h"
#include "simclass/appendage/lights.h"
#include "simclass/appendage/shadow.h"
#include "simclass/appendage/strobe.h"
#include "simclass/base/active.h"
#include "simclass/base/owmobile.h"
#include "simclass/base/owobject.h"
#include "simclass/camera/camera.h"
#include "simclass/camera/chasecam.h"
#include "simclass/camera/viewobj.h"
#include "simclass/control/controller.h"
#include "simclass/control/formation.h"
#include "simclass/control/gamecon.h"
#include "simclass/control/team.h"
#include "simclass/control/wave.h"
#include "simclass/ground/building.h"
#include "simclass/ground/scenery.h"
#include "simclass/ground/tank.h"
#include "simclass/ground/turret.h"
#include "simclass/ground/vehicle.h"
#include "simclass/munitions/bang.h"
#include "simclass/munitions/billboard.h"
#include "simclass/munitions/explode.h"
#include "simclass/munitions/gate.h"
#include "simclass/munitions/stardust.h"
#include "simclass/munitions/wreckage.h"
#include "simclass/munitions/cage.h"
#include "simclass/munitions/landmine.h"
#include "simclass/munitions/missile.h"
#include "simclass/munitions/munitions.h"
#include "simclass/munitions/projectile.h"
#include "simclass/player/decoy.h"
#include "simclass/player/upnship.h"
#include "simclass/ships/destroyer.h"
#include "simclass/ships/fighter.h"
#include "simclass/ships/innership.h"
#include "simclass/ships/ship.h"
#include "simclass/ships/transport.h"
#include "simclass/ships/wingman.h"
#include "simclass/sound/owsound.h"
#include "simclass/station/piratebase.h"
#include "simclass/station/station.h"

namespace {
template <int Index>
void declare_entry()
{
    declare_plain_class(Index);
}

template <int... Index>
void fill_declarations(std::integer_sequence<int, Index...>)
{
    ((sim_class_link.declare[Index] = declare_entry<Index>), ...);
}

// The classes that have their own declaration routine, in place of the plain declaration.
struct OwnDeclaration {
    const char* name;
    void (*declare)();
};
constexpr OwnDeclaration own_declarations[] = {
    {"owmobile", owmobile_declare_class},
    {"owobject", owobject_declare_class},
    {"viewobj", viewobj_declare_class},
    {"Chasecam", chasecam_declare_class},
    {"active", active_declare_class},
    {"gamecon", declare_gamecon_class},
    {"ship", declare_ship_class},
    {"innership", declare_innership_class},
    {"controller", declare_controller_class},
    {"team", declare_team_class},
    {"wave", declare_wave_class},
    {"formation", declare_formation_class},
    {"fighter", declare_fighter_class},
    {"upnship", upnship_declare_class},
    {"wingman", declare_wingman_class},
    {"decoy", decoy_declare_class},
    {"appendage", declare_appendage_class},
    {"app_component", declare_app_component_class},
    {"app_hardpoint", declare_app_hardpoint_class},
    {"hemi_hardpoint", declare_hemi_hardpoint_class},
    {"app_light", declare_app_light_class},
    {"app_strobe", declare_app_strobe_class},
    {"app_shadow", declare_app_shadow_class},
    {"app_sound", declare_app_sound_class},
    {"app_flare", declare_app_flare_class},
    {"camera", camera_declare_class},
    {"projectile", declare_projectile_class},
    {"cage", declare_cage_class},
    {"bullet", declare_bullet_class},
    {"rocket", declare_rocket_class},
    {"missile", declare_missile_class},
    {"harpcapt", declare_harpcapt_class},
    {"landmine", declare_landmine_class},
    {"Bang", declare_bang_class},
    {"Anim_Billboard", declare_anim_billboard_class},
    {"gate", declare_gate_class},
    {"explode", declare_explode_class},
    {"wreckage", declare_wreckage_class},
    {"stardust", declare_stardust_class},
    {"destroyer", declare_destroyer_class},
    {"transport", declare_transport_class},
    {"alien", declare_alien_class},
    {"mother", declare_mother_class},
    {"gobbler", declare_gobbler_class},
    {"alien_transport", declare_alien_transport_class},
    {"alien_slugger", declare_alien_slugger_class},
    {"alien_slider", declare_alien_slider_class},
    {"space_station", declare_space_station_class},
    {"pirate_base", declare_pirate_base_class},
    {"scenery", declare_scenery_class},
    {"building", declare_building_class},
    {"alien_fighter", declare_alien_fighter_class},
    {"alien_thunderer", declare_alien_thunderer_class},
    {"vehicle", declare_vehicle_class},
    {"tank", declare_tank_class},
    {"turret", declare_turret_class},
    {"rotatingturret", declare_rotatingturret_class},
};

gamecon_instance* controller_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    return handle && handle->klass == gamecon_class ? static_cast<gamecon_instance*>(handle->instance) : nullptr;
}

upnship_instance* player_ship_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    return handle && handle->klass == upnship_class ? static_cast<upnship_instance*>(handle->instance) : nullptr;
}

int32_t controller_status(int32_t id)
{
    const gamecon_instance* const controller = controller_of(id);
    return controller ? mission_status(controller) : MISSION_IN_PROGRESS;
}

int32_t controller_wingman_fate(int32_t id)
{
    const gamecon_instance* const controller = controller_of(id);
    return controller ? controller->wingman_fate : 0;
}

int32_t ship_max_speed(int32_t id)
{
    const upnship_instance* const ship = player_ship_of(id);
    return ship ? ship->max_speed : 0;
}

// Only combat units answer active_object.
ListNode* unit_hardpoints(int32_t id)
{
    return send_message0(id, getsym("active_object")) ? active_of(id)->hardpoints : nullptr;
}

int32_t appendage_offset_of(int32_t id, int32_t out[3])
{
    const appendage_instance* const a = appendage_of(id);
    if (!a)
        return 0;
    out[0] = a->offset.x;
    out[1] = a->offset.y;
    out[2] = a->offset.z;
    return 1;
}

// The fields of a live object of class active or one of its descendants.
int32_t active_unit_fields(int32_t id, SimUnitFields* out)
{
    const object_handle* const handle = object_handle_of(id);
    const class_record* klass = handle ? handle->klass : nullptr;
    while (klass && klass != active_class())
        klass = klass->parent;
    if (!klass || !active_class())
        return 0;
    active_instance* const unit = active_of(id);
    *out = {&unit->team, &unit->order, &unit->order_arg, &unit->primary, &unit->hardpoints, &unit->targets};
    return 1;
}

void fill_own_declarations()
{
    for (const OwnDeclaration& own : own_declarations)
        for (int i = 0; i < SIM_CLASS_COUNT; ++i)
            if (std::string_view(sim_class_order[i].name) == own.name)
                sim_class_link.declare[i] = own.declare;
}
}  // namespace

void declare_plain_class(int index)
{
    const SimClassEntry& entry = sim_class_order[index];
    class_record* const parent = find_class(entry.parent);
    if (!parent || !new_class(sizeof(class_record), entry.name, parent->instance_size, parent))
        stop("%s %d", __FILE__, __LINE__);
}

void simclass_link_install()
{
    fill_declarations(std::make_integer_sequence<int, SIM_CLASS_COUNT>());
    fill_own_declarations();
    sim_class_link.ow_sound_init = ow_sound_init;
    sim_class_link.named_effect = ow_sound_named_effect;
    sim_class_link.update_lights = update_lights;
    sim_class_link.silence_attached_sounds = silence_app_sounds;
    sim_class_link.new_player_ship = new_player_ship;
    sim_class_link.ship_shake = player_ship_shake;
    sim_class_link.ship_cloak_on = player_ship_cloak_on;
    sim_class_link.ship_stealth_rating = player_ship_stealth_rating;
    sim_class_link.ship_sensor_bonus = player_ship_sensor_bonus;
    sim_class_link.new_gamecon = new_gamecon;
    sim_class_link.new_camera = new_camera;
    sim_class_link.get_chasecam = get_chasecam;
    sim_class_link.new_viewobj = new_viewobj;
    sim_class_link.new_gate = new_gate;
    sim_class_link.scatter_stardust = spawn_stardust;
    sim_class_link.stop_engine_sound = ow_sound_stop_engine;
    sim_class_link.mission_status = controller_status;
    sim_class_link.wingman_fate = controller_wingman_fate;
    sim_class_link.ship_max_speed = ship_max_speed;
    sim_class_link.ship_passed_exit_gate = player_ship_gated_out;
    sim_class_link.unit_hardpoints = unit_hardpoints;
    sim_class_link.appendage_offset = appendage_offset_of;
    sim_class_link.ship_system_status = player_ship_system_status;
    sim_class_link.ship_repair_priority = player_ship_repair_priority;
    sim_class_link.ship_record = upnship_of;
    sim_class_link.ship_current_weapon = player_ship_current_weapon;
    place_link.place_player_ship = place_player_ship;
    place_link.create_team = create_team;
    place_link.new_wave = new_wave;
    place_link.new_formation = new_formation;
    place_link.new_wingman = new_wingman;
    place_link.set_building_base = set_building_base;
    sim_class_link.sound_load = ow_sound_load;
    sim_class_link.unit_fields = active_unit_fields;
    sim_class_link.shooter_of = shooter_of;
    sim_class_link.fire_functions[FIRE_ROTARY] = fire_nothing;
    sim_class_link.fire_functions[FIRE_SCATTER] = fire_bullet_spread;
    sim_class_link.fire_functions[FIRE_GUN] = fire_bullet;
    sim_class_link.fire_functions[FIRE_ROCKET] = fire_rocket;
    sim_class_link.fire_functions[FIRE_MISSILE] = fire_missile;
    sim_class_link.fire_functions[FIRE_HARPCAPT] = fire_harpoon;
    place_link.unit[PLACE_LANDMINE] = place_landmine;
    place_link.unit[PLACE_DESTROYER] = new_destroyer;
    place_link.unit[PLACE_TRANSPORT] = new_transport;
    place_link.unit[PLACE_FIGHTER] = new_fighter;
    place_link.unit[PLACE_ALIEN] = place_alien;
    place_link.unit[PLACE_SPACE_STATION] = new_space_station;
    place_link.unit[PLACE_PIRATE_BASE] = place_pirate_base;
    place_link.unit[PLACE_TANK] = new_tank;
    place_link.unit[PLACE_TURRET] = place_turret;
    place_link.unit[PLACE_ROTATING_TURRET] = place_rotating_turret;
}
