/*
 * Checks where target_view_camera puts the camera, which pictures target_view_init and
 * target_view_release load and free, and what target_view_draw puts out in its three forms: 0
 * rendered, 1 a whole text page, 2 text pages in turn. A test aims at a contact with aim_at,
 * draws, and reads the lines that the fixture's recording primitives left in status_log. The
 * drawing tests pair init with a release of the same form. The fixture's screen is a fake 640 by
 * 480, so the tests of the rendered form first go back to the saved size.
 */
#include "sim/hud/targetview.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/frameclock.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "graphics/core/gfx.h"
#include "graphics/view/project.h"
#include "graphics/view/view.h"
#include "hud/status_gauge_fixture.h"
#include "sim/frame/missionstart.h"
#include "sim/hud/hudcore.h"
#include "sim/text/simtext.h"
#include "kit/metre.h"

namespace {
class TargetView : public StatusGaugeTest {
protected:
    void SetUp() override
    {
        StatusGaugeTest::SetUp();
        // Only the two sides are filled in, since target_view_init picks the emblem pictures by
        // them.
        std::memset(mission, 0, sizeof mission);
        mission[MR_ATTACKER] = static_cast<uint8_t>(SIDE_EARTH);
        mission[MR_DEFENDER] = static_cast<uint8_t>(SIDE_MARS);
        saved_mission = current_mission;
        // The global points into this test object, so TearDown must put the old pointer back
        // before the object is gone.
        current_mission = mission;
        saved_frame_ms = frame_ms;
    }
    void TearDown() override
    {
        current_mission = saved_mission;
        frame_ms = saved_frame_ms;
        StatusGaugeTest::TearDown();
    }
    // Puts a unit straight ahead on the z axis and makes it the target in both places, the
    // player's target id and the HUD's contact pointer. Strength 80 of value 100 is what the text
    // page shows as shield 60% and hull 100%.
    hud_contact* aim_at(int32_t team, int32_t distance_m)
    {
        hud_contact* const c = unit_contact(team, {0, 0, distance_m * METRE}, distance_m);
        world_set_position(hud_unit(c->id), Vector3{0, 0, distance_m * METRE});
        hud_unit(c->id)->value = 100;
        hud_unit(c->id)->strength = 80;
        player_target_id = c->id;
        target_contact = c;
        return c;
    }

