// Shape helpers of the sim objects.
#include "simclass/base/owshape.h"

#include <cstdio>
#include <cstring>

#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "graphics/shape/anim.h"
#include "graphics/shape/shape.h"
#include "graphics/view/render.h"
#include "graphics/view/shapebounds.h"
#include "graphics/view/view.h"
#include "sim/backdrop/planets.h"
#include "sim/hud/hudcore.h"
#include "simclass/base/owmobile.h"

namespace {
// The line of the stop for a dead id, kept as the program reports it.
constexpr int ATTACH_DEAD_LINE = 401;
// Names of shape files the helpers accept, the terminator included.
constexpr size_t SHAPE_FILE_NAME_SIZE = 16;
// The scale arithmetic keeps the radius word at most this.
constexpr int64_t SCALED_RADIUS_LIMIT = 200000;
// 2 to the 10th is SHAPE_SCALE_ONE, so a shift by this undoes the 1/1024 of a scale factor.
constexpr int32_t SCALE_SHIFT = 10;
constexpr int64_t SCALE_HALF = 512;

constexpr char IS_ANIMATED[] = "is_animated";
// Asked at every attach of a shared shape, each frame: looked up once a symbol table.
SymbolKeep is_animated_symbol{IS_ANIMATED};

// Tests for the file by opening it, and closes it again at once. Without a shape folder the answer
// is false.
bool shape_file_exists(const char* name)
{
    fileio_file* const file = shape_dir ? sfopen(shape_dir, name, "rb") : nullptr;
    if (!file)
        return false;
    sfclose(file);
    return true;
}

// value x factor / 1024 with the rounding of the point scaling: +512, then truncation toward zero.
int32_t scale_point(int32_t value, int64_t factor)
{
    // Example with factor 1536 (one and a half): 100 gives 154112 / 1024 = 150, while -100 gives
    // -153088 / 1024 = -149, since the half is added for both signs.
    return static_cast<int32_t>((static_cast<int64_t>(value) * factor + SCALE_HALF) / SHAPE_SCALE_ONE);
}
}  // namespace

ViewElement* attach_shape(int32_t id, shape* s, void* instance, Matrix* matrix, ViewElement* current)
{
    auto* const object = static_cast<owmobile_instance*>(instance);
    // A missing record or a dead id is fatal here, so callers check first, as owmobile_draw does.
    if (!object || !object_instance(id))
        stop("%s %d", "owshape", ATTACH_DEAD_LINE);
    const Vector3& p = object->position;
    // Sharing needs both a set sharing word and an object that answers 0 to is_animated. An object
    // without the word is not asked.
    if (object->shared_draw && send_message0(id, symbol_kept(&is_animated_symbol)) == 0) {
        ViewElement* const element = shape_draw_state(s, p.x, p.y, p.z, matrix, current);
        if (element)
            element->flags |= DRAW_STATE_SHARED;
        return element;
    }
    ViewElement* const element = shape_draw_state_animated(s, p.x, p.y, p.z, matrix, current);
    // The flag is taken off because the current element passed in may have been a shared one.
    if (element)
        element->flags &= ~DRAW_STATE_SHARED;
    return element;
}

shape* load_object_shape(int32_t id, const char* name, uint16_t sharing, int32_t)
{
    if (owmobile_instance* const object = owmobile_of(id))
        object->shared_draw = sharing;
    return get_shape(name);
}

