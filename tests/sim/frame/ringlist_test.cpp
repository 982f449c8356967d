/*
 * Checks the ring list, a circular list of payload pointers behind a head node that ring_new
 * makes. Payloads are told apart by their address, and the functions search for them from the
 * front, so stepping, removing and duplicates all depend on that order. Each test gets a fresh
 * list, freed again in TearDown.
 */
#include "sim/frame/ringlist.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
struct RingListTest : ::testing::Test {
    RingNode* list = ring_new();
    int p = 1, q = 2, r = 3;

    void TearDown() override { ring_free(list); }

    // The payloads from the first around to the last.
    std::vector<void*> contents() const
    {
        // This walk needs a list without duplicates, because ring_next answers for the front copy.
        // With p, q, p, r the step after q gives p, which equals the first, and r would be missed;
        // a duplicate further back would keep the loop from ending.
        std::vector<void*> seen;
        void* const first = ring_first(list);
        for (void* at = first; at; at = ring_next(at, list)) {
            seen.push_back(at);
            if (ring_next(at, list) == first)
                break;
        }
        return seen;
    }
};

TEST_F(RingListTest, EmptyListAnswersNothing)
{
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ring_first(list), nullptr);
    EXPECT_EQ(ring_next(&p, list), nullptr);
}

TEST_F(RingListTest, FrontAndBackPushesGiveTheOrderAndNextWraps)
{
    ring_push_back(&q, list);
    ring_push_front(&p, list);
    ring_push_back(&r, list);
    EXPECT_EQ(contents(), (std::vector<void*>{&p, &q, &r}));
    EXPECT_EQ(ring_next(&r, list), &p);
    EXPECT_EQ(ring_next(&p, list), &q);
    int absent = 0;
    EXPECT_EQ(ring_next(&absent, list), nullptr);
}

TEST_F(RingListTest, RemovingFromTheMiddleKeepsTheOthersInOrder)
{
    for (int* payload : {&p, &q, &r})
        ring_push_back(payload, list);
    ring_remove_value(&q, list);
    EXPECT_EQ(contents(), (std::vector<void*>{&p, &r}));
    ring_remove_value(&q, list);  // absent: nothing happens
    EXPECT_EQ(contents(), (std::vector<void*>{&p, &r}));
    ring_remove_value(&r, list);
    ring_remove_value(&p, list);
    EXPECT_EQ(ring_first(list), nullptr);
}

TEST_F(RingListTest, APayloadHeldTwiceIsTakenFromTheFront)
{
    ring_push_back(&p, list);
    ring_push_back(&q, list);
    ring_push_back(&p, list);
    ring_push_back(&r, list);
    EXPECT_EQ(ring_next(&p, list), &q);  // answers for the front one
    ring_remove_value(&p, list);
    EXPECT_EQ(contents(), (std::vector<void*>{&q, &p, &r}));
}

TEST_F(RingListTest, ClearEmptiesAListThatCanBeUsedAgain)
{
    for (int* payload : {&p, &q, &r})
        ring_push_back(payload, list);
    ring_clear(list);
    EXPECT_EQ(ring_first(list), nullptr);
    ring_push_front(&r, list);
    EXPECT_EQ(contents(), (std::vector<void*>{&r}));
}

TEST_F(RingListTest, ClearAndFreeLeaveAnOrdinaryNodeAlone)
{
    ring_push_back(&p, list);
    ring_push_back(&q, list);
    // The node after the head carries a payload. Clearing or freeing is accepted for a head alone,
    // so both calls must leave the ring whole.
    RingNode* const first_node = list->next;
    ring_clear(first_node);
    ring_free(first_node);
    EXPECT_EQ(contents(), (std::vector<void*>{&p, &q}));
}
}  // namespace
