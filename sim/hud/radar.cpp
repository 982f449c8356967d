// The HUD's radars: the front and rear radars in their polar and box styles, the radar scope and the
// ground map of surface missions. They plot the detected units among the contacts and mark the target.
#include "sim/hud/radar.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "engine/base/list.h"
#include "engine/objects/objtable.h"
#include "game/utils/gameimage.h"
#include "graphics/core/gfx.h"
#include "math/fixmath.h"
#include "sim/ai/unitrecords.h"
#include "sim/frame/simglobals.h"
#include "sim/ground/owground.h"
#include "sim/hud/draw2d.h"
#include "sim/hud/gaugekit.h"
#include "sim/hud/hudcore.h"
#include "sim/hud/hudtarget.h"
#include "sim/hud/keptpicture.h"
#include "sim/text/simtext.h"

sSurface* radar_grid_texture = nullptr;

namespace {
constexpr int16_t radar_hud_mode = 2;
constexpr uint16_t polar_style = 0;
constexpr uint16_t box_style = 1;
constexpr int32_t front_label = 39;
constexpr int32_t rear_label = 40;
// Contacts whose flags carry this bit are units: only they are plotted.
constexpr int32_t unit_flag = 4;
// The polar style: view positions are scaled down by this shift; one unit of radius per 2 degrees.
constexpr int view_shift = 12;
constexpr int32_t half_step = 182;
constexpr int32_t two_degrees = 364;
// Its background: the sheet's texel rectangle.
constexpr int32_t background_texels[4] = {0, 0, 97, 63};
// Screens wider than this plot blips as small rectangles.
constexpr uint32_t wide_screen = 500;
// The box style and the scope: their range, and the rounding and scale of their perspective.
constexpr int32_t box_range_m = 5000;
constexpr int64_t box_round = 2560000;
constexpr int64_t box_scale = 5120000;
constexpr const char* grid_file = "grid.sur";
constexpr uint16_t grid_kind = 5;
constexpr int32_t grid_size = 64;
// The ground map: a world offset is shifted right by 8 twice to become a panel percentage.
constexpr int map_shift = 8;
constexpr int32_t map_edge = 2;

struct DimStep {
    int32_t below_m;
    int32_t percent;
};
constexpr DimStep box_dimming[] = {{1000, 100}, {2000, 80}, {3000, 60}, {4000, 40}};
constexpr int32_t box_dimming_far = 20;

// A place and colour met in the thinning of the blips; none: a free slot.
struct SeenBlip {
    int32_t x = 0, y = 0;
    const uint8_t* colour = nullptr;
};

// A view position scaled down for the polar style and its bearing g about the view axis.
struct PolarBearing {
    int32_t sx, sy, sz, g;
};

// A contact a polar radar plots and its object.
struct PlottedContact {
    const hud_contact* contact;
    const owmobile_instance* object;
};

struct RadarState {
    int32_t half_x = 0;
    int32_t half_y = 0;
    // The polar style's blips of one radar in their order: corners (x0, y0, x1, y1) and colours.
    std::vector<int32_t> corners;
    std::vector<const uint8_t*> colours;
    // The open-addressed table of the blips' thinning.
    std::vector<SeenBlip> seen;
    // The polar style's walk of the contacts: every contact (walked once a gauge pass for both radars:
    // the gauges change no contact), then a radar's plotted ones with their objects.
    std::vector<const hud_contact*> walked;
    uint32_t walked_pass = 0;  // the gauge pass of the walk, 0 outside one
    std::vector<PlottedContact> plotted;
    std::vector<PolarBearing> bearings;  // the plotted ones' bearings, in the same order
    // The polar style's backgrounds, front and rear, as last drawn: the same every frame.
    KeptPicture backgrounds[2];
};
RadarState radar;

const HudDrawContext& ctx() { return hud_draw_context; }

bool plotted_unit(const hud_contact* c) { return c->detected && (c->flags & unit_flag); }

hud_contact* contact_of(const ListNode* node) { return static_cast<hud_contact*>(node->item); }

// The enemy position the chatter reads: the last contact of another team that a radar drew.
void note_enemy(upnship_instance* ship, const hud_contact* c)
{
    if (c->team != ship->team)
        ship->enemy_position = Vector3{c->view_x, c->view_y, c->view_z};
}

// The target's marker of the polar and box styles around (x, y).
void target_marker(int32_t x, int32_t y, const uint8_t* colour)
{
    const int32_t v = gfx_screen.width > wide_screen ? 1 : 0;
    ctx().fill_rect(x, y, x + 2, y + 1, colour);
    ctx().line(x - v - 2, y - 2, x - v - 2, y + v + 2, colour);
    ctx().line(x + v + 2, y - 2, x + v + 2, y + v + 2, colour);
    ctx().point(x - 2, y - 2, colour);
    ctx().point(x + 2, y - 2, colour);
    ctx().point(x - 2, y + v + 2, colour);
    ctx().point(x + 2, y + v + 2, colour);
}

// A blip of the polar style on a wide screen, a rectangle two pixels a side, gathered to be drawn after
// the walk.
void blip_gather(int32_t x, int32_t y, const uint8_t* colour)
{
    radar.corners.insert(radar.corners.end(), {x, y, x + 1, y + 1});
    radar.colours.push_back(colour);
}

// Leaves out every gathered blip that a later one repeats (same place, same colour): the blips' spans
// are opaque, so the later one leaves every pixel of both as drawing both would, whatever lies between
// them (the members of far formations crowd onto a few places). Kept blips stay in their order.
void blips_thin()
{
    std::vector<int32_t>& corners = radar.corners;
    std::vector<const uint8_t*>& colours = radar.colours;
    const size_t count = colours.size();
    size_t size = 16;
    while (size < 2 * count)
        size *= 2;
    std::vector<SeenBlip>& seen = radar.seen;
    seen.assign(size, SeenBlip{});
    for (size_t i = count; i-- > 0;) {
        const int32_t x = corners[4 * i], y = corners[4 * i + 1];
        const uint8_t* const colour = colours[i];
        size_t slot = (static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                       static_cast<uint32_t>(reinterpret_cast<uintptr_t>(colour) >> 2) * 83492791u) &
                      (size - 1);
        for (;; slot = (slot + 1) & (size - 1)) {
            SeenBlip& s = seen[slot];
            if (!s.colour) {
                s = SeenBlip{x, y, colour};
                break;
            }
            if (s.x == x && s.y == y && s.colour == colour) {
                colours[i] = nullptr;
                break;
            }
        }
    }
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!colours[i])
            continue;
        std::copy_n(corners.begin() + static_cast<ptrdiff_t>(4 * i), 4,
                    corners.begin() + static_cast<ptrdiff_t>(4 * kept));
        colours[kept++] = colours[i];
    }
    corners.resize(4 * kept);
    colours.resize(kept);
}

