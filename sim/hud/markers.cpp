// The HUD's markers in the 3D scene: the contact boxes with the lock indicator and the lead indicator,
// and the direction arrows from the screen centre towards contacts off screen or behind the viewer.
#include "sim/hud/markers.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/list.h"
#include "engine/objects/objtable.h"
#include "game/utils/readdata.h"
#include "graphics/core/gfx.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "math/fixmath.h"
#include "sim/ai/unitrecords.h"
#include "sim/hud/gaugekit.h"
#include "sim/hud/hudcore.h"
#include "sim/hud/hudtarget.h"

namespace {
// Two gauges walk the circular list shown_contacts and turn each contact's stored screen position,
// distance and flags into lines and polygons through hud_draw_context. The box pass draws the
// contact boxes, adds lock pips to the target's box, then predicts where the target will be and
// leaves that point in the shared aim_point. The arrow pass turns shapes kept in markers around
// the screen centre. direction_arrows_init builds those shapes in pixels from the centre, so it
// has to run before the first arrow drawing and again when the centre changes. Both passes draw
// nothing in HUD mode 0, without a ship or with damaged sensors.
constexpr AimPoint no_aim = {-1, -1};
// Contact flags: bit 0 units and missiles get boxes, bit 1 units get arrows.
constexpr int32_t boxed_flag = 1;
constexpr int32_t arrow_flag = 2;
// Matches metre_shift: below 1024 the shift would give 0, and hud_box_half_size divides by the
// result.
constexpr int32_t near_target_m = 1024;
constexpr int metre_shift = 10;
constexpr int32_t target_size_scale = 500;
// Lock pips: one 16-bit angle unit per 364 of a pixel's step, four copies a quarter turn apart.
constexpr int32_t pip_turn_step = 364;
constexpr int32_t quarter_turn = 0x4000;
// The lead indicator's prediction: the offset from the viewer is shifted to the view's scale.
constexpr int view_shift = 6;
constexpr int32_t cross_design = 5;
// Weapon number 8: the projectile speed.
constexpr int weapon_speed = 7;
constexpr uint8_t triangle_alpha = 127;
constexpr uint16_t triangle_arrows = 0;
constexpr uint16_t line_arrows = 1;

// Each shape is three x, y points in pixels relative to the screen centre, built on its left side
// (negative x) and turned from there. Line arrows use only the first two points.
struct ArrowShapes {
    int32_t in_range[3][2];
    int32_t out_of_range[3][2];
    int32_t target[3][2];
    uint16_t variant;
};
struct MarkerState {
    ArrowShapes arrows{};
};
// One set of shapes serves all arrow drawing, so the variant passed to draw must be the one last
// passed to init. Line shapes drawn as triangles would have their third corner at the screen
// centre.
MarkerState markers;

const HudDrawContext& ctx() { return hud_draw_context; }

// The size falls in steps of 1000 m, not continuously. With centre_x 320 the half-size is 11, 10,
// 8, 5 and, from 4000 m on, 4 pixels.
int32_t box_size_by_distance(int32_t distance_m)
{
    const int32_t cx = ctx().centre_x;
    if (distance_m <= 999)
        return cx / 27;
    if (distance_m <= 1999)
        return cx / 32;
    if (distance_m <= 2999)
        return cx / 40;
    if (distance_m <= 3999)
        return cx / 60;
    return cx / 80;
}

bool in_range(const upnship_instance* ship, const hud_contact* contact)
{
    // The sign test comes first because the cast would turn a negative distance into a huge
    // unsigned one.
    return contact->distance_m >= 0 && hud_weapon_range(ship) >= static_cast<uint32_t>(contact->distance_m);
}

void line_at(int32_t x, int32_t y, int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour)
{
    ctx().marker_line(x + x0, y + y0, x + x1, y + y1, colour);
}

// The half-size e is measured from the centre x, y to a side. A style other than 0, 1 or 2 draws
// nothing.
void box_lines(int32_t x, int32_t y, int32_t e, int32_t style, const uint8_t* colour)
{
    if (style == 0) {
        line_at(x, y, -e, -e, e, -e, colour);
        line_at(x, y, e, -e, e, e, colour);
        line_at(x, y, e, e, -e, e, colour);
        line_at(x, y, -e, e, -e, -e, colour);
    } else if (style == 1) {
        const int32_t h = e >> 1;
        line_at(x, y, -e, -e, -h, -e, colour);
        line_at(x, y, -e, e, -h, e, colour);
        line_at(x, y, h, -e, e, -e, colour);
        line_at(x, y, h, e, e, e, colour);
        line_at(x, y, -e, -e, -e, -h, colour);
        line_at(x, y, e, -e, e, -h, colour);
        line_at(x, y, -e, h, -e, e, colour);
        line_at(x, y, e, h, e, e, colour);
    } else if (style == 2) {
        // The two cuts split each half side into rounded thirds. With e 12, g is 8 and h is 4: the
        // top side keeps -8 to -4 and 4 to 8, and a diagonal from (-12, -8) to (-8, -12) closes
        // the corner.
        const int32_t g = (2 * e + 1) / 3, h = (e + 1) / 3;
        line_at(x, y, -g, -e, -h, -e, colour);
        line_at(x, y, -g, e, -h, e, colour);
        line_at(x, y, h, -e, g, -e, colour);
        line_at(x, y, h, e, g, e, colour);
        line_at(x, y, -e, -g, -e, -h, colour);
        line_at(x, y, e, -g, e, -h, colour);
        line_at(x, y, -e, h, -e, g, colour);
        line_at(x, y, e, h, e, g, colour);
        line_at(x, y, -e, -g, -g, -e, colour);
        line_at(x, y, -e, g, -g, e, colour);
        line_at(x, y, e, -g, g, -e, colour);
        line_at(x, y, e, g, g, e, colour);
    }
}

// Four pips that close in on the box while the lock runs and sit at its corners once locked.
void lock_indicator(const upnship_instance* ship, const hud_contact* contact, int32_t e, const uint8_t* colour)
{
    // t is how far the pips still are from their final place, in pixels. It runs from 2 * e at the
    // start of the lock to 0 at its end: with e 12 and 1000 of 4000 ms elapsed it is 12 * 3000 * 2
    // / 4000 = 18. A finished lock leaves it 0, and the pips flash only while the target is also
    // in weapon range.
    int32_t t = 0;
    uint8_t flash[4];
    const uint8_t* pip_colour = colour;
    if (target_locked || lock_elapsed_ms >= lock_time_ms) {
        if (in_range(ship, contact)) {
            hud_lock_flash(colour, flash);
            pip_colour = flash;
        }
    } else if (lock_time_ms > 0) {
        t = static_cast<int32_t>(
            std::min<int64_t>(int64_t{e} * (lock_time_ms - lock_elapsed_ms) * 2 / lock_time_ms, 2 * e));
    }
    // The pip on the left, of which the other three are quarter-turn copies. With e 12 and t 0 its
    // corners are (-18, -6), (-18, 6) and (-6, 0), across the box's left side at -12. A larger t
    // moves it out diagonally and also turns it by 364 angle units a pixel, about two degrees, so
    // the pips spiral in as the lock runs.
    const int32_t base[3][2] = {{-t - e * 3 / 2, -t - e / 2}, {-t - e * 3 / 2, -t + e / 2}, {-t - e / 2, -t}};
    for (int k = 0; k < 4; ++k) {
        int32_t turned[3][2];
        for (int p = 0; p < 3; ++p)
            vector_rotate_2d(base[p], turned[p], t * pip_turn_step + k * quarter_turn);
        for (int p = 0; p < 3; ++p) {
            const int q = (p + 1) % 3;
            line_at(contact->screen_x, contact->screen_y, turned[p][0], turned[p][1], turned[q][0], turned[q][1],
                    pip_colour);
        }
    }
}

// A missing ship counts as blind, so the code after this test in both draw functions may
// dereference the ship.
bool sensors_blind(const upnship_instance* ship) { return !ship || hud_sensors_damaged(ship); }

bool no_shown_contacts() { return contact_count == 0 || !shown_contacts || !list_first(shown_contacts); }

// The shape's points turned by the direction angle and placed around the screen centre.
void place_shape(const int32_t shape[3][2], int32_t angle, int32_t out[6])
{
    for (int p = 0; p < 3; ++p) {
        int32_t turned[2];
        vector_rotate_2d(shape[p], turned, angle);
        out[2 * p] = turned[0] + ctx().centre_x;
        out[2 * p + 1] = turned[1] + ctx().centre_y;
    }
}

void outline(const int32_t points[6], const uint8_t* colour)
{
    for (int p = 0; p < 3; ++p) {
        const int q = (p + 1) % 3;
        ctx().line(points[2 * p], points[2 * p + 1], points[2 * q], points[2 * q + 1], colour);
    }
}

// Angle 0 stands for left, where the shapes are built, 0x4000 for up, 0x8000 for right and 0xC000
// for down. The arctangent sees only absolute values, and the signs then choose the quadrant: an
// offset of (100, -100) gives 0x2000 and becomes 0x6000, while (100, 100) becomes 0xA000.
int32_t arrow_angle(const hud_contact* c)
{
    const int32_t dx = c->screen_x - ctx().centre_x;
    const int32_t dy = c->screen_y - ctx().centre_y;
    int32_t e = angle_atan2(std::abs(dy), std::abs(dx));
    if (dx >= 0)
        e = dy < 0 ? 0x8000 - e : e + 0x8000;
    else if (dy >= 0)
        e = 0x10000 - e;
    return e;
}

void draw_arrow(const upnship_instance* ship, const hud_contact* c, uint16_t variant)
{
    const bool is_target = c->id == player_target_id && player_target_id != 0;
    // The target gets its arrow whatever its flags and the variant. Other contacts need the arrow
    // flag, which missiles lack, and a known variant.
    if (!is_target && (!(c->flags & arrow_flag) || (variant != triangle_arrows && variant != line_arrows)))
        return;
    // A contact that is on screen and in front of the viewer has no arrow; its box can mark it
    // instead.
    if (!c->detected || (c->on_screen && c->view_z > 0))
        return;
    const uint8_t* const base = hud_contact_colour(c);
    uint8_t colour[4];
    if (is_target) {
        if (in_range(ship, c))
            hud_lock_flash(base, colour);
        else
            std::copy(base, base + 4, colour);
    } else {
        hud_dim_by_distance(base, c->distance_m, colour);
    }
    const int32_t angle = arrow_angle(c);
    const ArrowShapes& shapes = markers.arrows;
    int32_t points[6];
    // The target's filled triangle has the same shape in and out of range; only the flashing
    // colour tells the two apart.
    if (is_target) {
        colour[3] = triangle_alpha;
        place_shape(shapes.target, angle, points);
        ctx().polygon(3, points, colour);
        return;
    }
    place_shape(in_range(ship, c) ? shapes.in_range : shapes.out_of_range, angle, points);
    if (variant == triangle_arrows) {
        colour[3] = triangle_alpha;
        outline(points, colour);
    } else {
        ctx().line(points[0], points[1], points[2], points[3], colour);
    }
}
}  // namespace

