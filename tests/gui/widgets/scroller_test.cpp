// Scroller: script keys, the slider's place for a position and back, changes and their limits, a
// maximum of 0, and drags, clicks and pages through events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "gui/bench/gui_bench.h"
#include "gui/core/guisel.h"
#include "gui/graphic/graphic.h"
#include "gui/widgets/scroller.h"

namespace {
// Runs scrollers built from script text, by code or as bare structures, and checks position,
// slider place and reports against each other. A position gives a point on the track between start
// and finish, and a slider point gives back the nearest position. Messages that change the
// position leave the slider where it is until the next update, while a drag moves it at once. The
// probe's note0 lines count the runs of the Changed actions, so tests clear the log where they
// need a fresh count.
class_record* slider_class = nullptr;

// A slider graphic that is hit inside its area.
int32_t slider_hit_test(int32_t id, intptr_t event_word, intptr_t, intptr_t)
{
    const graphic_instance* const g = graphic_of(id);
    const auto* const event = reinterpret_cast<const gui_event*>(event_word);
    // The far edges are outside: a slider at 20 with a width of 10 is hit from 20 to 29 and missed
    // at 30. The event's point has to be relative to the scroller, as the area is.
    return g && event && event->x >= g->area.x && event->x < g->area.x + g->area.w && event->y >= g->area.y &&
                   event->y < g->area.y + g->area.h
               ? 1
               : 0;
}

class ScrollerTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        graphic_declare_class();
        scroller_declare_class();
        // The test class has graphic_class as its parent, so the graphic class is declared first.
        // Its instances have the size of a graphic_instance, which lets graphic_of read their
        // area.
        slider_class = new_class(sizeof(class_record), "TestSlider", sizeof(graphic_instance), graphic_class);
        declare_method(slider_class, "GUI_hit_test", 2, slider_hit_test);
        make_probe("probe");
    }

    // A scroller "s" at (100, 50) with a 10 by 10 slider, the given track and maximum; ":Changed" notes
    // the position at each run. Entered, with its slider placed.
    scroller_instance* make(const std::string& keys)
    {
        load("Scroller s ( :area 100 50 200 200 :active_area " + keys +
             " :Changed 1 0 note0 probe :slider TestSlider knob ( :area 0 0 10 10 ) )");
        // Entering places the slider, so the tests can rely on the knob's area from here on. The
        // pointer returned is the live instance, and some tests write its fields directly.
        send_message0(named("s"), gui_sel.GUI_enter);
        return scroller_of(named("s"));
    }

    // An event at a point relative to the scroller.
    int32_t event(int32_t code, int32_t x, int32_t y)
    {
        // The scroller's corner is added here, so (23, 4) is sent as (123, 54). The event lives on
        // the stack and is valid only during the message.
        gui_event e{code, 100 + x, 50 + y, 0};
        return send_message1(named("s"), gui_sel.GUI_handle_event, reinterpret_cast<intptr_t>(&e));
    }

    static gui_rect knob() { return graphic_of(named("knob"))->area; }
    static size_t changes() { return probe_lines({"note0"}).size(); }
    static int32_t send(const char* selector, intptr_t value)
    {
        return send_message1(named("s"), getsym(selector), value);
    }
};

TEST_F(ScrollerTest, ScriptKeys)
{
    // A missing, zero or negative maximum becomes 1, and the position is held between 0 and the
    // maximum: 9 with a maximum of 4 gives 4, and -2 gives 0. Each step is the sign of finish
    // minus start, so 50 to 10 gives -1 and equal ends give 0.
    struct Case {
        std::string keys;
        int32_t max, position, step_x, step_y, active;
    } const cases[] = {
        {":start 0 0 :finish 100 0", 1, 0, 1, 0, 0},
        {":max_pos 0 :start 0 50 :finish 0 10", 1, 0, 0, -1, 0},
        {":max_pos -4 :current_pos 3", 1, 1, 0, 0, 0},
        {":max_pos 4 :current_pos 9 :start 30 5 :finish 10 5 :active_change", 4, 4, -1, 0, 1},
        {":max_pos 8 :current_pos -2 :start 0 0 :finish 10 10", 8, 0, 1, 1, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        load("Scroller s" + std::to_string(n) + " ( :area 0 0 10 10 " + c.keys + " )",
             "s" + std::to_string(n) + ".scr");
        // The counter goes up only here, after the load above has used the same number for the
        // object and its file, so each case has a name of its own.
        const scroller_instance* const s = scroller_of(named(("s" + std::to_string(n++)).c_str()));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->max_position, c.max);
        EXPECT_EQ(s->position, c.position);
        EXPECT_EQ(s->step_x, c.step_x);
        EXPECT_EQ(s->step_y, c.step_y);
        EXPECT_EQ(s->active_change, c.active);
        EXPECT_EQ(gui_ref_id(s->slider), 0);
    }
}

