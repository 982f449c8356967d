// Linked lists: order, searches with wrap-around, removal, copying, clearing, the stable sort and
// the stamps that tell a list's changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <vector>

#include "engine/base/list.h"

namespace {
void* item(intptr_t n) { return reinterpret_cast<void*>(n); }

std::vector<intptr_t> items_of(const ListNode* list)
{
    std::vector<intptr_t> out;
    for (const ListNode* node = list->next; node != list; node = node->next)
        out.push_back(reinterpret_cast<intptr_t>(node->item));
    return out;
}

ListNode* make_list(std::initializer_list<intptr_t> values)
{
    ListNode* const list = list_create();
    for (const intptr_t v : values)
        list_push_back(item(v), list);
    return list;
}

TEST(List, EmptyAndSingleItem)
{
    ListNode* const list = list_create();
    EXPECT_EQ(list_first(list), nullptr);
    EXPECT_EQ(list_last(list), nullptr);
    EXPECT_EQ(list_pop_front(list), nullptr);
    EXPECT_EQ(list_count(list), 0);
    list_push_front(item(7), list);
    EXPECT_EQ(list_next_wrap(item(7), list), item(7));
    EXPECT_EQ(list_prev_wrap(item(7), list), item(7));
    EXPECT_EQ(list_pop_back(list), item(7));
    EXPECT_EQ(list_count(list), 0);
    list_destroy(list);
}

TEST(List, PushAndWalk)
{
    ListNode* const list = make_list({2, 3});
    list_push_front(item(1), list);
    EXPECT_EQ(items_of(list), (std::vector<intptr_t>{1, 2, 3}));
    EXPECT_EQ(list_next(nullptr, list), item(1));
    EXPECT_EQ(list_next(item(1), list), item(2));
    EXPECT_EQ(list_next(item(3), list), nullptr);
    EXPECT_EQ(list_next(item(9), list), nullptr);
    EXPECT_EQ(list_next_wrap(item(3), list), item(1));
    EXPECT_EQ(list_prev_wrap(item(1), list), item(3));
    EXPECT_EQ(list_next_wrap(item(9), list), nullptr);
    list_destroy(list);
}

TEST(List, RemoveTakesOnlyTheFirstOccurrence)
{
    ListNode* const list = make_list({5, 6, 5});
    list_remove(item(5), list);
    EXPECT_EQ(items_of(list), (std::vector<intptr_t>{6, 5}));
    list_remove(item(9), list);
    list_add_unique(item(6), list);
    list_add_unique(item(4), list);
    EXPECT_EQ(items_of(list), (std::vector<intptr_t>{4, 6, 5}));
    EXPECT_EQ(list_contains(item(5), list), 1);
    EXPECT_EQ(list_contains(item(9), list), 0);
    list_destroy(list);
}

TEST(List, CopyIsIndependent)
{
    ListNode* const list = make_list({1, 2, 3});
    ListNode* const copy = list_copy(list);
    list_pop_front(list);
    EXPECT_EQ(items_of(copy), (std::vector<intptr_t>{1, 2, 3}));
    list_destroy(list);
    list_destroy(copy);
}

TEST(List, ClearingAnOrdinaryNodeChangesNothing)
{
    ListNode* const list = make_list({1, 2});
    list_clear(list->next);
    list_destroy(list->next);
    EXPECT_EQ(items_of(list), (std::vector<intptr_t>{1, 2}));
    list_clear(list);
    EXPECT_EQ(list_count(list), 0);
    list_destroy(list);
}

struct Keyed {
    int key;
    int tag;
};

int less_key(const void* a, const void* b)
{
    return static_cast<const Keyed*>(a)->key < static_cast<const Keyed*>(b)->key;
}

int less_int(const void* a, const void* b) { return reinterpret_cast<intptr_t>(a) < reinterpret_cast<intptr_t>(b); }

TEST(List, SortIsStableAndHandlesSortedInput)
{
    ListNode* const list = make_list({3, 1, 2});
    list_sort(list, less_int);
    EXPECT_EQ(items_of(list), (std::vector<intptr_t>{1, 2, 3}));
    EXPECT_EQ(list_last(list), item(3));
    EXPECT_EQ(list->previous->next, list);

    Keyed keyed[] = {{2, 0}, {1, 1}, {2, 2}, {1, 3}, {0, 4}};
    ListNode* const records = list_create();
    for (Keyed& k : keyed)
        list_push_back(&k, records);
    list_sort(records, less_key);
    std::vector<int> tags;
    for (const ListNode* node = records->next; node != records; node = node->next)
        tags.push_back(static_cast<const Keyed*>(node->item)->tag);
    EXPECT_EQ(tags, (std::vector<int>{4, 1, 3, 0, 2}));

    // Already sorted input makes a tree as deep as the list; the walk must not recurse that deep.
    ListNode* const long_list = list_create();
    for (intptr_t i = 0; i < 3000; ++i)
        list_push_back(item(i), long_list);
    list_sort(long_list, less_int);
    EXPECT_EQ(list_count(long_list), 3000);
    EXPECT_EQ(list_first(long_list), item(0));
    EXPECT_EQ(list_last(long_list), item(2999));

    ListNode* const empty = list_create();
    list_sort(empty, less_int);
    EXPECT_EQ(list_count(empty), 0);
    for (ListNode* l : {list, records, long_list, empty})
        list_destroy(l);
}
// The merge sort gives list_sort's order wherever the comparison is a strict weak ordering: lists of
// every length up to 70 and a long one, keys drawn from few values (many ties, whose order must stay),
// from many, and already sorted or reversed.
TEST(List, MergeSortGivesTheTreeSortsOrder)
{
    std::mt19937 random(7);
    for (int length = 0; length <= 300; length += length < 70 ? 1 : 230) {
        for (const int key_range : {1, 3, 1000}) {
            for (const int shape : {0, 1, 2}) {  // random, ascending, descending keys
                std::vector<Keyed> keyed(static_cast<size_t>(length));
                for (int i = 0; i < length; ++i) {
                    const int drawn = static_cast<int>(random() % static_cast<unsigned>(key_range));
                    keyed[i] = {shape == 0 ? drawn : (shape == 1 ? i : length - i) / (1000 / key_range), i};
                }
                ListNode* const tree = list_create();
                ListNode* const merged = list_create();
                for (Keyed& k : keyed) {
                    list_push_back(&k, tree);
                    list_push_back(&k, merged);
                }
                const uint64_t stamp_before = list_stamp(merged);
                list_sort(tree, less_key);
                list_merge_sort(merged, less_key);
                EXPECT_EQ(items_of(merged), items_of(tree)) << length << " " << key_range << " " << shape;
                // The circle is whole both ways and the sort counts as a change.
                std::vector<intptr_t> backwards;
                for (const ListNode* node = merged->previous; node != merged; node = node->previous)
                    backwards.insert(backwards.begin(), reinterpret_cast<intptr_t>(node->item));
                EXPECT_EQ(backwards, items_of(tree));
                if (length > 0) {
                    EXPECT_NE(list_stamp(merged), stamp_before);
                }
                list_destroy(tree);
                list_destroy(merged);
            }
        }
    }
}

// A reader that kept a list's stamp can tell any change made through the list functions, and a new
// list made where a destroyed one was is never taken for it.
TEST(List, EveryChangeGivesTheListAStampNoListHadBefore)
{
    ListNode* list = make_list({1, 2, 3});
    std::set<uint64_t> seen{list_stamp(list)};
    const std::vector<std::pair<const char*, std::function<void(ListNode*)>>> changes = {
        {"push front", [](ListNode* l) { list_push_front(item(4), l); }},
        {"push back", [](ListNode* l) { list_push_back(item(5), l); }},
        {"remove", [](ListNode* l) { list_remove(item(2), l); }},
        {"remove from", [](ListNode* l) { list_remove_from(l->next, l); }},
        {"pop front", [](ListNode* l) { list_pop_front(l); }},
        {"pop back", [](ListNode* l) { list_pop_back(l); }},
        {"add unique", [](ListNode* l) { list_add_unique(item(9), l); }},
        {"sort", [](ListNode* l) { list_sort(l, less_int); }},
        {"clear", [](ListNode* l) { list_clear(l); }},
    };
    for (const auto& [name, change] : changes) {
        change(list);
        EXPECT_TRUE(seen.insert(list_stamp(list)).second) << name;
    }
    // Reading, and asking for what is not there, change nothing.
    list_push_back(item(1), list);
    const uint64_t kept = list_stamp(list);
    seen.insert(kept);
    list_remove(item(8), list);
    list_add_unique(item(1), list);
    (void)list_count(list);
    (void)list_count_to(list, 0);
    (void)list_is_empty(list);
    list_remove_from(list, list);
    (void)list_contains(item(1), list);
    ListNode* const copy = list_copy(list);
    EXPECT_EQ(list_stamp(list), kept);
    EXPECT_TRUE(seen.insert(list_stamp(copy)).second);
    EXPECT_EQ(list_stamp(list->next), 0u);
    for (int round = 0; round < 4; ++round) {
        list_destroy(list);
        list = make_list({1, 2, 3});
        EXPECT_TRUE(seen.insert(list_stamp(list)).second) << round;
    }
    list_destroy(copy);
    list_destroy(list);
}
// Removing a node found by a walk keeps the others in order, wherever the node is (duplicates too);
// the header is no node to remove.
TEST(List, RemoveFromTakesTheNodeGiven)
{
    ListNode* const list = make_list({1, 2, 3, 2, 4});
    list_remove_from(list->next->next->next->next, list);  // the second 2
    EXPECT_EQ(items_of(list), (std::vector<intptr_t>{1, 2, 3, 4}));
    list_remove_from(list->previous, list);
    list_remove_from(list->next, list);
    EXPECT_EQ(items_of(list), (std::vector<intptr_t>{2, 3}));
    list_remove_from(list, list);
    list_remove_from(nullptr, list);
    EXPECT_EQ(items_of(list), (std::vector<intptr_t>{2, 3}));
    list_remove_from(list->next, list);
    list_remove_from(list->next, list);
    EXPECT_TRUE(list_is_empty(list));
    list_destroy(list);
}

// The bounded count is the count up to the limit and one more beyond it; emptiness as list_count's 0.
TEST(List, CountToStopsOnePastTheLimit)
{
    const struct {
        std::initializer_list<intptr_t> items;
        int limit, expected;
    } cases[] = {{{}, 0, 0},
                 {{}, 3, 0},
                 {{1}, 0, 1},
                 {{1, 2, 3}, 3, 3},
                 {{1, 2, 3}, 2, 3},
                 {{1, 2, 3, 4, 5}, 2, 3},
                 {{1, 2, 3, 4, 5}, 10, 5}};
    for (const auto& c : cases) {
        ListNode* const list = make_list(c.items);
        EXPECT_EQ(list_count_to(list, c.limit), c.expected) << c.items.size() << " items, limit " << c.limit;
        EXPECT_EQ(list_is_empty(list) != 0, list_count(list) == 0);
        list_destroy(list);
    }
}
}  // namespace