void scale_draw_state(int32_t id, ViewElement* draw_state, int32_t factor)
{
    // Anything but a live object's shape element is left untouched.
    if (!object_instance(id) || !draw_state || draw_state->kind != E_SHAPE || !draw_state->body)
        return;
    auto* const body = static_cast<ViewShape*>(draw_state->body);
    if (!body->points)
        return;  // a shared draw state: its points belong to the shape
    // The low byte of shift is an exponent: the real size is the stored size times 2 to that
    // power.
    const int32_t exponent = draw_state->shift & 0xff;
    int64_t r = static_cast<int64_t>(draw_state->radius) * factor;
    // r becomes the scaled radius in real size, then is halved until it fits. Radius 150000 with
    // exponent 0 and factor 2048 gives 300000, which is over the limit, so 150000 is kept with one
    // halving.
    r = exponent >= SCALE_SHIFT ? r << (exponent - SCALE_SHIFT) : r >> (SCALE_SHIFT - exponent);
    int32_t halvings = 0;
    while (r > SCALED_RADIUS_LIMIT) {
        r >>= 1;
        ++halvings;
    }
    draw_state->radius = static_cast<int32_t>(r);
    // The centre takes the plain factor; the exponent is worked into the point factor alone.
    draw_state->centre.x = static_cast<int32_t>(static_cast<int64_t>(draw_state->centre.x) * factor / SHAPE_SCALE_ONE);
    draw_state->centre.y = static_cast<int32_t>(static_cast<int64_t>(draw_state->centre.y) * factor / SHAPE_SCALE_ONE);
    draw_state->centre.z = static_cast<int32_t>(static_cast<int64_t>(draw_state->centre.z) * factor / SHAPE_SCALE_ONE);
    int64_t point_factor = factor;
    // The points must make up for the change of exponent. In the example above one halving against
    // exponent 0 turns 2048 into 1024: the points keep their values and the new exponent doubles
    // them.
    if (halvings < exponent)
        point_factor <<= exponent - halvings;
    else if (halvings > exponent)
        point_factor >>= halvings - exponent;
    // The bits above the exponent byte are kept.
    draw_state->shift = (draw_state->shift & ~0xff) | halvings;
    view_element_changed(draw_state);
    shape_bounds_points_moved(draw_state);
    for (int32_t i = 0; i < body->point_count; ++i) {
        ViewPoint* const point = body->points[i];
        if (!point)
            continue;
        point->object.x = scale_point(point->object.x, point_factor);
        point->object.y = scale_point(point->object.y, point_factor);
        point->object.z = scale_point(point->object.z, point_factor);
    }
}

shape* load_shape_with_keyframes(const char* name, anim_node** animation)
{
    shape* const s = get_shape(name);
    if (animation) {
        *animation = nullptr;
        const size_t length = name ? std::strlen(name) : 0;
        char keyframes[SHAPE_FILE_NAME_SIZE * 2];
        // The last three characters are replaced, so a shorter name has no keyframes to look for.
        // The new name is as long as the old one and therefore fits the buffer.
        if (s && length >= 3 && length < sizeof keyframes) {
            // Example: "ship.shp" keeps its first five characters and becomes "ship.fkf".
            std::snprintf(keyframes, sizeof keyframes, "%.*sfkf", static_cast<int>(length - 3), name);
            *animation = load_animation(s, keyframes);
        }
    }
    return s;
}

shape* find_object_shape(const char* name)
{
    if (!name)
        return nullptr;
    const size_t length = std::strlen(name);
    // At most 15 characters pass, so the copy below fits with its terminator.
    if (length == 0 || length >= SHAPE_FILE_NAME_SIZE)
        return nullptr;
    if (shape_file_exists(name))
        return get_shape(name);
    char binary[SHAPE_FILE_NAME_SIZE];
    std::memcpy(binary, name, length + 1);
    // Example: "hull.shp" is tried as "hull.shb".
    binary[length - 1] = 'b';
    return shape_file_exists(binary) ? get_shape(binary) : nullptr;
}

int32_t sim_draw_test(int32_t id, const void* instance)
{
    const auto* const object = static_cast<const owmobile_instance*>(instance);
    if (!object)
        return 0;
    // The player's target passes before the other tests, so neither its place behind the viewer
    // nor the clouds take it out of the view.
    if (id != 0 && id == player_target_id)
        return 1;
    // The object is dropped once its whole radius lies behind the viewer: with radius 500, a view
    // z of -500 still passes and -501 does not.
    if (object->view_position.z < -object->radius)
        return 0;
    if (location_has_sky) {
        const int32_t bottom = location_cloud_bottom;
        const int32_t top = location_cloud_top;
        const int32_t viewer = view_viewer_position.y;
        const int32_t y = object->position.y;
        // The cloud layer hides whatever is not on the viewer's side of it: from above, objects at
        // the top or lower; from below, objects at the bottom or higher; from inside, objects
        // outside the layer. A viewer exactly on either edge counts as inside.
        if (viewer > top && y <= top)
            return 0;
        if (viewer < bottom && y >= bottom)
            return 0;
        if (viewer >= bottom && viewer <= top && (y < bottom || y > top))
            return 0;
    }
    return 1;
}

int32_t new_shockwave(int32_t, int32_t, const Matrix*, int32_t, int32_t, const uint8_t*) { return 0; }
