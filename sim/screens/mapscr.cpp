// The tactical map overlay: a camera the player turns and zooms over a ground-plane grid, each object
// on the map drawing its own marker, and the description of one selected object.
#include "sim/screens/mapscr.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/input/iomap.h"
#include "engine/input/mouse.h"
#include "engine/input/vbutton.h"
#include "engine/objects/object.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "game/shell/gameopts.h"
#include "game/utils/gameutil.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/surface/surface.h"
#include "graphics/view/light.h"
#include "math/mstack.h"
#include "graphics/view/pick.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "sim/backdrop/planets.h"
#include "sim/control/fltcont.h"
#include "sim/frame/simglobals.h"
#include "sim/hud/draw2d.h"
#include "sim/hud/gaugekit.h"
#include "sim/hud/hudcore.h"
#include "sim/input/simacts.h"
#include "sim/screens/overlay.h"
#include "sim/text/simfont.h"
#include "sim/text/simtext.h"

int32_t map_distance = -1038;
int32_t map_plane = 0;
int32_t map_selected_id = 0;
Matrix map_orientation = {};
int32_t map_grid_scale = 30000;

namespace {
constexpr const char* map_map = "map.iom";
constexpr const char* sim_map = "sim.iom";
constexpr const char* picture_name = "map.sur";
constexpr int32_t reset_distance = -1038;
// Valid distances lie strictly between these.
constexpr int32_t nearest_limit = -220, farthest_limit = -9000;
constexpr int32_t zoom_divisor = -20;
// 15 degrees down, in 65536-per-turn units.
constexpr int32_t reset_tilt = -2730;
constexpr int32_t camera_factor = 8;
// The grid is drawn within 2.4 times the distance parameter of the map's centre.
constexpr int32_t radius_factor = 24, radius_divisor = 10;
// The 3D view covers the page from x 80 to x 560.
constexpr int32_t view_left = 80, view_right = 560;
constexpr int32_t look_divisor = 25;
constexpr int32_t axis_full = 32767;
constexpr uint32_t caps_fog = 0xc0000;
constexpr uint8_t opaque_black[4] = {0, 0, 0, 255};
constexpr uint8_t cyan[4] = {255, 255, 0, 255};
constexpr int32_t font = SIMFONT_HUD;
constexpr uint32_t small_screen_height = 300;
// control_device bits: a joystick, a mouse.
constexpr int32_t control_joystick_bit = 4, control_mouse_bit = 2;

// The grid: map units of 512, lines 0 to 64 across each quad.
constexpr int32_t grid_unit = 512;
constexpr int32_t grid_lines = 64;
constexpr int32_t start_scale = 30000;
constexpr int32_t full_brightness = 100, faint_limit = 15, brightness_base = 155;
struct SpacingClass {
    int32_t multiple;  // i a multiple of this
    int32_t spacing;
    int32_t divisor;  // 0: always full brightness
};
constexpr SpacingClass spacing_classes[] = {{64, 20480, 0},  {32, 10240, 10000}, {16, 5120, 5000}, {8, 2560, 2500},
                                            {4, 1280, 1250}, {2, 640, 625},      {1, 320, 313}};
struct GridQuad {
    Vector3 first_start, second_start, first_end, second_end;
};
constexpr GridQuad grid_quads[] = {
    {{-40, 0, 40}, {0, 0, 40}, {-40, 0, 0}, {0, 0, 0}},   {{-40, 0, 0}, {-40, 0, 40}, {0, 0, 0}, {0, 0, 40}},
    {{0, 0, 40}, {40, 0, 40}, {0, 0, 0}, {40, 0, 0}},     {{40, 0, 40}, {40, 0, 0}, {0, 0, 40}, {0, 0, 0}},
    {{0, 0, -40}, {-40, 0, -40}, {0, 0, 0}, {-40, 0, 0}}, {{-40, 0, -40}, {-40, 0, 0}, {0, 0, -40}, {0, 0, 0}},
    {{40, 0, -40}, {0, 0, -40}, {40, 0, 0}, {0, 0, 0}},   {{40, 0, 0}, {40, 0, -40}, {0, 0, 0}, {0, 0, -40}}};
constexpr uint8_t grid_green[4] = {0, 255, 0, 255};
constexpr uint8_t grid_yellow[4] = {0, 255, 255, 255};
constexpr int32_t plane_corner = 30;
constexpr int32_t plane_scale_divisor = -100;

// The description: five rows of the 480-high page at x 10, lines of sim_text.
constexpr int32_t text_x = 10;
constexpr int32_t text_rows[5] = {390, 405, 420, 435, 450};
constexpr int32_t line_team = 72, line_class = 76, line_distance = 73, line_shield = 75, line_hull = 74;
constexpr int32_t coarse_metre_divisor = 8;
constexpr int32_t scale_x = 540, scale_y = 445;
// The side panel's bevel, in pixels of the page left free before the map's view (scaled with the page,
// so that the narrow screens' panel keeps its room for a whole team name).
constexpr int32_t panel_edge = 2;
// Team colours (blue, green, red, alpha) by team id.
constexpr uint8_t team_colours[8][4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 0, 127, 255},
                                        {0, 120, 255, 255},   {0, 255, 255, 255},   {0, 255, 0, 255},
                                        {255, 127, 0, 255},   {0, 0, 255, 255}};

