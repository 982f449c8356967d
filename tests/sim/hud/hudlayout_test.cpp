/*
 * Checks how the HUD's slots are placed for a screen size, how a stored layout becomes the gauge
 * list, how gauges share their pictures, and which drawing functions a renderer kind gets. Layouts
 * live in the campaign state as a type and a variant for each slot; hud_build_gauges reads the
 * chosen one, after which the init and release functions run over the resulting list. Picture
 * loading is replaced by functions that log the calls and hand out two static surfaces. The last
 * tests follow lines and points that are queued during drawing and drawn by a later flush.
 */
#include "sim/hud/hudlayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shell/gameopts.h"
#include "game/utils/gameimage.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/surface/surface.h"
#include "hud/hud_fixture.h"
#include "sim/hud/draw2d.h"
#include "sim/hud/gaugetable.h"

namespace {
// The pictures loaded and freed ("load hud_upn.sur 6", "free hud_upn.sur"), and the deferred points drawn.
std::vector<std::string> pictures;
std::vector<std::string> points;
// These two are never filled in; the tests use just their addresses, to tell which picture is
// meant.
sSurface sheet;
sSurface stuff;

// Logs the flags too, because the same sheet can be asked for as 5 or as 6 and the tests tell the
// two apart.
sSurface* layout_fake_load(const fileio_path*, const char* name, uint32_t flags)
{
    pictures.push_back(std::string("load ") + name + " " + std::to_string(flags));
    return std::string(name) == "hudstuff.sur" ? &stuff : &sheet;
}
void layout_fake_free(sSurface* surface)
{
    pictures.push_back(surface == &stuff ? "free hudstuff.sur" : "free hud_upn.sur");
}
// Keeps one colour byte, the third, which is where the deferred drawing test puts its 200 and 100.
void layout_record_point(int32_t x, int32_t y, const uint8_t* c)
{
    points.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(c[2]));
}

class HudLayout : public HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        pictures.clear();
        points.clear();
        game_image_calls.load_sur_surface = layout_fake_load;
        game_image_calls.free_sur_surface = layout_fake_free;
        driver_slots.drv_point = layout_record_point;
        // Tests overwrite the global screen size, so it is kept here and put back in TearDown.
        saved_width = gfx_screen.width;
        saved_height = gfx_screen.height;
        // Starts from empty slots, so that a gauge list holds nothing but what the test itself
        // puts in.
        clear_layouts();
    }
    void TearDown() override
    {
        gfx_screen.width = saved_width;
        gfx_screen.height = saved_height;
        renderer_id = 0;
        game_image_calls_reset();
        HudTest::TearDown();
    }

    static void clear_layouts()
    {
        // Type -1 is not in the gauge table, so a slot holding it yields no gauge. The layout
        // index goes back to 0 as well.
        for (int layout = 0; layout < HUD_LAYOUT_COUNT; ++layout)
            for (int slot = 0; slot < HUD_SLOTS; ++slot)
                put(layout, slot, -1, -1);
        campaign_write_i16(CS_HUD_LAYOUT_INDEX, 0);
    }
    static void put(int layout, int slot, int16_t type, int16_t variant)
    {
        campaign_write_i16(hud_slot_offset(layout, slot) + HUD_TYPE, type);
        campaign_write_i16(hud_slot_offset(layout, slot) + HUD_VALUE, variant);
    }
    // The gauge list as "slot:variant", slots found from the anchors' places in the anchor table.
    static std::vector<std::string> gauges()
    {
        // Subtracting the table's start from the gauge's anchor pointer gives the slot number,
        // which works because a gauge points into the table and does not hold a copy. The list is
        // a ring, so the walk ends on returning to its head.
        std::vector<std::string> out;
        for (const ListNode* node = hud_gauge_list->next; node != hud_gauge_list; node = node->next) {
            const auto* const gauge = static_cast<const HudGauge*>(node->item);
            out.push_back(std::to_string(gauge->anchor - hud_slot_anchor) + ":" + std::to_string(gauge->variant));
        }
        return out;
    }

    uint32_t saved_width = 0, saved_height = 0;
};

