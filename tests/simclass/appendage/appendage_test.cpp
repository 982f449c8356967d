// Tests of the appendage base: placement on the owner against a floating-point reference, the
// stored rotation and world alignment, appendages that stay put, and owners that are gone.
#include "simclass/appendage/appendage.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/symbol.h"
#include "simclass_fixture.h"

namespace {
// Checks how an appendage gets its world position and matrix from its owner. The fixture makes a
// carrier and an appendage holding the owner's id, an offset and a follow flag; rotate and align
// store angles, and update combines these with the owner's current position and matrix. The tests
// act mostly through messages and then read the instance record directly. The reference table
// crosses three owner orientations with three offsets and four rotations, 36 rows in all.
enum OwnerTurn { OWNER_IDENTITY, OWNER_QUARTER_YAW, OWNER_QUARTER_PITCH };

// One row of the reference: the inputs of a placement, then the world position and matrix it must
// give. With a quarter yaw the offset (3072, -2048, 10240) turns into (-10240, -2048, 3072), which
// added to the owner's position gives (89760, -52048, 2003072).
struct PlacementCase {
    OwnerTurn owner;
    // Given in the owner's own axes, so it turns with the owner before it is added to the owner's
    // position.
    Vector3 offset;
    // When false the rotate message is not sent at all, and the appendage must take over the
    // owner's matrix as it is.
    bool rotated;
    int32_t rotation[3];  // pitch, heading, roll
    Vector3 position;
    // Row by row, with 4096 standing for 1.0; an eighth of a turn gives 2896, which is 4096 times
    // the cosine of 45 degrees. The stored rotation applies first and the owner's turn after it,
    // so two quarter yaws add up to -4096, 0, 0 in the first row.
    int32_t matrix[9];
};

// Rows printed by placement_reference.py (floating point, owner at 100000, -50000, 2000000).
const PlacementCase placement_cases[] = {
    {OWNER_IDENTITY, {0, 0, 5120}, false, {0, 0, 0}, {100000, -50000, 2005120}, {4096, 0, 0, 0, 4096, 0, 0, 0, 4096}},
    {OWNER_IDENTITY,
     {0, 0, 5120},
     true,
     {0, 16384, 0},
     {100000, -50000, 2005120},
     {0, 0, 4096, 0, 4096, 0, -4096, 0, 0}},
    {OWNER_IDENTITY,
     {0, 0, 5120},
     true,
     {8192, 0, 0},
     {100000, -50000, 2005120},
     {4096, 0, 0, 0, 2896, -2896, 0, 2896, 2896}},
    {OWNER_IDENTITY,
     {0, 0, 5120},
     true,
     {1000, 20000, -3000},
     {100000, -50000, 2005120},
     {-1230, 1157, 3732, 748, 3910, -965, -3835, 392, -1385}},
    {OWNER_IDENTITY,
     {3072, -2048, 10240},
     false,
     {0, 0, 0},
     {103072, -52048, 2010240},
     {4096, 0, 0, 0, 4096, 0, 0, 0, 4096}},
    {OWNER_IDENTITY,
     {3072, -2048, 10240},
     true,
     {0, 16384, 0},
     {103072, -52048, 2010240},
     {0, 0, 4096, 0, 4096, 0, -4096, 0, 0}},
    {OWNER_IDENTITY,
     {3072, -2048, 10240},
     true,
     {8192, 0, 0},
     {103072, -52048, 2010240},
     {4096, 0, 0, 0, 2896, -2896, 0, 2896, 2896}},
    {OWNER_IDENTITY,
     {3072, -2048, 10240},
     true,
     {1000, 20000, -3000},
     {103072, -52048, 2010240},
     {-1230, 1157, 3732, 748, 3910, -965, -3835, 392, -1385}},
    {OWNER_IDENTITY,
     {-123456, 7777, 40960},
     false,
     {0, 0, 0},
     {-23456, -42223, 2040960},
     {4096, 0, 0, 0, 4096, 0, 0, 0, 4096}},
    {OWNER_IDENTITY,
     {-123456, 7777, 40960},
     true,
     {0, 16384, 0},
     {-23456, -42223, 2040960},
     {0, 0, 4096, 0, 4096, 0, -4096, 0, 0}},
    {OWNER_IDENTITY,
     {-123456, 7777, 40960},
     true,
     {8192, 0, 0},
     {-23456, -42223, 2040960},
     {4096, 0, 0, 0, 2896, -2896, 0, 2896, 2896}},
    {OWNER_IDENTITY,
     {-123456, 7777, 40960},
     true,
     {1000, 20000, -3000},
     {-23456, -42223, 2040960},
     {-1230, 1157, 3732, 748, 3910, -965, -3835, 392, -1385}},
    {OWNER_QUARTER_YAW,
     {0, 0, 5120},
     false,
     {0, 0, 0},
     {94880, -50000, 2000000},
     {0, 0, 4096, 0, 4096, 0, -4096, 0, 0}},
    {OWNER_QUARTER_YAW,
     {0, 0, 5120},
     true,
     {0, 16384, 0},
     {94880, -50000, 2000000},
     {-4096, 0, 0, 0, 4096, 0, 0, 0, -4096}},
    {OWNER_QUARTER_YAW,
     {0, 0, 5120},
     true,
     {8192, 0, 0},
     {94880, -50000, 2000000},
     {0, 0, 4096, 2896, 2896, 0, -2896, 2896, 0}},
    {OWNER_QUARTER_YAW,
     {0, 0, 5120},
     true,
     {1000, 20000, -3000},
     {94880, -50000, 2000000},
     {-3732, 1157, -1230, 965, 3910, 748, 1385, 392, -3835}},
    {OWNER_QUARTER_YAW,
     {3072, -2048, 10240},
     false,
     {0, 0, 0},
     {89760, -52048, 2003072},
     {0, 0, 4096, 0, 4096, 0, -4096, 0, 0}},
    {OWNER_QUARTER_YAW,
     {3072, -2048, 10240},
     true,
     {0, 16384, 0},
     {89760, -52048, 2003072},
     {-4096, 0, 0, 0, 4096, 0, 0, 0, -4096}},
    {OWNER_QUARTER_YAW,
     {3072, -2048, 10240},
     true,
     {8192, 0, 0},
     {89760, -52048, 2003072},
     {0, 0, 4096, 2896, 2896, 0, -2896, 2896, 0}},
    {OWNER_QUARTER_YAW,
     {3072, -2048, 10240},
     true,
     {1000, 20000, -3000},
     {89760, -52048, 2003072},
     {-3732, 1157, -1230, 965, 3910, 748, 1385, 392, -3835}},
    {OWNER_QUARTER_YAW,
     {-123456, 7777, 40960},
     false,
     {0, 0, 0},
     {59040, -42223, 1876544},
     {0, 0, 4096, 0, 4096, 0, -4096, 0, 0}},
    {OWNER_QUARTER_YAW,
     {-123456, 7777, 40960},
     true,
     {0, 16384, 0},
     {59040, -42223, 1876544},
     {-4096, 0, 0, 0, 4096, 0, 0, 0, -4096}},
    {OWNER_QUARTER_YAW,
     {-123456, 7777, 40960},
     true,
     {8192, 0, 0},
     {59040, -42223, 1876544},
     {0, 0, 4096, 2896, 2896, 0, -2896, 2896, 0}},
    {OWNER_QUARTER_YAW,
     {-123456, 7777, 40960},
     true,
     {1000, 20000, -3000},
     {59040, -42223, 1876544},
     {-3732, 1157, -1230, 965, 3910, 748, 1385, 392, -3835}},
    {OWNER_QUARTER_PITCH,
     {0, 0, 5120},
     false,
     {0, 0, 0},
     {100000, -44880, 2000000},
     {4096, 0, 0, 0, 0, -4096, 0, 4096, 0}},
    {OWNER_QUARTER_PITCH,
     {0, 0, 5120},
     true,
     {0, 16384, 0},
     {100000, -44880, 2000000},
     {0, 4096, 0, 0, 0, -4096, -4096, 0, 0}},
    {OWNER_QUARTER_PITCH,
     {0, 0, 5120},
     true,
     {8192, 0, 0},
     {100000, -44880, 2000000},
     {4096, 0, 0, 0, -2896, -2896, 0, 2896, -2896}},
    {OWNER_QUARTER_PITCH,
     {0, 0, 5120},
     true,
     {1000, 20000, -3000},
     {100000, -44880, 2000000},
     {-1230, 3732, -1157, 748, -965, -3910, -3835, -1385, -392}},
    {OWNER_QUARTER_PITCH,
     {3072, -2048, 10240},
     false,
     {0, 0, 0},
     {103072, -39760, 2002048},
     {4096, 0, 0, 0, 0, -4096, 0, 4096, 0}},
    {OWNER_QUARTER_PITCH,
     {3072, -2048, 10240},
     true,
     {0, 16384, 0},
     {103072, -39760, 2002048},
     {0, 4096, 0, 0, 0, -4096, -4096, 0, 0}},
    {OWNER_QUARTER_PITCH,
     {3072, -2048, 10240},
     true,
     {8192, 0, 0},
     {103072, -39760, 2002048},
     {4096, 0, 0, 0, -2896, -2896, 0, 2896, -2896}},
    {OWNER_QUARTER_PITCH,
     {3072, -2048, 10240},
     true,
     {1000, 20000, -3000},
     {103072, -39760, 2002048},
     {-1230, 3732, -1157, 748, -965, -3910, -3835, -1385, -392}},
    {OWNER_QUARTER_PITCH,
     {-123456, 7777, 40960},
     false,
     {0, 0, 0},
     {-23456, -9040, 1992223},
     {4096, 0, 0, 0, 0, -4096, 0, 4096, 0}},
    {OWNER_QUARTER_PITCH,
     {-123456, 7777, 40960},
     true,
     {0, 16384, 0},
     {-23456, -9040, 1992223},
     {0, 4096, 0, 0, 0, -4096, -4096, 0, 0}},
    {OWNER_QUARTER_PITCH,
     {-123456, 7777, 40960},
     true,
     {8192, 0, 0},
     {-23456, -9040, 1992223},
     {4096, 0, 0, 0, -2896, -2896, 0, 2896, -2896}},
    {OWNER_QUARTER_PITCH,
     {-123456, 7777, 40960},
     true,
     {1000, 20000, -3000},
     {-23456, -9040, 1992223},
     {-1230, 3732, -1157, 748, -965, -3910, -3835, -1385, -392}},
};

// The positions in the table are absolute, so this value has to change together with the printed
// rows.
constexpr Vector3 OWNER_POSITION{100000, -50000, 2000000};
// Angles count 65536 to the full turn, so this is 90 degrees and the 8192 in the table is 45.
constexpr int32_t QUARTER = 16384;
// The fixed-point turns and their tables round each matrix entry: entries within this of the reference.
constexpr int32_t MATRIX_TOLERANCE = 6;

// Builds on the plain sim class fixture, since these tests load no shapes and query no terrain.
class Appendage : public SimClassTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first; the class is then declared before a test asks for
        // appendage_class().
        SimClassTest::SetUp();
        declare_appendage_class();
    }

    // An appendage on the owner at the offset, following it unless told otherwise.
    int32_t make_appendage(int32_t owner, Vector3 offset, int32_t follows = 1)
    {
        const int32_t id = new_object(appendage_class());
        // ASSERT_NE returns from the function without a value and so cannot be used in a helper
        // that returns an id; a failure is recorded here and the helper goes on.
        EXPECT_NE(id, 0);
        appendage_instance* const a = appendage_of(id);
        a->owner = owner;
        a->offset = offset;
        a->follows = follows;
        // Sent last, so that owner, offset and follow flag are already filled in when the owner
        // handles the message. The counterpart is lose_appendage, which the removal test sends
        // before deleting.
        send_message1(owner, getsym("new_appendage"), id);
        return id;
    }

    // Builds the orientation afresh from the identity matrix, so no turn carries over from an
    // earlier row. OWNER_IDENTITY matches neither branch and comes back unturned.
    static Matrix owner_turn(OwnerTurn turn)
    {
        Matrix m = identity_matrix;
        if (turn == OWNER_QUARTER_YAW)
            matrix_rotate_y(&m, QUARTER);
        else if (turn == OWNER_QUARTER_PITCH)
            matrix_rotate_x(&m, QUARTER);
        return m;
    }

    static void expect_matrix_near(const Matrix& m, const int32_t expected[9], const std::string& what)
    {
        // Maps the flat index to row and column: entry 5 is m[1][2]. The message names the flat
        // index, which can be looked up directly in the table row.
        for (int i = 0; i < 9; ++i)
            EXPECT_LE(std::abs(m.m[i / 3][i % 3] - expected[i]), MATRIX_TOLERANCE) << what << " entry " << i;
    }
};

