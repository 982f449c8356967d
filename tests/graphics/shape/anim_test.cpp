// Keyframe animation: loading, time wrapping, key interpolation, hierarchy, shared copies, deforming.
#include <cstring>

#include "graphics/shape/anim.h"
#include "math/mstack.h"
#include "graphics/view/view.h"
#include "engine/world/world_fixture.h"

namespace {
// A shape of four points: the root moves the first two, its child the other two.
const Vector3 shape_points[4] = {{100, 0, 0}, {110, 5, 0}, {100, 0, 20}, {100, 0, 30}};
// The point count is the one thing the shape hooks read from a shape here. It can be changed per
// test, while both objects outlive the single test.
struct StubShape2 {
    int32_t count = 4;
} the_shape, other_shape;
// The cast only lends an address the type the loader expects. stub_points casts it back before
// reading, so code that looked inside it as a real shape would read the wrong layout.
const shape* const owner = reinterpret_cast<const shape*>(&the_shape);

// Every shape gets the same four-point table, and only the count varies. With a count of 3 the
// fourth point still exists in memory, but the animation must not use it.
int stub_points(const shape* s, const Vector3** points, int32_t* count, int32_t* shift)
{
    *points = shape_points;
    *count = reinterpret_cast<const StubShape2*>(s)->count;
    *shift = 0;
    return 1;
}

// The shape's address is kept as an integer in owner[1], where TestElement puts it. The comparison
// is by identity, so two shapes with equal contents still differ.
int stub_element_shape_is(const ViewElement* element, const shape* s)
{
    return static_cast<const shape*>(reinterpret_cast<const void*>(element->owner[1])) == s;
}

// Root: translation x 200 -> 220 over frames 0..10 (halved: 100 -> 110), rotations 0 at frame 0 and
// 90 degrees about x at frame 4, unit scale. Child: translation z 40 (20), unit scale.
const char* const two_nodes =
    "QXTAnimation 1\n"
    "2 0 10\n"
    "root \"Root node\" 2 1 0 0 0\n"
    "  0 0 200 0 0\n"
    "  10 0 220 0 0\n"
    "  0 1 65536 65536 65536\n"
    "  0 2 0 0 0\n"
    "  4 2 90 0 0\n"
    "  -2 End\n"
    "root.arm \"Arm\" 2 1 0 0 0\n"
    "  0 0 0 0 40   # comments may follow\n"
    "  0 1 65536 65536 65536\n"
    "  0 End\n";

class AnimTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        mstack_reset();
        // The object is shared by all tests and one of them lowers the count to 3, so each test
        // starts by restoring 4.
        the_shape.count = 4;
        // The hooks must be in place before a test loads or deforms anything, since they are how
        // the test shapes get read.
        anim_shapes = {current_path, stub_points, stub_element_shape_is};
    }
    void TearDown() override
    {
        // The hooks are cleared before the base fixture goes, so none stays set for a later test.
        anim_shapes = {};
        WorldTest::TearDown();
    }

    // The caller owns the returned tree and hands its root to free_animation. The result may be
    // null, as for a file that does not exist.
    anim_node* load(const std::string& text, const char* name = "test.fkf")
    {
        write_file(name, text);
        return load_animation(owner, name);
    }

    // Returns the message the load stopped with. The lambda captures nothing, so the file name is
    // written out again inside it and must match the one written above.
    std::string load_fails(const std::string& text)
    {
        write_file("bad.fkf", text);
        return expect_exit([] { load_animation(owner, "bad.fkf"); });
    }

    static anim_node* first_child(const anim_node* node) { return static_cast<anim_node*>(list_first(node->children)); }
};

// A view element of the shape with its own four points.
struct TestElement {
    ViewPoint points[4] = {};
    // The table points into this object's own array, and element points at its body. A copied
    // TestElement would still refer to the original, so each one is built in place.
    ViewPoint* table[4] = {&points[0], &points[1], &points[2], &points[3]};
    ViewShape body = {};
    ViewElement element = {};
    explicit TestElement(const shape* s)
    {
        body.point_count = 4;
        body.points = table;
        element.kind = E_SHAPE;
        element.body = &body;
        element.owner[1] = reinterpret_cast<intptr_t>(s);
    }
    // Points start at zero, so a result of {0, 0, 0} shows that deforming did not write that
    // point.
    Vector3 at(int i) const { return points[i].object; }
};

bool same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

