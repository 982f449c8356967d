// Projectiles: class projectile.
#include "simclass/munitions/projectile.h"

#include <strings.h>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/arcade/optionset.h"
#include "game/shell/flightlink.h"
#include "graphics/view/render.h"
#include "graphics/view/view.h"
#include "sim/ai/colldetc.h"
#include "sim/ai/firing.h"
#include "sim/frame/simglobals.h"
#include "sim/ground/owground.h"
#include "sim/input/simacts.h"
#include "simclass/appendage/appendage.h"
#include "simclass/appendage/appsound.h"
#include "simclass/appendage/lights.h"
#include "simclass/base/owobject.h"
#include "simclass/base/owshape.h"
#include "simclass/munitions/bang.h"
#include "simclass/munitions/effectdraw.h"

// Read as red, green, blue these are team 0's blue, team 1's white and so on, the colours of the
// team lasers "laser_b" to "laser_r"; the light takes blue first, so they are kept here turned round.
const uint8_t team_light_colours[8][4] = {
    {255, 100, 100, 0}, {255, 255, 255, 0}, {255, 100, 150, 0}, {100, 127, 255, 0},
    {100, 255, 255, 0}, {100, 255, 100, 0}, {255, 255, 100, 0}, {0, 100, 255, 0},
};

namespace {
constexpr char NATIONAL_NAME[] = "NATIONAL";
constexpr int16_t CAMPAIGN = 1;
// Campaign damage: a draw in -20..20 scales the strength to (80 + draw) percent, rounded.
constexpr int CAMPAIGN_DRAW_LOW = -20;
// With the base of 80 the factor runs from 60 to 100 percent, so in a campaign a shot of positive
// strength does at most its launch strength.
constexpr int CAMPAIGN_DRAW_HIGH = 20;
constexpr int64_t CAMPAIGN_BASE_PERCENT = 80;
constexpr int64_t PERCENT = 100;
constexpr int64_t PERCENT_ROUNDING = 50;
// The projectile stops half way to the hit point: eight sixteenths.
constexpr int64_t HALF_WAY_NUMERATOR = 8;
constexpr int64_t HALF_WAY_DENOMINATOR = 16;
constexpr int32_t TEAM_COUNT = 8;
constexpr int32_t FLASH_COLOUR_COUNT = 8;
// An index into the value array of a weapon's table row (the fifth entry), not a distance.
constexpr int WEAPON_AREA_RADIUS = 5 - 1;
constexpr uint16_t ANIMATION_COLUMN_MASK = 3;
// Masking off the column leaves a multiple of four, so 4096 for each frame left makes 16384, one
// whole cell, for each row.
constexpr int32_t ANIMATION_ROW_STEP = 4096;
// One less than the cell, so the far corners stay inside it: the last column ends at 3 x 16384 +
// 16383 = 65535, which is still a 16-bit value.
constexpr int32_t ANIMATION_CELL_SPAN = ANIMATION_CELL - 1;
constexpr int32_t LOOPING = 1;

// Filled once by declare_projectile_class and read by the handlers here, which send their messages
// through these symbols. Until then klass is null and projectile_of finds nothing.
struct ProjectileState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    Symbol* kill = nullptr;
    Symbol* hit = nullptr;
    Symbol* update = nullptr;
    Symbol* is_camera = nullptr;
    Symbol* get_team = nullptr;
    Symbol* player_hit = nullptr;
    Symbol* save_state = nullptr;
    Symbol* load_state = nullptr;
    Symbol* video_replay = nullptr;
};
ProjectileState projectiles;

