// Explosion flashes: class Bang.
#include "simclass/munitions/bang.h"

#include <cstdio>

#include "engine/base/frameclock.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "graphics/surface/pixelformat.h"
#include "graphics/shape/shape.h"
#include "graphics/view/render.h"
#include "graphics/view/view.h"
#include "sim/ai/colldetc.h"
#include "sim/ai/steering.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "sim/input/simacts.h"
#include "simclass/appendage/appsound.h"
#include "simclass/appendage/lights.h"
#include "simclass/base/owobject.h"
#include "simclass/base/owshape.h"
#include "simclass/munitions/effectdraw.h"
#include "simclass/sound/owsound.h"

namespace {
// The flash shapes by colour; colour 7 has none.
constexpr const char* FLASH_SHAPES[BANG_COLOUR_COUNT] = {
    "bangnorm.fsd", "bangyell.fsd", "bangreen.fsd", "bangpurp.fsd",
    "banggrey.fsd", "photfizz.fsd", "bangpgnd.fsd", nullptr,
};
// The flash light colours by colour, written as the colour word's bytes from the top: a fourth byte,
// then red, green and blue. Each colour byte is at most 10, so that times the frame's fade (at most
// 25) it stays within a byte. The light takes them in its own order (blue, green, red, fourth), with
// the three colour bytes faded: colour 0 at frame 5 lights with (100, 150, 250, 255), orange.
constexpr uint8_t FLASH_LIGHTS[BANG_COLOUR_COUNT][4] = {
    {255, 10, 6, 4}, {255, 10, 10, 3}, {255, 4, 10, 4}, {255, 8, 2, 10},
    {255, 6, 6, 6},  {255, 8, 7, 10},  {255, 8, 10, 6}, {0, 0, 0, 0},
};
enum FlashLightByte { FLASH_FOURTH, FLASH_RED, FLASH_GREEN, FLASH_BLUE };
// The light's brightness by animation frame.
constexpr uint8_t LIGHT_FADE[EFFECT_FRAME_COUNT] = {10, 15, 20, 22, 24, 25, 25, 25, 23, 20, 20, 18, 15, 13, 10, 5};
// The flash light's reach as the light takes it.
constexpr int32_t FLASH_LIGHT_RANGE = 8;
constexpr int32_t ALIEN_TEAM = 2;
constexpr int32_t ALIEN_COLOUR = 3;
constexpr int32_t STRENGTH_PER_SIZE = 10;
// Big flashes nearer the viewer than 500 metres (squared, in metres) turn by a random whole degree.
constexpr int64_t TURN_DISTANCE_SQ_M = 250000;
constexpr int32_t DEGREE = 182;
constexpr int32_t MAX_TURN_DEGREES = 359;
// Explosion sounds by size.
constexpr int32_t MEDIUM_EXPLOSION_SIZE = 5;

struct BangState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    Symbol* kill = nullptr;
    Symbol* set_colour = nullptr;
    Symbol* save_state = nullptr;
    Symbol* load_state = nullptr;
    Symbol* post_load = nullptr;
};
BangState bangs;

// Loaded ahead into the shape cache when the file is there, and kept there for the mission; a flash
// whose shape is not cached yet loads it at its first use.
void preload_flash_shape(int32_t colour) { find_object_shape(FLASH_SHAPES[colour]); }

// The alien flash is needed when either side of the mission flown is the aliens' team.
bool mission_has_aliens()
{
    if (!current_mission)
        return false;
    return side_to_team(mission_field(current_mission, MR_ATTACKER)) == ALIEN_TEAM ||
           side_to_team(mission_field(current_mission, MR_DEFENDER)) == ALIEN_TEAM;
}

void set_light_of_frame(const bang_instance* b)
{
    if (!b->light)
        return;
    uint8_t colour[4];
    bang_light_colour(b->colour, b->frame, colour);
    send_message1(b->light, bangs.set_colour, reinterpret_cast<intptr_t>(colour));
}

// The frame moves on when its countdown runs out: 1 when the flash has ended (it was killed).
bool advance_frame(int32_t id, bang_instance* b, bool* first_change)
{
    b->countdown = static_cast<int16_t>(b->countdown - static_cast<int32_t>(frame_ms));
    if (b->countdown > 0)
        return false;
    b->countdown = BANG_FRAME_MS;
    ++b->frame;
    if (b->frame >= EFFECT_FRAME_COUNT) {
        send_message0(id, bangs.kill);
        return true;
    }
    *first_change = b->frame == 1;
    draw_state_set_cell(b->draw_state, b->frame, true);
    set_light_of_frame(b);
    return false;
}

