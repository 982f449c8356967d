// sRegion: script keys, required names, hit test, event routing, timeout, focus, enter and exit, grey
// swap, repaint reports, layers, painting and text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "graphics/surface/surface.h"
#include "gui/bench/gui_bench.h"
#include "gui/core/guisel.h"
#include "gui/region/region.h"
#include "test_support.h"

namespace {
// The tests build regions from short scripts, send them messages and read the result from the
// instance or from the log of the probes, which stand in for graphics, fonts, tips and action
// targets. Both helpers look the region up by name on each call, so they work only while the name
// is known to the manager.
class RegionTest : public GuiTest {
protected:
    region_instance* region(const char* name) { return region_of(named(name)); }

    int32_t send_event(const char* name, int32_t code, int32_t x, int32_t y)
    {
        // The event lives on the stack and travels as an integer that holds its address, so it is
        // valid only until send_message1() returns. x and y are in the coordinates of the region's
        // parent, or of the screen for a region without one.
        gui_event event{code, x, y, 0};
        return send_message1(named(name), gui_sel.GUI_handle_event, reinterpret_cast<intptr_t>(&event));
    }
};

TEST_F(RegionTest, ScriptKeysSetFlagsAndFields)
{
    // The underscores in ':text' and ':tip' become spaces in the stored text, since a space would
    // end the word in the script.
    load(
        "Probe f ( ) Probe c ( ) Probe t ( ) "
        "sRegion parent ( :area 0 0 200 100 ) "
        "sRegion r ( :area 10 20 30 40 :parent parent :cursor c :font f :text 3 4 Hello_there "
        ":text_colour 1 2 3 260 :trans :active_area :dummy 7 :layer 9 :tip t a_tip :grayed )");
    const region_instance* const r = region("r");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->area.x, 10);
    EXPECT_EQ(r->area.h, 40);
    // The flags are compared as a whole, so a flag set by mistake fails the test as well as a
    // missing one.
    EXPECT_EQ(r->gui_flags, GF_ENABLED | GF_TRANS | GF_ACTIVE_AREA | GF_OWN_LAYER | GF_GRAYED | GF_REDRAW);
    EXPECT_EQ(gui_ref_id(r->parent), named("parent"));
    EXPECT_EQ(gui_ref_list_ids(region("parent")->children), (std::vector<int32_t>{named("r")}));
    EXPECT_EQ(gui_ref_id(r->cursor), named("c"));
    EXPECT_EQ(gui_ref_id(r->font), named("f"));
    EXPECT_EQ(std::string(r->text->text), "Hello there");
    EXPECT_EQ(r->text->x, 3);
    EXPECT_EQ(r->text->y, 4);
    // The text points at the region's own area and holds no copy, so it sees a later change of the
    // area by itself.
    EXPECT_EQ(r->text->area, &r->area);
    // Written alpha, red, green, blue; stored blue, green, red, alpha, each modulo 256.
    EXPECT_EQ(r->text->colour[BGRA_BLUE], 4);
    EXPECT_EQ(r->text->colour[BGRA_GREEN], 3);
    EXPECT_EQ(r->text->colour[BGRA_RED], 2);
    EXPECT_EQ(r->text->colour[BGRA_ALPHA], 1);
    EXPECT_EQ(r->dummy, 7);
    EXPECT_EQ(r->layer, 9);
    EXPECT_EQ(gui_ref_id(r->tip), named("t"));
    EXPECT_EQ(std::string(r->tip_text), "a tip");
    // Without a ':Timeout' key the value is -1, not 0.
    EXPECT_EQ(r->timeout, -1);
}

TEST_F(RegionTest, DefaultsAndTheOtherKeys)
{
    load(
        "sRegion plain ( :area 1 2 3 4 ) "
        "sRegion other ( :area 0 0 5 5 :disabled :inactive_area :text_buf 12 :Timeout 150 1 0 note0 plain )");
    const region_instance* const plain = region("plain");
    // This is the state with no optional key at all: enabled, not active by area, and without a
    // text object.
    EXPECT_EQ(plain->gui_flags, GF_ENABLED);
    EXPECT_EQ(plain->text, nullptr);
    const region_instance* const other = region("other");
    EXPECT_EQ(other->gui_flags, GF_INACTIVE);
    EXPECT_EQ(other->text_buf_size, 12);
    EXPECT_EQ(std::string(other->text_buf), "");
    // The text object uses the region's buffer directly, so what is written into the buffer is
    // what gets drawn. A buffer of 12 starts as an empty string.
    EXPECT_EQ(other->text->text, other->text_buf);
    EXPECT_EQ(other->text->colour[BGRA_ALPHA], 255);
    EXPECT_EQ(other->timeout, 150);
    EXPECT_NE(gui_find_event(other->events, GUI_EV_TIMEOUT), nullptr);
}

