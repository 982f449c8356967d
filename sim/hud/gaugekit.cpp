// Shared pieces of the HUD's gauges: the team colours, distance dimming, the lock flash, the selected
// weapon's range, text placement in a panel and the translucent span mode of panel backgrounds.
#include "sim/hud/gaugekit.h"

#include <algorithm>

#include "engine/base/frameclock.h"
#include "game/utils/readdata.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "sim/ai/unitrecords.h"
#include "sim/frame/simglobals.h"
#include "sim/hud/draw2d.h"
#include "sim/hud/hudlayout.h"
#include "sim/hud/hudtarget.h"
#include "sim/text/simfont.h"

// White, white, violet, orange, yellow, green, azure, red.
const uint8_t hud_team_colours[HUD_TEAM_COUNT][4] = {
    {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 0, 127, 255}, {0, 120, 255, 255},
    {0, 255, 255, 255},   {0, 255, 0, 255},     {255, 127, 0, 255}, {0, 0, 255, 255},
};
const uint8_t hud_red[4] = {0, 0, 255, 255};
const uint8_t hud_yellow[4] = {0, 255, 255, 255};
const uint8_t hud_green[4] = {0, 255, 0, 255};
const uint8_t hud_white[4] = {255, 255, 255, 255};
// The gauges' text goes through these two entries. hud_text_box compares the draw entry with
// simfont_draw_text, so replacing it also makes that function report false.
GaugeTextOps gauge_text_ops = {simfont_draw_text, simfont_text_size};

namespace {
constexpr int blue = 0, red = 2, alpha = 3;
constexpr uint8_t opaque = 255;
// The renderer draws markers without dimming.
constexpr uint32_t caps_no_dimming = 0x2000;
// The render feature of translucent panel backgrounds.
constexpr uint32_t feature_translucent_panels = 0x8000;
constexpr int32_t span_translucent = 3;
constexpr int32_t span_opaque = 0;
constexpr int32_t sensor_system = 5;
// Weapon numbers 8 (projectile speed) and 9 (lifetime).
constexpr int weapon_speed = 7;
// The array index is one below the weapon number, here 8 for number 9.
constexpr int weapon_lifetime = 8;
constexpr int range_shift = 10;
constexpr uint32_t flash_period = 100;
constexpr int32_t flash_half = 50;

struct DimStep {
    int32_t below_m;
    int32_t percent;
};
// Must stay in ascending order of distance, because the search stops at the first limit above the
// distance.
constexpr DimStep marker_dimming[] = {{1000, 100}, {2000, 85}, {3000, 70}, {4000, 55}};
constexpr int32_t marker_dimming_far = 40;

void set_span(int32_t code)
{
    // The driver entry takes no argument, so the code goes into the shared variable before the
    // call. A driver without that entry just leaves the variable set.
    poly_alpha_code = code;
    if (driver_slots.drv_span_mode)
        driver_slots.drv_span_mode();
}
}  // namespace

const uint8_t* hud_team_colour(int32_t team)
{
    return team >= 0 && team < HUD_TEAM_COUNT ? hud_team_colours[team] : hud_white;
}

const uint8_t* hud_contact_colour(const hud_contact* contact)
{
    // A wingman_id of 0 means no wingman; without that test a contact with id 0 would turn white.
    // The contact itself must not be null.
    return wingman_id != 0 && contact->id == wingman_id ? hud_white : hud_team_colour(contact->team);
}

void hud_scale_colour(const uint8_t* colour, int32_t percent, uint8_t* out)
{
    // Covers blue, green and red and leaves alpha out: 200 at 85 percent becomes 170. Percentages
    // above 100 could pass 255 and wrap in the byte cast.
    for (int k = blue; k <= red; ++k)
        out[k] = static_cast<uint8_t>(colour[k] * percent / 100);
    out[alpha] = opaque;
}

void hud_dim_by_distance(const uint8_t* colour, int32_t distance_m, uint8_t* out)
{
    if (driver_caps & caps_no_dimming) {
        // Copies the alpha too, whereas the dimmed path sets it to 255.
        std::copy(colour, colour + 4, out);
        return;
    }
    int32_t percent = marker_dimming_far;
    // The limits are exclusive: 999 m gives 100 percent, 1000 m gives 85, and from 4000 m on the
    // far value of 40 stands.
    for (const DimStep& step : marker_dimming)
        if (distance_m < step.below_m) {
            percent = step.percent;
            break;
        }
    hud_scale_colour(colour, percent, out);
}

