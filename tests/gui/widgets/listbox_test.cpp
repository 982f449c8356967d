// sListBox: adding, flushing, selecting and renaming items, an empty list, selection limits, the
// layout that follows its scroller, clicks on items, drawing, and the script errors that stop.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/base/stop.h"
#include "gui/core/guiref.h"
#include "gui/core/guiresult.h"
#include "gui/widgets/listbox.h"
#include "gui/widgets/scroller.h"
#include "test_support.h"
#include "widgets/widget_fixture.h"

namespace {
class ListBoxTest : public WidgetTest {
protected:
    // List box "lb" at (10, 20) with its inner area at (5, 10), 80 by 100, items 30 high, text indented
    // by (2, 3), the probe "hi" as selected graphic and "fnt" as font; ":Modified" notes to "log". A
    // scroller "sc" when asked.
    listbox_instance* make(const std::string& keys = "", bool with_scroller = false)
    {
        for (const char* probe : {"log", "fnt", "selfnt", "hi"})
            make_probe(probe);
        std::string records;
        if (with_scroller)
            records = "Scroller sc ( :area 200 0 10 100 :start 0 0 :finish 0 90 :max_pos 1 ) ";
        records +=
            "sListBox lb ( :area 10 20 100 120 :active_area :font fnt :Modified 1 0 note0 log "
            ":internal_area 5 10 80 100 :item_height 30 :indent 2 3 " +
            std::string(with_scroller ? ":scroller sc " : "") + keys + " :selected_graphic hi )";
        load(records);
        return listbox_of(named("lb"));
    }

    static int32_t add(const char* text) { return send("lb", "GUI_add_item", reinterpret_cast<intptr_t>(text)); }
    static std::string text()
    {
        const char* const t = static_cast<const char*>(gui_send_for_pointer(named("lb"), gui_sel.GUI_get_text));
        return t ? t : "(none)";
    }
    static size_t modified() { return probe_lines({"note0"}).size(); }
    static void update() { send_message0(named("lb"), gui_sel.update); }

    // The visible items as "index:x,y,w,h" in list order.
    static std::string visible(const listbox_instance* l)
    {
        std::ostringstream out;
        for (int32_t i = 0; listbox_item* const item = listbox_item_at(l, i); ++i)
            if (item->visible)
                out << (out.tellp() > 0 ? " " : "") << item->index << ":" << item->x << "," << item->y << "," << item->w
                    << "," << item->h;
        return out.str();
    }
};

// Each step: an operation, what it answers, then the selection, the selected text and the number of
// times ":Modified" ran so far.
TEST_F(ListBoxTest, AddingSelectingAndFlushing)
{
    struct Step {
        const char* op;
        const char* text;
        intptr_t number;
        int32_t answer;
        int32_t selected;
        const char* selected_text;
        size_t modified;
    } const steps[] = {
        {"get_pos", nullptr, 0, 0, 0, " ", 0},   // a new list box: no items, nothing to show
        {"set_pos", nullptr, 0, -1, 0, " ", 0},  // without items: no change, no actions
        {"add", "", 0, -1, 0, " ", 0},
        {"add", "alpha", 0, 0, 0, "alpha", 0},
        {"add", "beta", 0, 1, 0, "alpha", 0},
        {"add", "gamma", 0, 2, 0, "alpha", 0},
        {"set_pos", nullptr, 3, -1, 0, "alpha", 0},  // past the end
        {"set_pos", nullptr, -1, -1, 0, "alpha", 0},
        {"set_pos", nullptr, 2, -1, 2, "gamma", 1},
        {"set_pos", nullptr, 2, -1, 2, "gamma", 2},  // the same index runs the actions again
        {"set_pos_quiet", nullptr, 1, -1, 1, "beta", 2},
        {"set_text", "delta", 0, -1, 1, "delta", 2},
        {"set_text", "", 0, -1, 1, "delta", 2},
        {"flush", nullptr, 0, 1, -1, " ", 2},
        {"set_text", "omega", 0, -1, -1, " ", 2},
        {"set_pos", nullptr, 0, -1, -1, " ", 2},
        {"add", "again", 0, 0, 0, "again", 2},
    };
    make();
    const int32_t id = named("lb");
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.op << " " << (s.text ? s.text : "") << " " << s.number);
        const std::string op = s.op;
        int32_t answer = -1;
        if (op == "add")
            answer = add(s.text);
        else if (op == "flush")
            answer = send("lb", "GUI_flush");
        else if (op == "get_pos")
            answer = send("lb", "GUI_get_pos");
        else if (op == "set_pos")
            send("lb", "GUI_set_pos", s.number);
        else if (op == "set_pos_quiet")
            send_message2(id, getsym("GUI_set_pos_event"), s.number, 0);
        else if (op == "set_text")
            send("lb", "GUI_set_text", reinterpret_cast<intptr_t>(s.text));
        if (s.answer != -1 || op == "add") {
            EXPECT_EQ(answer, s.answer);
        }
        EXPECT_EQ(send("lb", "GUI_get_pos"), s.selected);
        EXPECT_EQ(text(), s.selected_text);
        EXPECT_EQ(modified(), s.modified);
    }
    // Without items GUI_set_pos_event answers 0.
    send("lb", "GUI_flush");
    EXPECT_EQ(send_message2(id, getsym("GUI_set_pos_event"), 0, 1), 0);
}