TEST_F(RegionTest, RequiredKeysAndMissingNamesStop)
{
    struct Case {
        std::string block;
        std::string message;  // %s: the region's name
    } const cases[] = {
        {":text 1 1 x", "sRegion %s MUST have ':area'"},
        {":area 0 0 1 1 :parent nobody", "No ':parent' nobody for sregion %s"},
        {":area 0 0 1 1 :cursor nobody", "No ':cursor' nobody for sregion %s"},
        {":area 0 0 1 1 :font nobody", "No ':font' nobody for sregion %s"},
        {":area 0 0 1 1 :tip nobody text", "No ':tip' nobody for sregion %s"},
        {":area 0 0 1 1 :graphic nobody", "Graphic object 'nobody' for sregion %s unknown"},
    };
    int row = 0;
    for (const Case& c : cases) {
        // Each row gets a region name of its own, r0, r1 and so on, and that name is put in place
        // of the %s in the expected message.
        const std::string name = "r" + std::to_string(row++);
        std::string message = c.message;
        message.replace(message.find("%s"), 2, name);
        // The region's message, and under it the script being read.
        EXPECT_EQ(expect_exit([&] { load("sRegion " + name + " ( " + c.block + " )"); }),
                  message + "\ntest.scr: not as the program expects it (it was being read when the program stopped)")
            << c.block;
    }
    // The old draw message is still accepted as a message, but it ends the program with a text for
    // the script's author.
    EXPECT_EQ(expect_exit([&] {
                  load("sRegion old ( :area 0 0 1 1 )");
                  send_message0(named("old"), gui_sel.draw);
              }),
              "PLEASE UPDATE YOU GUI CODE THIS FUNCTION IS NO LONGER SUPPORTED");
}

TEST_F(RegionTest, LoadActionsRunWhenTheManagerTakesTheRegion)
{
    // The -6666 in the action list is replaced by the id of the region that runs the actions, so p
    // receives the id of r and not the number.
    load("Probe p ( ) sRegion r ( :area 0 0 1 1 :Load 1 1 note1 p -6666 )");
    EXPECT_EQ(probe_lines({"note1"}), (std::vector<std::string>{"p.note1 " + std::to_string(named("r"))}));
    EXPECT_EQ(region("r")->manager, manager);
}

TEST_F(RegionTest, AnInlineGraphicIsMadeAndItsKeysAreFoundByTheRegionToo)
{
    // The graphic is defined inside the region's own block. Its inner block goes to the new
    // object, while the region searches the whole text, nested part included, for its own keys.
    load("sRegion r ( :area 0 0 8 8 :graphic Probe pic ( :trans :file a.pcx ) )");
    const region_instance* const r = region("r");
    EXPECT_EQ(gui_ref_id(r->graphic), named("pic"));
    EXPECT_EQ(probe_blocks()[named("pic")], " :trans :file a.pcx  ");
    EXPECT_TRUE(r->gui_flags & GF_TRANS);  // the first occurrence anywhere in the block counts
    // The inner object is taken by the manager too, just like one written at the top level.
    EXPECT_EQ(gui_base_of(named("pic"))->manager, manager);
}

// One row of the hit test: the flags replace those of the region outright, and the point is in the
// parent's coordinates.
struct HitCase {
    uint32_t flags;
    int graphic;  // 0 none, 1 opaque, 2 see-through that hits, 3 see-through that misses
    int32_t x, y;
    int32_t hit;
};

TEST_F(RegionTest, HitTestTable)
{
    load("Probe pic ( ) sRegion r ( :area 10 20 30 40 )");
    const int32_t r = named("r");
    // The area 10 20 30 40 covers x 10 to 39 and y 20 to 59. The left and top edges belong to it,
    // while x = 10 + 30 = 40 and y = 20 + 40 = 60 are the first values outside. An active area
    // hits without any graphic, a see-through region leaves the answer to its graphic, and a
    // greyed, inactive or disabled region is not hit.
    const HitCase cases[] = {
        {GF_ENABLED, 0, 15, 25, 0},
        {GF_ENABLED, 1, 15, 25, 1},
        {GF_ENABLED, 1, 10, 20, 1},
        {GF_ENABLED, 1, 40, 25, 0},  // right edge
        {GF_ENABLED, 1, 15, 60, 0},  // bottom edge
        {GF_ENABLED, 1, 9, 25, 0},
        {GF_ENABLED | GF_ACTIVE_AREA, 0, 39, 59, 1},
        {GF_ENABLED | GF_TRANS, 2, 15, 25, 1},
        {GF_ENABLED | GF_TRANS, 3, 15, 25, 0},
        {GF_ENABLED | GF_TRANS | GF_ACTIVE_AREA, 3, 15, 25, 1},
        {GF_ENABLED | GF_GRAYED, 1, 15, 25, 0},
        {GF_ENABLED | GF_INACTIVE, 1, 15, 25, 0},
        {0, 1, 15, 25, 0},
    };
    for (const HitCase& c : cases) {
        region_instance* const ri = region_of(r);
        // Flags and graphic are written straight into the instance, so one loaded region serves
        // the whole table. A reference of {0, 0} means no graphic.
        ri->gui_flags = c.flags;
        ri->graphic = c.graphic ? gui_ref_of(named("pic")) : gui_ref{0, 0};
        probe_answer(named("pic"), "GUI_hit_test", c.graphic == 3 ? 0 : 1);
        probe_clear();
        gui_event event{GUI_EV_MOVED, c.x, c.y, 0};
        EXPECT_EQ(send_message1(r, gui_sel.GUI_hit_test, reinterpret_cast<intptr_t>(&event)), c.hit)
            << c.flags << " " << c.graphic << " " << c.x << "," << c.y;
        // The graphic is asked in coordinates of its own: (15,25) less the corner (10,20) gives
        // 5,5. With an active area the answer does not depend on the graphic, so the question is
        // not checked there.
        if (c.graphic >= 2 && !(c.flags & GF_ACTIVE_AREA)) {
            EXPECT_EQ(probe_lines({"GUI_hit_test"}), (std::vector<std::string>{"pic.GUI_hit_test | 5,5"}));
        }
    }
}

