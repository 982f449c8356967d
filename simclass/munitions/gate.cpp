// Jump gates: class gate.
#include "simclass/munitions/gate.h"

#include "engine/base/frameclock.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/sound/sstage.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "graphics/view/view.h"
#include "sim/input/simacts.h"
#include "simclass/base/owobject.h"
#include "simclass/base/owshape.h"
#include "simclass/munitions/effectdraw.h"
#include "simclass/sound/owsound.h"

namespace {
constexpr char GATE_SHAPE[] = "gate.fsd";
constexpr char GATE_SAMPLE[] = "gateout";
constexpr int32_t GATE_SOUND_PRIORITY = 8;
// A leaving subject's gate stands 3 x its speed + 225 metres ahead of it.
constexpr int64_t AHEAD_PER_SPEED = 3;
constexpr int64_t AHEAD_METRES = 225;
constexpr int32_t EIGHTHS = 8;
// An arrival gate faces the other way: half a turn about y.
constexpr int32_t HALF_TURN = 32768;
// The shrink once the subject has gone through (a third of the scale each 100 ms) and without a
// subject (a tenth each 100 ms).
constexpr uint64_t THROUGH_DIVISOR = 300;
constexpr uint64_t ALONE_DIVISOR = 1000;

struct GateState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    Symbol* kill = nullptr;
    Symbol* draw = nullptr;
};
GateState gates;

// A start or end size (twice a radius, world units) as a scale: ((v + 1) x 1024) / 2048 - 1.
int32_t size_scale(int32_t v)
{
    return static_cast<int32_t>(((static_cast<int64_t>(v) + 1) * SHAPE_SCALE_ONE) / 2048 - 1);
}

int32_t clamp32(int64_t v) { return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v); }

// The scale less scale x frame_ms / divisor, rounded.
int64_t shrunk(int32_t scale, uint64_t divisor)
{
    const uint64_t loss = (static_cast<uint64_t>(frame_ms) * static_cast<uint32_t>(scale) + divisor / 2) / divisor;
    return static_cast<int64_t>(scale) - static_cast<int64_t>(loss);
}

// The ring's next scale; -1 when the gate has closed.
int64_t next_scale(const gate_instance* g)
{
    const world_instance* const subject = g->subject ? world_of(g->subject) : nullptr;
    if (subject && subject->draw_state) {
        Vector3 between{};
        const int64_t closed_in = g->approach - octagonal_distance_coarse(&g->position, &subject->position, &between);
        const int64_t r = closed_in > 0 ? closed_in : 0;
        if (g->approach <= 0)
            return SHAPE_SCALE_ONE + static_cast<int64_t>(g->growth);
        return (static_cast<int64_t>(g->growth) * r + g->approach / 2) / g->approach + SHAPE_SCALE_ONE;
    }
    const int64_t n = shrunk(g->scale, subject ? THROUGH_DIVISOR : ALONE_DIVISOR);
    return n < SHAPE_SCALE_ONE ? -1 : n;
}

int32_t gate_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    gate_instance* g = gate_of(id);
    if (!g)
        return 0;
    g->rotation_rates.z = static_cast<int32_t>(frame_ms) * GATE_SPIN;
    const int32_t angles[3] = {g->rotation_rates.x, g->rotation_rates.y, g->rotation_rates.z};
    matrix_rotate_angles(g->matrix, angles);
    const int64_t n = next_scale(g);
    if (n < 0) {
        send_message0(id, gates.kill);
        return id;
    }
    // The scale follows whether or not the ring is in view; a ring out of view has no element to
    // rebuild.
    const int32_t scale = clamp32(n);
    const bool changed = scale != g->scale;
    g->scale = scale;
    if (g->draw_state && changed)
        rebuild_scaled_draw_state(id, scale);
    else
        move_effect_element(id);
    return id;
}

// The parent's draw; an element made afresh (the ring came back into view) gets the ring's scale.
int32_t gate_draw(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const gate_instance* g = gate_of(id);
    if (!g)
        return 0;
    const ViewElement* const before = g->draw_state;
    send_class_message0(gates.parent, id, gates.draw);
    g = gate_of(id);
    if (g && g->draw_state && g->draw_state != before && g->scale != SHAPE_SCALE_ONE)
        scale_draw_state(id, g->draw_state, g->scale);
    return id;
}

