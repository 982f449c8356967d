// Gui_Manager: gui_init, rectangle attachment and cutting, drawing order, the frame protocol, screen
// changes, objects by name, layers, tooltips and sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/input/mouse.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "graphics/core/driver.h"
#include "graphics/software/swscreen.h"
#include "gui/bench/gui_bench.h"
#include "gui/core/guisel.h"
#include "gui/manager/guiinit.h"
#include "gui/manager/manager.h"
#include "gui/manager/repaint.h"
#include "gui/region/region.h"
#include "test_support.h"

namespace {
// Puts a rectangle's fields into one line, so the tables can compare whole lists as text and a
// failure shows what differs.
std::string rect_line(const gui_update_rect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h) +
           " see " + std::to_string(r.see_through) + " layer " + std::to_string(r.layer) + " owner " +
           std::to_string(r.owner_region) + " left " + std::to_string(r.repaints_left);
}

// Hands out the manager's own rectangles in list order, not copies. The pointers go stale as soon
// as a tidy or a free removes the rectangles.
std::vector<gui_update_rect*> rects_of(int32_t manager)
{
    std::vector<gui_update_rect*> out;
    const ListNode* const list = gui_manager_of(manager)->update_rects;
    for (const ListNode* node = list->next; node != list; node = node->next)
        out.push_back(static_cast<gui_update_rect*>(node->item));
    return out;
}

std::vector<std::string> rect_lines(int32_t manager)
{
    std::vector<std::string> out;
    for (const gui_update_rect* const r : rects_of(manager))
        out.push_back(rect_line(*r));
    return out;
}

std::vector<std::string> part_lines(const gui_update_rect& rect)
{
    std::vector<std::string> out;
    // A rectangle that no region was cut into may have no list yet; that reads the same as an
    // empty one.
    if (!rect.parts)
        return out;
    for (const ListNode* node = rect.parts->next; node != rect.parts; node = node->next) {
        const auto* const p = static_cast<const gui_draw_part*>(node->item);
        // The first pair is the part's place inside the region, the pair after "at" its place
        // inside the rectangle: "r 0,5 5x5 at 15,0" starts five rows down in the region and 15
        // columns into the rectangle.
        out.push_back(std::string(gui_object_name(p->region)) + " " + std::to_string(p->x) + "," +
                      std::to_string(p->y) + " " + std::to_string(p->w) + "x" + std::to_string(p->h) + " at " +
                      std::to_string(p->surface_x) + "," + std::to_string(p->surface_y) + " see " +
                      std::to_string(p->see_through) + " layer " + std::to_string(p->layer));
    }
    return out;
}

// The log as receiver.selector only.
std::vector<std::string> call_names(const std::vector<std::string>& selectors)
{
    // The order of the log is kept and arguments are dropped, which lets a test compare the
    // sequence of calls across several receivers.
    std::vector<std::string> out;
    for (const ProbeCall& call : probe_log())
        for (const std::string& s : selectors)
            if (s == call.selector)
                out.push_back(call.name + "." + call.selector);
    return out;
}

// The rectangle is passed by value and its address is valid only during the call, so the manager
// has to keep a copy of its own.
int32_t attach(int32_t manager, gui_update_rect rect)
{
    return send_message1(manager, gui_sel.GUI_attach_update_struct, reinterpret_cast<intptr_t>(&rect));
}

gui_update_rect rect_of(int32_t x, int32_t y, int32_t w, int32_t h, int32_t see, int32_t layer, int32_t owner)
{
    gui_update_rect r{};
    r.x = x;
    r.y = y;
    r.w = w;
    r.h = h;
    r.see_through = see;
    r.layer = layer;
    r.owner_region = owner;
    // The number is deliberately unlike the 0 or 1 that the manager works out from the flip chain;
    // if it were taken over, the expected lines would show it.
    r.repaints_left = 99;  // ignored on input
    return r;
}

class ManagerTest : public GuiTest {
protected:
    // Set in the constructor because gtest builds the fixture before it calls SetUp, and the base
    // class's SetUp has to find the choice already made.
    ManagerTest() { real_manager = true; }

