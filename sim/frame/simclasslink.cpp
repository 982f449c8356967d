// The flight's entry points into the sim object classes.
#include "sim/frame/simclasslink.h"

// Holds the class order and gives the function table its do-nothing defaults. The frame code calls
// through sim_class_link without testing most pointers, so each default returns a value its
// callers read as nothing there or nothing wrong. A static object applies the defaults at program
// start, and simclasslink_reset puts them back on request. In the list a parent stands before its
// children; Mobile and World have no entry here and must come from elsewhere.
const SimClassEntry sim_class_order[SIM_CLASS_COUNT] = {
    {"owmobile", "Mobile"},
    {"owobject", "owmobile"},
    {"viewobj", "owmobile"},
    {"Chasecam", "owmobile"},
    {"Bang", "owobject"},
    {"gate", "owobject"},
    {"projectile", "owobject"},
    {"stardust", "owmobile"},
    {"wreckage", "owobject"},
    {"explode", "owmobile"},
    {"Anim_Billboard", "owobject"},
    {"cage", "owobject"},
    {"bullet", "projectile"},
    {"rocket", "projectile"},
    {"missile", "projectile"},
    {"harpcapt", "projectile"},
    {"landmine", "owobject"},
    {"active", "owobject"},
    {"scenery", "owobject"},
    {"building", "active"},
    {"space_station", "active"},
    {"pirate_base", "space_station"},
    {"turret", "active"},
    {"rotatingturret", "turret"},
    {"vehicle", "active"},
    {"ship", "active"},
    {"innership", "ship"},
    {"fighter", "innership"},
    {"transport", "innership"},
    {"destroyer", "innership"},
    {"wingman", "innership"},
    {"tank", "vehicle"},
    {"alien", "active"},
    {"alien_fighter", "alien"},
    {"alien_transport", "alien"},
    {"alien_slugger", "alien"},
    {"alien_slider", "alien"},
    {"alien_thunderer", "alien_fighter"},
    {"gobbler", "alien"},
    {"mother", "alien"},
    {"appendage", "owmobile"},
    {"app_component", "appendage"},
    {"app_flare", "appendage"},
    {"app_sound", "appendage"},
    {"app_shadow", "appendage"},
    {"app_strobe", "appendage"},
    {"app_hardpoint", "appendage"},
    {"app_light", "appendage"},
    {"decoy", "active"},
    {"hemi_hardpoint", "app_hardpoint"},
    {"controller", "owmobile"},
    {"team", "controller"},
    {"wave", "controller"},
    {"formation", "controller"},
    {"camera", "owmobile"},
    {"gamecon", "World"},
    {"upnship", "ship"},
};

namespace {
void declare_nothing() {}
void nothing() {}
// Handle 0 means no sample, so gate_in skips the arrival sound when it gets this answer.
int32_t no_effect(const char*) { return 0; }
int32_t no_ship(uint16_t, ListNode*) { return 0; }
// A shake of 0 makes sim_place_viewer use the camera's matrix unchanged.
int32_t no_shake(int32_t) { return 0; }
// A ship without cloak, stealth or sensors.
int32_t no_ship_rating(int32_t) { return 0; }
int32_t no_object() { return 0; }
int32_t no_camera(const char*, int32_t, int32_t, int32_t, const int32_t*, const int32_t*) { return 0; }
int32_t no_viewer(int32_t) { return 0; }
int32_t no_gate(int32_t, int32_t, int32_t) { return 0; }
// The default cannot be 0 here, because status 0 means a failed mission.
constexpr int32_t status_in_progress = 2;
int32_t in_progress(int32_t) { return status_in_progress; }
int32_t no_number(int32_t) { return 0; }
// Only a negative status means damage, so 0 reports the system as working.
int32_t system_working(int32_t, int32_t) { return 0; }
// Items count from 0, where 0 is already a system, so none has to be -1.
constexpr int32_t no_priority = -1;
int32_t no_repair_priority(int32_t) { return no_priority; }
// Weapon 0 is a real selection, so none is again -1.
constexpr int32_t no_weapon = -1;
int32_t no_current_weapon(int32_t) { return no_weapon; }
ListNode* no_hardpoints(int32_t) { return nullptr; }
upnship_instance* no_ship_record(int32_t) { return nullptr; }
// Returning 0 tells the caller that out was not written and its pointers must not be used.
int32_t no_unit(int32_t, SimUnitFields*) { return 0; }
int32_t no_shooter(int32_t) { return 0; }
}  // namespace

SimClassLink sim_class_link = {};

void simclasslink_reset()
{
    // Each class slot gets a callable function, so the declarations can run down the whole order
    // without a null test.
    for (auto& declare : sim_class_link.declare)
        declare = declare_nothing;
    sim_class_link.ow_sound_init = nothing;
    sim_class_link.named_effect = no_effect;
    sim_class_link.update_lights = nothing;
    sim_class_link.new_player_ship = no_ship;
    sim_class_link.ship_shake = no_shake;
    sim_class_link.ship_cloak_on = no_ship_rating;
    sim_class_link.ship_stealth_rating = no_ship_rating;
    sim_class_link.ship_sensor_bonus = no_ship_rating;
    sim_class_link.new_gamecon = no_object;
    sim_class_link.new_camera = no_camera;
    sim_class_link.get_chasecam = no_object;
    sim_class_link.new_viewobj = no_viewer;
    sim_class_link.new_gate = no_gate;
    sim_class_link.stop_engine_sound = nothing;
    sim_class_link.silence_attached_sounds = nothing;
    sim_class_link.mission_status = in_progress;
    sim_class_link.wingman_fate = no_number;
    sim_class_link.ship_max_speed = no_number;
    sim_class_link.ship_passed_exit_gate = no_number;
    sim_class_link.ship_system_status = system_working;
    sim_class_link.ship_repair_priority = no_repair_priority;
    sim_class_link.ship_current_weapon = no_current_weapon;
    sim_class_link.ship_record = no_ship_record;
    sim_class_link.unit_hardpoints = no_hardpoints;
    sim_class_link.sound_load = no_effect;
    sim_class_link.unit_fields = no_unit;
    sim_class_link.shooter_of = no_shooter;
    // Fire kinds differ from the entries above: null marks a kind without a function, so a caller
    // must test the pointer before firing.
    for (auto& fire : sim_class_link.fire_functions)
        fire = nullptr;
    sim_class_link.scatter_stardust = nothing;
}

namespace {
// The table is never empty: until the classes' library fills it, it holds the do-nothing entries.
struct LinkStart {
    // A reset overwrites whatever was filled in before, so the classes' own functions have to be
    // set after it.
    LinkStart() { simclasslink_reset(); }
};
const LinkStart link_start;
}  // namespace
