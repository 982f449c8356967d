// Animation: the sheet's grid, frame sequences against the frame clock (looping, bouncing, stopping
// with the end action), play ranges, and the part mapping of partial repaints checked against the
// pixels of the cell being shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "graphics/surface/surface.h"
#include "gui/core/guirects.h"
#include "gui/core/guisel.h"
#include "gui/manager/manager.h"
#include "gui/widgets/animation.h"
#include "picture_fixture.h"

namespace {
constexpr uint32_t STEP = 2;  // hundredths of a second a frame

class AnimationTest : public PictureTest {
protected:
    void SetUp() override
    {
        PictureTest::SetUp();
        write_surface("strip.sur", 40, 20);  // 10 by 10 cells: 4 columns, 2 rows
    }

    // An animation of the strip that shows a new frame at every step, loaded for region 1.
    int32_t strip(const std::string& keys = "")
    {
        const std::string name = "a" + std::to_string(++made);
        const std::string record = "Animation " + name + " ( :area 0 0 10 10 :file strip.sur :delay 2 " + keys + " )";
        const int32_t id = load(record, name + ".scr").at(0);
        EXPECT_EQ(send_message1(id, gui_sel.GUI_graphic_load, 1), 1);
        return id;
    }

    static int32_t shown(int32_t id)
    {
        const animation_instance* const a = animation_of(id);
        return a->row * 4 + a->column;
    }

    // The frames shown after each of n frames of the clock.
    std::vector<int32_t> run(int32_t id, int32_t n, int32_t regions = 1)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < n; ++i) {
            advance_ticks(STEP);
            for (int32_t region = 1; region <= regions; ++region)
                send_message1(id, gui_sel.GUI_graphic_update, region);
            out.push_back(shown(id));
        }
        return out;
    }

    static int32_t play(int32_t id, int32_t from, int32_t to)
    {
        return send_message2(id, getsym("GUI_graphic_play"), from, to);
    }

    int32_t made = 0;
};

using Frames = std::vector<int32_t>;

TEST_F(AnimationTest, TheSheetIsAGridOfCellsTheSizeOfTheArea)
{
    write_surface("big.sur", 128, 64);
    load(
        "Animation a ( :area 0 0 32 32 :file big.sur :delay 10 :load ) "
        "Animation b ( :area 0 0 32 32 :file big.sur :delay 10 :anim_area 0 0 64 64 :load )");
    EXPECT_EQ(animation_of(named("a"))->count, 8);
    EXPECT_EQ(animation_of(named("a"))->to, 7);
    EXPECT_EQ(animation_of(named("a"))->sheet_area.w, 128);
    EXPECT_EQ(animation_of(named("b"))->count, 4);  // the sheet area bounds the cells
    EXPECT_EQ(animation_of(named("a"))->delay, 10);
}

TEST_F(AnimationTest, BadScriptsAndSheetsStop)
{
    write_surface("small.sur", 8, 8);
    struct Case {
        std::string records;
        bool on_load;
    };
    const Case cases[] = {
        {"Animation x0 ( :area 0 0 4 4 :file small.sur )", false},           // no ":delay"
        {"Animation x1 ( :area 0 0 4 4 :delay 2 )", false},                  // neither ":file" nor ":anim_area"
        {"Animation x2 ( :area 0 0 16 4 :file small.sur :delay 2 )", true},  // cells wider than the sheet
        {"Animation x3 ( :area 0 0 0 4 :file small.sur :delay 2 )", true},   // no cells at all
        {"Animation x4 ( :area 0 0 4 4 :file absent.sur :delay 2 )", true},
    };
    int32_t n = 0;
    for (const Case& c : cases) {
        const std::string name = "x" + std::to_string(n++);
        const std::string message = expect_exit([&] {
            load(c.records, name + ".scr");
            if (c.on_load)
                send_message1(named(name.c_str()), gui_sel.GUI_graphic_load, 1);
        });
        EXPECT_NE(message.find("animation.cpp"), std::string::npos) << c.records << ": " << message;
    }
}

