// View display list: bucket numbers, ring order, re-bucketing and the bubble pass of the last bucket,
// builders, freeing of shared points, bounds, colours and the fatal cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "graphics/core/gfx.h"
#include "graphics/view/light.h"
#include "math/mstack.h"
#include "graphics/view/render.h"
#include "graphics/shape/shape.h"
#include "graphics/view/view.h"
#include "test_support.h"

uint8_t* default_palette_entries();

namespace {

// A small geometry: points and polygons given as corner index lists.
struct TestShape {
    std::vector<Vector3> points;
    std::vector<std::vector<int32_t>> corners;
    std::vector<shape_polygon> polygons;
    std::vector<shape_polygon*> pointers;
    shape_geometry geometry{};

    // The records point into the vectors, which keep their buffers when moved but not when copied.
    TestShape(const TestShape&) = delete;
    TestShape(TestShape&&) = default;
    TestShape& operator=(TestShape&&) = default;
    TestShape(std::vector<Vector3> p, std::vector<std::vector<int32_t>> c, int32_t shift = 0)
        : points(std::move(p)), corners(std::move(c))
    {
        polygons.resize(corners.size());
        for (size_t i = 0; i < corners.size(); ++i) {
            polygons[i] = {};
            polygons[i].colour = default_palette_entries() + 4 * 40;
            polygons[i].corner_count = static_cast<int32_t>(corners[i].size());
            polygons[i].corners = corners[i].data();
            polygons[i].normal = {0, 0, -4096};
        }
        for (shape_polygon& polygon : polygons)
            pointers.push_back(&polygon);
        geometry.point_count = static_cast<int32_t>(points.size());
        geometry.points = points.data();
        geometry.polygon_count = static_cast<int32_t>(polygons.size());
        geometry.polygons = pointers.data();
        geometry.box[0] = geometry.box[1] = geometry.box[2] = -10;
        geometry.box[3] = geometry.box[4] = geometry.box[5] = 10;
        geometry.shift = shift;
        geometry.radius = 10;
    }
};

TestShape view_triangle() { return TestShape({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2}}); }

// Two triangles sharing the edge of points 1 and 2.
TestShape two_triangles()
{
    return TestShape({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}}, {{0, 1, 2}, {1, 3, 2}});
}

std::vector<ViewElement*> ring_of(int32_t bucket)
{
    std::vector<ViewElement*> out;
    ViewElement* const head = view_buckets[bucket];
    if (!head)
        return out;
    ViewElement* e = head;
    do {
        out.push_back(e);
        EXPECT_EQ(e->next->previous, e);
        e = e->next;
    } while (e != head);
    return out;
}

class View : public testing::Test {
protected:
    void SetUp() override
    {
        stop_reset_for_tests();
        build_trig_tables();
        mstack_reset();
        driver_caps = 0x400;
        view_setup();
        view_clear();
        view_viewer_position = {0, 0, 0};
        view_next_flags = 0;
        view_poly_bias_shift = 1;
    }
    void TearDown() override
    {
        view_clear();
        stop_reset_for_tests();
    }

    ViewElement* add_at(int32_t x, int32_t y = 0, int32_t z = 0)
    {
        const Vector3 position = {x, y, z};
        return view_add_object(&shape_.geometry, &position, nullptr, 0, 0);
    }

    // Adds an element at x into bucket 1 and checks where the insert put it against the rule walked on
    // the ring as it was: just before the first member from the head that is farther, else last.
    ViewElement* add_checked(int32_t x, int step)
    {
        const std::vector<ViewElement*> before = ring_of(1);
        ViewElement* const added = add_at(x);
        const int64_t distance = view_sort_distance(added);
        size_t at = 0;
        while (at < before.size() && view_sort_distance(before[at]) <= distance)
            ++at;
        std::vector<ViewElement*> expected = before;
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), added);
        EXPECT_EQ(added->bucket, 1) << step;
        EXPECT_EQ(ring_of(1), expected) << step;
        return added;
    }

    // The model runs' random draws below a bound, from a fixed seed.
    uint32_t draw(uint32_t bound)
    {
        seed_ = seed_ * 1103515245u + 12345u;
        return (seed_ >> 8) % bound;
    }

    TestShape shape_ = view_triangle();
    uint32_t seed_ = 12345;
};