// An appendage list holds ids stored in the pointer itself, so an item is converted back and must
// not be dereferenced.
int32_t item_id(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

// Null for a weapon number beyond the effects table, so callers test the row before reading it.
const weapon_fx_row* fx_of(const projectile_instance* p)
{
    return p->weapon < WEAPON_COUNT ? &weapon_fx[p->weapon] : nullptr;
}

bool faces_viewer(const weapon_fx_row* fx) { return fx && (fx->flags_b & FX_B_FACES_VIEWER); }
bool animated(const weapon_fx_row* fx) { return fx && (fx->flags_b & FX_B_ANIMATED); }

// A private draw state holds its own points; a shared one draws the shape's.
bool private_draw_state(const ViewElement* element)
{
    return element && element->kind == E_SHAPE && element->body && static_cast<const ViewShape*>(element->body)->points;
}

// Points the first face's texture corners at the current cell. Only a private draw state is
// written, because the face of a shared one belongs to the shape and the change would show on
// other objects that use it.
void show_animation_frame(const projectile_instance* p)
{
    if (!private_draw_state(p->draw_state))
        return;
    GPolygon* const face = static_cast<ViewShape*>(p->draw_state->body)->polygons;
    if (!face)
        return;
    int32_t u = 0, v = 0;
    projectile_animation_cell(p->animation_frame, &u, &v);
    // The corners go round the cell in order. Frame 5 gives u = 16384 and v = 16384, so the face
    // covers 16384 to 32767 both ways.
    const int32_t corners[4][2] = {{u, v},
                                   {u + ANIMATION_CELL_SPAN, v},
                                   {u + ANIMATION_CELL_SPAN, v + ANIMATION_CELL_SPAN},
                                   {u, v + ANIMATION_CELL_SPAN}};
    for (int i = 0; i < 4; ++i) {
        face->uv[i][0] = corners[i][0];
        face->uv[i][1] = corners[i][1];
    }
}

void face_viewer(projectile_instance* p)
{
    effect_face_viewer(p);
    // rotation_rates.z serves here as the spin angle reached so far, not as a rate: a 20 ms frame
    // adds 20 x 64 = 1280 units, and the sum is applied as an angle below.
    const int64_t spun = int64_t{p->rotation_rates.z} + int64_t{frame_ms} * PROJECTILE_SPIN_RATE;
    // Going through unsigned drops the high bits, so a long spin wraps round instead of
    // overflowing a signed number.
    p->rotation_rates.z = static_cast<int32_t>(static_cast<uint32_t>(spun));
    const int32_t angles[3] = {p->rotation_rates.x, p->rotation_rates.y, p->rotation_rates.z};
    matrix_rotate_angles(&p->orientation, angles);
}

void step_animation(projectile_instance* p)
{
    p->animation_countdown = static_cast<int16_t>(p->animation_countdown - static_cast<int32_t>(frame_ms));
    if (p->animation_countdown > 0)
        return;
    // The countdown restarts at the full 8 ms and the overshoot is dropped, so a call advances one
    // frame at most: a 40 ms frame still steps the animation once.
    p->animation_countdown = ANIMATION_FRAME_MS;
    ++p->animation_frame;
    show_animation_frame(p);
}

// Truncating toward zero, as the hit point's half-way move asks.
int32_t half_way(int32_t from, int32_t to)
{
    // The difference is taken in 64 bits because two far places can be more than 32 bits apart.
    // From 10 to 15 gives 10 + 40 / 16 = 12, and from 15 to 10 gives 15 - 2 = 13.
    return static_cast<int32_t>(from + (int64_t{to} - from) * HALF_WAY_NUMERATOR / HALF_WAY_DENOMINATOR);
}

int32_t campaign_strength(int32_t strength)
{
    const int64_t r = random_in_range(CAMPAIGN_DRAW_LOW, CAMPAIGN_DRAW_HIGH);
    // Strength 30 with a draw of 5 gives (85 x 30 + 50) / 100 = 26, that is 25.5 rounded up.
    return static_cast<int32_t>(((r + CAMPAIGN_BASE_PERCENT) * strength + PERCENT_ROUNDING) / PERCENT);
}

// The search runs along the object's forward axis. A viewer-facing shot is turned to face the view,
// so its course is taken from its velocity for the search.
int32_t search_hit(int32_t id, projectile_instance* p, int32_t simple, Vector3* point)
{
    // The search reaches as far as the shot flies in this frame. The product is made in 64 bits
    // and then limited to 0 up to the largest 32-bit number, so a negative speed searches no
    // distance.
    const int64_t length64 = int64_t{p->speed} * frame_ms;
    const int32_t length = length64 > INT32_MAX ? INT32_MAX : static_cast<int32_t>(length64 < 0 ? 0 : length64);
    Matrix course{};
    // The object's own matrix pointer is kept because course is a local: it has to be put back
    // before returning, or the object would point at a dead stack frame.
    Matrix* const kept = p->matrix;
    if (faces_viewer(fx_of(p)) && (p->velocity.x || p->velocity.y || p->velocity.z)) {
        int32_t angles[3] = {};
        direction_to_angles(&p->velocity, angles);
        matrix_from_angles(&course, angles);
        course.tx = course.ty = course.tz = 0;
        p->matrix = &course;
    }
    const int32_t struck =
        simple ? colldetc_find_hit_simple(id, p->owner, length, point) : colldetc_find_hit(id, p->owner, length, point);
    // The record is looked up again by id instead of trusting p, in case the object did not
    // outlive the search.
    if (projectile_instance* const still = projectile_of(id))
        still->matrix = kept;
    return struck;
}

// The cockpit and the ship-fixed cameras are made before the chase camera.
bool seen_from_inside() { return send_message0(viewer_id, projectiles.is_camera) == 0 || viewer_id < chase_camera_id; }

void impact_effects(int32_t id, projectile_instance* p, int32_t struck, const weapon_fx_row& fx)
{
    // From inside the player's ship a hit is only heard: neither a flash nor a shock wave is made.
    if (struck == player_ship_id && player_ship_id && seen_from_inside()) {
        explosion_sound(player_ship_id, fx.flash_size);
        return;
    }
    if (fx.trail == TRAIL_WAVE) {
        new_shockwave(PROJECTILE_WAVE_KIND, id, &p->orientation, PROJECTILE_WAVE_GROWTH, 0, nullptr);
        return;
    }
    // The trail number doubles as the flash colour. Values outside 0 to 7 fall back to colour 0.
    const int32_t colour = fx.trail >= 0 && fx.trail < FLASH_COLOUR_COUNT ? fx.trail : 0;
    new_bang(colour, &p->position, &p->velocity, fx.flash_size);
}

int32_t projectile_save_state(int32_t id, intptr_t file, intptr_t, intptr_t)
{
    if (!projectile_of(id))
        return 0;
    // The parent writes its part first and the weapon follows. projectile_load_state reads in the
    // same order, so a change to one needs the same change in the other.
    send_class_message1(projectiles.parent, id, projectiles.save_state, file);
    const projectile_instance* const p = projectile_of(id);
    if (p && file)
        state_write(reinterpret_cast<fileio_file*>(file), "%ld\n", static_cast<long>(p->weapon));
    return id;
}

// The weapon word is read as a whole 32-bit number that also covers the animation frame: the frame
// starts again at 0 and the weapon keeps the low 16 bits.
int32_t projectile_load_state(int32_t id, intptr_t file, intptr_t, intptr_t)
{
    if (!projectile_of(id))
        return 0;
    send_class_message1(projectiles.parent, id, projectiles.load_state, file);
    projectile_instance* const p = projectile_of(id);
    int32_t value = 0;
    // When the read fails, the weapon and the animation frame stay as they were.
    if (p && file && state_read_int(reinterpret_cast<fileio_file*>(file), &value)) {
        // A word of 196615 (0x30007) gives weapon 7.
        p->weapon = static_cast<uint16_t>(value & 0xffff);
        p->animation_frame = 0;
    }
    return id;
}

// Adds nothing of its own to the parent's handler, but answers the id for a live projectile
// whatever the parent answers.
int32_t projectile_video_replay(int32_t id, intptr_t file, intptr_t, intptr_t)
{
    if (!projectile_of(id))
        return 0;
    send_class_message1(projectiles.parent, id, projectiles.video_replay, file);
    return id;
}

// Animated shots need a draw state of their own: its first face shows the current frame.
int32_t projectile_is_animated(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const projectile_instance* const p = projectile_of(id);
    return p && animated(fx_of(p)) ? 1 : 0;
}
}  // namespace