    // Sends a selector that takes a name (and for arity 3 one further value) to the manager.
    int32_t send_name(const char* selector, const char* name, intptr_t a2 = 0)
    {
        const Symbol* const symbol = getsym(selector);
        const auto word = reinterpret_cast<intptr_t>(name);
        // The arity is one more than the number of words sent: 2 means the name alone, otherwise
        // the second word goes along even when it is 0.
        return selector_arity[selector_number(symbol)] == 2 ? send_message1(manager, symbol, word)
                                                            : send_message2(manager, symbol, word, a2);
    }
};

TEST_F(ManagerTest, GuiInitDeclaresTheClassesInOrderAndSetsTheFolders)
{
    // Each row is a class and its direct parent. A parent that is itself in the table stands in an
    // earlier row.
    const char* const classes[][2] = {
        {"DataBase", "Base"},    {"Gui_DataBase", "DataBase"}, {"Gui_Manager", "Gui_DataBase"}, {"Gui_Base", "Base"},
        {"Mouse", "Gui_Base"},   {"Font", "Gui_Base"},         {"Sound", "Gui_Base"},           {"Graphic", "Gui_Base"},
        {"sRegion", "Gui_Base"}, {"sToolTip", "sRegion"}};
    for (const auto& entry : classes) {
        const class_record* const klass = find_class(entry[0]);
        // The parent is read through this pointer next, so a class that was not declared has to
        // end the test here.
        ASSERT_NE(klass, nullptr) << entry[0];
        ASSERT_NE(klass->parent, nullptr) << entry[0];
        EXPECT_STREQ(klass->parent->name, entry[1]) << entry[0];
    }
    // Selectors are numbered at their first declaration, so their numbers follow the declaration order.
    const char* const first_selectors[] = {"dbattach",         "GUI_multiple", "GUI_load", "GUI_internal_object",
                                           "GUI_update_event", "GUI_enter"};
    // Comparing neighbours is enough: if each number is above the one before it, the whole
    // sequence is in order.
    for (size_t i = 1; i < std::size(first_selectors); ++i)
        EXPECT_LT(selector_number(getsym(first_selectors[i - 1])), selector_number(getsym(first_selectors[i])))
            << first_selectors[i];
    EXPECT_EQ(gui_script_path, current_path);
    EXPECT_EQ(gui_sound_path, current_path);
    EXPECT_EQ(gui_font_path, current_path);
    EXPECT_EQ(gui_graphic_root, current_root);
    EXPECT_EQ(gui_anim_root, current_root);
    EXPECT_EQ(gui_video_root, current_root);
    EXPECT_EQ(gui_page_on(), 1);
    EXPECT_EQ(gui_page_off(), 0);
}

