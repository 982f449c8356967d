// Collision detection: the collider lists' purge, the radius search and area damage, the nearest
// hit along a path, and the player's ship's hit against the 3D view's elements.
#include "sim/ai/colldetc.h"

#include <algorithm>
#include <cstdlib>
#include <random>

#include "ai/target_fixture.h"
#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/utils/campstate.h"
#include "graphics/view/render.h"
#include "graphics/view/shapebounds.h"
#include "graphics/view/view.h"

namespace {
class CollDetc : public TargetTest {
protected:
    void SetUp() override
    {
        TargetTest::SetUp();
        colldetc_start();
        colldetc_reset();
    }
    void TearDown() override
    {
        colldetc_reset();
        for (ViewElement*& head : view_buckets)
            head = nullptr;
        view_max_bucket = 0;
        view_reach = 0;
        view_range_shift = 10;
        view_viewer_position = {};
        TargetTest::TearDown();
    }

    // An object on the collider list.
    int32_t collider(Vector3 position, int32_t radius)
    {
        const int32_t id = make_unit(2, position, radius);
        list_push_back(target_item(id), collider_list);
        return id;
    }
};

TEST_F(CollDetc, ThePurgeDropsEveryDeadId)
{
    const int32_t a = collider({0, 0, 0}, 100);
    const int32_t b = collider({0, 0, 0}, 100);
    const int32_t c = collider({0, 0, 0}, 100);
    list_push_back(target_item(b), collider_list);
    list_push_back(target_item(a), collider_list);
    list_push_back(target_item(0), collider_list);
    list_push_back(target_item(b), spare_collider_list);
    list_push_back(target_item(c), spare_collider_list);
    delete_object(b);
    colldetc_purge_all();
    EXPECT_EQ(target_ids(collider_list), (std::vector<int32_t>{a, c, a}));
    EXPECT_EQ(target_ids(spare_collider_list), (std::vector<int32_t>{c}));
    colldetc_purge(team_list[2]);
    EXPECT_EQ(target_ids(team_list[2]), (std::vector<int32_t>{a, c}));
    colldetc_purge(nullptr);
    colldetc_reset();
    EXPECT_EQ(list_count(collider_list), 0);
}

TEST_F(CollDetc, TheRadiusSearchIsStrictAndNeverFindsTheCentre)
{
    const int32_t centre = collider({1000, 0, 0}, 100);
    const int32_t inside = collider({1000, 999, 0}, 100);
    const int32_t edge = collider({1000, 0, 1000}, 100);
    const int32_t diagonal = collider({1800, 0, 800}, 100);  // 800 + 200: on the edge
    const int32_t gone = collider({1000, 10, 0}, 100);
    delete_object(gone);
    ListNode* const found = colldetc_in_radius(centre, collider_list, 1000);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(target_ids(found), (std::vector<int32_t>{inside}));
    list_destroy(found);
    ListNode* const wider = colldetc_in_radius(centre, collider_list, 1001);
    EXPECT_EQ(target_ids(wider), (std::vector<int32_t>{inside, edge, diagonal}));
    list_destroy(wider);
    // None rather than an empty list.
    EXPECT_EQ(colldetc_in_radius(centre, collider_list, 500), nullptr);
    EXPECT_EQ(colldetc_in_radius(gone, collider_list, 100000), nullptr);
}

TEST_F(CollDetc, AreaDamageHitsEverythingWithinTheRadius)
{
    const int32_t bang = collider({0, 0, 0}, 100);
    const int32_t near = collider({0, 0, 4000}, 100);
    collider({0, 0, 6000}, 100);
    const int32_t other = collider({-3000, 0, 0}, 100);
    colldetc_area_damage(bang, collider_list, 5000, 70000);
    EXPECT_EQ(target_hits, (std::vector<std::string>{std::to_string(near) + " 4464", std::to_string(other) + " 4464"}));
    target_hits.clear();
    colldetc_area_damage(bang, collider_list, 100, 10);
    EXPECT_TRUE(target_hits.empty());
}

// The best hit is the one whose centre passes nearest the path.
TEST_F(CollDetc, TheObjectNearestThePathIsHit)
{
    const int32_t shot = make_unit(1, {0, 0, 0}, 10);
    const int32_t far = collider({200, 0, 8000}, 500);
    const int32_t near = collider({0, 0, 5000}, 500);
    const int32_t behind_range = collider({0, 0, 20000}, 500);
    const int32_t aside = collider({700, 0, 3000}, 500);
    Vector3 point{};
    EXPECT_EQ(colldetc_find_hit(shot, 0, 10000, &point), near);
    EXPECT_EQ(point.z, 5000);
    EXPECT_EQ(colldetc_find_hit_simple(shot, near, 10000, &point), far);
    target_unit(far)->parent_id = near;
    EXPECT_EQ(colldetc_find_hit(shot, near, 10000, &point), 0);
    delete_object(near);
    EXPECT_EQ(colldetc_find_hit(shot, 0, 10000, &point), far);
    EXPECT_EQ(colldetc_find_hit(shot, 0, 2000, &point), 0);
    (void)behind_range;
    (void)aside;
}

// The search as a plain scan of the list in its order, every test in turn: what the search must find.
int32_t scanned_hit(int32_t id, int32_t ignore, int32_t length, Vector3* point)
{
    const mobile_instance* const mover = mobile_of(id);
    int32_t best = 0, best_distance = INT32_MAX;
    for (const ListNode* node = collider_list->next; node != collider_list; node = node->next) {
        const auto c = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
        if (c == id || c == ignore || !object_handle_of(c))
            continue;
        if (ignore && send_message0(c, getsym("get_parent")) == ignore)
            continue;
        const world_instance* const collider = world_of(c);
        const int64_t reach = int64_t{length} + collider->radius;
        if (std::max({std::llabs(int64_t{mover->position.x} - collider->position.x),
                      std::llabs(int64_t{mover->position.y} - collider->position.y),
                      std::llabs(int64_t{mover->position.z} - collider->position.z)}) > reach)
            continue;
        Vector3 approach = collider->position;
        const int32_t d = closest_approach(&mover->position, mover->matrix, &approach,
                                           static_cast<int32_t>(std::min<int64_t>(reach, INT32_MAX)));
        if (d == -1 || d >= collider->radius || d >= best_distance)
            continue;
        best = c, best_distance = d, *point = approach;
    }
    return best;
}

// Random crowds (some colliders listed twice, some gone, some children of the ignored object, many
// at the same distance from the path): the search finds what the plain scan finds, hit point too.
TEST_F(CollDetc, TheSearchFindsWhatThePlainScanFinds)
{
    std::mt19937 rng(5);
    const auto in = [&rng](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    int hits = 0;
    for (int scene = 0; scene < 40; ++scene) {
        colldetc_reset();
        const int32_t shot = make_unit(1, {in(-2000, 2000), in(-2000, 2000), in(-2000, 2000)}, 10);
        std::vector<int32_t> ids;
        for (int i = 0; i < 60; ++i) {
            const int32_t spread = i % 3 ? 20000 : 3000;
            ids.push_back(
                collider({in(-spread, spread), in(-spread, spread), in(-spread, 3 * spread)}, in(1, 4) * 250));
            if (in(0, 9) == 0)
                list_push_back(target_item(ids[static_cast<size_t>(in(0, i))]), collider_list);
        }
        const int32_t ignore = in(0, 2) ? ids[static_cast<size_t>(in(0, 59))] : 0;
        for (const int32_t id : ids) {
            if (in(0, 7) == 0)
                target_unit(id)->parent_id = ignore;
        }
        for (int i = 0; i < 4; ++i)
            delete_object(ids[static_cast<size_t>(in(0, 59))]);
        for (const int32_t length : {500, 5000, 30000}) {
            Vector3 got{}, want{};
            const int32_t expected = scanned_hit(shot, ignore, length, &want);
            ASSERT_EQ(colldetc_find_hit_simple(shot, ignore, length, &got), expected)
                << "scene " << scene << " length " << length;
            if (expected) {
                EXPECT_EQ(got.x, want.x);
                EXPECT_EQ(got.y, want.y);
                EXPECT_EQ(got.z, want.z);
                ++hits;
            }
        }
    }
    EXPECT_GT(hits, 20);
}

// One crowd changed between searches the way a flight changes it: colliders move (a little or far),
// grow and shrink (some to hundreds of metres), die and are born, get twins, are listed twice, taken
// off the list, and the list is sorted or replaced by a copy; ids are taken by new objects. Many shots
// of random headings search after every change, with and without an object to ignore. Every search
// finds what the plain scan of the list as it is now finds, hit point too: whatever a search keeps
// between searches must never go stale.
TEST_F(CollDetc, TheSearchStaysExactAsTheCrowdChangesBetweenSearches)
{
    std::mt19937 rng(11);
    const auto in = [&rng](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    const auto any_of = [&in](const std::vector<int32_t>& v) {
        return v[static_cast<size_t>(in(0, static_cast<int32_t>(v.size()) - 1))];
    };
    // Crowds, sizes and paths of every scale, from metres to kilometres (evenly spread over the
    // powers of two), so that whatever a search files them by meets them on every side of its edges.
    const auto scaled = [&in](int lowest, int highest) {
        const int32_t scale = 1 << in(lowest, highest);
        return in(scale / 2, scale);
    };
    const auto place = [&in, &scaled]() {
        const int32_t spread = scaled(12, 22);
        return Vector3{in(-spread, spread), in(-spread, spread), in(-spread, spread)};
    };
    const auto size = [&scaled]() { return scaled(5, 19); };
    std::vector<int32_t> colliders;
    for (int i = 0; i < 150; ++i)
        colliders.push_back(collider(place(), size()));
    std::vector<int32_t> shots;
    for (int i = 0; i < 12; ++i) {
        const int32_t shot = make_unit(1, place(), 10);
        const int32_t angles[3] = {in(0, 4095), in(0, 4095), in(0, 4095)};
        mobile_of(shot)->matrix = &mobile_of(shot)->orientation;
        matrix_from_angles(&mobile_of(shot)->orientation, angles);
        shots.push_back(shot);
        if (i % 4 == 0)
            list_push_front(target_item(shot), collider_list);  // a shot that can itself be hit
    }
    int hits = 0;
    for (int round = 0; round < 150; ++round) {
        for (int change = in(1, 6); change > 0; --change) {
            world_instance* const moved = world_of(any_of(colliders));
            switch (in(0, 19)) {
            case 0: world_set_position(moved, place()); break;
            case 1: world_set_radius(moved, size()); break;
            case 2: list_push_back(target_item(any_of(colliders)), collider_list); break;
            case 3: list_remove(target_item(any_of(colliders)), collider_list); break;
            case 4: delete_object(any_of(colliders)); break;
            case 5: colliders.push_back(collider(place(), size())); break;
            case 6: target_unit(any_of(colliders))->parent_id = any_of(colliders); break;
            case 7: list_sort(collider_list, [](const void* a, const void* b) { return a > b ? 1 : 0; }); break;
            case 8: {
                ListNode* const old = collider_list;
                collider_list = list_copy(old);
                list_destroy(old);
                break;
            }
            case 9: {
                // A twin in the same place, put in front the way a flight adds colliders: ties go to it.
                const int32_t twin = make_unit(2, moved->position, moved->radius);
                colldetc_add(twin);
                colliders.push_back(twin);
                break;
            }
            case 10: {
                // An id handed out again (as a take's playback does) to an object elsewhere that is not
                // listed: the list names the id until the purge, and a search sees the new object there.
                const int32_t gone = any_of(colliders);
                delete_object(gone);
                make_unit(2, place(), size());  // may take the record the gone object had
                set_forced_ids(1);
                set_next_forced_id(gone);
                make_unit(2, place(), size());
                set_forced_ids(0);
                break;
            }
            default: {
                const int32_t step = in(0, 1) ? 300 : 60000;
                world_position_edit(moved)->x += in(-step, step);
                world_position_edit(moved)->z += in(-step, step);
                break;
            }
            }
            // Live colliders only: a deleted one's record is gone.
            std::erase_if(colliders, [](int32_t id) { return !object_handle_of(id); });
        }
        for (const int32_t shot : shots) {
            world_position_edit(world_of(shot))->z += in(-500, 500);
            // Every other search starts near a collider, within about its radius: its box edges matter.
            if (in(0, 1)) {
                const world_instance* const near = world_of(any_of(colliders));
                const int32_t r = std::max(near->radius, 1);
                world_set_position(world_of(shot), {near->position.x + in(-r - r / 4, r + r / 4),
                                                    near->position.y + in(-r - r / 4, r + r / 4),
                                                    near->position.z + in(-r - r / 4, r + r / 4)});
            }
            const int32_t ignore = in(0, 2) ? any_of(colliders) : 0;
            const int32_t length = scaled(8, 21);
            Vector3 want{};
            const int32_t expected = scanned_hit(shot, ignore, length, &want);
            for (const bool simple : {true, false}) {
                Vector3 got{};
                const int32_t found = simple ? colldetc_find_hit_simple(shot, ignore, length, &got)
                                             : colldetc_find_hit(shot, ignore, length, &got);
                ASSERT_EQ(found, expected) << "round " << round << " shot " << shot << (simple ? " simple" : "");
                if (expected) {
                    EXPECT_EQ(got.x, want.x);
                    EXPECT_EQ(got.y, want.y);
                    EXPECT_EQ(got.z, want.z);
                }
            }
            hits += expected != 0;
        }
        ASSERT_FALSE(colliders.empty());
    }
    EXPECT_GT(hits, 200);
}

// Paths that end exactly at the edge of an object's reach, and one unit beyond it, along each axis and
// both ways, for objects and paths of every scale moved about between searches: the first find the
// object, the second do not, as the scan of the list does. The crowd is large, as a big battle's is,
// so whatever a search keeps per object is crowded too.
TEST_F(CollDetc, APathEndingAtTheEdgeOfItsReachFindsTheObject)
{
    constexpr int crowd_size = 1500;
    std::mt19937 rng(23);
    const auto in = [&rng](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    const auto scaled = [&in](int lowest, int highest) {
        const int32_t scale = 1 << in(lowest, highest);
        return in(scale / 2, scale);
    };
    std::vector<int32_t> crowd;
    for (int i = 0; i < crowd_size; ++i) {
        const int32_t spread = scaled(12, 22);
        crowd.push_back(collider({in(-spread, spread), in(-spread, spread), in(-spread, spread)}, scaled(5, 19)));
    }
    const int32_t shot = make_unit(1, {0, 0, 0}, 10);
    mobile_instance* const mover = mobile_of(shot);
    mover->matrix = &mover->orientation;
    int found = 0;
    for (int round = 0; round < 400; ++round) {
        const int32_t target = crowd[static_cast<size_t>(in(0, crowd_size - 1))];
        const int32_t spread = scaled(12, 22);
        const Vector3 centre{in(-spread, spread), in(-spread, spread), in(-spread, spread)};
        const int32_t radius = scaled(5, 19);
        world_set_position(world_of(target), centre);
        world_set_radius(world_of(target), radius);
        const int axis = in(0, 2);
        const int32_t sign = in(0, 1) ? 1 : -1;
        const int32_t length = scaled(8, 21);
        mover->orientation = identity_matrix;
        mover->orientation.m[2][0] = mover->orientation.m[2][1] = mover->orientation.m[2][2] = 0;
        mover->orientation.m[2][axis] = sign * 4096;
        for (const int32_t beyond : {0, 1}) {
            const int64_t back = int64_t{length} + radius + beyond;
            int32_t start[3] = {centre.x, centre.y, centre.z};
            start[axis] = static_cast<int32_t>(start[axis] - sign * back);
            world_set_position(mover, {start[0], start[1], start[2]});
            Vector3 want{}, got{};
            const int32_t expected = scanned_hit(shot, 0, length, &want);
            if (!beyond) {
                EXPECT_EQ(expected, target) << "round " << round;
            }
            ASSERT_EQ(colldetc_find_hit_simple(shot, 0, length, &got), expected)
                << "round " << round << (beyond ? " beyond" : "");
            found += expected == target;
        }
    }
    EXPECT_GT(found, 300);
}

// Objects at one place are hit at one distance: the one listed first is hit, whether the list was read
// whole or the newest was put in front of it since.
TEST_F(CollDetc, OfObjectsAtOnePlaceTheOneListedFirstIsHit)
{
    const int32_t shot = make_unit(1, {0, 0, 0}, 10);
    const int32_t older = collider({300, 0, 5000}, 500);
    Vector3 point{};
    EXPECT_EQ(colldetc_find_hit_simple(shot, 0, 10000, &point), older);
    const int32_t newer = make_unit(2, {300, 0, 5000}, 500);
    colldetc_add(newer);
    EXPECT_EQ(colldetc_find_hit_simple(shot, 0, 10000, &point), newer);
    collider({300, 0, 5000}, 500);  // listed last
    EXPECT_EQ(colldetc_find_hit_simple(shot, 0, 10000, &point), newer);
    colldetc_remove(newer);
    EXPECT_EQ(colldetc_find_hit_simple(shot, 0, 10000, &point), older);
}

// The list names an id until the purge; an object made again at that id (as a take's playback makes
// them) is searched where the new object is, whether or not it has the old one's record.
TEST_F(CollDetc, AnIdMadeAgainIsSearchedWhereItsNewObjectIs)
{
    const int32_t shot = make_unit(1, {0, 0, 0}, 10);
    const int32_t gone = collider({0, 0, 900000}, 500);
    Vector3 point{};
    EXPECT_EQ(colldetc_find_hit(shot, 0, 10000, &point), 0);
    delete_object(gone);
    new_object(unit_class);  // takes the freed record, if the memory is handed out again, and stays put
    set_forced_ids(1);
    set_next_forced_id(gone);
    const int32_t again = new_object(unit_class);
    set_forced_ids(0);
    ASSERT_EQ(again, gone);
    // Only the radius is set: the new object stays where it was made, at the origin.
    world_set_radius(world_of(again), 500);
    EXPECT_EQ(colldetc_find_hit(shot, 0, 10000, &point), gone);
}

TEST_F(CollDetc, ThePlayersShotsGetTheWsosBonus)
{
    const int32_t player = make_unit(1, {0, 0, -100000}, 500);
    player_ship_id = player;
    const int32_t shot = make_unit(1, {0, 0, 0}, 10);
    const int32_t target = collider({650, 0, 5000}, 500);  // misses the sphere by 150
    wso_table[campaign_read_i16(CS_WSO_INDEX)].attribute[2] = 2;
    Vector3 point{};
    EXPECT_EQ(colldetc_find_hit(shot, 0, 10000, &point), 0);
    target_unit(shot)->shooter = player;
    EXPECT_EQ(colldetc_find_hit(shot, 0, 10000, &point), target);
    wso_table[campaign_read_i16(CS_WSO_INDEX)].attribute[2] = 1;
    EXPECT_EQ(colldetc_find_hit(shot, 0, 10000, &point), 0);
}

TEST_F(CollDetc, ThePlayersShipIsHitOnlyWhereItsShapeIs)
{
    const int32_t shot = make_unit(2, {0, 0, 0}, 10);
    const int32_t player = collider({300, 0, 5000}, 500);
    const int32_t far = collider({400, 0, 8000}, 500);
    player_ship_id = player;
    ViewElement element{};
    element.kind = E_SHAPE;
    element.radius = 1000;
    element.position = {300, 0, 5000};
    const struct {
        int32_t box_x_low;
        int32_t box_x_high;
        int32_t expected;
    } cases[] = {{-100, 100, far}, {-400, 100, player}};
    target_unit(shot)->velocity = {0, 0, 30};
    world_of(player)->draw_state = &element;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box_x_low);
        const int32_t box[6] = {c.box_x_low, -100, -100, c.box_x_high, 100, 100};
        std::copy(box, box + 6, element.box);
        Vector3 point{};
        EXPECT_EQ(colldetc_find_hit(shot, 0, 10000, &point), c.expected);
        // The simple search takes the sphere's word for it.
        EXPECT_EQ(colldetc_find_hit_simple(shot, 0, 10000, &point), player);
    }
    world_of(player)->draw_state = nullptr;
    Vector3 point{};
    EXPECT_EQ(colldetc_find_hit(shot, 0, 10000, &point), player);
}

// ---- The player's ship against the view.

struct Square {
    ViewPoint points[4]{};
    GPolygon polygon{};
    ViewShape shape{};
    ViewElement element{};

    // A square of half size h around the origin in the plane z = 0, facing -z (towards a mover
    // coming along +z), as a single-polygon element at the position or, with as_shape, a shape.
    Square(Vector3 position, int32_t h, bool as_shape = false)
    {
        const Vector3 corners[4] = {{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}};
        polygon.corner_count = 4;
        for (int i = 0; i < 4; ++i) {
            points[i].object = corners[i];
            polygon.corners[i] = &points[i];
        }
        polygon.normal = {0, 0, -4096};
        element.kind = as_shape ? E_SHAPE : E_POLY;
        element.position = position;
        element.radius = 2 * h;
        if (as_shape) {
            shape.polygons = &polygon;
            element.body = &shape;
        } else {
            element.body = &polygon;
        }
    }
    // The kept bounds of this shape go back with it.
    ~Square() { shape_bounds_forget(&shape); }
};

void place(ViewElement* element, int32_t bucket)
{
    element->next = element->previous = element;
    view_buckets[bucket] = element;
    view_max_bucket = std::max(view_max_bucket, bucket);
}

TEST_F(CollDetc, TheWorldHitFindsTheElementOnTheMove)
{
    const int32_t ship = make_unit(1, {100, 50, 0}, 10);
    Square wall({0, 0, 5000}, 1000);
    Square box({0, 0, 5000}, 1000, true);
    Matrix turned = identity_matrix;
    matrix_rotate_z(&turned, 16384);
    const struct {
        const char* name;
        Square* square;
        Vector3 move;
        uint32_t flags;
        Matrix* matrix;
        bool hit;
    } cases[] = {
        {"through the polygon", &wall, {0, 0, 6000}, 0, nullptr, true},
        {"through the shape", &box, {0, 0, 6000}, 0, nullptr, true},
        {"through the turned shape", &box, {0, 0, 6000}, 0, &turned, true},
        {"not to be hit", &wall, {0, 0, 6000}, EF_NOT_PICKABLE, nullptr, false},
        {"short of the plane", &wall, {0, 0, 4000}, 0, nullptr, false},
        {"beside the polygon", &wall, {2400, 0, 6000}, 0, nullptr, false},
        {"away from the plane", &wall, {0, 0, -6000}, 0, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.square->element.flags = c.flags;
        c.square->element.matrix = c.matrix;
        place(&c.square->element, 1);
        Vector3 point{}, normal{};
        ViewElement* const hit = colldetc_world_hit(ship, &c.move, 0, &point, &normal);
        EXPECT_EQ(hit, c.hit ? &c.square->element : nullptr);
        if (c.hit) {
            EXPECT_NEAR(point.x, c.move.x * 5000 / c.move.z + 100, 2);
            EXPECT_NEAR(point.y, 50, 2);
            EXPECT_NEAR(point.z, 5000, 2);
            EXPECT_EQ(normal.z, -4096);
        }
    }
}

// A shape's hit is the first of its polygons, in its chain's order, that the same move hits as an
// element of its own (its bounds' centre and radius): random polygons, orientations and moves, most
// of them missing the whole shape, some crossing it, some starting far off.
TEST_F(CollDetc, AShapeIsHitWhereItsFirstPolygonOnTheMoveIs)
{
    const int32_t ship = make_unit(1, {0, 0, 0}, 10);
    std::mt19937 rng(11);
    const auto in = [&](int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(rng); };
    constexpr int polygon_count = 6;
    ViewPoint points[polygon_count][4]{};
    GPolygon polygons[polygon_count]{};
    ViewShape shape{};
    ViewElement element{};
    element.kind = E_SHAPE;
    element.body = &shape;
    int hits = 0, misses = 0;
    for (int round = 0; round < 2000; ++round) {
        SCOPED_TRACE(round);
        shape_bounds_forget(&shape);
        shape.polygons = &polygons[0];
        for (int p = 0; p < polygon_count; ++p) {
            GPolygon& polygon = polygons[p];
            polygon.next = p + 1 < polygon_count ? &polygons[p + 1] : nullptr;
            polygon.corner_count = in(3, 4);
            const Vector3 at = {in(-3000, 3000), in(-3000, 3000), in(-3000, 3000)};
            const int32_t h = in(100, 1500);
            // A square or a triangle in a plane of the three axis directions, facing either way.
            const int axis = in(0, 2);
            const int32_t facing = in(0, 1) ? 4096 : -4096;
            const int32_t square[4][2] = {{-h, -h}, {-h, h}, {h, h}, {h, -h}};
            for (int i = 0; i < polygon.corner_count; ++i) {
                const int32_t a = square[i][0], b = square[i][1];
                const Vector3 offset = axis == 0 ? Vector3{0, a, b} : axis == 1 ? Vector3{a, 0, b} : Vector3{a, b, 0};
                points[p][i].object = {at.x + offset.x, at.y + offset.y, at.z + offset.z};
                polygon.corners[i] = &points[p][i];
            }
            polygon.normal = {axis == 0 ? facing : 0, axis == 1 ? facing : 0, axis == 2 ? facing : 0};
        }
        Matrix turned = identity_matrix;
        const int32_t angles[3] = {in(0, 65535), in(0, 65535), in(0, 65535)};
        matrix_rotate_angles(&turned, angles);
        element.matrix = in(0, 3) ? &turned : nullptr;
        const int32_t far = in(0, 9) ? 1 : 400;
        element.position = {in(-8000, 8000) * far, in(-8000, 8000), in(-8000, 8000)};
        // Aimed at a point near the shape, one and a half times as far: through the shape or past it.
        const auto aim = [&](int32_t at) { return (at + in(-3000, 3000)) / 2 * 3; };
        const Vector3 move = {aim(element.position.x), aim(element.position.y), aim(element.position.z)};
        Vector3 point{}, normal{};
        const int32_t hit = hit_shape_element(&element, &world_of(ship)->position, &move, &point, &normal);
        // The same polygons one by one, each as an element of its own in the shape's axes.
        Vector3 start = {-element.position.x, -element.position.y, -element.position.z};
        Vector3 shape_move = move;
        if (element.matrix) {
            const Vector3 world_start = start;
            matrix_untransform_vector(&world_start, &start, element.matrix);
            matrix_untransform_vector(&move, &shape_move, element.matrix);
        }
        int first = -1;
        Vector3 first_point{};
        for (int p = 0; p < polygon_count && first < 0; ++p) {
            ViewElement alone{};
            alone.kind = E_POLY;
            alone.body = &polygons[p];
            alone.radius = view_bounds(&polygons[p], &alone.centre, nullptr);
            Vector3 n{};
            if (hit_polygon_element(&alone, &start, &shape_move, &first_point, &n))
                first = p;
        }
        ASSERT_EQ(hit != 0, first >= 0);
        if (!hit) {
            ++misses;
            continue;
        }
        ++hits;
        Vector3 expected = first_point;
        if (element.matrix)
            matrix_transform_vector(&first_point, &expected, element.matrix);
        EXPECT_EQ(point.x, expected.x + element.position.x);
        EXPECT_EQ(point.y, expected.y + element.position.y);
        EXPECT_EQ(point.z, expected.z + element.position.z);
    }
    EXPECT_GT(hits, 40);
    EXPECT_GT(misses, 500);
    shape_bounds_forget(&shape);
}

// A shape whose points have moved (an animation, a new scale) is hit where they are now.
TEST_F(CollDetc, AShapeWhosePointsMovedIsHitWhereTheyAre)
{
    const int32_t ship = make_unit(1, {0, 0, 0}, 10);
    Square box({0, 0, 5000}, 1000, true);
    place(&box.element, 1);
    const Vector3 through_old = {0, 0, 6000};
    const Vector3 through_new = {0, 6000, 6000};
    Vector3 point{}, normal{};
    EXPECT_EQ(colldetc_world_hit(ship, &through_old, 0, &point, &normal), &box.element);
    EXPECT_EQ(colldetc_world_hit(ship, &through_new, 0, &point, &normal), nullptr);
    for (ViewPoint& p : box.points)
        p.object.y += 5000;
    shape_bounds_points_moved(&box.element);
    EXPECT_EQ(colldetc_world_hit(ship, &through_old, 0, &point, &normal), nullptr);
    EXPECT_EQ(colldetc_world_hit(ship, &through_new, 0, &point, &normal), &box.element);
    EXPECT_NEAR(point.y, 5000, 2);
}

TEST_F(CollDetc, AFarObjectTestsOnlyTheBucketsTheDistanceLimitReaches)
{
    const int32_t ship = make_unit(1, {0, 0, 0}, 10);
    Square reached({0, 0, 5000}, 1000);
    Square beyond({0, 0, 3000}, 1000);
    view_range_shift = 10;
    place(&reached.element, 502);  // 512000 >> 10, plus 2
    place(&beyond.element, 503);
    const Vector3 move = {0, 0, 6000};
    Vector3 point{}, normal{};
    view_viewer_position = {-100000, 0, 0};
    EXPECT_EQ(colldetc_world_hit(ship, &move, 0, &point, &normal), nullptr);
    view_viewer_position = {-4000000, 0, 0};
    EXPECT_EQ(colldetc_world_hit(ship, &move, 0, &point, &normal), &reached.element);
    // The nearer buckets come first.
    place(&beyond.element, 2);
    EXPECT_EQ(colldetc_world_hit(ship, &move, 0, &point, &normal), &beyond.element);
}
}  // namespace

// The shape test turns a move by the transpose of the element's matrix: a matrix that shrinks (as the
// view's normalisation leaves one that was scaled up, or one scaled down) widens the shape in the
// world by as much, so a test of the move against the shape's size in world units before the turn
// must widen it too (by the matrix's smallest stretch: scaled by its longest row or column, the
// shape's radius would refuse the halved and quartered hits).
TEST_F(CollDetc, AShrinkingMatrixWidensTheShapeInTheWorld)
{
    const int32_t ship = make_unit(1, {0, 0, 0}, 10);
    Square box({0, 0, 5000}, 1000, true);
    Matrix normalised = {{{8192, 0, 0}, {0, 8192, 0}, {0, 0, 8192}}, 0, 0, 0};
    matrix_normalise(&normalised);
    ASSERT_LT(normalised.m[0][0], 4096);
    const struct {
        const char* name;
        int32_t scale;   // of every axis, 4.12
        int32_t beside;  // the move's distance beside the square's centre, world units
        bool hit;
    } cases[] = {
        {"normalised after doubling, inside", normalised.m[0][0], 1020, true},
        {"normalised after doubling, outside", normalised.m[0][0], 1030, false},
        {"halved, inside", 2048, 1800, true},
        {"halved, outside", 2048, 2100, false},
        {"quartered, inside", 1024, 3800, true},
        {"quartered, outside", 1024, 4100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix shrunk = {{{c.scale, 0, 0}, {0, c.scale, 0}, {0, 0, c.scale}}, 0, 0, 0};
        box.element.matrix = &shrunk;
        place(&box.element, 1);
        world_set_position(world_of(ship), {c.beside, 0, 0});
        const Vector3 move = {0, 0, 12000};
        Vector3 point{}, normal{};
        EXPECT_EQ(colldetc_world_hit(ship, &move, 0, &point, &normal), c.hit ? &box.element : nullptr);
    }
}
