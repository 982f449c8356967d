// Strobes: class app_strobe.
#include "simclass/appendage/strobe.h"

#include "engine/base/frameclock.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "graphics/view/render.h"
#include "graphics/view/view.h"
#include "simclass/appendage/lights.h"
#include "simclass/base/owshape.h"

namespace {
constexpr uint16_t SHARED_DRAW = 1;

// One set for the whole class, filled in by declare_app_strobe_class; blink and new_app_strobe
// send their messages with these symbols.
struct StrobeState {
    class_record* klass = nullptr;
    Symbol* light_activate = nullptr;
    Symbol* light_deactivate = nullptr;
    Symbol* new_appendage = nullptr;
    Symbol* kill = nullptr;
};
StrobeState strobes;

void release_draw_state(app_strobe_instance* s)
{
    if (s->draw_state)
        view_remove(s->draw_state);
    s->draw_state = nullptr;
}

// Lit and dark take turns when the countdown runs out; the light follows.
void blink(app_strobe_instance* s)
{
    // The change comes when the countdown falls below zero, not at zero, and at most once per
    // call. With 30 left and a 50 ms frame it reaches -20, the strobe flips, and the new countdown
    // is the full on or off time with the 20 ms overshoot dropped.
    s->countdown -= static_cast<int32_t>(frame_ms);
    if (s->countdown >= 0)
        return;
    s->lit = !s->lit;
    s->countdown = s->lit ? s->on_time : s->off_time;
    // Going dark removes the shape at once. Going lit attaches nothing here; strobe_draw does that
    // when the strobe passes its draw test.
    if (!s->lit)
        release_draw_state(s);
    if (s->light)
        send_message0(s->light, s->lit ? strobes.light_activate : strobes.light_deactivate);
}

int32_t strobe_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    app_strobe_instance* s = app_strobe_of(id);
    if (!s)
        return 0;
    Vector3 position{};
    Matrix owner_orientation{};
    // Without an owner frame nothing is changed, and the countdown stands still too. The owner's
    // orientation is fetched because the call supplies it, but the strobe takes the viewer's.
    if (!appendage_owner_frame(s, &position, &owner_orientation))
        return 0;
    s->orientation = view_viewer_matrix;
    s->matrix = &s->orientation;
    world_set_position(s, position);
    blink(s);
    // Looked up again because blink sends messages to the light, and the record must still exist
    // before its draw state is moved.
    s = app_strobe_of(id);
    if (s)
        appendage_move_draw_state(s);
    return id;
}

// Attaches the shape while the strobe is lit and passes the draw test, and removes it otherwise.
// The existing draw state is handed back to attach_shape, so a strobe that stays visible goes on
// from the one it has.
int32_t strobe_draw(int32_t id, intptr_t, intptr_t, intptr_t)
{
    app_strobe_instance* const s = app_strobe_of(id);
    if (!s)
        return 0;
    if (!s->lit || !s->shape || !sim_draw_test(id, s)) {
        release_draw_state(s);
        return id;
    }
    s->draw_state = attach_shape(id, s->shape, s, s->matrix, s->draw_state);
    if (s->draw_state) {
        s->draw_state->owner[0] = id;
        // Set after attaching, since the flags belong to the draw state and a fresh one would lack
        // them.
        s->draw_state->flags |= s->draw_flags;
    }
    return id;
}

// Turns the strobe to the viewer's present matrix without moving it or running the countdown, so
// it can be sent without disturbing the blink.
int32_t strobe_realign(int32_t id, intptr_t, intptr_t, intptr_t)
{
    app_strobe_instance* const s = app_strobe_of(id);
    if (!s)
        return 0;
    s->orientation = view_viewer_matrix;
    s->matrix = &s->orientation;
    appendage_move_draw_state(s);
    return id;
}
}  // namespace

class_record* app_strobe_class() { return strobes.klass; }

app_strobe_instance* app_strobe_of(int32_t id)
{
    return static_cast<app_strobe_instance*>(instance_of_class(id, strobes.klass));
}

int32_t new_app_strobe(int32_t owner, const int16_t offset[3], const char* shape_name, int32_t on_time,
                       int32_t off_time, int32_t with_light, const uint8_t colour[4])
{
    const base_instance* const carrier = base_of(owner);
    if (!carrier || !strobes.klass || !offset || !shape_name)
        return 0;
    const int32_t id = new_object(strobes.klass);
    app_strobe_instance* s = app_strobe_of(id);
    if (!s)
        return 0;
    // The start is the carrier's own position. The offset is stored below and not added here;
    // strobe_update later sets the position from the owner's frame.
    world_set_position(s, carrier->position);
    s->orientation = view_viewer_matrix;
    s->matrix = &s->orientation;
    s->owner = owner;
    s->offset = appendage_offset_from_metres(offset);
    s->follows = 1;
    s->on_time = on_time;
    s->off_time = off_time;
    // A random first countdown keeps strobes made together from blinking in step. With an on time
    // of 200 the first lit spell lasts somewhere from 0 to 200 ms.
    s->countdown = random_in_range(0, on_time);
    s->lit = 1;
    // The shape comes first: a strobe that cannot be drawn must not leave a light behind on its owner.
    s->shape = load_object_shape(id, shape_name, SHARED_DRAW, 0);
    if (!s->shape) {
        send_message0(id, strobes.kill);
        return 0;
    }
    if (with_light && colour) {
        // The stored offset is already converted from metres, which gives the light the units it
        // expects and puts it at the strobe's own offset.
        const int32_t units[3] = {s->offset.x, s->offset.y, s->offset.z};
        const int32_t light = new_app_light(owner, units, colour, STROBE_LIGHT_RANGE);
        // Making the light runs other objects' code, so the strobe is looked up again before it is
        // written to. A light of 0 is stored as it is, and blink then sends no light messages.
        s = app_strobe_of(id);
        if (!s)
            return 0;
        s->light = light;
    }
    s->draw_state = attach_shape(id, s->shape, s, s->matrix, nullptr);
    s->draw_flags = STROBE_DRAW_FLAGS;
    // Sent once shape and light are in place, so the owner hears of a finished strobe.
    send_message1(owner, strobes.new_appendage, id);
    return id;
}

void declare_app_strobe_class()
{
    class_record* const parent = find_class("appendage");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "app_strobe", sizeof(app_strobe_instance), parent) : nullptr;
    // The parent class appendage has to be declared before this one; otherwise no class can be
    // made and the program stops.
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    strobes = StrobeState{};
    strobes.klass = klass;
    declare_method(klass, "update", 1, strobe_update);
    declare_method(klass, "realign", 1, strobe_realign);
    declare_method(klass, "draw", 1, strobe_draw);
    strobes.light_activate = getsym("light_activate");
    strobes.light_deactivate = getsym("light_deactivate");
    strobes.new_appendage = getsym("new_appendage");
    strobes.kill = getsym("kill");
}
