// Screen and PopUp: entry and exit sequences as probe logs, widgets files loaded and killed (and
// loaded again with the fonts, sounds and inner objects of the first load still there), delayed
// loading, pop-ups over screens, a screen entered from a pop-up, and GUI_previous.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/objects/objtable.h"
#include "gui/core/database.h"
#include "gui/region/region.h"
#include "gui/widgets/screen.h"
#include "test_support.h"
#include "widgets/widget_fixture.h"

namespace {
// A font of one glyph, made with the font tool.
constexpr char one_glyph_font[] = R"({"flags": 2, "spacing": 1, "line_gap": 2, "glyphs": [
  {"code": 65, "rows": ["###", "#.#", "###", "#.#", "#.#"]}]})";

// Actions that log the region's number on entry (n) and exit (n + 1).
std::string logged(int n)
{
    return " :Enter 1 1 note1 log " + std::to_string(n) + " :Exit 1 1 note1 log " + std::to_string(n + 1) + " ";
}

class ScreenFlowTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        make_probe("log");
        write_file("small.json", one_glyph_font);
        const std::string command = "/usr/bin/python3 " + source_path("tools/make_ufn.py") + " json " +
                                    (temp / "small.json").string() + " " + (temp / "small.ufn").string();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        // A's widgets file: a font, a sound, a button with an inner sound, and a region with an inner
        // graphic; only the two regions are the screen's children.
        write_file("a.scr", script("Font af ( :file small ) "
                                   "Sound as ( :file none.wav ) "
                                   "sButton wa ( :area 0 0 5 5 :parent A" +
                                   logged(10) +
                                   ":focus_sound Sound is ( :file none.wav ) ) "
                                   "sRegion wb ( :area 5 0 5 5 :parent A" +
                                   logged(20) + ":graphic Probe ig ( ) )"));
        write_file("b.scr", script("sRegion wc ( :area 0 0 5 5 :parent B" + logged(30) + ")"));
        load("Screen A ( :area 0 0 64 48 :widgets a.scr" + logged(1) +
                 ") "
                 "Screen B ( :area 0 0 64 48 :widgets b.scr" +
                 logged(3) +
                 ") "
                 "PopUp P ( :area 10 10 20 20 :easy_close" +
                 logged(7) +
                 ") "
                 "sRegion pc ( :area 12 12 4 4 :active_area :parent P )",
             "screens.scr");
    }

    static std::vector<std::string> logs()
    {
        std::vector<std::string> out;
        for (const ProbeCall& call : probe_log())
            if (call.selector == "note1")
                out.push_back(std::to_string(call.args[0]));
        return out;
    }

    bool active(const char* name) const { return database_is_active(manager, named(name)) != 0; }
    static bool inactive(const char* name) { return (flags(name) & GF_INACTIVE) != 0; }
    int32_t members_named(const char* name) const
    {
        int32_t count = 0;
        for (const int32_t id : database_member_ids(manager))
            count += id == named(name) ? 1 : 0;
        return count;
    }
};

TEST_F(ScreenFlowTest, EnteringAScreenLoadsItsWidgetsAndLeavesThePreviousOne)
{
    EXPECT_EQ(send("A", "GUI_enter"), named("A"));
    EXPECT_EQ(logs(), (std::vector<std::string>{"1", "10", "20"}));
    EXPECT_EQ(current_screen(), named("A"));
    EXPECT_TRUE(active("A"));
    EXPECT_TRUE(entered("A") && entered("wa") && entered("wb"));
    // Entering it again does nothing.
    probe_clear();
    EXPECT_EQ(send("A", "GUI_enter"), 0);
    EXPECT_TRUE(logs().empty());

    // B becomes current, then A leaves (its widgets first), then B's regions are entered.
    const int32_t wa = named("wa");
    EXPECT_EQ(send("B", "GUI_enter"), named("B"));
    EXPECT_EQ(logs(), (std::vector<std::string>{"11", "21", "2", "3", "30"}));
    EXPECT_EQ(current_screen(), named("B"));
    EXPECT_FALSE(active("A"));
    EXPECT_FALSE(entered("A"));
    // A's widgets are killed and their names free; the objects that are not its children stay.
    EXPECT_EQ(named("wa"), 0);
    EXPECT_EQ(named("wb"), 0);
    EXPECT_NE(object_instance(wa), nullptr);  // deleted at the manager's next update
    EXPECT_EQ(region_of(named("A"))->children, nullptr);
    for (const char* kept : {"af", "as", "is", "ig"})
        EXPECT_NE(named(kept), 0) << kept;
}