// Draws the gathered blips in their order: through the flight's own rectangle entry thinned and as one
// run (the texture set once).
void blips_draw()
{
    const std::vector<int32_t>& corners = radar.corners;
    const std::vector<const uint8_t*>& colours = radar.colours;
    if (ctx().fill_rect == draw2d_fill_rect) {
        blips_thin();
        draw2d_fill_rects(static_cast<int32_t>(colours.size()), corners.data(), colours.data());
        return;
    }
    for (size_t i = 0; i < colours.size(); ++i) {
        const int32_t* const c = corners.data() + 4 * i;
        ctx().fill_rect(c[0], c[1], c[2], c[3], colours[i]);
    }
}

// A 4.12 factor times a value, truncated toward zero as the 2D rotation does.
int32_t fixed_product(int32_t factor, int32_t value) { return static_cast<int32_t>(int64_t{factor} * value / 4096); }

// A view position's bearing: the position scaled down and its angle about the view axis.
PolarBearing polar_bearing(int32_t x, int32_t y, int32_t z)
{
    const int32_t sx = x >> view_shift, sy = y >> view_shift, sz = z >> view_shift;
    return PolarBearing{sx, sy, sz, angle_atan2(sx, sy)};
}

// Asks for the four table values that turn a bearing's position, ahead of their use.
void polar_bearing_prefetch(const PolarBearing& b)
{
    // The entries angle_sine and angle_cosine read for g and -g.
    for (const int32_t angle : {b.g, -b.g}) {
        const int32_t* const sine = &sine_table[(angle & 0xFFFC) >> 2];
        __builtin_prefetch(sine);
        __builtin_prefetch(sine + 4096);
    }
}

