// Widget tests: the GUI bench with a real manager, the engine's GUI classes and the widget classes.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "gui/bench/gui_bench.h"
#include "gui/core/guibase.h"
#include "gui/core/guievent.h"
#include "gui/core/guisel.h"
#include "gui/widgets/widgets.h"

class WidgetTest : public GuiTest {
protected:
    WidgetTest() { real_manager = true; }

    void SetUp() override
    {
        GuiTest::SetUp();
        ASSERT_EQ(widgets_register(), 1);
    }

    static int32_t send(const char* name, const char* selector) { return send_message0(named(name), getsym(selector)); }
    static int32_t send(const char* name, const char* selector, intptr_t value)
    {
        return send_message1(named(name), getsym(selector), value);
    }

    // Offers an input event to the region as the mouse does; what GUI_handle_event answers.
    static int32_t event(const char* name, int32_t code, int32_t x, int32_t y)
    {
        gui_event e{code, x, y, 0};
        return send_message1(named(name), gui_sel.GUI_handle_event, reinterpret_cast<intptr_t>(&e));
    }

    static uint32_t flags(const char* name) { return static_cast<uint32_t>(send(name, "GUI_state")); }
    static bool entered(const char* name) { return (flags(name) & GF_ENTERED) != 0; }
    int32_t current_screen() const { return send_message0(manager, gui_sel.GUI_get_current_screen); }
};
