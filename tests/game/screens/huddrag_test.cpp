// Hud_Drag: item lists read up to the first missing number, picking a sub-item by number (refusing
// every number outside the list), stepping round the list, and the files its graphic is told to show.
#include "drag_fixture.h"

namespace {

class HudDragTest : public DragScreenTest {
protected:
    // A Hud_Drag with the given item keys and its graphic "pic" (made once).
    void make(const std::string& items, const std::string& name = "hud")
    {
        if (!named("pic"))
            load("Probe pic ( )");
        load("Hud_Drag " + name + " ( :area 0 0 8 8 :on pic :dummy 5 " + items + " )");
    }
    static int32_t picked(const char* name = "hud") { return send(name, "get_picked"); }
};

TEST_F(HudDragTest, ItemsAreReadUpToTheFirstMissingNumberAndTheFirstIsShown)
{
    make(":item0 radar_a :item1 radar_b :item3 radar_d");
    EXPECT_EQ(hud_drag_item_count(named("hud")), 2);
    EXPECT_EQ(picked(), 0);
    EXPECT_EQ(heard(), (std::vector<std::string>{"pic reload radar_a"}));
}

TEST_F(HudDragTest, WithoutItemZeroThereAreNoItems)
{
    make(":item1 radar_b");
    EXPECT_EQ(hud_drag_item_count(named("hud")), 0);
    EXPECT_EQ(picked(), -1);
    EXPECT_EQ(send("hud", "change_item", 0), named("hud"));
    EXPECT_EQ(send("hud", "pick_sub", 0), 1);  // n equal to the count: taken, but nothing to show
    EXPECT_EQ(picked(), -1);
    EXPECT_TRUE(heard().empty());
}

TEST_F(HudDragTest, PickSubTable)
{
    struct Case {
        int items;
        intptr_t n;
        int32_t result;
        int32_t picked_after;  // starting from item 1 (or none)
    };
    const Case cases[] = {
        {1, -1, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 0}, {1, 2, 0, 0},  {3, -1, 0, 1}, {3, 0, 1, 0},
        {3, 2, 1, 2},  {3, 3, 1, 1}, {3, 4, 0, 1}, {0, 0, 1, -1}, {0, 1, 0, -1},
    };
    const char* const names[] = {"a0", "a1", "a2"};
    int number = 0;
    for (const Case& c : cases) {
        std::string items;
        for (int i = 0; i < c.items; ++i)
            items += " :item" + std::to_string(i) + " " + names[i];
        const std::string name = "hud" + std::to_string(number++);
        make(items, name);
        if (c.items > 1)
            send(name.c_str(), "pick_sub", 1);
        clear_heard();
        EXPECT_EQ(send(name.c_str(), "pick_sub", c.n), c.result) << c.items << " items, n " << c.n;
        EXPECT_EQ(picked(name.c_str()), c.picked_after) << c.items << " items, n " << c.n;
        // A taken number shows the item current afterwards (n itself, or the kept one for n == count).
        const std::vector<std::string> shown =
            c.result && c.picked_after >= 0
                ? std::vector<std::string>{std::string("pic reload ") + names[c.picked_after]}
                : std::vector<std::string>{};
        EXPECT_EQ(heard(), shown) << c.items << " items, n " << c.n;
    }
}

TEST_F(HudDragTest, ChangeItemWrapsRoundTheList)
{
    make(":item0 a0 :item1 a1 :item2 a2");
    clear_heard();
    EXPECT_EQ(send("hud", "change_item", 1), named("hud"));
    EXPECT_EQ(picked(), 2);
    EXPECT_EQ(send("hud", "change_item", 0), named("hud"));
    EXPECT_EQ(picked(), 0);
    send("hud", "change_item", 0);
    send("hud", "change_item", 0);
    EXPECT_EQ(picked(), 2);
    send("hud", "change_item", 0);
    EXPECT_EQ(picked(), 0);
    EXPECT_EQ(heard(), (std::vector<std::string>{"pic reload a2", "pic reload a0", "pic reload a1", "pic reload a2",
                                                 "pic reload a0"}));
}

}  // namespace
