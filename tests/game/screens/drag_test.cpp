// Drag: a palette item picked up, carried over regions and dropped, refused or let go outside, through
// the real mouse; the cursor it shows and gives back.
#include "drag_fixture.h"

namespace {

// Areas are x, y, width and height. The item covers x 2 to 9, A 20 to 27, B 30 to 37 and C 40 to
// 47, so the points 5, 22, 32 and 42 at y 5 hit one region each, while (50, 40) hits only the
// screen S.
class DragTest : public DragScreenTest {
protected:
    void SetUp() override
    {
        DragScreenTest::SetUp();
        load(
            "Mouse mouse ( ) Probe pic ( ) sCursor cur ( :area 0 0 8 8 ) "
            "ProbeRegion S ( :area 0 0 64 48 :active_area ) "
            "Drag item ( :area 2 2 8 8 :parent S :active_area :on pic :off pic :drag cur :dummy 5 :r_d_index 7 ) "
            "Target A ( :area 20 2 8 8 :parent S :active_area ) "
            "Target B ( :area 30 2 8 8 :parent S :active_area ) "
            "Target C ( :area 40 2 8 8 :parent S :active_area )");
        show("S");
        // Parks the pointer on an empty part of S and then drops whatever entering the screen
        // logged, so each test's log starts with its own first move.
        post({{MOVE, 60, 40}});
        clear_heard();
    }

    // Gives 0 when the cursor carries no graphic, which is how the tests see that a drag has
    // ended.
    static int32_t cursor_graphic() { return gui_ref_id(region_of(named("cur"))->graphic); }
    static const drag_instance* item() { return drag_of(named("item")); }
};

TEST_F(DragTest, PickHoverOverThreeRegionsAndDrop)
{
    post({{LDOWN, 5, 5}});
    EXPECT_EQ(cursor_graphic(), named("pic"));
    EXPECT_EQ(item()->dragging, 1);
    post({{MOVE, 22, 5}, {MOVE, 32, 5}, {MOVE, 42, 5}, {LUP, 42, 5}});
    // Each move onto a target asks can_drop, and moving on sends lost_drop to the one left. The
    // release asks C a second time before the drop, and C gets lost_drop even after taking the
    // item.
    EXPECT_EQ(heard(), (std::vector<std::string>{"A can_drop", "A lost_drop", "B can_drop", "B lost_drop", "C can_drop",
                                                 "C can_drop", "C drop item", "C lost_drop"}));
    EXPECT_EQ(cursor_graphic(), 0);
    EXPECT_EQ(item()->dragging, 0);
    EXPECT_EQ(gui_ref_id(item()->candidate), 0);
}

TEST_F(DragTest, ARegionThatRefusesGetsNoDrop)
{
    // B is asked on the move and again on the release. It refuses both times, so no drop line
    // appears, but lost_drop still closes the hover.
    drag_bench::can_drop_answers()[named("B")] = 0;
    post({{LDOWN, 5, 5}, {MOVE, 32, 5}, {LUP, 32, 5}});
    EXPECT_EQ(heard(), (std::vector<std::string>{"B can_drop", "B can_drop", "B lost_drop"}));
    EXPECT_EQ(cursor_graphic(), 0);
}

TEST_F(DragTest, TheReleaseGoesToTheRegionUnderThePointerEvenWithoutAMoveOverIt)
{
    // The pointer jumps from A to C with the release itself. A is told lost_drop first, and C is
    // asked only once because no move came over it.
    post({{LDOWN, 5, 5}, {MOVE, 22, 5}, {LUP, 42, 5}});
    EXPECT_EQ(heard(),
              (std::vector<std::string>{"A can_drop", "A lost_drop", "C can_drop", "C drop item", "C lost_drop"}));
}

TEST_F(DragTest, DroppedOutsideEveryTargetNothingIsPlaced)
{
    post({{LDOWN, 5, 5}, {MOVE, 50, 40}, {LUP, 50, 40}});
    EXPECT_TRUE(heard().empty());
    EXPECT_EQ(cursor_graphic(), 0);
    EXPECT_EQ(item()->dragging, 0);
}

TEST_F(DragTest, ReleasingOverTheItemItselfKeepsTheDragUntilTheClick)
{
    // The events are handed to the item directly, so the release and the click can be checked
    // apart. The release leaves the drag running; the click ends it and clears the cursor.
    send("item", "GUI_focus");
    event("item", GUI_EV_MLBUTTONDOWN, 5, 5);
    event("item", GUI_EV_MLBUTTONUP, 5, 5);
    EXPECT_EQ(item()->dragging, 1);
    EXPECT_EQ(cursor_graphic(), named("pic"));
    event("item", GUI_EV_MLBUTTONCLK, 5, 5);
    EXPECT_EQ(item()->dragging, 0);
    EXPECT_EQ(cursor_graphic(), 0);
}

TEST_F(DragTest, AnItemPlacedInACountingSlotCannotBePickedUp)
{
    send("item", "picked");
    post({{LDOWN, 5, 5}});
    EXPECT_EQ(cursor_graphic(), 0);
    EXPECT_EQ(item()->dragging, 0);
    // The button is released before the second press, so that press starts from a mouse with no
    // button held.
    post({{LUP, 5, 5}});
    send("item", "lost");
    post({{LDOWN, 5, 5}});
    EXPECT_EQ(item()->dragging, 1);
    post({{LUP, 5, 5}});
}

TEST_F(DragTest, SelectorsOfThePaletteItem)
{
    // The palette item answers the drop protocol too: it accepts and returns its own id.
    EXPECT_EQ(send("item", "can_drop"), 1);
    EXPECT_EQ(send("item", "drop", named("A")), named("item"));
    EXPECT_EQ(send("item", "get_graphic"), named("pic"));
    EXPECT_EQ(send("item", "get_r_d_index"), 7);
    EXPECT_EQ(send("item", "get_picked"), -1);
    load("Drag plain ( :area 2 2 8 8 :drag nowhere )");
    EXPECT_EQ(send("plain", "get_r_d_index"), -1);
    // A :drag name that matches no object leaves the item without a cursor and does not stop the
    // program.
    EXPECT_EQ(gui_ref_id(drag_of(named("plain"))->drag_cursor), 0);
}

}  // namespace