// The screen holds two children that overlap: first covers 10 to 59 and second 30 to 79, both
// ways. The point (40,40) lies in both, (15,15) in first alone and (95,5) in the screen alone.
// Each region notes its own number on a click, so the log tells who took it.
class Routing : public RegionTest {
protected:
    void SetUp() override
    {
        RegionTest::SetUp();
        load(
            "Probe p ( ) "
            "sRegion screen ( :area 0 0 100 100 :active_area :MLButtonClk 1 1 note1 p 0 ) "
            "sRegion first ( :area 10 10 50 50 :parent screen :active_area :MLButtonClk 1 1 note1 p 1 ) "
            "sRegion second ( :area 30 30 50 50 :parent screen :active_area :MLButtonClk 1 1 note1 p 2 )");
    }
};

TEST_F(Routing, TheLastAddedChildIsOfferedTheEventFirst)
{
    EXPECT_EQ(send_event("screen", GUI_EV_MLBUTTONCLK, 40, 45), named("second"));
    // The corner of second is (30,30), so the point (40,45) is kept as 40 - 30 = 10 and 45 - 30 =
    // 15.
    EXPECT_EQ(region("second")->last_event.x, 10);  // relative to its own area
    EXPECT_EQ(region("second")->last_event.y, 15);
    EXPECT_EQ(send_event("screen", GUI_EV_MLBUTTONCLK, 15, 15), named("first"));
    EXPECT_EQ(send_event("screen", GUI_EV_MLBUTTONCLK, 95, 5), named("screen"));
    // One note for each click: a parent whose child has taken the event does not run its own
    // actions.
    EXPECT_EQ(probe_lines({"note1"}), (std::vector<std::string>{"p.note1 2", "p.note1 1", "p.note1 0"}));
}

TEST_F(Routing, TheProbeFindsTheRegionButRunsNoActions)
{
    // GUI_EV_NONE goes through the same search as a click and returns the region under the
    // pointer, which lets a caller ask for it without side effects.
    EXPECT_EQ(send_event("screen", GUI_EV_NONE, 40, 40), named("second"));
    EXPECT_TRUE(probe_lines({"note1"}).empty());
}

TEST_F(Routing, AGreyedParentStillPassesEventsToItsChildren)
{
    send_message1(named("screen"), gui_sel.GUI_grayed, 1);
    // Greying bars the screen itself from events but not the way down to its children. The second
    // point touches no child, so the answer there is 0.
    EXPECT_EQ(send_event("screen", GUI_EV_MLBUTTONCLK, 15, 15), named("first"));
    EXPECT_EQ(send_event("screen", GUI_EV_MLBUTTONCLK, 95, 5), 0);
}

TEST_F(Routing, AnInactiveRegionTakesNothingAndRaisedCodesAreNoInput)
{
    send_message1(named("second"), gui_sel.GUI_active, 0);
    // The point lies in both children. An inactive second is passed over, and first gets the click
    // as if second were not there.
    EXPECT_EQ(send_event("screen", GUI_EV_MLBUTTONCLK, 40, 40), named("first"));
    // The codes that the GUI raises itself, such as GUI_EV_ENTER, are refused when they arrive as
    // pointer events. They return 0 and run nothing.
    EXPECT_EQ(send_event("screen", GUI_EV_ENTER, 15, 15), 0);
    EXPECT_EQ(probe_lines({"note1"}), (std::vector<std::string>{"p.note1 1"}));
}