TEST_F(Appendage, PlacementMatchesTheReference)
{
    // Every row gets an owner and an appendage of its own, so neither a stored rotation nor a
    // previous position leaks from one row into the next.
    for (const PlacementCase& c : placement_cases) {
        const int32_t owner = make("carrier");
        world_set_position(base_of(owner), OWNER_POSITION);
        *world_of(owner)->matrix = owner_turn(c.owner);
        const int32_t id = make_appendage(owner, c.offset);
        if (c.rotated) {
            // Message arguments are integers, so the address of the three angles travels as
            // intptr_t. The answer is the appendage's id on success and 0 when the rotation cannot
            // be applied.
            ASSERT_EQ(send_message1(id, getsym("rotate"), reinterpret_cast<intptr_t>(c.rotation)), id);
        }
        ASSERT_EQ(send_message0(id, getsym("update")), id);
        const appendage_instance* const a = appendage_of(id);
        const std::string what = "owner " + std::to_string(c.owner) + " offset " + std::to_string(c.offset.x) +
                                 " rotation " + std::to_string(c.rotation[1]);
        // One unit of slack on each axis covers the rounding between the fixed-point placement and
        // the printed floating-point result.
        EXPECT_LE(std::abs(a->position.x - c.position.x), 1) << what;
        EXPECT_LE(std::abs(a->position.y - c.position.y), 1) << what;
        EXPECT_LE(std::abs(a->position.z - c.position.z), 1) << what;
        expect_matrix_near(*a->matrix, c.matrix, what);
        // Deleting the owner does not delete an appendage of this plain class, so the appendage
        // needs a delete of its own.
        delete_object(owner);
        delete_object(id);
    }
}

