// Test bench of the drag-and-drop screens: the real GUI manager and mouse on the GUI bench's headless
// screen, the widget classes and the game's screen classes, drop targets that log the drag protocol,
// probe graphics that log the files they are told to show, and the campaign state put back per test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/input/mouse.h"
#include "engine/objects/object.h"
#include "game/arcade/optionset.h"
#include "game/screens/cshrink.h"
#include "game/screens/drag.h"
#include "game/screens/drop.h"
#include "game/screens/huddrag.h"
#include "game/screens/rdalloc.h"
#include "game/screens/weapdrp.h"
#include "game/screens/weapgrp.h"
#include "game/screens/wsoonoff.h"
#include "game/shell/controller.h"
#include "game/shell/guiport.h"
#include "game/strategy/planets.h"
#include "game/texts/guitext.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game/utils/loadout.h"
#include "game/utils/readdata.h"
#include "game/utils/setpaths.h"
#include "gui/bench/gui_bench.h"
#include "gui/core/guievent.h"
#include "gui/core/guisel.h"
#include "gui/region/region.h"
#include "gui/widgets/widgets.h"
#include "platform/core/vfs.h"

namespace drag_bench {

// What the drop targets and probe graphics heard, as "name selector [argument name]" lines.
inline std::vector<std::string>& heard()
{
    // A function-local static in an inline function is one object for the whole program, so the
    // plain handler functions below and the fixture in any test file share this log. It outlives a
    // single test, which is why SetUp and TearDown both clear it.
    static std::vector<std::string> lines;
    return lines;
}
// What a target answers to can_drop (default 1) and drop (default its id).
inline std::map<int32_t, int32_t>& can_drop_answers()
{
    // Keyed by object id, so a test fills it after load() has created the target, as in
    // can_drop_answers()[named("B")] = 0.
    static std::map<int32_t, int32_t> answers;
    return answers;
}

inline std::string name_of(intptr_t id)
{
    // Id 0 means no object and gives "none" without asking for a name, so a drop without an item
    // still logs a readable line.
    return id ? std::string(gui_object_name(static_cast<int32_t>(id))) : std::string("none");
}

inline int32_t target_can_drop(int32_t id, intptr_t, intptr_t, intptr_t)
{
    // The question is logged before the answer is looked up, so a refused can_drop shows in the
    // log just as an accepted one does.
    heard().push_back(name_of(id) + " can_drop");
    const auto found = can_drop_answers().find(id);
    return found == can_drop_answers().end() ? 1 : found->second;
}
inline int32_t target_lost_drop(int32_t id, intptr_t, intptr_t, intptr_t)
{
    heard().push_back(name_of(id) + " lost_drop");
    return 1;
}
inline int32_t target_drop(int32_t id, intptr_t item, intptr_t, intptr_t)
{
    heard().push_back(name_of(id) + " drop " + name_of(item));
    // The target's own id is a non-zero result, which tells the sender that the drop was taken.
    return id;
}
inline int32_t graphic_reload(int32_t id, intptr_t, intptr_t file, intptr_t)
{
    // The file name arrives as a pointer in an integer argument. It is copied into the log at
    // once, so the log does not depend on how long the sender keeps the string.
    heard().push_back(name_of(id) + " reload " + (file ? reinterpret_cast<const char*>(file) : "none"));
    return id;
}
inline int32_t graphic_play(int32_t id, intptr_t from, intptr_t to, intptr_t)
{
    heard().push_back(name_of(id) + " play " + std::to_string(from) + " " + std::to_string(to));
    return id;
}

}  // namespace drag_bench

// Base fixture of the drag-and-drop tests. A derived SetUp calls this one first and then loads its
// own records, because the classes named in those records must be declared by then. Tests drive
// the screen with post() for the whole mouse path, or with send() and event() for one object
// alone.
class DragScreenTest : public GuiScreenTest {
protected:
    // The Win32 values of WM_MOUSEMOVE, WM_LBUTTONDOWN and WM_LBUTTONUP, as mouse_queue_message
    // takes them.
    static constexpr uint32_t MOVE = 0x200, LDOWN = 0x201, LUP = 0x202;

    // Set in the constructor because GoogleTest calls SetUp afterwards, so the base SetUp already
    // finds the choice made.
    DragScreenTest() { real_manager = true; }

