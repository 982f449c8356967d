// The shape module's services to the world: the world's table entries over the shape and view functions.
#include "graphics/shape/shapeworld.h"

#include "engine/world/world.h"
#include "graphics/shape/shape.h"
#include "graphics/view/view.h"

namespace {
const char* name_of(const shape* s) { return s->name; }

// The lowest level of detail: the last record of the chain.
int bounds_of(const shape* s, int32_t* radius, int32_t box[6], int32_t* shift)
{
    const shape* lowest = s;
    while (lowest->next)
        lowest = lowest->next;
    const shape_geometry* const geometry = lowest->geometry;
    if (!geometry)
        return 0;
    *radius = geometry->radius;
    for (int i = 0; i < 6; ++i)
        box[i] = geometry->box[i];
    *shift = geometry->shift;
    return 1;
}

ViewElement* draw_state_of(shape* s, const Vector3* position, Matrix* matrix, ViewElement* old)
{
    return shape_draw_state(s, position->x, position->y, position->z, matrix, old);
}

// The owner word is the object's id; the low 8 flag bits are the object's draw flags.
void set_owner(ViewElement* element, int32_t id, uint32_t draw_flags)
{
    element->owner[0] = id;
    element->flags = (element->flags & ~0xFFu) | draw_flags;
}
}  // namespace

void shape_fill_world_services()
{
    world_shapes.get_shape = get_shape;
    world_shapes.shape_name = name_of;
    world_shapes.shape_bounds = bounds_of;
    world_shapes.shape_draw_state = draw_state_of;
    world_shapes.element_set_owner = set_owner;
    world_shapes.view_remove = view_remove;
    world_shapes.view_move_element = view_move_element;
}
