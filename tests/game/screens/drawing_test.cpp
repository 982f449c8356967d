// The load-out screen's drawing: the drag cursor shrinks its graphic to its own size, and a slot scales
// its weapon picture into its blit area over its hardpoint picture, on the bench's 16-bit screen.
#include "drag_fixture.h"
#include "test_support.h"
#include "graphics/surface/surface.h"
#include "gui/core/guirects.h"

namespace {

constexpr uint16_t RED = 0xF800, GREEN = 0x07E0;

// Probe graphics report an area of 8 by 8.
int32_t probe_area(int32_t id, intptr_t out, intptr_t, intptr_t)
{
    auto* const values = reinterpret_cast<int32_t*>(out);
    values[0] = values[1] = 0;
    values[2] = values[3] = 8;
    return id;
}

class DrawingTest : public DragScreenTest {
protected:
    void SetUp() override
    {
        DragScreenTest::SetUp();
        declare_method(probe_class, "GUI_get_area", 2, probe_area);
    }
    static uint16_t pixel(int32_t x, int32_t y) { return pixels_of(render_target)[static_cast<size_t>(y) * 64 + x]; }
    static void draw(const char* name, int32_t w, int32_t h, int32_t at_x, int32_t at_y)
    {
        gui_draw_part part{named(name), 0, 0, w, h, at_x, at_y, 0, 0};
        send_message2(named(name), gui_sel.GUI_draw_gui, reinterpret_cast<intptr_t>(&part), GUI_PASS_IMAGES);
    }
};

TEST_F(DrawingTest, TheDragCursorShrinksItsGraphicToItsSize)
{
    load("Probe pic ( ) C_shrink cur ( :area 0 0 4 4 )");
    probe_paint(named("pic"), RED);
    region_of(named("cur"))->graphic = gui_ref_of(named("pic"));
    draw("cur", 4, 4, 10, 10);
    EXPECT_EQ(pixel(10, 10), RED);
    EXPECT_EQ(pixel(13, 13), RED);
    EXPECT_EQ(pixel(14, 10), 0);
    EXPECT_EQ(pixel(10, 14), 0);
    region_of(named("cur"))->graphic = {0, 0};
}

TEST_F(DrawingTest, ASlotScalesItsWeaponIntoTheBlitAreaOverItsHardpointPicture)
{
    for (int ship = 0; ship < LOADOUT_SHIP_COUNT; ++ship)
        loadout_list[ship] = list_create();
    weapon_table[2].value[1] = 1;
    load(
        "Probe weapon ( ) Probe ground ( ) Probe face ( ) sCursor cur ( :area 0 0 4 4 ) "
        "ProbeRegion S ( :area 0 0 64 48 :active_area ) "
        "Drag item ( :area 40 40 8 8 :parent S :on weapon :dummy 2 ) "
        "weap_drp slot ( :area 0 0 16 12 :parent S :trans :active_area :no_disable_active :on face "
        ":blit_area 4 2 80 60 :drag cur :lp ground ground ground )");
    probe_paint(named("weapon"), RED);
    probe_paint(named("ground"), GREEN);
    show("S");
    send("slot", "drop", named("item"));
    // The blit area was written for 640 by 480 and scaled to the bench's 64 by 48 screen.
    weap_drp_instance* const s = weap_drp_of(named("slot"));
    EXPECT_EQ(s->blit_x, 0);
    EXPECT_EQ(s->blit_y, 0);
    EXPECT_EQ(s->blit_w, 8);
    EXPECT_EQ(s->blit_h, 6);
    s->blit_x = 4;
    s->blit_y = 2;
    s->blit_w = 8;
    s->blit_h = 6;
    draw("slot", 16, 12, 20, 20);
    EXPECT_EQ(pixel(24, 22), RED);  // the blit area's corners
    EXPECT_EQ(pixel(31, 27), RED);
    EXPECT_EQ(pixel(23, 22), GREEN);  // around it the hardpoint picture shows through
    EXPECT_EQ(pixel(32, 27), GREEN);
    EXPECT_EQ(pixel(24, 28), GREEN);
    EXPECT_EQ(pixel(36, 20), 0);  // outside the slot
}

}  // namespace

namespace {

TEST_F(DrawingTest, ASlotWithoutABlitAreaOrWithAnUnknownCursorStops)
{
    load("sCursor cur ( :area 0 0 4 4 )");
    std::string message = expect_exit([this] { load("weap_drp bad ( :area 0 0 4 4 :drag cur )"); });
    EXPECT_NE(message.find("screens\\weapdrp"), std::string::npos) << message;
    message = expect_exit([this] { load("weap_drp bad2 ( :area 0 0 4 4 :blit_area 0 0 4 4 :drag nowhere )"); });
    EXPECT_NE(message.find("screens\\weapdrp"), std::string::npos) << message;
}

}  // namespace