TEST_F(ScreenFlowTest, AScreenEnteredTwiceLoadsItsWidgetsFileAgainAndKeepsWhatIsStillThere)
{
    send("A", "GUI_enter");
    const std::vector<int32_t> first = {named("af"), named("as"), named("is"), named("ig")};
    send("B", "GUI_enter");
    send_message0(manager, gui_sel.update);  // the killed widgets are deleted
    probe_clear();
    EXPECT_EQ(send("A", "GUI_enter"), named("A"));
    EXPECT_EQ(logs(), (std::vector<std::string>{"31", "4", "1", "10", "20"}));
    EXPECT_EQ((std::vector<int32_t>{named("af"), named("as"), named("is"), named("ig")}), first);
    EXPECT_TRUE(entered("wa") && entered("wb"));
    // The kept objects are the manager's once, and the new regions use them.
    for (const char* kept : {"af", "as", "is", "ig"})
        EXPECT_EQ(members_named(kept), 1) << kept;
    EXPECT_EQ(gui_ref_id(region_of(named("wb"))->graphic), named("ig"));
    // And a third time after a plain exit.
    send("A", "GUI_exit");
    send("B", "GUI_enter");
    EXPECT_EQ(send("A", "GUI_enter"), named("A"));
    EXPECT_EQ((std::vector<int32_t>{named("af"), named("as"), named("is"), named("ig")}), first);
}

TEST_F(ScreenFlowTest, ANameHeldByAnObjectOfAnotherClassStillStops)
{
    write_file("clash.scr", script("Sound af ( :file none.wav )"));
    send("A", "GUI_enter");
    const std::string top =
        expect_exit([&] { send_message2(manager, getsym("GUI_load"), reinterpret_cast<intptr_t>("clash.scr"), 0); });
    EXPECT_NE(top.find("reserved object id already in use"), std::string::npos) << top;
}

TEST_F(ScreenFlowTest, AnInnerObjectOfANameHeldByAnotherClassStillStops)
{
    make_probe("q");
    write_file("inner.scr", script("sRegion r ( :area 0 0 1 1 :graphic Font q ( :file small ) )"));
    const std::string inner =
        expect_exit([&] { send_message2(manager, getsym("GUI_load"), reinterpret_cast<intptr_t>("inner.scr"), 0); });
    EXPECT_NE(inner.find("reserved object id already in use"), std::string::npos) << inner;
}

TEST_F(ScreenFlowTest, KeptWidgetsAreLoadedWithTheManagerAndStayAcrossExits)
{
    write_file("k.scr", script("sRegion wk ( :area 0 0 5 5 :parent K" + logged(40) + ")"));
    load("Screen K ( :area 0 0 64 48 :widgets k.scr :load_widgets" + logged(5) + ")", "k_screen.scr");
    const int32_t wk = named("wk");
    ASSERT_NE(wk, 0);
    send("K", "GUI_enter");
    send("B", "GUI_enter");
    send("K", "GUI_enter");
    EXPECT_EQ(named("wk"), wk);
    EXPECT_TRUE(entered("wk"));
    EXPECT_EQ(logs(), (std::vector<std::string>{"5", "40", "41", "6", "3", "30", "31", "4", "5", "40"}));
}

TEST_F(ScreenFlowTest, ADelayedScreenIsCurrentAtOnceAndEntersAtTheSecondUpdate)
{
    write_file("d.scr", script("sRegion wd ( :area 0 0 5 5 :parent D" + logged(50) + ")"));
    load("Screen D ( :area 0 0 64 48 :widgets d.scr :delay_load" + logged(60) + ")", "d_screen.scr");
    send("A", "GUI_enter");
    probe_clear();
    EXPECT_EQ(send("D", "GUI_enter"), named("D"));
    EXPECT_EQ(current_screen(), named("D"));
    EXPECT_EQ(logs(), (std::vector<std::string>{"11", "21", "2"}));
    EXPECT_EQ(named("wd"), 0);
    EXPECT_FALSE(entered("D"));
    send("D", "update");
    EXPECT_EQ(named("wd"), 0);
    EXPECT_FALSE(entered("D"));
    send("D", "update");
    EXPECT_NE(named("wd"), 0);
    EXPECT_TRUE(entered("D") && entered("wd"));
    EXPECT_EQ(logs(), (std::vector<std::string>{"11", "21", "2", "60", "50"}));
    EXPECT_TRUE(flags("D") & GF_REDRAW);
}