TEST_F(AnimTest, LoadsTheHierarchyAndItsKeys)
{
    anim_node* const root = load(two_nodes);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->name, "Root node");
    EXPECT_EQ(root->depth, 1);
    EXPECT_EQ(root->frame_count, 10);
    EXPECT_EQ(root->parent, nullptr);
    EXPECT_EQ(root->vertex_count, 2);
    anim_node* const arm = first_child(root);
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->parent, root);
    EXPECT_EQ(arm->depth, 2);
    // Vertex runs follow one another in file order: the root takes points 0 and 1, so the arm
    // starts at 2.
    EXPECT_EQ(arm->first_vertex, 2);
    EXPECT_EQ(root->keys[ANIM_TRANSLATION]->values[0], 100);
    EXPECT_EQ(root->keys[ANIM_TRANSLATION]->next->values[0], 110);
    // Scales go from 65536 as one in the file to 4096 as one in memory, a division by 16.
    EXPECT_EQ(root->keys[ANIM_SCALE]->values[0], 4096);
    // A full turn is 65536 units, so 90 degrees becomes 16384.
    EXPECT_EQ(root->keys[ANIM_ROTATION]->next->values[0], 16384);
    // Evaluated at time 0: the frame-0 pose.
    EXPECT_EQ(root->matrix.tx, 100);
    EXPECT_EQ(arm->matrix.tx, 100);
    EXPECT_EQ(arm->matrix.tz, 20);
    // Rest points: the shape's points less the node's translation.
    EXPECT_TRUE(same(root->rest->points[1], {10, 5, 0}));
    // The arm's position includes its parent's: {100, 0, 30} less {100, 0, 20} leaves {0, 0, 10}.
    EXPECT_TRUE(same(arm->rest->points[1], {0, 0, 10}));
    free_animation(root);
}

// A frame lasts 10 time units. Times from 0 to 109 stay as they are, so the last frame is shown in
// full; beyond that, steps of 100 are taken off until the time is below 110. Thus 110 gives 10,
// but 1000000005 gives 105 and not 5. Negative times gain 100 until they reach zero or more.
TEST_F(AnimTest, TimeWrapsOverTheFramePeriod)
{
    anim_node* const root = load(two_nodes);
    const struct {
        int32_t time;
        int32_t wrapped;
    } cases[] = {{0, 0}, {109, 109}, {110, 10}, {210, 10}, {-5, 95}, {-100, 0}, {1000000005, 105}};
    for (const auto& c : cases) {
        animate_hierarchy(root, c.time);
        EXPECT_EQ(root->time, c.wrapped) << c.time;
        EXPECT_EQ(root->frame, c.wrapped / 10) << c.time;
        EXPECT_EQ(first_child(root)->time, c.wrapped) << c.time;
    }
    // Frame 12 is time 120, which wraps by 100 to 20.
    animate_frame(root, 12);
    EXPECT_EQ(root->time, 20);
    free_animation(root);
}

// Between the keys at times 0 and 100, x is 100 + 10 * time / 100 with the fraction dropped: time
// 55 gives 105.5, so 105, and 99 gives 109. After the last key the value holds at 110.
TEST_F(AnimTest, TranslationInterpolatesWithTruncation)
{
    anim_node* const root = load(two_nodes);
    const struct {
        int32_t time;
        int32_t x;
    } cases[] = {{0, 100}, {50, 105}, {55, 105}, {99, 109}, {100, 110}, {109, 110}};
    for (const auto& c : cases) {
        animate_hierarchy(root, c.time);
        EXPECT_EQ(root->matrix.tx, c.x) << c.time;
        EXPECT_EQ(root->scale[1], 4096);
    }
    free_animation(root);
}

TEST_F(AnimTest, RotationKeysApplyPartialAngles)
{
    anim_node* const root = load(two_nodes);
    animate_hierarchy(root, 20);  // frame 2 of the 0 -> 4 rotation: 90 x 20 / 40 = 45 degrees = 8192
    Matrix expected = identity_matrix;
    matrix_rotate_x(&expected, 8192);
    // Only the rotation part is compared, bit for bit, so the partial angle must go through the
    // same rounding as matrix_rotate_x.
    EXPECT_EQ(std::memcmp(root->matrix.m, expected.m, sizeof expected.m), 0);
    animate_hierarchy(root, 40);  // at the key: its accumulated rotation, a quarter turn
    EXPECT_EQ(root->matrix.m[0][0], 4096);
    EXPECT_EQ(root->matrix.m[1][1], 0);
    // The sign depends on which way a positive angle turns, so only the size is tested.
    EXPECT_EQ(std::abs(root->matrix.m[1][2]), 4096);
    animate_hierarchy(root, 90);  // past the last key: it stays
    EXPECT_EQ(root->matrix.m[1][1], 0);
    free_animation(root);
}