class_record* projectile_class() { return projectiles.klass; }

projectile_instance* projectile_of(int32_t id)
{
    return projectiles.klass ? static_cast<projectile_instance*>(instance_of_class(id, projectiles.klass)) : nullptr;
}

int32_t projectile_owner(int32_t id)
{
    const projectile_instance* const p = projectile_of(id);
    return p ? p->owner : 0;
}

// The low two bits of the frame choose the column and the rest the row. Frame 6 gives column 2, u
// = 32768, and row 1, v = 4 x 4096 = 16384. v is not wrapped, so it keeps growing with the frame:
// frame 16 already gives 65536.
void projectile_animation_cell(uint16_t frame, int32_t* u, int32_t* v)
{
    *u = (frame & ANIMATION_COLUMN_MASK) * ANIMATION_CELL;
    *v = (frame & ~ANIMATION_COLUMN_MASK) * ANIMATION_ROW_STEP;
}

// Ages the shot first, then tests the ground, and only a shot that passes both is turned and
// animated. It does not move the shot: that is left to projectile_move and the subclass. The
// answer is the id even after a kill was sent, so a caller cannot tell from it whether the shot
// goes on.
int32_t projectile_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    projectile_instance* const p = projectile_of(id);
    if (!p)
        return 0;
    p->life -= static_cast<int32_t>(frame_ms);
    if (p->life <= 0) {
        send_message0(id, projectiles.kill);
        return id;
    }
    // On a surface mission a shot below height 0 is ended without a strike or a flash.
    if (surface_mission && p->position.y < 0) {
        send_message0(id, projectiles.kill);
        return id;
    }
    const weapon_fx_row* const fx = fx_of(p);
    if (faces_viewer(fx))
        face_viewer(p);
    if (animated(fx))
        step_animation(p);
    return id;
}