// Contacts other than the target are sized by distance alone. The target's box also follows its
// object's radius, divided by whole units of 1024 m and held between centre_x / 40 and centre_x /
// 6. With centre_x 320, a radius of 1 at 20480 m gives 500 / 20 = 25, within the limits 8 and 53.
// A target whose object is gone counts as radius 0 and gets the lower limit.
int32_t hud_box_half_size(const hud_contact* contact, int32_t is_target)
{
    if (!is_target)
        return box_size_by_distance(contact->distance_m);
    const auto* const object = static_cast<const world_instance*>(object_instance(contact->id));
    const int64_t radius = object ? object->radius : 0;
    const int64_t k = contact->distance_m < near_target_m ? 1 : contact->distance_m >> metre_shift;
    const int32_t cx = ctx().centre_x;
    return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(radius * target_size_scale / k, cx / 40), cx / 6));
}

void hud_contact_box(const upnship_instance* ship, const hud_contact* contact, int32_t style)
{
    if (!contact->detected || !contact->on_screen || !object_instance(contact->id) || contact->view_z <= 0)
        return;
    const bool is_target = contact == target_contact;
    const uint8_t* const base = hud_contact_colour(contact);
    uint8_t colour[4];
    if (is_target)
        std::copy(base, base + 4, colour);
    else
        hud_dim_by_distance(base, contact->distance_m, colour);
    // The lock pips are built from the same half-size, so they fit the box at whatever size it
    // has.
    const int32_t e = hud_box_half_size(contact, is_target ? 1 : 0);
    box_lines(contact->screen_x, contact->screen_y, e, style, colour);
    if (is_target)
        lock_indicator(ship, contact, e, colour);
}

