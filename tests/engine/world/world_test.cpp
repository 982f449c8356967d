// World: the engine classes, the update, draw and flush passes, and the distance and ray helpers.
#include <functional>

#include "engine/base/frameclock.h"
#include "engine/world/world_fixture.h"

namespace {
// Whole entries are compared, so counting "update 1" does not pick up "update 12".
int count_of(const std::vector<std::string>& log, const std::string& entry)
{
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

struct CountdownCase {
    int32_t start;
    uint32_t step;
    int32_t interval;         // what the update handler sets the countdown to
    std::vector<int> frames;  // the frames (from 1) on which update fires, of the first 8
};

TEST_F(WorldTest, UpdateFiresWhenTheCountdownRunsOut)
{
    // An update fires once the subtraction leaves zero or less. In the row {10, 10, 10}, 10 - 10 =
    // 0 fires at once and the handler sets 10 again, so it fires on every frame.
    const CountdownCase cases[] = {
        {25, 10, 0, {3, 4, 5, 6, 7, 8}},  // 15, 5, -5: update; then every frame
        {0, 1, 3, {1, 4, 7}},             // set to 3: 2 and 1 after two frames, 0 on the third
        {10, 10, 10, {1, 2, 3, 4, 5, 6, 7, 8}},
        {30, 7, 14, {5, 7}},  // 23, 16, 9, 2, -5: update (14); 7, 0: update
    };
    // tick_step is a global that the fixture does not reset, so the test puts the old value back
    // when it is done.
    const uint32_t saved_step = tick_step;
    for (const CountdownCase& c : cases) {
        SCOPED_TRACE(c.start);
        const int32_t id = make_probe();
        world_of(id)->update_countdown = c.start;
        on_update[id] = [&](int32_t self) { world_of(self)->update_countdown = c.interval; };
        tick_step = c.step;
        std::vector<int> fired;
        for (int frame = 1; frame <= 8; ++frame) {
            // Clearing the log on each frame ties the count below to this frame alone.
            world_log.clear();
            update_world();
            if (count_of(world_log, "update " + std::to_string(id)))
                fired.push_back(frame);
        }
        EXPECT_EQ(fired, c.frames);
        // The object is removed before the next case, so that every case runs with its own object
        // as the only one in the world.
        world_kill(id, 0, 0, 0);
        flush_world_lists();
    }
    tick_step = saved_step;
}

TEST_F(WorldTest, KillTwiceDeletesOnceAtTheFlush)
{
    const int32_t a = make_probe();
    const int32_t b = make_probe();
    // The direct call and the "kill" message both answer with the id, even the second time, but
    // the list count of 2 below shows that a is queued once beside b.
    EXPECT_EQ(schedule_kill(a), a);
    EXPECT_EQ(send_message0(a, getsym("kill")), a);
    schedule_kill(b);
    EXPECT_EQ(list_count(kill_list), 2);
    EXPECT_EQ(reinterpret_cast<intptr_t>(list_first(kill_list)), b);  // the most recently killed first
    flush_world_lists();
    EXPECT_EQ(count_of(world_log, "destroy " + std::to_string(a)), 1);
    EXPECT_EQ(object_handle_of(a), nullptr);
    EXPECT_EQ(object_handle_of(b), nullptr);
    EXPECT_TRUE(world_ids().empty());
}

TEST_F(WorldTest, AttachAndDetachOnlyChangeState)
{
    const int32_t a = make_probe();
    const int32_t b = make_probe(false);
    // Attaching an attached object and detaching a loose one both answer 0 and change nothing. In
    // particular, a must not appear twice in the world list.
    EXPECT_EQ(send_message0(a, getsym("attach")), 0);
    EXPECT_EQ(world_ids(), std::vector<int32_t>{a});
    world_log.clear();
    EXPECT_EQ(send_message0(b, getsym("detach")), 0);
    EXPECT_TRUE(world_log.empty());  // no detaching broadcast
    EXPECT_EQ(send_message0(a, getsym("detach")), 1);
    // The leaving object hears the broadcast too, so it is still listed when the message goes out.
    // Object b is loose and hears nothing.
    EXPECT_EQ(world_log, std::vector<std::string>{"detaching " + std::to_string(a) + " " + std::to_string(a)});
    EXPECT_EQ(base_of(a)->flags & (BASE_ATTACHED | BASE_KILL_PENDING), 0u);
}

// An update pass walks on while the objects it updates change the world list: a detached next object
// is skipped; the current object may leave and the next one kill itself, and an object made meanwhile
// joins at the tail and is updated in the same pass.
TEST_F(WorldTest, UpdatePassWalksOnWhileTheListChanges)
{
    enum class First { detaches_the_next, leaves_and_makes_one };
    // Objects by index: 0, 1 and 2 made before the pass, 3 the one the first makes during it.
    struct Case {
        const char* label;
        First first;
        bool second_kills_itself;
        std::vector<int> updated;      // once each
        std::vector<int> not_updated;  // of those made before the pass
        std::vector<int> world_after;  // after the pass and the flush
    };
    const Case cases[] = {
        {"the next object detached", First::detaches_the_next, false, {0, 2}, {1}, {0, 2}},
        {"the current object leaving, the next killed, a new one made",
         First::leaves_and_makes_one,
         true,
         {0, 1, 2, 3},
         {},
         {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        world_log.clear();
        on_update.clear();
        // The fourth slot is filled by the first object's handler during the pass. The handlers
        // capture the array by reference, so they and the checks afterwards see the id once it
        // exists.
        int32_t ids[4] = {make_probe(), make_probe(), make_probe(), 0};
        if (c.first == First::detaches_the_next) {
            on_update[ids[0]] = [&](int32_t) { send_message0(ids[1], getsym("detach")); };
        } else {
            // The object detaches itself while the pass stands on it, so the walk must already
            // know where to go next. The object made right after it is appended and still has to
            // be reached.
            on_update[ids[0]] = [&](int32_t self) {
                send_message0(self, getsym("detach"));
                ids[3] = make_probe();  // appended at the tail: updated in this pass
            };
        }
        // A kill only queues the object. It is still updated once in this pass and leaves the
        // world at the flush, which is why index 1 is in updated but not in world_after.
        if (c.second_kills_itself)
            on_update[ids[1]] = [](int32_t self) { schedule_kill(self); };
        update_world();
        for (const int i : c.updated)
            EXPECT_EQ(count_of(world_log, "update " + std::to_string(ids[i])), 1) << "object " << i;
        for (const int i : c.not_updated)
            EXPECT_EQ(count_of(world_log, "update " + std::to_string(ids[i])), 0) << "object " << i;
        flush_world_lists();
        // The expected ids are looked up after the pass, because the id at index 3 does not exist
        // before it.
        std::vector<int32_t> expected;
        for (const int i : c.world_after)
            expected.push_back(ids[i]);
        EXPECT_EQ(world_ids(), expected);
        for (const int32_t id : world_ids())
            world_kill(id, 0, 0, 0);
        flush_world_lists();
    }
}

TEST_F(WorldTest, NothingIsUpdatedWhileATakeIsPlayedBack)
{
    const int32_t a = make_probe();
    world_of(a)->update_countdown = 5;
    replay_playing = true;
    update_world();
    replay_playing = false;
    EXPECT_TRUE(world_log.empty());
    // The countdown must stand still as well. If it ran on during playback, the object would
    // update too early once playback ended.
    EXPECT_EQ(world_of(a)->update_countdown, 5);
}

TEST_F(WorldTest, AnObjectDeletedWhileListedLeavesBothLists)
{
    declare_method(probe, "remove", 1, remove_object_id);  // freed ids are handed out again at once
    const int32_t a = make_probe();
    const int32_t b = make_probe();
    // Object b is now in both the world list and the kill list, and is then deleted directly
    // instead of through the flush. Deletion itself has to take it out of both.
    schedule_kill(b);
    delete_object(a);
    delete_object(b);
    EXPECT_TRUE(world_ids().empty());
    EXPECT_EQ(list_count(kill_list), 0);
    const int32_t reused = make_probe();
    // The id freed last is handed out first, so the new object takes b's number. That is the
    // situation in which a leftover kill entry would hit the wrong object.
    EXPECT_EQ(reused, b);
    update_world();
    flush_world_lists();
    EXPECT_NE(object_handle_of(reused), nullptr);  // a stale kill entry must not delete it
}

TEST_F(WorldTest, KillsRaisedDuringTheFlushAreFlushedToo)
{
    const int32_t a = make_probe();
    const int32_t b = make_probe();
    // b is told that a leaves and kills itself.
    declare_method(probe, "detaching", 2, [](int32_t id, intptr_t leaving, intptr_t, intptr_t) -> int32_t {
        // Without this test an object would queue itself again on hearing of its own departure.
        // With it, a's departure queues b while the flush is already running, so the flush must go
        // on until the list is empty.
        if (leaving != id)
            schedule_kill(id);
        return id;
    });
    schedule_kill(a);
    flush_world_lists();
    EXPECT_EQ(object_handle_of(a), nullptr);
    EXPECT_EQ(object_handle_of(b), nullptr);
    EXPECT_TRUE(world_ids().empty());
}

TEST_F(WorldTest, ClearWorldDeletesEveryAttachedObject)
{
    const int32_t a = make_probe();
    const int32_t b = make_probe();
    const int32_t loose = make_probe(false);
    // Object a is both attached and queued for deletion when the world is cleared, so clearing has
    // to cope with an object that is on both lists. The loose object is on neither and must
    // survive.
    schedule_kill(a);
    clear_world();
    EXPECT_EQ(object_handle_of(a), nullptr);
    EXPECT_EQ(object_handle_of(b), nullptr);
    EXPECT_NE(object_handle_of(loose), nullptr);
    EXPECT_TRUE(world_ids().empty());
    EXPECT_EQ(list_count(kill_list), 0);
}

TEST_F(WorldTest, DrawGoesFromTheLastAttachedAndMarksTheElement)
{
    const int32_t a = make_probe();
    const int32_t b = make_probe();
    world_of(b)->shape = stub_get_shape("ship.fsd");
    world_of(b)->draw_flags = 0x42;
    world_set_position(world_of(b), {5, 6, 7});
    draw_world();
    // Drawing runs against the order of attachment: b was attached last and is drawn first, while
    // the update pass goes from the head to the tail.
    EXPECT_EQ(world_log, (std::vector<std::string>{"draw " + std::to_string(b), "draw " + std::to_string(a)}));
    auto* const element = reinterpret_cast<StubElement*>(world_of(b)->draw_state);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->owner, b);
    EXPECT_EQ(element->flags, 0xABCDEF42u);
    EXPECT_EQ(element->position.z, 7);
    EXPECT_EQ(world_of(a)->draw_state, nullptr);
    // Called directly, mobile_draw answers 1 for b, which has a shape, and 0 for a, which has
    // none; world_draw answers 0 even for b.
    EXPECT_EQ(mobile_draw(b, 0, 0, 0), 1);
    EXPECT_EQ(mobile_draw(a, 0, 0, 0), 0);
    EXPECT_EQ(world_draw(b, 0, 0, 0), 0);
    schedule_kill(b);
    flush_world_lists();
    // The pointer taken before the kill is still readable, since the stub only marks a removed
    // element and the fixture deletes it later.
    EXPECT_TRUE(element->removed);
}

TEST_F(WorldTest, EngineHandlers)
{
    const int32_t a = make_probe();
    const int32_t b = make_probe();
    Symbol* const hit = getsym("hit");
    // A hit that names the object itself as the other party yields 0, while one from another
    // object yields the amount passed in, here 9.
    EXPECT_EQ(send_message2(a, hit, a, 9), 0);
    EXPECT_EQ(send_message2(a, hit, b, 9), 9);
    EXPECT_EQ(base_of(a)->flags & BASE_MOBILE, BASE_MOBILE);
    EXPECT_EQ(world_of(a)->matrix, &world_of(a)->orientation);
    EXPECT_EQ(world_of(a)->orientation.m[1][1], 4096);
    Symbol* const name = getsym("fred");
    base_of(a)->name = name;
    char buffer[OBJECT_NAME_SIZE];
    EXPECT_EQ(send_message1(a, getsym("print_name"), reinterpret_cast<intptr_t>(buffer)), a);
    EXPECT_STREQ(buffer, "fred");
    // Object b was given no name, so the handler answers 0 instead of the object's id.
    EXPECT_EQ(send_message1(b, getsym("print_name"), reinterpret_cast<intptr_t>(buffer)), 0);
    EXPECT_EQ(send_message0(a, getsym("check_collide")), 0);
    EXPECT_EQ(send_message0(a, getsym("video_silent")), 1);
}

TEST_F(WorldTest, RadiusFromTheShapeIsScaledByItsShift)
{
    const int32_t a = make_probe();
    world_of(a)->shape = stub_get_shape("ship.fsd");
    set_radius_from_shape(a);
    // The stub's radius of 40 with shift 1 gives 40 * 2 = 80.
    EXPECT_EQ(world_of(a)->radius, 80);
    EXPECT_EQ(world_of(a)->centre_height, -4);  // (-7 + 2) / 2 = -2, toward zero, then doubled
    EXPECT_EQ(world_of(a)->half_extent, 60);    // -(-30) and 25: 30, doubled
    // An object without a shape must get radius 0 and not keep the 80 from before.
    world_of(a)->shape = nullptr;
    set_radius_from_shape(a);
    EXPECT_EQ(world_of(a)->radius, 0);
}

// The values are copied because the object pointer alone would show the new place by the time the
// test looks.
struct HeardPlace {
    const base_instance* object;
    Vector3 position;  // as it was when the listener heard
    int32_t radius;
};
// The listener is a plain function without captures, so what it hears has to be collected at
// namespace scope.
std::vector<HeardPlace> heard_places;
void hear_place(const base_instance* object)
{
    const auto* const w = static_cast<const world_instance*>(object);
    heard_places.push_back({object, w->position, w->radius});
}

// Every way of changing a place is heard, before the change: an index can tell the object to look
// at again and read its new place then.
TEST_F(WorldTest, EveryChangeOfPlaceIsHeardBeforeItIsMade)
{
    const int32_t a = make_probe();
    world_instance* const w = world_of(a);
    world_set_position(w, {1, 2, 3});
    world_set_radius(w, 40);
    // The listener is installed after the starting place is set, so the first change it should
    // report begins from position {1, 2, 3} and radius 40.
    world_listen_to_places(hear_place);
    heard_places.clear();
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"set position", [w] { world_set_position(w, {4, 5, 6}); }},
        {"set radius", [w] { world_set_radius(w, 50); }},
        {"edit position", [w] { world_position_edit(w)->y = 7; }},
        {"edit radius", [w] { *world_radius_edit(w) += 1; }},
        {"radius from the shape", [a] { set_radius_from_shape(a); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        const Vector3 before = w->position;
        const int32_t radius_before = w->radius;
        heard_places.clear();
        change();
        // This must be fatal, because front() on an empty vector is undefined.
        ASSERT_FALSE(heard_places.empty());
        EXPECT_EQ(heard_places.front().object, w);
        EXPECT_EQ(heard_places.front().position.y, before.y);
        EXPECT_EQ(heard_places.front().radius, radius_before);
    }
    // The changes build on each other: y goes 2, 5, 7 and the radius 40, 50, 51, 0, so the final
    // values show that every change really took effect.
    EXPECT_EQ(w->position.x, 4);
    EXPECT_EQ(w->position.y, 7);
    EXPECT_EQ(w->radius, 0);  // no shape
    // The listener is global and has to be taken out again, or later tests would go on adding to
    // the vector.
    world_listen_to_places(nullptr);
}

TEST_F(WorldTest, DistanceIsTheOctagonalLength)
{
    const int32_t a = make_probe();
    const int32_t b = make_probe();
    world_set_position(world_of(b), {-100, 41, 7});
    Vector3 delta;
    // The longest axis counts in full and the other two by a quarter, rounded down: 100 + 41 / 4 +
    // 7 / 4 = 111. The delta runs from a to b and keeps its sign.
    EXPECT_EQ(object_distance(a, b, &delta), 100 + 10 + 1);
    EXPECT_EQ(delta.x, -100);
}

TEST_F(WorldTest, ClosestApproachWorksBeyondTwoKilometres)
{
    const Vector3 start = {0, 0, 0};
    Vector3 point = {1000, 0, 4000000};
    // The point lies 1000 beside the line, which is the result, and is overwritten with the
    // nearest place on the line. The square of 4000000 is 1.6e13, far beyond 32 bits, so the
    // products need a wider type.
    EXPECT_EQ(closest_approach(&start, &identity_matrix, &point, 5000000), 1000);
    EXPECT_EQ(point.x, 0);
    EXPECT_EQ(point.z, 4000000);
    Vector3 far = {0, 0, 6000000};
    // Beyond the length of 5000000 the answer is -1 and the point keeps its old value.
    EXPECT_EQ(closest_approach(&start, &identity_matrix, &far, 5000000), -1);
    EXPECT_EQ(far.z, 6000000);
}

TEST_F(WorldTest, PickOnRay)
{
    const int32_t self = make_probe();
    ListNode* const list = list_create();
    int32_t distance = 0;
    Vector3 point = {1, 1, 1};
    // An empty list still writes both outputs: the distance becomes INT32_MAX and the point is
    // zeroed, so callers do not see the earlier 1, 1, 1.
    EXPECT_EQ(pick_object_on_ray(self, 0, &identity_matrix, list, 100000, 1000, &distance, &point), 0);
    EXPECT_EQ(distance, INT32_MAX);
    EXPECT_EQ(point.x, 0);

    const int32_t first = make_probe();
    const int32_t tie = make_probe();
    const int32_t behind = make_probe();
    const int32_t wide = make_probe();
    world_set_position(world_of(first), {300, 0, 5000});
    world_set_position(world_of(tie), {-300, 0, 8000});
    world_set_position(world_of(behind), {0, 200, -3000});
    world_set_position(world_of(wide), {900, 0, 2000});
    world_set_radius(world_of(wide), 2000);
    // The list includes the picking object itself, which must be passed over. The other two are
    // both 300 off the line, and the one that comes first in the list wins.
    for (const int32_t id : {self, first, tie})
        list_push_back(reinterpret_cast<void*>(static_cast<intptr_t>(id)), list);
    EXPECT_EQ(pick_object_on_ray(self, 0, &identity_matrix, list, 100000, 1000, &distance, &point), first);
    EXPECT_EQ(distance, 300);
    EXPECT_EQ(point.z, 5000);
    list_push_back(reinterpret_cast<void*>(static_cast<intptr_t>(behind)), list);  // the line runs backwards too
    // The second argument excludes an object: with first left out, the choice is between tie at
    // 300 and behind at 200.
    EXPECT_EQ(pick_object_on_ray(self, first, &identity_matrix, list, 100000, 1000, &distance, &point), behind);
    EXPECT_EQ(distance, 200);
    list_push_back(reinterpret_cast<void*>(static_cast<intptr_t>(wide)), list);
    // The radius counts in the object's favour: 900 off the line with radius 2000 means that the
    // line passes through it, so the distance is 0 and not negative. The point may be null when it
    // is not wanted.
    EXPECT_EQ(pick_object_on_ray(self, 0, &identity_matrix, list, 100000, 1000, &distance, nullptr), wide);
    EXPECT_EQ(distance, 0);
    list_destroy(list);
}
}  // namespace
