// The manager's repaint on a software screen: drawing order and clip windows, screen changes, a
// surface that cannot be made, and differential repaint: after each step the screen built from the
// incremental repaints equals a fresh full repaint of the same state, pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/input/mouse.h"
#include "engine/objects/object.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/software/swscreen.h"
#include "gui/bench/gui_bench.h"
#include "gui/core/guisel.h"
#include "gui/manager/manager.h"
#include "gui/manager/repaint.h"
#include "gui/region/region.h"

namespace {
constexpr uint8_t sentinel_bgra[4] = {255, 0, 255, 255};
constexpr uint16_t sentinel_pixel = 0xF81F;  // the sentinel in 5-6-5

struct ClearRecord {
    std::vector<std::pair<int32_t, int32_t>> rows;
    void (*original)(int32_t, int32_t, const uint8_t*) = nullptr;
};
ClearRecord clears;

void recording_clear_rows(int32_t y0, int32_t y1, const uint8_t* colour)
{
    clears.rows.emplace_back(y0, y1);
    clears.original(y0, y1, colour);
}

int32_t no_surface_data(sSurface*) { return 0; }

class RepaintScreen : public GuiScreenTest {
protected:
    RepaintScreen() { real_manager = true; }

    void SetUp() override
    {
        GuiScreenTest::SetUp();
        clears = {};
        clears.original = driver_slots.drv_clear_rows;
        driver_slots.drv_clear_rows = recording_clear_rows;
        repaint_set_surface_fill(sentinel_bgra);
    }

    void TearDown() override
    {
        driver_slots.drv_clear_rows = clears.original;
        GuiScreenTest::TearDown();
    }

    // A screen becomes current as the screen classes make it: active in the manager, current, entered;
    // its graphics, loaded at the entry, have it repainted.
    void show(const char* name)
    {
        send_message1(manager, gui_sel.activate, named(name));
        send_message1(manager, gui_sel.GUI_set_current_screen, named(name));
        send_message0(named(name), gui_sel.GUI_enter);
        send_message0(named(name), gui_sel.GUI_redraw);
    }

    // A pop-up closes as the screen classes close it: it leaves, and the screen below is current again.
    void close(const char* popup, const char* below)
    {
        send_message0(named(popup), gui_sel.GUI_exit);
        send_message1(manager, gui_sel.deactivate, named(popup));
        send_message1(manager, gui_sel.GUI_set_current_screen, named(below));
    }

    // What a fresh full repaint of the same state draws: the screen in the sentinel colour, one
    // rectangle over all of it, every region cut into it and drawn.
    std::vector<uint16_t> full_repaint()
    {
        clears.original(0, 47, sentinel_bgra);
        repaint_attach_whole_screen(manager);
        send_message0(manager, gui_sel.GUI_construction);
        send_message0(manager, gui_sel.draw);
        send_message0(manager, gui_sel.GUI_tidy);
        return target_pixels();
    }

    // After a frame: the incremental screen equals the fresh one, which draws every pixel.
    void expect_same_as_full_repaint(const std::string& step)
    {
        const std::vector<uint16_t> incremental = target_pixels();
        const std::vector<uint16_t> fresh = full_repaint();
        ASSERT_EQ(incremental.size(), fresh.size());
        int differences = 0;
        for (size_t i = 0; i < fresh.size(); ++i)
            if (incremental[i] != fresh[i] && differences++ < 5)
                ADD_FAILURE() << step << ": pixel " << i % 64 << "," << i / 64 << " is " << incremental[i]
                              << ", a full repaint gives " << fresh[i];
        EXPECT_EQ(differences, 0) << step;
        EXPECT_EQ(std::count(fresh.begin(), fresh.end(), sentinel_pixel), 0) << step;
    }

    bool rects_empty() const { return list_count(gui_manager_of(manager)->update_rects) == 0; }

    std::string first_rect() const
    {
        const auto* const r = static_cast<const gui_update_rect*>(list_first(gui_manager_of(manager)->update_rects));
        if (!r)
            return "none";
        return std::to_string(r->x) + "," + std::to_string(r->y) + " " + std::to_string(r->w) + "x" +
               std::to_string(r->h) + " see " + std::to_string(r->see_through) + " layer " + std::to_string(r->layer) +
               " owner " + std::to_string(r->owner_region);
    }