TEST_F(Routing, ARemovedChildLeavesAtTheNextUpdate)
{
    // The removal is only noted here. The child list stays as it is until the screen's update, so
    // the click in between still reaches second.
    send_message1(named("screen"), gui_sel.GUI_remove_child, named("second"));
    send_message1(named("screen"), gui_sel.GUI_remove_child, named("p"));  // not a child: ignored
    EXPECT_EQ(send_event("screen", GUI_EV_MLBUTTONCLK, 40, 40), named("second"));
    send_message0(named("screen"), gui_sel.update);
    EXPECT_EQ(send_event("screen", GUI_EV_MLBUTTONCLK, 40, 40), named("first"));
}

TEST_F(Routing, ARegionCannotBecomeItsOwnOrItsAncestorsChild)
{
    // A region among its own descendants would send layers, events and enters round in a circle.
    // Adding a region to itself, an ancestor to its descendant or a child a second time leaves the
    // lists unchanged.
    send_message1(named("screen"), gui_sel.GUI_add_child, named("screen"));
    send_message1(named("first"), gui_sel.GUI_add_child, named("screen"));
    send_message1(named("screen"), gui_sel.GUI_add_child, named("first"));  // already a child
    EXPECT_EQ(gui_ref_list_ids(region("screen")->children), (std::vector<int32_t>{named("first"), named("second")}));
    EXPECT_EQ(region("first")->children, nullptr);
    // Nor through children added by code, whatever their parents say.
    send_message1(named("first"), gui_sel.GUI_add_child, named("p"));
    // Now first hangs under second by code, although its script parent is still the screen. The
    // next line would close a circle and is refused, which a check of the parent references alone
    // would not notice.
    send_message1(named("second"), gui_sel.GUI_add_child, named("first"));
    send_message1(named("first"), gui_sel.GUI_add_child, named("second"));
    EXPECT_EQ(gui_ref_list_ids(region("first")->children), (std::vector<int32_t>{named("p")}));
}

TEST_F(RegionTest, ActionsThatNestWithoutEndStop)
{
    // Entering loop runs an action that enters loop again. The nesting is counted, and the program
    // stops with a message that names the region before the stack runs out.
    load("sRegion loop ( :area 0 0 1 1 :Enter 1 0 GUI_enter loop )");
    EXPECT_EQ(expect_exit([&] { send_message0(named("loop"), gui_sel.GUI_enter); }),
              "GUI actions of loop nest too deeply");
}

TEST_F(RegionTest, ATimeoutRunsOnceAtTheFirstEventAfterItRunsOut)
{
    // The events are sent at (50,50), outside the 10 by 10 area, because the timeout is checked
    // whether or not the region is hit.
    load("Probe p ( ) sRegion r ( :area 0 0 10 10 :Timeout 100 1 0 note0 p )");
    // Entered at 1000 with a timeout of 100, the region is due at 1100. The event at 1099 is too
    // early, the one at 1250 runs the actions, and the one at 1400 finds the timeout already
    // spent.
    set_ticks(1000);
    send_message0(named("r"), gui_sel.GUI_enter);
    set_ticks(1099);
    send_event("r", GUI_EV_NONE, 50, 50);
    EXPECT_TRUE(probe_lines({"note0"}).empty());
    set_ticks(1250);  // no event between: nothing runs until one comes
    EXPECT_TRUE(probe_lines({"note0"}).empty());
    send_event("r", GUI_EV_NONE, 50, 50);
    set_ticks(1400);
    send_event("r", GUI_EV_NONE, 50, 50);
    std::vector<uint32_t> ran;
    for (const ProbeCall& call : probe_log())
        if (call.selector == "note0")
            ran.push_back(call.ticks);
    EXPECT_EQ(ran, (std::vector<uint32_t>{1250}));
    // Entering again starts it again.
    send_message0(named("r"), gui_sel.GUI_enter);
    // The second enter took place at 1400, so 1500 is exactly 100 later, and that already counts
    // as run out.
    set_ticks(1500);
    send_event("r", GUI_EV_NONE, 50, 50);
    EXPECT_EQ(probe_lines({"note0"}).size(), 2u);
}

TEST_F(RegionTest, TheTimeoutCountsAlsoWhenAChildTakesTheEventButNotWhileInactive)
{
    load(
        "Probe p ( ) sRegion r ( :area 0 0 10 10 :Timeout 10 1 0 note0 p ) "
        "sRegion child ( :area 0 0 10 10 :parent r :active_area )");
    send_message0(named("r"), gui_sel.GUI_enter);
    // While the region is inactive an overdue timeout neither runs nor is lost. It waits for the
    // first event after the region becomes active again.
    send_message1(named("r"), gui_sel.GUI_active, 0);
    set_ticks(20);
    send_event("r", GUI_EV_NONE, 5, 5);
    EXPECT_TRUE(probe_lines({"note0"}).empty());
    send_message1(named("r"), gui_sel.GUI_active, 1);
    // The child takes the event and its id is returned, yet the timeout of its parent runs on the
    // way.
    EXPECT_EQ(send_event("r", GUI_EV_NONE, 5, 5), named("child"));
    EXPECT_EQ(probe_lines({"note0"}).size(), 1u);
}

