// sCursor: its graphic loaded as soon as it is read, the hot spot it reports, and a default cursor
// registering itself with the manager's mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widgets/widget_fixture.h"

namespace {
using CursorTest = WidgetTest;

TEST_F(CursorTest, LoadsItsGraphicAtOnceAndReportsItsHotSpot)
{
    make_probe("arrow");
    load("sCursor c ( :area 0 0 16 16 :graphic arrow :hotx 3 :hoty 5 )");
    const std::string id = std::to_string(named("c"));
    EXPECT_EQ(probe_lines({"GUI_graphic_load"}), std::vector<std::string>{"arrow.GUI_graphic_load " + id});
    int32_t hot[4] = {9, 9, 9, 9};
    EXPECT_EQ(send("c", "GUI_get_hot_area", reinterpret_cast<intptr_t>(hot)), named("c"));
    EXPECT_EQ((std::vector<int32_t>(hot, hot + 4)), (std::vector<int32_t>{3, 5, 0, 0}));
}

TEST_F(CursorTest, ADefaultCursorRegistersWithTheMouseWhenItGetsItsManager)
{
    const int32_t mouse = make_probe("pointer");
    send_message1(manager, getsym("GUI_set_mouse"), mouse);
    make_probe("arrow");
    load("sCursor plain ( :area 0 0 16 16 :graphic arrow ) sCursor c ( :area 0 0 16 16 :graphic arrow :default )");
    EXPECT_EQ(probe_lines({"GUI_set_def_cursor"}),
              std::vector<std::string>{"pointer.GUI_set_def_cursor " + std::to_string(named("c"))});
}
}  // namespace