TEST_F(ListBoxTest, TheScrollerIsNeededFromTheThirdItemOn)
{
    make("", true);
    const int32_t scroller = named("sc");
    for (const auto& [item, enabled, maximum] : std::vector<std::tuple<const char*, bool, int32_t>>{
             {"a", false, 1}, {"b", false, 1}, {"c", true, 2}, {"d", true, 3}}) {
        SCOPED_TRACE(item);
        add(item);
        EXPECT_EQ((flags("sc") & GF_ENABLED) != 0, enabled);
        EXPECT_EQ(scroller_of(scroller)->max_position, maximum);
    }
}

// The items from the first shown down to the inner area's bottom are visible; the first shown follows
// the scroller's position by whole items.
TEST_F(ListBoxTest, LayoutFollowsTheScroller)
{
    struct Case {
        int32_t inner_h, item_h, position, old_top;
        int32_t top;
        const char* visible;
    } const cases[] = {
        {100, 30, 0, 0, 0, "0:5,10,80,30 1:5,40,80,30 2:5,70,80,30 3:5,100,80,30"},
        {100, 30, 6, 0, 4, "4:5,10,80,30 5:5,40,80,30 6:5,70,80,30 7:5,100,80,30"},
        {100, 30, 2, 4, 2, "2:5,10,80,30 3:5,40,80,30 4:5,70,80,30 5:5,100,80,30"},
        {100, 30, 5, 4, 4, "4:5,10,80,30 5:5,40,80,30 6:5,70,80,30 7:5,100,80,30"},
        {90, 30, 3, 0, 1, "1:5,10,80,30 2:5,40,80,30 3:5,70,80,30"},
        {90, 45, 7, 0, 6, "6:5,10,80,45 7:5,55,80,45"},
        // Without an inner height one item counts as shown: the first shown settles on the position.
        {0, 30, 3, 0, 3, ""},
    };
    listbox_instance* const l = make("", true);
    for (const char* item : {"a", "b", "c", "d", "e", "f", "g", "h"})
        add(item);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "inner " << c.inner_h << " item " << c.item_h << " position " << c.position
                                        << " top " << c.old_top);
        l->inner.h = c.inner_h;
        l->item_height = c.item_h;
        l->top = c.old_top;
        send("sc", "GUI_set_pos", c.position);
        l->gui_flags |= GF_REDRAW;
        update();
        EXPECT_EQ(l->top, c.top);
        EXPECT_EQ(visible(l), c.visible);
        // A second frame keeps the first shown where it is.
        update();
        EXPECT_EQ(l->top, c.top);
    }
}

