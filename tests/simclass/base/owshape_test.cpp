// Tests of the sim objects' shape helpers: finding shapes in either form, draw states made, shared
// or private, and released, and the scaling of a private draw state.
#include "simclass/base/owshape.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "game/utils/setpaths.h"
#include "graphics/shape/anim.h"
#include "graphics/shape/shape.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "graphics/view/view.h"
#include "simclass_fixture.h"
#include "test_support.h"

namespace {
// A flat triangle 2 metres across, seen up to 100 km away.
const char* const owshape_triangle_fsd = "2 QXTShape 1\n102400 3\n0 0 0\n2048 0 0\n0 2048 0\n1\n7 3 0 1 2\n";

// Writes the low byte first whatever the machine's own byte order: 0x1234 becomes 34 12.
void put16(std::string& out, uint32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
// The low half goes first, so all four bytes run from lowest to highest: 102400 is 0x19000 and
// becomes 00 90 01 00.
void put32(std::string& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// The same triangle in the binary form.
std::string triangle_fsb()
{
    // The counts and point numbers take two bytes, the distance and the coordinates four. Every
    // field has to be written at its exact width, since nothing separates them and one wrong size
    // would shift all that follows.
    std::string out;
    put16(out, 1);
    put16(out, 1);
    put32(out, 102400);
    put16(out, 3);
    for (const int32_t c : {0, 0, 0, 2048, 0, 0, 0, 2048, 0})
        put32(out, static_cast<uint32_t>(c));
    put16(out, 1);
    put16(out, 7);
    put16(out, 3);
    for (const uint16_t c : {0, 1, 2})
        put16(out, c);
    return out;
}

class Owshape : public SimClassTest {
protected:
    void SetUp() override
    {
        SimClassTest::SetUp();
        std::filesystem::create_directories(temp / "data" / "shapes");
        shapes = fileio_define_path("shapes", data_root);
        // The setters hand back the folder that was in force, which TearDown needs to restore it.
        saved_dir = set_shape_dir(shapes);
        saved_texture_dir = set_texture_dir(shapes);
        view_viewer_position = {0, 0, 0};
        view_viewer_matrix = identity_matrix;
    }
    void TearDown() override
    {
        // The objects go first, because their draw states refer to the shapes that the loop below
        // frees.
        clear_world();
        // The cache is asked for again on every turn, as freeing a shape changes it. The loop ends
        // when there is no cache or no first entry, and so depends on free_shape taking the shape
        // out of the list.
        while (ListNode* const cache = shape_cache()) {
            auto* const s = static_cast<shape*>(list_first(cache));
            if (!s)
                break;
            free_shape(s);
        }
        view_clear();
        set_shape_dir(saved_dir);
        set_texture_dir(saved_texture_dir);
        // Freed only after both folder settings have been put back, so that neither is left
        // pointing at it.
        fileio_free_path(shapes);
        SimClassTest::TearDown();
    }
    void write_shape(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(temp / "data" / "shapes" / name, std::ios::binary) << bytes;
    }
    // A mobile with the triangle, ahead of the viewer, relative place worked out.
    int32_t make_drawn(uint16_t sharing)
    {
        // The caller must have written tri.fsd before this, or the object gets no shape. The
        // object stands 20480 units straight ahead with radius 2048, so the draw test passes, and
        // relative_update comes last because it works from the position set here.
        const int32_t id = make("boss");
        owmobile_instance* const o = owmobile_of(id);
        o->shape = load_object_shape(id, "tri.fsd", sharing, 0);
        world_set_position(o, {0, 0, 20480});
        world_set_radius(o, 2048);
        o->draw_flags = 0x4;
        send_message0(id, getsym("relative_update"));
        return id;
    }
    fileio_path* shapes = nullptr;
    fileio_path* saved_dir = nullptr;
    fileio_path* saved_texture_dir = nullptr;
};

TEST_F(Owshape, FindsTheTextFormTheBinaryFormOrNothing)
{
    write_shape("tri.fsd", owshape_triangle_fsd);
    // Stored under the binary ending but asked for as "bin.fsd": when there is no text file, the
    // search goes on to the same stem with FSB.
    write_shape("bin.FSB", triangle_fsb());
    shape* const text = find_object_shape("tri.fsd");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->name, "tri.fsd");
    shape* const binary = find_object_shape("bin.fsd");
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(binary->geometry != nullptr, true);
    EXPECT_EQ(find_object_shape("gone.fsd"), nullptr);
    EXPECT_EQ(find_object_shape("a_name_too_long.fsd"), nullptr);
    EXPECT_EQ(find_object_shape(""), nullptr);
}

TEST_F(Owshape, LoadObjectShapeSetsTheSharingWord)
{
    write_shape("tri.fsd", owshape_triangle_fsd);
    const int32_t id = make("boss");
    EXPECT_NE(load_object_shape(id, "tri.fsd", 1, 0), nullptr);
    EXPECT_EQ(owmobile_of(id)->shared_draw, 1);
    // The sharing word is written on every load, so a later load with 0 takes back the 1 set
    // before.
    EXPECT_NE(load_object_shape(id, "tri.fsd", 0, 0), nullptr);
    EXPECT_EQ(owmobile_of(id)->shared_draw, 0);
    // Id 0 has no instance to hold the sharing word, yet the shape is still found and returned.
    EXPECT_NE(load_object_shape(0, "tri.fsd", 1, 0), nullptr);
}

TEST_F(Owshape, KeyframesComeFromTheStemEndingInFkf)
{
    write_shape("tri.fsd", owshape_triangle_fsd);
    // A pointer that is not null and is never followed: only a write by the function can turn it
    // into the null expected below.
    anim_node* animation = reinterpret_cast<anim_node*>(1);
    // No "tri.fkf": the shape loads and no animation is given.
    EXPECT_NE(load_shape_with_keyframes("tri.fsd", &animation), nullptr);
    EXPECT_EQ(animation, nullptr);
}

// An object that shares its shape draws through a shared draw state, without points of its own; one
// that does not gets a private state holding its own points.
TEST_F(Owshape, DrawMakesASharedOrPrivateDrawStateWithTheOwnerAndFlags)
{
    write_shape("tri.fsd", owshape_triangle_fsd);
    const struct {
        int sharing;
        uint32_t shared_flag;
        bool own_points;
    } cases[] = {{1, DRAW_STATE_SHARED, false}, {0, 0u, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sharing ? "shared" : "private");
        const int32_t id = make_drawn(c.sharing);
        EXPECT_EQ(send_message0(id, getsym("draw")), id);
        // Draw leaves the element in the instance. Its owner leads back to the object, and the 0x4
        // that make_drawn put into draw_flags must turn up among its flags.
        const ViewElement* const element = owmobile_of(id)->draw_state;
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->owner[0], id);
        EXPECT_EQ(element->flags & 0x4, 0x4u);
        EXPECT_EQ(element->flags & DRAW_STATE_SHARED, c.shared_flag);
        EXPECT_EQ(static_cast<const ViewShape*>(element->body)->points != nullptr, c.own_points);
    }
}

TEST_F(Owshape, DrawReleasesTheDrawStateOnceTheObjectIsBehind)
{
    write_shape("tri.fsd", owshape_triangle_fsd);
    const int32_t id = make_drawn(1);
    send_message0(id, getsym("draw"));
    ASSERT_NE(owmobile_of(id)->draw_state, nullptr);
    // At depth -20480 a radius of 2048 does not reach the viewer. The relative_update that follows
    // is needed, since draw judges by the stored view position and would otherwise still see the
    // object ahead.
    world_position_edit(owmobile_of(id))->z = -20480;
    send_message0(id, getsym("relative_update"));
    EXPECT_EQ(send_message0(id, getsym("draw")), id);
    // The pointer must be cleared along with the release, or the next draw would use an element
    // that is no longer the object's.
    EXPECT_EQ(owmobile_of(id)->draw_state, nullptr);
}

TEST_F(Owshape, CageDrawAdvancesTheFrameStamp)
{
    write_shape("tri.fsd", owshape_triangle_fsd);
    const int32_t id = make_drawn(1);
    // Read before the call because the counter is global and does not start from a known value;
    // only the step of one matters.
    const uint32_t stamp = gfx_frame_counter;
    EXPECT_EQ(owmobile_draw_and_stamp(id, 0, 0, 0), id);
    EXPECT_EQ(gfx_frame_counter, stamp + 1);
}

TEST_F(Owshape, AttachShapeStopsForADeadObject)
{
    // No object has id 4000, and attach_shape stops the program instead of returning. The call
    // therefore runs inside expect_exit, which gives back the text compared here.
    EXPECT_EQ(expect_exit([] { attach_shape(4000, nullptr, nullptr, nullptr, nullptr); }), "owshape 401");
}

TEST_F(Owshape, ScalingAPrivateDrawStateKeepsTheSizeInWorldUnits)
{
    write_shape("tri.fsd", owshape_triangle_fsd);
    // A private state is needed, as only that kind has points of its own to scale.
    const int32_t id = make_drawn(0);
    send_message0(id, getsym("draw"));
    ViewElement* const element = owmobile_of(id)->draw_state;
    ASSERT_NE(element, nullptr);
    const auto* const body = static_cast<const ViewShape*>(element->body);
    ASSERT_GE(body->point_count, 3);
    // Points are stored shifted down, with the shift in the low byte of element->shift. Scaling
    // may change that shift, so raw coordinates from before and after cannot be compared directly.
    const int32_t before_shift = element->shift & 0xff;
    std::vector<int64_t> before;
    // Shifted back up to world units, in 64 bits so that the shift has room.
    for (int32_t i = 0; i < body->point_count; ++i)
        before.push_back(static_cast<int64_t>(body->points[i]->object.x) << before_shift);
    const int32_t radius = element->radius;
    scale_draw_state(id, element, 2 * SHAPE_SCALE_ONE);
    const int32_t after_shift = element->shift & 0xff;
    // Each point must come out at twice its old world size. The tolerance is one step of the new
    // shift, because the bits below it are lost: with a shift of 3, for example, a point may be
    // off by 8 units.
    for (int32_t i = 0; i < body->point_count; ++i)
        EXPECT_NEAR(static_cast<double>(static_cast<int64_t>(body->points[i]->object.x) << after_shift),
                    2.0 * static_cast<double>(before[i]), 1 << after_shift)
            << i;
    // The radius grows with the points but has to stay within 200000.
    EXPECT_LE(element->radius, 200000);
    EXPECT_GT(element->radius, radius);
}

TEST_F(Owshape, ScalingLeavesSharedDrawStatesAlone)
{
    write_shape("tri.fsd", owshape_triangle_fsd);
    const int32_t id = make_drawn(1);
    send_message0(id, getsym("draw"));
    ViewElement* const element = owmobile_of(id)->draw_state;
    ASSERT_NE(element, nullptr);
    const int32_t radius = element->radius;
    // The element may serve other objects too, so scaling it for one would resize them all; the
    // unchanged radius shows that the call did nothing.
    scale_draw_state(id, element, 4096);
    EXPECT_EQ(element->radius, radius);
    // An object that has not been drawn has no element, so null must be accepted; the test passes
    // by getting past this call.
    scale_draw_state(id, nullptr, 4096);
}
}  // namespace