TEST_F(AnimationTest, FrameSequences)
{
    struct Case {
        std::string keys;
        int32_t from, to;
        Frames frames;
    };
    const Case cases[] = {
        {":loop", 0, 3, {0, 1, 2, 3, 0, 1, 2, 3, 0}},
        {":loop :reverse", 0, 3, {0, 1, 2, 3, 2, 1, 0, 1, 2}},
        {":loop", 0, -9999, {0, 1, 2, 3, 4, 5, 6, 7, 0}},
        {"", 0, 3, {0, 1, 2, 3, 3, 3, 3}},
        {"", -1, -9999, {7, 7, 7}},
        // A one-frame range that bounces stays on its frame.
        {":loop :reverse", 2, 2, {2, 2, 2, 2}},
        {":loop :reverse", 0, 0, {0, 0, 0, 0}},
        {":loop", 6, 3, {6, 5, 4, 3, 6, 5}},
    };
    for (const Case& c : cases) {
        const int32_t a = strip(c.keys);
        EXPECT_EQ(play(a, c.from, c.to), a);
        EXPECT_EQ(run(a, static_cast<int32_t>(c.frames.size())), c.frames) << c.keys << " " << c.from << ".." << c.to;
        EXPECT_GE(animation_of(a)->column, 0);
    }
}

TEST_F(AnimationTest, TheDelayCountsAgainstTheFrameClockOncePerFrameHoweverManyRegionsShowIt)
{
    load("Animation slow ( :area 0 0 10 10 :file strip.sur :delay 10 :loop :load )");
    // Delay 10 at 2 a frame: a new frame every fifth frame.
    EXPECT_EQ(run(named("slow"), 11), (Frames{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2}));
    const int32_t fast = strip(":loop");
    EXPECT_EQ(run(fast, 4, 2), (Frames{0, 1, 2, 3}));
}

TEST_F(AnimationTest, ARunThatDoesNotLoopStopsOnItsLastFrameAndRunsItsEndActionOnce)
{
    const int32_t a = strip();
    const int32_t probe = make_probe("watcher");
    EXPECT_EQ(send_message2(a, getsym("GUI_graphic_callback"), probe, reinterpret_cast<intptr_t>(getsym("note0"))), a);
    play(a, 1, 3);
    EXPECT_EQ(run(a, 6), (Frames{1, 2, 3, 3, 3, 3}));
    EXPECT_EQ(probe_lines({"note0"}).size(), 1u);
    EXPECT_EQ(animation_of(a)->paused, 1);
    // A new range plays again.
    play(a, 5, 6);
    EXPECT_EQ(run(a, 3), (Frames{5, 6, 6}));
    EXPECT_EQ(probe_lines({"note0"}).size(), 2u);
}

TEST_F(AnimationTest, PlayRangesAreTakenIntoTheSheet)
{
    struct Case {
        int32_t from_in, to_in, from, to, direction;
    };
    const Case cases[] = {
        {-1, -9999, 7, 7, ANIMATION_FORWARDS}, {0, -9999, 0, 7, ANIMATION_FORWARDS},
        {-3, 2, 5, 2, ANIMATION_BACKWARDS},    {9, 10, 1, 2, ANIMATION_FORWARDS},
        {-9999, 0, 7, 0, ANIMATION_BACKWARDS}, {-8, -16, 0, 0, ANIMATION_FORWARDS},
    };
    const int32_t a = strip();
    for (const Case& c : cases) {
        play(a, c.from_in, c.to_in);
        EXPECT_EQ(animation_of(a)->from, c.from) << c.from_in << ".." << c.to_in;
        EXPECT_EQ(animation_of(a)->to, c.to) << c.from_in << ".." << c.to_in;
        EXPECT_EQ(animation_of(a)->direction, c.direction) << c.from_in << ".." << c.to_in;
    }
}

