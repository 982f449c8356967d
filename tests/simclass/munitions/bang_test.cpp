// Tests of the explosion flashes: the clamps of a new flash, its light and sound, the random turn of
// big flashes near the viewer, the area damage landing once at any frame rate, the frame count and
// texture cells, the faded light colours and the moving flash.
#include "simclass/munitions/bang.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects_fixture.h"
#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "game/scripted_random.h"
#include "graphics/view/render.h"
#include "graphics/view/view.h"
#include "sim/ai/colldetc.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "simclass/appendage/appsound.h"
#include "simclass/appendage/lights.h"
#include "simclass/munitions/effectdraw.h"

namespace {
constexpr Vector3 ORIGIN{0, 0, 0};

// Each test makes flashes with new_bang and drives them with the inherited update and set_frame.
// The helpers below read the results back from the instance, its appendage list and its draw
// state.
class Bang : public EffectsTest {
protected:
    // Updates the flash until it is killed: the number of updates it took.
    static int updates_to_end(int32_t id)
    {
        int updates = 0;
        // The cap of 1000 updates turns a flash that never dies into a wrong count instead of a
        // hang; the longest life expected in these tests is 96 updates.
        while (!killed(id) && updates < 1000) {
            update(id);
            ++updates;
        }
        return updates;
    }
    static std::vector<int32_t> appendages(int32_t id) { return ids(owobject_of(id)->appendages); }
    // The first point's x in world units (the points are kept at the element's shift).
    static int32_t corner_x(int32_t id)
    {
        const ViewElement* const element = bang_of(id)->draw_state;
        const ViewPoint* const point = static_cast<const ViewShape*>(element->body)->points[0];
        // The shift is in the low byte of the element's shift field, so the rest is masked off.
        // Multiplying by a power of two, rather than shifting x itself, also holds for a negative
        // x.
        return point->object.x * (1 << (element->shift & 0xff));
    }
};

TEST_F(Bang, ClampsSizeAndColourAndColourSevenMakesNothing)
{
    // Size 50 is cut to 16, and the strength follows the clamped size: 160, not 500. Colour 2 is
    // in range and is kept.
    const int32_t big = new_bang(2, &ORIGIN, nullptr, 50);
    ASSERT_NE(big, 0);
    EXPECT_EQ(bang_of(big)->size, 16);
    EXPECT_EQ(bang_of(big)->strength, 160);
    EXPECT_EQ(bang_of(big)->colour, 2);
    EXPECT_EQ(bang_of(big)->countdown, BANG_FRAME_MS);
    EXPECT_EQ(bang_of(big)->draw_flags, BANG_DRAW_FLAGS);
    EXPECT_TRUE(list_contains(reinterpret_cast<void*>(static_cast<intptr_t>(big)), world_list));
    // A colour out of range on either side, 9 or -1, falls back to colour 0 and still makes a
    // flash. Only BANG_COLOUR_NONE gives no flash at all.
    const int32_t odd = new_bang(9, &ORIGIN, nullptr, 3);
    ASSERT_NE(odd, 0);
    EXPECT_EQ(bang_of(odd)->colour, 0);
    EXPECT_EQ(bang_of(new_bang(-1, &ORIGIN, nullptr, 3))->colour, 0);
    // A size below 1 makes the smallest flash, not a flash scaled to nothing.
    const int32_t tiny = new_bang(0, &ORIGIN, nullptr, 0);
    ASSERT_NE(tiny, 0);
    EXPECT_EQ(bang_of(tiny)->size, 1);
    // The count is taken after the flashes above, so an equal count afterwards shows that the
    // refused call left nothing in the world list.
    const int32_t before = list_count(world_list);
    EXPECT_EQ(new_bang(BANG_COLOUR_NONE, &ORIGIN, nullptr, 3), 0);
    EXPECT_EQ(list_count(world_list), before);
    // A flash needs a position: a null one returns id 0.
    EXPECT_EQ(new_bang(0, nullptr, nullptr, 3), 0);
}

TEST_F(Bang, IsScaledToItsSizeInMetres)
{
    const int32_t one = new_bang(0, &ORIGIN, nullptr, 1);
    const int32_t four = new_bang(0, &ORIGIN, nullptr, 4);
    // The scaling rounds each point: a few units either way.
    EXPECT_NEAR(corner_x(four), 4 * corner_x(one), 4);
    EXPECT_TRUE(draw_state_is_private(bang_of(four)->draw_state));
}

TEST_F(Bang, HasALightOnlyWithTheFlashExtrasAndAlwaysASound)
{
    // The fixture's SetUp cleared detail_flags, so this flash is made without the extras and the
    // sound is its only appendage.
    const int32_t plain = new_bang(0, &ORIGIN, nullptr, 3);
    EXPECT_EQ(bang_of(plain)->light, 0);
    // This has to be an ASSERT, since the next line indexes the list.
    ASSERT_EQ(appendages(plain).size(), 1u);
    EXPECT_NE(app_sound_of(appendages(plain)[0]), nullptr);
    detail_flags = DETAIL_FLASH_EXTRAS;
    const int32_t lit = new_bang(0, &ORIGIN, nullptr, 3);
    const int32_t light = bang_of(lit)->light;
    ASSERT_NE(app_light_of(light), nullptr);
    EXPECT_EQ(app_light_of(light)->owner, lit);
    EXPECT_EQ(app_light_of(light)->range, 8);
    // Until the first frame change the light has colour 0's bytes unfaded.
    const uint8_t first[4] = {4, 6, 10, 255};
    EXPECT_EQ(std::vector<uint8_t>(app_light_of(light)->colour, app_light_of(light)->colour + 4),
              std::vector<uint8_t>(first, first + 4));
}

TEST_F(Bang, LightFadesWithTheFramesInTheLightsByteOrder)
{
    uint8_t colour[4];
    // By frame 5 the first three bytes are 25 times those of a new light of colour 0: 4, 6, 10
    // become 100, 150, 250. The fourth byte stays 255.
    bang_light_colour(0, 5, colour);
    EXPECT_EQ(std::vector<uint8_t>(colour, colour + 4), (std::vector<uint8_t>{100, 150, 250, 255}));
    bang_light_colour(3, 15, colour);
    EXPECT_EQ(std::vector<uint8_t>(colour, colour + 4), (std::vector<uint8_t>{50, 10, 40, 255}));
    // Colour 7 gives four zero bytes, the last one included, unlike the real colours.
    bang_light_colour(7, 5, colour);
    EXPECT_EQ(std::vector<uint8_t>(colour, colour + 4), (std::vector<uint8_t>{0, 0, 0, 0}));
    detail_flags = DETAIL_FLASH_EXTRAS;
    // An update of 100 ms is longer than one flash frame, so each update below advances the flash
    // by exactly one frame and the loop counter can stand for the frame number.
    set_frame(100);
    const int32_t id = new_bang(1, &ORIGIN, nullptr, 3);
    const int32_t light = bang_of(id)->light;
    for (int frame = 1; frame <= 5; ++frame) {
        update(id);
        ASSERT_EQ(bang_of(id)->frame, frame);
        bang_light_colour(1, frame, colour);
        EXPECT_EQ(std::vector<uint8_t>(app_light_of(light)->colour, app_light_of(light)->colour + 4),
                  std::vector<uint8_t>(colour, colour + 4))
            << frame;
    }
}

TEST_F(Bang, ExplosionSoundBySize)
{
    // The cases sit on both sides of each change of sample: 4 and 5, then 7 and 8, with the
    // smallest and the largest size at the ends.
    const struct {
        int32_t size;
        const char* name;
    } cases[] = {{1, "smallexp"}, {4, "smallexp"}, {5, "medexpl"}, {7, "medexpl"}, {8, "largexpl"}, {16, "largexpl"}};
    for (const auto& c : cases)
        EXPECT_STREQ(explosion_sample_name(c.size), c.name) << c.size;
    const int32_t carrier = carrier_at(0, 0, 0);
    // The sound is attached to the object whose id is passed in, here a plain carrier, so no flash
    // is needed. It plays once, as looping is 0.
    explosion_sound(carrier, 8);
    ASSERT_EQ(appendages(carrier).size(), 1u);
    const app_sound_instance* const sound = app_sound_of(appendages(carrier)[0]);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->looping, 0);
}