TEST_F(ScrollerTest, SliderPointsAndPositionsAlongTheTrack)
{
    // The distance from the start is cut to a whole number before the direction is applied. One
    // third of 100 is 33, so the forward track gives 33 and the reversed one 100 - 33 = 67. Two
    // sevenths of 90 is 25, or 65 when counted back from 90.
    struct Case {
        int32_t start_x, start_y, finish_x, finish_y, max, position;
        int32_t x, y;  // the slider point for the position
    } const cases[] = {
        {0, 0, 100, 0, 10, 0, 0, 0},  {0, 0, 100, 0, 10, 10, 100, 0}, {0, 0, 100, 0, 3, 1, 33, 0},
        {100, 0, 0, 0, 10, 3, 70, 0}, {100, 0, 0, 0, 3, 1, 67, 0},    {5, 0, 5, 90, 7, 2, 5, 25},
        {0, 90, 0, 0, 7, 2, 0, 65},   {0, 0, 40, 80, 4, 1, 10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start_x << "," << c.start_y << " " << c.finish_x << "," << c.finish_y
                                        << " max " << c.max << " p " << c.position);
        // No object is made here, so the steps that reading a script would set are worked out by
        // hand from the ends of the track.
        scroller_instance s{};
        s.start_x = c.start_x;
        s.start_y = c.start_y;
        s.finish_x = c.finish_x;
        s.finish_y = c.finish_y;
        s.max_position = c.max;
        s.step_x = c.finish_x > c.start_x ? 1 : (c.finish_x < c.start_x ? -1 : 0);
        s.step_y = c.finish_y > c.start_y ? 1 : (c.finish_y < c.start_y ? -1 : 0);
        int32_t x = -1;
        int32_t y = -1;
        scroller_point_for(&s, c.position, &x, &y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        // Back from the point: the same position.
        s.slider_x = x;
        s.slider_y = y;
        EXPECT_EQ(scroller_position_at_slider(&s), c.position);
    }
    // From any point the nearest position, on forward and reversed tracks.
    scroller_instance s{};
    s.finish_x = 100;
    s.max_position = 10;
    s.step_x = 1;
    // Positions lie 10 apart, and a point halfway goes to the higher one: 44 gives 4 and 45 gives
    // 5.
    for (const auto& [point, position] :
         std::vector<std::pair<int32_t, int32_t>>{{44, 4}, {45, 5}, {46, 5}, {99, 10}}) {
        s.slider_x = point;
        EXPECT_EQ(scroller_position_at_slider(&s), position) << point;
    }
    s.start_x = 100;
    s.finish_x = 0;
    s.step_x = -1;
    // On the reversed track the distance counts from 100: 56 is 44 away and gives 4, 54 is 46 away
    // and gives 5.
    for (const auto& [point, position] : std::vector<std::pair<int32_t, int32_t>>{{56, 4}, {54, 5}, {1, 10}}) {
        s.slider_x = point;
        EXPECT_EQ(scroller_position_at_slider(&s), position) << point;
    }
}

TEST_F(ScrollerTest, ChangesAreHeldToTheTrackAndReported)
{
    // A percentage is taken of the maximum and moves by at least one: 5 % of 200 is 10, so 3
    // becomes 13, but 5 % of 10 is less than one and still moves 3 to 4. A change cut short at an
    // end is reported if the position moved at all; one that leaves it in place answers 0 and runs
    // no actions.
    struct Case {
        const char* selector;
        int32_t max, position, argument;
        int32_t after;
        bool changed;
    } const cases[] = {
        {"GUI_change", 10, 3, 4, 7, true},           {"GUI_change", 10, 3, 40, 10, true},
        {"GUI_change", 10, 3, -9, 0, true},          {"GUI_change", 10, 0, -1, 0, false},
        {"GUI_change", 10, 10, 1, 10, false},        {"GUI_change", 10, 3, 0, 3, false},
        {"GUI_change_percent", 10, 3, 5, 4, true},   {"GUI_change_percent", 10, 3, -5, 2, true},
        {"GUI_change_percent", 200, 3, 5, 13, true}, {"GUI_change_percent", 10, 3, 0, 3, false},
        {"GUI_change_percent", 10, 0, -5, 0, false},
    };
    scroller_instance* const s = make(":start 0 0 :finish 100 0 :max_pos 10");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selector << " max " << c.max << " from " << c.position << " by "
                                        << c.argument);
        probe_clear();
        // One scroller serves all cases, so its maximum and position are written straight into the
        // instance, which runs no actions.
        s->max_position = c.max;
        s->position = c.position;
        const int32_t result = send(c.selector, c.argument);
        EXPECT_EQ(result != 0, c.changed);
        EXPECT_EQ(s->position, c.after);
        EXPECT_EQ(changes(), c.changed ? 1u : 0u);
    }
}

