// The HUD's target view: a panel that shows the player's target rendered from close by, or its data
// as text (one page, or three pages in turn).
#include "sim/hud/targetview.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/utils/campstate.h"
#include "game/utils/gameimage.h"
#include "game/utils/gameutil.h"
#include "graphics/core/gfx.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "sim/ai/unitrecords.h"
#include "sim/backdrop/planets.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "sim/hud/gaugekit.h"
#include "sim/hud/hudcore.h"
#include "sim/hud/hudtarget.h"
#include "sim/screens/overlay.h"
#include "sim/text/simtext.h"

// Draws the player's target in a HUD panel, either as a close-up 3D picture with texts over it or
// as text pages. target_view_init loads the emblems of the mission's two sides into tv,
// target_view_draw uses them as the panel's background, and target_view_release frees them. For
// the picture, the draw moves the shared viewer near the target, strips the view of everything but
// the target and the munitions and effects, renders into the panel's clip rectangle and then
// restores the full-screen camera settings. That pass must come after the main scene, because it
// draws over it.
int32_t target_view_count = 0;

namespace {
constexpr int16_t panel_hud_mode = 2;
// The variants that target_view_draw tells apart; any other value gets the background alone.
constexpr uint16_t rendered_view = 0;
constexpr uint16_t text_page = 1;
constexpr uint16_t cycling_pages = 2;
constexpr uint16_t emblem_kind = 6;
constexpr int32_t emblem_size = 64;
// The team emblems by team id (teams 2 to 7), and their texels; other teams use the sheet's panel.
constexpr const char* emblem_files[HUD_TEAM_COUNT] = {nullptr,     nullptr,      "halien.sur", "hpirate.sur",
                                                      "hmerc.sur", "hvenus.sur", "hearth.sur", "hmars.sur"};
constexpr int32_t first_emblem_team = 2;
constexpr int32_t emblem_texels[4] = {0, 0, 63, 46};
constexpr int32_t sheet_texels[4] = {0, 64, 63, 110};
// Caps the distance handed to target_view_camera, which keeps its A below 2^13 (4500 is less than
// 8192).
constexpr int32_t view_limit_m = 4500;
constexpr int32_t transport_scale = 4;
constexpr int metre_shift = 10;
constexpr int32_t bits_step_m = 500;
constexpr int32_t bits_mask = 31;
constexpr int32_t panel_inset = 2;
constexpr float zoom_per_pixel = 0.006f;
constexpr float normal_zoom = 2.0f;
constexpr int32_t render_mode_2d = 2;
// Each page stays for at least 500 ms of summed frame time, so a full round of three takes about a
// second and a half.
constexpr int32_t page_ms = 500;
constexpr int32_t page_count = 3;
// The classes that stay in the view beside the target.
constexpr const char* kept_classes[] = {"missile", "bullet", "rocket", "wreckage", "bang"};
constexpr const char* bang_class = "bang";
// Text lines.
constexpr int32_t distance_line = 81, shield_line = 52, hull_line = 55;
constexpr int32_t page_title = 79, page_distance = 77, page_shield = 78, page_hull = 74;

// One page and one timer serve every panel drawn in the cycling form. An emblem stays null until
// target_view_init loads it, and it loads only those of the mission's two sides.
struct ViewState {
    sSurface* emblems[HUD_TEAM_COUNT] = {};
    int32_t page = 0;
    int32_t page_timer = 0;
};
ViewState tv;

const HudDrawContext& ctx() { return hud_draw_context; }

// Takes the pointer by reference and nulls it, so a second call on the same surface does nothing.
void free_surface(sSurface*& surface)
{
    if (surface)
        game_image_calls.free_sur_surface(surface);
    surface = nullptr;
}

void background(const HudAnchor& a, int32_t team)
{
    const bool emblem_team = team >= first_emblem_team && team < HUD_TEAM_COUNT;
    sSurface* const picture = emblem_team ? tv.emblems[team] : hud_texture;
    // Leaves before the span mode changes, so each switch to translucent is paired with the switch
    // back to opaque. A team from 2 to 7 whose emblem is not loaded gets no background; it does
    // not fall back to the sheet.
    if (!picture)
        return;
    const int32_t* const t = emblem_team ? emblem_texels : sheet_texels;
    hud_span_translucent();
    ctx().tinted_texels(a.x, a.y, ctx().m_x, ctx().m_y, t[0], t[1], t[2], t[3], picture, ctx().primary);
    hud_span_opaque();
}

// An unknown team or a missing name gives a string and not null, so callers can hand the result
// straight to the text routines.
const char* team_name(int32_t team)
{
    return team >= 0 && team < SIM_TEAM_NAME_COUNT && sim_team_names[team] ? sim_team_names[team] : "";
}

bool kept_class(const char* name)
{
    return std::any_of(std::begin(kept_classes), std::end(kept_classes),
                       [name](const char* kept) { return std::strcmp(kept, name) == 0; });
}

// An object without a handle or class still yields a string, which the strcmp calls on the result
// need.
const char* class_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    return handle && handle->klass ? handle->klass->name : "";
}

