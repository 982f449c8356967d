// A surface mission flown from the cheat screen on the sample data (a mine on Larissa defended): a
// headless run of the game program, checked from its screen grabs. One run serves every test here.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game_road.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
#ifdef DROV_GAME_PROGRAM
using namespace game_road;

// The cheat screen's controls (640 by 480): "next" walks the locations (Larissa is the ninth after the
// first), the mission type, the three sides and "build mission", which leads back to the hub.
constexpr int cheat_next_x = 350, cheat_next_y = 382, larissa_steps = 9;
constexpr int defend_mine_x = 70, defend_mine_y = 90;
constexpr int attacker_mars_x = 70, attacker_mars_y = 254;
constexpr int defender_earth_x = 205, defender_earth_y = 234;
constexpr int sponsor_earth_x = 340, sponsor_earth_y = 234;
constexpr int build_mission_x = 508, build_mission_y = 441;

// The frames after the briefing is left that the boarding run's hand-over to the cockpit lies between
// (about 240 frames after it on the sample data); every frame between them is grabbed. Then R picks the
// nearest object as the target, and the target view (layout 0's slot 5, the right-hand column's upper
// panel) is grabbed.
constexpr int handover_first = 190, handover_last = 290, target_frame = 310;
constexpr int panel_x = 529, panel_y = 129, panel_size = 100;

struct SurfaceRun {
    fs::path folder;
    // The flight's grabs in order: the hand-over's, then the target view's.
    std::vector<fs::path> handover;
    fs::path target;
};
SurfaceRun surface;

// A frame grabbed at each of the frames from first to last: the key goes down and up in the same frame.
void grab_each(Script& s, int first, int last)
{
    for (int f = first; f <= last; ++f) {
        s.hold(f, "F12", true);
        s.hold(f, "F12", false);
    }
}

Script surface_road()
{
    Script s;
    for (const int f : {20, 60, 100, 140})
        s.key(f, "Space");
    s.click(150, new_campaign_x, new_campaign_y);
    s.click(200, hub_cheats_x, hub_cheats_y);
    int f = 240;
    for (int k = 0; k < larissa_steps; ++k, f += 10)
        s.click(f, cheat_next_x, cheat_next_y);
    s.click(f, defend_mine_x, defend_mine_y);
    s.click(f + 10, attacker_mars_x, attacker_mars_y);
    s.click(f + 20, defender_earth_x, defender_earth_y);
    s.click(f + 30, sponsor_earth_x, sponsor_earth_y);
    s.click(f + 40, build_mission_x, build_mission_y);
    s.click(f + 80, hub_launch_x, hub_launch_y);
    const int flight = f + 140;
    s.key(flight, "Space");
    grab_each(s, flight + handover_first, flight + handover_last);
    s.key(flight + target_frame - 10, "R");
    s.key(flight + target_frame, "F12");
    s.frame = flight + target_frame + 10;
    return s;
}

class SurfaceFlightRun : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A renderer that tints the HUD's pictures (the software renderer's "-arp" draws them as they are).
        surface.folder = run_game(surface_road(), "-ar3");
        std::vector<fs::path> grabs;
        const fs::path screens = surface.folder / "save" / "screens";
        for (int n = 0; n < 1000; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "grab%04d.pcx", n);
            if (fs::exists(screens / name))
                grabs.push_back(screens / name);
        }
        if (!grabs.empty()) {
            surface.target = grabs.back();
            grabs.pop_back();
        }
        surface.handover = grabs;
    }
    static void TearDownTestSuite()
    {
        fs::remove_all(surface.folder);
        surface = SurfaceRun{};
    }
};

// The share of a picture's pixels that its commonest colour takes, and how many pixels are the HUD's
// green (only the cockpit view has them).
struct PictureCounts {
    double commonest_share = 0;
    int hud_green = 0;
};
PictureCounts count_colours(const Picture& p)
{
    // The grabs come from 16-bit frames: 5, 6 and 5 bits of red, green and blue tell colours apart.
    std::vector<int> counts(1 << 16, 0);
    PictureCounts c;
    int most = 0;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
        const uint8_t r = p.rgb[i], g = p.rgb[i + 1], b = p.rgb[i + 2];
        const int n = ++counts[(r >> 3) << 11 | (g >> 2) << 5 | b >> 3];
        most = n > most ? n : most;
        if (g > 200 && r < 60 && b < 60)
            ++c.hud_green;
    }
    c.commonest_share = p.width > 0 ? static_cast<double>(most) / (p.width * p.height) : 1.0;
    return c;
}

// The view opens on the boarding camera flying in to the ship and passes to the cockpit when it
// reaches it: no frame on the way, the last of the run and the first in the cockpit included, is
// one colour over the screen (the run's camera inside the ship's hull).
TEST_F(SurfaceFlightRun, TheBoardingRunHandsOverToTheCockpitWithoutAFrameOfOneColour)
{
    ASSERT_EQ(surface.handover.size(), static_cast<size_t>(handover_last - handover_first + 1))
        << read_file(surface.folder / "run.log");
    bool boarding_seen = false, cockpit_seen = false;
    for (const fs::path& grab : surface.handover) {
        const Picture p = decode_pcx(read_file(grab));
        ASSERT_EQ(p.width, 640) << grab;
        const PictureCounts c = count_colours(p);
        EXPECT_LT(c.commonest_share, 0.9) << grab.filename() << " is one colour";
        if (c.hud_green == 0) {
            EXPECT_FALSE(cockpit_seen) << grab.filename() << ": the HUD went away after the hand-over";
            boarding_seen = true;
        } else {
            cockpit_seen = true;
        }
    }
    EXPECT_TRUE(boarding_seen) << "the grabs start after the hand-over";
    EXPECT_TRUE(cockpit_seen) << "the grabs end before the hand-over";
}
// The target view's background is the target team's emblem tinted with the HUD's colour (green): over
// the panel, no pixel keeps the picture's own greys, and the emblem's frame down both sides and along the
// bottom shows green (its ground is black and its device a deep blue-grey, which the green tint keeps dark,
// so that the target's team-coloured texts stand out over it).
TEST_F(SurfaceFlightRun, TheTargetViewsEmblemTakesTheHudsColour)
{
    const Picture p = decode_pcx(read_file(surface.target));
    ASSERT_EQ(p.width, 640) << read_file(surface.folder / "run.log");
    int grey = 0, green = 0;
    for (int y = panel_y; y < panel_y + panel_size; ++y) {
        for (int x = panel_x; x < panel_x + panel_size; ++x) {
            const uint8_t* const c = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
            const int r = c[0], g = c[1], b = c[2];
            if (r > 24 && std::abs(r - g) < 12 && std::abs(g - b) < 12)
                ++grey;
            if (g > r + 8 && g > b + 8)
                ++green;
        }
    }
    EXPECT_EQ(grey, 0) << "pixels of the emblem's own greys";
    EXPECT_GT(green, 3 * panel_size) << "the emblem's frame is not drawn in the HUD's colour";
}
#endif
}  // namespace