void projectile_finish_frame(int32_t id)
{
    projectile_instance* p = projectile_of(id);
    if (!p)
        return;
    if (p->appendages) {
        // The walk uses a copy because an appendage's update may take it off the projectile's
        // list, which would break a walk over the list itself.
        ListNode* const copy = list_copy(p->appendages);
        if (copy) {
            for (const ListNode* node = copy->next; node != copy; node = node->next)
                send_message0(item_id(node->item), projectiles.update);
            // The copy belongs to this function and is freed here; the projectile's own list is
            // untouched by that.
            list_destroy(copy);
        }
        // An appendage's update may have ended the projectile, so the record is fetched again
        // before it is drawn.
        p = projectile_of(id);
        if (!p)
            return;
    }
    if (p->draw_state)
        view_move_element(p->draw_state, &p->position, p->matrix);
    else
        matrix_normalise(&p->orientation);
}

// Searches along this frame's path and, on a hit, moves the shot, sends hit to the target, sends
// kill to itself and only then makes the impact effects and area damage. Those last steps need the
// shot's record, so they are left out if it is gone after the kill.
int32_t projectile_move(int32_t id, int32_t simple)
{
    projectile_instance* p = projectile_of(id);
    if (!p)
        return 0;
    Vector3 point{};
    const int32_t struck = search_hit(id, p, simple, &point);
    if (!struck)
        return 0;
    // Stops short of the hit point, which puts the flash between the shot's last place and the
    // target: from x = 1000 with a hit at 1600 it lands at 1300.
    world_set_position(
        p, {half_way(p->position.x, point.x), half_way(p->position.y, point.y), half_way(p->position.z, point.z)});
    // The scaled strength is stored back before it is read below, so the hit and the area damage
    // both work from the same draw.
    if (option_set == CAMPAIGN)
        p->strength = campaign_strength(p->strength);
    // These are copied now because the hit and kill messages may end the record they come from.
    const int32_t strength = p->strength;
    const uint16_t weapon = p->weapon;
    const int32_t owner = p->owner;
    const int32_t answer = send_message2(struck, projectiles.hit, id, strength);
    send_message0(id, projectiles.kill);
    p = projectile_of(id);
    if (!p)
        return struck;
    const mobile_instance* const target = mobile_of(struck);
    // The flash is given this velocity, so it travels with a moving target. A struck object that
    // is not a mobile leaves it at rest.
    p->velocity = target ? target->velocity : Vector3{0, 0, 0};
    const weapon_fx_row* const fx = fx_of(p);
    // The target's answer decides the flash: any answer but 0 suppresses it, as when a piece of
    // wreckage is struck.
    if (fx && fx->flash_size && answer == 0)
        impact_effects(id, p, struck, *fx);
    const uint32_t area = weapon < WEAPON_COUNT ? weapon_table[weapon].value[WEAPON_AREA_RADIUS] : 0;
    // Area damage uses half the strength in whole numbers, so 25 gives 12. It starts from the
    // shot's place half way to the hit point.
    if (area)
        colldetc_area_damage(id, collider_list, static_cast<int32_t>(area), strength / 2);
    // The test for a nonzero owner keeps a shot without an owner from counting as the player's
    // while there is no player ship and both ids are 0.
    if (owner && owner == player_ship_id)
        send_message1(gamecon_id, projectiles.player_hit, weapon);
    return struck;
}

