// The matrix stack: 10 levels whose top is the current transformation of the view and its callers.
#include "math/mstack.h"

namespace {

// Keeps nested transformations in a fixed array, with top pointing at the matrix that the rotate,
// translate, multiply and transform calls work on. A push fills the next level and a pop returns
// to the one below, so the two must be paired. One stack object serves all callers, and its levels
// start as zeros, so mstack_reset has to put the identity in level 0 first.
struct MatrixStack {
    Matrix levels[mstack_levels] = {};
    int depth = 0;
    Matrix* top = &levels[0];
};
MatrixStack stack;

// Pushes beyond the last level are absorbed: the count goes on but the top stays at the last level.
Matrix* level_for_depth(int depth)
{
    if (depth < 0)
        depth = 0;
    if (depth >= mstack_levels)
        depth = mstack_levels - 1;
    return &stack.levels[depth];
}

}  // namespace

Matrix* mstack_top() { return stack.top; }

int mstack_depth() { return stack.depth; }

void mstack_reset()
{
    stack.top = &stack.levels[0];
    *stack.top = identity_matrix;
}

void mstack_push(const Matrix* matrix)
{
    // Counted even when no level is left, so that the matching pop balances: a push at depth 9
    // makes it 10, and the pop returns to 9 with the same top.
    ++stack.depth;
    if (stack.depth >= mstack_levels)
        return;
    stack.top = &stack.levels[stack.depth];
    *stack.top = matrix ? *matrix : stack.levels[stack.depth - 1];
}

void mstack_pop()
{
    const int old_depth = stack.depth;
    --stack.depth;
    if (old_depth > 0)
        stack.top = level_for_depth(stack.depth);
}

void mstack_translate(int32_t x, int32_t y, int32_t z)
{
    const auto& m = stack.top->m;
    const int64_t vx = x, vy = y, vz = z;
    // Replaces the old translation instead of adding to it. The sums stay unshifted, so 5 units
    // along an axis scaled 4096 are stored as 20480.
    stack.top->tx = static_cast<int32_t>(vx * m[0][0] + vy * m[1][0] + vz * m[2][0]);
    stack.top->ty = static_cast<int32_t>(vx * m[0][1] + vy * m[1][1] + vz * m[2][1]);
    stack.top->tz = static_cast<int32_t>(vx * m[0][2] + vy * m[1][2] + vz * m[2][2]);
}

void mstack_rotate_x(int32_t angle) { matrix_rotate_x(stack.top, angle); }

void mstack_rotate_y(int32_t angle) { matrix_rotate_y(stack.top, angle); }

void mstack_rotate_z(int32_t angle) { matrix_rotate_z(stack.top, angle); }

void mstack_multiply(const Matrix* matrix)
{
    if (!matrix)
        return;
    // Copied because the product is written over the top, which is also an operand.
    const Matrix current = *stack.top;
    matrix_multiply(matrix, &current, stack.top);
}

void mstack_transform_vector(const Vector3* source, Vector3* destination)
{
    matrix_transform_vector(source, destination, stack.top);
}

void mstack_untransform_vector(const Vector3* source, Vector3* destination)
{
    matrix_untransform_vector(source, destination, stack.top);
}

void mstack_transform_point(const Vector3* source, Vector3* destination)
{
    matrix_transform_point(source, destination, stack.top);
}