TEST_F(View, RangeShifts)
{
    struct Case {
        int32_t range, shift, coarse;
    };
    const Case cases[] = {{1024, 0, 0},   {1025, 1, 0},   {1024000, 10, 2}, {262144, 8, 0},
                          {262145, 8, 1}, {262657, 9, 1}, {1, 0, 0}};
    for (const Case& c : cases) {
        view_set_range(c.range);
        EXPECT_EQ(view_range_shift, c.shift) << c.range;
        EXPECT_EQ(view_coarse_shift, c.coarse) << c.range;
    }
}

TEST_F(View, BucketOfTheDistance)
{
    struct Case {
        Vector3 position;
        int32_t bias;
        int32_t kind;
        int32_t bucket;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0, E_SHAPE, 1},           {{1023, 0, 0}, 0, E_SHAPE, 1},
        {{1024, 0, 0}, 0, E_SHAPE, 2},        {{-1024, 0, 0}, 0, E_SHAPE, 2},
        {{1000, 400, 400}, 0, E_SHAPE, 2},    {{0, 0, 1047551}, 0, E_SHAPE, 1023},
        {{0, 0, 1047552}, 0, E_SHAPE, 1024},  {{0, 0, 2000000000}, 0, E_SHAPE, 1024},
        {{1000, 0, 0}, 100, E_SHAPE, 2},      {{1000, 0, 0}, 5000, E_NEAR_BIAS, 1},
        {{5000, 0, 0}, 2000, E_NEAR_BIAS, 3}, {{-2000000000, 0, 2000000000}, 0, E_SHAPE, 1024},
    };
    for (const Case& c : cases) {
        ViewElement element = {};
        element.position = c.position;
        element.bias = c.bias;
        element.kind = c.kind;
        EXPECT_EQ(view_bucket_of(&element), c.bucket) << c.position.x << " " << c.position.z;
    }
    // Distances are measured from the viewer, the centre offset scaled by the shift.
    view_viewer_position = {5000, 0, 0};
    ViewElement element = {};
    element.position = {5000, 0, 0};
    element.centre = {0, 0, 100};
    element.shift = 0x310;  // only the low byte counts: 16
    EXPECT_EQ(view_bucket_of(&element), 1024);
    element.shift = 4;
    EXPECT_EQ(view_bucket_of(&element), 2);
}

TEST_F(View, RingsAscendFromTheHeadAndKeepEqualDistancesInOrder)
{
    ViewElement* const ten = add_at(10);
    ViewElement* const five_a = add_at(0, 5);
    ViewElement* const seven_hundred = add_at(0, 0, -700);
    ViewElement* const five_b = add_at(-5);
    ViewElement* const zero = add_at(0);
    const std::vector<ViewElement*> expected = {zero, five_a, five_b, ten, seven_hundred};
    EXPECT_EQ(ring_of(1), expected);
    EXPECT_EQ(view_max_bucket, 1);
    for (ViewElement* e : expected)
        EXPECT_EQ(e->bucket, 1);
}

TEST_F(View, RebucketMovesElementsAndRaisesTheBound)
{
    ViewElement* const a = add_at(100);
    ViewElement* const b = add_at(200);
    ViewElement* const c = add_at(5000);
    EXPECT_EQ(view_max_bucket, 5);
    // a moves far out: it is walked again in its new bucket and stays there.
    Vector3 far = {0, 0, 20000};
    view_move_element(a, &far, nullptr);
    // c moves near: its old bucket empties.
    Vector3 near = {0, 300, 0};
    view_move_element(c, &near, nullptr);
    view_rebucket();
    EXPECT_EQ(a->bucket, 20);
    EXPECT_EQ(view_max_bucket, 20);
    EXPECT_EQ(view_buckets[5], nullptr);
    EXPECT_EQ(ring_of(1), (std::vector<ViewElement*>{b, c}));
    EXPECT_EQ(ring_of(20), (std::vector<ViewElement*>{a}));
    // The head leaving gives its successor the head.
    Vector3 farther = {0, 0, 9000};
    view_move_element(b, &farther, nullptr);
    view_rebucket();
    EXPECT_EQ(view_buckets[1], c);
    EXPECT_EQ(ring_of(1).size(), 1u);
}