int32_t bang_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    bang_instance* b = bang_of(id);
    if (!b)
        return 0;
    bool first_change = false;
    if (advance_frame(id, b, &first_change))
        return id;
    b = bang_of(id);
    if (!b)
        return 0;
    effect_face_viewer(b);
    if (b->turn)
        matrix_rotate_z(&b->orientation, b->turn);
    if (b->moving) {
        b->previous_position = b->position;
        world_position_edit(b)->x += b->velocity.x * static_cast<int32_t>(frame_ms);
        world_position_edit(b)->y += b->velocity.y * static_cast<int32_t>(frame_ms);
        world_position_edit(b)->z += b->velocity.z * static_cast<int32_t>(frame_ms);
    }
    move_effect_element(id);
    update_effect_appendages(id);
    b = bang_of(id);
    if (!b)
        return id;
    // The area damage lands once, at the first frame change (83 ms after the flash began), within a
    // radius of the size in world units.
    if (b->size > BANG_DAMAGE_SIZE && first_change)
        colldetc_area_damage(id, collider_list, b->size, b->strength / 2);
    return id;
}

int32_t bang_save_state(int32_t id, intptr_t file_word, intptr_t, intptr_t)
{
    const bang_instance* const b = bang_of(id);
    if (!b)
        return 0;
    send_class_message1(bangs.parent, id, bangs.save_state, file_word);
    state_write(reinterpret_cast<fileio_file*>(file_word), "%ld\n", static_cast<long>(b->size));
    return id;
}

int32_t bang_load_state(int32_t id, intptr_t file_word, intptr_t, intptr_t)
{
    if (!bang_of(id))
        return 0;
    send_class_message1(bangs.parent, id, bangs.load_state, file_word);
    int32_t size = 1;
    state_read_int(reinterpret_cast<fileio_file*>(file_word), &size);
    if (bang_instance* const b = bang_of(id))
        b->size = static_cast<uint16_t>(size < 1 ? 1 : size > BANG_MAX_SIZE ? BANG_MAX_SIZE : size);
    return id;
}

int32_t bang_post_load(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!bang_of(id))
        return 0;
    send_class_message0(bangs.parent, id, bangs.post_load);
    bang_instance* const b = bang_of(id);
    if (!b)
        return 0;
    b->countdown = BANG_FRAME_MS;
    rebuild_scaled_draw_state(id, b->size != 1 ? b->size * SHAPE_SCALE_ONE : SHAPE_SCALE_ONE);
    return id;
}

// Whether a flash this big and this near the viewer turns about the line of sight.
bool near_viewer(const bang_instance* b)
{
    const base_instance* const viewer = base_of(viewer_id);
    if (!viewer)
        return false;
    const int32_t a[3] = {b->position.x, b->position.y, b->position.z};
    const int32_t v[3] = {viewer->position.x, viewer->position.y, viewer->position.z};
    return distance_sq_m(a, v) < TURN_DISTANCE_SQ_M;
}

// The light, the sound and the shape of a new flash: false (the flash killed) when it cannot be drawn.
bool dress_flash(int32_t id, int32_t colour, int32_t size)
{
    if (detail_flags & DETAIL_FLASH_EXTRAS) {
        uint8_t first[4];
        bang_light_colour(0, -1, first);
        const int32_t zero[3] = {0, 0, 0};
        const int32_t light = new_app_light(id, zero, first, FLASH_LIGHT_RANGE);
        if (bang_instance* const b = bang_of(id))
            b->light = light;
    }
    explosion_sound(id, size);
    bang_instance* b = bang_of(id);
    if (!b)
        return false;
    b->colour = static_cast<uint16_t>(colour);
    shape* const loaded = load_object_shape(id, FLASH_SHAPES[colour], 0, 1);
    b = bang_of(id);
    if (!b)
        return false;
    b->shared_draw = 0;
    b->shape = loaded;
    b->draw_state = b->shape ? attach_shape(id, b->shape, b, b->matrix, nullptr) : nullptr;
    if (!b->draw_state) {
        send_message0(id, bangs.kill);
        return false;
    }
    b->draw_state->owner[0] = id;
    if (size != 1)
        scale_draw_state(id, b->draw_state, size * SHAPE_SCALE_ONE);
    b->draw_flags = BANG_DRAW_FLAGS;
    return true;
}
}  // namespace