TEST_F(ManagerTest, AttachingRectanglesTable)
{
    struct Step {
        char op;  // 'a' attach, 't' GUI_tidy
        gui_update_rect rect;
    };
    const auto a = [](int32_t x, int32_t y, int32_t w, int32_t h, int32_t see, int32_t layer, int32_t owner) {
        return Step{'a', rect_of(x, y, w, h, see, layer, owner)};
    };
    // A tidy step stands for the end of a frame; its rectangle is left empty because it is not
    // used.
    const Step t = {'t', {}};
    struct Case {
        const char* what;
        int32_t flips;
        std::vector<Step> steps;
        std::vector<std::string> rects;
    };
    // An equal rectangle takes over layer and owner unless its layer is lower or it is see-through
    // over an opaque one. One inside a fresh rectangle is dropped, even at layer 5 over layer 1. A
    // flip chain starts the count at 1, and each tidy either lowers it or, at 0, removes the
    // rectangle. A stale one has too few frames left to cover a newcomer, which is therefore
    // added, or renews it if equal.
    const std::vector<Case> cases = {
        {"a new rectangle", 0, {a(0, 0, 10, 10, 0, 1, 0)}, {"0,0 10x10 see 0 layer 1 owner 0 left 0"}},
        {"equal, higher layer: the later owner wins",
         0,
         {a(0, 0, 10, 10, 0, 1, 0), a(0, 0, 10, 10, 0, 2, 77)},
         {"0,0 10x10 see 0 layer 2 owner 77 left 0"}},
        {"equal, same layer: the later owner wins",
         0,
         {a(0, 0, 10, 10, 0, 1, 0), a(0, 0, 10, 10, 0, 1, 77)},
         {"0,0 10x10 see 0 layer 1 owner 77 left 0"}},
        {"equal, lower layer: covered",
         0,
         {a(0, 0, 10, 10, 0, 2, 0), a(0, 0, 10, 10, 0, 1, 77)},
         {"0,0 10x10 see 0 layer 2 owner 0 left 0"}},
        {"equal, see-through over opaque: covered",
         0,
         {a(0, 0, 10, 10, 0, 1, 0), a(0, 0, 10, 10, 1, 2, 77)},
         {"0,0 10x10 see 0 layer 1 owner 0 left 0"}},
        {"equal, over see-through: replaced",
         0,
         {a(0, 0, 10, 10, 1, 1, 0), a(0, 0, 10, 10, 1, 2, 77)},
         {"0,0 10x10 see 1 layer 2 owner 77 left 0"}},
        {"inside a fresh one: covered",
         0,
         {a(0, 0, 10, 10, 0, 1, 0), a(2, 2, 3, 3, 0, 5, 77)},
         {"0,0 10x10 see 0 layer 1 owner 0 left 0"}},
        {"edges coincide: covered",
         0,
         {a(0, 0, 10, 10, 0, 1, 0), a(5, 0, 5, 10, 0, 1, 0)},
         {"0,0 10x10 see 0 layer 1 owner 0 left 0"}},
        {"larger: added",
         0,
         {a(2, 2, 3, 3, 0, 1, 0), a(0, 0, 10, 10, 0, 1, 0)},
         {"2,2 3x3 see 0 layer 1 owner 0 left 0", "0,0 10x10 see 0 layer 1 owner 0 left 0"}},
        {"overlapping: added, never joined",
         0,
         {a(0, 0, 5, 5, 0, 1, 0), a(3, 3, 5, 5, 0, 1, 0)},
         {"0,0 5x5 see 0 layer 1 owner 0 left 0", "3,3 5x5 see 0 layer 1 owner 0 left 0"}},
        {"a second container is looked at too",
         0,
         {a(0, 0, 10, 10, 0, 3, 0), a(0, 0, 20, 20, 0, 0, 0), a(0, 0, 10, 10, 0, 1, 77)},
         {"0,0 10x10 see 0 layer 3 owner 0 left 0", "0,0 20x20 see 0 layer 0 owner 0 left 0"}},
        {"flip chain: drawn in two frames", 1, {a(0, 0, 10, 10, 0, 1, 0)}, {"0,0 10x10 see 0 layer 1 owner 0 left 1"}},
        {"flip chain: inside a stale one: added",
         1,
         {a(0, 0, 10, 10, 0, 1, 0), t, a(2, 2, 3, 3, 0, 1, 0)},
         {"0,0 10x10 see 0 layer 1 owner 0 left 0", "2,2 3x3 see 0 layer 1 owner 0 left 1"}},
        {"flip chain: equal to a stale one: renewed",
         1,
         {a(0, 0, 10, 10, 0, 1, 0), t, a(0, 0, 10, 10, 0, 1, 77)},
         {"0,0 10x10 see 0 layer 1 owner 77 left 1"}},
        {"flip chain: lower layer than a stale one: added",
         1,
         {a(0, 0, 10, 10, 0, 2, 0), t, a(0, 0, 10, 10, 0, 1, 0)},
         {"0,0 10x10 see 0 layer 2 owner 0 left 0", "0,0 10x10 see 0 layer 1 owner 0 left 1"}},
        {"flip chain: gone after the second tidy", 1, {a(0, 0, 10, 10, 0, 1, 0), t, t}, {}},
        {"no flip chain: gone after the first tidy", 0, {a(0, 0, 10, 10, 0, 1, 0), t}, {}},
    };
    for (const Case& c : cases) {
        // The count has to be set before the steps, since it decides the frames left at
        // attachment. The last row uses 0, so the loop ends without a flip chain.
        screen_flips = c.flips;
        for (const Step& step : c.steps) {
            if (step.op == 'a')
                EXPECT_EQ(attach(manager, step.rect), 1) << c.what;
            else
                EXPECT_EQ(send_message0(manager, gui_sel.GUI_tidy), 1) << c.what;
        }
        EXPECT_EQ(rect_lines(manager), c.rects) << c.what;
        // A tidy would not be enough to clean up, because with a flip chain a rectangle can
        // outlast it and would then cover those of the next case.
        repaint_free_rects(gui_manager_of(manager)->update_rects);
    }
}