// An insert goes just before the first member from the ring's head that is farther at the moment of the
// insert, else last, also in a ring whose members moved since they were inserted (not in distance order)
// and after members left it from its head or middle; a run of adds, moves and removals in one bucket,
// each add checked against that rule walked on the ring itself.
TEST_F(View, InsertsFollowTheRingAsMembersMoveAndLeave)
{
    std::vector<ViewElement*> live;
    const auto next = [&](uint32_t bound) { return draw(bound); };
    for (int step = 0; step < 400 && !HasFailure(); ++step) {
        const uint32_t choice = next(10);
        if (choice < 5 || live.size() < 3) {
            live.push_back(add_checked(static_cast<int32_t>(next(900)), step));
        } else if (choice < 8) {
            ViewElement* const moved = live[next(static_cast<uint32_t>(live.size()))];
            const Vector3 position = {static_cast<int32_t>(next(900)), 0, 0};
            view_move_element(moved, &position, nullptr);
        } else {
            // The head now and then, else one from anywhere in the ring.
            const size_t index = choice == 8 ? 0 : next(static_cast<uint32_t>(live.size()));
            ViewElement* const leaving = index == 0 ? view_buckets[1] : live[index];
            live.erase(std::find(live.begin(), live.end(), leaving));
            view_remove(leaving);
        }
    }
    EXPECT_GT(live.size(), 50u);
}

// Inserts read the distances they took of a bucket's members at earlier inserts: members whose bias or
// centre changes (told through view_element_changed) and a viewer that moves between inserts must not
// leave an insert reading old ones. A run of adds, bias and centre changes, moves and viewer moves in one
// bucket, each add checked against the rule walked on the ring itself.
TEST_F(View, InsertsFollowTheRingAsBiasesChangeAndTheViewerMoves)
{
    std::vector<ViewElement*> live;
    seed_ = 777;
    const auto next = [&](uint32_t bound) { return draw(bound); };
    for (int step = 0; step < 400 && !HasFailure(); ++step) {
        const uint32_t choice = next(10);
        if (choice < 5 || live.size() < 3) {
            live.push_back(add_checked(static_cast<int32_t>(next(900)), step));
        } else if (choice < 7) {
            ViewElement* const changed = live[next(static_cast<uint32_t>(live.size()))];
            if (choice == 5)
                changed->bias = static_cast<int32_t>(next(60));
            else
                changed->centre.x = static_cast<int32_t>(next(60));
            view_element_changed(changed);
        } else if (choice < 9) {
            view_viewer_position = {static_cast<int32_t>(next(60)), 0, 0};
        } else {
            ViewElement* const moved = live[next(static_cast<uint32_t>(live.size()))];
            const Vector3 position = {static_cast<int32_t>(next(900)), 0, 0};
            view_move_element(moved, &position, nullptr);
        }
    }
    EXPECT_GT(live.size(), 150u);
}

TEST_F(View, LastBucketGetsOneBubblePass)
{
    ViewElement* const a = add_at(2000000);
    ViewElement* const b = add_at(3000000);
    ViewElement* const c = add_at(4000000);
    ViewElement* const d = add_at(5000000);
    EXPECT_EQ(ring_of(1024), (std::vector<ViewElement*>{a, b, c, d}));
    b->position.x = 6000000;
    view_rebucket();  // b bubbles past c and d in one pass
    EXPECT_EQ(ring_of(1024), (std::vector<ViewElement*>{a, c, d, b}));
    // The head is never compared; a nearer element at the end moves back one place per pass.
    a->position.x = 9000000;
    EXPECT_EQ(view_bucket_sort_pass(view_buckets[1024]), 0);
    EXPECT_EQ(ring_of(1024), (std::vector<ViewElement*>{a, c, d, b}));
    // A swap moves the nearer one back and the comparison goes on with the moved member.
    d->position.x = 1000000;
    c->position.x = 7000000;
    EXPECT_EQ(view_bucket_sort_pass(view_buckets[1024]), 2);
    EXPECT_EQ(ring_of(1024), (std::vector<ViewElement*>{a, d, b, c}));
}