    void SetUp() override
    {
        GuiScreenTest::SetUp();
        // Cleared before reset_campaign(), which frees any path it finds here; SetUp starts from
        // no path and frees none.
        language_path = nullptr;
        reset_campaign();
        // A failed ASSERT leaves SetUp at once, so none of the screen classes below is declared on
        // top of a missing widget set.
        ASSERT_EQ(widgets_register(), 1);
        drag_declare_class();
        hud_drag_declare_class();
        drop_declare_class();
        r_d_onoff_declare_class();
        r_d_group_declare_class();
        wsoonoff_declare_class();
        weap_drp_declare_class();
        c_shrink_declare_class();
        weap_grp_declare_class();
        // Target derives from region_class and keeps its instance size, so it adds methods but no
        // fields. Records can therefore give it the same :area, :parent and :active_area as a
        // plain region.
        class_record* const target = new_class(sizeof(class_record), "Target", sizeof(region_instance), region_class);
        // The number counts the receiver together with the arguments: can_drop has only the id and
        // gives 1, drop adds the item and gives 2.
        declare_method(target, "can_drop", 1, drag_bench::target_can_drop);
        declare_method(target, "lost_drop", 1, drag_bench::target_lost_drop);
        declare_method(target, "drop", 2, drag_bench::target_drop);
        declare_method(probe_class, "GUI_graphic_reload_file", 3, drag_bench::graphic_reload);
        declare_method(probe_class, "GUI_graphic_play", 3, drag_bench::graphic_play);
        // The manager exists only after the base SetUp, so the port is set here; TearDown sets it
        // back to 0 before the base takes the manager down.
        guiport_set_manager(manager);
        drag_bench::heard().clear();
        drag_bench::can_drop_answers().clear();
    }

    void TearDown() override
    {
        guiport_set_manager(0);
        drag_bench::heard().clear();
        drag_bench::can_drop_answers().clear();
        reset_campaign();
        GuiScreenTest::TearDown();
    }

    // Used on both sides of a test, so neither an earlier test nor this one leaves campaign data
    // behind. Zeroed bytes are not an empty HUD: a slot then reads as type 0, while an empty one
    // holds -1, so tests of the slots fill them in themselves.
    static void reset_campaign()
    {
        std::memset(campaign_state, 0, sizeof campaign_state);
        for (wso_record& crew : wso_table)
            crew = wso_record{};
        for (weapon_record& weapon : weapon_table)
            weapon = weapon_record{};
        for (player_ship_record& ship : player_ships)
            ship = player_ship_record{};
        loadout_tidyup();
        crew_texts_free();
        weapon_descriptions_free();
        previous_ship_type = 0;
        guitext_free();
        planets_tidyup();
        research_all_complete = 0;
        option_set = 1;
        option_flags = 0;
        if (language_path)
            fileio_free_path(language_path);
        // Set to null after the free, so the next reset_campaign() does not free the same path
        // twice.
        language_path = nullptr;
    }

    // The bench's temporary folder as the language folder.
    void use_temp_as_language_folder() const
    {
        // The path gets its closing backslash here. Since language_path is a global, the method
        // can be const, and reset_campaign() in TearDown frees what is defined here.
        language_path = fileio_define_path((vfs_windows_path(temp.c_str()) + "\\").c_str(), nullptr);
    }

    // Makes the screen S current and enters it.
    void show(const char* screen)
    {
        // The screen is activated and made current before it is entered, and one frame runs so
        // that a test starts from a settled screen.
        send_message1(manager, gui_sel.activate, named(screen));
        send_message1(manager, gui_sel.GUI_set_current_screen, named(screen));
        send_message0(named(screen), gui_sel.GUI_enter);
        frame();
    }

    struct Message {
        uint32_t message;
        uint16_t x, y;
    };
    // The whole list is queued before the first frame runs, so a test sees only the state after
    // the last message. To look at a drag in progress, post the press on its own and the rest in a
    // second call.
    void post(const std::vector<Message>& messages)
    {
        for (const Message& m : messages)
            mouse_queue_message(m.message, m.x, m.y);
        frame();
        frame();
    }

    static int32_t send(const char* name, const char* selector) { return send_message0(named(name), getsym(selector)); }
    static int32_t send(const char* name, const char* selector, intptr_t value)
    {
        return send_message1(named(name), getsym(selector), value);
    }
    // Offers an input event to the region as the mouse does.
    static int32_t event(const char* name, int32_t code, int32_t x, int32_t y)
    {
        // The event lives on the stack and is valid only during this send. It goes straight to the
        // named region and past the mouse queue, so no other region hears of it.
        gui_event e{code, x, y, 0};
        return send_message1(named(name), gui_sel.GUI_handle_event, reinterpret_cast<intptr_t>(&e));
    }
    static int32_t dummy(const char* name) { return region_of(named(name))->dummy; }
    static const char* text(const char* name)
    {
        // A region without text gives "" in place of null, so the result can be compared or turned
        // into a string directly.
        const char* const t = region_get_text(named(name));
        return t ? t : "";
    }

    // Returns a copy, so a list kept by a test stays as it was after clear_heard().
    static std::vector<std::string> heard() { return drag_bench::heard(); }
    static void clear_heard() { drag_bench::heard().clear(); }
};
