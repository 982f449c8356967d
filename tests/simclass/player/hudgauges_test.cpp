#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "graphics/core/gfx.h"
#include "graphics/surface/surface.h"
#include "kit/simkit.h"
#include "sim/frame/simframe.h"
#include "sim/hud/hudcore.h"
#include "sim/hud/hudlayout.h"
#include "sim/text/simtext.h"
#include "simclass/base/classtable.h"

namespace {
namespace fs = std::filesystem;

// The panel gauges with pictures or filled shapes that draw in every flight, one per slot of the panel
// ring (type, variant). Outside the 3D pass the flight's lines are clipped away, so the gauges drawn
// in lines alone are checked by their recorded draw calls instead.
constexpr int16_t panel_gauges[][2] = {{4, 0}, {5, 0},  {7, 0}, {7, 1}, {10, 0}, {14, 0},
                                       {7, 2}, {10, 1}, {4, 0}, {7, 0}, {5, 0},  {14, 0}};

// A flight whose first HUD layout holds the given gauge (type, variant) in each slot, type -1 for none.
class HudFlight : public SimTest {
protected:
    void fly_with_layout(const int16_t (&gauges)[HUD_SLOTS][2])
    {
        ASSERT_TRUE(reopen_screen(640, 480));
        fs::copy(fs::path(DROV_SOURCE_DIR) / "data/game/data/graphics", temp / "data" / "graphics",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        simtext_load();
        simclass_link_install();
        for (int slot = 0; slot < HUD_SLOTS; ++slot) {
            campaign_write_i16(hud_slot_offset(0, slot) + HUD_TYPE, gauges[slot][0]);
            campaign_write_i16(hud_slot_offset(0, slot) + HUD_VALUE, gauges[slot][1]);
        }
        campaign_write_i16(CS_HUD_LAYOUT_INDEX, 0);
        set_mission(2, 2, 99);
        start_flight(2);
        sim_frame();
        ASSERT_EQ(sim_screen_state, SIM_STATE_FLIGHT);
    }
};

class HudGaugesInAFlight : public HudFlight {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        int16_t gauges[HUD_SLOTS][2];
        for (int slot = 0; slot < HUD_SLOTS; ++slot) {
            const bool panel = slot < HUD_PANEL_SLOTS;
            gauges[slot][0] = panel ? panel_gauges[slot][0] : int16_t{-1};
            gauges[slot][1] = panel ? panel_gauges[slot][1] : int16_t{0};
        }
        fly_with_layout(gauges);
    }
    static std::vector<uint16_t> grab() { return pixels_of(render_target); }
    // How many pixels of a slot's panel differ between two screens.
    static int differing(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, int slot)
    {
        const HudAnchor& at = hud_slot_anchor[slot];
        int count = 0;
        for (int y = at.y; y < at.y + hud_draw_context.m_y; ++y)
            for (int x = at.x; x < at.x + hud_draw_context.m_x; ++x)
                count += a.at(static_cast<size_t>(y) * 640 + x) != b.at(static_cast<size_t>(y) * 640 + x);
        return count;
    }
};

// Grabs of the panel ring without and with the HUD drawn over the flight: every slot shows its gauge.
TEST_F(HudGaugesInAFlight, EveryPanelGaugeOfTheLayoutDraws)
{
    hud_mode = 0;
    sim_frame();
    const std::vector<uint16_t> off = grab();
    // The flight opens on the boarding camera, whose view draws no HUD: the HUD is drawn over it.
    hud_mode = 2;
    hud_draw();
    const std::vector<uint16_t> on = grab();
    ASSERT_EQ(hud_draw_context.m_x, 100);
    for (int slot = 0; slot < HUD_PANEL_SLOTS; ++slot)
        EXPECT_GT(differing(off, on, slot), 100)
            << "slot " << slot << ": gauge " << panel_gauges[slot][0] << " variant " << panel_gauges[slot][1];
}

class GunsightInAFlight : public HudFlight {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        int16_t gauges[HUD_SLOTS][2];
        for (auto& gauge : gauges) {
            gauge[0] = -1;
            gauge[1] = 0;
        }
        gauges[HUD_PANEL_SLOTS][0] = 107;  // the gunsight drawn from the HUD sheet
        fly_with_layout(gauges);
    }
    // Paints a square of one 16-bit pixel value on the screen.
    static void paint(int32_t x0, int32_t y0, int32_t size, uint16_t value)
    {
        LockDescriptor lock;
        lock.flags = LOCK_WHOLE_SURFACE | LOCK_WRITE;
        ASSERT_TRUE(lock_surface(render_target, &lock));
        for (int32_t y = y0; y < y0 + size; ++y) {
            auto* const row = reinterpret_cast<uint16_t*>(lock.base + static_cast<intptr_t>(y) * lock.pitch);
            std::fill(row + x0, row + x0 + size, value);
        }
        unlock_surface(&lock);
    }
};

// A shot flying straight ahead is drawn at the screen's centre, where the sight sits: the sight's ground
// lets it show between the sight's lines.
TEST_F(GunsightInAFlight, AShotAheadShowsThroughTheSight)
{
    constexpr uint16_t shot = 0xffe0;  // bright yellow on a 5-6-5 screen
    constexpr int32_t half = 24;       // a little more than the sight's 40 x 40 design units at 640 x 480
    hud_mode = 2;
    paint(320 - half, 240 - half, 2 * half, shot);
    hud_draw();
    const std::vector<uint16_t> on = pixels_of(render_target);
    int shown = 0;
    for (int32_t y = 240 - half; y < 240 + half; ++y)
        for (int32_t x = 320 - half; x < 320 + half; ++x)
            shown += on.at(static_cast<size_t>(y) * 640 + x) == shot;
    EXPECT_GT(shown, 2 * half * 2 * half * 3 / 4) << "the sight hides what flies behind it";
    EXPECT_LT(shown, 2 * half * 2 * half) << "the sight's lines are drawn";
}
}  // namespace