TEST_F(View, ObjectElementRecords)
{
    shape_ = TestShape({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}}, {{0, 1, 2}, {1, 3, 2}}, 3);
    gfx_frame_counter = 50;
    Matrix orientation = identity_matrix;
    view_next_flags = 0x20;
    const Vector3 position = {100, 200, 300};
    ViewElement* const e = view_add_object(&shape_.geometry, &position, &orientation, 77, 1);
    EXPECT_EQ(view_next_flags, 0u);
    EXPECT_EQ(e->flags, 0x20u);
    EXPECT_EQ(e->kind, E_SHAPE);
    EXPECT_EQ(e->radius, 10 << 3);
    EXPECT_EQ(e->value, 77);
    EXPECT_EQ(e->matrix, &orientation);
    EXPECT_EQ(e->box[3], 10);
    auto* const body = static_cast<ViewShape*>(e->body);
    ASSERT_EQ(body->point_count, 4);
    GPolygon* const first = body->polygons;
    ASSERT_NE(first, nullptr);
    GPolygon* const second = first->next;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->next, nullptr);
    // Corners sharing a geometry point share one ViewPoint, kept in the private table.
    EXPECT_EQ(first->corners[1], second->corners[0]);
    EXPECT_EQ(first->corners[2], second->corners[2]);
    EXPECT_EQ(body->points[3], second->corners[1]);
    const ViewPoint* const p = second->corners[1];
    EXPECT_EQ(p->object.x, 10);
    EXPECT_EQ(p->view.y, 10);
    EXPECT_EQ(p->in_use, 3);
    EXPECT_EQ(p->stamp, 49u);
    EXPECT_EQ(p->colour[3], 255);
    EXPECT_EQ(view_reach, 10 << 3);
    // Not pickable elements stay out of the reach.
    view_next_flags = EF_NOT_PICKABLE;
    shape_.geometry.radius = 1000;
    add_at(0);
    EXPECT_EQ(view_reach, 10 << 3);
}

TEST_F(View, PolygonColours)
{
    uint8_t* const table = default_palette_entries();
    const auto set_entry = [&](int index, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
        uint8_t* const entry = table + 4 * index;
        entry[0] = b;
        entry[1] = g;
        entry[2] = r;
        entry[3] = a;
        return entry;
    };
    uint8_t outside[4] = {9, 8, 7, 6};
    struct Case {
        uint8_t* entry;
        int corners;
        uint32_t caps;
        uint8_t colour[4];
    };
    const Case cases[] = {
        {set_entry(250, 10, 20, 30, 0), 3, 0x400, {10, 20, 30, 255}},
        {set_entry(251, 10, 20, 30, 0), 3, 0x400, {10, 20, 251, 255}},
        {set_entry(252, 11, 21, 31, 0), 4, 0x400, {11, 21, 252, 255}},
        {set_entry(255, 12, 22, 32, 0), 3, 0x400, {12, 22, 255, 255}},
        {set_entry(253, 13, 23, 33, 0), 2, 0x400, {13, 23, 33, 255}},
        {set_entry(254, 14, 24, 34, 0), 1, 0x400, {14, 24, 34, 255}},
        {set_entry(100, 40, 90, 60, 0), 3, 0, {90, 90, 60, 255}},
        {set_entry(252, 11, 21, 31, 0), 3, 0, {31, 21, 252, 255}},
        {outside, 3, 0x400, {9, 8, 7, 255}},
    };
    shape_ = TestShape({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}}, {{0, 1, 3, 2}});
    for (const Case& c : cases) {
        driver_caps = c.caps;
        shape_.polygons[0].colour = c.entry;
        shape_.polygons[0].corner_count = c.corners;
        ViewElement* const e = add_at(0);
        const GPolygon* const polygon = static_cast<ViewShape*>(e->body)->polygons;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(polygon->colour[i], c.colour[i]) << "entry " << (c.entry - table) / 4 << " byte " << i;
        view_remove(e);
    }
}

TEST_F(View, MoreThanFourCornersIsFatal)
{
    shape_ = TestShape({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 2, 0}}, {{0, 1, 2, 3, 4}});
    EXPECT_EQ(expect_exit([&] { add_at(0); }), "More than 4 points in new GPolygon");
}

TEST_F(View, RefreshOnlyForShapes)
{
    shape_ = TestShape({{0, 0, 0}, {1000, 0, 0}, {0, 1000, 0}}, {{0, 1, 2}});
    ViewElement* const e = add_at(0);
    GPolygon* const polygon = static_cast<ViewShape*>(e->body)->polygons;
    polygon->normal = {1, 2, 3};
    view_refresh_element(e);
    // The normal of the plane through corners 1, 0 and 2, from differences shifted right by 4.
    EXPECT_EQ(polygon->normal.x, 0);
    EXPECT_EQ(polygon->normal.y, 0);
    EXPECT_EQ(std::abs(polygon->normal.z), 4096);
    ViewElement group = {};
    group.kind = E_GROUP;
    EXPECT_EQ(expect_exit([&] { view_refresh_element(&group); }), "Element type is not E_SHAPE in refresh element");
}

