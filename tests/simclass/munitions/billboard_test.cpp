// Tests of the animated billboards: the life count, the animation frames at slow frame rates, the
// start scale and the rescale at every frame change, the first face's texture cell, the light and
// sound, and a source that is missing.
#include "simclass/munitions/billboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects_fixture.h"
#include "engine/base/symbol.h"
#include "graphics/view/render.h"
#include "graphics/view/view.h"
#include "simclass/appendage/appsound.h"
#include "simclass/appendage/lights.h"

namespace {
constexpr Vector3 BILLBOARD_ORIGIN{0, 0, 0};
// The light takes the first byte as it stands, and 200 is checked there below. BLACK has only its
// fourth byte set, which is not enough to get a light.
const uint8_t BLUE[4] = {200, 0, 0, 0};
const uint8_t BLACK[4] = {0, 0, 0, 255};

class Billboard : public EffectsTest {
protected:
    // A scale of 1024 is 1.0, so by default a puff keeps the shape's own size at the start and at
    // each frame change.
    static int32_t puff(int32_t life, int32_t interval, int32_t start_scale = 1024, int32_t rescale = 1024)
    {
        return new_billboard_effect("smoke.fsd", &BILLBOARD_ORIGIN, nullptr, start_scale, life, interval, 0, nullptr,
                                    rescale);
    }
    // The first point's x in world units (the points are kept at the element's shift).
    static int32_t size_of(int32_t id)
    {
        const ViewElement* const element = anim_billboard_of(id)->draw_state;
        const ViewPoint* const point = static_cast<const ViewShape*>(element->body)->points[0];
        return point->object.x * (1 << (element->shift & 0xff));
    }
    static std::vector<int32_t> appendages(int32_t id) { return ids(owobject_of(id)->appendages); }
};

TEST_F(Billboard, LivesUntilItsLifeFallsBelowZero)
{
    set_frame(100);
    // Ten updates of 100 ms bring the life from 1000 to exactly 0, which is still alive. The
    // eleventh takes it to -100 and kills the billboard.
    const int32_t id = puff(1000, 200);
    ASSERT_NE(id, 0);
    EXPECT_EQ(anim_billboard_of(id)->draw_flags, BILLBOARD_DRAW_FLAGS);
    for (int frame = 0; frame < 10; ++frame)
        update(id);
    EXPECT_EQ(anim_billboard_of(id)->life, 0);
    EXPECT_FALSE(killed(id));
    update(id);
    EXPECT_TRUE(killed(id));
}

TEST_F(Billboard, AdvancesOneAnimationFramePerUpdateAtMostAndWraps)
{
    set_frame(250);
    // One update of 250 ms spans four intervals of 62 ms, yet the frame number rises by one.
    // Update 16 wraps to frame 0 and update 17 shows frame 1. The long life keeps the billboard
    // from expiring during the loop.
    const int32_t id = puff(100000, 62);
    for (int frame = 1; frame <= 17; ++frame) {
        update(id);
        EXPECT_EQ(anim_billboard_of(id)->frame, frame % 16) << frame;
    }
}

TEST_F(Billboard, StartScaleOnceAndRescaleAtEveryFrameChange)
{
    set_frame(100);
    const int32_t plain = puff(100000, 200);
    // The unit size is measured before any update, and the plain billboard must keep it exactly
    // through the loop below, since its rescale is 1.0.
    const int32_t unit = size_of(plain);
    const int32_t doubled = puff(100000, 200, 2048);
    // The scaling rounds each point: a few units either way.
    EXPECT_NEAR(size_of(doubled), 2 * unit, 4);
    const int32_t growing = puff(100000, 200, 1024, 2048);
    // At 100 ms per update and an interval of 200 ms, the frame changes on the second and fourth
    // updates. Each change doubles the current size, so the growth compounds: 1, 2, 2, 4.
    const std::vector<int32_t> expected{unit, 2 * unit, 2 * unit, 4 * unit};
    for (int frame = 0; frame < 4; ++frame) {
        update(plain);
        update(growing);
        EXPECT_EQ(size_of(plain), unit) << frame;
        EXPECT_NEAR(size_of(growing), expected[frame], 4) << frame;
    }
}

TEST_F(Billboard, OnlyTheFirstFaceShowsTheFramesCell)
{
    set_frame(100);
    // The interval equals the frame time, so two updates lead to frame 2.
    const int32_t id = puff(100000, 100);
    update(id);
    update(id);
    ASSERT_EQ(anim_billboard_of(id)->frame, 2);
    const GPolygon* const first = static_cast<const ViewShape*>(anim_billboard_of(id)->draw_state->body)->polygons;
    // Frame 2 is column 2 of row 0: u from 2 * 16384 = 32768 to 49151, v up to 16383. The second
    // face keeps its zero coordinates, unlike a flash, where both faces are set.
    EXPECT_EQ(first->uv[0][0], 32768);
    EXPECT_EQ(first->uv[2][0], 49151);
    EXPECT_EQ(first->uv[2][1], 16383);
    EXPECT_EQ(first->next->uv[2][0], 0);
}

TEST_F(Billboard, MovesFacingTheViewer)
{
    set_frame(20);
    const Vector3 velocity{10, 0, -5};
    // At 20 ms the velocity (10, 0, -5) moves it by 200 along x and -100 along z, while
    // previous_position keeps the place before the move. This call takes no rescale and gets 1024,
    // which leaves the size alone.
    const int32_t id = new_billboard("smoke.fsd", &BILLBOARD_ORIGIN, &velocity, 1024, 1000, 100, 0, nullptr);
    EXPECT_EQ(anim_billboard_of(id)->moving, 1);
    EXPECT_EQ(anim_billboard_of(id)->rescale, 1024);
    matrix_rotate_x(&view_viewer_matrix, 8192);
    update(id);
    EXPECT_EQ(anim_billboard_of(id)->position.x, 200);
    EXPECT_EQ(anim_billboard_of(id)->position.z, -100);
    EXPECT_EQ(anim_billboard_of(id)->previous_position.x, 0);
    EXPECT_EQ(anim_billboard_of(id)->matrix->m[1][2], view_viewer_matrix.m[1][2]);
}

TEST_F(Billboard, CarriesALightOfAColourAndASoundOfASample)
{
    const int32_t lit = new_billboard("smoke.fsd", &BILLBOARD_ORIGIN, nullptr, 1024, 1000, 100, 7, BLUE);
    ASSERT_NE(lit, 0);
    // The counts prove there is exactly one of each without relying on the order of the
    // appendages.
    int lights = 0;
    int sounds = 0;
    for (const int32_t a : appendages(lit)) {
        if (const app_light_instance* const light = app_light_of(a)) {
            ++lights;
            EXPECT_EQ(light->colour[0], 200);
            EXPECT_EQ(light->range, BILLBOARD_LIGHT_RANGE);
        }
        if (const app_sound_instance* const sound = app_sound_of(a)) {
            ++sounds;
            EXPECT_EQ(sound->sample, 7);
            EXPECT_EQ(sound->looping, 0);
        }
    }
    EXPECT_EQ(lights, 1);
    EXPECT_EQ(sounds, 1);
    // Black stands for no light and sample 0 for no sound, so nothing is attached.
    const int32_t dark = new_billboard("smoke.fsd", &BILLBOARD_ORIGIN, nullptr, 1024, 1000, 100, 0, BLACK);
    EXPECT_TRUE(appendages(dark).empty());
}

TEST_F(Billboard, NothingWithoutASourceOrAShape)
{
    EXPECT_EQ(new_billboard("smoke.fsd", nullptr, nullptr, 1024, 1000, 100, 0, nullptr), 0);
    const int32_t before = list_count(world_list);
    // The source is valid here, but the name gives no shape, so the call must fail without leaving
    // a billboard behind.
    EXPECT_EQ(new_billboard("nil", &BILLBOARD_ORIGIN, nullptr, 1024, 1000, 100, 0, BLUE), 0);
    EXPECT_EQ(list_count(world_list), before);
    // Flushing completes pending kills first, so the check also covers a light made for a
    // billboard that was then given up.
    flush_world_lists();
    EXPECT_TRUE(ids(app_light_list()).empty());
}
}  // namespace