TEST_F(ListBoxTest, AClickSelectsTheItemUnderThePointer)
{
    const listbox_instance* const l = make();
    for (const char* item : {"a", "b", "c", "d", "e"})
        add(item);
    update();
    struct Click {
        int32_t x, y;  // relative to the list box
        int32_t selected;
        size_t modified;
    } const clicks[] = {
        {6, 45, 1, 1},   // item 1
        {84, 45, 1, 1},  // item 1 again: no actions
        {85, 45, 1, 1},  // right of the items
        {6, 9, 1, 1},    // above the first
        {6, 100, 3, 2},  // the fourth item reaches below the inner area
        {6, 10, 0, 3},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        event("lb", GUI_EV_MLBUTTONCLK, 10 + c.x, 20 + c.y);
        EXPECT_EQ(l->selected, c.selected);
        EXPECT_EQ(modified(), c.modified);
    }
    // Other mouse events select nothing.
    event("lb", GUI_EV_MLBUTTONDOWN, 16, 20 + 45);
    event("lb", GUI_EV_MRBUTTONCLK, 16, 20 + 45);
    EXPECT_EQ(l->selected, 0);
}

TEST_F(ListBoxTest, DrawsTheVisibleItemsTheSelectedOneOverItsGraphic)
{
    listbox_instance* const l = make(":font_selected selfnt");
    send_message0(named("lb"), gui_sel.GUI_enter);
    for (const char* item : {"alpha", "beta", "gamma", "delta", "eps"})
        add(item);
    send("lb", "GUI_set_pos", 1);
    update();
    probe_clear();
    // The part: the region's area from (0, 4) down, at (20, 30) in the drawing surface.
    gui_draw_part part{named("lb"), 0, 4, 100, 116, 20, 30, 0, 0};
    send_message2(named("lb"), gui_sel.GUI_draw_gui, reinterpret_cast<intptr_t>(&part), GUI_PASS_TEXTS);
    const std::vector<std::string> expected = {
        "fnt.GUI_draw_text | 'alpha' at 27,39 in 5,10 80x100 colour 255,255,255,255",
        "hi.GUI_set_surface | render target part 0,4 100x116 at 20,30",
        "selfnt.GUI_draw_text | 'beta' at 27,69 in 5,10 80x100 colour 255,255,255,255",
        "fnt.GUI_draw_text | 'gamma' at 27,99 in 5,10 80x100 colour 255,255,255,255",
        "fnt.GUI_draw_text | 'delta' at 27,129 in 5,10 80x100 colour 255,255,255,255",
    };
    EXPECT_EQ(probe_lines({"GUI_draw_text", "GUI_set_surface"}), expected);
    // Greyed: no texts.
    probe_clear();
    l->gui_flags |= GF_GRAYED;
    send_message2(named("lb"), gui_sel.GUI_draw_gui, reinterpret_cast<intptr_t>(&part), GUI_PASS_TEXTS);
    EXPECT_TRUE(probe_lines({"GUI_draw_text"}).empty());
}

TEST_F(ListBoxTest, ItsGraphicIsLoadedWhileOnScreen)
{
    make();
    const std::string lb = std::to_string(named("lb"));
    probe_clear();
    send_message0(named("lb"), gui_sel.GUI_enter);
    update();
    send_message0(named("lb"), gui_sel.GUI_exit);
    const std::vector<std::string> expected = {"hi.GUI_graphic_load " + lb, "hi.GUI_graphic_update " + lb,
                                               "hi.GUI_graphic_free " + lb};
    EXPECT_EQ(probe_lines({"GUI_graphic_load", "GUI_graphic_update", "GUI_graphic_free"}), expected);
}

TEST_F(ListBoxTest, ScriptErrorsStop)
{
    make_probe("hi");
    int n = 0;
    for (const char* block : {
             ":area 0 0 10 10 :item_height 10",
             ":area 0 0 10 10 :selected_graphic hi",
             ":area 0 0 10 10 :item_height 0 :selected_graphic hi",
             ":area 0 0 10 10 :item_height 10 :scroller nowhere :selected_graphic hi",
             ":area 0 0 10 10 :item_height 10 :font_selected nowhere :selected_graphic hi",
         }) {
        SCOPED_TRACE(block);
        const std::string name = "bad" + std::to_string(n++);
        const std::string message =
            expect_exit([&] { load("sListBox " + name + " ( " + block + " )", name + ".scr"); });
        stop_reset_for_tests();
        EXPECT_NE(message.find("listbox.cpp"), std::string::npos) << message;
    }
}
}  // namespace
