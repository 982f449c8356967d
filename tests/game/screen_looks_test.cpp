// What a player sees on some screens, played headless on a copy of the sample tree and read from the
// screen grabs: the detail slider's groove leaves the ground below it clean; the game tab shows lit the
// ON of each helper that holds (in the arcade, where they all hold) on its very first showing; and the
// planets' history page says on the first turn that its graphs hold no line yet.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "game_road.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
#ifdef DROV_GAME_PROGRAM
using namespace game_road;

// The start screen's "arcade"; the hubs' "options"; the options screen's tabs; the graphics tab's
// "space" configuration.
constexpr int start_arcade_x = 320, start_arcade_y = 300;
constexpr int campaign_options_x = 83, campaign_options_y = 144;
constexpr int arcade_options_x = 86, arcade_options_y = 102;
constexpr int tabs_y = 72, graphics_tab_x = 425, game_tab_x = 543;
constexpr int gfx_space_x = 196, gfx_space_y = 112;
// The row under the detail slider's groove, and the groove's span; a point of plain ground left of it.
constexpr int groove_bottom_y = 239, groove_x0 = 256, groove_x1 = 420, ground_x = 250;
// The game tab's six helper_rows: the faces of each row's ON and OFF, and the step between rows.
constexpr int helper_on_face_x = 402, helper_off_face_x = 474, first_helper_y = 114, helper_step_y = 40,
              helper_rows = 6;

struct LookRgb {
    int r = 0, g = 0, b = 0;
    int sum() const { return r + g + b; }
};

LookRgb look_pixel(const Picture& p, int x, int y)
{
    const size_t at = (static_cast<size_t>(y) * p.width + x) * 3;
    return {p.rgb[at], p.rgb[at + 1], p.rgb[at + 2]};
}

Picture look_grab(const fs::path& folder, int n)
{
    char name[32];
    std::snprintf(name, sizeof name, "gui%05d.pcx", n);
    return decode_pcx(read_file(folder / "save" / "screens" / name));
}

// The planets' screen: its button on the hub, its history and lights pages; the band of the history
// page's note, and the note's colour (the headings' amber, as the screen's colour depth keeps it).
constexpr int hub_planets_x = 390, hub_planets_y = 312;
constexpr int history_page_x = 554, lights_page_x = 420, pages_y = 442;
constexpr int note_x0 = 30, note_x1 = 590, note_y0 = 360, note_y1 = 376;
constexpr LookRgb note_colour = {250, 204, 112};

int note_pixels(const Picture& p)
{
    int count = 0;
    for (int y = note_y0; y < note_y1; ++y)
        for (int x = note_x0; x < note_x1; ++x) {
            const LookRgb c = look_pixel(p, x, y);
            const auto near = [](int a, int b) { return a - b <= 8 && b - a <= 8; };
            count += near(c.r, note_colour.r) && near(c.g, note_colour.g) && near(c.b, note_colour.b) ? 1 : 0;
        }
    return count;
}

TEST(ScreenLooks, TheHistoryPageSaysOnTheFirstTurnThatItHoldsNoLineYet)
{
    Script s;
    s.click(150, new_campaign_x, new_campaign_y);
    s.click(190, hub_planets_x, hub_planets_y);
    s.key(220, "F12");  // 0: the lights
    s.click(230, history_page_x, pages_y);
    s.key(260, "F12");  // 1: the history of turn 1
    s.click(270, lights_page_x, pages_y);
    s.key(300, "F12");  // 2: the lights again
    s.frame = 320;
    const fs::path folder = run_game(s);
    const Picture lights = look_grab(folder, 0), history = look_grab(folder, 1), again = look_grab(folder, 2);
    ASSERT_EQ(history.width, 640) << read_file(folder / "run.log");
    ASSERT_EQ(history.height, 480);
    EXPECT_GT(note_pixels(history), 100) << "the history page of turn 1 says nothing";
    EXPECT_EQ(note_pixels(lights), 0);
    EXPECT_EQ(note_pixels(again), 0) << "the note stays on the lights page";
    if (!HasFailure())
        fs::remove_all(folder);
}

TEST(ScreenLooks, TheDetailSliderLeavesTheGroundUnderItsGrooveClean)
{
    Script s;
    s.click(150, new_campaign_x, new_campaign_y);
    s.click(190, campaign_options_x, campaign_options_y);
    s.click(220, graphics_tab_x, tabs_y);
    s.click(250, gfx_space_x, gfx_space_y);
    s.key(280, "F12");
    s.frame = 300;
    const fs::path folder = run_game(s);
    const Picture p = look_grab(folder, 0);
    ASSERT_EQ(p.width, 640) << read_file(folder / "run.log");
    ASSERT_EQ(p.height, 480);
    const LookRgb ground = look_pixel(p, ground_x, groove_bottom_y);
    int dark = 0;
    for (int x = groove_x0; x <= groove_x1; ++x)
        dark += look_pixel(p, x, groove_bottom_y).sum() + 24 < ground.sum() ? 1 : 0;
    EXPECT_EQ(dark, 0) << "dark pixels under the detail slider's groove";
    if (!HasFailure())
        fs::remove_all(folder);
}

TEST(ScreenLooks, TheArcadesHelpersShowOnFromTheGameTabsFirstShowing)
{
    Script s;
    s.click(150, start_arcade_x, start_arcade_y);
    s.click(200, arcade_options_x, arcade_options_y);
    s.click(230, game_tab_x, tabs_y);
    s.key(260, "F12");
    s.frame = 280;
    const fs::path folder = run_game(s);
    const Picture p = look_grab(folder, 0);
    ASSERT_EQ(p.width, 640) << read_file(folder / "run.log");
    ASSERT_EQ(p.height, 480);
    // The arcade's options switch every helper on but the shields, which are left to the player.
    constexpr bool helper_on[helper_rows] = {true, false, true, true, true, true};
    for (int k = 0; k < helper_rows; ++k) {
        const int y = first_helper_y + helper_step_y * k;
        const LookRgb on = look_pixel(p, helper_on_face_x, y), off = look_pixel(p, helper_off_face_x, y);
        const LookRgb& lit = helper_on[k] ? on : off;
        const LookRgb& unlit = helper_on[k] ? off : on;
        // A lit face is amber (more red than blue), an unlit one the panels' blue.
        EXPECT_GT(lit.r, lit.b) << "helper " << k << ": its " << (helper_on[k] ? "ON" : "OFF") << " is not lit";
        EXPECT_GT(unlit.b, unlit.r) << "helper " << k << ": its " << (helper_on[k] ? "OFF" : "ON") << " is lit";
    }
    if (!HasFailure())
        fs::remove_all(folder);
}
#endif
}  // namespace