struct MapState {
    sSurface* picture = nullptr;
    bool visited = false;
    // The distance the camera was last placed at (0: place it on the next frame).
    int32_t placed_distance = 0;
    // The mouse look cursor's offsets from the screen centre.
    int32_t look_x = 0, look_y = 0;
};
MapState state;

int32_t scaled(int64_t size, int64_t value, int64_t full)
{
    return static_cast<int32_t>((size * value + full / 2) / full);
}
int32_t screen_x(int32_t x) { return scaled(gfx_screen.width, x, OVERLAY_WIDTH); }
int32_t screen_y(int32_t y) { return scaled(gfx_screen.height, y, OVERLAY_HEIGHT); }

uint32_t colour_word(const uint8_t* colour)
{
    return colour[0] | static_cast<uint32_t>(colour[1]) << 8 | static_cast<uint32_t>(colour[2]) << 16 |
           static_cast<uint32_t>(colour[3]) << 24;
}

// The colour with its channels at w per cent.
uint32_t dimmed(const uint8_t* colour, int32_t w)
{
    const uint8_t c[4] = {static_cast<uint8_t>(colour[0] * w / full_brightness),
                          static_cast<uint8_t>(colour[1] * w / full_brightness),
                          static_cast<uint8_t>(colour[2] * w / full_brightness), colour[3]};
    return colour_word(c);
}

bool inside(const Vector3& p, int64_t r) { return std::llabs(p.x) < r && std::llabs(p.z) < r; }

int32_t clamp_to(int32_t v, int32_t r) { return v < -r ? -r : v > r ? r : v; }

Vector3 grid_point(const Vector3& p) { return {p.x * grid_unit, p.y, p.z * grid_unit}; }

Vector3 along(const Vector3& a, const Vector3& b, int32_t i)
{
    return {a.x + (b.x - a.x) * i / grid_lines, a.y + (b.y - a.y) * i / grid_lines, a.z + (b.z - a.z) * i / grid_lines};
}

const SpacingClass& spacing_of(int32_t i)
{
    for (const SpacingClass& c : spacing_classes)
        if (i % c.multiple == 0)
            return c;
    return spacing_classes[sizeof spacing_classes / sizeof spacing_classes[0] - 1];
}

