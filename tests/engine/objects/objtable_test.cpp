// Object table: id order and reuse, growth, the mark and reset to it, forced ids and reserved ids.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/object_fixture.h"
#include "test_support.h"

namespace {
// Drives the object table through the calls that make, delete, mark and force ids, and checks the
// ids handed out against the life log written by the objects' own handlers. Ids come off a free
// list that grows when it runs empty, and what a class does on remove decides whether a deleted id
// goes back on that list. The expected ids and capacities are absolute, so the tests need an empty
// table with 100 entries at the start. This ping handler returns 1, so a send that reaches a live
// object can be told from a refused one, which gives 0.
int32_t returns_one(int32_t, intptr_t, intptr_t, intptr_t) { return 1; }

class ObjectTable : public ObjectSystemTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because both classes are made in the object system it
        // prepares.
        ObjectSystemTest::SetUp();
        keeper = make_root("Keeper");  // base_remove: ids stay out until the next reset to the mark
        declare_method(keeper, "ping", 1, returns_one);
        reuser = make_root("Reuser", true);  // remove_object_id: ids come back at once
    }
    // Returns the ids in the order they were handed out, so a test can compare a whole run at
    // once.
    std::vector<int32_t> create(class_record* klass, int count)
    {
        std::vector<int32_t> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(new_object(klass));
        return ids;
    }
    class_record* keeper = nullptr;
    class_record* reuser = nullptr;
};