// The gate-out sound: riding with the player's ship when it is the one leaving, else at the gate.
void gate_sound(const gate_instance* g, int32_t subject)
{
    const int32_t handle = ow_sound_named_effect(GATE_SAMPLE);
    if (!handle)
        return;
    if (subject == player_ship_id) {
        sstage_make_inst(handle, SOUND_NON_POSITIONAL, player_ship_id, effects_volume, nullptr, GATE_SOUND_PRIORITY, 0);
        return;
    }
    const int32_t position[3] = {g->position.x, g->position.y, g->position.z};
    sstage_make_inst(handle, 0, player_ship_id, effects_volume, position, GATE_SOUND_PRIORITY, 0);
}

// Where a leaving subject's gate stands: speed-dependent metres ahead along its heading.
Vector3 ahead_of(const mobile_instance* subject, const Matrix& orientation, int32_t* approach)
{
    const int64_t d = AHEAD_PER_SPEED * subject->speed + AHEAD_METRES;
    *approach = clamp32(d * EIGHTHS);
    const Vector3 forward{0, 0, clamp32(d)};
    Vector3 turned{};
    matrix_transform_vector(&forward, &turned, &orientation);
    return {clamp32(subject->position.x + static_cast<int64_t>(turned.x) * SHAPE_SCALE_ONE),
            clamp32(subject->position.y + static_cast<int64_t>(turned.y) * SHAPE_SCALE_ONE),
            clamp32(subject->position.z + static_cast<int64_t>(turned.z) * SHAPE_SCALE_ONE)};
}
}  // namespace

class_record* gate_class() { return gates.klass; }

gate_instance* gate_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    return handle && gates.klass && handle->klass == gates.klass ? static_cast<gate_instance*>(handle->instance)
                                                                 : nullptr;
}

int32_t new_gate(int32_t subject, int32_t start, int32_t end)
{
    if (!effect_class_current(gates.klass, "gate") || subject == 0 || subject == INT32_MIN)
        return 0;
    const int32_t other = subject > 0 ? subject : -subject;
    const int32_t id = new_object(gates.klass);
    gate_instance* g = gate_of(id);
    if (!g)
        return 0;
    const mobile_instance* const object = mobile_of(other);
    if (!object) {
        send_message0(id, gates.kill);
        return 0;
    }
    g->orientation = object->matrix ? *object->matrix : object->orientation;
    g->matrix = &g->orientation;
    if (subject > 0) {
        g->subject = subject;
        world_set_position(g, ahead_of(object, g->orientation, &g->approach));
    } else {
        const int32_t half_turn[3] = {0, HALF_TURN, 0};
        matrix_rotate_angles(&g->orientation, half_turn);
        world_set_position(g, object->position);
    }
    g->scale = start == 1 ? SHAPE_SCALE_ONE : size_scale(start);
    g->growth = size_scale(end);
    g->shape = load_object_shape(id, GATE_SHAPE, 0, 1);
    g = gate_of(id);
    if (!g || !g->shape) {
        send_message0(id, gates.kill);
        return 0;
    }
    g->draw_flags = GATE_DRAW_FLAGS;
    set_radius_from_shape(id);
    g->draw_state = attach_shape(id, g->shape, g, g->matrix, nullptr);
    if (g->draw_state) {
        g->draw_state->owner[0] = id;
        if (g->scale != SHAPE_SCALE_ONE)
            scale_draw_state(id, g->draw_state, g->scale);
    }
    if (subject > 0)
        gate_sound(g, subject);
    attach_object(id);
    replay_record_create(id);
    return id;
}

void declare_gate_class()
{
    class_record* const parent = find_class("owobject");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "gate", sizeof(gate_instance), parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    gates = GateState{};
    gates.klass = klass;
    gates.parent = parent;
    declare_method(klass, "update", 1, gate_update);
    declare_method(klass, "draw", 1, gate_draw);
    gates.kill = getsym("kill");
    gates.draw = getsym("draw");
    // Loaded ahead when the file is there; the first gate loads it otherwise.
    find_object_shape(GATE_SHAPE);
}