void projectile_launch_effects(int32_t id, projectile_instance* p)
{
    if (!p)
        return;
    const weapon_fx_row* const fx = fx_of(p);
    if (!fx)
        return;
    static constexpr int32_t no_offset[3] = {0, 0, 0};
    // A colour in the effects row comes first. The team colour is looked up only when blue, green
    // and red are all 0 and the row's name matches, whatever its case.
    if (fx->colour[0] || fx->colour[1] || fx->colour[2]) {
        new_app_light(id, no_offset, fx->colour, LAUNCH_LIGHT_RANGE);
    } else if (strcasecmp(fx->name, NATIONAL_NAME) == 0) {
        const int32_t team = send_message0(p->owner, projectiles.get_team);
        // A team outside the table gets no light, which also keeps the index within its eight
        // rows.
        if (team >= 0 && team < TEAM_COUNT)
            new_app_light(id, no_offset, team_light_colours[team], LAUNCH_LIGHT_RANGE);
    }
    if (fx->second_sound)
        new_app_sound(id, fx->second_sound, effects_volume, LOOPING);
}

void declare_projectile_class()
{
    // The parent class has to be declared before this one; without it the program stops here.
    class_record* const parent = find_class("owobject");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "projectile", sizeof(projectile_instance), parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    // Cleared first, so that a repeated declaration starts without symbols or records of the last
    // one.
    projectiles = ProjectileState{};
    projectiles.klass = klass;
    projectiles.parent = parent;
    // The number counts the object itself: update, sent without arguments, is declared with 1, and
    // save_state, sent with a file, with 2.
    declare_method(klass, "update", 1, projectile_update);
    declare_method(klass, "save_state", 2, projectile_save_state);
    declare_method(klass, "load_state", 2, projectile_load_state);
    declare_method(klass, "video_replay", 2, projectile_video_replay);
    declare_method(klass, "is_animated", 1, projectile_is_animated);
    projectiles.kill = getsym("kill");
    projectiles.hit = getsym("hit");
    projectiles.update = getsym("update");
    projectiles.is_camera = getsym("is_camera");
    projectiles.get_team = getsym("get_team");
    projectiles.player_hit = getsym("player_hit");
    projectiles.save_state = getsym("save_state");
    projectiles.load_state = getsym("load_state");
    projectiles.video_replay = getsym("video_replay");
}