TEST_F(RegionTest, EnterAndExitRunInTheirOrder)
{
    load(
        "Probe p ( ) Probe pic ( ) Probe grey ( ) "
        "sRegion r ( :area 0 0 10 10 :Enter 1 1 note1 p 1 :Exit 1 1 note1 p 2 :graphic pic :graphic_grayed grey ) "
        "sRegion child ( :area 0 0 5 5 :parent r :Enter 1 1 note1 p 3 :Exit 1 1 note1 p 4 )");
    const std::string r = std::to_string(named("r"));
    const std::string child = std::to_string(named("child"));
    probe_clear();
    // Entering goes from the outside in: the region's own actions, then its normal and grey
    // graphics are loaded, and then the children are entered.
    send_message0(named("r"), gui_sel.GUI_enter);
    EXPECT_EQ(probe_lines({"note1", "GUI_graphic_load"}),
              (std::vector<std::string>{"p.note1 1", "pic.GUI_graphic_load " + r, "grey.GUI_graphic_load " + r,
                                        "p.note1 3"}));
    EXPECT_TRUE(region("r")->gui_flags & GF_ENTERED);
    EXPECT_TRUE(region("child")->gui_flags & GF_ENTERED);
    probe_clear();
    // Leaving goes the other way: the child is finished first. Then the region gives up its layer,
    // frees both graphics and runs its exit actions last.
    send_message0(named("r"), gui_sel.GUI_exit);
    EXPECT_EQ(probe_lines({"note1", "GUI_graphic_free", "GUI_remove_layer"}),
              (std::vector<std::string>{std::to_string(manager) + ".GUI_remove_layer " + child, "p.note1 4",
                                        std::to_string(manager) + ".GUI_remove_layer " + r, "pic.GUI_graphic_free " + r,
                                        "grey.GUI_graphic_free " + r, "p.note1 2"}));
    EXPECT_FALSE(region("r")->gui_flags & GF_ENTERED);
}

TEST_F(RegionTest, AGraphicThatFailsToLoadStops)
{
    load("Probe pic ( ) sRegion r ( :area 0 0 10 10 :graphic pic )");
    // The probe now answers the load with 0, which the region treats as a failure that stops the
    // program.
    probe_answer(named("pic"), "GUI_graphic_load", 0);
    EXPECT_EQ(expect_exit([&] { send_message0(named("r"), gui_sel.GUI_enter); }),
              "Error loading graphic for sregion r");
}

TEST_F(RegionTest, ARegionNamedAsAGraphicTakesNoUpdatesBackAndForth)
{
    // A region as another's graphic would answer the update by sending it back, without end.
    load("sRegion pic ( :area 0 0 10 10 ) sRegion r ( :area 0 0 10 10 :graphic pic )");
    EXPECT_EQ(send_message0(named("r"), gui_sel.update), named("r"));
    // A region answers the update of a graphic with 0 and passes nothing on. This is what ends the
    // exchange when one region is the graphic of another.
    EXPECT_EQ(send_message1(named("r"), gui_sel.GUI_graphic_update, named("pic")), 0);
}

TEST_F(RegionTest, ARegionNamingItselfAsItsGraphicEntersAndLeavesWithoutEnd)
{
    // It would otherwise pass the graphic's load and free on to itself for ever.
    load("sRegion a ( :area 0 0 10 10 :graphic a )");
    // The test passes simply by returning with the flag set and then cleared. Passing the load on
    // to itself would recurse.
    send_message0(named("a"), gui_sel.GUI_enter);
    EXPECT_TRUE(region("a")->gui_flags & GF_ENTERED);
    send_message0(named("a"), gui_sel.GUI_exit);
    EXPECT_FALSE(region("a")->gui_flags & GF_ENTERED);
}

TEST_F(RegionTest, AnEnterInterruptedByItsOwnExitLeavesTheRegionOff)
{
    load(
        "sRegion screen ( :area 0 0 10 10 ) "
        "sRegion a ( :area 0 0 5 5 :parent screen :Enter 1 0 GUI_exit screen ) "
        "sRegion b ( :area 0 0 5 5 :parent screen )");
    // Entering the screen enters a, whose action exits the screen while its walk over the children
    // is still going on. The walk has to notice this, or b would be entered under a screen that
    // has been left.
    send_message0(named("screen"), gui_sel.GUI_enter);
    EXPECT_FALSE(region("screen")->gui_flags & GF_ENTERED);
    EXPECT_FALSE(region("b")->gui_flags & GF_ENTERED);  // the walk stopped
    // It can be entered again.
    region_of(named("a"))->events = nullptr;  // (the action list is leaked for the test's sake)
    // With the actions of a gone nothing interrupts this enter, and no leftover of the broken one
    // stands in its way.
    send_message0(named("screen"), gui_sel.GUI_enter);
    EXPECT_TRUE(region("screen")->gui_flags & GF_ENTERED);
}