// Takes every object's view element out of the view but the target's and those of the munitions
// and effects, which are drawn afresh (a bang is realigned to face the new camera first).
void prepare_view_elements(int32_t target)
{
    if (!world_list)
        return;
    Symbol* const draw = getsym("draw");
    // The list is circular with world_list as its head, so the walk starts after the head and ends
    // on coming back to it. Each node's item holds an object id in the pointer itself, not an
    // address.
    for (const ListNode* node = world_list->next; node != world_list; node = node->next) {
        const auto id = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
        auto* const w = static_cast<world_instance*>(object_instance(id));
        if (!w)
            continue;
        const char* const name = class_of(id);
        if (id != target && !kept_class(name)) {
            if (w->draw_state && world_shapes.view_remove)
                world_shapes.view_remove(w->draw_state);
            // Cleared so that the object does not keep pointing at an element that has left the
            // view.
            w->draw_state = nullptr;
            continue;
        }
        if (std::strcmp(name, bang_class) == 0)
            send_message0(id, sim_selector(SEL_REALIGN));
        send_message0(id, draw);
    }
}

// Undoes what rendered_target changed: clip rectangle, centre, zoom and camera. It ends in the 2D
// render mode, which the texts drawn next rely on. Without a viewer object the camera stays where
// the panel's pass put it.
void restore_view()
{
    const int32_t w = static_cast<int32_t>(gfx_screen.width), h = static_cast<int32_t>(gfx_screen.height);
    gfx_set_clip_and_view(0, w - 1, 0, h - 1);
    view_set_centre(w / 2, h / 2);
    view_set_zoom(normal_zoom);
    auto* const viewer = static_cast<world_instance*>(object_instance(viewer_id));
    if (viewer)
        move_viewer(&viewer->position, viewer->matrix ? viewer->matrix : &viewer->orientation);
    gfx_set_render_mode(render_mode_2d);
}

void rendered_target(const upnship_instance* ship, const hud_contact* contact, world_instance* target,
                     const HudAnchor& a)
{
    Vector3 camera{};
    // Returning here is safe for the screen state, as nothing has been changed yet and
    // restore_view is not needed; the caller still draws the texts.
    if (!target_view_camera(ship->position, target->position, std::min(contact->distance_m, view_limit_m),
                            target_view_radius_m(contact->id), &camera))
        return;
    // The direction to the target in the ship's axes, kept within 32 bits.
    const int64_t d[3] = {int64_t{target->position.x} - ship->position.x,
                          int64_t{target->position.y} - ship->position.y,
                          int64_t{target->position.z} - ship->position.z};
    // All three components get the same shift, so the direction holds while the length shrinks. A
    // largest component of 2^30 is shifted by 3, to 2^27; the limit of an eighth of the 32-bit
    // range leaves headroom for the rotation below.
    int shift = 0;
    while (std::max({std::abs(d[0]), std::abs(d[1]), std::abs(d[2])}) >> shift > INT32_MAX / 8)
        ++shift;
    const Vector3 v{static_cast<int32_t>(d[0] >> shift), static_cast<int32_t>(d[1] >> shift),
                    static_cast<int32_t>(d[2] >> shift)};
    const Matrix* const ship_matrix = ship->matrix ? ship->matrix : &ship->orientation;
    Vector3 local{};
    matrix_untransform_vector(&v, &local, ship_matrix);
    const int32_t origin[3] = {0, 0, 0};
    const int32_t towards[3] = {local.x, local.y, local.z};
    int32_t angles[3] = {0, 0, 0};
    heading_pitch_to(origin, towards, angles);
    // Starting from the ship's own matrix and turning it by the heading and pitch found in the
    // ship's axes points the camera at the target while it keeps the ship's sense of up.
    Matrix look = *ship_matrix;
    matrix_rotate_angles(&look, angles);
    move_viewer(&camera, &look);
    gfx_set_clip_and_view(a.x + panel_inset, a.x + ctx().m_x - panel_inset, a.y + panel_inset,
                          a.y + ctx().m_y - panel_inset);
    view_set_centre(a.x + ctx().m_x / 2, a.y + ctx().m_y / 2);
    view_set_zoom(static_cast<float>(ctx().m_x) * zoom_per_pixel);
    // Must follow move_viewer, because the objects that stay are realigned and drawn for the
    // panel's camera.
    prepare_view_elements(contact->id);
    // The scene's pass has already projected the target's points for this frame from the viewer's
    // camera: a fresh frame stamp makes this pass project them again from the panel's camera.
    ++gfx_frame_counter;
    // The panel's picture is drawn over the scene already on screen, which a clear would wipe.
    const int32_t clear = gfx_screen.clear_flag;
    gfx_screen.clear_flag = 0;
    view_render(nullptr, nullptr);
    gfx_screen.clear_flag = clear;
    restore_view();
}