// Each placement saves the old position before writing the new one. The first update puts the
// appendage at (0, 1024, 0); the second moves it to x = 5000 and must leave (0, 1024) as the
// previous x and y.
TEST_F(Appendage, PlacementKeepsThePreviousPosition)
{
    const int32_t owner = make("carrier");
    const int32_t id = make_appendage(owner, {0, 1024, 0});
    send_message0(id, getsym("update"));
    world_set_position(base_of(owner), {5000, 0, 0});
    send_message0(id, getsym("update"));
    EXPECT_EQ(appendage_of(id)->previous_position.x, 0);
    EXPECT_EQ(appendage_of(id)->previous_position.y, 1024);
    EXPECT_EQ(appendage_of(id)->position.x, 5000);
}

TEST_F(Appendage, AQuarterTurnRotationKeepsItsRelationAsTheOwnerTurns)
{
    const int32_t owner = make("carrier");
    const int32_t id = make_appendage(owner, {0, 0, 0});
    const int32_t quarter[3] = {0, QUARTER, 0};
    // Rotate places the appendage at once: the matrix is checked below before an update has been
    // sent.
    ASSERT_EQ(send_message1(id, getsym("rotate"), reinterpret_cast<intptr_t>(quarter)), id);
    // The owner faces +z; the appendage faces a quarter turn from it, along the owner's x axis.
    EXPECT_EQ(appendage_of(id)->matrix->m[2][0], -4096);
    // Turns the owner's matrix in place without telling the appendage, which picks the turn up at
    // the next update.
    matrix_rotate_y(world_of(owner)->matrix, QUARTER);
    send_message0(id, getsym("update"));
    Matrix expected = identity_matrix;
    // A quarter from the owner and a quarter from the stored rotation make a half turn, so the
    // first entry goes to -4096. The tolerance of 2 below leaves room for rounding in two chained
    // turns.
    matrix_rotate_y(&expected, 2 * QUARTER);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(appendage_of(id)->matrix->m[i / 3][i % 3], expected.m[i / 3][i % 3], 2) << i;
}