TEST_F(ManagerTest, AttachingRefusesNoRectangleAndGraphicsThatDrawThemselves)
{
    load("Probe direct ( ) sRegion r ( :area 0 0 5 5 :graphic direct )");
    EXPECT_EQ(send_message1(manager, gui_sel.GUI_attach_update_struct, 0), 0);
    // From here on the region's graphic says that it draws itself, so neither a rectangle owned by
    // the region nor a check for its parts is accepted, and the list stays empty.
    probe_answer(named("direct"), "GUI_graphic_direct", 1);
    EXPECT_EQ(attach(manager, rect_of(0, 0, 5, 5, 0, 0, named("r"))), 0);
    EXPECT_EQ(send_message1(manager, gui_sel.GUI_check_update, named("r")), 0);
    EXPECT_TRUE(rect_lines(manager).empty());
}

TEST_F(ManagerTest, CuttingRegionsIntoPartsTable)
{
    load("sRegion r ( :area 0 0 1 1 ) sRegion clear ( :area 0 0 1 1 :trans ) Probe p ( )");
    struct Area {
        const char* what;
        gui_rect area;
        const char* part;  // for the rectangle 10,10 20x20; none: no part
    };
    // The rectangle covers 10 to 29 on both axes, so a region starting at 30 only touches it. The
    // region at 25,5 of 10x10 shares 25 to 29 by 10 to 14 with it: 5x5, at 0,5 within the region
    // and 15,0 within the rectangle.
    const Area areas[] = {
        {"apart", {40, 40, 5, 5}, nullptr},           {"edge only", {30, 10, 5, 5}, nullptr},
        {"corner only", {5, 5, 5, 5}, nullptr},       {"partly", {25, 5, 10, 10}, "0,5 5x5 at 15,0"},
        {"inside", {12, 14, 3, 2}, "0,0 3x2 at 2,4"}, {"over the whole", {0, 0, 64, 48}, "10,10 20x20 at 0,0"},
    };
    // One layer below the rectangle's 5, the same, one above, and -1, the layer that tooltips get.
    const int32_t layers[] = {4, 5, 6, -1};
    for (const int32_t see : {0, 1}) {
        for (const int32_t layer : layers) {
            for (const Area& area : areas) {
                for (const char* const name : {"r", "clear"}) {
                    region_instance* const r = region_of(named(name));
                    // Area and layer are written straight into the instance, so two regions loaded
                    // once serve all the combinations.
                    r->area = area.area;
                    r->layer = layer;
                    attach(manager, rect_of(10, 10, 20, 20, see, 5, 0));
                    // The answer is the manager even when the region adds no part; only the list
                    // of parts tells whether it was cut.
                    EXPECT_EQ(send_message1(manager, gui_sel.GUI_check_update, named(name)), manager);
                    // An opaque rectangle hides what lies below its layer, so lower regions are
                    // left out. A see-through one needs them all, and a negative layer counts as
                    // above everything.
                    const bool takes_part = see || layer >= 5 || layer < 0;
                    std::vector<std::string> expected;
                    if (takes_part && area.part)
                        expected.push_back(std::string(name) + " " + area.part + " see " +
                                           (std::string(name) == "clear" ? "1" : "0") + " layer " +
                                           std::to_string(layer));
                    EXPECT_EQ(part_lines(*rects_of(manager)[0]), expected)
                        << "see " << see << " layer " << layer << " " << area.what;
                    // Takes the rectangle away again, so that index 0 is the new one in the next
                    // round. One tidy is enough only while there is no flip chain.
                    send_message0(manager, gui_sel.GUI_tidy);
                }
            }
        }
    }
    // A rectangle is waiting, so the two zeros below come from the arguments: object 0, and a
    // probe, which is not a region.
    attach(manager, rect_of(0, 0, 10, 10, 0, 0, 0));
    EXPECT_EQ(send_message1(manager, gui_sel.GUI_check_update, 0), 0);
    EXPECT_EQ(send_message1(manager, gui_sel.GUI_check_update, named("p")), 0);
}