void add_quad_lines(const GridQuad& quad, int32_t r, std::vector<MapGridLine>& lines, int32_t* scale)
{
    const Vector3 corners[4] = {grid_point(quad.first_start), grid_point(quad.second_start), grid_point(quad.first_end),
                                grid_point(quad.second_end)};
    bool near = false;
    bool ahead = true;
    for (const Vector3& c : corners) {
        near = near || inside(c, r);
        ahead = ahead && c.z >= 0;
    }
    if (!near)
        return;
    const uint8_t* const colour = !map_plane && ahead ? grid_yellow : grid_green;
    for (int32_t i = 0; i <= grid_lines; ++i) {
        const SpacingClass& c = spacing_of(i);
        int32_t w = c.divisor ? full_brightness * map_distance / c.divisor + brightness_base : full_brightness;
        w = w > full_brightness ? full_brightness : w;
        if (w <= faint_limit)
            continue;
        Vector3 from = along(corners[0], corners[2], i);
        Vector3 to = along(corners[1], corners[3], i);
        if (!inside(from, r) && !inside(to, r))
            continue;
        for (Vector3* p : {&from, &to}) {
            p->x = clamp_to(p->x, r);
            p->z = clamp_to(p->z, r);
        }
        lines.push_back({from, to, dimmed(colour, w), c.spacing});
        *scale = c.spacing < *scale ? c.spacing : *scale;
    }
}

// The four posts with their crosses, sized with the distance so they keep their size on screen.
void add_plane_markers(std::vector<MapGridLine>& lines)
{
    const int32_t factor = map_distance * camera_factor / plane_scale_divisor;
    const uint32_t colour = colour_word(cyan);
    for (const int32_t x : {-plane_corner, plane_corner})
        for (const int32_t z : {-plane_corner, plane_corner}) {
            const Vector3 p[6] = {{x, 0, z}, {x, 3, z}, {x - 1, 2, z}, {x + 1, 2, z}, {x, 2, z + 1}, {x, 2, z - 1}};
            for (int k = 0; k < 6; k += 2)
                lines.push_back({{p[k].x * factor, p[k].y * factor, p[k].z * factor},
                                 {p[k + 1].x * factor, p[k + 1].y * factor, p[k + 1].z * factor},
                                 colour,
                                 0});
        }
}

// Matrices are 4.12 fixed point.
constexpr int matrix_shift = 12;

// The ids of the world list, from its front.
std::vector<int32_t> world_ids()
{
    std::vector<int32_t> ids;
    if (world_list)
        for (const ListNode* node = world_list->next; node != world_list; node = node->next)
            ids.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item)));
    return ids;
}

void send_to_world(const char* selector)
{
    Symbol* const symbol = getsym(selector);
    for (const int32_t id : world_ids())
        send_message0(id, symbol);
}

// The vector turned by the transpose of a matrix: a view-space offset in the matrix's world axes.
Vector3 out_of_view(const Vector3& v, const Matrix& m)
{
    const auto column = [&](int c) {
        return static_cast<int32_t>((static_cast<int64_t>(v.x) * m.m[0][c] + static_cast<int64_t>(v.y) * m.m[1][c] +
                                     static_cast<int64_t>(v.z) * m.m[2][c]) >>
                                    matrix_shift);
    };
    return {column(0), column(1), column(2)};
}

int32_t towards_zero(int32_t value, int32_t zone)
{
    if (value > zone)
        return value - zone;
    if (value < -zone)
        return value + zone;
    return 0;
}

// The look input by the player's controls: the joystick's axes, the mouse's cursor, or none for the
// keyboard alone.
void look_input(int32_t* b, int32_t* c)
{
    *b = 0;
    *c = 0;
    if (control_device & control_joystick_bit) {
        *b = axis_pitch;
        *c = axis_yaw;
        return;
    }
    if (!(control_device & control_mouse_bit))
        return;
    const int32_t half_width = static_cast<int32_t>(gfx_screen.width / 2);
    const int32_t half_height = static_cast<int32_t>(gfx_screen.height / 2);
    int32_t dx = 0;
    int32_t dy = 0;
    mouse_get_delta(&dx, &dy);
    state.look_x = clamp_to(state.look_x + dx, half_width);
    state.look_y = clamp_to(state.look_y + dy, half_height);
    *b = half_height > 0 ? static_cast<int32_t>(static_cast<int64_t>(state.look_y) * axis_full / half_height) : 0;
    *c = half_width > 0 ? static_cast<int32_t>(static_cast<int64_t>(state.look_x) * axis_full / half_width) : 0;
}

// Turns the map by the look input; true when it turned.
bool turn_map(int32_t b, int32_t c)
{
    const int32_t zone = flt_cont_dead_zone();
    const int32_t rx = towards_zero(b, zone) / look_divisor;
    const int32_t ry = -towards_zero(c, zone) / look_divisor;
    if (rx == 0 && ry == 0)
        return false;
    const int32_t angles[3] = {rx, ry, 0};
    matrix_rotate_angles(&map_orientation, angles);
    return true;
}