TEST_F(AnimTest, DeformingMovesTheShapePoints)
{
    anim_node* const root = load(two_nodes);
    TestElement view(owner);
    // At frame 0 the rest offsets meet the same pose they were taken from, so deforming has to
    // give back the shape's own points.
    animate_frame(root, 0);
    deform_shape_points(root, &view.element);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(same(view.at(i), shape_points[i])) << i;
    animate_hierarchy(root, 50);
    // Frame 5: the root is at x 105 and, past its last rotation key, turned a quarter turn about x,
    // which leaves points on the x axis where they are and swings the arm's 20 units of z onto y.
    deform_shape_points(root, &view.element);
    EXPECT_TRUE(same(view.at(0), {105, 0, 0}));
    EXPECT_EQ(view.at(1).x, 115);
    // Point 1 rests 10 along x and 5 along y from the root. The quarter turn keeps the 10, giving
    // x 115, and swings the 5 onto z.
    EXPECT_EQ(std::abs(view.at(1).z), 5);
    EXPECT_EQ(view.at(2).x, 105);
    EXPECT_EQ(std::abs(view.at(2).y), 20) << view.at(2).y;
    EXPECT_EQ(view.at(2).z, 0);
    // The arm's offset of 20 and the point's own 10 both lie along z, so together they swing 30
    // onto y.
    EXPECT_EQ(std::abs(view.at(3).y), 30) << view.at(3).y;

    TestElement stranger(reinterpret_cast<const shape*>(&other_shape));
    deform_shape_points(root, &stranger.element);
    EXPECT_TRUE(same(stranger.at(0), {0, 0, 0}));  // made from another shape: untouched
    free_animation(root);
}

TEST_F(AnimTest, ChildTranslationFollowsItsParent)
{
    // No rotation keys: the arm stays 20 units along z from the root.
    anim_node* const root = load(
        "QXTAnimation 1 2 0 10\n"
        "r \"r\" 2 0 0 0 0  0 0 200 0 0  10 0 220 0 0  0 1 65536 65536 65536  -2 x\n"
        "r.a \"a\" 2 0 0 0 0  0 0 0 0 40  0 1 65536 65536 65536  -2 x\n");
    TestElement view(owner);
    animate_hierarchy(root, 50);
    const anim_node* const arm = first_child(root);
    EXPECT_EQ(arm->matrix.tx, 105);
    EXPECT_EQ(arm->matrix.tz, 20);
    deform_shape_points(root, &view.element);
    EXPECT_TRUE(same(view.at(0), {105, 0, 0}));
    EXPECT_TRUE(same(view.at(1), {115, 5, 0}));
    EXPECT_TRUE(same(view.at(2), {105, 0, 20}));
    // The arm stands at {105, 0, 20}, and the point's rest offset of {0, 0, 10} is added to that.
    EXPECT_TRUE(same(view.at(3), {105, 0, 30}));
    free_animation(root);
}

TEST_F(AnimTest, CopiesShareKeysUntilTheLastIsFreed)
{
    anim_node* const root = load(two_nodes);
    anim_node* const copy = clone_animation(root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent, nullptr);
    EXPECT_EQ(first_child(copy)->parent, copy);
    EXPECT_EQ(copy->keys[ANIM_TRANSLATION], root->keys[ANIM_TRANSLATION]);
    // refs counts the holders beyond the first: 0 for a lone tree, 1 once a copy shares the keys.
    // The rest points are shared and counted in the same way.
    EXPECT_EQ(root->keys[ANIM_TRANSLATION]->refs, 1);
    EXPECT_EQ(root->rest->refs, 1);
    animate_hierarchy(copy, 50);
    EXPECT_EQ(copy->matrix.tx, 105);
    EXPECT_EQ(root->matrix.tx, 100);  // evaluated apart
    free_animation(copy);
    EXPECT_EQ(root->keys[ANIM_TRANSLATION]->refs, 0);
    // The root still reads the shared keys after the copy is gone, which would fail if freeing the
    // copy had released them.
    animate_hierarchy(root, 100);
    EXPECT_EQ(root->matrix.tx, 110);
    free_animation(root);
}