    void move(const char* name, int32_t x, int32_t y, int32_t w, int32_t h)
    {
        int32_t area[4] = {x, y, w, h};
        send_message1(named(name), gui_sel.GUI_move, reinterpret_cast<intptr_t>(area));
    }
};

TEST_F(RepaintScreen, PartsAreDrawnByLayerWithEveryPassBeforeTheNextPartAndClippedToThePart)
{
    load(
        "ProbeRegion s ( :area 0 0 64 48 ) "
        "ProbeRegion low ( :area 0 0 8 8 :parent s :layer -2 ) "
        "ProbeRegion high ( :area 2 2 8 8 :parent s :layer 7 ) "
        "ProbeRegion a ( :area 4 4 8 8 :parent s ) "
        "ProbeRegion b ( :area 30 30 8 8 :parent s )");
    show("s");
    probe_clear();
    frame();
    // One rectangle over the whole screen, drawn straight into the render target.
    std::vector<std::string> expected;
    const char* const parts[] = {
        "s.GUI_draw_gui %d | 0,0 64x48 at 0,0 layer 0 clip 0..63,0..47",
        "a.GUI_draw_gui %d | 0,0 8x8 at 4,4 layer 1 clip 4..11,4..11",
        "b.GUI_draw_gui %d | 0,0 8x8 at 30,30 layer 2 clip 30..37,30..37",
        "high.GUI_draw_gui %d | 0,0 8x8 at 2,2 layer 7 clip 2..9,2..9",
        "low.GUI_draw_gui %d | 0,0 8x8 at 0,0 layer -2 clip 0..7,0..7",
    };
    for (const char* const part : parts)
        for (int pass = 1; pass <= 5; ++pass) {
            std::string line = part;
            line.replace(line.find("%d"), 2, std::to_string(pass));
            expected.push_back(line);
        }
    EXPECT_EQ(probe_lines({"GUI_draw_gui"}), expected);

    // A moved region: its old area repaints with everything (see-through, no owner); its new area
    // leaves out the regions of lower layers, in a surface of its own.
    probe_clear();
    move("a", 20, 4, 8, 8);
    frame();
    std::vector<std::string> first_passes;
    for (const std::string& line : probe_lines({"GUI_draw_gui"}))
        if (line.find("GUI_draw_gui 1 ") != std::string::npos)
            first_passes.push_back(line);
    EXPECT_EQ(first_passes, (std::vector<std::string>{
                                "s.GUI_draw_gui 1 | 4,4 8x8 at 0,0 layer 0 clip 0..7,0..7",
                                "high.GUI_draw_gui 1 | 2,2 6x6 at 0,0 layer 7 clip 0..5,0..5",
                                "low.GUI_draw_gui 1 | 4,4 4x4 at 0,0 layer -2 clip 0..3,0..3",
                                "a.GUI_draw_gui 1 | 0,0 8x8 at 0,0 layer 1 clip 0..7,0..7",
                            }));
    EXPECT_EQ(clip_window.x1, 63);
    EXPECT_EQ(clip_window.y1, 47);
}

TEST_F(RepaintScreen, AReplacedScreenIsClearedAndRepaintedWholeAndAPopUpIsNot)
{
    screen_flips = 1;
    load(
        "ProbeRegion s1 ( :area 0 0 64 48 ) ProbeRegion s2 ( :area 0 0 64 48 ) "
        "ProbeRegion pop ( :area 10 10 20 20 :layer 5 )");
    show("s1");
    send_message0(manager, gui_sel.lock);
    send_message0(manager, gui_sel.update);
    EXPECT_EQ(clears.rows, (std::vector<std::pair<int32_t, int32_t>>{{0, 47}}));
    ASSERT_FALSE(rects_empty());
    // The whole-screen rectangle, taken over by the screen that reported the same area.
    EXPECT_EQ(first_rect(), "0,0 64x48 see 0 layer 0 owner " + std::to_string(named("s1")));
    for (const char* const step : {"GUI_construction", "draw", "GUI_tidy", "unlock"})
        send_message0(manager, getsym(step));
    // With a flip chain the clear is repeated in the next frame, so that both buffers are cleared.
    frame();
    EXPECT_EQ(clears.rows.size(), 2u);
    frame();
    EXPECT_EQ(clears.rows.size(), 2u);

    // A pop-up over the screen, which stays active: only its own rectangle.
    show("pop");
    send_message0(manager, gui_sel.lock);
    send_message0(manager, gui_sel.update);
    EXPECT_EQ(clears.rows.size(), 2u);
    EXPECT_EQ(first_rect(), "10,10 20x20 see 0 layer 5 owner " + std::to_string(named("pop")));
    for (const char* const step : {"GUI_construction", "draw", "GUI_tidy", "unlock"})
        send_message0(manager, getsym(step));

    // Replacing the screen clears again.
    send_message1(manager, gui_sel.deactivate, named("s1"));
    send_message1(manager, gui_sel.deactivate, named("pop"));
    show("s2");
    frame();
    EXPECT_EQ(clears.rows.size(), 3u);
}

TEST_F(RepaintScreen, ARectangleWhoseSurfaceCannotBeMadeIsKeptForTheNextFrame)
{
    load(
        "Probe bg ( ) Probe pa ( ) ProbeRegion s ( :area 0 0 64 48 :graphic bg ) "
        "ProbeRegion a ( :area 4 4 8 8 :parent s :graphic pa )");
    probe_paint(named("bg"), 0x0010);
    probe_paint(named("pa"), 0x07E0);
    show("s");
    frame();
    move("a", 10, 4, 8, 8);
    const auto original = driver_slots.drv_create_surface_data;
    driver_slots.drv_create_surface_data = no_surface_data;
    frame();
    driver_slots.drv_create_surface_data = original;
    EXPECT_EQ(target_pixel(16, 6), 0x0010);  // not drawn yet
    EXPECT_FALSE(rects_empty());
    frame();
    EXPECT_EQ(target_pixel(16, 6), 0x07E0);
    EXPECT_EQ(target_pixel(5, 6), 0x0010);
    EXPECT_TRUE(rects_empty());
}

TEST_F(RepaintScreen, IncrementalRepaintsEqualAFullRepaintAfterEachStep)
{
    load(
        "Probe bg ( ) Probe pa ( ) Probe pb ( ) Probe pg ( ) Probe font ( ) Probe pp ( ) Probe pq ( ) Probe pc ( ) "
        "ProbeRegion s ( :area 0 0 64 48 :graphic bg ) "
        "ProbeRegion a ( :area 4 4 12 8 :parent s :graphic pa ) "
        "ProbeRegion b ( :area 20 6 10 10 :parent s :graphic pb :graphic_grayed pg ) "
        "ProbeRegion t ( :area 30 30 24 8 :parent s :font font :text 1 1 Hi :trans ) "
        "ProbeRegion over ( :area 8 8 16 4 :parent s :graphic pa :trans ) "
        "ProbeRegion pop ( :area 10 10 30 20 :layer 10 :graphic pp ) "
        "ProbeRegion q ( :area 12 12 8 8 :parent pop :layer 11 :graphic pq ) "
        "ProbeRegion cursor ( :area 0 0 6 6 :graphic pc ) "
        "Mouse mouse ( )");
    const std::pair<const char*, uint16_t> paints[] = {{"bg", 0x0010}, {"pa", 0x07E0},   {"pb", 0x001F},
                                                       {"pg", 0x8410}, {"font", 0xFFE0}, {"pp", 0x4208},
                                                       {"pq", 0xF800}, {"pc", 0xFFFF}};
    for (const auto& [name, pixel] : paints)
        probe_paint(named(name), pixel);
    probe_hot_spot(named("cursor"), 2, 2);
    send_message1(named("mouse"), gui_sel.GUI_set_def_cursor, named("cursor"));
    show("s");
    frame();
    expect_same_as_full_repaint("first frame");
    EXPECT_EQ(target_pixel(5, 5), 0x07E0);

    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"move", [&] { move("a", 6, 5, 12, 8); }},
        {"move under another", [&] { move("a", 14, 8, 12, 8); }},
        {"disable", [&] { send_message0(named("b"), gui_sel.GUI_disable); }},
        {"enable", [&] { send_message0(named("b"), gui_sel.GUI_enable); }},
        {"grey", [&] { send_message1(named("b"), gui_sel.GUI_grayed, 1); }},
        {"grey off", [&] { send_message1(named("b"), gui_sel.GUI_grayed, 0); }},
        {"longer text", [&] { send_message1(named("t"), gui_sel.GUI_set_text, reinterpret_cast<intptr_t>("Hello")); }},
        {"shorter text", [&] { send_message1(named("t"), gui_sel.GUI_set_text, reinterpret_cast<intptr_t>("X")); }},
        {"pop-up open", [&] { show("pop"); }},
        {"move under the pop-up", [&] { move("b", 24, 14, 10, 10); }},
        {"pop-up close", [&] { close("pop", "s"); }},
        {"cursor move", [&] { mouse_queue_message(0x200, 30, 20); }},
        {"cursor move again", [&] { mouse_queue_message(0x200, 33, 22); }},
        {"cursor at the edge", [&] { mouse_queue_message(0x200, 1, 47); }},
        {"cursor over a moving region",
         [&] {
             mouse_queue_message(0x200, 20, 10);
             move("a", 16, 6, 12, 8);
         }},
    };
    for (const Step& step : steps) {
        step.run();
        frame();
        expect_same_as_full_repaint(step.what);
    }
    // The steps showed what they should: the cursor at the pointer less its hot spot, the grey
    // graphic gone, the pop-up gone.
    EXPECT_EQ(target_pixel(18, 8), 0xFFFF);
    EXPECT_EQ(target_pixel(23, 13), 0xFFFF);
    EXPECT_EQ(target_pixel(24, 14), 0x001F);
    EXPECT_EQ(target_pixel(38, 28), 0x0010);
}
}  // namespace