void place_camera()
{
    const Vector3 position = out_of_view({0, 0, camera_factor * map_distance}, map_orientation);
    move_viewer(&position, &map_orientation);
    state.placed_distance = map_distance;
}

void draw_background()
{
    if (gfx_screen.width > static_cast<uint32_t>(OVERLAY_WIDTH) &&
        gfx_screen.height > static_cast<uint32_t>(OVERLAY_HEIGHT))
        driver_slots.drv_clear_rows(0, static_cast<int32_t>(gfx_screen.height) - 1, opaque_black);
    if (!state.picture)
        return;
    if (gfx_screen.width == static_cast<uint32_t>(OVERLAY_WIDTH))
        copy_surface(state.picture, nullptr, 0, 0, 0);
    else
        draw2d_blit(state.picture, 0, 0, OVERLAY_WIDTH, OVERLAY_HEIGHT, render_target, 0, 0,
                    static_cast<int32_t>(gfx_screen.width), static_cast<int32_t>(gfx_screen.height));
}

void fog_off() { gfx_set_fog(0, opaque_black, 0, 0, 0); }

// The grid's 3D lines are projected through the matrix stack: it holds the map camera's view (the
// turned viewer matrix, no offset) while the grid and the markers are drawn.
void begin_map_drawing()
{
    Matrix view{};
    matrix_transpose(&view_viewer_matrix, &view);
    view.tx = view.ty = view.tz = 0;
    mstack_push(&view);
}

// The selection's font: on screens 300 pixels high or less the vector font, whose rows fit the lines'
// spacing there (the "hud" font's are taller than it).
int32_t selection_font() { return gfx_screen.height <= small_screen_height ? SIMFONT_VECTOR_B : font; }

// A line of the selection within the side panel, before the map's view. A line too long for the panel
// shows its label (" :" after it) on its row and its figure half a line step under it, where the letters
// fit in that half step and the rest of it with a row to spare; else the label's first letter before the
// figure where that fits ("S 100%", "H 100%"), or the figure alone (the five lines keep their order:
// team, class, distance, shield, hull). A figure still too long leaves out its last words.
void draw_selection_line(const std::string& text, int32_t i, const uint8_t* colour)
{
    const int32_t kind = selection_font();
    const int32_t room = screen_x(view_left) - screen_x(text_x) - screen_x(panel_edge);
    const int32_t x = screen_x(text_x);
    const int32_t y = screen_y(text_rows[i]);
    int32_t width = 0, height = 0;
    hud_text_extent(text.c_str(), kind, &width, &height);
    const size_t split = text.find(" : ");
    if (width <= room || split == std::string::npos) {
        hud_text_kind(hud_text_fitted(text.c_str(), kind, room, true).c_str(), x, y, kind, colour);
        return;
    }
    const std::string label = text.substr(0, split) + " :";
    const std::string figure = hud_text_fitted(text.c_str() + split + 3, kind, room, true);
    // The vector font measures its cell and a row under it; the bitmap fonts their line and a gap of 2.
    const int32_t letters = height - (overlay_text_on_screen(kind) ? 1 : 2);
    const int32_t row_step = screen_y(text_rows[1]) - screen_y(text_rows[0]);
    const int32_t half = (row_step + 1) / 2;
    if (half > letters && half + letters < row_step) {
        hud_text_kind(hud_text_fitted(label.c_str(), kind, room, true).c_str(), x, y, kind, colour);
        hud_text_kind(figure.c_str(), x, y + half, kind, colour);
        return;
    }
    const std::string initialled = text.substr(0, 1) + " " + text.substr(split + 3);
    hud_text_extent(initialled.c_str(), kind, &width, &height);
    hud_text_kind(width <= room ? initialled.c_str() : figure.c_str(), x, y, kind, colour);
}