TEST_F(Bang, BigFlashesNearTheViewerTurn)
{
    // With 1024 units to the metre these lie 499 and 500 metres from the viewer at the origin. The
    // limit itself counts as far.
    const Vector3 near{499 * 1024, 0, 0};
    const Vector3 far{500 * 1024, 0, 0};
    {
        // The single draw gives 10 degrees. With 65536 angle units to a full turn, 10 * 65536 /
        // 360 = 1820.4, kept as 1820.
        ScriptedRandom turn({ScriptedRandom::in_range(1, 359, 10)});
        const int32_t id = new_bang(0, &near, nullptr, 8);
        EXPECT_EQ(bang_of(id)->turn, 1820);
    }
    {
        // The script is empty because no flash in this block should draw a number: one is too far
        // away, one is below size 8, and the last has no viewer to be near to.
        ScriptedRandom none(std::vector<int>{});
        EXPECT_EQ(bang_of(new_bang(0, &far, nullptr, 8))->turn, 0);
        EXPECT_EQ(bang_of(new_bang(0, &ORIGIN, nullptr, 7))->turn, 0);
        // Without a viewer the flash is made all the same, and does not turn.
        viewer_id = 0;
        const int32_t unseen = new_bang(0, &ORIGIN, nullptr, 8);
        ASSERT_NE(unseen, 0);
        EXPECT_EQ(bang_of(unseen)->turn, 0);
    }
}

