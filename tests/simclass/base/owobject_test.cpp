// Tests of the world objects: appendages forwarded to, killed with their carrier and owned, and
// component hits turned into hits on the carrier.
#include "simclass/base/owobject.h"

#include <gtest/gtest.h>

#include "engine/base/symbol.h"
#include "simclass_fixture.h"

namespace {
using Owobject = SimClassTest;

TEST_F(Owobject, FreshObjectHasNoAppendages)
{
    const int32_t carrier = make("carrier");
    EXPECT_EQ(owobject_of(carrier)->appendages, nullptr);
    // With an empty list, asking for or removing an unknown id is harmless: owner answers 0 and
    // lose_appendage simply answers the carrier.
    EXPECT_EQ(send_message1(carrier, getsym("owner"), 99), 0);
    EXPECT_EQ(send_message1(carrier, getsym("lose_appendage"), 99), carrier);
    EXPECT_EQ(send_message0(carrier, getsym("get_team")), 0);
    EXPECT_EQ(send_message1(carrier, getsym("impact"), 0), carrier);
}

TEST_F(Owobject, AppendagesAreListedNewestFirstAndOwned)
{
    const int32_t carrier = make("carrier");
    const int32_t first = make_part(carrier);
    const int32_t second = make_part(carrier);
    // New parts go to the front, so the list reads second, first. The other tests rely on this
    // order when they compare logs.
    EXPECT_EQ(ids(owobject_of(carrier)->appendages), (std::vector<int32_t>{second, first}));
    EXPECT_EQ(send_message1(carrier, getsym("owner"), first), 1);
    // Owner asks about the list alone: the carrier is not among its own appendages.
    EXPECT_EQ(send_message1(carrier, getsym("owner"), carrier), 0);
}

TEST_F(Owobject, RelativeUpdateAndDrawReachEveryAppendageInListOrder)
{
    const int32_t carrier = make("carrier");
    const int32_t first = make_part(carrier);
    const int32_t second = make_part(carrier);
    EXPECT_EQ(send_message0(carrier, getsym("relative_update")), carrier);
    EXPECT_EQ(send_message0(carrier, getsym("draw")), carrier);
    // Each message goes down the whole list, newest part first, before the next one is sent, so
    // both parts have worked out their place before either draws.
    EXPECT_EQ(log(), (std::vector<std::string>{"relative_update " + std::to_string(second),
                                               "relative_update " + std::to_string(first),
                                               "draw " + std::to_string(second), "draw " + std::to_string(first)}));
}

TEST_F(Owobject, LosingAnAppendageListedTwiceRemovesOneOccurrence)
{
    const int32_t carrier = make("carrier");
    const int32_t part = make_part(carrier);
    // The part is already listed by make_part, so this makes a second entry for the same id. One
    // lose_appendage then takes away one entry and leaves the other.
    send_message1(carrier, getsym("new_appendage"), part);
    send_message1(carrier, getsym("lose_appendage"), part);
    EXPECT_EQ(ids(owobject_of(carrier)->appendages), (std::vector<int32_t>{part}));
}

TEST_F(Owobject, DestroyKillsEachAppendageOnceThoughTheyLeaveTheListMeanwhile)
{
    const int32_t carrier = make("carrier");
    const int32_t a = make_part(carrier);
    const int32_t b = make_part(carrier);
    const int32_t c = make_part(carrier);
    // Each part leaves the carrier's list while the carrier is still going through it. The walk
    // must neither skip a neighbour nor visit one twice, which the log shows as exactly one kill
    // for c, b and a in list order.
    delete_object(carrier);
    EXPECT_EQ(lines("kill"), (std::vector<std::string>{"kill " + std::to_string(c), "kill " + std::to_string(b),
                                                       "kill " + std::to_string(a)}));
    EXPECT_EQ(object_instance(carrier), nullptr);
    // The carrier is gone as soon as delete_object returns, but a kill only puts a part on the
    // kill list, so the parts are looked for after the flush.
    flush_world_lists();
    EXPECT_EQ(object_instance(a), nullptr);
}

TEST_F(Owobject, ComponentHitsOnlyFromListedComponents)
{
    const int32_t carrier = make("carrier");
    const int32_t part = make_part(carrier);
    // The carrier checks that the sender is on its list, then sends itself a hit with the
    // remaining two arguments, 77 and 40, unchanged.
    EXPECT_EQ(send_message3(carrier, getsym("component_hit"), part, 77, 40), carrier);
    EXPECT_EQ(lines("hit"), (std::vector<std::string>{"hit " + std::to_string(carrier) + " 77 40"}));
    // Cleared so that the final check sees only hits caused by the two senders below: one that was
    // never listed, and one that has just been removed.
    log().clear();
    EXPECT_EQ(send_message3(carrier, getsym("component_hit"), part + 100, 77, 40), carrier);
    send_message1(carrier, getsym("lose_appendage"), part);
    EXPECT_EQ(send_message3(carrier, getsym("component_hit"), part, 77, 40), carrier);
    EXPECT_TRUE(lines("hit").empty());
}

TEST_F(Owobject, KillPutsTheObjectOnTheKillListOnce)
{
    const int32_t carrier = make("carrier");
    EXPECT_EQ(send_message0(carrier, getsym("kill")), carrier);
    // The second kill finds the object already waiting and adds no second entry, so the flush
    // deals with it once.
    EXPECT_EQ(send_message0(carrier, getsym("kill")), carrier);
    EXPECT_EQ(list_count(kill_list), 1);
    flush_world_lists();
    EXPECT_EQ(send_message0(carrier, getsym("kill")), 0);
    // Called directly, past the message lookup, to show that the handler itself copes with an id
    // whose object is gone.
    EXPECT_EQ(owobject_kill(carrier, 0, 0, 0), 0);
}

TEST_F(Owobject, GetNameWritesTheNameIntoTheBuffer)
{
    const int32_t carrier = make("carrier");
    // Filled beforehand, so that a name that is not written can be told from an empty one.
    char buffer[OBJECT_NAME_SIZE] = "unchanged";
    EXPECT_EQ(send_message1(carrier, getsym("get_name"), reinterpret_cast<intptr_t>(buffer)), carrier);
    EXPECT_STREQ(buffer, "unchanged");  // no name symbol
    owobject_of(carrier)->name = getsym("Red_Leader");
    EXPECT_EQ(send_message1(carrier, getsym("get_name"), reinterpret_cast<intptr_t>(buffer)), carrier);
    // Compared without regard to case, so the test does not depend on how the symbol table keeps
    // the letters.
    EXPECT_STRCASEEQ(buffer, "Red_Leader");
    // A null buffer is accepted even though the object now has a name to write.
    EXPECT_EQ(send_message1(carrier, getsym("get_name"), 0), carrier);
}
}  // namespace