TEST_F(ScrollerTest, TheSliderMovesAtTheNextUpdate)
{
    const scroller_instance* const s = make(":start 0 0 :finish 100 0 :max_pos 10 :current_pos 2");
    EXPECT_EQ(knob().x, 20);  // placed at the entry
    send("GUI_change", 3);
    // The position is already 5, but the slider is only moved by the update below.
    EXPECT_EQ(knob().x, 20);
    send_message0(named("s"), gui_sel.update);
    EXPECT_EQ(knob().x, 50);
    EXPECT_EQ(knob().w, 10);
    // A new maximum below the position sets it to 0; the slider is placed again for it.
    EXPECT_EQ(send("GUI_set_max_pos", 4), named("s"));
    EXPECT_EQ(s->position, 0);
    // A maximum of 0 is refused: the answer is 0 and the old maximum of 4 stays.
    EXPECT_EQ(send("GUI_set_max_pos", 0), 0);
    EXPECT_EQ(s->max_position, 4);
    send_message0(named("s"), gui_sel.update);
    EXPECT_EQ(knob().x, 0);
    // GUI_set_pos sets the position as given, without actions.
    probe_clear();
    EXPECT_EQ(send("GUI_set_pos", 3), named("s"));
    EXPECT_EQ(send_message0(named("s"), getsym("GUI_get_pos")), 3);
    send_message0(named("s"), gui_sel.update);
    // Three quarters of a track of 100, as the maximum is now 4.
    EXPECT_EQ(knob().x, 75);
    EXPECT_EQ(changes(), 0u);
}

// A scroller made by code has a maximum of 0 until one is set: it neither divides by it nor moves.
TEST_F(ScrollerTest, MaximumZeroStaysAtTheStart)
{
    const int32_t id = new_object(scroller_class);
    scroller_instance* const s = scroller_of(id);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->max_position, 0);
    s->start_x = 7;
    s->finish_x = 70;
    s->step_x = 1;
    send_message0(id, gui_sel.GUI_enter);
    // A position above the maximum is forced in, so the update has to place a slider with nothing
    // to divide by; it lands on the start, 7.
    s->position = 1;
    send_message0(id, gui_sel.update);
    EXPECT_EQ(s->slider_x, 7);
    s->position = 0;
    EXPECT_EQ(send_message1(id, getsym("GUI_change_percent"), 5), 0);
    EXPECT_EQ(send_message1(id, getsym("GUI_change"), 1), 0);
    s->slider_x = 40;
    EXPECT_EQ(scroller_position_at_slider(s), 0);
    // Once a maximum is set, the same change that was refused above goes through.
    EXPECT_EQ(send_message1(id, getsym("GUI_set_max_pos"), 5), id);
    EXPECT_EQ(send_message1(id, getsym("GUI_change"), 1), id);
    EXPECT_EQ(s->position, 1);
}

TEST_F(ScrollerTest, DragFollowsThePointerAndSettlesAtTheRelease)
{
    const scroller_instance* const s = make(":start 0 0 :finish 100 0 :max_pos 10 :current_pos 2");
    EXPECT_EQ(event(GUI_EV_MLBUTTONDOWN, 23, 4), named("s"));  // on the slider at 20..29
    EXPECT_EQ(s->dragging, 1);
    // The grab is the pointer's distance from the slider's edge, 23 - 20 = 3. It is taken off each
    // later pointer place, so 60 puts the slider at 57.
    EXPECT_EQ(s->grab_x, 3);
    event(GUI_EV_MOVED, 60, 40);  // off the track: only x counts
    EXPECT_EQ(s->slider_x, 57);
    EXPECT_EQ(knob().x, 57);
    EXPECT_EQ(knob().y, 0);
    EXPECT_EQ(changes(), 0u);  // no active change
    EXPECT_EQ(s->position, 2);
    event(GUI_EV_MOVED, 500, 4);  // past the finish
    EXPECT_EQ(s->slider_x, 100);
    event(GUI_EV_MOVED, -50, 4);  // before the start
    EXPECT_EQ(s->slider_x, 0);
    event(GUI_EV_MOVED, 40, 4);
    event(GUI_EV_MLBUTTONUP, 40, 4);
    EXPECT_EQ(s->dragging, 0);
    EXPECT_EQ(s->position, 4);  // slider at 37: nearest 4
    EXPECT_EQ(changes(), 1u);
    // The click that follows the release belongs to it: no second report, no page.
    event(GUI_EV_MLBUTTONCLK, 40, 4);
    EXPECT_EQ(changes(), 1u);
    EXPECT_EQ(s->position, 4);
    // The drag left the slider at 37, between two positions; the update moves it to the exact
    // point of position 4.
    send_message0(named("s"), gui_sel.update);
    EXPECT_EQ(knob().x, 40);
}

