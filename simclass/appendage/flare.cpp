// Engine glows: class app_flare and its brightness hook.
#include "simclass/appendage/flare.h"

#include <algorithm>

#include "engine/base/frameclock.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "graphics/core/driver.h"
#include "graphics/view/render.h"
#include "graphics/view/view.h"
#include "simclass/base/owshape.h"

namespace {
// Makes glows that ride at a mounting point on an owner, are drawn turned to the viewer and pulse
// in brightness. Update places the glow by the owner's frame but hands the view the viewer's
// matrix. Draw lets the base class do its work and then hangs the shade hook on the draw state,
// and that hook colours each vertex from the game clock, so all glows pulse in step.
constexpr uint16_t SHARED_DRAW = 1;
constexpr uint32_t UNFOGGED = 0xff000000u;
constexpr uint32_t VERTEX_WRITER_FLAG = 0x1;
constexpr int SHADE_BYTES = 3;
// The glow shapes loaded ahead at the declaration.
constexpr const char* GLOW_SHAPES[] = {"c_glowr.fsd", "f_glowr.fsd", "fr_glowr.fsd"};

// Reset and filled by the declaration; while klass is null, flare_of finds nothing and
// new_app_flare returns 0.
struct FlareState {
    class_record* klass = nullptr;
    Symbol* new_appendage = nullptr;
    Symbol* kill = nullptr;
};
FlareState flares;

appendage_instance* flare_of(int32_t id)
{
    return static_cast<appendage_instance*>(instance_of_class(id, flares.klass));
}

// Replaces appendage_update outright, so neither follows nor a stored rotation plays a part here.
int32_t flare_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    appendage_instance* const f = flare_of(id);
    if (!f)
        return 0;
    Vector3 position{};
    Matrix orientation{};
    if (!appendage_owner_frame(f, &position, &orientation))
        return 0;
    // The record keeps the owner's orientation, while the draw state below gets the viewer's
    // matrix so that the glow faces the screen.
    f->orientation = orientation;
    f->matrix = &f->orientation;
    world_set_position(f, position);
    if (f->draw_state)
        view_move_element(f->draw_state, &f->position, &view_viewer_matrix);
    else
        matrix_normalise(&f->orientation);
    return id;
}

int32_t flare_draw(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!flare_of(id))
        return 0;
    // Runs first because it may change the draw state; the record is then looked up again before
    // the hook is set.
    owmobile_draw(id, 0, 0, 0);
    // Every draw state the glow is drawn with carries the hook, the first one included.
    const appendage_instance* const f = flare_of(id);
    if (f && f->draw_state)
        f->draw_state->vertex_shade = flare_glow_shade;
    return id;
}
}  // namespace

class_record* app_flare_class() { return flares.klass; }

// A triangle wave that climbs one step a tick from FLARE_LOW to the middle of the pulse and then
// falls back. With a pulse of 8 ticks the steps above FLARE_LOW would be 0, 1, 2, 3, 4, 3, 2, 1.
int32_t flare_brightness(uint32_t ticks)
{
    const int32_t t = static_cast<int32_t>(ticks % FLARE_PULSE_TICKS);
    constexpr int32_t half = static_cast<int32_t>(FLARE_PULSE_TICKS / 2);
    return t >= half ? FLARE_LOW + 2 * half - t : t + FLARE_LOW;
}

int flare_glow_shade(ViewPoint*, const Vector3*, ScreenVertex* vertex)
{
    // Capped before it is narrowed to a byte, and written alike to three colour bytes, so the glow
    // brightens without changing hue.
    const auto shade = static_cast<uint8_t>(std::min(flare_brightness(game_ticks), FLARE_HIGH));
    for (int i = 0; i < SHADE_BYTES; ++i)
        vertex->colour[i] = shade;
    vertex->second_colour = UNFOGGED;
    vertex->flags |= VERTEX_WRITER_FLAG;
    return 1;
}

int32_t new_app_flare(int32_t owner, const char* shape_name, const int16_t offset[3])
{
    const base_instance* const carrier = base_of(owner);
    if (!carrier || !flares.klass || !shape_name || !offset)
        return 0;
    const int32_t id = new_object(flares.klass);
    appendage_instance* const f = flare_of(id);
    if (!f)
        return 0;
    world_set_position(f, carrier->position);
    f->orientation = view_viewer_matrix;
    // Points at the record's own orientation and must be set before attach_shape, which is given
    // this pointer.
    f->matrix = &f->orientation;
    f->offset = appendage_offset_from_metres(offset);
    f->follows = 1;
    f->owner = owner;
    f->shape = load_object_shape(id, shape_name, SHARED_DRAW, 0);
    // The owner has not been told of the glow yet, so a kill message is enough to undo it.
    if (!f->shape) {
        send_message0(id, flares.kill);
        return 0;
    }
    f->draw_state = attach_shape(id, f->shape, f, f->matrix, nullptr);
    f->draw_flags = FLARE_DRAW_FLAGS;
    send_message1(owner, flares.new_appendage, id);
    return id;
}

void declare_app_flare_class()
{
    class_record* const parent = find_class("appendage");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "app_flare", sizeof(appendage_instance), parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    flares = FlareState{};
    flares.klass = klass;
    declare_method(klass, "update", 1, flare_update);
    declare_method(klass, "draw", 1, flare_draw);
    flares.new_appendage = getsym("new_appendage");
    flares.kill = getsym("kill");
    // Loaded ahead only where the files are there: a glow that is never made must not stop the
    // program at the declaration.
    for (const char* const name : GLOW_SHAPES)
        find_object_shape(name);
}