TEST_F(AnimationTest, ARangeHoldingTheCurrentFrameGoesOnFromItAnyOtherStartsAtItsFromFrame)
{
    const int32_t a = strip(":loop");
    EXPECT_EQ(run(a, 3), (Frames{0, 1, 2}));
    play(a, 2, 6);  // holds the next frame, 3
    EXPECT_EQ(run(a, 2), (Frames{3, 4}));
    play(a, 0, 1);
    EXPECT_EQ(run(a, 3), (Frames{0, 1, 0}));
    play(a, 6, 3);  // backwards, from 6
    EXPECT_EQ(run(a, 5), (Frames{6, 5, 4, 3, 6}));
    // GUI_graphic_forward with 0 turns the run back towards its from frame.
    play(a, 0, 7);
    EXPECT_EQ(run(a, 3), (Frames{5, 6, 7}));
    send_message1(a, getsym("GUI_graphic_forward"), 0);
    EXPECT_EQ(run(a, 3), (Frames{7, 6, 5}));
    // GUI_graphic_next moves both ends on: 5 down to 1, holding the next frame, 4.
    EXPECT_EQ(send_message1(a, getsym("GUI_graphic_next"), 1), a);
    EXPECT_EQ(animation_of(a)->from, 5);
    EXPECT_EQ(animation_of(a)->to, 1);
    EXPECT_EQ(run(a, 2), (Frames{4, 3}));
}

TEST_F(AnimationTest, TheRangeSurvivesFreeingAndLoadingAndAPlayBeforeTheFirstLoadWaitsForIt)
{
    const int32_t a = strip(":loop");
    play(a, 6, 3);
    EXPECT_EQ(send_message1(a, gui_sel.GUI_graphic_free, 1), 0);
    EXPECT_EQ(animation_of(a)->sheet, nullptr);
    EXPECT_EQ(send_message1(a, gui_sel.GUI_graphic_load, 1), 1);
    EXPECT_EQ(animation_of(a)->from, 6);
    EXPECT_EQ(animation_of(a)->to, 3);
    EXPECT_EQ(run(a, 5), (Frames{6, 5, 4, 3, 6}));

    load("Animation later ( :area 0 0 10 10 :file strip.sur :delay 2 )", "later.scr");
    const int32_t later = named("later");
    EXPECT_EQ(play(later, -1, -9999), later);
    EXPECT_EQ(send_message1(later, gui_sel.GUI_graphic_load, 1), 1);
    EXPECT_EQ(animation_of(later)->from, 7);
    EXPECT_EQ(run(later, 2), (Frames{7, 7}));
}

TEST_F(AnimationTest, WithoutAFileTheControlsDoNothing)
{
    load("Animation empty ( :area 0 0 10 10 :delay 2 :anim_area 0 0 40 20 )");
    const int32_t a = named("empty");
    EXPECT_EQ(send_message1(a, gui_sel.GUI_graphic_load, 1), 0);
    for (const char* selector :
         {"GUI_graphic_loop", "GUI_graphic_pause", "GUI_graphic_reverse", "GUI_graphic_forward", "GUI_graphic_next"})
        EXPECT_EQ(send_message1(a, getsym(selector), 1), 0) << selector;
    EXPECT_EQ(play(a, 0, 3), 0);
    EXPECT_EQ(send_message1(a, gui_sel.GUI_graphic_update, 1), 0);
}