TEST_F(AnimTest, RunsPastTheShapeKeepToItsPoints)
{
    the_shape.count = 3;
    anim_node* const root = load(
        "QXTAnimation 1 2 0 1\n"
        "r \"r\" 2 0 0 0 0 0 1 65536 65536 65536 -2 x\n"
        "r.a \"a\" 100000 0 0 0 0 0 1 65536 65536 65536 -2 x\n");
    ASSERT_NE(root, nullptr);
    // The arm asks for 100000 points from index 2 on. The shape has 3, so its run is cut to 3 - 2
    // = 1.
    EXPECT_EQ(first_child(root)->vertex_count, 1);
    TestElement view(owner);
    deform_shape_points(root, &view.element);
    EXPECT_TRUE(same(view.at(2), shape_points[2]));
    EXPECT_TRUE(same(view.at(3), {0, 0, 0}));
    free_animation(root);
}

TEST_F(AnimTest, AMissingItemEndsTheLoad)
{
    // The header promises three nodes, but the second breaks off after its vertex count. The load
    // keeps the finished root and drops the partial child instead of stopping the program.
    anim_node* const root = load("QXTAnimation 1 3 0 10\nr \"r\" 2 0 0 0 0 0 1 65536 65536 65536 -2 x\nr.a \"a\" 2\n");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(list_count(root->children), 0);
    free_animation(root);
    EXPECT_EQ(load_animation(owner, "missing.fkf"), nullptr);
}

TEST_F(AnimTest, BadFilesStop)
{
    // The hierarchy cases are a name that skips a level, a second root, a first node with a dotted
    // name and a negative vertex count. The key cases are a kind beyond 0 to 2, a key short of its
    // three values, a list without its end and a negative frame followed by a key.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"QXTShape 1 1 0 10\n", "File 'bad.fkf' Not Shape Animation File"},
        {"", "File 'bad.fkf' Not Shape Animation File"},
        {"QXTAnimation 2 1 0 10\n", "Shape animation file is not version 1"},
        {"QXTAnimation 1 1 0 -10\n", "File 'bad.fkf' Not Shape Animation File"},
        {"QXTAnimation 1\n", "File 'bad.fkf' Not Shape Animation File"},
        {"QXTAnimation 1 2 0 10\nr \"r\" 1 0 0 0 0 -2 x\nr.a.b \"b\" 1 0 0 0 0 -2 x\n", "Bad hierarchy definition"},
        {"QXTAnimation 1 2 0 10\nr \"r\" 1 0 0 0 0 -2 x\ns \"s\" 1 0 0 0 0 -2 x\n", "Bad hierarchy definition"},
        {"QXTAnimation 1 1 0 10\nr.a \"r\" 1 0 0 0 0 -2 x\n", "Bad hierarchy definition"},
        {"QXTAnimation 1 1 0 10\nr \"r\" -1 0 0 0 0 -2 x\n", "Bad hierarchy definition"},
        {"QXTAnimation 1 1 0 10\nr \"r\" 1 0 0 0 0 0 3 1 2 3 -2 x\n", "Unknown Keyframe ID in FKF file"},
        {"QXTAnimation 1 1 0 10\nr \"r\" 1 0 0 0 0 0 0 1 2\n", "Unknown Keyframe ID in FKF file"},
        {"QXTAnimation 1 1 0 10\nr \"r\" 1 0 0 0 0 0 0 1 2 3\n", "Unknown Keyframe ID in FKF file"},
        {"QXTAnimation 1 1 0 10\nr \"r\" 1 0 0 0 0 -7 0 1 2 3 -2 x\n", "Unknown Keyframe ID in FKF file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(load_fails(c.text), c.message);
        // The load stops partway through reading, so the file has to be closed on that path too.
        EXPECT_EQ(fileio_open_file_count(), 0);
    }
}

TEST_F(AnimTest, LargeTranslationsRaiseTheShift)
{
    anim_node* const root = load(
        "QXTAnimation 1 2 0 10\n"
        "r \"r\" 0 0 0 0 0 0 1 65536 65536 65536 -2 x\n"
        "r.a \"a\" 0 0 0 0 0 0 0 4194304 0 0 0 1 65536 65536 65536 -2 x\n");
    const anim_node* const arm = first_child(root);
    EXPECT_EQ(arm->shift, 3);  // 2097152 >> 3 = 262144 is the first below 524288
    animate_hierarchy(root, 0);
    // The shift must not show in the result: 262144 stored with a shift of 3 comes back as 262144
    // * 8 = 2097152, half the file's 4194304.
    EXPECT_EQ(arm->matrix.tx, 2097152);
    free_animation(root);
}
}  // namespace