TEST_F(HudLayout, PanelGeometryFollowsTheScreenSize)
{
    // Width and height scale independently: 512 by 480 gives panels 80 wide and 100 high. Plain
    // scaling is not the whole rule, since 800 by 600 would turn 100 into 125 and the panels are
    // 124.
    const struct {
        uint32_t w, h;
        int32_t m_x, m_y;
        std::vector<int32_t> columns, rows;
    } cases[] = {
        {640, 480, 100, 100, {9, 129, 409, 529}, {9, 129, 249, 369}},
        {800, 600, 124, 124, {12, 162, 512, 662}, {12, 162, 312, 462}},
        {1024, 768, 160, 160, {15, 207, 655, 847}, {15, 207, 399, 591}},
        {320, 200, 50, 42, {4, 64, 204, 264}, {3, 53, 103, 153}},
        {512, 480, 80, 100, {7, 103, 327, 423}, {9, 129, 249, 369}},
    };
    for (const auto& c : cases) {
        gfx_screen.width = c.w;
        gfx_screen.height = c.h;
        hud_layout_slots();
        EXPECT_EQ(hud_draw_context.m_x, c.m_x) << c.w << "x" << c.h;
        EXPECT_EQ(hud_draw_context.m_y, c.m_y) << c.w << "x" << c.h;
        EXPECT_EQ(hud_draw_context.centre_x, static_cast<int32_t>(c.w / 2));
        EXPECT_EQ(hud_draw_context.centre_y, static_cast<int32_t>(c.h / 2));
        // Column and row of each panel slot: 0 to 3 fill the top row, 4 to 7 take the two outer
        // columns of the middle rows, and 8 to 11 fill the bottom row. The middle of the screen
        // stays free.
        const int col[12] = {0, 1, 2, 3, 0, 3, 0, 3, 0, 1, 2, 3};
        const int row[12] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 3, 3};
        for (int slot = 0; slot < HUD_PANEL_SLOTS; ++slot) {
            EXPECT_EQ(hud_slot_anchor[slot].x, c.columns[col[slot]]) << c.w << "x" << c.h << " slot " << slot;
            EXPECT_EQ(hud_slot_anchor[slot].y, c.rows[row[slot]]) << c.w << "x" << c.h << " slot " << slot;
        }
        // Slots past the panels have no place of their own and keep a zero anchor.
        for (int slot = HUD_PANEL_SLOTS; slot < HUD_SLOTS; ++slot)
            EXPECT_EQ(hud_slot_anchor[slot].x + hud_slot_anchor[slot].y, 0);
    }
    gfx_screen.width = 640;
    gfx_screen.height = 480;
    hud_layout_slots();
    EXPECT_EQ(hud_slot_anchor[3].x + hud_draw_context.m_x - 1, 628) << "the top-right panel ends at x 628";
    EXPECT_EQ(hud_slot_anchor[11].y + hud_draw_context.m_y - 1, 468) << "the bottom row ends at y 468";
    // The width is still 640 here, so a missing height alone is enough to bring the panel width to
    // 0.
    gfx_screen.height = 0;
    hud_layout_slots();
    EXPECT_EQ(hud_draw_context.m_x, 0) << "no height, no panels, no division by zero";
}

TEST_F(HudLayout, PlacementConventions)
{
    gfx_screen.width = 800;
    gfx_screen.height = 600;
    hud_layout_slots();
    const HudAnchor anchor{12, 162};
    // Panel positions are percentages of the panel size, cut to whole pixels: 50 percent of 124 is
    // 62, and 33 percent is 40.92, which becomes 40.
    EXPECT_EQ(hud_panel_x(anchor, 50), 12 + 62);
    EXPECT_EQ(hud_panel_y(anchor, 33), 162 + 40);
    EXPECT_EQ(hud_design_x(320), 400);
    EXPECT_EQ(hud_design_x(1), 1);    // (800 + 320) / 640
    EXPECT_EQ(hud_design_x(-1), -1);  // (-800 - 320) / 640 truncates towards zero
    // (-240 x 600 - 240) / 480 is -300.5, cut towards zero to -300.
    EXPECT_EQ(hud_design_y(-240), -300);
    EXPECT_EQ(hud_design_y(3), 4);  // (1800 + 240) / 480
}