TEST_F(ManagerTest, TheFrameProtocol)
{
    // The mouse, the tooltip and the screen are not attached as members; the manager reaches them
    // only through the roles given to them below.
    const int32_t mouse = make_probe("pointer", false);
    const int32_t member = make_probe("member");
    const int32_t tip = make_probe("tip", false);
    const int32_t screen = make_probe("screen", false);
    EXPECT_EQ(send_message1(manager, gui_sel.GUI_set_mouse, mouse), 1);
    EXPECT_EQ(send_message0(manager, gui_sel.GUI_get_mouse), mouse);
    send_message1(manager, gui_sel.activate, member);
    send_message2(manager, gui_sel.GUI_tip, tip, 1);
    EXPECT_EQ(send_message1(manager, gui_sel.GUI_set_current_screen, screen), 0);
    EXPECT_EQ(send_message0(manager, gui_sel.GUI_get_current_screen), screen);
    // Setting the roles sends messages of its own, which must not count as part of the frame.
    probe_clear();
    const std::vector<std::string> watched = {"GUI_update_event", "GUI_mouse_clean", "GUI_make_layers", "update",
                                              "GUI_construction"};
    frame();
    // The mouse handles its events both before and after the layers are made. Updates then go to
    // members, tooltips and the mouse in that order, and construction repeats the order only when
    // all updates are done.
    EXPECT_EQ(call_names(watched), (std::vector<std::string>{
                                       "pointer.GUI_update_event", "pointer.GUI_mouse_clean", "screen.GUI_make_layers",
                                       "pointer.GUI_update_event", "member.update", "tip.update", "pointer.update",
                                       "member.GUI_construction", "tip.GUI_construction", "pointer.GUI_construction"}));
    probe_clear();
    frame();
    // The screen has not changed since the last frame, so the mouse is not cleaned and no layers
    // are made; the rest runs as before.
    EXPECT_EQ(call_names(watched),
              (std::vector<std::string>{"pointer.GUI_update_event", "pointer.GUI_update_event", "member.update",
                                        "tip.update", "pointer.update", "member.GUI_construction",
                                        "tip.GUI_construction", "pointer.GUI_construction"}));
    // A depth left above 0 would hold back later activations for good, so the frame has to undo
    // its locks completely.
    EXPECT_EQ(database_of(manager)->lock_depth, 0);
}

TEST_F(ManagerTest, ActivationsDuringTheFrameApplyAtItsUnlock)
{
    const int32_t member = make_probe("member");
    const int32_t late = make_probe("late");
    send_message1(manager, gui_sel.activate, member);
    // The activation arrives while the manager is updating its active members. It is held back
    // until the unlock, so the new member gets no update in the same pass.
    probe_on(member, "update", [&] { send_message1(manager, gui_sel.activate, late); });
    send_message0(manager, gui_sel.lock);
    send_message0(manager, gui_sel.update);
    EXPECT_FALSE(database_is_active(manager, late));
    send_message0(manager, gui_sel.unlock);
    EXPECT_TRUE(database_is_active(manager, late));
}