TEST_F(RegionTest, TheNormalGraphicComesBackAfterAnExitWhileGreyed)
{
    load("Probe pic ( ) Probe grey ( ) sRegion r ( :area 0 0 10 10 :graphic pic :graphic_grayed grey )");
    const int32_t r = named("r");
    send_message0(r, gui_sel.GUI_enter);
    // The message only marks the region as greyed. The graphics change places at the next update,
    // which is why an update follows each change here.
    send_message1(r, gui_sel.GUI_grayed, 1);
    send_message0(r, gui_sel.update);
    EXPECT_EQ(gui_ref_id(region("r")->graphic), named("grey"));
    probe_clear();
    // The region is left while the grey graphic is in the place of the normal one. Freeing
    // whatever stands in the two places without regard to the swap could free one graphic twice
    // and the other not at all.
    send_message0(r, gui_sel.GUI_exit);
    // The normal graphic and the grey one are freed, each once.
    EXPECT_EQ(probe_lines({"GUI_graphic_free"}),
              (std::vector<std::string>{"pic.GUI_graphic_free " + std::to_string(r),
                                        "grey.GUI_graphic_free " + std::to_string(r)}));
    send_message1(r, gui_sel.GUI_grayed, 0);
    send_message0(r, gui_sel.GUI_enter);
    // Greying was taken back while the region was not entered. After the enter and an update the
    // normal graphic must be in use again.
    send_message0(r, gui_sel.update);
    EXPECT_EQ(gui_ref_id(region("r")->graphic), named("pic"));
    // Greyed again while entered: grey, then back.
    send_message1(r, gui_sel.GUI_grayed, 1);
    send_message0(r, gui_sel.update);
    EXPECT_EQ(gui_ref_id(region("r")->graphic), named("grey"));
    send_message1(r, gui_sel.GUI_grayed, 0);
    send_message0(r, gui_sel.update);
    EXPECT_EQ(gui_ref_id(region("r")->graphic), named("pic"));
}

TEST_F(RegionTest, UpdateReportsTheAreaAndAfterAMoveTheOldOne)
{
    load("sRegion r ( :area 10 10 20 20 :trans :layer 3 )");
    const int32_t r = named("r");
    // Clearing the flag puts the region in a state where nothing is due, so the first update has
    // nothing to report.
    region("r")->gui_flags &= ~GF_REDRAW;
    send_message0(r, gui_sel.update);
    EXPECT_TRUE(probe_lines({"GUI_attach_update_struct"}).empty());
    const int32_t same[] = {10, 10, 20, 20};
    // A move to the same area returns 0 and marks nothing. A real change returns the region's id.
    EXPECT_EQ(send_message1(r, gui_sel.GUI_move, reinterpret_cast<intptr_t>(same)), 0);
    const int32_t moved[] = {15, 10, 20, 20};
    EXPECT_EQ(send_message1(r, gui_sel.GUI_move, reinterpret_cast<intptr_t>(moved)), r);
    // This update makes two reports: the old place at 10,10 with layer 0 and no owner, so that
    // what lies beneath is painted there, and the new place at 15,10 with layer 3 and the region
    // as owner.
    send_message0(r, gui_sel.update);
    send_message0(r, gui_sel.GUI_disable);
    // Once disabled, the region reports its area a last time without an owner, so its picture is
    // painted over.
    send_message0(r, gui_sel.update);
    const std::string m = std::to_string(manager) + ".GUI_attach_update_struct | ";
    EXPECT_EQ(probe_lines({"GUI_attach_update_struct"}),
              (std::vector<std::string>{m + "10,10 20x20 see 1 layer 0 owner 0",
                                        m + "15,10 20x20 see 1 layer 3 owner " + std::to_string(r),
                                        m + "15,10 20x20 see 1 layer 0 owner 0"}));
    // The reports use the marks up. If they stayed set, the next updates would report the same
    // areas again.
    EXPECT_FALSE(region("r")->gui_flags & (GF_REDRAW | GF_MOVED));
}

