// The FLC graphic with the real FLC player on small animations written by tools/make_flc.py: one step
// per game tick however many regions show it, one end event, the bypass key with and without ":Skip",
// a failed open, pausing and resuming, starting again after a reset, and a reload with users.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/files/fileio.h"
#include "engine/input/keyboard.h"
#include "graphics/movie/flc.h"
#include "gui/manager/guiinit.h"
#include "recorder_bench.h"
#include "test_support.h"

namespace {
// Drives one shared animation graphic through the regions that show it and checks the player's
// frame counter, the kept surface and the number of end events. SetUp writes a small clip into the
// temporary folder; a test then loads regions from script text and alternates a clock tick with an
// update message to each region. End events arrive as note0 calls in the probe log, and the tests
// count those. The graphic is one object with several users, so entering and leaving regions
// decides when its player exists.
constexpr int32_t ESCAPE = 27;
constexpr int FRAMES = 3;

class GuiFlcTest : public RecorderScreenTest {
protected:
    void SetUp() override
    {
        RecorderScreenTest::SetUp();
        // The scripts name the clips without a folder, so the animation root has to be the
        // fixture's folder before a region is entered.
        gui_anim_root = current_root;
        make_probe("fin");
        make_probe("skp");
        kbd_flush_chars();
        write_animation("anim.flc", "--frames " + std::to_string(FRAMES) + " --speed 0");
    }
    void TearDown() override
    {
        // The regions go before the graphic they show. A name that was never loaded gives 0 and is
        // skipped, as with the tests that use other names.
        for (const char* const name : {"r1", "r2", "f"})
            if (const int32_t id = named(name))
                delete_object(id);
        kbd_flush_chars();
        gui_anim_root = nullptr;
        RecorderScreenTest::TearDown();
    }