TEST_F(ManagerTest, ObjectsByName)
{
    const int32_t p = make_probe("target");
    probe_answer(p, "update", 42);
    // With 0 as the selector nothing is sent and the result is the object itself, so the call
    // serves as a lookup by name.
    EXPECT_EQ(send_name("GUI_send", "target", 0), p);
    // A real selector gives back the object's own answer, here the 42 set above. The name is found
    // in spite of its different case.
    EXPECT_EQ(send_name("GUI_send", "TARGET", reinterpret_cast<intptr_t>(gui_sel.update)), 42);
    EXPECT_EQ(send_message3(manager, getsym("GUI_send2"), reinterpret_cast<intptr_t>("target"),
                            reinterpret_cast<intptr_t>(getsym("note1")), 7),
              p);
    EXPECT_EQ(probe_lines({"note1"}), (std::vector<std::string>{"target.note1 7"}));
    load("sRegion screen ( :area 0 0 5 5 :Enter 1 0 note0 target )");
    // Starting a region by name runs its Enter actions, which the call logged by the target shows.
    EXPECT_EQ(send_name("GUI_start", "screen"), 1);
    EXPECT_EQ(probe_lines({"note0"}), (std::vector<std::string>{"target.note0"}));
}

TEST_F(ManagerTest, UnknownNamesStop)
{
    // All the calls that take a name share this message, whether they send, start or set a sound,
    // so one text covers them.
    const std::string message = "A call to an object 'nobody' was made - this object does not exist";
    EXPECT_EQ(expect_exit([&] { send_name("GUI_send", "nobody", 0); }), message);
    EXPECT_EQ(expect_exit([&] {
                  send_message3(manager, getsym("GUI_send2"), reinterpret_cast<intptr_t>("nobody"),
                                reinterpret_cast<intptr_t>(gui_sel.update), 1);
              }),
              message);
    EXPECT_EQ(expect_exit([&] { send_name("GUI_start", "nobody"); }), message);
    EXPECT_EQ(expect_exit([&] { send_name("GUI_set_focus_sound", "nobody"); }), message);
    EXPECT_EQ(expect_exit([&] { send_name("GUI_set_click_sound", "nobody", 1); }), message);
    // A name whose object is gone holds no object either.
    const int32_t gone = make_probe("gone", false);
    // Deleted directly, without the kill message that unbinds a name. The lookup must therefore
    // check for a live object and not just for a known name.
    delete_object(gone);
    EXPECT_EQ(expect_exit([&] { send_name("GUI_send", "gone", 0); }),
              "A call to an object 'gone' was made - this object does not exist");
}

TEST_F(ManagerTest, FocusAndClickSounds)
{
    const int32_t s0 = make_probe("s0");
    const int32_t s2 = make_probe("s2");
    EXPECT_EQ(send_name("GUI_set_focus_sound", "s0"), manager);
    EXPECT_EQ(send_message0(manager, getsym("GUI_get_focus_sound")), s0);
    EXPECT_EQ(send_name("GUI_set_click_sound", "s2", 2), manager);
    // The slots are 0 to 2. An index just outside on either side is refused with 0, while a
    // successful call answers with the manager.
    EXPECT_EQ(send_name("GUI_set_click_sound", "s0", 3), 0);
    EXPECT_EQ(send_name("GUI_set_click_sound", "s0", -1), 0);
    EXPECT_EQ(send_message1(manager, getsym("GUI_get_click_sound"), 2), s2);
    // An empty slot and an index out of range both read as 0, so a caller cannot tell them apart.
    EXPECT_EQ(send_message1(manager, getsym("GUI_get_click_sound"), 0), 0);
    EXPECT_EQ(send_message1(manager, getsym("GUI_get_click_sound"), 3), 0);
}

TEST_F(ManagerTest, Layers)
{
    const int32_t a = make_probe("a");
    const int32_t b = make_probe("b");
    EXPECT_EQ(send_message0(manager, gui_sel.GUI_max_layer), 0);
    EXPECT_EQ(send_message2(manager, gui_sel.GUI_register_layer, a, 3), manager);
    EXPECT_EQ(send_message2(manager, gui_sel.GUI_register_layer, b, 7), manager);
    // Object 0 and negative layers are refused. The maximum of 7 below shows that the refused
    // layer 9 left no trace.
    EXPECT_EQ(send_message2(manager, gui_sel.GUI_register_layer, 0, 9), 0);
    EXPECT_EQ(send_message2(manager, gui_sel.GUI_register_layer, a, -1), 0);
    EXPECT_EQ(send_message0(manager, gui_sel.GUI_max_layer), 7);
    // Registering an object again moves it instead of listing it twice: b falls from 7 to 2, a at
    // 3 becomes the highest, and the count stays at two.
    send_message2(manager, gui_sel.GUI_register_layer, b, 2);
    EXPECT_EQ(send_message0(manager, gui_sel.GUI_max_layer), 3);
    EXPECT_EQ(list_count(gui_manager_of(manager)->layers), 2);
    send_message1(manager, gui_sel.GUI_remove_layer, a);
    EXPECT_EQ(send_message0(manager, gui_sel.GUI_max_layer), 2);
    send_message1(manager, gui_sel.GUI_remove_layer, b);
    EXPECT_EQ(send_message0(manager, gui_sel.GUI_max_layer), 0);
}