TEST_F(RegionTest, LayersFollowTheTreeDepthFirstAndAFixedLayerTakesNoNumber)
{
    load(
        "sRegion s ( :area 0 0 9 9 ) sRegion a ( :area 0 0 1 1 :parent s ) "
        "sRegion a1 ( :area 0 0 1 1 :parent a ) sRegion fixed ( :area 0 0 1 1 :parent s :layer 40 ) "
        "sRegion b ( :area 0 0 1 1 :parent s )");
    // The counter is shared by the whole tree through its address. Each region takes the current
    // number and raises it before its children are numbered: s 0, a 1, a1 2, b 3. That leaves 4 as
    // the next free number, as fixed keeps its 40 and takes none.
    int32_t counter = 0;
    send_message1(named("s"), gui_sel.GUI_make_layers, reinterpret_cast<intptr_t>(&counter));
    EXPECT_EQ(counter, 4);
    EXPECT_EQ(region("s")->layer, 0);
    EXPECT_EQ(region("a")->layer, 1);
    EXPECT_EQ(region("a1")->layer, 2);
    EXPECT_EQ(region("fixed")->layer, 40);
    EXPECT_EQ(region("b")->layer, 3);
    // The region with the fixed layer is registered as well, hence five lines for four numbers.
    EXPECT_EQ(probe_lines({"GUI_register_layer"}).size(), 5u);
}

TEST_F(RegionTest, SetTextTable)
{
    struct Case {
        int32_t buffer;  // -1: no buffer
        const char* text;
        int32_t size_after;
        // The size counts characters without the closing zero: "longer" does not fit in 3 and the
        // buffer grows to 6, while "short" leaves the 10 as it is. A null text gives size 0 and
        // reads back as an empty string.
        std::string text_after;
    } const cases[] = {
        {10, "short", 10, "short"}, {3, "longer", 6, "longer"}, {5, nullptr, 0, ""}, {-1, "", 0, ""},
        {-1, "abc", 3, "abc"},
    };
    for (const Case& c : cases) {
        const std::string buffer = c.buffer >= 0 ? ":text_buf " + std::to_string(c.buffer) : "";
        load("sRegion r ( :area 0 0 1 1 " + buffer + " )");
        const int32_t r = named("r");
        // The flag is cleared so that finding it set below proves that the new text asked for the
        // repaint.
        region("r")->gui_flags &= ~GF_REDRAW;
        EXPECT_EQ(send_message1(r, gui_sel.GUI_set_text, reinterpret_cast<intptr_t>(c.text)), r);
        EXPECT_EQ(region("r")->text_buf_size, c.size_after);
        EXPECT_EQ(std::string(region_get_text(r)), c.text_after);
        // The buffer may have been replaced by a larger one, so the text object must point at the
        // present buffer and not at the former one.
        EXPECT_EQ(region("r")->text->text, region("r")->text_buf);
        EXPECT_EQ(region("r")->text->colour[BGRA_RED], 255);
        EXPECT_TRUE(region("r")->gui_flags & GF_REDRAW);
        // The kill frees the name r for the next row's region, and the manager's update then
        // disposes of the object itself.
        send_message0(r, gui_sel.kill);
        send_message0(manager, gui_sel.update);
    }
}

TEST_F(RegionTest, TextIsPlacedInTheSurfaceAndNotDrawnWhileGreyed)
{
    load("Probe f ( ) sRegion r ( :area 100 50 60 20 :font f :text 10 5 Hi_you )");
    const int32_t r = named("r");
    // The part starts at 4,2 inside the region, is 20 by 10 in size and goes to 7,3 on the
    // surface.
    gui_draw_part part{r, 4, 2, 20, 10, 7, 3, 0, 0};
    // Each pass is sent once, yet a single text line is expected, so the text belongs to one pass
    // alone. Its place is 10 - 4 + 7 = 13 across and 5 - 2 + 3 = 6 down. The width handed to the
    // font is what remains right of the text's start, 60 - 10 = 50.
    for (int32_t pass = GUI_PASS_FIRST; pass <= GUI_PASS_LAST; ++pass)
        send_message2(r, gui_sel.GUI_draw_gui, reinterpret_cast<intptr_t>(&part), pass);
    EXPECT_EQ(probe_lines({"GUI_draw_text"}),
              (std::vector<std::string>{"f.GUI_draw_text | 'Hi you' at 13,6 in 100,50 50x20 colour 255,255,255,255"}));
    probe_clear();
    send_message1(r, gui_sel.GUI_grayed, 1);
    send_message2(r, gui_sel.GUI_draw_gui, reinterpret_cast<intptr_t>(&part), GUI_PASS_TEXTS);
    EXPECT_TRUE(probe_lines({"GUI_draw_text"}).empty());
}

