// Fuzz target: keyframe animation files through load_animation, then evaluation, copies and
// deforming. Bad input must end in a fatal stop (caught here through the exit seam), never a crash.
#include "graphics/shape/anim.h"
#include "engine/base/symbol.h"
#include "fuzz_support.h"
#include "math/fixmath.h"
#include "math/mstack.h"
#include "graphics/view/view.h"

namespace {
fuzz_support::Workspace space("animation");

// A shape of 16 points and a view element made from it.
Vector3 shape_points[16];
int shape_marker;
const shape* const owner = reinterpret_cast<const shape*>(&shape_marker);
ViewPoint element_points[16];
ViewPoint* element_table[16];
ViewShape element_body;
ViewElement element;

int points_of(const shape*, const Vector3** points, int32_t* count, int32_t* shift)
{
    *points = shape_points;
    *count = 16;
    *shift = 0;
    return 1;
}

int element_shape_is(const ViewElement*, const shape* s) { return s == owner; }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    setup_symbols();
    setup_symbol_constants();
    build_trig_tables();
    mstack_reset();
    space.set_up_file_layer_here();
    for (int i = 0; i < 16; ++i) {
        shape_points[i] = {i * 100 - 800, i * 37, -i * 11};
        element_table[i] = &element_points[i];
    }
    element_body.point_count = 16;
    element_body.points = element_table;
    element.kind = E_SHAPE;
    element.body = &element_body;
    element.shift = 1;
    anim_shapes = {current_path, points_of, element_shape_is};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    space.write("fuzz.fkf", data, size);
    anim_node* root = nullptr;
    fuzz_support::run([&root] { root = load_animation(owner, "fuzz.fkf"); });
    if (!root)
        return 0;
    anim_node* const copy = clone_animation(root);
    const int32_t times[] = {0, 7, 55, 1000, -13, 2147483647, -2147483647 - 1};
    for (const int32_t time : times) {
        animate_hierarchy(copy, time);
        deform_shape_points(copy, &element);
    }
    animate_frame(root, 3);
    deform_shape_points(root, &element);
    free_animation(copy);
    free_animation(root);
    return 0;
}
