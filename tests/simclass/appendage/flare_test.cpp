// Tests of the engine glows: the brightness triangle, the shading hook on the draw state, and the
// glow following its owner while facing the viewer.
#include "simclass/appendage/flare.h"

#include <gtest/gtest.h>

#include "appendage_fixture.h"
#include "engine/base/frameclock.h"
#include "engine/base/symbol.h"
#include "graphics/view/render.h"
#include "graphics/view/view.h"
#include "raster/screenvertex.h"

namespace {
// Checks how bright an engine glow is at a given clock value, how the vertex hook applies that
// brightness, and how a flare hangs on a carrier. The fixture writes the shape file first, since a
// flare without a shape is not made. The last tests drive the flare by messages in frame order:
// update places it, then relative_update and draw run before the hook is looked for.
constexpr int16_t TAIL[3] = {0, 0, -4};

class Flare : public AppendageTest {
protected:
    void SetUp() override
    {
        AppendageTest::SetUp();
        write_shape("f_glowr.fsd");
    }
};

TEST_F(Flare, BrightnessRisesAndFallsEveryThreeSeconds)
{
    struct Case {
        uint32_t ticks;
        int32_t brightness;
    };
    // The value climbs from 105 by one per tick to 255 at tick 150, then falls back by tick 300.
    // The largest clock value leaves 195 when divided by 300, so it gives 255 - 45 = 210; a signed
    // reading would go wrong there.
    for (const Case c : {Case{0, 105}, Case{149, 254}, Case{150, 255}, Case{299, 106}, Case{300, 105}, Case{450, 255},
                         Case{4294967295u, 210}})
        EXPECT_EQ(flare_brightness(c.ticks), c.brightness) << c.ticks;
}

TEST_F(Flare, TheHookShadesEveryVertexUnfogged)
{
    ScreenVertex vertex{};
    vertex.flags = 0x2;
    vertex.colour[3] = 77;
    // Tick 149 gives 254, one short of the peak. The hook must write that to three colour bytes
    // and leave the fourth alone.
    kit_set_clock(100, 10, 149);
    EXPECT_EQ(flare_glow_shade(nullptr, nullptr, &vertex), 1);
    EXPECT_EQ(vertex.colour[0], 254);
    EXPECT_EQ(vertex.colour[1], 254);
    EXPECT_EQ(vertex.colour[2], 254);
    EXPECT_EQ(vertex.colour[3], 77);
    EXPECT_EQ(vertex.second_colour, 0xff000000u);
    // Bit 0 is added to the 0x2 already set, so the hook must not overwrite the flags.
    EXPECT_EQ(vertex.flags, 0x3u);
}

TEST_F(Flare, FollowsItsOwnerFacingTheViewerWithTheHookOnItsDrawState)
{
    const int32_t carrier = carrier_at(0, 0, 40960);
    const int32_t id = new_app_flare(carrier, "f_glowr.fsd", TAIL);
    ASSERT_NE(id, 0);
    EXPECT_EQ(ids(owobject_of(carrier)->appendages), std::vector<int32_t>{id});
    matrix_rotate_y(world_of(carrier)->matrix, 16384);
    EXPECT_EQ(send_message0(id, getsym("update")), id);
    const appendage_instance* const f = appendage_of(id);
    EXPECT_EQ(f->position.x, 4 * 1024);  // the tail turned a quarter: -z becomes +x
    EXPECT_EQ(f->position.z, 40960);
    EXPECT_EQ(f->matrix->m[0][2], world_of(carrier)->matrix->m[0][2]);
    ASSERT_NE(f->draw_state, nullptr);
    EXPECT_EQ(f->draw_state->matrix, &view_viewer_matrix);
    send_message0(id, getsym("relative_update"));
    send_message0(id, getsym("draw"));
    ASSERT_NE(f->draw_state, nullptr);
    EXPECT_EQ(f->draw_state->vertex_shade, flare_glow_shade);
    EXPECT_EQ(f->draw_flags, FLARE_DRAW_FLAGS);
}

TEST_F(Flare, NothingIsMadeWithoutOwnerOrShape)
{
    const int32_t carrier = carrier_at(0, 0, 0);
    EXPECT_EQ(new_app_flare(9999, "f_glowr.fsd", TAIL), 0);
    EXPECT_EQ(new_app_flare(carrier, "nil", TAIL), 0);
    EXPECT_EQ(owobject_of(carrier)->appendages, nullptr);
    delete_object(carrier);
}
}  // namespace