TEST_F(HudLayout, GaugesRunFromTheHighestSlotDownAndUnknownTypesAreSkipped)
{
    put(0, 0, 4, 1);
    put(0, 5, 107, 0);
    put(0, 19, 101, 3);
    put(0, 7, 3, 0);    // not a gauge type
    put(0, 8, 999, 0);  // nor this
    put(0, 9, 16, 0);   // nor this
    put(0, 2, 4, 0);    // the same type twice gives two gauges
    put(1, 1, 106, 0);  // another layout
    hud_build_gauges();
    EXPECT_EQ(gauges(), (std::vector<std::string>{"19:3", "5:0", "2:0", "0:1"}));
    // The new list has one entry, so building replaces the earlier gauges and does not append to
    // them.
    campaign_write_i16(CS_HUD_LAYOUT_INDEX, 1);
    hud_build_gauges();
    EXPECT_EQ(gauges(), (std::vector<std::string>{"1:0"}));
    campaign_write_i16(CS_HUD_LAYOUT_INDEX, 7);
    hud_build_gauges();
    EXPECT_EQ(gauges().size(), 4u) << "a layout index outside 0..3 falls back to the first layout";
    clear_layouts();
    hud_build_gauges();
    EXPECT_TRUE(gauges().empty());
}

TEST_F(HudLayout, TheGaugeTableHoldsTypesFourToFifteenAndOneHundredAndOneToEight)
{
    // The range runs past both ends of the table and across the gap from 16 to 100, so a lookup
    // that clamps or wraps a type would show up here.
    for (int32_t type = -1; type <= 120; ++type) {
        const bool known = (type >= 4 && type <= 15) || (type >= 101 && type <= 108);
        const HudGaugeType* const entry = hud_gauge_type(type);
        EXPECT_EQ(entry != nullptr, known) << type;
        if (entry) {
            EXPECT_NE(entry->draw, nullptr) << type;
        }
    }
    // An entry may lack an init or a release, and type 106 lacks both, so code walking the gauges
    // has to test these pointers before calling them.
    for (const int32_t type : {6, 8, 106})
        EXPECT_EQ(hud_gauge_type(type)->init, nullptr) << type;
    for (const int32_t type : {101, 102, 104, 105, 106, 108})
        EXPECT_EQ(hud_gauge_type(type)->release, nullptr) << type;
}

TEST_F(HudLayout, SharedPicturesAreLoadedOnceAndFreedByTheFirstRelease)
{
    put(0, 0, 13, 0);
    put(0, 1, 13, 0);
    put(0, 2, 9, 0);
    put(0, 3, 11, 1);
    hud_build_gauges();
    hud_init_gauges();
    // Four gauges cause two loads: a gauge that finds its picture present uses it as it is.
    EXPECT_EQ(pictures, (std::vector<std::string>{"load hudstuff.sur 5", "load hud_upn.sur 6"}));
    pictures.clear();
    hud_release_gauges();
    EXPECT_EQ(pictures, (std::vector<std::string>{"free hudstuff.sur", "free hud_upn.sur"}));
    EXPECT_EQ(hud_texture, nullptr);

    // The radars' polar form loads the sheet as the radar surface kind; the target view leaves it.
    clear_layouts();
    put(0, 0, 9, 0);
    // Slot 1 comes before slot 0 in the list, so type 4 loads the sheet with 5 and type 9 then
    // makes no request of its own. Alone, as in the last part below, type 9 asks for 6.
    put(0, 1, 4, 0);
    hud_build_gauges();
    pictures.clear();
    hud_init_gauges();
    hud_release_gauges();
    EXPECT_EQ(pictures, (std::vector<std::string>{"load hud_upn.sur 5", "free hud_upn.sur"}));
    clear_layouts();
    put(0, 0, 9, 0);
    hud_build_gauges();
    pictures.clear();
    hud_init_gauges();
    hud_release_gauges();
    EXPECT_EQ(pictures, (std::vector<std::string>{"load hud_upn.sur 6"}));
    // Type 9's release does not free the sheet, so it is still the current texture after the
    // gauges are released.
    EXPECT_EQ(hud_texture, &sheet);
}