TEST_F(RegionTest, FocusShowsTheCursorAndTheTipAndUnfocusTakesThemBack)
{
    load(
        "Probe mouse ( ) Probe c ( ) Probe t ( ) Probe p ( ) "
        "sRegion r ( :area 0 0 1 1 :cursor c :tip t Press_here :Focus 1 0 note0 p :UnFocus 1 1 note1 p 0 )");
    // The region asks its manager for the mouse, and this answer makes it send its cursor to the
    // probe of that name.
    probe_answer(manager, "GUI_get_mouse", named("mouse"));
    const int32_t r = named("r");
    probe_clear();
    // Focus sets the cursor, runs the actions and then shows the tip. Unfocus keeps that order but
    // sends 0 for the cursor and an empty tip, which withdraws both.
    send_message0(r, gui_sel.GUI_focus);
    send_message0(r, gui_sel.GUI_unfocus);
    EXPECT_EQ(probe_lines({"GUI_set_cursor", "note0", "note1", "GUI_tip"}),
              (std::vector<std::string>{"mouse.GUI_set_cursor " + std::to_string(named("c")), "p.note0",
                                        "t.GUI_tip " + std::to_string(r) + " | 'Press here'", "mouse.GUI_set_cursor 0",
                                        "p.note1 0", "t.GUI_tip 0 | no text"}));
    send_message1(r, gui_sel.GUI_active, 0);
    // An inactive region answers focus with 0, but the focused flag is still set, so the region
    // remembers where the pointer is.
    EXPECT_EQ(send_message0(r, gui_sel.GUI_focus), 0);
    EXPECT_TRUE(region("r")->gui_flags & GF_FOCUSED);
}

TEST_F(RegionTest, KillTakesTheChildrenAlongAndLeavesTheParent)
{
    load("sRegion s ( :area 0 0 9 9 ) sRegion a ( :area 0 0 1 1 :parent s ) sRegion a1 ( :area 0 0 1 1 :parent a )");
    // The ids are read first, because after the kill the names no longer lead to the objects.
    const int32_t a = named("a");
    const int32_t a1 = named("a1");
    // The kill takes the names of the region and its child away at once. The instances live on
    // until the manager's update, so code that still holds one during this pass does not lose it.
    send_message0(a, gui_sel.kill);
    EXPECT_EQ(named("a"), 0);
    EXPECT_EQ(named("a1"), 0);
    send_message0(manager, gui_sel.update);
    EXPECT_EQ(object_instance(a), nullptr);
    EXPECT_EQ(object_instance(a1), nullptr);
    // The parent is not told at the time of the kill. It drops its dead child at its own update,
    // and an emptied list is null.
    send_message0(named("s"), gui_sel.update);
    EXPECT_EQ(region("s")->children, nullptr);
}

TEST_F(RegionTest, EnableAndDisableRunTheirActionsOnlyOnAChange)
{
    load("Probe p ( ) sRegion r ( :area 0 0 1 1 :Enable 1 1 note1 p 1 :Disable 1 1 note1 p 2 )");
    const int32_t r = named("r");
    // A region starts out enabled, so this changes nothing, returns 0 and runs no actions.
    EXPECT_EQ(send_message0(r, gui_sel.GUI_enable), 0);
    EXPECT_EQ(send_message0(r, gui_sel.GUI_disable), r);
    EXPECT_EQ(send_message0(r, gui_sel.GUI_disable), 0);
    EXPECT_EQ(send_message0(r, gui_sel.GUI_enable), r);
    // The disable actions run while still enabled; the enable actions once enabled.
    EXPECT_EQ(probe_lines({"note1"}), (std::vector<std::string>{"p.note1 2", "p.note1 1"}));
}

// Painting on a real software screen: pass 2 hands the graphic the render target.
class RegionScreen : public GuiScreenTest {};

TEST_F(RegionScreen, TheImagePassHandsTheGraphicTheRenderTarget)
{
    load("Probe pic ( ) sRegion r ( :area 10 10 8 4 :graphic pic )");
    sSurface* const surface = memory_surface(16, 8);
    // The probe will fill the part it is given with this pixel value, so the test can tell painted
    // pixels from the zero ones around them.
    probe_paint(named("pic"), 0xF800);
    // render_target is a global that other code uses too. It is exchanged for the small surface
    // only around the draw message and then put back.
    sSurface* const previous = render_target;
    render_target = surface;
    // The part is 3 by 2, taken from 2,1 in the region and put at 5,4 on the surface.
    gui_draw_part part{named("r"), 2, 1, 3, 2, 5, 4, 0, 0};
    send_message2(named("r"), gui_sel.GUI_draw_gui, reinterpret_cast<intptr_t>(&part), GUI_PASS_IMAGES);
    render_target = previous;
    const std::vector<uint16_t> pixels = pixels_of(surface);
    int painted = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            // The part reaches from x 5 to 7 and from y 4 to 5, which makes 3 * 2 = 6 pixels. The
            // count after the loop makes sure that the whole part lay on the surface.
            const bool inside = x >= 5 && x < 8 && y >= 4 && y < 6;
            EXPECT_EQ(pixels[static_cast<size_t>(y) * 16 + x], inside ? 0xF800 : 0) << x << "," << y;
            painted += inside;
        }
    EXPECT_EQ(painted, 6);
    EXPECT_EQ(probe_lines({"GUI_set_surface"}),
              (std::vector<std::string>{"pic.GUI_set_surface | render target part 2,1 3x2 at 5,4"}));
}
}  // namespace
