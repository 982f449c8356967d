// Animated billboards: class Anim_Billboard.
#include "simclass/munitions/billboard.h"

#include "engine/base/frameclock.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "graphics/shape/shape.h"
#include "graphics/view/render.h"
#include "graphics/view/view.h"
#include "sim/input/simacts.h"
#include "simclass/appendage/appsound.h"
#include "simclass/appendage/lights.h"
#include "simclass/base/owobject.h"
#include "simclass/base/owshape.h"
#include "simclass/munitions/effectdraw.h"

namespace {
constexpr char SMOKE_SHAPE[] = "smoke.fsd";
constexpr int COLOUR_BYTES = 3;

// Filled by declare_anim_billboard_class. While klass is null, anim_billboard_of finds nothing, so
// the handlers do nothing.
struct BillboardState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    Symbol* kill = nullptr;
    Symbol* save_state = nullptr;
    Symbol* load_state = nullptr;
};
BillboardState billboards;

// A null or all-black colour means no light. Only the first three bytes count, so a nonzero fourth
// byte alone does not light the billboard.
bool lit(const uint8_t* colour)
{
    if (!colour)
        return false;
    for (int i = 0; i < COLOUR_BYTES; ++i)
        if (colour[i] != 0)
            return true;
    return false;
}

// The next animation frame when the countdown runs out, with its texture cell and its rescale.
void advance_frame(int32_t id, anim_billboard_instance* b)
{
    // At most one cell is advanced per update, and time past zero is dropped. With an interval of
    // 50 and updates of 20 ms the countdown runs 30, 10, -10, then restarts at 50, not 40.
    b->countdown = static_cast<int16_t>(b->countdown - static_cast<int32_t>(frame_ms));
    if (b->countdown > 0)
        return;
    b->countdown = b->frame_interval;
    // The animation loops, 15 going back to 0; unlike a flash, a billboard ends by its life and
    // not by its last frame.
    b->frame = static_cast<int16_t>((b->frame + 1) % EFFECT_FRAME_COUNT);
    draw_state_set_cell(b->draw_state, b->frame, false);
    // Applied once per cell change, not per update, so the pace of the size change follows
    // frame_interval.
    if (b->rescale != SHAPE_SCALE_ONE)
        scale_draw_state(id, b->draw_state, b->rescale);
}

int32_t billboard_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    anim_billboard_instance* const b = anim_billboard_of(id);
    if (!b)
        return 0;
    b->life -= static_cast<int32_t>(frame_ms);
    // Life must fall below zero: 100 ms in steps of 50 passes 50 and 0 and ends on the third
    // update. The return keeps the killed object's record from being touched again.
    if (b->life < 0) {
        send_message0(id, billboards.kill);
        return id;
    }
    advance_frame(id, b);
    effect_face_viewer(b);
    if (b->moving) {
        // Kept before the move so that it holds the last update's place. Velocity is in world
        // units per millisecond: 2 over a 20 ms frame moves 40 units.
        b->previous_position = b->position;
        world_position_edit(b)->x += b->velocity.x * static_cast<int32_t>(frame_ms);
        world_position_edit(b)->y += b->velocity.y * static_cast<int32_t>(frame_ms);
        world_position_edit(b)->z += b->velocity.z * static_cast<int32_t>(frame_ms);
    }
    // Run after the position is final, so that the world element and the appendages follow this
    // update's place.
    move_effect_element(id);
    update_effect_appendages(id);
    return id;
}

// The start scale is an integer and is written as one.
int32_t billboard_save_state(int32_t id, intptr_t file_word, intptr_t, intptr_t)
{
    const anim_billboard_instance* const b = anim_billboard_of(id);
    if (!b)
        return 0;
    // The parent's part goes first, then start scale, life and interval; billboard_load_state must
    // read in this same order.
    send_class_message1(billboards.parent, id, billboards.save_state, file_word);
    auto* const file = reinterpret_cast<fileio_file*>(file_word);
    state_write(file, "%ld\n", static_cast<long>(b->start_scale));
    // This is the life still left, so a loaded billboard runs on for the remainder only.
    state_write(file, "%ld\n", static_cast<long>(b->life));
    state_write(file, "%ld\n", static_cast<long>(b->frame_interval));
    return id;
}

// The rescale is not saved: a loaded billboard keeps its size from then on.
int32_t billboard_load_state(int32_t id, intptr_t file_word, intptr_t, intptr_t)
{
    if (!anim_billboard_of(id))
        return 0;
    send_class_message1(billboards.parent, id, billboards.load_state, file_word);
    auto* const file = reinterpret_cast<fileio_file*>(file_word);
    // Starting values for the three reads, in saved order. A life left at 0 ends the billboard in
    // the first update with any frame time.
    int32_t values[3] = {SHAPE_SCALE_ONE, 0, 0};
    for (int32_t& value : values)
        state_read_int(file, &value);
    // Fetched only after the parent's load has run, so no record pointer is held across that call.
    anim_billboard_instance* const b = anim_billboard_of(id);
    if (!b)
        return 0;
    b->start_scale = values[0];
    b->life = values[1];
    b->frame_interval = static_cast<int16_t>(values[2]);
    b->rescale = SHAPE_SCALE_ONE;
    return id;
}

