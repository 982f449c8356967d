// The HUD's gauge table: the callbacks of each gauge type a layout slot can name.
#include "sim/hud/gaugetable.h"

#include "sim/hud/flightgauges.h"
#include "sim/hud/gunsight.h"
#include "sim/hud/hudladder.h"
#include "sim/hud/hudlayout.h"

namespace {
// The variant that loads a gauge's shared picture (the radars' polar form).
constexpr uint16_t sheet_variant = 0;
// The altimeter's form that draws from the second picture sheet.
constexpr uint16_t stuff_variant = 1;

// The gauges themselves draw nothing yet: each entry only keeps the shared pictures its type loads
// and frees, so layouts build, load and release as they will once the gauges draw.
void draw_nothing(void*, const HudAnchor&, uint16_t) {}
void init_nothing(uint16_t) {}
void release_nothing(uint16_t) {}

// Radars: the polar form loads the sheet as the radar surface kind.
void init_radar(uint16_t variant)
{
    if (variant == sheet_variant)
        hud_texture_load(HUD_SHEET_KIND_RADAR);
}
void init_sheet(uint16_t) { hud_texture_load(HUD_SHEET_KIND_PANEL); }
void release_sheet(uint16_t) { hud_texture_free(); }
void init_altimeter(uint16_t variant)
{
    if (variant == stuff_variant)
        hud_stuff_texture_load();
}
void release_altimeter(uint16_t variant)
{
    if (variant == stuff_variant)
        hud_stuff_texture_free();
}

constexpr HudGaugeType gauge_types[] = {
    {4, init_radar, draw_nothing, release_sheet},           // front radar
    {5, init_radar, draw_nothing, release_sheet},           // rear radar
    {6, nullptr, draw_nothing, nullptr},                    // radar scope
    {7, init_sheet, draw_nothing, release_sheet},           // own-ship damage diagram
    {8, nullptr, draw_nothing, nullptr},                    // sensor sweep
    {9, init_sheet, draw_nothing, release_nothing},         // target view: leaves the sheet loaded
    {10, init_nothing, draw_nothing, release_nothing},      // power distribution
    {11, init_altimeter, draw_nothing, release_altimeter},  // altimeter
    {12, init_nothing, draw_nothing, release_nothing},      // cloak charge
    {13, attitude_ball_init, attitude_ball_draw, attitude_ball_release},  // attitude ball
    {14, init_sheet, draw_nothing, release_sheet},          // weapon panel
    {15, init_nothing, draw_nothing, release_nothing},      // ground map
    {101, init_nothing, draw_nothing, nullptr},             // contact boxes and lead indicator
    {102, init_nothing, draw_nothing, nullptr},             // direction arrows
    {103, init_nothing, draw_nothing, release_nothing},     // ammunition ring
    {104, central_ladder_init, central_ladder_draw, nullptr},  // pitch ladder
    {105, init_nothing, draw_nothing, nullptr},             // altitude tape
    {106, nullptr, speed_bars_draw, nullptr},               // speed bars
    {107, gunsight_init, gunsight_draw, gunsight_release},  // gunsight
    {108, readout_init, readout_draw, nullptr},             // shields, power and target readout
};
}  // namespace

const HudGaugeType* hud_gauge_type(int32_t type)
{
    for (const HudGaugeType& entry : gauge_types)
        if (entry.type == type)
            return &entry;
    return nullptr;
}