// The panel position (percent) of a bearing's position.
void polar_point_of(const PolarBearing& b, int32_t rear, int32_t* px, int32_t* py)
{
    const int32_t sx = b.sx, sy = b.sy, sz = b.sz, g = b.g;
    // The four table values are read at once, so that the reads overlap rather than wait on the
    // arithmetic between them.
    const int32_t sine = angle_sine(g), cosine = angle_cosine(g);
    const int32_t back_sine = angle_sine(-g), back_cosine = angle_cosine(-g);
    // Turned by g the position lies on the y axis, at its length: only that component is needed.
    const auto length = static_cast<int32_t>((int64_t{sine} * sx + int64_t{cosine} * sy) / 4096);
    const int32_t angle = angle_atan2(length, std::abs(sz));
    const int32_t r = (angle + half_step) / two_degrees;
    // (0, r) turned back by -g: the zero component adds nothing to either product.
    int32_t point[2] = {fixed_product(-back_sine, r), fixed_product(back_cosine, r)};
    if (rear)
        point[0] = -point[0];
    point[1] = -point[1];
    *px = (4 * point[0] + 2) / 5 + 50;
    *py = (4 * point[1] + 2) / 5 + 50;
}

// The contacts in list order, walked once a gauge pass for both radars (and every time outside one),
// each contact's record asked for as its node is read.
const std::vector<const hud_contact*>& contacts_walked()
{
    std::vector<const hud_contact*>& walked = radar.walked;
    if ((hud_gauge_pass & 1) && radar.walked_pass == hud_gauge_pass)
        return walked;
    walked.clear();
    for (const ListNode* node = contact_list ? contact_list->next : nullptr; node && node != contact_list;
         node = node->next) {
        __builtin_prefetch(node->item);
        walked.push_back(contact_of(node));
    }
    radar.walked_pass = hud_gauge_pass & 1 ? hud_gauge_pass : 0;
    return walked;
}

// The units of a radar's half with their objects, in list order, each object's place asked for as it is
// found; then their bearings, with the table values that turn them asked for likewise.
void plotted_gather(int32_t rear)
{
    std::vector<PlottedContact>& plotted = radar.plotted;
    plotted.clear();
    for (const hud_contact* const c : contacts_walked()) {
        // The contact's own tests first: only the units of this radar's half look up their object.
        if ((rear ? c->view_z > 0 : c->view_z <= 0) || !plotted_unit(c))
            continue;
        const auto* const object = static_cast<const owmobile_instance*>(object_instance(c->id));
        if (!object)
            continue;
        __builtin_prefetch(&object->view_position);
        plotted.push_back(PlottedContact{c, object});
    }
    std::vector<PolarBearing>& bearings = radar.bearings;
    bearings.clear();
    for (const PlottedContact& p : plotted) {
        const Vector3& v = p.object->view_position;
        bearings.push_back(polar_bearing(v.x, v.y, v.z));
        polar_bearing_prefetch(bearings.back());
    }
}