TEST_F(Appendage, AlignSetsWorldAnglesUntilTheNextPlacementTurnsThemWithTheOwner)
{
    const int32_t owner = make("carrier");
    // The owner is turned before the align, because with an unturned owner world angles and
    // owner-relative angles would give the same matrix and the test could not tell them apart.
    matrix_rotate_y(world_of(owner)->matrix, QUARTER);
    const int32_t id = make_appendage(owner, {0, 0, 0});
    const int32_t angles[3] = {0, QUARTER, 0};
    ASSERT_EQ(send_message1(id, getsym("align"), reinterpret_cast<intptr_t>(angles)), id);
    Matrix world{};
    // This is the matrix of the angles alone, without the owner's quarter turn. The comparison is
    // exact, so align must give the very entries that matrix_from_angles gives.
    matrix_from_angles(&world, angles);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(appendage_of(id)->matrix->m[i / 3][i % 3], world.m[i / 3][i % 3]) << i;
    // The stored angles are applied on top of the owner's orientation at the next placement.
    send_message0(id, getsym("update"));
    // Starts from the owner's matrix and turns it by the same angles, which makes a half turn
    // where align had shown a quarter.
    Matrix placed = *world_of(owner)->matrix;
    matrix_rotate_angles(&placed, angles);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(appendage_of(id)->matrix->m[i / 3][i % 3], placed.m[i / 3][i % 3]) << i;
}

