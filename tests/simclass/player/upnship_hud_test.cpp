// The HUD in a flight with the game's own classes: the sample layouts' gauges and the text panel draw
// from the cockpit, through the player's ship's HUD draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "kit/simkit.h"
#include "sim/control/fltcont.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"
#include "sim/hud/hudcore.h"
#include "sim/hud/hudlayout.h"
#include "sim/hud/hudpanel.h"
#include "sim/hud/shipstatus.h"
#include "sim/text/simtext.h"
#include "simclass/base/classtable.h"
#include "simclass/camera/camera.h"
#include "simclass/player/upnship.h"

namespace fs = std::filesystem;

namespace {
constexpr int16_t hud_convoy = 3;
constexpr int16_t hud_space = 99;

// What the HUD drew in a frame: "texels x y w h ...", "poly n alpha", "text x y [text]", "line".
std::vector<std::string> drawn;

std::string numbers(std::initializer_list<int32_t> values)
{
    std::string out;
    for (const int32_t v : values)
        out += (out.empty() ? "" : " ") + std::to_string(v);
    return out;
}

class UpnshipHud : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        drawn.clear();
        // The pictures the sample layouts' gauges load.
        fs::copy(fs::path(DROV_SOURCE_DIR) / "data/game/data/graphics", temp / "data" / "graphics",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        ASSERT_TRUE(reopen_screen(640, 480));
        read_sample_layouts();
    }
    void TearDown() override
    {
        camera_reset_for_tests();
        flight_control_on = 0;
        hud_panel_reset();
        SimTest::TearDown();
    }

    // The sample "PC_HUD.DAT" into the campaign's layouts, layout 0 current.
    static void read_sample_layouts()
    {
        for (int layout = 0; layout < HUD_LAYOUT_COUNT; ++layout)
            for (int slot = 0; slot < HUD_SLOT_COUNT; ++slot) {
                campaign_write_i16(hud_slot_offset(layout, slot) + HUD_TYPE, -1);
                campaign_write_i16(hud_slot_offset(layout, slot) + HUD_VALUE, -1);
            }
        std::ifstream file(fs::path(DROV_SOURCE_DIR) / "data/game/data/PC_HUD.DAT");
        std::string word;
        int layout = -1;
        while (file >> word) {
            if (word == "#") {
                std::getline(file, word);
                continue;
            }
            if (word == "CONFIG") {
                file >> layout;
                continue;
            }
            const int slot = std::stoi(word);
            if (slot < 0)
                continue;
            int type = 0, value = 0;
            file >> type >> value;
            campaign_write_i16(hud_slot_offset(layout, slot) + HUD_TYPE, static_cast<int16_t>(type));
            campaign_write_i16(hud_slot_offset(layout, slot) + HUD_VALUE, static_cast<int16_t>(value));
        }
        campaign_write_i16(CS_HUD_LAYOUT_INDEX, 0);
    }

    // Flies until the boarding camera has handed the view to the cockpit.
    void fly_to_the_cockpit()
    {
        simclass_link_install();
        set_mission(2, hud_convoy, hud_space);
        start_flight(2);
        ASSERT_NE(player_ship_id, 0);
        const int32_t boarding = named_camera_ids[CAMERA_BOARDING - 1];
        const Vector3 at = base_of(boarding)->position;
        world_set_position(base_of(player_ship_id), {at.x, at.y, at.z - 45 * 1024});
        for (int frames = 0; viewer_id != cockpit_camera_id && frames < 1000; ++frames)
            sim_frame();
        ASSERT_EQ(viewer_id, cockpit_camera_id);
    }

    static void record_hud()
    {
        HudDrawContext& c = hud_draw_context;
        c.line = [](int32_t, int32_t, int32_t, int32_t, const uint8_t*) { drawn.emplace_back("line"); };
        c.polygon = [](int32_t count, const int32_t*, const uint8_t* colour) {
            drawn.push_back("poly " + numbers({count, colour[3]}));
        };
        c.tinted_texels = [](int32_t x, int32_t y, int32_t w, int32_t h, int32_t tx0, int32_t ty0, int32_t tx1,
                             int32_t ty1, sSurface*, const uint8_t*) {
            drawn.push_back("texels " + numbers({x, y, w, h, tx0, ty0, tx1, ty1}));
        };
        hud_text_ops.draw = [](const char* text, int32_t x, int32_t y, int32_t, const uint8_t*) {
            drawn.push_back("text " + numbers({x, y}) + " [" + text + "]");
        };
    }

    static bool has(const std::string& entry) { return std::find(drawn.begin(), drawn.end(), entry) != drawn.end(); }
    static bool has_prefix(const std::string& prefix)
    {
        return std::any_of(drawn.begin(), drawn.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
    }
};

TEST_F(UpnshipHud, TheShipsDrawFollowsTheCameraOfTheFrame)
{
    fly_to_the_cockpit();
    const upnship_instance* const ship = upnship_of(player_ship_id);
    send_message0(player_ship_id, getsym("draw"));
    EXPECT_NE(ship->draw_flags & SHIP_DRAW_HIDDEN, 0u) << "left out of its own cockpit's first frame";
    // What the chase camera key does; the viewer object switches during the world's update, after the
    // ship's, so the next frame's draw is the first to see the chase camera.
    send_message1(viewer_object_id, getsym("set_viewer"), chase_camera_id);
    send_message1(chase_camera_id, getsym("camera_change_mode"), 2);
    send_message1(chase_camera_id, getsym("chase_this"), player_ship_id);
    for (int frames = 0; viewer_id != chase_camera_id && frames < 5; ++frames)
        sim_frame();
    ASSERT_EQ(viewer_id, chase_camera_id);
    send_message0(player_ship_id, getsym("draw"));
    EXPECT_EQ(ship->draw_flags & SHIP_DRAW_HIDDEN, 0u) << "drawn in the chase camera's first frame";
    viewer_id = cockpit_camera_id;
    send_message0(player_ship_id, getsym("draw"));
    EXPECT_NE(ship->draw_flags & SHIP_DRAW_HIDDEN, 0u);
}

TEST_F(UpnshipHud, TheFirstSampleLayoutDrawsFromTheCockpit)
{
    fly_to_the_cockpit();
    record_hud();
    sim_frame();
    EXPECT_TRUE(has("texels 300 220 40 40 94 106 125 125")) << "the gunsight from the picture sheet";
    // The ship sits still after the boarding run: the speed gauge says so beside its bar.
    const std::string stopped = sim_text_line(50);
    EXPECT_TRUE(has("text " + numbers({108 - hud_text_width(stopped.c_str()), 292}) + " [" + stopped + "]"));
    // The layout's damage diagram and power gauge show shields and power: the readout leaves them out.
    EXPECT_GT(damage_diagram_count, 0);
    EXPECT_GT(power_gauge_count, 0);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "poly 3 192"), 0) << "no readout shield quarters";
    EXPECT_FALSE(has("text 112 132 [" + std::string(sim_text_line(51)) + "]")) << "no readout power rows";
    EXPECT_TRUE(has_prefix("text ") && panel_state == PANEL_OBJECTIVES);
    const bool objectives = std::any_of(drawn.begin(), drawn.end(), [](const std::string& e) {
        return e.find(" 415 [" + std::string(sim_mission_type_names[hud_convoy]) + "]") != std::string::npos;
    });
    EXPECT_TRUE(objectives) << "the panel's objectives start at y 415";
    drawn.clear();
    hud_toggle();  // off
    sim_frame();
    EXPECT_TRUE(drawn.empty());
}
}  // namespace
