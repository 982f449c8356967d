#include <gtest/gtest.h>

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

class HudGaugesInAFlight : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        ASSERT_TRUE(reopen_screen(640, 480));
        fs::copy(fs::path(DROV_SOURCE_DIR) / "data/game/data/graphics", temp / "data" / "graphics",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        simtext_load();
        simclass_link_install();
        for (int slot = 0; slot < HUD_SLOTS; ++slot) {
            const bool panel = slot < HUD_PANEL_SLOTS;
            campaign_write_i16(hud_slot_offset(0, slot) + HUD_TYPE, panel ? panel_gauges[slot][0] : int16_t{-1});
            campaign_write_i16(hud_slot_offset(0, slot) + HUD_VALUE, panel ? panel_gauges[slot][1] : int16_t{0});
        }
        campaign_write_i16(CS_HUD_LAYOUT_INDEX, 0);
        set_mission(2, 2, 99);
        start_flight(2);
        sim_frame();
        ASSERT_EQ(sim_screen_state, SIM_STATE_FLIGHT);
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
}  // namespace