TEST_F(ManagerTest, TooltipsAreListedOnceAndDrawAboveEverything)
{
    load("sRegion t1 ( :area 0 0 5 5 ) sRegion t2 ( :area 0 0 5 5 )");
    const int32_t t1 = named("t1");
    const int32_t t2 = named("t2");
    send_message2(manager, gui_sel.GUI_tip, t1, 1);
    send_message2(manager, gui_sel.GUI_tip, t2, 1);
    // Showing a tooltip that is already listed moves it to the end, so t1 ends up behind t2
    // instead of appearing twice.
    send_message2(manager, gui_sel.GUI_tip, t1, 1);
    EXPECT_EQ(gui_ref_list_ids(gui_manager_of(manager)->tips), (std::vector<int32_t>{t2, t1}));
    // The manager replaces the region's own layer with -1, which the cutting rule treats as above
    // every rectangle.
    EXPECT_EQ(region_of(t1)->layer, -1);
    send_message2(manager, gui_sel.GUI_tip, t1, 0);
    EXPECT_EQ(gui_ref_list_ids(gui_manager_of(manager)->tips), (std::vector<int32_t>{t2}));
}

TEST_F(ManagerTest, LoadingAScriptAttachesItsObjectsInOrder)
{
    // Each Load list has one action with one argument, 1 for the first region and 2 for the
    // second, so the log tells which region ran first.
    write_file("screen.scr", script("Probe p ( ) sRegion a ( :area 0 0 5 5 :Load 1 1 note1 p 1 ) "
                                    "sRegion b ( :area 0 0 5 5 :Load 1 1 note1 p 2 )"));
    const int32_t result = send_message2(manager, getsym("GUI_load"), reinterpret_cast<intptr_t>("screen.scr"), 0);
    EXPECT_NE(result, 0);
    // The members stand in script order, regions and probe alike, and later frames go through them
    // in the order of this list.
    EXPECT_EQ(database_member_ids(manager), (std::vector<int32_t>{named("p"), named("a"), named("b")}));
    EXPECT_EQ(gui_base_of(named("a"))->manager, manager);
    EXPECT_EQ(probe_lines({"note1"}), (std::vector<std::string>{"p.note1 1", "p.note1 2"}));
}

TEST_F(ManagerTest, DestroyDeletesTheMembersAndTheMouseLetsGoOfTheHook)
{
    load("Mouse mouse ( ) sRegion r ( :area 0 0 5 5 )");
    const int32_t mouse = named("mouse");
    const int32_t r = named("r");
    // Nobody set the mouse by hand: loading a Mouse object under this manager makes it the
    // manager's mouse.
    EXPECT_EQ(send_message0(manager, gui_sel.GUI_get_mouse), mouse);
    // Gives the manager a rectangle and a layer entry, so that destroying it has to deal with
    // lists that are not empty.
    attach(manager, rect_of(0, 0, 5, 5, 0, 0, 0));
    send_message2(manager, gui_sel.GUI_register_layer, r, 1);
    delete_object(manager);
    // The id is no longer valid, so it is cleared to keep the teardown from using a deleted
    // manager.
    manager = 0;
    EXPECT_EQ(object_instance(mouse), nullptr);
    EXPECT_EQ(object_instance(r), nullptr);
    // Setting a hook returns the one before it. Null here means that the mouse had already taken
    // its hook out when it was deleted; otherwise events would go to an object that is gone.
    EXPECT_EQ(mouse_set_message_hook(nullptr), nullptr);
}
}  // namespace