// The polar style: the kept background, then the plotted units as points or gathered blips, the target
// last with its marker. The records of the walk are gathered in passes before the places are worked out,
// so that each pass's reads overlap rather than wait one on another.
void polar_draw(upnship_instance* ship, const HudAnchor& a, int32_t rear)
{
    hud_span_translucent();
    if (hud_texture)
        kept_picture_draw(&radar.backgrounds[rear ? 1 : 0], a.x, a.y, ctx().m_x, ctx().m_y, background_texels,
                          hud_texture, ctx().primary);
    hud_span_opaque();
    if (hud_sensors_damaged(ship))
        return;
    bool target_met = false;
    int32_t tx = 0, ty = 0;
    const bool points = gfx_screen.width <= wide_screen;
    radar.corners.clear();
    radar.colours.clear();
    plotted_gather(rear);
    for (size_t i = 0; i < radar.plotted.size(); ++i) {
        const hud_contact* const c = radar.plotted[i].contact;
        int32_t px = 0, py = 0;
        polar_point_of(radar.bearings[i], rear, &px, &py);
        const int32_t x = hud_panel_x(a, px);
        const int32_t y = hud_panel_y(a, py);
        if (c->id == player_target_id) {
            target_met = true;
            tx = x;
            ty = y;
            continue;
        }
        if (points)
            ctx().point(x, y, hud_contact_colour(c));
        else
            blip_gather(x, y, hud_contact_colour(c));
    }
    blips_draw();
    if (target_met && target_contact)
        target_marker(tx, ty, hud_contact_colour(target_contact));
}

// The box style's frame: a floor and a ceiling in perspective, joined by slanted lines.
void box_frame(const HudAnchor& a)
{
    const int32_t mx = ctx().m_x, my = ctx().m_y;
    const uint8_t* const k = ctx().primary;
    auto line = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        ctx().line(a.x + x0, a.y + y0, a.x + x1, a.y + y1, k);
    };
    line(0, my / 5, mx, my / 5);
    line(mx / 5, 2 * my / 5, 4 * mx / 5, 2 * my / 5);
    line(0, my / 5, mx / 5, 2 * my / 5);
    line(mx, my / 5, 4 * mx / 5, 2 * my / 5);
    const int32_t w = (mx - 2 * mx / 5) * 100 / 10;
    int32_t s = mx * 100 / 5 + w;
    for (int32_t step = mx / 10, x = step; step > 0 && x < mx - mx / 12; x += step, s += w) {
        line(x, my / 5, s / 100, 2 * my / 5);
        line(x, my, s / 100, 4 * my / 5);
    }
    line(0, my, mx, my);
    line(mx / 5, 4 * my / 5, 4 * mx / 5, 4 * my / 5);
    line(0, my, mx / 5, 4 * my / 5);
    line(mx, my, 4 * mx / 5, 4 * my / 5);
}

int32_t rounded(int64_t product) { return static_cast<int32_t>((product + box_round) / box_scale); }

void box_draw(upnship_instance* ship, const HudAnchor& a, int32_t d)
{
    box_frame(a);
    if (hud_sensors_damaged(ship))
        return;
    const int32_t mx = ctx().m_x;
    const int32_t m = mx / 5;
    if (m == 0)
        return;
    bool target_drawn = false;
    int32_t tx = 0, ty = 0;
    for (const ListNode* node = contact_list ? contact_list->next : nullptr; node && node != contact_list;
         node = node->next) {
        const hud_contact* const c = contact_of(node);
        const bool hemisphere = d > 0 ? c->view_z > 0 : c->view_z < 0;
        if (!hemisphere || c->distance_m > box_range_m || !plotted_unit(c))
            continue;
        const int32_t l = rounded(int64_t{c->view_z} * d * m);
        const int32_t o = rounded(int64_t{(mx - m) / 2} * c->view_y);
        const int32_t h = l * o / -m + o;
        int32_t n = rounded(int64_t{mx / 2} * c->view_x);
        n = n + (3 * n / 5 - n) * (m - l) / m;
        note_enemy(ship, c);
        const bool is_target = c->id == player_target_id;
        uint8_t colour[4];
        hud_scale_colour(hud_contact_colour(c), radar_box_dimming(c->distance_m, is_target), colour);
        const int32_t x = hud_panel_x(a, n + 50);
        const int32_t y = hud_panel_y(a, h + 60);
        ctx().line(x, hud_panel_y(a, l + 20), x, hud_panel_y(a, 100 - l), colour);
        ctx().fill_rect(x - 1, y - 1, x + 1, y + 1, colour);
        if (is_target) {
            target_drawn = true;
            tx = x;
            ty = y;
        }
    }
    if (target_drawn && target_contact)
        target_marker(tx, ty, hud_team_colour(target_contact->team));
}