// The animation's area is 10 by 8 at 4,3 of a 20 by 16 region; its sheet has 3 columns and 2 rows.
// Every part shows exactly its share of the cell being shown, however the region is cut.
TEST_F(AnimationTest, EachPartShowsItsShareOfTheCellBeingShown)
{
    write_surface("sheet.sur", 30, 16);
    load("Animation a ( :area 4 3 10 8 :file sheet.sur :delay 2 :load )");
    const int32_t a = named("a");
    play(a, 4, 4);
    run(a, 1);
    ASSERT_EQ(animation_of(a)->column, 1);
    ASSERT_EQ(animation_of(a)->row, 1);
    const Picture sheet = picture_of(animation_of(a)->sheet);
    const gui_rect area{4, 3, 10, 8};
    const gui_draw_part parts[] = {
        part_at(0, 0, 20, 16, 0, 0), part_at(7, 5, 6, 6, 2, 1),  part_at(15, 12, 5, 4, 0, 0),
        part_at(0, 0, 5, 4, 3, 3),   part_at(11, 8, 6, 6, 1, 2), part_at(13, 10, 1, 1, 0, 0),
    };
    for (const gui_draw_part& part : parts)
        EXPECT_EQ(draw_part(a, part, 24, 18), expected_part(sheet, 10, 8, area, part, 24, 18)) << describe(part);

    // Tiles of 3 by 3 drawn into one surface give the whole region's picture.
    sSurface* const surface = memory_surface(20, 16);
    for (int32_t y = 0; y < 16; y += 3)
        for (int32_t x = 0; x < 20; x += 3) {
            const gui_draw_part tile = part_at(x, y, std::min(3, 20 - x), std::min(3, 16 - y), x, y);
            send_message2(a, gui_sel.GUI_set_surface, reinterpret_cast<intptr_t>(surface),
                          reinterpret_cast<intptr_t>(&tile));
        }
    EXPECT_EQ(pixels_of(surface), expected_part(sheet, 10, 8, area, part_at(0, 0, 20, 16, 0, 0), 20, 16));
}

// A repaint of a small rectangle (as under a moving cursor) goes through an update surface of that
// size: the screen then shows the new cell there and the old one around it.
TEST_F(AnimationTest, APartialRepaintUnderTheCursorShowsTheCellInItsPlace)
{
    write_surface("sheet.sur", 30, 16);
    load("Animation a ( :area 4 3 10 8 :file sheet.sur :delay 2 :pause ) sRegion s ( :area 0 0 64 48 :graphic a )");
    const int32_t s = named("s");
    send_message1(manager, gui_sel.activate, s);
    send_message1(manager, gui_sel.GUI_set_current_screen, s);
    send_message0(s, gui_sel.GUI_enter);
    send_message0(s, gui_sel.GUI_redraw);
    frame();
    animation_instance* const a = animation_of(named("a"));
    const Picture sheet = picture_of(a->sheet);
    const std::vector<uint16_t> before = target_pixels();
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 10; ++x)
            ASSERT_EQ(before.at(static_cast<size_t>(y + 3) * 64 + x + 4), sheet.at(x, y)) << x << "," << y;

    // The cell changes without a repaint of its own; only the cursor's rectangle is drawn again.
    a->column = 2;
    a->row = 1;
    const gui_rect cursor{9, 6, 6, 7};
    gui_update_rect rect{};
    rect.x = cursor.x;
    rect.y = cursor.y;
    rect.w = cursor.w;
    rect.h = cursor.h;
    rect.see_through = 1;
    send_message1(manager, gui_sel.GUI_attach_update_struct, reinterpret_cast<intptr_t>(&rect));
    frame();
    const std::vector<uint16_t> after = target_pixels();
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            const bool under_cursor =
                x >= cursor.x && x < cursor.x + cursor.w && y >= cursor.y && y < cursor.y + cursor.h;
            const bool in_area = x >= 4 && x < 14 && y >= 3 && y < 11;
            uint16_t expected = before.at(static_cast<size_t>(y) * 64 + x);
            if (under_cursor && in_area)
                expected = sheet.at(20 + x - 4, 8 + y - 3);
            else if (under_cursor)
                expected = 0;  // the update surface's clear colour: nothing draws there
            ASSERT_EQ(after.at(static_cast<size_t>(y) * 64 + x), expected) << x << "," << y;
        }
}
}  // namespace