TEST_F(HudLayout, ThePrimitiveEntriesFollowTheRendererKind)
{
    for (int32_t kind = 0; kind <= 6; ++kind) {
        renderer_id = kind;
        // The functions are chosen during the build, so renderer_id has to be set first and the
        // build repeated for each kind.
        hud_build_gauges();
        const HudDrawContext& c = hud_draw_context;
        const bool deferred = kind == 3;
        const bool untinted = kind == 2 || kind == 3 || kind == 6;
        // Comparing two truth values checks both directions: kind 3 must have the queueing
        // function and the other kinds must not.
        EXPECT_EQ(c.point == hud_queue_point, deferred) << kind;
        EXPECT_EQ(c.line == hud_queue_line, deferred) << kind;
        EXPECT_EQ(c.marker_line, c.line) << kind;
        EXPECT_EQ(c.polygon, draw2d_polygon) << kind;
        // Polygons and filled rectangles keep the direct functions even for kind 3; points and
        // lines are what gets queued.
        EXPECT_EQ(c.marker_polygon, draw2d_polygon) << kind;
        EXPECT_EQ(c.fill_rect, draw2d_fill_rect) << kind;
        EXPECT_EQ(c.texture_full, draw2d_texture_full) << kind;
        EXPECT_EQ(c.tinted_texture == draw2d_textured_rect, !untinted) << kind;
        EXPECT_EQ(c.tinted_texels == draw2d_texture_part, !untinted) << kind;
        EXPECT_EQ(c.white_texels, draw2d_texture_part_white) << kind;
        EXPECT_EQ(c.text_font_kind, 4) << kind;
    }
}

TEST_F(HudLayout, DeferredLinesAndPointsAreDrawnAfterTheSceneLastQueuedFirst)
{
    renderer_id = 3;
    hud_build_gauges();
    uint8_t colour[4] = {0, 0, 200, 255};
    hud_draw_context.line(1, 1, 9, 5, colour);
    // The second line is queued with 100 while the first must still come out with 200, which fails
    // if the queue keeps the caller's pointer.
    colour[2] = 100;  // the value is copied at the call
    hud_draw_context.line(2, 2, 12, 7, colour);
    hud_draw_context.point(3, 4, colour);
    hud_draw_context.point(5, 6, colour);
    EXPECT_TRUE(draw_lines("line").empty()) << "nothing drawn before the flush";
    hud_flush_deferred_2d();
    // The log covers the whole test and is not cleared, so a count that stays at 2 below means
    // that nothing more was drawn.
    const std::vector<std::string> lines = draw_lines("line");
    ASSERT_EQ(lines.size(), 2u);
    // Newest first: the line queued second is drawn first. Points have the same reversed order
    // among themselves.
    EXPECT_EQ(lines[0].rfind("line 2 2 12 7 0,0,100,255", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("line 1 1 9 5 0,0,200,255", 0), 0u) << lines[1];
    EXPECT_EQ(points, (std::vector<std::string>{"5,6 100", "3,4 100"}));
    hud_flush_deferred_2d();
    EXPECT_EQ(draw_lines("line").size(), 2u) << "the lists were emptied";
    // Ending the HUD removes the lists; a later call to the queue must then drop its line quietly.
    hud_end();
    hud_queue_line(1, 1, 9, 5, colour);  // the lists went with the mission
    hud_flush_deferred_2d();
    EXPECT_EQ(draw_lines("line").size(), 2u);
}

TEST_F(HudLayout, OtherRenderersQueueAndFlushNothing)
{
    renderer_id = 0;
    hud_build_gauges();
    const uint8_t colour[4] = {0, 0, 200, 255};
    // Called directly, since for this renderer kind the draw context does not point to the
    // queueing function.
    hud_queue_line(1, 1, 9, 5, colour);
    hud_flush_deferred_2d();
    EXPECT_TRUE(draw_lines("line").empty()) << "no lists: the queue keeps nothing";
}
}  // namespace