// Whether the polar style's background, copied from its kept pixels just after the label, covers every
// pixel the label would write (the background's drawing state is then the label's: the panels are not
// translucent): the label is left out, as nothing of it would show.
bool label_hidden(const char* label, const HudAnchor& a, int32_t rear)
{
    int32_t box[4];
    return hud_texture && !hud_panels_translucent() && hud_text_box(label, a.x, a.y, box) &&
           kept_picture_covers(&radar.backgrounds[rear ? 1 : 0], a.x, a.y, ctx().m_x, ctx().m_y, background_texels,
                               hud_texture, ctx().primary, box);
}

void radar_draw(void* ship, const HudAnchor& anchor, uint16_t variant, int32_t rear)
{
    if (hud_mode != radar_hud_mode || !ship)
        return;
    const char* const label = sim_text_line(rear ? rear_label : front_label);
    if (variant != polar_style || !label_hidden(label, anchor, rear))
        hud_text(label, anchor.x, anchor.y, ctx().primary);
    auto* const s = static_cast<upnship_instance*>(ship);
    if (variant == polar_style)
        polar_draw(s, anchor, rear);
    else if (variant == box_style)
        box_draw(s, anchor, rear ? -1 : 1);
}

void scope_frame(const HudAnchor& a)
{
    const int32_t mx = ctx().m_x, my = ctx().m_y;
    const uint8_t* const k = ctx().primary;
    auto line = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        ctx().line(a.x + x0, a.y + y0, a.x + x1, a.y + y1, k);
    };
    line(0, 7 * my / 10, mx, 7 * my / 10);
    line(mx / 5, 3 * my / 10, 4 * mx / 5, 3 * my / 10);
    line(0, 7 * my / 10, mx / 5, 3 * my / 10);
    line(mx, 7 * my / 10, 4 * mx / 5, 3 * my / 10);
    const int32_t w = (mx - 2 * mx / 5) * 100 / 10;
    int32_t s = mx * 100 / 5 + w;
    for (int32_t step = 2 * (mx / 10), x = mx / 10; step > 0 && x < mx - mx / 12; x += step, s += 2 * w)
        line(x, 7 * my / 10, s / 100, 3 * my / 10);
    line(mx / 10, my / 2, 9 * mx / 10, my / 2);
}
}  // namespace

void radar_polar_point(int32_t x, int32_t y, int32_t z, int32_t rear, int32_t* px, int32_t* py)
{
    polar_point_of(polar_bearing(x, y, z), rear, px, py);
}

int32_t radar_box_dimming(int32_t distance_m, int32_t is_target)
{
    if (is_target)
        return 100;
    for (const DimStep& step : box_dimming)
        if (distance_m < step.below_m)
            return step.percent;
    return box_dimming_far;
}

namespace {
// The kept backgrounds go with the sheet they were drawn from.
void forget_backgrounds()
{
    for (KeptPicture& kept : radar.backgrounds)
        kept_picture_forget(&kept);
}
}  // namespace

void radar_init(uint16_t variant)
{
    forget_backgrounds();
    if (variant == polar_style)
        hud_texture_load(HUD_SHEET_KIND_RADAR);
}

void radar_release(uint16_t)
{
    forget_backgrounds();
    hud_texture_free();
}

void radar_front_draw(void* ship, const HudAnchor& anchor, uint16_t variant) { radar_draw(ship, anchor, variant, 0); }

void radar_rear_draw(void* ship, const HudAnchor& anchor, uint16_t variant) { radar_draw(ship, anchor, variant, 1); }