TEST_F(Bang, AreaDamageLandsOnceAtAnyFrameRate)
{
    // A flash of size 6 at the origin hits the carrier at 5 but not the one at 6, and a flash of
    // size 5 hits neither.
    const int32_t inside = carrier_at(5, 0, 0);
    const int32_t outside = carrier_at(6, 0, 0);
    // The fixture's collider list starts empty, so the carriers have to be entered by hand before
    // area damage can find them. The list stores the ids themselves, widened to pointer size, not
    // addresses.
    for (const int32_t id : {inside, outside})
        list_push_back(reinterpret_cast<void*>(static_cast<intptr_t>(id)), collider_list);
    // The frame times run from well below one flash frame to about three flash frames in a single
    // update, so damage applied per update or per frame would show up as extra hits.
    for (const uint32_t ms : {16u, 40u, 83u, 100u, 250u}) {
        set_frame(ms);
        // Without clearing, the hits of the previous pass would still be in the log and the
        // comparison with a single line would fail.
        log().clear();
        const int32_t flash = new_bang(0, &ORIGIN, nullptr, 6);
        updates_to_end(flash);
        EXPECT_EQ(lines("hit "), std::vector<std::string>{"hit " + std::to_string(inside) + " 0 30"}) << ms;
        log().clear();
        updates_to_end(new_bang(0, &ORIGIN, nullptr, 5));
        EXPECT_TRUE(lines("hit ").empty()) << ms;
    }
}

TEST_F(Bang, LivesSixteenFramesOfEightyThreeMilliseconds)
{
    // A flash frame ends with the first update that uses up its 83 ms, and the excess is not
    // carried over. At 16 ms that takes 6 updates (5 reach only 80 ms), so 16 * 6 = 96; at 50 ms
    // it takes 2. At 250 ms an update still advances one frame only, so the life is 16 updates,
    // not 6.
    const struct {
        uint32_t ms;
        int updates;
    } cases[] = {{16, 16 * 6}, {83, 16}, {50, 16 * 2}, {250, 16}};
    for (const auto& c : cases) {
        set_frame(c.ms);
        EXPECT_EQ(updates_to_end(new_bang(0, &ORIGIN, nullptr, 2)), c.updates) << c.ms;
    }
}

TEST_F(Bang, EveryFaceShowsTheFramesTextureCell)
{
    set_frame(100);
    const int32_t id = new_bang(0, &ORIGIN, nullptr, 2);
    for (int frame = 1; frame <= 6; ++frame)
        update(id);
    ASSERT_EQ(bang_of(id)->frame, 6);
    // The texture is a grid of cells 16384 wide, four to a row. Frame 6 is column 2 of row 1, so u
    // runs from 2 * 16384 = 32768 to 49151 and v from 16384 to 32767; the far edge is one less
    // than the start of the next cell.
    const int32_t expected[4][2] = {{32768, 16384}, {49151, 16384}, {49151, 32767}, {32768, 32767}};
    // Counting the faces keeps the test from passing on an empty polygon list. The square has two,
    // one for each side.
    int faces = 0;
    for (const GPolygon* face = static_cast<const ViewShape*>(bang_of(id)->draw_state->body)->polygons; face;
         face = face->next, ++faces)
        for (int corner = 0; corner < 4; ++corner) {
            EXPECT_EQ(face->uv[corner][0], expected[corner][0]) << faces << " " << corner;
            EXPECT_EQ(face->uv[corner][1], expected[corner][1]) << faces << " " << corner;
        }
    EXPECT_EQ(faces, 2);
}

TEST_F(Bang, MovesWithItsVelocityAndFacesTheViewer)
{
    // Velocity is in units per millisecond: 50 ms at (1, -2, 3) moves the flash to (50, -100,
    // 150).
    const Vector3 velocity{1, -2, 3};
    set_frame(50);
    const int32_t id = new_bang(0, &ORIGIN, &velocity, 2);
    EXPECT_EQ(bang_of(id)->moving, 1);
    // The viewer is turned after the flash was made, so the matching matrix element below can only
    // come from the update.
    matrix_rotate_y(&view_viewer_matrix, 16384);
    update(id);
    EXPECT_EQ(bang_of(id)->position.x, 50);
    EXPECT_EQ(bang_of(id)->position.y, -100);
    EXPECT_EQ(bang_of(id)->position.z, 150);
    EXPECT_EQ(bang_of(id)->matrix->m[0][2], view_viewer_matrix.m[0][2]);
    // A velocity of zero counts as none: the flash is not marked as moving although a vector was
    // passed.
    const Vector3 still{0, 0, 0};
    EXPECT_EQ(bang_of(new_bang(0, &ORIGIN, &still, 2))->moving, 0);
    // The realign message takes over the viewer's matrix without an update. 4096 is 1.0 in the
    // matrix's fixed point, so the flash is back at identity.
    view_viewer_matrix = identity_matrix;
    EXPECT_EQ(send_message0(id, getsym("realign")), id);
    EXPECT_EQ(bang_of(id)->matrix->m[0][0], 4096);
}
}  // namespace