void draw_selection()
{
    if (!map_selected_id)
        return;
    // The vector font draws 2D lines, which the view window clips: the panel lies outside the map's.
    const ViewWindow map_window = view_window;
    if (overlay_text_on_screen(selection_font())) {
        gfx_set_render_mode(RENDER_MODE_2D);
        view_window = {0, 4 * static_cast<int32_t>(gfx_screen.width) - 1, 0,
                       4 * static_cast<int32_t>(gfx_screen.height) - 1};
    }
    // Only an object the map shows is described.
    if (!send_message0(map_selected_id, getsym("map_marker")))
        return;
    const int32_t team = send_message0(map_selected_id, getsym("get_team"));
    const uint8_t* const colour = team_colours[team >= 0 && team < 8 ? team : 0];
    const std::vector<std::string> texts = map_selection_texts(map_selected_id);
    for (size_t i = 0; i < texts.size() && i < std::size(text_rows); ++i)
        draw_selection_line(texts[i], static_cast<int32_t>(i), colour);
    view_window = map_window;
}

void leave_action(intptr_t, int) { sim_toggle_map_screen(); }
void zoom_action(intptr_t k, int) { map_zoom(static_cast<int32_t>(k)); }
void reset_action(intptr_t, int) { map_reset_view(); }
void next_action(intptr_t, int) { map_select_next(); }
void previous_action(intptr_t, int) { map_select_previous(); }
void plane_action(intptr_t, int) { map_toggle_plane(); }

int32_t select_step(bool forwards)
{
    const std::vector<int32_t> ids = world_ids();
    if (ids.empty())
        return 0;
    Symbol* const on_map = getsym("is_on_map");
    size_t at = ids.size();
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == map_selected_id)
            at = i;
    if (at == ids.size()) {
        for (const int32_t id : ids)
            if (send_message0(id, on_map))
                return id;
        return 0;
    }
    for (size_t step = 1; step <= ids.size(); ++step) {
        const size_t n = ids.size();
        const size_t i = forwards ? (at + step) % n : (at + n - step % n) % n;
        if (send_message0(ids[i], on_map))
            return ids[i];
    }
    return map_selected_id;
}
}  // namespace

void map_reset_view()
{
    map_orientation = view_viewer_matrix;
    const int32_t angles[3] = {reset_tilt, 0, 0};
    matrix_rotate_angles(&map_orientation, angles);
    state.look_x = 0;
    state.look_y = 0;
    state.placed_distance = 0;
}

void map_reset()
{
    map_reset_view();
    map_distance = reset_distance;
    map_selected_id = 0;
}

void map_zoom(int32_t k)
{
    const int32_t d = map_distance + k * (map_distance / zoom_divisor);
    if (farthest_limit < d && d < nearest_limit)
        map_distance = d;
}

void map_toggle_plane()
{
    map_plane = map_plane ? 0 : 1;
    map_reset_view();
    send_to_world("init_map");
}

void map_select_next() { map_selected_id = select_step(true); }
void map_select_previous() { map_selected_id = select_step(false); }

std::vector<MapGridLine> map_grid_lines(int32_t* scale)
{
    std::vector<MapGridLine> lines;
    const int32_t r = -map_distance * radius_factor / radius_divisor;
    *scale = start_scale;
    for (const GridQuad& quad : grid_quads)
        add_quad_lines(quad, r, lines, scale);
    if (map_plane)
        add_plane_markers(lines);
    return lines;
}

void map_draw_grid()
{
    for (const MapGridLine& line : map_grid_lines(&map_grid_scale))
        draw_line_3d(&line.from, &line.to, 0, &line.colour, &line.colour);
}

