// Drawing helpers shared by the effect classes.
#include "simclass/munitions/effectdraw.h"

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "graphics/view/render.h"
#include "graphics/view/view.h"
#include "simclass/base/owmobile.h"
#include "simclass/base/owshape.h"

namespace {
// A cell is a quarter of the texture each way: 16384 in 16.16 fractions.
constexpr int32_t CELL_SIZE = 16384;
constexpr int32_t CELLS_PER_ROW = 4;
constexpr int CORNERS = 4;
}  // namespace

bool draw_state_is_private(const ViewElement* draw_state)
{
    // The kind is tested before the cast below, because the body is read as a ViewShape only for
    // an E_SHAPE element. A null draw state gives false, so draw_state_set_cell can pass its
    // argument on unchecked.
    if (!draw_state || draw_state->kind != E_SHAPE || (draw_state->flags & DRAW_STATE_SHARED))
        return false;
    const auto* const body = static_cast<const ViewShape*>(draw_state->body);
    return body && body->points;
}

void face_set_cell(GPolygon* face, int32_t frame)
{
    // The column picks u and the row picks v. Frame 6 is column 2, row 1: u runs from 32768 to
    // 49151 and v from 16384 to 32767. Frames must stay within 0 to 15; frame 15 ends at 65535,
    // the last fraction inside the texture.
    const int32_t u = (frame % CELLS_PER_ROW) * CELL_SIZE;
    const int32_t v = (frame / CELLS_PER_ROW) * CELL_SIZE;
    const int32_t far_edge = CELL_SIZE - 1;
    const int32_t corners[CORNERS][2] = {{u, v}, {u + far_edge, v}, {u + far_edge, v + far_edge}, {u, v + far_edge}};
    for (int i = 0; i < CORNERS; ++i) {
        face->uv[i][0] = corners[i][0];
        face->uv[i][1] = corners[i][1];
    }
}

void draw_state_set_cell(ViewElement* draw_state, int32_t frame, bool all_faces)
{
    if (!draw_state_is_private(draw_state))
        return;
    for (GPolygon* face = static_cast<ViewShape*>(draw_state->body)->polygons; face; face = face->next) {
        face_set_cell(face, frame);
        if (!all_faces)
            break;
    }
}

void rebuild_scaled_draw_state(int32_t id, int32_t factor)
{
    owmobile_instance* o = owmobile_of(id);
    if (!o)
        return;
    if (o->draw_state)
        view_remove(o->draw_state);
    // Cleared at once, so that an object without a shape, which returns just below, keeps no
    // pointer to the removed element.
    o->draw_state = nullptr;
    if (!o->shape)
        return;
    // Asks for an unshared draw state, since the scaling below must not reach points that other
    // objects draw with.
    o->shared_draw = 0;
    ViewElement* const fresh = attach_shape(id, o->shape, o, o->matrix, nullptr);
    // Looked up again after the attach; if the object is gone, the new element has no owner and is
    // taken out of the view.
    o = owmobile_of(id);
    if (!o) {
        view_remove(fresh);
        return;
    }
    o->draw_state = fresh;
    if (fresh) {
        fresh->owner[0] = id;
        scale_draw_state(id, fresh, factor);
    }
    move_effect_element(id);
}

void move_effect_element(int32_t id)
{
    owmobile_instance* const o = owmobile_of(id);
    if (!o)
        return;
    // The matrix pointer may be unset; the object's own orientation then stands in, so both
    // branches below have a matrix to work on.
    if (!o->matrix)
        o->matrix = &o->orientation;
    if (o->draw_state)
        view_move_element(o->draw_state, &o->position, o->matrix);
    else
        matrix_normalise(o->matrix);
}

void effect_face_viewer(owmobile_instance* o)
{
    o->orientation = view_viewer_matrix;
    o->matrix = &o->orientation;
}

int32_t effect_realign(int32_t id, intptr_t, intptr_t, intptr_t)
{
    owmobile_instance* const o = owmobile_of(id);
    if (!o)
        return 0;
    effect_face_viewer(o);
    move_effect_element(id);
    return id;
}

void update_effect_appendages(int32_t id)
{
    const owobject_instance* const o = static_cast<const owobject_instance*>(object_instance(id));
    if (!o || !o->appendages)
        return;
    ListNode* const copy = list_copy(o->appendages);
    if (!copy)
        return;
    Symbol* const update = getsym("update");
    // The list is a ring whose head carries no item: the walk starts after the head and ends on
    // coming back to it. Each item holds an object id stored as a pointer.
    for (const ListNode* node = copy->next; node != copy; node = node->next)
        send_message0(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item)), update);
    list_destroy(copy);
}

bool effect_class_current(const class_record* klass, const char* name) { return klass && find_class(name) == klass; }
