// Mouse: message sequences into events with focus, capture, clicks and the probe; the late queue,
// screen changes, nested passes, enabling, the hook and cursors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/symbol.h"
#include "engine/input/mouse.h"
#include "engine/objects/object.h"
#include "gui/bench/gui_bench.h"
#include "gui/core/guisel.h"
#include "gui/mouse/mouse.h"
#include "gui/region/region.h"

namespace {
// These are the Win32 mouse message numbers, WM_MOUSEMOVE to WM_RBUTTONUP. In a double click LDBL
// stands in the place of the second LDOWN, so the sequence is LDOWN, LUP, LDBL, LUP.
constexpr uint32_t MOVE = 0x200, LDOWN = 0x201, LUP = 0x202, LDBL = 0x203, RDOWN = 0x204, RUP = 0x205;

struct Message {
    uint32_t message;
    uint16_t x, y;
};

// Every event keyword of a region runs "note2 log <region number> <code>".
std::string all_events(int region)
{
    // The "1 2" before note2 ends in the number of arguments, here the region number and the code.
    // Codes for which gui_event_keyword() returns null are left out, since a script has no word
    // for them.
    std::string actions;
    for (int32_t code = 1; code <= GUI_EV_LOAD; ++code)
        if (const char* const keyword = gui_event_keyword(code))
            actions +=
                std::string(" ") + keyword + " 1 2 note2 log " + std::to_string(region) + " " + std::to_string(code);
    return actions;
}

// The screen S holds A at x 4 to 13 and B at x 30 to 39, both at y 4 to 13. So (5,5) is in A,
// (31,5) is in B, and (20,20) and (50,40) touch S alone. S2 covers the same area as S but is not
// shown until a test calls show("S2").
class MouseTest : public GuiScreenTest {
protected:
    // Set in the constructor, so that the flag is already in place when the base class's SetUp()
    // runs.
    MouseTest() { real_manager = true; }

    void SetUp() override
    {
        GuiScreenTest::SetUp();
        load(
            "Probe log ( ) Mouse mouse ( ) "
            "ProbeRegion S ( :area 0 0 64 48 :active_area" +
            all_events(0) +
            " ) "
            "ProbeRegion A ( :area 4 4 10 10 :parent S :active_area" +
            all_events(1) +
            " ) "
            "ProbeRegion B ( :area 30 4 10 10 :parent S :active_area" +
            all_events(2) +
            " ) "
            "ProbeRegion S2 ( :area 0 0 64 48 :active_area" +
            all_events(3) + " )");
        mouse = named("mouse");
        show("S");
        frame();
    }

    void show(const char* name)
    {
        // A screen is activated, then made the current one, then entered. The test that changes
        // screens in the middle of a delivery uses the same three steps.
        send_message1(manager, gui_sel.activate, named(name));
        send_message1(manager, gui_sel.GUI_set_current_screen, named(name));
        send_message0(named(name), gui_sel.GUI_enter);
    }

    static void post(const std::vector<Message>& messages)
    {
        for (const Message& m : messages)
            mouse_queue_message(m.message, m.x, m.y);
    }

    // The actions that ran, as "region keyword".
    static std::vector<std::string> events()
    {
        // The index is the number that SetUp() gave to all_events(), so the order here must match
        // the script: S is 0, A is 1, B is 2, S2 is 3. The + 1 below skips the colon at the start
        // of the keyword.
        static const char* const regions[] = {"S", "A", "B", "S2"};
        std::vector<std::string> out;
        for (const ProbeCall& call : probe_log())
            if (call.selector == "note2" && call.args.size() == 2)
                out.push_back(std::string(regions[call.args[0]]) + " " +
                              (gui_event_keyword(static_cast<int32_t>(call.args[1])) + 1));
        return out;
    }

    // The probe events (code 1000) that reached the region.
    static int probes_of(const char* region)
    {
        int count = 0;
        // The prefix ends at "at", so a probe counts wherever the pointer was, while events with
        // other codes are left out.
        for (const std::string& line : probe_lines({"GUI_handle_event"}))
            count += line.rfind(std::string(region) + ".GUI_handle_event | 1000 at", 0) == 0 ? 1 : 0;
        return count;
    }