// Needs a ship and a contact that are not null. When it returns at the first test, aim_point stays
// as the caller left it.
void hud_lead_indicator(const upnship_instance* ship, const hud_contact* contact)
{
    const int32_t weapon = hud_selected_weapon(ship);
    const auto* const target = static_cast<const mobile_instance*>(object_instance(contact->id));
    if (!contact->detected || !contact->on_screen || weapon < 0 || !target)
        return;
    aim_point = AimPoint{contact->screen_x, contact->screen_y};
    const int64_t v = int64_t{weapon_table[weapon].value[weapon_speed]} + ship->speed;
    // The projectile's flight time in velocity steps: a distance of 6000 at a combined speed of
    // 300 gives 20, so a target moving 15 a step is led by 300 units. A zero speed would divide by
    // zero and counts as one step.
    const int64_t n = v == 0 ? 1 : contact->distance / v;
    // n is 64 bits wide, so the sums are too; the shift comes before the narrowing to 32 bits.
    const Vector3 offset{
        static_cast<int32_t>((target->position.x + n * target->velocity.x - view_viewer_position.x) >> view_shift),
        static_cast<int32_t>((target->position.y + n * target->velocity.y - view_viewer_position.y) >> view_shift),
        static_cast<int32_t>((target->position.z + n * target->velocity.z - view_viewer_position.z) >> view_shift)};
    Vector3 view{};
    matrix_untransform_vector(&offset, &view, &view_viewer_matrix);
    // The point is placed in whole pixels: the divisor is the depth at which one unit is one pixel (the 3D
    // view's own divisor counts quarter pixels and would put the point four times too far from the centre).
    const int64_t p = std::max(view_zoom_256, 1);
    // Depth over zoom, rounded and at least 1 because it divides next. A depth of 2560 at zoom 256
    // gives 10, so a view x of 100 lands 10 pixels right of the view centre. View y grows upwards
    // and screen y downwards, hence the subtraction for y.
    const int64_t u = std::max<int64_t>((std::abs(int64_t{view.z}) + p / 2) / p, 1);
    const auto x = static_cast<int32_t>((view.x + u / 2) / u + view_centre.x);
    const auto y = static_cast<int32_t>(view_centre.y - (view.y + u / 2) / u);
    // Stored before the edge test, so aim_point can lie off screen, or belong to a point behind
    // the viewer, while no cross is drawn.
    aim_point = AimPoint{x, y};
    const int32_t margin_x = ctx().m_x / 4, margin_y = ctx().m_y / 4;
    if (view.z <= 0 || x < margin_x || y < margin_y || x > static_cast<int64_t>(gfx_screen.width) - margin_x ||
        y > static_cast<int64_t>(gfx_screen.height) - margin_y)
        return;
    uint8_t colour[4];
    hud_dim_by_distance(hud_contact_colour(contact), contact->distance_m, colour);
    const int32_t s = hud_design_x(cross_design);
    ctx().marker_line(x - s, y + s, x + s, y - s, colour);
    ctx().marker_line(x - s, y - s, x + s, y + s, colour);
}

