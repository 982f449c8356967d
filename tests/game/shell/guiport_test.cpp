// The GUI port: by-name sends through a real GUI manager, and the fake that tests put in its place.
#include <gtest/gtest.h>

#include <string>

#include "fake_guiport.h"
#include "game/shell/guiport.h"
#include "gui/bench/gui_bench.h"
#include "gui/widgets/widgets.h"
#include "test_support.h"

namespace {

class GuiPortTest : public GuiTest {
protected:
    // Set in the constructor so that it already holds when SetUp runs.
    GuiPortTest() { real_manager = true; }

    void SetUp() override
    {
        GuiTest::SetUp();
        ASSERT_EQ(widgets_register(), 1);
        // Done after the base has made the manager and the widget classes are registered, as sends
        // by name go through both.
        guiport_set_manager(manager);
    }
    void TearDown() override
    {
        // The port lets go of the manager before the base teardown, so it never points at one that
        // is gone.
        guiport_set_manager(0);
        GuiTest::TearDown();
    }
};

TEST_F(GuiPortTest, ReachesNamedObjectsThroughTheManager)
{
    load("OnOff switch ( :area 0 0 10 10 ) sRegion label ( :area 0 0 40 10 :text_buf 16 :dummy 7 )");
    EXPECT_EQ(gui_object("switch"), named("switch"));
    EXPECT_EQ(gui_is_on("switch"), 0);
    gui_send("switch", "GUI_on");
    EXPECT_NE(gui_is_on("switch"), 0);

    EXPECT_EQ(gui_get_dummy("label"), 7);
    // Setting a text returns the object itself, not a success flag.
    EXPECT_EQ(gui_set_text("label", "Ready"), named("label"));
    EXPECT_EQ(std::string(gui_get_text("label")), "Ready");
}

TEST_F(GuiPortTest, UnknownNamesStopAsTheManagerDoes)
{
    const std::string expected = "A call to an object 'nowhere' was made - this object does not exist";
    EXPECT_EQ(expect_exit([] { gui_send("nowhere", "GUI_is_on"); }), expected);
    EXPECT_EQ(expect_exit([] { gui_start("nowhere"); }), expected);
    EXPECT_EQ(expect_exit([] { gui_get_text("nowhere"); }), expected);

    // The calls above go through the real manager. From here the fake takes its place and must
    // stop with the same text.
    FakeGuiPort fake;
    EXPECT_EQ(expect_exit([] { gui_send2("nowhere", "GUI_set_pos", 1); }), expected);
}

TEST(FakeGuiPort, RecordsCallsAndAnswersScriptedValues)
{
    FakeGuiPort fake;
    fake.add({"list", "name_entry"});
    fake.answer("list", "GUI_get_pos", 3);
    fake.answer_text("name_entry", "GUI_get_text", "Vex");
    EXPECT_EQ(gui_get_pos("list"), 3);
    // Names are numbered from 1 in the order they were added, which leaves 0 for a name not found.
    EXPECT_EQ(gui_object("name_entry"), 2);
    EXPECT_EQ(std::string(gui_get_text("name_entry")), "Vex");
    gui_set_text("name_entry", "Ora");
    EXPECT_EQ(std::string(gui_get_text("name_entry")), "Ora");
    EXPECT_TRUE(fake.was_sent("list", "GUI_get_pos"));
    // The four are the lookup, the first read, the text being set and the second read.
    EXPECT_EQ(fake.calls_to("name_entry").size(), 4u);
}

}  // namespace