    void write_animation(const std::string& name, const std::string& arguments)
    {
        const std::string command =
            "/usr/bin/python3 " + source_path("tools/make_flc.py") + " " + (temp / name).string() + " " + arguments;
        // A failed assertion leaves only this helper. From SetUp it still keeps the test body from
        // running, but a test that calls it directly goes on to its next line.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // Regions r1 and r2 both show the graphic f.
    void load_regions(const std::string& keys)
    {
        // The keys are spliced into the definition of f inside r1; r2 names the existing f, so
        // both regions hold the same object.
        load("sRegion r1 ( :area 0 0 16 8 :graphic gui_flc f ( :area 0 0 16 8 " + keys +
             " :Finished 1 0 note0 fin ) ) sRegion r2 ( :area 20 0 16 8 :graphic f )");
        // Entering is what loads the graphic, once per region: with a missing file the two enters
        // give two end reports.
        send("r1", "GUI_enter");
        send("r2", "GUI_enter");
    }
    // Moves the clock by one and then updates both regions, so the shared graphic is asked twice
    // within the same tick.
    static void tick()
    {
        advance_ticks(1);
        send_message0(named("r1"), gui_sel.update);
        send_message0(named("r2"), gui_sel.update);
    }
    // Filters by selector as well as by name, so other messages to the same probe do not count as
    // end events.
    static size_t reports(const char* probe)
    {
        size_t count = 0;
        for (const ProbeCall& call : probe_log())
            count += call.name == probe && call.selector == "note0" ? 1 : 0;
        return count;
    }
    static const gui_flc_instance* flc() { return gui_flc_of(named("f")); }
    static int playing() { return send("f", "GUI_graphic_playing"); }
    // Hands the character straight to the keyboard's window-message handler, so no real key press
    // is needed.
    static void type(int character) { keyboard_window_message(WM_CHAR, static_cast<WPARAM>(character), 0); }
    // Ticks until the animation ends (at most a limit); the number of ticks.
    static int play_out()
    {
        int ticks = 0;
        while (playing() && ticks < 20) {
            tick();
            ++ticks;
        }
        return ticks;
    }
};

TEST_F(GuiFlcTest, TwoRegionsAdvanceItOncePerTickAndItEndsOnce)
{
    load_regions(":file anim.flc");
    ASSERT_NE(flc()->player, nullptr);
    ASSERT_NE(flc()->surface, nullptr);
    EXPECT_EQ(playing(), 1);
    tick();
    // Measured after the first tick, so the check compares two ticks and does not depend on where
    // the counter starts.
    const uint16_t first = flc()->player->current_frame;
    tick();
    EXPECT_EQ(flc()->player->current_frame, first + 1) << "one step per tick for both regions";
    EXPECT_LE(play_out(), FRAMES + 1);
    EXPECT_EQ(playing(), 0);
    EXPECT_EQ(reports("fin"), 1U);
    // The graphic is still shown and updated after its end; these ticks must not report it again.
    tick();
    tick();
    EXPECT_EQ(reports("fin"), 1U);
}

TEST_F(GuiFlcTest, BypassKeyEndsTheAnimation)
{
    // In all three rows the key ends the animation; only the report differs. Escape with a Skip
    // event sends skp in place of fin, while another key, or Escape without Skip, sends fin.
    const struct {
        const char* what;
        const char* keys;
        int character;
        size_t finished, skipped;
    } rows[] = {
        {"Escape with Skip", ":file anim.flc :bypass_key :Skip 1 0 note0 skp", ESCAPE, 0, 1},
        {"another key with Skip", ":file anim.flc :bypass_key :Skip 1 0 note0 skp", 'a', 1, 0},
        {"Escape without Skip", ":file anim.flc :bypass_key", ESCAPE, 1, 0},
    };
    int serial = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string suffix = std::to_string(serial++);
        load("sRegion q" + suffix + " ( :area 0 0 16 8 :graphic gui_flc g" + suffix + " ( :area 0 0 16 8 " + row.keys +
             " :Finished 1 0 note0 fin ) )");
        const std::string region = "q" + suffix;
        send(region.c_str(), "GUI_enter");
        // The log runs on across rows, so it is cleared for the counts of 0 and 1 to belong to
        // this row.
        probe_clear();
        advance_ticks(1);
        send_message0(named(region.c_str()), gui_sel.update);
        type(row.character);
        advance_ticks(1);
        send_message0(named(region.c_str()), gui_sel.update);
        EXPECT_EQ(send(("g" + suffix).c_str(), "GUI_graphic_playing"), 0);
        EXPECT_EQ(reports("fin"), row.finished);
        EXPECT_EQ(reports("skp"), row.skipped);
        send(region.c_str(), "GUI_exit");
        delete_object(named(region.c_str()));
        delete_object(named(("g" + suffix).c_str()));
    }
}

TEST_F(GuiFlcTest, AnimationThatCannotBeOpenedFinishesAtOnce)
{
    load_regions(":file missing.flc");
    EXPECT_EQ(reports("fin"), 2U) << "each region's load tries the file and reports the end";
    EXPECT_EQ(playing(), 0);
    EXPECT_EQ(flc()->loaded, 0);
    EXPECT_EQ(flc()->surface, nullptr) << "nothing is kept for a failed open";
    // A direct load answers 1 even though the file cannot be opened, and adds a third end report.
    EXPECT_EQ(send("f", "GUI_graphic_load", named("r1")), 1);
    EXPECT_EQ(reports("fin"), 3U);
    EXPECT_EQ(flc()->surface, nullptr);
}

TEST_F(GuiFlcTest, PauseHoldsAndZeroChangesNothing)
{
    load_regions(":file anim.flc");
    send("f", "GUI_graphic_pause", 0);
    tick();
    const uint16_t running = flc()->player->current_frame;
    EXPECT_EQ(flc()->pause, 0) << "0 on a running animation: nothing";
    send("f", "GUI_graphic_pause", 1);
    tick();
    tick();
    EXPECT_EQ(flc()->player->current_frame, running);
    // A second 1 leaves the hold at 1; it is not counted up.
    send("f", "GUI_graphic_pause", 1);
    EXPECT_EQ(flc()->pause, 1);
    send("f", "GUI_graphic_pause", 0);
    tick();
    tick();
    EXPECT_EQ(flc()->pause, 1) << "0 does not take the hold away";
    EXPECT_EQ(flc()->player->current_frame, running);
    EXPECT_EQ(reports("fin"), 0U);
}

TEST_F(GuiFlcTest, ResetAfterTheEndPlaysItAgain)
{
    load_regions(":file anim.flc");
    play_out();
    ASSERT_EQ(reports("fin"), 1U);
    send("f", "GUI_graphic_reset");
    EXPECT_EQ(playing(), 1);
    tick();
    tick();
    // Two of the three frames' ticks are used up above, and the animation still needs at least one
    // more, so it really started again from the front.
    EXPECT_GT(play_out(), 0);
    EXPECT_EQ(playing(), 0);
    EXPECT_EQ(reports("fin"), 2U) << "the end is reported again";
}

TEST_F(GuiFlcTest, ReloadWithUsersOpensTheNewFile)
{
    // Five frames instead of three, so the frame count tells which of the two files is open.
    write_animation("other.flc", "--frames 5 --speed 0");
    load_regions(":file anim.flc");
    play_out();
    // Both regions are still entered here, so the new file has to be opened at once instead of at
    // the next enter.
    send_message2(named("f"), getsym("GUI_graphic_reload_file"), 0, reinterpret_cast<intptr_t>("other.flc"));
    ASSERT_NE(flc()->player, nullptr);
    EXPECT_EQ(flc_frame_count(flc()->player), 5);
    EXPECT_EQ(playing(), 1);
}

TEST_F(GuiFlcTest, LastUserFreesTheAnimation)
{
    load_regions(":file anim.flc");
    // r2 still shows the graphic, so the first exit must leave the player alone; the second one
    // releases it.
    send("r1", "GUI_exit");
    EXPECT_NE(flc()->player, nullptr);
    send("r2", "GUI_exit");
    EXPECT_EQ(flc()->player, nullptr);
    EXPECT_EQ(flc()->surface, nullptr);
    EXPECT_EQ(flc()->loaded, 0);
}
}  // namespace