// The light and the sound of a new billboard.
void dress_billboard(int32_t id, int32_t sample, const uint8_t* light_colour)
{
    // The zero offset puts the light at the billboard's own origin.
    if (lit(light_colour)) {
        const int32_t zero[3] = {0, 0, 0};
        new_app_light(id, zero, light_colour, BILLBOARD_LIGHT_RANGE);
    }
    if (sample)
        new_app_sound(id, sample, effects_volume, 0);
}
}  // namespace

class_record* anim_billboard_class() { return billboards.klass; }

// The class must match exactly: an object of a class derived from this one would give null.
anim_billboard_instance* anim_billboard_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    return handle && billboards.klass && handle->klass == billboards.klass
               ? static_cast<anim_billboard_instance*>(handle->instance)
               : nullptr;
}

int32_t new_billboard_effect(const char* shape_name, const Vector3* source, const Vector3* velocity,
                             int32_t start_scale, int32_t life, int32_t frame_interval, int32_t sample,
                             const uint8_t* light_colour, int32_t rescale)
{
    if (!effect_class_current(billboards.klass, "Anim_Billboard") || !source || !shape_name)
        return 0;
    const int32_t id = new_object(billboards.klass);
    anim_billboard_instance* b = anim_billboard_of(id);
    if (!b)
        return 0;
    world_set_position(b, *source);
    b->moving = 0;
    if (velocity) {
        b->velocity = *velocity;
        b->moving = velocity->x != 0 || velocity->y != 0 || velocity->z != 0 ? 1 : 0;
    }
    effect_face_viewer(b);
    b->life = life;
    // Held in 16 bits, so the interval must not exceed 32767 ms. The countdown starts at the full
    // interval, giving the first cell its whole time.
    b->frame_interval = static_cast<int16_t>(frame_interval);
    b->countdown = static_cast<int16_t>(frame_interval);
    b->start_scale = start_scale;
    b->rescale = rescale;
    dress_billboard(id, sample, light_colour);
    // The light and sound are objects of their own, so the billboard is looked up again after
    // making them.
    b = anim_billboard_of(id);
    if (!b)
        return 0;
    b->shape = load_object_shape(id, shape_name, 0, 1);
    b->shared_draw = 0;
    b->draw_state = b->shape ? attach_shape(id, b->shape, b, b->matrix, nullptr) : nullptr;
    // Without a draw state there is nothing to show: the object is killed and the caller gets 0,
    // never the id of a dead billboard.
    if (!b->draw_state) {
        send_message0(id, billboards.kill);
        return 0;
    }
    b->draw_state->owner[0] = id;
    // Sets the size once at creation; rescale only acts later, at each cell change.
    if (start_scale != SHAPE_SCALE_ONE)
        scale_draw_state(id, b->draw_state, start_scale);
    b->draw_flags = BILLBOARD_DRAW_FLAGS;
    // Joining the world and the replay comes last, so a billboard that failed above reaches
    // neither.
    attach_object(id);
    replay_record_create(id);
    return id;
}

int32_t new_billboard(const char* shape_name, const Vector3* source, const Vector3* velocity, int32_t start_scale,
                      int32_t life, int32_t frame_interval, int32_t sample, const uint8_t* light_colour)
{
    // A rescale of SHAPE_SCALE_ONE makes advance_frame skip its scaling, so the billboard stays at
    // start_scale.
    return new_billboard_effect(shape_name, source, velocity, start_scale, life, frame_interval, sample, light_colour,
                                SHAPE_SCALE_ONE);
}

void declare_anim_billboard_class()
{
    class_record* const parent = find_class("owobject");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "Anim_Billboard", sizeof(anim_billboard_instance), parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    // Reset only once the class exists, then filled; the symbols are looked up here once and
    // reused by the handlers.
    billboards = BillboardState{};
    billboards.klass = klass;
    billboards.parent = parent;
    declare_method(klass, "update", 1, billboard_update);
    declare_method(klass, "video_silent", 1, billboard_update);
    declare_method(klass, "remove", 1, remove_object_id);
    declare_method(klass, "realign", 1, effect_realign);
    declare_method(klass, "video_record", 2, record_nothing);
    declare_method(klass, "save_state", 2, billboard_save_state);
    declare_method(klass, "load_state", 2, billboard_load_state);
    billboards.kill = getsym("kill");
    billboards.save_state = getsym("save_state");
    billboards.load_state = getsym("load_state");
    // Loaded ahead when the file is there; the first billboard loads it otherwise.
    find_object_shape(SMOKE_SHAPE);
}