    const mouse_instance* state() const { return mouse_of(mouse); }

    int32_t mouse = 0;
};

TEST_F(MouseTest, MessageSequencesTable)
{
    struct Case {
        const char* what;
        std::vector<Message> messages;
        std::vector<std::string> events;
    };
    // A press captures its region until the release. In the first row, leaving A while the button
    // is held gives A an MLButtonUp, coming back gives it an MLButtonDown again, and the release
    // inside ends in a click. In the second row the release falls outside, so there is no click,
    // and only then does the focus pass from A to S. The press itself is delivered before the
    // focus moves, which is why MLButtonDown comes before "S UnFocus".
    const std::vector<Case> cases = {
        {"press, leave, come back, release",
         {{LDOWN, 5, 5}, {MOVE, 20, 20}, {MOVE, 6, 6}, {LUP, 6, 6}},
         {"A MLButtonDown", "S UnFocus", "A Focus", "A MLButtonUp", "A MLButtonDown", "A MLButtonUp", "A MLButtonClk"}},
        {"press, leave, release outside",
         {{LDOWN, 5, 5}, {MOVE, 20, 20}, {LUP, 20, 20}},
         {"A MLButtonDown", "S UnFocus", "A Focus", "A MLButtonUp", "A UnFocus", "S Focus"}},
        {"press and release outside at once",
         {{LDOWN, 5, 5}, {LUP, 20, 20}},
         {"A MLButtonDown", "S UnFocus", "A Focus", "A MLButtonUp", "A UnFocus", "S Focus"}},
        {"double click",
         {{LDOWN, 5, 5}, {LUP, 5, 5}, {LDBL, 5, 5}, {LUP, 5, 5}},
         {"A MLButtonDown", "S UnFocus", "A Focus", "A MLButtonUp", "A MLButtonClk", "A MLButtonDblClk",
          "A MLButtonUp"}},
        {"from A to B without buttons",
         {{MOVE, 5, 5}, {MOVE, 31, 5}},
         {"S UnFocus", "A Focus", "A UnFocus", "B Focus"}},
        {"right button while the left is held",
         {{LDOWN, 5, 5}, {RDOWN, 6, 6}, {RUP, 6, 6}, {LUP, 6, 6}},
         {"A MLButtonDown", "S UnFocus", "A Focus", "A MRButtonDown", "A MRButtonUp", "A MLButtonUp", "A MLButtonClk"}},
        {"right button outside while the left is held: the left's codes",
         {{LDOWN, 5, 5}, {RDOWN, 31, 5}, {RUP, 31, 5}, {LUP, 6, 6}},
         {"A MLButtonDown", "S UnFocus", "A Focus", "A MLButtonUp", "A MLButtonUp", "A MLButtonClk"}},
        {"the release comes back inside: delivered once, as the release",
         {{LDOWN, 5, 5}, {MOVE, 20, 20}, {LUP, 6, 6}},
         {"A MLButtonDown", "S UnFocus", "A Focus", "A MLButtonUp", "A MLButtonUp", "A MLButtonClk"}},
        {"a press on the screen itself",
         {{LDOWN, 50, 40}, {LUP, 50, 40}},
         {"S MLButtonDown", "S MLButtonUp", "S MLButtonClk"}},
    };
    for (const Case& c : cases) {
        // Each case starts with the pointer resting on S and S focused, which is why the rows that
        // go to A begin their focus change with "S UnFocus". The log is cleared only after these
        // frames.
        post({{MOVE, 50, 40}});
        frame();
        frame();
        probe_clear();
        post(c.messages);
        frame();
        frame();
        std::vector<std::string> got = events();
        // The pointer's return to the neutral spot is not part of the case.
        EXPECT_EQ(got, c.events) << c.what;
        // Whatever the sequence, once its buttons are up no capture and no button count may
        // remain, or the next row would start with a held button.
        EXPECT_EQ(state()->held_code, MOUSE_NOT_HELD) << c.what;
        EXPECT_EQ(state()->left_down + state()->right_down + state()->middle_down, 0) << c.what;
        probe_clear();
        post({{MOVE, 50, 40}});
        frame();
    }
}

TEST_F(MouseTest, AMessageThatArrivesDuringDeliveryIsDeliveredInTheSamePass)
{
    // The handler runs for each note2 action, the release's own included. The flag keeps it from
    // queueing a new release each time.
    bool injected = false;
    probe_on(named("log"), "note2", [&] {
        if (!injected) {
            injected = true;
            mouse_queue_message(LUP, 5, 5);
        }
    });
    probe_clear();
    post({{LDOWN, 5, 5}});
    // The lock runs the event pass on its own, without the rest of a frame, so the four events
    // below prove that the release queued during the press was taken in the same pass. The unlock
    // at the end balances it.
    send_message0(manager, gui_sel.lock);
    EXPECT_EQ(events(), (std::vector<std::string>{"A MLButtonDown", "A Focus", "A MLButtonUp", "A MLButtonClk"}));
    EXPECT_EQ(state()->held_code, MOUSE_NOT_HELD);
    send_message0(manager, gui_sel.unlock);
}

TEST_F(MouseTest, AScreenChangeDropsTheCaptureWithinTheFrame)
{
    probe_on(named("log"), "note2", [&] {
        // The call being handled is the last one in the log, and region number 1 is A. The screen
        // is thus exchanged inside the delivery of A's click, while the second press is still in
        // the queue.
        const ProbeCall& call = probe_log().back();
        if (call.args[0] == 1 && call.args[1] == GUI_EV_MLBUTTONCLK) {
            send_message1(manager, gui_sel.deactivate, named("S"));
            show("S2");
        }
    });
    post({{LDOWN, 5, 5}, {LUP, 5, 5}, {LDOWN, 50, 40}});
    probe_clear();
    frame();
    const std::vector<std::string> got = events();
    ASSERT_FALSE(got.empty());
    // The rest of the queue went to the new screen.
    EXPECT_EQ(std::vector<std::string>(got.end() - 3, got.end()),
              (std::vector<std::string>{"S2 MLButtonDown", "A UnFocus", "S2 Focus"}));
    EXPECT_EQ(state()->held_code, MOUSE_NOT_HELD);
    // The press on S2 was delivered, yet it leaves neither a capture nor a counted button behind.
    EXPECT_EQ(state()->left_down, 0);
    // A release that belonged to the dropped press arrives: no click follows.
    probe_clear();
    post({{LUP, 50, 40}});
    frame();
    EXPECT_EQ(events(), (std::vector<std::string>{"S2 MLButtonUp"}));
}

TEST_F(MouseTest, TheProbeRunsOnlyInPassesThatDeliveredNoMessageWithoutCapture)
{
    post({{MOVE, 6, 6}});
    frame();
    probe_clear();
    frame();
    // A frame makes two event passes. When both are idle the probe runs twice; below, a queued
    // move uses up one of them and a single probe is left.
    EXPECT_EQ(probes_of("A"), 2);
    probe_clear();
    post({{MOVE, 7, 7}});
    frame();
    EXPECT_EQ(probes_of("A"), 1);
    // With a button held the probe goes to the capturing region alone, even when the pointer is away.
    post({{LDOWN, 7, 7}, {MOVE, 50, 40}});
    frame();
    probe_clear();
    frame();
    EXPECT_EQ(probes_of("A"), 2);
    EXPECT_EQ(probes_of("S"), 0);
    EXPECT_EQ(state()->outside, 1);
}

TEST_F(MouseTest, EventPassesDoNotNest)
{
    // The -1 cannot come from a refused pass, so finding 0 afterwards shows that the handler ran
    // and that the inner pass was turned away.
    int32_t nested = -1;
    probe_on(named("log"), "note2", [&] { nested = send_message0(mouse, gui_sel.GUI_update_event); });
    post({{LDOWN, 5, 5}});
    frame();
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(state()->held_code, GUI_EV_MLBUTTONDOWN);
}

TEST_F(MouseTest, DisablingRefusesMessagesAndEnablingStartsClean)
{
    EXPECT_EQ(send_message0(mouse, gui_sel.GUI_disable), 0);
    EXPECT_FALSE(state()->gui_flags & GF_ENABLED);
    // The message is handed to the object directly, not through the queue function. A refusal
    // returns 0, and acceptance returns the mouse's own id.
    gui_mouse_message message = {LDOWN, 5, 5, 0};
    EXPECT_EQ(send_message1(mouse, gui_sel.GUI_handle_event, reinterpret_cast<intptr_t>(&message)), 0);
    EXPECT_EQ(send_message0(mouse, gui_sel.GUI_update_event), 0);
    EXPECT_EQ(send_message0(mouse, gui_sel.GUI_enable), 1);
    // Enabling returns 1 when it changes something and 0 when the mouse is enabled already.
    EXPECT_EQ(send_message0(mouse, gui_sel.GUI_enable), 0);
    EXPECT_EQ(send_message1(mouse, gui_sel.GUI_handle_event, reinterpret_cast<intptr_t>(&message)), mouse);
    // The first pass after enabling discards what was queued; the second probes the pointer.
    probe_clear();
    frame();
    // The press at (5,5) was accepted above, so without the discard an "A MLButtonDown" would be
    // listed here.
    EXPECT_EQ(events(), (std::vector<std::string>{"S Focus"}));
}

TEST_F(MouseTest, KillPutsThePreviousHookBack)
{
    // Setting a hook returns the one it replaces, so the current hook can be read only by
    // exchanging it. It is put back at once because kill must find it in place.
    const MouseMessageHook ours = mouse_set_message_hook(nullptr);
    EXPECT_NE(ours, nullptr);
    mouse_set_message_hook(ours);
    send_message0(mouse, gui_sel.kill);
    EXPECT_EQ(mouse_set_message_hook(nullptr), nullptr);
    EXPECT_EQ(mouse_active_object(), 0);
}

TEST_F(MouseTest, CursorsFollowThePointerByTheirHotSpotAndSwap)
{
    load(
        "Probe pic ( ) ProbeRegion arrow ( :area 0 0 16 16 :graphic pic ) "
        "ProbeRegion hand ( :area 0 0 10 10 :graphic pic ) "
        "ProbeRegion C ( :area 40 30 10 10 :cursor hand :active_area :parent S )",
        "cursors.scr");
    // The hot spot is the point of the picture that lies on the pointer. With the pointer at
    // (20,20) and a hot spot of 8,8 the arrow's area starts at 20 - 8 = 12 both ways.
    probe_hot_spot(named("arrow"), 8, 8);
    EXPECT_EQ(send_message1(mouse, gui_sel.GUI_set_cursor, named("arrow")), mouse);
    EXPECT_EQ(gui_ref_id(state()->default_cursor), named("arrow"));  // the first one becomes the default
    EXPECT_EQ(gui_ref_id(state()->cursor), named("arrow"));
    post({{MOVE, 20, 20}});
    frame();
    const region_instance* const arrow = region_of(named("arrow"));
    EXPECT_EQ(arrow->area.x, 12);
    EXPECT_EQ(arrow->area.y, 12);
    EXPECT_EQ(arrow->area.w, 16);
    EXPECT_EQ(arrow->layer, -1);
    // Over a region with its own cursor: that one shows (no hot spot), the default is repainted away.
    post({{MOVE, 42, 33}});
    frame();
    EXPECT_EQ(gui_ref_id(state()->cursor), named("hand"));
    const region_instance* const hand = region_of(named("hand"));
    // Without a hot spot the cursor's corner lies on the pointer itself, at (42,33).
    EXPECT_EQ(hand->area.x, 42);
    EXPECT_EQ(hand->area.y, 33);
    EXPECT_TRUE(arrow->gui_flags & GF_ENABLED);
    EXPECT_EQ(gui_ref_list_count(state()->replaced_cursors), 0);
    // Leaving it: the default shows again.
    post({{MOVE, 20, 20}});
    frame();
    // The reference to the region's cursor is empty again. The default is held apart in
    // default_cursor, and it is back at 20 - 8 = 12.
    EXPECT_EQ(gui_ref_id(state()->cursor), 0);
    EXPECT_EQ(arrow->area.x, 12);
}
}  // namespace