    uint8_t mission[16] = {};
    uint8_t* saved_mission = nullptr;
    uint32_t saved_frame_ms = 0;
};

TEST_F(TargetView, CameraStandsThreeRadiiShortOfTheTarget)
{
    Vector3 camera{};
    // The arguments are ship, target, distance in metres and radius in metres. With radius 10 the
    // camera stops 30 m short, which is where the 970 of 1000 comes from.
    ASSERT_TRUE(target_view_camera({0, 0, 0}, {0, 0, 1000 * METRE}, 1000, 10, &camera));
    // b = 2: ((1024000 >> 2) x 970 / 1000) << 2.
    EXPECT_EQ(camera.z, 993280);
    EXPECT_EQ(camera.x, 0);
    // At no distance the camera stands back three radii from the distance it takes as 3R.
    ASSERT_TRUE(target_view_camera({5, 5, 5}, {5, 5, 5}, 0, 10, &camera));
    EXPECT_EQ(camera.x, 5);
    // A target without size at no distance: nothing to look at, and no division by zero.
    EXPECT_FALSE(target_view_camera({0, 0, 0}, {0, 0, 0}, 0, 0, &camera));
}

TEST_F(TargetView, FarTargetsDoNotOverflowTheCamera)
{
    // A target kept from far away: the distance is clamped to 4500 m but the offset is not.
    const Vector3 ship{-2000000000, 0, 0}, target{2000000000, 0, 0};
    Vector3 camera{};
    ASSERT_TRUE(target_view_camera(ship, target, 4500, 10, &camera));
    // The offset is 4000000000, which does not fit in 32 bits, so the expected value is worked out
    // in 64.
    const int64_t v = int64_t{target.x} - ship.x;
    // 4000000000 >> 9 is 7812500; times 4470 / 4500 gives 7760416, times 512 gives 3973332992, and
    // from the ship at -2000000000 the camera lands at 1973332992, just inside the 32-bit range.
    const int64_t expected = ship.x + ((v >> 9) * 4470 / 4500) * 512;
    EXPECT_EQ(camera.x, std::clamp<int64_t>(expected, INT32_MIN, INT32_MAX));
    // An offset wrapped to 32 bits would be negative and put the camera on the wrong side of the
    // ship.
    EXPECT_GT(camera.x, 0);
}

TEST_F(TargetView, ATransportIsViewedFromFourTimesItsRadius)
{
    hud_contact* const c = aim_at(TEAM_EARTH, 800);
    hud_unit(c->id)->radius = 20 * METRE;
    EXPECT_EQ(target_view_radius_m(c->id), 20);
    // Answering is_transport with 1 is the only change between the two radius checks, so the
    // factor of four comes from it alone.
    declare_method(unit_class, "is_transport", 1, [](int32_t, intptr_t, intptr_t, intptr_t) { return int32_t{1}; });
    EXPECT_EQ(target_view_radius_m(c->id), 80);
    // 800 m away and 3 x 80 m short of it: the camera stands 560 m out (b = 1).
    Vector3 camera{};
    ASSERT_TRUE(target_view_camera({0, 0, 0}, {0, 0, 800 * METRE}, 800, target_view_radius_m(c->id), &camera));
    // 819200 >> 1 is 409600, times 560 / 800 is 286720, and shifted back it is 573440, exactly 560
    // m.
    EXPECT_EQ(camera.z, ((800 * METRE >> 1) * 560 / 800) << 1);
    EXPECT_EQ(target_view_radius_m(0), 0) << "no target, no radius";
}

TEST_F(TargetView, InitLoadsTheEmblemsOfTheMissionsSides)
{
    target_view_init(1);
    EXPECT_EQ(target_view_count, 1);
    // The attacker's emblem comes first, then the defender's, then the shared sheet.
    EXPECT_EQ(status_pictures,
              (std::vector<std::string>{"load hearth.sur 6", "load hmars.sur 6", "load hud_upn.sur 6"}));
    status_pictures.clear();
    target_view_release(1);
    EXPECT_EQ(target_view_count, 0);
    EXPECT_EQ(status_pictures, (std::vector<std::string>{"free hearth.sur", "free hmars.sur"}))
        << "the sheet stays loaded";
}

TEST_F(TargetView, TextPageInTheTargetsColourOverItsEmblem)
{
    target_view_init(1);
    aim_at(TEAM_MARS, 1200);
    status_log.clear();
    target_view_draw(ship, anchor, 1);
    // The emblem takes the HUD's primary colour, while the texts below take the colour of the
    // target's team.
    EXPECT_EQ(status_log[0], "texels 100 50 100 100 0 0 63 46 hmars.sur 0,200,0,255");
    const std::vector<std::string> texts = logged("text");
    ASSERT_EQ(texts.size(), 6u);
    const std::string red = " 4 255,0,0,255";
    const std::string distance = std::string(sim_text_line(77)) + " 1200";
    // Lines are centred in the panel: its left edge at 100 plus half of what the text's width, 6
    // pixels a character, leaves of 100.
    EXPECT_EQ(texts[3], "text " + std::to_string(100 + (100 - 6 * static_cast<int32_t>(distance.size())) / 2) +
                            " 95 '" + distance + "'" + red);
    const std::string shield = std::string(sim_text_line(78)) + " 60%";
    EXPECT_EQ(texts[4].substr(texts[4].find('\'')), "'" + shield + "'" + red);
    const std::string hull = std::string(sim_text_line(74)) + " 100%";
    EXPECT_EQ(texts[5].substr(texts[5].find('\'')), "'" + hull + "'" + red);

    // Another team's target uses the sheet's panel.
    status_log.clear();
    target_contact->team = 1;
    target_view_draw(ship, anchor, 1);
    EXPECT_EQ(status_log[0], "texels 100 50 100 100 0 64 63 110 hud_upn.sur 0,200,0,255");
    target_view_release(1);
}

TEST_F(TargetView, TextPageLinesStayInsideThePanel)
{
    // A name wider than the 100-pixel panel less its 2-pixel insets leaves out its last words; a word
    // wider still is cut at the inset.
    target_view_init(1);
    // The insets leave 96 pixels, room for 16 characters. "Astrofortress Mercury" needs 126
    // pixels, so the name falls back to its first word at 78; the name without spaces is cut to
    // its first 16 letters.
    aim_at(TEAM_MARS, 1200);
    char* const saved = sim_team_names[TEAM_MARS];
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {{"Mars", "Mars"},
                 {"Astrofortress Mercury Group", "Astrofortress"},
                 {"Astrofortressmercurygroup", "Astrofortressmer"}};
    for (const auto& c : cases) {
        std::string name = c.name;
        // The name table borrows the local string's buffer, so the draw has to happen before the
        // string goes out of scope at the end of the pass.
        sim_team_names[TEAM_MARS] = name.data();
        status_log.clear();
        target_view_draw(ship, anchor, 1);
        const std::vector<std::string> texts = logged("text");
        ASSERT_EQ(texts.size(), 6u);
        const int32_t width = 6 * static_cast<int32_t>(std::strlen(c.shown));
        // "Mars" is 24 pixels wide and starts at 100 + 76 / 2 = 138.
        EXPECT_EQ(texts[1], "text " + std::to_string(100 + (100 - width) / 2) + " 80 '" + c.shown + "' 4 255,0,0,255");
    }
    sim_team_names[TEAM_MARS] = saved;
    target_view_release(1);
}

TEST_F(TargetView, CyclingPagesTurnEveryHalfSecond)
{
    target_view_init(2);
    aim_at(TEAM_EARTH, 800);
    // Two frames of 250 ms make up one page's half second.
    frame_ms = 250;
    std::vector<size_t> texts;
    for (int frame = 0; frame < 8; ++frame) {
        status_log.clear();
        target_view_draw(ship, anchor, 2);
        // The number of texts tells the pages apart, as only the shield and hull page has two.
        texts.push_back(logged("text").size());
    }
    // Page 0 (class name), page 1 (distance), page 2 (shield and hull), two frames each.
    EXPECT_EQ(texts, (std::vector<size_t>{1, 1, 1, 2, 2, 1, 1, 1}));
    target_view_release(2);
}

TEST_F(TargetView, AMissileShowsNoShieldOrHullAndItsLastPageIsShort)
{
    target_view_init(1);
    hud_contact* const c = aim_at(TEAM_EARTH, 800);
    hud_unit(c->id)->missile = 1;
    target_view_draw(ship, anchor, 1);
    EXPECT_EQ(logged("text").size(), 4u) << "title, team, class and distance only";
    target_view_release(1);

    target_view_init(2);
    frame_ms = 250;
    std::vector<std::string> texts;
    for (int frame = 0; frame < 6; ++frame) {
        status_log.clear();
        target_view_draw(ship, anchor, 2);
        const std::vector<std::string> frame_texts = logged("text");
        ASSERT_EQ(frame_texts.size(), 1u) << frame;
        texts.push_back(frame_texts[0].substr(frame_texts[0].find('\'')));
    }
    // Pages 0, 1, 1, then the third page shows the distance once and the next frame is on page 0 again.
    const std::string distance = "'" + std::string(sim_text_line(77)) + " 800'";
    // Only the start is compared, because the kind and colour follow the closing quote.
    EXPECT_EQ(texts[3].rfind(distance, 0), 0u);
    // For a unit that is no missile, frame 4 would still be on the third page.
    EXPECT_EQ(texts[4], texts[0]) << "back to the class name after one frame";
    target_view_release(2);
}

TEST_F(TargetView, NothingWithoutTargetSensorsOrTheSecondMode)
{
    target_view_init(1);
    // Three reasons to draw nothing are tried one at a time: no target yet, then system 5 at -1,
    // then HUD mode 1. Each earlier reason is lifted first, so it cannot hide a failure of the
    // next.
    target_view_draw(ship, anchor, 1);
    aim_at(TEAM_EARTH, 800);
    ship->system_state[5] = -1;
    target_view_draw(ship, anchor, 1);
    ship->system_state[5] = 0;
    hud_mode = 1;
    target_view_draw(ship, anchor, 1);
    EXPECT_TRUE(status_log.empty());
    target_view_release(1);
}

TEST_F(TargetView, RenderedViewPutsTheViewBackForTheNextFrame)
{
    // The kit's own screen: the view is set to the panel and back.
    gfx_screen.width = saved_width;
    gfx_screen.height = saved_height;
    // The slots follow the screen's size, so they are laid out again after the change, and the
    // recording primitives are put in after that, in the order of the fixture's SetUp.
    hud_layout_slots();
    record_primitives();
    target_view_init(0);
    hud_contact* const c = aim_at(TEAM_EARTH, 300);
    ship->orientation = identity_matrix;
    ship->matrix = &ship->orientation;
    status_log.clear();
    target_view_draw(ship, HudAnchor{2, 2}, 0);
    // Drawing narrows the view to the panel; if the centre, zoom or clip window stayed that way,
    // the next frame's scene would be drawn with the panel's view.
    EXPECT_EQ(view_centre.x, static_cast<int32_t>(saved_width / 2));
    EXPECT_EQ(view_centre.y, static_cast<int32_t>(saved_height / 2));
    EXPECT_FLOAT_EQ(view_zoom(), 2.0f);
    EXPECT_EQ(clip_window.x0, 0);
    EXPECT_EQ(clip_window.x1, static_cast<int32_t>(saved_width) - 1);
    const std::vector<std::string> texts = logged("text");
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0].substr(texts[0].find('\'')), "'" + std::string(sim_text_line(81)) + "-300m' 4 0,127,255,255");
    EXPECT_EQ(c->distance_m, 300);
    target_view_release(0);
}

TEST_F(TargetView, RenderedViewProjectsTheScenesPointsAfresh)
{
    gfx_screen.width = saved_width;
    gfx_screen.height = saved_height;
    hud_layout_slots();
    record_primitives();
    target_view_init(0);
    aim_at(TEAM_EARTH, 300);
    ship->orientation = identity_matrix;
    ship->matrix = &ship->orientation;
    // A corner of the target that the scene's pass projected this frame from the viewer's camera: the
    // panel's pass must not take its screen position over.
    ViewPoint corner{};
    // A stamp equal to the frame counter marks a point as already projected. The rendered form has
    // to move the counter on, so that the stamp goes stale and the point is projected again for
    // the panel's camera.
    corner.stamp = gfx_frame_counter;
    target_view_draw(ship, HudAnchor{2, 2}, 0);
    EXPECT_NE(corner.stamp, gfx_frame_counter);
    // The text forms render nothing.
    const uint32_t stamp = gfx_frame_counter;
    target_view_draw(ship, HudAnchor{2, 2}, 1);
    target_view_draw(ship, HudAnchor{2, 2}, 2);
    EXPECT_EQ(gfx_frame_counter, stamp);
    target_view_release(0);
}
}  // namespace