// Puts distance and hull in a right-hand column at three fifths of the width (x + 60 in a panel
// 100 wide), and the shield and hull line at nine tenths of the height.
void rendered_texts(const hud_contact* contact, const world_instance* target, const HudAnchor& a, const uint8_t* colour)
{
    const UnitFigures figures = overlay_unit_figures(target->value, target->strength);
    char text[SIM_TEXT_LIMIT + 32];
    std::snprintf(text, sizeof text, "%s-%dm", sim_text_line(distance_line), contact->distance_m);
    hud_text(text, a.x + 3 * ctx().m_x / 5, a.y + 2, colour);
    hud_text(team_name(contact->team), a.x + 2, a.y + 2, colour);
    hud_text(overlay_class_name(contact->id).c_str(), a.x + 2, a.y + 16, colour);
    std::snprintf(text, sizeof text, "%s-%d%%", sim_text_line(shield_line), figures.shield);
    hud_text(text, a.x + 2, a.y + 9 * ctx().m_y / 10, colour);
    std::snprintf(text, sizeof text, "%s-%d%%", sim_text_line(hull_line), figures.hull);
    hud_text(text, a.x + 3 * ctx().m_x / 5, a.y + 9 * ctx().m_y / 10, colour);
}

// A page's line centred in the panel; a unit's class name (up to 21 letters) can be wider than the
// panel, and leaves out its last words, or is cut, at the panel's inset edges.
void page_line(const HudAnchor& a, const char* text, int32_t percent, const uint8_t* colour)
{
    const int32_t kind = ctx().text_font_kind;
    // The inset is taken off both sides, so a panel 100 wide leaves 96 for the text; centring over
    // the full width then gives equal margins.
    const std::string fitted = hud_text_fitted(text, kind, ctx().m_x - 2 * panel_inset, true);
    hud_text_centred(fitted.c_str(), a.x, ctx().m_x, hud_panel_y(a, percent), kind, colour);
}

// The format must take a string and then an integer, in that order, since the line's text and the
// figure are passed that way.
void figure_line(const HudAnchor& a, int32_t line, int32_t figure, const char* format, int32_t percent,
                 const uint8_t* colour)
{
    char text[SIM_TEXT_LIMIT + 32];
    std::snprintf(text, sizeof text, format, sim_text_line(line), figure);
    page_line(a, text, percent, colour);
}

void text_page_form(const hud_contact* contact, const world_instance* target, const HudAnchor& a, const uint8_t* colour)
{
    page_line(a, sim_text_line(page_title), 0, ctx().primary);
    page_line(a, team_name(contact->team), 30, colour);
    page_line(a, overlay_class_name(contact->id).c_str(), 15, colour);
    figure_line(a, page_distance, contact->distance_m, "%s %d", 45, colour);
    // A missile has no shield and hull lines, so its page ends with the distance.
    if (send_message0(contact->id, sim_selector(SEL_IS_MISSILE)))
        return;
    const UnitFigures figures = overlay_unit_figures(target->value, target->strength);
    figure_line(a, page_shield, figures.shield, "%s %d%%", 60, colour);
    figure_line(a, page_hull, figures.hull, "%s %d%%", 75, colour);
}

void cycling_form(const hud_contact* contact, const world_instance* target, const HudAnchor& a, const uint8_t* colour)
{
    tv.page_timer += static_cast<int32_t>(frame_ms);
    if (tv.page_timer >= page_ms) {
        // The excess is dropped, and a frame turns one page at most: at 40 ms a frame, the page
        // turns on the 13th frame, at 520 ms.
        tv.page_timer = 0;
        tv.page = (tv.page + 1) % page_count;
    }
    if (tv.page == 0) {
        page_line(a, overlay_class_name(contact->id).c_str(), 50, colour);
    } else if (tv.page == 1) {
        figure_line(a, page_distance, contact->distance_m, "%s %d", 50, colour);
    } else if (send_message0(contact->id, sim_selector(SEL_IS_MISSILE))) {
        figure_line(a, page_distance, contact->distance_m, "%s %d", 50, colour);
        // A missile has no third page. The distance is repeated for this one frame, in the same
        // place as on the page before, and the full timer makes the next draw turn to the first
        // page.
        tv.page_timer = page_ms;
    } else {
        const UnitFigures figures = overlay_unit_figures(target->value, target->strength);
        figure_line(a, page_shield, figures.shield, "%s %d%%", 30, colour);
        figure_line(a, page_hull, figures.hull, "%s %d%%", 70, colour);
    }
}
}  // namespace