void radar_scope_draw(void* ship, const HudAnchor& anchor, uint16_t)
{
    if (hud_mode != radar_hud_mode || !ship)
        return;
    scope_frame(anchor);
    auto* const s = static_cast<upnship_instance*>(ship);
    if (hud_sensors_damaged(s))
        return;
    const int32_t mx = ctx().m_x, my = ctx().m_y;
    const int32_t m = mx / 5;
    const int32_t fifth = my / -5;
    if (m == 0 || fifth == 0)
        return;
    for (const ListNode* node = contact_list ? contact_list->next : nullptr; node && node != contact_list;
         node = node->next) {
        const hud_contact* const c = contact_of(node);
        if (c->distance_m > box_range_m || !plotted_unit(c))
            continue;
        const int32_t d = rounded(int64_t{m} * c->view_z);
        int32_t q = rounded(int64_t{mx / 2} * c->view_x);
        q = q + (3 * q / 5 - q) * (m - d) / m;
        const int32_t v = rounded(int64_t{4 * my / 10} * c->view_y);
        const int32_t h = v + v * d / fifth;
        note_enemy(s, c);
        const int32_t x = anchor.x + mx / 2 + q;
        const int32_t y = anchor.y + my / 2;
        ctx().line(x, y - d, x, y - h - d, hud_contact_colour(c));
        ctx().fill_rect(x - 1, y - h - d - 1, x + 1, y - h - d + 1, hud_team_colour(c->team));
    }
}

void ground_map_init(uint16_t)
{
    radar.half_x = ctx().m_x / 2;
    radar.half_y = ctx().m_y / 2;
    if (!radar_grid_texture)
        radar_grid_texture = load_image_file(grid_file, grid_kind, grid_size, grid_size);
}

void ground_map_release(uint16_t)
{
    if (radar_grid_texture)
        game_image_calls.free_sur_surface(radar_grid_texture);
    radar_grid_texture = nullptr;
}

void ground_map_draw(void* ship, const HudAnchor& a, uint16_t)
{
    if (hud_mode != radar_hud_mode || !ship || !surface_mission)
        return;
    const int32_t mx = ctx().m_x, my = ctx().m_y;
    if (radar_grid_texture)
        ctx().tinted_texture(a.x, a.y, mx, my, radar_grid_texture, ctx().primary);
    const auto* const s = static_cast<const upnship_instance*>(ship);
    int32_t angles[3] = {0, 0, 0};
    matrix_to_angles(s->matrix ? s->matrix : &s->orientation, angles);
    const bool wide = gfx_screen.width > wide_screen;
    for (const ListNode* node = contact_list ? contact_list->next : nullptr; node && node != contact_list;
         node = node->next) {
        const hud_contact* const c = contact_of(node);
        if (!c->detected)
            continue;
        const auto* const object = static_cast<const owmobile_instance*>(object_instance(c->id));
        if (!object)
            continue;
        const int32_t offset[2] = {static_cast<int32_t>((int64_t{object->position.x} - s->position.x) >> map_shift),
                                   static_cast<int32_t>((int64_t{object->position.z} - s->position.z) >> map_shift)};
        int32_t turned[2];
        vector_rotate_2d(offset, turned, -angles[1]);
        const int32_t n = a.x + radar.half_x - 1 + (turned[0] >> map_shift) * mx / 100;
        const int32_t e = (turned[1] >> map_shift) * my / 100;
        const int32_t j = a.y + radar.half_y - e + 1;
        if (!(a.x + map_edge < n && n + map_edge < a.x + mx - map_edge && a.y + map_edge < j &&
              j + map_edge < a.y + my - map_edge))
            continue;
        const uint8_t* const colour = hud_team_colour(c->team);
        const int32_t grow = wide ? 2 : 0;
        if (wide)
            ctx().fill_rect(n, j, n + grow, j + grow, colour);
        else
            ctx().point(n, j, colour);
        if (c->id == player_target_id) {
            const int32_t l = n - 2, t = j - 2, r = n + grow + 2, b = j + grow + 2;
            ctx().line(l, t, r, t, ctx().primary);
            ctx().line(r, t, r, b, ctx().primary);
            ctx().line(r, b, l, b, ctx().primary);
            ctx().line(l, b, l, t, ctx().primary);
        }
    }
}

void radar_reset()
{
    radar_grid_texture = nullptr;
    radar = RadarState{};
}