class_record* bang_class() { return bangs.klass; }

bang_instance* bang_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    return handle && bangs.klass && handle->klass == bangs.klass ? static_cast<bang_instance*>(handle->instance)
                                                                 : nullptr;
}

const char* explosion_sample_name(int32_t size)
{
    const OwEffect effect = size >= BANG_LARGE_SIZE         ? EFFECT_LARGE_EXPLOSION
                            : size >= MEDIUM_EXPLOSION_SIZE ? EFFECT_MEDIUM_EXPLOSION
                                                            : EFFECT_SMALL_EXPLOSION;
    return ow_effect_names[effect];
}

void explosion_sound(int32_t id, int32_t size)
{
    new_app_sound(id, ow_sound_named_effect(explosion_sample_name(size)), effects_volume, 0);
}

void bang_light_colour(int32_t colour, int32_t frame, uint8_t out[4])
{
    const uint8_t* const bytes = FLASH_LIGHTS[colour >= 0 && colour < BANG_COLOUR_COUNT ? colour : 0];
    // Frame -1: the bytes as they stand, before the first frame's fade.
    const int32_t fade = frame >= 0 && frame < EFFECT_FRAME_COUNT ? LIGHT_FADE[frame] : 1;
    out[COLOUR_BLUE] = static_cast<uint8_t>(bytes[FLASH_BLUE] * fade);
    out[COLOUR_GREEN] = static_cast<uint8_t>(bytes[FLASH_GREEN] * fade);
    out[COLOUR_RED] = static_cast<uint8_t>(bytes[FLASH_RED] * fade);
    out[3] = bytes[FLASH_FOURTH];
}

int32_t new_bang(int32_t colour, const Vector3* place, const Vector3* velocity, int32_t size)
{
    if (!effect_class_current(bangs.klass, "Bang") || !place)
        return 0;
    const int32_t z = size > BANG_MAX_SIZE ? BANG_MAX_SIZE : size < 1 ? 1 : size;
    const int32_t c = colour >= 0 && colour < BANG_COLOUR_COUNT ? colour : 0;
    const int32_t id = new_object(bangs.klass);
    bang_instance* b = bang_of(id);
    if (!b)
        return 0;
    world_set_position(b, *place);
    b->moving = 0;
    if (velocity) {
        b->velocity = *velocity;
        b->moving = velocity->x != 0 || velocity->y != 0 || velocity->z != 0 ? 1 : 0;
    }
    effect_face_viewer(b);
    b->countdown = BANG_FRAME_MS;
    b->size = static_cast<uint16_t>(z);
    b->strength = STRENGTH_PER_SIZE * z;
    // Colour 7 has no shape: the flash is dropped before it makes a light or a sound.
    if (c == BANG_COLOUR_NONE) {
        send_message0(id, bangs.kill);
        return 0;
    }
    if (!dress_flash(id, c, z))
        return 0;
    attach_object(id);
    replay_record_create(id);
    b = bang_of(id);
    if (b && z >= BANG_LARGE_SIZE && near_viewer(b))
        b->turn = random_in_range(1, MAX_TURN_DEGREES) * DEGREE;
    return id;
}

void declare_bang_class()
{
    class_record* const parent = find_class("owobject");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "Bang", sizeof(bang_instance), parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    bangs = BangState{};
    bangs.klass = klass;
    bangs.parent = parent;
    declare_method(klass, "update", 1, bang_update);
    declare_method(klass, "video_silent", 1, bang_update);
    declare_method(klass, "remove", 1, remove_object_id);
    declare_method(klass, "realign", 1, effect_realign);
    declare_method(klass, "video_record", 2, record_nothing);
    declare_method(klass, "save_state", 2, bang_save_state);
    declare_method(klass, "load_state", 2, bang_load_state);
    declare_method(klass, "post_load", 1, bang_post_load);
    bangs.kill = getsym("kill");
    bangs.set_colour = getsym("set_colour");
    bangs.save_state = getsym("save_state");
    bangs.load_state = getsym("load_state");
    bangs.post_load = getsym("post_load");
    preload_flash_shape(0);
    preload_flash_shape(1);
    if (mission_has_aliens())
        preload_flash_shape(ALIEN_COLOUR);
}