TEST_F(View, RemovingAGroupReturnsSharedPointsOnce)
{
    shape_ = two_triangles();
    const Vector3 position = {0, 0, 0};
    ViewElement* const group = view_add_shape(&shape_.geometry, &position, nullptr, 5, 0);
    ASSERT_EQ(view_groups, group);
    std::set<ViewPoint*> points;
    ListNode* const members = static_cast<ViewShape*>(group->body)->members;
    EXPECT_EQ(list_count(members), 2);
    for (ListNode* node = members->next; node != members; node = node->next) {
        const auto* const member = static_cast<ViewElement*>(node->item);
        const auto* const polygon = static_cast<GPolygon*>(member->body);
        for (int i = 0; i < polygon->corner_count; ++i)
            points.insert(polygon->corners[i]);
    }
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(view_remove(group), 1);
    EXPECT_EQ(view_groups, nullptr);
    EXPECT_EQ(view_buckets[1], nullptr);
    // A point freed twice would come back twice from the free list.
    std::set<ViewPoint*> taken;
    for (int i = 0; i < 4; ++i)
        taken.insert(view_new_point());
    EXPECT_EQ(taken, points);
    for (ViewPoint* p : taken)
        EXPECT_EQ(p->in_use, 0);
}

TEST_F(View, GroupMembers)
{
    shape_ = two_triangles();
    Matrix quarter = identity_matrix;
    const int32_t angles[3] = {0, 0, 16384};
    matrix_from_angles(&quarter, angles);  // roll: x maps to -y
    view_next_flags = 0x100;
    const Vector3 position = {0, 0, 3000};
    ViewElement* const group = view_add_shape(&shape_.geometry, &position, &quarter, 5, 1);
    EXPECT_EQ(mstack_depth(), 0);
    EXPECT_EQ(group->flags, 0x100u);
    EXPECT_EQ(view_next_flags, 0u);
    EXPECT_EQ(group->matrix, nullptr);
    ListNode* const members = static_cast<ViewShape*>(group->body)->members;
    const auto* const member = static_cast<ViewElement*>(members->next->item);
    EXPECT_EQ(member->kind, E_POLY);
    EXPECT_EQ(member->value, 10 + 5);
    EXPECT_EQ(member->flags, 0x100u);
    EXPECT_EQ(member->radius, member->bias);
    EXPECT_EQ(member->bucket, 3);
    const auto* const polygon = static_cast<GPolygon*>(member->body);
    // The points and the normal were rotated once, at build time.
    EXPECT_EQ(polygon->corners[1]->object.x, 0);
    EXPECT_EQ(polygon->corners[1]->object.y, -10);
    EXPECT_EQ(polygon->normal.z, -4096);
    // Moving the group moves every member.
    const Vector3 moved = {0, 0, 9000};
    Matrix orientation = identity_matrix;
    orientation.m[0][0] = 4200;
    view_move_element(group, &moved, &orientation);
    EXPECT_NEAR(orientation.m[0][0], 4096, 8);
    EXPECT_EQ(member->position.z, 9000);
    EXPECT_EQ(member->matrix, &orientation);
    EXPECT_EQ(view_move_element(nullptr, &moved, nullptr), 1);
    EXPECT_EQ(view_remove(nullptr), 0);
}

TEST_F(View, ReadyPolygonsBecomeMembers)
{
    ListNode* const polygons = list_create();
    for (int i = 0; i < 2; ++i) {
        GPolygon* const polygon = view_new_polygon();
        polygon->corner_count = 3;
        for (int c = 0; c < 3; ++c) {
            polygon->corners[c] = view_new_point();
            polygon->corners[c]->object = {c * 100 + i * 1000, 0, 0};
        }
        list_push_back(polygon, polygons);
    }
    view_next_flags = 0x8;
    const Vector3 position = {0, 0, 0};
    ViewElement* const group = view_add_shape_polys(polygons, &position, 2000, 9, 1);
    EXPECT_EQ(group->radius, 2000);
    EXPECT_EQ(group->bias, 2000);
    ListNode* const members = static_cast<ViewShape*>(group->body)->members;
    const auto* const member = static_cast<ViewElement*>(members->next->item);
    // Box x 0..200: centre 100, r = 100 + 25 = 125, shifted by 1: 250; bias 250 << 1.
    EXPECT_EQ(member->centre.x, 100);
    EXPECT_EQ(member->radius, 250);
    EXPECT_EQ(member->bias, 500);
    EXPECT_EQ(member->value, 9);
    EXPECT_EQ(member->flags, 0x8u | EF_SHAPE_POLYS);
    list_destroy(polygons);
}