std::vector<std::string> map_selection_texts(int32_t id)
{
    std::vector<std::string> texts;
    const world_instance* const object = world_of(id);
    if (!object)
        return texts;
    const int32_t team = send_message0(id, getsym("get_team"));
    const char* const team_name =
        team >= 0 && team < SIM_TEAM_NAME_COUNT && sim_team_names[team] ? sim_team_names[team] : "";
    int32_t metres = 0;
    if (const base_instance* const viewer = base_of(viewer_id)) {
        Vector3 apart{};
        metres = octagonal_distance_coarse(&viewer->position, &object->position, &apart) / coarse_metre_divisor;
    }
    const UnitFigures figures = overlay_unit_figures(object->value, object->strength);
    char text[200];
    std::snprintf(text, sizeof text, "%s : %s", sim_text_line(line_team), team_name);
    texts.push_back(text);
    std::snprintf(text, sizeof text, "%s : %s", sim_text_line(line_class), overlay_class_name(id).c_str());
    texts.push_back(text);
    std::snprintf(text, sizeof text, "%s : %d", sim_text_line(line_distance), metres);
    texts.push_back(text);
    std::snprintf(text, sizeof text, "%s : %d%%", sim_text_line(line_shield), figures.shield);
    texts.push_back(text);
    std::snprintf(text, sizeof text, "%s : %d%%", sim_text_line(line_hull), figures.hull);
    texts.push_back(text);
    return texts;
}

void map_screen_enter(int32_t previous_state)
{
    if (!state.picture)
        state.picture = overlay_load_picture(picture_name, OVERLAY_WIDTH, OVERLAY_HEIGHT);
    pause_frame_clock(1);
    driver_slots.drv_set_texture(nullptr, 0);
    overlay_silence_flight();
    const int64_t width = gfx_screen.width;
    view_set_window(scaled(width, view_left, OVERLAY_WIDTH), scaled(width, view_right, OVERLAY_WIDTH), 0,
                    static_cast<int32_t>(gfx_screen.height) - 1);
    if (!state.visited) {
        state.visited = true;
        map_reset();
    }
    send_to_world("init_map");
    map_selected_id = player_target_id;
    if (previous_state == 0)
        iomap_swap(sim_map, map_map);
    map_button(VBUTTON_PRESS, "sim_screen", leave_action, 0);
    map_button(VBUTTON_HELD, "map_zoom_in", zoom_action, -1);
    map_button(VBUTTON_HELD, "map_zoom_out", zoom_action, 1);
    map_button(VBUTTON_PRESS, "reset_map", reset_action, 0);
    map_button(VBUTTON_PRESS, "select_next_target", next_action, 0);
    map_button(VBUTTON_PRESS, "select_previous_target", previous_action, 0);
    map_button(VBUTTON_PRESS, "toggle_map_plane", plane_action, 0);
    simacts_bind_grab();
    map_analog("Yaw", &axis_yaw);
    map_analog("Pitch", &axis_pitch);
    if (!(driver_caps & caps_fog))
        fog_off();
    state.look_x = 0;
    state.look_y = 0;
    // The camera is placed on the visit's first frame whatever the distance.
    state.placed_distance = 0;
}

void map_screen_frame()
{
    int32_t b = 0;
    int32_t c = 0;
    look_input(&b, &c);
    gfx_set_render_mode(RENDER_MODE_3D);
    driver_slots.drv_set_texture(nullptr, 0);
    fog_off();
    if (!world_of(viewer_id))
        return;
    draw_background();
    const bool turned = turn_map(b, c);
    if (turned || map_distance != state.placed_distance)
        place_camera();
    begin_map_drawing();
    map_draw_grid();
    send_to_world("draw_map");
    mstack_pop();
    char scale[24];
    std::snprintf(scale, sizeof scale, "%dm", map_grid_scale);
    simfont_draw_text(scale, screen_x(scale_x), screen_y(scale_y), font, cyan);
    draw_selection();
    gfx_set_render_mode(RENDER_MODE_2D);
}

void map_screen_leave()
{
    if (world_instance* const viewer = world_of(viewer_id))
        move_viewer(&viewer->position, viewer->matrix);
    gfx_set_clip_and_view(0, static_cast<int32_t>(gfx_screen.width) - 1, 0,
                          static_cast<int32_t>(gfx_screen.height) - 1);
    pause_frame_clock(0);
    iomap_swap(map_map, sim_map);
    simacts_register();
    overlay_free_picture(state.picture);
    planets_request_fog();
}

void map_screen_reset()
{
    overlay_free_picture(state.picture);
    state = MapState{};
    map_distance = reset_distance;
    map_plane = 0;
    map_selected_id = 0;
    map_orientation = Matrix{};
    map_grid_scale = start_scale;
}