TEST_F(ScrollerTest, ReleaseBesideTheSliderDoesNotPage)
{
    const scroller_instance* const s = make(":start 0 0 :finish 0 100 :max_pos 10 :current_pos 0");
    // The grab is 5 down the slider, so a pointer at 65 puts it at 60, which is position 6. The
    // click at 150 is outside the slider's column and would page on to 7 if it were not taken as
    // part of the release.
    event(GUI_EV_MLBUTTONDOWN, 5, 5);
    event(GUI_EV_MOVED, 5, 65);
    event(GUI_EV_MOVED, 150, 65);  // drifts away from the slider's column
    event(GUI_EV_MLBUTTONUP, 150, 65);
    event(GUI_EV_MLBUTTONCLK, 150, 65);
    EXPECT_EQ(s->position, 6);
    EXPECT_EQ(changes(), 1u);
}

TEST_F(ScrollerTest, ClicksBesideTheSliderPage)
{
    const scroller_instance* const s = make(":start 0 0 :finish 100 0 :max_pos 40 :current_pos 20");
    event(GUI_EV_MLBUTTONDOWN, 10, 5);  // left of the slider at 50..59
    EXPECT_EQ(s->dragging, 0);
    event(GUI_EV_MLBUTTONUP, 10, 5);
    event(GUI_EV_MLBUTTONCLK, 10, 5);
    EXPECT_EQ(s->position, 18);  // 5 % of 40
    // The slider has to be moved to 45 for position 18 first, since clicks are judged by where it
    // lies.
    send_message0(named("s"), gui_sel.update);
    event(GUI_EV_MLBUTTONCLK, 150, 5);
    EXPECT_EQ(s->position, 20);
    // A click on the slider itself settles it where it lies.
    send_message0(named("s"), gui_sel.update);
    event(GUI_EV_MLBUTTONCLK, 52, 5);
    EXPECT_EQ(s->position, 20);
    // Two pages and the click on the slider each report, the last one although the position stays
    // 20.
    EXPECT_EQ(changes(), 3u);
}

TEST_F(ScrollerTest, ActiveChangeReportsDuringTheDrag)
{
    const scroller_instance* const s = make(":start 0 0 :finish 100 0 :max_pos 10 :current_pos 0 :active_change");
    event(GUI_EV_MLBUTTONDOWN, 2, 2);
    event(GUI_EV_MOVED, 2, 2);  // not moved: position 0 as placed
    EXPECT_EQ(changes(), 0u);
    // With a grab of 2 the slider goes to 30, which is position 3, and the report comes while the
    // button is still down.
    event(GUI_EV_MOVED, 32, 2);
    EXPECT_EQ(s->position, 3);
    event(GUI_EV_MOVED, 52, 2);
    EXPECT_EQ(s->position, 5);
    EXPECT_EQ(changes(), 2u);
    // Losing the focus ends the drag.
    send_message0(named("s"), gui_sel.GUI_unfocus);
    EXPECT_EQ(s->dragging, 0);
    EXPECT_EQ(s->button_held, 0);
}

TEST_F(ScrollerTest, MoveOntoTheSliderWithTheButtonHeldStartsTheDrag)
{
    const scroller_instance* const s = make(":start 0 0 :finish 100 0 :max_pos 10 :current_pos 5");
    // The press misses the slider at 50..59, so only the held button is noted; the move to 52 then
    // takes hold 2 inside the slider.
    event(GUI_EV_MLBUTTONDOWN, 20, 5);
    EXPECT_EQ(s->dragging, 0);
    EXPECT_EQ(s->button_held, 1);
    event(GUI_EV_MOVED, 52, 5);
    EXPECT_EQ(s->dragging, 1);
    EXPECT_EQ(s->grab_x, 2);
    // Greyed or disabled scrollers are not hit.
    send_message1(named("s"), gui_sel.GUI_grayed, 1);
    // The point is in screen coordinates and well inside the scroller's area, so the 0 comes from
    // the greying and not from a miss.
    gui_event e{GUI_EV_MOVED, 160, 55, 0};
    EXPECT_EQ(send_message1(named("s"), gui_sel.GUI_hit_test, reinterpret_cast<intptr_t>(&e)), 0);
}
}  // namespace
