// The HUD's gunsight (gauge type 107): a sight at the screen centre in one of eight styles that
// changes colour and animates while the lead indicator lies in it.
#include "sim/hud/gunsight.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "engine/base/frameclock.h"
#include "game/utils/campstate.h"
#include "game/utils/gameimage.h"
#include "game/utils/readdata.h"
#include "graphics/core/gfx.h"
#include "sim/hud/draw2d.h"
#include "sim/hud/hudcore.h"
#include "sim/hud/hudlayout.h"

// Draws one of eight gunsight styles about the screen centre and decides whether the aim point
// lies close enough to count as on target. gunsight_init must run first: it loads what the style
// needs and turns the design-unit shapes into pixel positions, which the draws then reuse
// unchanged. Each gunsight_draw steps the shared animation, tests aim_point, picks the colours
// from the result and hands over to the style's drawing. Pictures, grid and animation sit in one
// state object, and aim_point is set from outside.
AimPoint aim_point = NO_AIM_POINT;

namespace {
// The animation steps every 100 ms through four frames.
constexpr int32_t frame_step_ms = 100;
constexpr int32_t last_frame = 3;
// On target: the lead indicator's half Manhattan distance from the centre is less than
// (11 - the WSO's lock-on skill) tenths of 40 design units.
constexpr int64_t skill_ceiling = 11;
// With skill 0 the reach is 11 * 40 / 10 = 44 design units; with skill 5 it is 6 * 40 / 10 = 24.
constexpr int32_t reach_design = 40;
constexpr int64_t reach_tenths = 10;
constexpr int wso_lock_attribute = 1;
constexpr uint8_t on_target_alpha = 128;
constexpr uint8_t filled_alpha = 32;
// Colour bytes lie in memory as blue, green, red, alpha, so index 3 is the alpha.
constexpr int colour_alpha = 3;
// The renderer's capability of translucent colours.
constexpr uint32_t caps_translucent_colours = 0x8000;

// The sight pictures of styles 2, 6 and 7: file and size.
struct SightPicture {
    // A slot in this table is also the slot in GunsightState::pictures; a style without a row here
    // loads no picture.
    uint16_t variant;
    const char* file;
    int32_t size;
};
constexpr SightPicture sight_pictures[] = {
    {SIGHT_PICTURE, "gunsight.sur", 64}, {SIGHT_GREEN, "ch_green.sur", 32}, {SIGHT_X, "x_001.sur", 32}};
constexpr int sight_picture_count = static_cast<int>(std::size(sight_pictures));
constexpr uint16_t sight_picture_kind = 5;

// Style 0: the sheet's sight at design (300, 220), 40 by 40, and the animated brackets while on target.
constexpr int32_t sheet_sight_x = 300, sheet_sight_y = 220, sheet_sight_size = 40;
constexpr int32_t sheet_sight_texels[4] = {94, 106, 125, 125};
constexpr int bracket_count = 4;
// Each bracket's first and third points (its middle point is where it rests) and its corner's signs.
constexpr int32_t bracket_ends[bracket_count][2][2] = {
    {{-12, -20}, {-20, -12}}, {{20, -12}, {12, -20}}, {{12, 20}, {20, 12}}, {{-20, 12}, {-12, 20}}};
constexpr int32_t bracket_signs[bracket_count][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
// The brackets close from 17 to 3 design units over 56 ticks.
constexpr uint32_t bracket_cycle_ticks = 56;
constexpr int32_t bracket_open = 17;
constexpr uint32_t bracket_tick_round = 2;
constexpr int bracket_tick_shift = 2;

// Style 2: the picture's frames (texel squares) and its place, 32 by 32 design units at (-16, -16).
constexpr int32_t picture_corner = -16, picture_size = 32;
constexpr int32_t off_target_frame[4] = {0, 0, 32, 32};
// Frames 1 and 3 are the same square, so the counter's run 0, 1, 2, 3 shows three pictures, with
// the second one again on the way back.
constexpr int32_t on_target_frames[4][4] = {{32, 0, 64, 32}, {0, 32, 32, 64}, {32, 32, 64, 64}, {0, 32, 32, 64}};

struct DesignSegment {
    int32_t x0, y0, x1, y1;
};
// Style 1: the horizontal arms in the sight colour, the vertical ones in the primary colour.
constexpr DesignSegment cross_sight_arms[] = {{-16, -4, -4, 0}, {-16, 4, -4, 0}, {16, -4, 4, 0}, {16, 4, 4, 0}};
constexpr DesignSegment cross_primary_arms[] = {{-4, -16, 0, -4}, {4, -16, 0, -4}, {-4, 16, 0, 4}, {4, 16, 0, 4}};
// Styles 3 and 5: the octagon.
constexpr int octagon_corners = 8;
// Corners run in order round the shape, so neighbouring entries form the edges and the list can be
// filled as a polygon. Even edges are the horizontal and vertical ones, odd edges the diagonals.
constexpr int32_t octagon[octagon_corners][2] = {{-8, -16}, {8, -16}, {16, -8}, {16, 8},
                                                 {8, 16},   {-8, 16}, {-16, 8}, {-16, -8}};
// Style 4: each segment in the four quarters; the quarters (-1, -1) and (1, 1) take the sight colour.
constexpr DesignSegment corner_segments[] = {
    {4, 2, 2, 4}, {8, 2, 2, 8}, {12, 4, 4, 12}, {16, 4, 4, 16}, {16, 8, 8, 16}};
constexpr int32_t quarters[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
// Styles 3 and 5: the range ticks across the axes.
constexpr DesignSegment range_ticks[] = {{-2, -12, 2, -12}, {-2, 12, 2, 12}, {-2, -8, 2, -8}, {-2, 8, 2, 8},
                                         {-2, -4, 2, -4},   {-2, 4, 2, 4},   {12, -2, 12, 2}, {-12, -2, -12, 2},
                                         {8, -2, 8, 2},     {-8, -2, -8, 2}, {4, -2, 4, 2},   {-4, -2, -4, 2}};
constexpr int corner_segment_count = static_cast<int>(std::size(corner_segments)) * 4;

struct Segment {
    int32_t x0, y0, x1, y1;
};
struct Rect {
    int32_t x, y, w, h;
};

// The pixel shapes the init computes about the screen centre.
struct SightGrid {
    Segment cross_sight[std::size(cross_sight_arms)];
    Segment cross_primary[std::size(cross_primary_arms)];
    // x and y alternate, the form in which the polygon call takes its eight points.
    int32_t octagon[2 * octagon_corners];
    Segment corners[corner_segment_count];
    // Runs parallel to corners: the same index gives a segment and its colour choice.
    bool corner_in_sight_colour[corner_segment_count];
    Segment ticks[std::size(range_ticks)];
    int32_t brackets[bracket_count][2][2];
    Rect picture;
    Rect sheet;
    int32_t reach;  // 40 design units in x
};

struct GunsightState {
    GunsightAnimation animation{};
    // Loaded by gunsight_init and freed by gunsight_release; null while a picture is not loaded.
    sSurface* pictures[sight_picture_count] = {};
    SightGrid grid{};
};
GunsightState gunsight;

// Design (0, 0) is the screen centre here, so the shape tables hold signed offsets from it.
int32_t gx(int32_t a) { return hud_draw_context.centre_x + hud_design_x(a); }
int32_t gy(int32_t b) { return hud_draw_context.centre_y + hud_design_y(b); }
Segment grid_segment(const DesignSegment& s) { return {gx(s.x0), gy(s.y0), gx(s.x1), gy(s.y1)}; }

// Gives -1 for a style without a picture. The drawing helpers index with the result unchecked, so
// they may be called just for styles listed in sight_pictures.
int picture_slot(uint16_t variant)
{
    for (int i = 0; i < sight_picture_count; ++i)
        if (sight_pictures[i].variant == variant)
            return i;
    return -1;
}

// Reads the centre and the design scale as they are at this moment. If either changes later, the
// shapes stay where they were until the next init.
void make_grid()
{
    SightGrid& g = gunsight.grid;
    for (size_t i = 0; i < std::size(cross_sight_arms); ++i)
        g.cross_sight[i] = grid_segment(cross_sight_arms[i]);
    for (size_t i = 0; i < std::size(cross_primary_arms); ++i)
        g.cross_primary[i] = grid_segment(cross_primary_arms[i]);
    for (int i = 0; i < octagon_corners; ++i) {
        g.octagon[2 * i] = gx(octagon[i][0]);
        g.octagon[2 * i + 1] = gy(octagon[i][1]);
    }
    int n = 0;
    for (const DesignSegment& s : corner_segments)
        for (const auto& q : quarters) {
            g.corners[n] = grid_segment({q[0] * s.x0, q[1] * s.y0, q[0] * s.x1, q[1] * s.y1});
            // The quarters with equal signs are (-1, -1) and (1, 1). The index moves on only here,
            // after both arrays have been filled for the same segment; five segments in four
            // quarters give 20 entries.
            g.corner_in_sight_colour[n++] = q[0] == q[1];
        }
    for (size_t i = 0; i < std::size(range_ticks); ++i)
        g.ticks[i] = grid_segment(range_ticks[i]);
    for (int b = 0; b < bracket_count; ++b)
        for (int e = 0; e < 2; ++e) {
            g.brackets[b][e][0] = gx(bracket_ends[b][e][0]);
            g.brackets[b][e][1] = gy(bracket_ends[b][e][1]);
        }
    g.picture = {gx(picture_corner), gy(picture_corner), hud_design_x(picture_size), hud_design_y(picture_size)};
    // Unlike the other shapes this one is placed without adding the centre: 300 + 40 / 2 and 220 +
    // 40 / 2 put its middle at design (320, 240).
    g.sheet = {hud_design_x(sheet_sight_x), hud_design_y(sheet_sight_y), hud_design_x(sheet_sight_size),
               hud_design_y(sheet_sight_size)};
    g.reach = hud_design_x(reach_design);
}

void advance_animation()
{
    GunsightAnimation& a = gunsight.animation;
    a.accumulator_ms += static_cast<int32_t>(frame_ms);
    if (a.accumulator_ms > frame_step_ms) {
        // The time beyond the step is dropped, not carried over, so a long frame still advances
        // the counter by one at most.
        a.accumulator_ms = 0;
        if (++a.counter > last_frame)
            a.counter = 0;
    }
}

void line(const Segment& s, const uint8_t* colour) { hud_draw_context.line(s.x0, s.y0, s.x1, s.y1, colour); }

void draw_octagon_edges(const uint8_t* first, const uint8_t* second)
{
    const int32_t* const p = gunsight.grid.octagon;
    for (int i = 0; i < octagon_corners; ++i) {
        // The modulo closes the shape: edge 7 runs from corner 7 back to corner 0.
        const int j = (i + 1) % octagon_corners;
        hud_draw_context.line(p[2 * i], p[2 * i + 1], p[2 * j], p[2 * j + 1], i % 2 == 0 ? first : second);
    }
}

void draw_ticks()
{
    for (const Segment& s : gunsight.grid.ticks)
        line(s, hud_draw_context.primary);
}

// The sheet may be missing, in which case the sight is left out but the brackets are still drawn
// on target.
void draw_sheet_sight(bool on_target)
{
    const HudDrawContext& c = hud_draw_context;
    const Rect& r = gunsight.grid.sheet;
    if (hud_texture)
        c.tinted_texels(r.x, r.y, r.w, r.h, sheet_sight_texels[0], sheet_sight_texels[1], sheet_sight_texels[2],
                        sheet_sight_texels[3], hud_texture, c.primary);
    if (!on_target)
        return;
    // Tick 0 gives 17 - (2 >> 2) = 17, tick 2 gives 17 - (4 >> 2) = 16 and tick 55 gives 17 - (57
    // >> 2) = 3; then the cycle jumps back to 17.
    const auto m = static_cast<int32_t>(
        bracket_open - ((game_ticks % bracket_cycle_ticks + bracket_tick_round) >> bracket_tick_shift));
    const int32_t half_w = static_cast<int32_t>(gfx_screen.width / 2),
                  half_h = static_cast<int32_t>(gfx_screen.height / 2);
    // The two outer ends stay fixed while the corner between them moves along the diagonal. For
    // the first bracket it goes from (-17, -17) to (-3, -3), so the bracket folds inward to a
    // point near the centre.
    for (int b = 0; b < bracket_count; ++b) {
        const int32_t qx = half_w + hud_design_x(bracket_signs[b][0] * m);
        const int32_t qy = half_h + hud_design_y(bracket_signs[b][1] * m);
        const auto& ends = gunsight.grid.brackets[b];
        c.line(ends[0][0], ends[0][1], qx, qy, colour_white);
        c.line(qx, qy, ends[1][0], ends[1][1], colour_white);
    }
}

void draw_picture_sight(bool on_target)
{
    sSurface* const picture = gunsight.pictures[picture_slot(SIGHT_PICTURE)];
    if (!picture)
        return;
    // The counter also runs off target, so the animation may start at any of its frames when the
    // aim point enters the sight.
    const int32_t* const frame = on_target ? on_target_frames[gunsight.animation.counter] : off_target_frame;
    const Rect& r = gunsight.grid.picture;
    hud_draw_context.tinted_texels(r.x, r.y, r.w, r.h, frame[0], frame[1], frame[2], frame[3], picture,
                                   hud_draw_context.primary);
}

// No colour is passed on, so these pictures keep their own and look the same on and off target.
void draw_whole_picture(uint16_t variant)
{
    sSurface* const picture = gunsight.pictures[picture_slot(variant)];
    const Rect& r = gunsight.grid.picture;
    if (picture)
        hud_draw_context.texture_full(r.x, r.y, r.w, r.h, picture);
}
}  // namespace

bool gunsight_on_target()
{
    // Both coordinates must match to mean no aim point; a point with just one of them at -1 is
    // still tested.
    if (aim_point.x == NO_AIM_POINT.x && aim_point.y == NO_AIM_POINT.y)
        return false;
    // Taken in 64 bits so that extreme coordinates cannot overflow. With a reach of 40 pixels and
    // skill 5 the limit is 24: offsets of 30 and 17 give 47 / 2 = 23 and are on target, 30 and 18
    // give 24 and are not.
    const int64_t e = (std::llabs(int64_t{aim_point.x} - hud_draw_context.centre_x) +
                       std::llabs(int64_t{aim_point.y} - hud_draw_context.centre_y)) /
                      2;
    // The cast turns a negative index into a large one, so the single range test below catches it
    // too; an index out of range counts as skill 0, which gives a reach of 44 design units.
    const auto wso = static_cast<uint16_t>(campaign_read_i16(CS_WSO_INDEX));
    const int64_t skill = wso < WSO_COUNT ? wso_table[wso].attribute[wso_lock_attribute] : 0;
    // Signed: a skill above 11 gives a negative reach, which nothing is inside.
    return e < (skill_ceiling - skill) * gunsight.grid.reach / reach_tenths;
}

void gunsight_init(uint16_t variant)
{
    gunsight.animation = {};
    if (variant == SIGHT_SHEET)
        hud_texture_load(HUD_SHEET_KIND_PANEL);
    const int slot = picture_slot(variant);
    // A picture already loaded is kept, so a repeated init does not load over it and lose the
    // surface.
    if (slot >= 0 && !gunsight.pictures[slot]) {
        const SightPicture& p = sight_pictures[slot];
        gunsight.pictures[slot] = load_image_file(p.file, sight_picture_kind, p.size, p.size);
    }
    make_grid();
}

void gunsight_draw(void*, const HudAnchor&, uint16_t variant)
{
    if (hud_mode == 0)
        return;
    advance_animation();
    const HudDrawContext& c = hud_draw_context;
    const bool on_target = gunsight_on_target();
    uint8_t sight[4];
    // A copy, because the alpha set below must not change the shared HUD colours that other gauges
    // draw with.
    std::memcpy(sight, on_target ? c.secondary : c.primary, sizeof sight);
    if (on_target)
        sight[colour_alpha] = on_target_alpha;
    // Swapping the two colours at each step makes the octagon's edges trade places while on
    // target. Off target both are the primary colour, so nothing seems to move.
    const bool even = gunsight.animation.counter % 2 == 0;
    const uint8_t* const c1 = even ? c.primary : sight;
    const uint8_t* const c2 = even ? sight : c.primary;
    const SightGrid& g = gunsight.grid;
    switch (variant) {
    case SIGHT_SHEET: draw_sheet_sight(on_target); break;
    case SIGHT_CROSS:
        for (const Segment& s : g.cross_sight)
            line(s, sight);
        for (const Segment& s : g.cross_primary)
            line(s, c.primary);
        break;
    case SIGHT_PICTURE: draw_picture_sight(on_target); break;
    case SIGHT_OCTAGON:
        draw_octagon_edges(c1, c2);
        draw_ticks();
        break;
    case SIGHT_CORNERS:
        for (int i = 0; i < corner_segment_count; ++i)
            line(g.corners[i], g.corner_in_sight_colour[i] ? sight : c.primary);
        break;
    case SIGHT_FILLED:
        // With translucent colours the octagon is filled at alpha 32, which replaces the 128 set
        // above for on target. Otherwise only its outline is drawn, in the primary colour whether
        // on target or not.
        if (driver_caps & caps_translucent_colours) {
            uint8_t fill[4];
            std::memcpy(fill, sight, sizeof fill);
            fill[colour_alpha] = filled_alpha;
            c.polygon(octagon_corners, g.octagon, fill);
        } else {
            draw_octagon_edges(c.primary, c.primary);
        }
        draw_ticks();
        break;
    case SIGHT_GREEN:
    case SIGHT_X: draw_whole_picture(variant); break;
    default: break;
    }
}

// Takes no account of the style: it frees the HUD sheet and every loaded picture. The pointers are
// cleared so that a second call frees no picture twice and the next init loads afresh.
void gunsight_release(uint16_t)
{
    hud_texture_free();
    for (sSurface*& picture : gunsight.pictures) {
        if (picture)
            game_image_calls.free_sur_surface(picture);
        picture = nullptr;
    }
}

const GunsightAnimation& gunsight_animation() { return gunsight.animation; }

sSurface* gunsight_picture(uint16_t variant)
{
    const int slot = picture_slot(variant);
    // Null also answers for a style that has no picture at all.
    return slot >= 0 ? gunsight.pictures[slot] : nullptr;
}

void gunsight_reset()
{
    // This clears the grid as well, so the reach is 0 and nothing counts as on target until
    // gunsight_init has run again.
    gunsight = GunsightState{};
    aim_point = NO_AIM_POINT;
}