// Gives the radius in metres from the object's fixed-point radius (1024 to the metre), or 0 when
// the object is gone. A transport counts as four times as large, so the camera stands back twelve
// of its real radii instead of three.
int32_t target_view_radius_m(int32_t target)
{
    const auto* const w = static_cast<const world_instance*>(object_instance(target));
    if (!w)
        return 0;
    const int32_t radius_m = w->radius >> metre_shift;
    return send_message0(target, getsym("is_transport")) ? radius_m * transport_scale : radius_m;
}

// Places the camera on the line from ship to target, at the fraction A/D of the way, where A is
// the distance less three radii. Returns false, with the camera untouched, when both distance and
// radius are 0. If the real distance exceeds the capped one, the gap grows in proportion: with a
// radius of 100 m and a target at 9000 m, D is 4500 and A is 4200, so the camera stops at 8400 m.
bool target_view_camera(const Vector3& ship, const Vector3& target, int32_t distance_m, int32_t radius_m,
                        Vector3* camera)
{
    int64_t d = distance_m;
    const int64_t r3 = 3 * int64_t{radius_m};
    if (d == 0)
        d = r3;
    // A target without size at no distance leaves nothing to stand back from.
    if (d <= 0)
        return false;
    // Within three radii this is 0, which leaves the camera at the ship's own position and never
    // behind it.
    const int64_t a = std::max<int64_t>(0, d - r3);
    // Drops one low bit per 500 m before the product and puts it back after. At 4500 m the shift
    // is 9: with A 4200, a component of 4608000 becomes 9000, then 8400, then 4300800.
    const int b = static_cast<int>((d / bits_step_m) & bits_mask);
    const int64_t v[3] = {int64_t{target.x} - ship.x, int64_t{target.y} - ship.y, int64_t{target.z} - ship.z};
    const int64_t from[3] = {ship.x, ship.y, ship.z};
    int32_t out[3];
    for (int k = 0; k < 3; ++k) {
        // (V >> b) x A stays within 64 bits: V below 2^33, A below 2^13.
        const int64_t step = ((v[k] >> b) * a / d) * (int64_t{1} << b);
        out[k] = static_cast<int32_t>(std::clamp<int64_t>(from[k] + step, INT32_MIN, INT32_MAX));
    }
    *camera = Vector3{out[0], out[1], out[2]};
    return true;
}

void target_view_init(uint16_t)
{
    ++target_view_count;
    const uint8_t* const mission = current_mission;
    if (mission) {
        const int32_t sides[2] = {side_to_team(mission_field(mission, MR_ATTACKER)),
                                  side_to_team(mission_field(mission, MR_DEFENDER))};
        // The check for a loaded emblem keeps one surface per team when both sides are the same
        // team or a second view is set up; loading again would lose the first pointer.
        for (const int32_t team : sides)
            if (team >= 0 && team < HUD_TEAM_COUNT && emblem_files[team] && !tv.emblems[team])
                tv.emblems[team] = load_image_file(emblem_files[team], emblem_kind, emblem_size, emblem_size);
    }
    hud_texture_load(HUD_SHEET_KIND_PANEL);
}

void target_view_release(uint16_t)
{
    // Every slot ends up null, so a later init loads the emblems afresh.
    for (sSurface*& emblem : tv.emblems)
        free_surface(emblem);
    --target_view_count;
}

void target_view_draw(void* ship, const HudAnchor& anchor, uint16_t variant)
{
    if (hud_mode != panel_hud_mode || !ship)
        return;
    const auto* const s = static_cast<const upnship_instance*>(ship);
    // The contact supplies team, distance and id, while the object supplies position and strength,
    // so both must be present.
    if (hud_sensors_damaged(s) || !player_target_id || !target_contact)
        return;
    auto* const target = static_cast<world_instance*>(object_instance(player_target_id));
    if (!target)
        return;
    // Drawn first, so that the picture and the texts land on top of it.
    background(anchor, target_contact->team);
    const uint8_t* const colour = hud_contact_colour(target_contact);
    if (variant == rendered_view) {
        rendered_target(s, target_contact, target, anchor);
        rendered_texts(target_contact, target, anchor, colour);
    } else if (variant == text_page) {
        text_page_form(target_contact, target, anchor, colour);
    } else if (variant == cycling_pages) {
        cycling_form(target_contact, target, anchor, colour);
    }
}

// Forgets the emblem pointers without freeing the surfaces; target_view_release is what frees
// them.
void targetview_reset()
{
    tv = ViewState{};
    target_view_count = 0;
}