TEST_F(View, Bounds)
{
    GPolygon* const polygon = view_new_polygon();
    polygon->corner_count = 2;
    polygon->corners[0] = view_new_point();
    polygon->corners[1] = view_new_point();
    polygon->corners[0]->object = {10, 0, -7};
    polygon->corners[1]->object = {-3, 4, -7};
    Vector3 centre;
    int32_t box[6];
    const int32_t radius = view_bounds(polygon, &centre, box);
    EXPECT_EQ(centre.x, 3);
    EXPECT_EQ(centre.y, 2);
    EXPECT_EQ(centre.z, -7);
    EXPECT_EQ(box[0], -3);
    EXPECT_EQ(box[3], 10);
    EXPECT_EQ(box[2], -7);
    // r = max(7 + 0 + 0, 6 + 0 + 0) = 7 (quarters truncated): 7 + 1.
    EXPECT_EQ(radius, 7 + 1);
}

TEST_F(View, PreparedPointNormals)
{
    shape_ = two_triangles();
    shape_.polygons[0].normal = {4096, 0, 0};
    shape_.polygons[1].normal = {0, 4096, 0};
    ViewElement* const e = add_at(0);
    view_prepare_element(e);
    const GPolygon* const first = static_cast<ViewShape*>(e->body)->polygons;
    const GPolygon* const second = first->next;
    EXPECT_EQ(first->corners[0]->normal.x, 4096);  // used by the first polygon only
    EXPECT_EQ(second->corners[1]->normal.y, 4096);
    // Shared: (4096, 4096, 0) normalised to octagonal length 4096: 4096 * 4096 / 5120.
    EXPECT_EQ(first->corners[1]->normal.x, 3276);
    EXPECT_EQ(first->corners[1]->normal.y, 3276);
    EXPECT_EQ(first->corners[2]->normal.x, 3276);
}

TEST_F(View, DebrisCopiesOnePolygon)
{
    ViewElement* const source = add_at(1000);
    const GPolygon* const polygon = static_cast<ViewShape*>(source->body)->polygons;
    ViewElement* const debris = view_polygon_element(source, polygon, 1);
    EXPECT_EQ(debris->kind, E_SHAPE);
    EXPECT_EQ(debris->centre.x, 5);
    EXPECT_EQ(debris->position.x, 1005);
    const GPolygon* const front = static_cast<ViewShape*>(debris->body)->polygons;
    const GPolygon* const back = front->next;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->next, nullptr);
    EXPECT_NE(front->corners[0], polygon->corners[0]);
    EXPECT_EQ(front->corners[1]->object.x, 10 - 5);
    EXPECT_EQ(back->corners[0], front->corners[0]);
    EXPECT_EQ(back->corners[1], front->corners[2]);
    EXPECT_EQ(back->corners[2], front->corners[1]);
    EXPECT_EQ(back->normal.z, 4096);
    EXPECT_EQ(view_remove(debris), 1);
}

TEST_F(View, ClearEmptiesEverything)
{
    add_at(5000);
    shape_ = two_triangles();
    const Vector3 position = {0, 0, 0};
    view_add_shape(&shape_.geometry, &position, nullptr, 0, 0);
    const uint8_t colour[4] = {1, 1, 1, 1};
    light_add(&position, colour, 0, nullptr);
    view_clear();
    EXPECT_EQ(view_max_bucket, 0);
    EXPECT_EQ(view_reach, 0);
    EXPECT_EQ(view_groups, nullptr);
    EXPECT_EQ(light_table.count, 0);
    for (ViewElement* head : view_buckets)
        EXPECT_EQ(head, nullptr);
    add_at(0, 0, 3000);
    EXPECT_EQ(view_max_bucket, 3);
}

}  // namespace