TEST_F(ScreenFlowTest, APopUpLiesOverTheScreenAndGivesItBackWhenClosed)
{
    send("A", "GUI_enter");
    probe_clear();
    EXPECT_EQ(send("P", "GUI_enter"), named("P"));
    EXPECT_EQ(logs(), (std::vector<std::string>{"7"}));
    EXPECT_EQ(current_screen(), named("P"));
    EXPECT_TRUE(active("P") && active("A"));
    EXPECT_TRUE(entered("A"));
    EXPECT_TRUE(inactive("A"));
    EXPECT_TRUE(flags("P") & GF_OWN_LAYER);
    // The screen below takes no events while the pop-up is shown.
    EXPECT_EQ(event("A", GUI_EV_MLBUTTONDOWN, 1, 1), 0);

    send("P", "GUI_exit");
    EXPECT_EQ(logs(), (std::vector<std::string>{"7", "8"}));
    EXPECT_EQ(current_screen(), named("A"));
    EXPECT_FALSE(active("P"));
    EXPECT_FALSE(inactive("A"));
    EXPECT_TRUE(entered("A"));
}

TEST_F(ScreenFlowTest, AnEasyClosePopUpClosesOnAReleaseOutsideItsChildrenAndItself)
{
    send("A", "GUI_enter");
    send("P", "GUI_enter");
    // On its child: taken, stays open.
    EXPECT_EQ(event("P", GUI_EV_MLBUTTONUP, 13, 13), named("pc"));
    EXPECT_TRUE(entered("P"));
    // A press outside does not close it; a right release outside does.
    event("P", GUI_EV_MLBUTTONDOWN, 50, 40);
    EXPECT_TRUE(entered("P"));
    EXPECT_EQ(event("P", GUI_EV_MRBUTTONUP, 50, 40), 0);
    EXPECT_FALSE(entered("P"));
    EXPECT_EQ(current_screen(), named("A"));
}

TEST_F(ScreenFlowTest, AScreenEnteredFromAPopUpStaysCurrentAndTheScreenBelowLeaves)
{
    send("A", "GUI_enter");
    send("P", "GUI_enter");
    probe_clear();
    EXPECT_EQ(send("B", "GUI_enter"), named("B"));
    EXPECT_EQ(logs(), (std::vector<std::string>{"8", "11", "21", "2", "3", "30"}));
    EXPECT_EQ(current_screen(), named("B"));
    EXPECT_TRUE(active("B"));
    EXPECT_FALSE(active("P"));
    EXPECT_FALSE(active("A"));
    EXPECT_FALSE(entered("A"));
    EXPECT_FALSE(inactive("A"));
    // B takes the input.
    load("sRegion bb ( :area 40 40 5 5 :active_area :parent B )", "bb.scr");
    EXPECT_EQ(event("B", GUI_EV_MLBUTTONDOWN, 41, 41), named("bb"));
    // A can be entered again later.
    EXPECT_EQ(send("A", "GUI_enter"), named("A"));
    EXPECT_EQ(current_screen(), named("A"));
}

TEST_F(ScreenFlowTest, PreviousEntersTheScreenThatWasCurrentBefore)
{
    EXPECT_EQ(send("B", "GUI_previous"), named("B"));  // never entered: nothing
    EXPECT_EQ(current_screen(), 0);
    send("A", "GUI_enter");
    send("B", "GUI_enter");
    send("B", "GUI_previous");
    EXPECT_EQ(current_screen(), named("A"));
    EXPECT_TRUE(entered("A"));
    EXPECT_FALSE(entered("B"));
}

TEST_F(ScreenFlowTest, ShowFocusesOrUnfocusesEveryChild)
{
    send("A", "GUI_enter");
    send("A", "GUI_show", 1);
    EXPECT_TRUE((flags("wa") & GF_FOCUSED) && (flags("wb") & GF_FOCUSED));
    send("A", "GUI_show", 0);
    EXPECT_FALSE((flags("wa") & GF_FOCUSED) || (flags("wb") & GF_FOCUSED));
}

TEST_F(ScreenFlowTest, WidgetsFileNamesLongerThanFifteenCharactersAreKept)
{
    write_file("a_long_widgets_name.scr", script("sRegion wl ( :area 0 0 5 5 :parent L )"));
    load("Screen L ( :area 0 0 64 48 :widgets a_long_widgets_name.scr )", "l.scr");
    send("L", "GUI_enter");
    EXPECT_TRUE(entered("wl"));
}
}  // namespace