TEST_F(Appendage, AnAppendageThatDoesNotFollowStaysPut)
{
    const int32_t owner = make("carrier");
    // The last argument clears the follow flag; the offset stays set, so a placement made by
    // mistake would show in the position.
    const int32_t id = make_appendage(owner, {0, 0, 4096}, 0);
    world_set_position(base_of(id), {7, 8, 9});
    world_set_position(base_of(owner), {1000, 2000, 3000});
    // Were it following, the appendage would now land at x = 1000 - 4096 = -3096 and z = 3000,
    // with 0 as the first matrix entry. It has to keep 7, 9 and 4096 instead, while update still
    // answers with its id.
    matrix_rotate_y(world_of(owner)->matrix, QUARTER);
    EXPECT_EQ(send_message0(id, getsym("update")), id);
    EXPECT_EQ(appendage_of(id)->position.x, 7);
    EXPECT_EQ(appendage_of(id)->position.z, 9);
    EXPECT_EQ(appendage_of(id)->matrix->m[0][0], 4096);
}

TEST_F(Appendage, AnAppendageWhoseOwnerIsGoneStaysAndStillNamesIt)
{
    const int32_t owner = make("carrier");
    const int32_t id = make_appendage(owner, {0, 0, 4096});
    // Places the appendage once while the owner exists, which gives the z of 4096 that must
    // survive the owner's removal.
    send_message0(id, getsym("update"));
    appendage_of(id)->owner = owner;
    delete_object(owner);
    const int32_t quarter[3] = {0, QUARTER, 0};
    // Set_position and rotate work from the owner and answer 0 without one. Update still answers
    // with the id and leaves the last position and matrix as they were.
    EXPECT_EQ(send_message1(id, getsym("set_position"), 0), 0);
    EXPECT_EQ(send_message1(id, getsym("rotate"), reinterpret_cast<intptr_t>(quarter)), 0);
    EXPECT_EQ(send_message0(id, getsym("update")), id);
    EXPECT_EQ(appendage_of(id)->position.z, 4096);
    EXPECT_EQ(appendage_of(id)->matrix->m[0][0], 4096);
    // The stored owner id is not cleared when the owner goes, so get_parent can name an object
    // that no longer exists; a caller has to look it up before using it.
    EXPECT_EQ(send_message0(id, getsym("get_parent")), owner);
    // Align needs no owner.
    EXPECT_EQ(send_message1(id, getsym("align"), reinterpret_cast<intptr_t>(quarter)), id);
    delete_object(id);
}

TEST_F(Appendage, RemovingFreesTheIdForTheNextObject)
{
    const int32_t owner = make("carrier");
    const int32_t id = make_appendage(owner, {0, 0, 0});
    const int32_t angles[3] = {1, 2, 3};
    // Gives the appendage stored angles, so that there is something to be left over if removal or
    // creation missed the rotation.
    send_message1(id, getsym("align"), reinterpret_cast<intptr_t>(angles));
    // The owner is told before the delete, so that it does not keep an id that the next object
    // will take over.
    send_message1(owner, getsym("lose_appendage"), id);
    delete_object(id);
    EXPECT_EQ(appendage_of(id), nullptr);
    // The freed id is handed out again at once. An id kept past a delete can therefore come to
    // name a different object.
    EXPECT_EQ(new_object(appendage_class()), id);
    // The new object under the reused id must start without angles and not inherit the pointer of
    // the removed one.
    EXPECT_EQ(appendage_of(id)->rotation, nullptr);
    delete_object(id);
}

TEST_F(Appendage, OtherObjectsAreNoAppendagesAndLeaveNoRecordInATake)
{
    const int32_t owner = make("carrier");
    // The lookup answers null both for a live object of another class and for id 0, so callers can
    // use it as a class test.
    EXPECT_EQ(appendage_of(owner), nullptr);
    EXPECT_EQ(appendage_of(0), nullptr);
    const int32_t id = make_appendage(owner, {0, 0, 0});
    EXPECT_EQ(send_message1(id, getsym("video_record"), 0), id);
    // A null angle pointer is refused with 0 even though the owner exists, both by rotate and by
    // align.
    EXPECT_EQ(send_message1(id, getsym("rotate"), 0), 0);
    EXPECT_EQ(send_message1(id, getsym("align"), 0), 0);
}
}  // namespace