void contact_boxes_init(uint16_t) { aim_point = no_aim; }

void contact_boxes_draw(void* ship, const HudAnchor&, uint16_t variant)
{
    if (hud_mode == 0)
        return;
    const auto* const s = static_cast<const upnship_instance*>(ship);
    if (no_shown_contacts() || sensors_blind(s))
        return;
    // The list closes on its head, which carries no contact: the walk starts after the head and
    // ends on reaching it again.
    for (const ListNode* node = shown_contacts->next; node != shown_contacts; node = node->next) {
        const auto* const c = static_cast<const hud_contact*>(node->item);
        if (c->detected && c->on_screen && (c->flags & boxed_flag))
            hud_contact_box(s, c, variant);
    }
    // Cleared before the lead indicator runs, so a target that is off screen or undetected leaves
    // (-1, -1) and not the point of an earlier frame.
    aim_point = no_aim;
    if (player_target_id && target_contact && target_contact->id == player_target_id && target_contact->on_screen)
        hud_lead_indicator(s, target_contact);
}

void direction_arrows_init(uint16_t variant)
{
    const int32_t cx = ctx().centre_x, cy = ctx().centre_y;
    // The negative divisors put the shapes left of the centre. With centre_x 320 and centre_y 240,
    // d is -123; the in-range triangle has its base there, 4 pixels to each side, and its tip at
    // -133, while the out-of-range tip is at -128.
    const int32_t d = 10 * cx / -26;
    ArrowShapes& a = markers.arrows;
    a.variant = variant;
    if (variant == line_arrows) {
        a.in_range[0][0] = d, a.in_range[0][1] = 0, a.in_range[1][0] = d + cx / -30, a.in_range[1][1] = 0;
        a.out_of_range[0][0] = d, a.out_of_range[0][1] = 0, a.out_of_range[1][0] = d + cx / -60,
        a.out_of_range[1][1] = 0;
        a.in_range[2][0] = a.in_range[2][1] = a.out_of_range[2][0] = a.out_of_range[2][1] = 0;
    } else {
        const int32_t in[3][2] = {{d, cy / -60}, {d, cy / 60}, {d + cx / -30, 0}};
        const int32_t out[3][2] = {{d, cy / -80}, {d, cy / 80}, {d + cx / -60, 0}};
        std::copy(&in[0][0], &in[0][0] + 6, &a.in_range[0][0]);
        std::copy(&out[0][0], &out[0][0] + 6, &a.out_of_range[0][0]);
    }
    // The target's triangle starts further out than the others end: with centre_x 320 its base is
    // at -139 and its tip at -152.
    const int32_t t = 10 * cx / -23;
    const int32_t target[3][2] = {{t, cy / -40}, {t, cy / 40}, {t + cx / -23, 0}};
    std::copy(&target[0][0], &target[0][0] + 6, &a.target[0][0]);
}

void direction_arrows_draw(void* ship, const HudAnchor&, uint16_t variant)
{
    if (hud_mode == 0)
        return;
    const auto* const s = static_cast<const upnship_instance*>(ship);
    if (sensors_blind(s) || no_shown_contacts())
        return;
    for (const ListNode* node = shown_contacts->next; node != shown_contacts; node = node->next)
        draw_arrow(s, static_cast<const hud_contact*>(node->item), variant);
}

// Leaves zeroed shapes, whose points all fall on the screen centre until direction_arrows_init
// runs again.
void markers_reset()
{
    markers = MarkerState{};
    aim_point = no_aim;
}
