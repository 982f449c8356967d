// Matrix stack: push and pop with absorbed overflow, translation held 4096 times larger, left products.
#include <gtest/gtest.h>

#include <cstring>

#include "math/mstack.h"

namespace {

// Checks the matrix stack against matrices built directly with the matrix functions, mostly by
// exact byte comparison. The tests share one stack, reached through mstack_top(), so each starts
// from the state SetUp restores. Several write straight into the top level to prepare it for the
// call under test.
class MatrixStack : public testing::Test {
protected:
    void SetUp() override
    {
        build_trig_tables();
        // The stack outlives each test, and some tests overwrite the bottom level, so popping to
        // depth 0 is not enough: the reset has to bring identity back there.
        while (mstack_depth() > 0)
            mstack_pop();
        mstack_reset();
    }
};

Matrix stack_rotation(int32_t a, int32_t b, int32_t c)
{
    Matrix m = identity_matrix;
    const int32_t angles[3] = {a, b, c};
    matrix_from_angles(&m, angles);
    return m;
}

TEST_F(MatrixStack, PushCopiesAndPopReturns)
{
    Matrix m = stack_rotation(100, 200, 300);
    m.tx = 11;
    mstack_push(&m);
    EXPECT_EQ(mstack_depth(), 1);
    EXPECT_EQ(std::memcmp(mstack_top(), &m, sizeof m), 0);
    mstack_push(nullptr);  // a copy of the level below
    EXPECT_EQ(std::memcmp(mstack_top(), &m, sizeof m), 0);
    // Changes only the pushed copy; the 11 read after the pop shows that levels do not share
    // storage.
    mstack_top()->tx = 99;
    mstack_pop();
    EXPECT_EQ(mstack_top()->tx, 11);
    mstack_pop();
    EXPECT_EQ(std::memcmp(mstack_top(), &identity_matrix, sizeof m), 0);
}

TEST_F(MatrixStack, PushesBeyondTheLastLevelAreAbsorbed)
{
    Matrix* levels[mstack_levels];
    levels[0] = mstack_top();
    for (int depth = 1; depth < mstack_levels; ++depth) {
        mstack_push(nullptr);
        levels[depth] = mstack_top();
        EXPECT_NE(levels[depth], levels[depth - 1]);
    }
    Matrix marker = identity_matrix;
    marker.tz = 1234;
    mstack_push(&marker);  // depth 10: the top stays at level 9 and is not overwritten
    mstack_push(&marker);
    EXPECT_EQ(mstack_depth(), 11);
    EXPECT_EQ(mstack_top(), levels[9]);
    EXPECT_EQ(mstack_top()->tz, 0);
    // These two pops take the depth from 11 to 9 and only undo the absorbed pushes, so the top
    // stays put. The third is the first to move it.
    mstack_pop();
    mstack_pop();
    EXPECT_EQ(mstack_top(), levels[9]);
    mstack_pop();
    EXPECT_EQ(mstack_top(), levels[8]);
    while (mstack_depth() > 0)
        mstack_pop();
    EXPECT_EQ(mstack_top(), levels[0]);
}

TEST_F(MatrixStack, TranslateReplacesWithTheRotatedUnshiftedVector)
{
    *mstack_top() = stack_rotation(0, 16384, 0);  // x maps to +z, z to -x
    mstack_translate(10, 0, 0);
    EXPECT_EQ(mstack_top()->tx, 10 * angle_cosine(16384));
    EXPECT_EQ(mstack_top()->tz, 10 * 4096);
    mstack_translate(0, 3, 0);
    EXPECT_EQ(mstack_top()->tz, 0);
    EXPECT_EQ(mstack_top()->ty, 3 * 4096);
    // Transform point adds the translation without a shift; transform vector shifts.
    const Vector3 p = {0, 0, 1};
    Vector3 out;
    mstack_transform_point(&p, &out);
    // The point's z of 1 turns into x = -4096, and tx is 0. The vector call below drops the
    // translation and shifts by 12 bits, which gives -1 and 0.
    EXPECT_EQ(out.x, -4096);
    EXPECT_EQ(out.y, 3 * 4096);
    mstack_transform_vector(&p, &out);
    EXPECT_EQ(out.x, -1);
    EXPECT_EQ(out.y, 0);
    // Input and output are the same object, so the call must not overwrite a component it still
    // needs.
    mstack_untransform_vector(&out, &out);
    EXPECT_EQ(out.z, 1);
}

TEST_F(MatrixStack, MultiplyAndRotateAreLeftProducts)
{
    const Matrix top = stack_rotation(1000, 2000, 0);
    const Matrix by = stack_rotation(-3000, 500, 700);
    *mstack_top() = top;
    mstack_top()->ty = 42;
    mstack_multiply(&by);
    Matrix expected = identity_matrix;
    matrix_multiply(&by, &top, &expected);
    // Compares the rotation part alone, since ty is 42 on the stack and 0 in expected.
    EXPECT_EQ(std::memcmp(mstack_top()->m, expected.m, sizeof expected.m), 0);
    EXPECT_EQ(mstack_top()->ty, 42);
    mstack_multiply(nullptr);
    EXPECT_EQ(std::memcmp(mstack_top()->m, expected.m, sizeof expected.m), 0);
    Matrix rotated = expected;
    matrix_rotate_z(&rotated, 5000);
    mstack_rotate_z(5000);
    EXPECT_EQ(std::memcmp(mstack_top()->m, rotated.m, sizeof rotated.m), 0);
    mstack_rotate_x(0);
    mstack_rotate_y(0);
    EXPECT_EQ(std::memcmp(mstack_top()->m, rotated.m, sizeof rotated.m), 0);
}

}  // namespace