TEST_F(ObjectTable, FirstObjectsGetIdsOneTwoThreeAfterCreateAndReset)
{
    EXPECT_EQ(create(keeper, 3), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(life_log,
              (std::vector<std::string>{"create 1", "reset 1", "create 2", "reset 2", "create 3", "reset 3"}));
    EXPECT_NE(object_instance(2), nullptr);
    EXPECT_EQ(object_handle_of(2)->klass, keeper);
}

// The listener gets only an id, so it reaches the log through this pointer. It is used without a
// null check and must be set before hear_object is registered.
std::vector<std::string>* heard_log = nullptr;
void hear_object(int32_t id) { heard_log->push_back("heard " + std::to_string(id)); }

// The listener hears of an id once its object is made (after reset) and once it is deleted (after
// remove), whichever way the object is made; the life log shows where.
TEST_F(ObjectTable, TheListenerHearsOfEveryObjectMadeAndDeleted)
{
    heard_log = &life_log;
    object_table_listen(hear_object);
    const int32_t a = new_object(reuser);
    delete_object(a);
    EXPECT_EQ(new_object_at(7, keeper), 7);
    delete_object(99);  // no object there: nothing heard
    object_table_listen(nullptr);
    // The listener is gone by now, so the last two log entries have no "heard" after them. The id
    // is 1 again because the deleted reuser gave it back.
    new_object(keeper);
    EXPECT_EQ(life_log, (std::vector<std::string>{"create 1", "reset 1", "heard 1", "destroy 1", "remove 1", "heard 1",
                                                  "create 7", "reset 7", "heard 7", "create 1", "reset 1"}));
}

TEST_F(ObjectTable, TheHundredthObjectGrowsTheTableBy128)
{
    // A capacity of 100 covers ids 0 to 99 and id 0 is not handed out, so 99 objects empty the
    // list. The next one grows the table to 100 + 128 = 228 and takes id 100, which leaves 101 to
    // 227 free.
    create(keeper, 99);
    EXPECT_EQ(object_table_capacity(), 100);
    EXPECT_EQ(new_object(keeper), 100);
    EXPECT_EQ(object_table_capacity(), 228);
    std::vector<int32_t> expected;
    for (int32_t id = 101; id <= 227; ++id)
        expected.push_back(id);
    EXPECT_EQ(create(keeper, 127), expected);
    EXPECT_EQ(new_object(keeper), 228);
    EXPECT_EQ(object_table_capacity(), 356);
}

TEST_F(ObjectTable, RemoveObjectIdReusesTheIdAndBaseRemoveDoesNot)
{
    create(reuser, 3);
    delete_object(2);
    EXPECT_EQ(new_object(reuser), 2);

    create(keeper, 2);  // 4, 5
    delete_object(4);
    // Id 4 was free to take if base_remove had returned it; getting 6 shows that it did not.
    EXPECT_EQ(new_object(keeper), 6);
    EXPECT_EQ(send_message0(4, getsym("ping")), 0);
}

TEST_F(ObjectTable, AnIdMadeAgainGetsANewSerialSoAKeptPairGoesStale)
{
    const int32_t first = new_object(reuser);
    const uint32_t serial = object_serial(first);
    EXPECT_NE(serial, 0u);
    EXPECT_EQ(object_serial(first), serial);  // asking does not change it
    delete_object(first);
    ASSERT_EQ(new_object(reuser), first);  // the id comes back at once
    EXPECT_NE(object_serial(first), serial);
    EXPECT_EQ(object_serial(0), 0u);
    // Ids that cannot name an object give serial 0, which no live object here has, so 0 can stand
    // for "no object".
    EXPECT_EQ(object_serial(-3), 0u);
    EXPECT_EQ(object_serial(OBJECT_ID_LIMIT), 0u);
}

TEST_F(ObjectTable, DeleteSendsDestroyThenRemoveAndIgnoresDeadAndOutOfRangeIds)
{
    const int32_t id = new_object(keeper);
    life_log.clear();
    delete_object(id);
    EXPECT_EQ(life_log, (std::vector<std::string>{"destroy 1", "remove 1"}));
    EXPECT_EQ(object_handle_of(id), nullptr);
    life_log.clear();
    delete_object(id);
    delete_object(0);
    delete_object(-1);
    // The capacity is the first index past the table, so this checks the exact upper bound.
    delete_object(object_table_capacity());
    delete_object(1 << 30);
    EXPECT_TRUE(life_log.empty());
}

TEST_F(ObjectTable, AClassWithoutARemoveHandlerLeavesNoFreedHandleBehind)
{
    class_record* const bare = new_class(sizeof(class_record), "Bare", 0, nullptr);
    declare_method(bare, "ping", 1, returns_one);
    const int32_t id = new_object(bare);
    delete_object(id);
    EXPECT_EQ(object_handle_of(id), nullptr);
    // The class does answer ping with 1, so a 0 here means that the send no longer finds the
    // object.
    EXPECT_EQ(send_message0(id, getsym("ping")), 0);
}

TEST_F(ObjectTable, RemovingAFreeIdAgainDoesNotHandItOutTwice)
{
    create(reuser, 2);
    delete_object(1);
    // Id 1 is already free. If this call linked it into the list a second time, both objects made
    // next would get id 1.
    remove_object_id(1, 0, 0, 0);
    const int32_t a = new_object(reuser);
    const int32_t b = new_object(reuser);
    EXPECT_EQ(a, 1);
    EXPECT_NE(a, b);
}

TEST_F(ObjectTable, ResetToTheMarkDeletesFromTheMarkAndHandsTheMarkOutNext)
{
    create(keeper, 39);
    delete_object(10);  // free below the mark: dropped for good
    // The call returns 39, the highest id so far, while the mark itself is one above it: the reset
    // starts deleting at 40 and leaves 39 alone.
    EXPECT_EQ(mark_object_ids(), 39);
    create(keeper, 5);  // 40..44
    life_log.clear();
    reset_objects_to_mark();
    EXPECT_EQ(life_log, (std::vector<std::string>{"destroy 40", "remove 40", "destroy 41", "remove 41", "destroy 42",
                                                  "remove 42", "destroy 43", "remove 43", "destroy 44", "remove 44"}));
    EXPECT_NE(object_handle_of(39), nullptr);
    // Deleted keepers do not give their ids back, so getting 40 and not 45 shows that the reset
    // itself rebuilt the free ids from the mark.
    EXPECT_EQ(new_object(keeper), 40);
    EXPECT_EQ(new_object(keeper), 41);
}

TEST_F(ObjectTable, ResetWithTheMarkAtTheCapacityStaysInsideTheTable)
{
    create(keeper, 99);
    mark_object_ids();  // mark 100 = capacity
    reset_objects_to_mark();
    EXPECT_EQ(highest_object_id(), 100);
    // Here the highest id is 100 while the entries end at 99, so checking an id against the
    // highest alone would let 100 through to an entry outside the table.
    EXPECT_EQ(send_message0(100, getsym("ping")), 0);
    EXPECT_EQ(responds_to(100, getsym("ping")), 0);
    EXPECT_EQ(new_object(keeper), 100);
}

TEST_F(ObjectTable, SendsRejectIdsAboveTheHighestEvenInsideTheTable)
{
    create(keeper, 2);
    EXPECT_EQ(send_message0(2, getsym("ping")), 1);
    // Id 3 has an entry in the table but was never handed out; the highest id is 2.
    EXPECT_EQ(send_message0(3, getsym("ping")), 0);
    EXPECT_EQ(object_handle_of(50), nullptr);
}

TEST_F(ObjectTable, AForcedIdGrowsTheTableAndLeavesTheNewIdsOffAListThatWasNotEmpty)
{
    create(keeper, 3);
    EXPECT_EQ(set_next_forced_id(300), 300);
    set_forced_ids(1);
    EXPECT_EQ(new_object(keeper), 300);
    // One step of 128 gives 228, too small for id 300, so the table grows by a second step to 356.
    EXPECT_EQ(object_table_capacity(), 356);
    EXPECT_EQ(set_next_forced_id(0), 301);
    EXPECT_EQ(highest_object_id(), 300);
    set_forced_ids(0);
    std::vector<int32_t> expected;
    // The 96 ids left from the first hundred are still on the list. Ids 100 to 299 and 301 to 355
    // came with the forced growth and are not handed out, as the object after this run shows.
    for (int32_t id = 4; id <= 99; ++id)
        expected.push_back(id);
    EXPECT_EQ(create(keeper, 96), expected);
    // The list is empty now; the next growth hands out the ids after the table's end.
    EXPECT_EQ(new_object(keeper), 356);
}

TEST_F(ObjectTable, AForcedIdIsTakenOffTheFreeListWhereverItStands)
{
    create(keeper, 2);
    set_next_forced_id(5);
    set_forced_ids(1);
    EXPECT_EQ(new_object(keeper), 5);
    set_forced_ids(0);
    // Id 5 was taken from the middle of the list, so the run steps over it and its neighbours stay
    // linked.
    EXPECT_EQ(create(keeper, 3), (std::vector<int32_t>{3, 4, 6}));
}

TEST_F(ObjectTable, AForcedIdInUseIsRefusedAndTheLiveObjectKept)
{
    create(keeper, 3);
    void* const instance = object_instance(2);
    set_next_forced_id(2);
    set_forced_ids(1);
    life_log.clear();
    EXPECT_EQ(new_object(reuser), 0);
    EXPECT_TRUE(life_log.empty());
    EXPECT_EQ(set_next_forced_id(0), 4);  // the counter moved on all the same
    EXPECT_EQ(object_handle_of(2)->klass, keeper);
    EXPECT_EQ(object_instance(2), instance);
    // Forced ids are still on, so this object takes the counter's value, 4.
    EXPECT_EQ(new_object(reuser), 4);
}

TEST_F(ObjectTable, AForcedIdBeyondTheLimitIsRefusedWithoutGrowing)
{
    // The limit is exclusive: OBJECT_ID_LIMIT itself is already refused, and the table keeps its
    // size.
    set_next_forced_id(OBJECT_ID_LIMIT);
    set_forced_ids(1);
    EXPECT_EQ(new_object(keeper), 0);
    EXPECT_EQ(object_table_capacity(), 100);
    set_next_forced_id(-7);
    EXPECT_EQ(new_object(keeper), 0);
}

TEST_F(ObjectTable, SetNextForcedIdWithZeroOnlyRaisesTheCounter)
{
    create(keeper, 5);
    // The counter follows ordinary creation too: five objects leave it at 6 with forced ids off.
    EXPECT_EQ(set_next_forced_id(0), 6);
    EXPECT_EQ(set_next_forced_id(50), 50);
    EXPECT_EQ(set_next_forced_id(0), 50);
}

TEST_F(ObjectTable, AReservedIdIsRecreatedInTheNewClass)
{
    create(keeper, 1);
    const int32_t reserved = new_object(nullptr);  // a handle with neither class nor instance
    ASSERT_EQ(reserved, 2);
    life_log.clear();
    EXPECT_EQ(reuse_reserved_id(reserved, reuser, "named"), reserved);
    // No destroy or remove is logged, since the reserved handle had no instance to tear down.
    EXPECT_EQ(life_log, (std::vector<std::string>{"create 2", "reset 2"}));
    EXPECT_EQ(object_handle_of(reserved)->klass, reuser);
    EXPECT_NE(object_instance(reserved), nullptr);
}

TEST_F(ObjectTable, ReusingAnInvalidOrLiveIdStops)
{
    create(keeper, 2);
    delete_object(2);
    // The three invalid cases are id 0, the first id past the table, and an id whose object was
    // deleted. A live id gets its own message, which names both classes.
    EXPECT_EQ(expect_exit([&] { reuse_reserved_id(0, reuser, "a"); }),
              "reserved object id invalid Reuser 0- can't replace");
    EXPECT_EQ(expect_exit([&] { reuse_reserved_id(100, reuser, "a"); }),
              "reserved object id invalid Reuser 100- can't replace");
    EXPECT_EQ(expect_exit([&] { reuse_reserved_id(2, reuser, "a"); }),
              "reserved object id invalid Reuser 2- can't replace");
    EXPECT_EQ(expect_exit([&] { reuse_reserved_id(1, reuser, "door"); }),
              "reserved object id already in use new Reuser exist Keeper 1 - can't replace [Symbolic Name: door]");
}
}  // namespace