void hud_lock_flash(const uint8_t* colour, uint8_t* out)
{
    int32_t w = static_cast<int32_t>(game_ticks % flash_period);
    // Folds the count into a triangle wave that climbs from 0 to 50 and falls back, so the flash
    // has no jump when the period restarts.
    if (w > flash_half)
        w = static_cast<int32_t>(flash_period) - w;
    for (int k = blue; k <= red; ++k) {
        // Room is the distance to full brightness. At tick 75 w is 25, so a byte of 55 has room
        // 200, gains 25 x 200 / 50 = 100 and becomes 155; at w = 50 the colour is fully white.
        const int32_t room = opaque - colour[k];
        const int32_t step = (w * room / flash_half) & 0xFF;
        out[k] = static_cast<uint8_t>(colour[k] + std::min(step, room));
    }
    out[alpha] = opaque;
}

int32_t hud_selected_weapon(const upnship_instance* ship)
{
    // The result is used directly as an index into weapon_table, so a number outside it must end
    // here as -1.
    if (!ship || ship->current_weapon < 0 || ship->current_weapon >= WEAPON_COUNT)
        return -1;
    return ship->current_weapon;
}

uint32_t hud_weapon_range(const upnship_instance* ship)
{
    const int32_t weapon = hud_selected_weapon(ship);
    if (weapon < 0)
        return 0;
    const weapon_record& record = weapon_table[weapon];
    // The product is formed in 64 bits so it can't overflow before the shift. A speed of 2048 and
    // a lifetime of 500 give 1024000 >> 10 = 1000 m.
    return static_cast<uint32_t>((uint64_t{record.value[weapon_speed]} * record.value[weapon_lifetime]) >> range_shift);
}

int32_t hud_sensors_damaged(const upnship_instance* ship)
{
    // No ship counts as undamaged.
    return ship && ship->system_state[sensor_system] < 0 ? 1 : 0;
}

void hud_text(const char* text, int32_t x, int32_t y, const uint8_t* colour)
{
    gauge_text_ops.draw(text, x, y, hud_draw_context.text_font_kind, colour);
}

void hud_text_kind(const char* text, int32_t x, int32_t y, int32_t kind, const uint8_t* colour)
{
    gauge_text_ops.draw(text, x, y, kind, colour);
}

bool hud_text_box(const char* text, int32_t x, int32_t y, int32_t box[4])
{
    const HudDrawContext& c = hud_draw_context;
    // The tests run left to right, so box is left untouched when the text doesn't go straight to
    // the screen.
    return gauge_text_ops.draw == simfont_draw_text && c.point == draw2d_point && c.line == draw2d_line &&
           simfont_text_box(text, x, y, c.text_font_kind, box);
}

void hud_text_extent(const char* text, int32_t kind, int32_t* width, int32_t* height)
{
    // The size entry writes 16-bit values, hence the locals; they start at 0 in case it writes
    // nothing.
    int16_t w = 0, h = 0;
    gauge_text_ops.size(kind, text, &w, &h);
    *width = w;
    *height = h;
}

std::string hud_text_fitted(const char* text, int32_t kind, int32_t room, bool whole_words)
{
    std::string fitted = text ? text : "";
    // Measures through hud_text_extent, so the fitting follows whichever text entries are
    // installed.
    const auto fits = [&](const std::string& t) {
        int32_t width = 0, height = 0;
        hud_text_extent(t.c_str(), kind, &width, &height);
        return width <= room;
    };
    const auto trim = [&] {
        while (!fitted.empty() && fitted.back() == ' ')
            fitted.pop_back();
    };
    if (fits(fitted))
        return fitted;
    // Drops the last word, then looks for the new last space. With equal letter widths and room
    // for 11 letters, "ALPHA BETA GAMMA" becomes "ALPHA BETA". The search stops at the first word,
    // since a space at position 0 has no word before it.
    for (size_t space = fitted.rfind(' '); whole_words && space != std::string::npos && space > 0 && !fits(fitted);
         space = fitted.rfind(' ')) {
        fitted.erase(space);
        trim();
    }
    // Cuts letter by letter when words may be broken or when a single word is still too wide. It
    // ends at the empty string at the latest.
    while (!fitted.empty() && !fits(fitted)) {
        fitted.pop_back();
        trim();
    }
    return fitted;
}

void hud_text_centred(const char* text, int32_t x, int32_t m_x, int32_t y, int32_t kind, const uint8_t* colour)
{
    int32_t width = 0, height = 0;
    hud_text_extent(text, kind, &width, &height);
    // A text wider than the panel gives a negative offset and sticks out equally on both sides; 40
    // pixels in a panel of 100 start 30 in.
    gauge_text_ops.draw(text, x + (m_x - width) / 2, y, kind, colour);
}

void gauge_text_ops_reset() { gauge_text_ops = GaugeTextOps{simfont_draw_text, simfont_text_size}; }

void hud_span_translucent()
{
    // Without the feature the span mode isn't touched, while hud_span_opaque sets it in either
    // case, so callers can pair the two calls without asking first.
    if (features_effective & feature_translucent_panels)
        set_span(span_translucent);
}

void hud_span_opaque() { set_span(span_opaque); }

bool hud_panels_translucent() { return (features_effective & feature_translucent_panels) != 0; }
