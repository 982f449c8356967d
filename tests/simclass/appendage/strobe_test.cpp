// Tests of the strobes: blink timing from a scripted start, the light switched with the strobe, no
// light left behind when the shape is missing, and drawing only while lit.
#include "simclass/appendage/strobe.h"

#include <gtest/gtest.h>

#include "appendage_fixture.h"
#include "engine/base/symbol.h"
#include "game/scripted_random.h"
#include "graphics/view/light.h"
#include "graphics/view/render.h"
#include "graphics/view/view.h"
#include "simclass/appendage/lights.h"

namespace {
constexpr uint8_t GREEN[4] = {0, 255, 0, 0};
constexpr int16_t NOSE[3] = {0, 1, 5};
constexpr uint32_t STROBE_FRAME = 100;

class Strobe : public AppendageTest {
protected:
    void SetUp() override
    {
        AppendageTest::SetUp();
        write_shape("strobe.fsd");
        kit_set_clock(STROBE_FRAME, STROBE_FRAME / 10, 0);
    }
    // A strobe of 500 ms on and off, with its light, whose first lit stretch is start ms.
    int32_t blinking(int32_t carrier, int32_t start)
    {
        ScriptedRandom first({ScriptedRandom::in_range(0, 500, start)});
        return new_app_strobe(carrier, NOSE, "strobe.fsd", 500, 500, 1, GREEN);
    }
};

TEST_F(Strobe, BlinksOnceASecondWithItsLight)
{
    const int32_t carrier = carrier_at(0, 0, 0);
    const int32_t id = blinking(carrier, 250);
    ASSERT_NE(id, 0);
    const app_strobe_instance* const s = app_strobe_of(id);
    const int32_t light = s->light;
    ASSERT_NE(light, 0);
    EXPECT_EQ(s->lit, 1);
    EXPECT_EQ(s->draw_flags, STROBE_DRAW_FLAGS);
    EXPECT_NE(app_light_of(light)->view_light, 0);
    // Frame by frame (100 ms): a change comes at the first frame the countdown falls below 0, so at
    // this frame time each 500 ms stretch shows for six frames.
    std::vector<int32_t> lit;
    for (int frame = 0; frame < 20; ++frame) {
        send_message0(id, getsym("update"));
        update_lights();
        lit.push_back(app_strobe_of(id)->lit);
        EXPECT_EQ(app_light_of(light)->view_light != 0, app_strobe_of(id)->lit == 1) << frame;
    }
    EXPECT_EQ(lit, (std::vector<int32_t>{1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Strobe, FollowsItsOwnerFacingTheViewer)
{
    const int32_t carrier = carrier_at(1000, 2000, 3000);
    const int32_t id = blinking(carrier, 500);
    matrix_rotate_y(&view_viewer_matrix, 16384);
    EXPECT_EQ(send_message0(id, getsym("update")), id);
    const app_strobe_instance* const s = app_strobe_of(id);
    EXPECT_EQ(s->position.x, 1000);
    EXPECT_EQ(s->position.y, 2000 + 1024);
    EXPECT_EQ(s->position.z, 3000 + 5 * 1024);
    EXPECT_EQ(s->matrix->m[0][2], view_viewer_matrix.m[0][2]);
    EXPECT_EQ(s->matrix->m[2][0], view_viewer_matrix.m[2][0]);
    // Realign turns it to the viewer again without moving it.
    view_viewer_matrix = identity_matrix;
    EXPECT_EQ(send_message0(id, getsym("realign")), id);
    EXPECT_EQ(s->matrix->m[0][0], 4096);
    EXPECT_EQ(s->position.x, 1000);
}

TEST_F(Strobe, DrawsOnlyWhileLit)
{
    const int32_t carrier = carrier_at(0, 0, 20480);
    const int32_t id = blinking(carrier, 50);
    send_message0(carrier, getsym("relative_update"));
    send_message0(id, getsym("draw"));
    ASSERT_NE(app_strobe_of(id)->draw_state, nullptr);
    EXPECT_EQ(app_strobe_of(id)->draw_state->owner[0], id);
    EXPECT_EQ(app_strobe_of(id)->draw_state->flags & STROBE_DRAW_FLAGS, STROBE_DRAW_FLAGS);
    send_message0(id, getsym("update"));  // 50 - 100 < 0: dark
    EXPECT_EQ(app_strobe_of(id)->lit, 0);
    EXPECT_EQ(app_strobe_of(id)->draw_state, nullptr);
    send_message0(id, getsym("draw"));
    EXPECT_EQ(app_strobe_of(id)->draw_state, nullptr);
}

TEST_F(Strobe, WithoutItsShapeNothingIsMadeAndNoLightIsLeftOnTheOwner)
{
    const int32_t carrier = carrier_at(0, 0, 0);
    ScriptedRandom first(std::vector<int>{0});
    EXPECT_EQ(new_app_strobe(carrier, NOSE, "nil", 500, 500, 1, GREEN), 0);
    EXPECT_TRUE(ids(app_light_list()).empty());
    EXPECT_EQ(light_table.count, 0);
    EXPECT_EQ(owobject_of(carrier)->appendages, nullptr);
    EXPECT_EQ(new_app_strobe(9999, NOSE, "strobe.fsd", 500, 500, 1, GREEN), 0);
}

TEST_F(Strobe, WithoutALightOnlyTheStrobeRidesOnTheOwner)
{
    const int32_t carrier = carrier_at(0, 0, 0);
    ScriptedRandom first(std::vector<int>{100});
    const int32_t id = new_app_strobe(carrier, NOSE, "strobe.fsd", 300, 700, 0, GREEN);
    ASSERT_NE(id, 0);
    EXPECT_EQ(app_strobe_of(id)->light, 0);
    EXPECT_EQ(ids(owobject_of(carrier)->appendages), std::vector<int32_t>{id});
    for (int frame = 0; frame < 2; ++frame)
        send_message0(id, getsym("update"));
    EXPECT_EQ(app_strobe_of(id)->lit, 0);
    EXPECT_EQ(app_strobe_of(id)->countdown, 700);
}
}  // namespace
