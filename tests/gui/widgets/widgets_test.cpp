// Widget registration: the sixteen classes with their parents, objects of each, and the arity check
// that stops at a selector declared twice with different arities.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "test_support.h"
#include "widgets/widget_fixture.h"

namespace {
struct ClassRow {
    const char* name;
    const char* parent;
};
constexpr ClassRow widget_classes[] = {
    {"Bitmap", "Graphic"},      {"Animation", "Graphic"}, {"Group", "sRegion"},        {"Scroller", "sRegion"},
    {"sCursor", "sRegion"},     {"Screen", "sRegion"},    {"sButton", "sRegion"},      {"OnOff", "sButton"},
    {"State3", "sButton"},      {"TextEntry", "sButton"}, {"GUI_video", "Graphic"},    {"sListBox", "sButton"},
    {"Sim_config", "Gui_Base"}, {"PopUp", "sRegion"},     {"Video_player", "sRegion"}, {"PSound", "Sound"},
};

using WidgetsRegister = WidgetTest;

TEST_F(WidgetsRegister, DeclaresTheSixteenClassesUnderTheirParents)
{
    for (const ClassRow& row : widget_classes) {
        SCOPED_TRACE(row.name);
        const class_record* const klass = find_class(row.name);
        ASSERT_NE(klass, nullptr);
        EXPECT_EQ(klass->parent, find_class(row.parent));
        // Every class makes objects and deletes them with its parent's or its own handlers.
        const int32_t id = new_object(const_cast<class_record*>(klass));
        ASSERT_NE(id, 0);
        EXPECT_NE(object_instance(id), nullptr);
        delete_object(id);
    }
}

struct Clash {
    const char* selector;
    int32_t arity;
};

void PrintTo(const Clash& clash, std::ostream* out) { *out << clash.selector << "/" << clash.arity; }

class WidgetsArityClash : public WidgetTest, public testing::WithParamInterface<Clash> {};

// The widget selectors are declared with one arity each; a class that binds one with another stops.
TEST_P(WidgetsArityClash, ASelectorDeclaredWithAnotherArityStops)
{
    const Clash clash = GetParam();
    class_record* const klass =
        new_class(sizeof(class_record), "Clash", sizeof(gui_base_instance), find_class("Gui_Base"));
    const std::string message = expect_exit([&] { declare_method(klass, clash.selector, clash.arity, nullptr); });
    EXPECT_NE(message.find("Inconsistent method declaration"), std::string::npos) << message;
    EXPECT_NE(message.find(clash.selector), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(Selectors, WidgetsArityClash,
                         testing::Values(Clash{"GUI_on", 2}, Clash{"GUI_im_on", 1}, Clash{"GUI_max_on", 1},
                                         Clash{"GUI_previous", 2}, Clash{"GUI_show", 1}, Clash{"GUI_get_hot_area", 1}));
}  // namespace
