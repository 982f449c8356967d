// Tests of the ground shadows: shown only within the height limit over the terrain, laid flat on the
// ground's slope and turned with the owner's heading, and left at the owner's place outside the
// terrain window.
#include "simclass/appendage/shadow.h"

#include <gtest/gtest.h>

#include "appendage_fixture.h"
#include "engine/base/symbol.h"
#include "graphics/terrain/terrain.h"
#include "graphics/view/render.h"
#include "graphics/view/view.h"
#include "sim/frame/missionstart.h"

namespace {
constexpr int32_t LIMIT = 102400;
constexpr int32_t GROUND = 100 * 1024;  // the flat ground's height, units

class Shadow : public AppendageTest {
protected:
    void SetUp() override
    {
        AppendageTest::SetUp();
        write_shape(SHADOW_DEFAULT_SHAPE);
        write_shape("tankshad.fsd");
    }
    void TearDown() override
    {
        detail_flags = 0xFFFFFFFFu;
        AppendageTest::TearDown();
    }
};

TEST_F(Shadow, ShowsOnlyWithinTheHeightLimit)
{
    set_ground(100, 0);
    struct Case {
        int32_t height;  // above the ground
        bool shown;
    };
    for (const Case c : {Case{0, true}, Case{LIMIT, true}, Case{LIMIT + 1, false}, Case{-5000, true}}) {
        const int32_t carrier = carrier_at(500000, GROUND + c.height, 500000);
        const int32_t id = new_app_shadow(carrier, nullptr, LIMIT);
        ASSERT_NE(id, 0);
        EXPECT_EQ(send_message0(id, getsym("update")), id);
        const app_shadow_instance* const s = app_shadow_of(id);
        EXPECT_EQ(s->draw_state != nullptr, c.shown) << c.height;
        if (c.shown) {
            EXPECT_EQ(s->position.y, GROUND + SHADOW_LIFT) << c.height;
            EXPECT_EQ(s->position.x, 500000);
            EXPECT_EQ(s->draw_state->flags & SHADOW_DRAW_FLAGS, SHADOW_DRAW_FLAGS);
            EXPECT_EQ(s->draw_state->position.y, GROUND + SHADOW_LIFT);
        }
        delete_object(carrier);
        flush_world_lists();
    }
}

TEST_F(Shadow, OutsideTheTerrainItStaysAtTheOwnersPlaceUnlaid)
{
    // No terrain window: the ground answers 0x80000000 for any place.
    for (const int32_t height : {0, 2000000000, -2000000000}) {
        const int32_t carrier = carrier_at(1000, height, 2000);
        view_viewer_position = {1000, height, 0};
        const int32_t id = new_app_shadow(carrier, "tankshad.fsd", LIMIT);
        ASSERT_NE(id, 0);
        send_message0(id, getsym("update"));
        const app_shadow_instance* const s = app_shadow_of(id);
        ASSERT_NE(s->draw_state, nullptr) << height;
        EXPECT_EQ(s->draw_state->position.y, height);
        EXPECT_EQ(s->matrix->m[1][1], 4096) << "not laid on any ground";
        delete_object(carrier);
        flush_world_lists();
    }
}

TEST_F(Shadow, LiesOnTheSlopeTurnedByTheOwnersHeading)
{
    set_ground(0, 10);  // rising 10 m per 100 m tile along x
    const int32_t carrier = carrier_at(1000000, 0, 1000000);
    matrix_rotate_y(world_of(carrier)->matrix, 16384);
    const int32_t id = new_app_shadow(carrier, nullptr, LIMIT);
    send_message0(id, getsym("update"));
    const app_shadow_instance* const s = app_shadow_of(id);
    ASSERT_NE(s->draw_state, nullptr);
    const int32_t g = ground_height_at(1000000, 1000000);
    EXPECT_EQ(s->position.y, g + SHADOW_LIFT);
    Vector3 n{};
    ground_tile_normal(1000000, 1000000, &n);
    Matrix expected = identity_matrix;
    expected.m[1][0] = n.x;
    expected.m[1][1] = n.y;
    expected.m[1][2] = n.z;
    matrix_orthonormalise(&expected);
    int32_t angles[3] = {};
    matrix_to_angles(world_of(carrier)->matrix, angles);
    matrix_rotate_y(&expected, angles[1]);
    matrix_normalise(&expected);  // as moving the draw state does
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(s->matrix->m[i / 3][i % 3], expected.m[i / 3][i % 3]) << i;
    // The shadow's up axis leans with the slope: against x, as the ground rises with x.
    EXPECT_NE(n.x, 0);
}

TEST_F(Shadow, NothingIsMadeWithoutDetailOrOwner)
{
    const int32_t carrier = carrier_at(0, 0, 0);
    detail_flags = 0;
    EXPECT_EQ(new_app_shadow(carrier, nullptr, LIMIT), 0);
    detail_flags = 0xFFFFFFFFu;
    EXPECT_EQ(new_app_shadow(9999, nullptr, LIMIT), 0);
    EXPECT_EQ(owobject_of(carrier)->appendages, nullptr);
    const int32_t id = new_app_shadow(carrier, nullptr, LIMIT);
    delete_object(carrier);
    EXPECT_EQ(send_message0(id, getsym("update")), 0);
}
}  // namespace
