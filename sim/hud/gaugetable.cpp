// The HUD's gauge table: the callbacks of each gauge type a layout slot can name.
#include "sim/hud/gaugetable.h"

#include "sim/hud/flightgauges.h"
#include "sim/hud/gaugekit.h"
#include "sim/hud/groundgauge.h"
#include "sim/hud/gunsight.h"
#include "sim/hud/hudladder.h"
#include "sim/hud/hudlayout.h"
#include "sim/hud/markers.h"
#include "sim/hud/radar.h"
#include "sim/hud/shipstatus.h"
#include "sim/hud/targetview.h"

namespace {
constexpr HudGaugeType gauge_types[] = {
    {4, radar_init, radar_front_draw, radar_release},                       // front radar
    {5, radar_init, radar_rear_draw, radar_release},                        // rear radar
    {6, nullptr, radar_scope_draw, nullptr},                                // radar scope
    {7, damage_diagram_init, damage_diagram_draw, damage_diagram_release},  // own-ship damage diagram
    {8, nullptr, sensor_sweep_draw, nullptr},                               // sensor sweep
    {9, target_view_init, target_view_draw, target_view_release},           // target view
    {10, power_gauge_init, power_gauge_draw, power_gauge_release},          // power distribution
    {11, altimeter_init, altimeter_draw, altimeter_release},                // altimeter
    {12, cloak_gauge_init, cloak_gauge_draw, cloak_gauge_release},          // cloak charge
    {13, attitude_ball_init, attitude_ball_draw, attitude_ball_release},    // attitude ball
    {14, weapon_panel_init, weapon_panel_draw, weapon_panel_release},       // weapon panel
    {15, ground_map_init, ground_map_draw, ground_map_release},             // ground map
    {101, contact_boxes_init, contact_boxes_draw, nullptr},                 // contact boxes and lead indicator
    {102, direction_arrows_init, direction_arrows_draw, nullptr},           // direction arrows
    {103, ammo_ring_init, ammo_ring_draw, ammo_ring_release},               // ammunition ring
    {104, central_ladder_init, central_ladder_draw, nullptr},               // pitch ladder
    {105, altitude_tape_init, altitude_tape_draw, nullptr},                 // altitude tape
    {106, nullptr, speed_bars_draw, nullptr},                               // speed bars
    {107, gunsight_init, gunsight_draw, gunsight_release},                  // gunsight
    {108, readout_init, readout_draw, nullptr},                             // shields, power and target readout
};
}  // namespace

const HudGaugeType* hud_gauge_type(int32_t type)
{
    for (const HudGaugeType& entry : gauge_types)
        if (entry.type == type)
            return &entry;
    return nullptr;
}

void hud_gauges_reset()
{
    radar_reset();
    markers_reset();
    shipstatus_reset();
    groundgauge_reset();
    targetview_reset();
    gauge_text_ops_reset();
}
