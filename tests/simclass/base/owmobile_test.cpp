// Tests of the sim object base: the place relative to the viewer, the draw test and the draws,
// take records and the shared handlers.
#include "simclass/base/owmobile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/objects/objfile.h"
#include "game/utils/setpaths.h"
#include "graphics/shape/shape.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "graphics/view/view.h"
#include "sim/backdrop/planets.h"
#include "sim/hud/hudcore.h"
#include "simclass/base/owshape.h"
#include "simclass_fixture.h"

namespace {
// With this zoom the divisor of the projection is the depth over 512, rounded, which keeps the
// expected screen points below easy to work out by hand.
constexpr int32_t FOCAL = 512;
constexpr int32_t CENTRE_X = 320;
constexpr int32_t CENTRE_Y = 240;

class Owmobile : public SimClassTest {
protected:
    void SetUp() override
    {
        SimClassTest::SetUp();
        // The zoom and the centre are globals that outlive the test, so their old values are taken
        // before the next lines overwrite them; TearDown puts them back.
        saved_zoom = view_zoom_256;
        saved_centre = view_centre;
        view_zoom_256 = FOCAL;
        view_centre = {CENTRE_X, CENTRE_Y};
        view_viewer_position = {0, 0, 0};
        view_viewer_matrix = identity_matrix;
        // Without a sky the cloud band plays no part, so a test meets it only if it switches the
        // sky on itself.
        location_has_sky = 0;
    }
    void TearDown() override
    {
        view_zoom_256 = saved_zoom;
        view_centre = saved_centre;
        view_viewer_position = {0, 0, 0};
        view_viewer_matrix = identity_matrix;
        location_has_sky = 0;
        location_cloud_bottom = location_cloud_top = 0;
        SimClassTest::TearDown();
    }

    // Makes a "boss" and sets its place and radius through the world functions. The view position
    // is not worked out here: a test that needs it sends relative_update or writes the field
    // itself.
    int32_t make_mobile(int32_t x, int32_t y, int32_t z, int32_t radius = 0)
    {
        const int32_t id = make("boss");
        owmobile_instance* const o = owmobile_of(id);
        world_set_position(o, {x, y, z});
        world_set_radius(o, radius);
        return id;
    }

    int32_t saved_zoom = 0;
    ScreenPosition saved_centre{};
};

TEST_F(Owmobile, ResetGivesTheObjectItsOwnIdentityOrientation)
{
    const int32_t id = make("boss");
    const owmobile_instance* const o = owmobile_of(id);
    // The matrix pointer leads into the same instance, so an edit of orientation is at once the
    // matrix that others read through the pointer.
    EXPECT_EQ(o->matrix, &o->orientation);
    EXPECT_EQ(0, std::memcmp(&o->orientation, &identity_matrix, sizeof(Matrix)));
}

struct RelativeCase {
    const char* what;
    Vector3 position;
    Vector3 view;
    int32_t screen_x, screen_y;
};

TEST_F(Owmobile, RelativeUpdateGivesViewPositionAndScreenPoint)
{
    // In the first case h is (102400 + 256) / 512 = 200, so x is 320 + 10340 / 200 = 371 and y is
    // 240 - 5220 / 200 = 214; y is subtracted because screen rows grow downwards. Behind the
    // viewer the division cuts towards zero: -10140 / 200 gives -50, so x is 270. In the last case
    // -63 shifted right by 6 rounds down to -1 and comes back as -64, while 63 becomes 0.
    const RelativeCase cases[] = {
        // h = (z + 256) / 512; the screen point is the centre + (v + h / 2) / h.
        {"ahead",
         {10240, 5120, 102400},
         {10240, 5120, 102400},
         CENTRE_X + (10240 + 100) / 200,
         CENTRE_Y - (5120 + 100) / 200},
        {"at depth 0 h is 1", {640, -320, 0}, {640, -320, 0}, CENTRE_X + 640, CENTRE_Y + 320},
        {"behind uses the depth's size",
         {-10240, 0, -102400},
         {-10240, 0, -102400},
         CENTRE_X - (10240 - 100) / 200,
         CENTRE_Y},
        {"beside", {204800, 0, 0}, {204800, 0, 0}, CENTRE_X + 204800, CENTRE_Y},
        // 23 km off: the rotation's products leave 32 bits and must not wrap.
        {"far", {23552000, 0, 23552000}, {23552000, 0, 23552000}, CENTRE_X + (23552000 + 23000) / 46000, CENTRE_Y},
        // Below 64 units the shift by 6 drops the offset.
        {"closer than 64 units", {63, -63, 63}, {0, -64, 0}, CENTRE_X, CENTRE_Y + 64},
    };
    for (const RelativeCase& c : cases) {
        const int32_t id = make_mobile(c.position.x, c.position.y, c.position.z);
        // The handler answers the object's own id; its results are left in the instance, where the
        // checks below read them.
        EXPECT_EQ(send_message0(id, getsym("relative_update")), id) << c.what;
        const owmobile_instance* const o = owmobile_of(id);
        EXPECT_EQ(o->view_position.x, c.view.x) << c.what;
        EXPECT_EQ(o->view_position.y, c.view.y) << c.what;
        EXPECT_EQ(o->view_position.z, c.view.z) << c.what;
        EXPECT_EQ(o->screen_x, c.screen_x) << c.what;
        EXPECT_EQ(o->screen_y, c.screen_y) << c.what;
    }
}

TEST_F(Owmobile, RelativeUpdateTurnsIntoTheViewersAxes)
{
    // The viewer turned a quarter to its right: its forward axis is the world's x.
    view_viewer_matrix = {{{0, 0, -4096}, {0, 4096, 0}, {4096, 0, 0}}, 0, 0, 0};
    // The viewer stands off the origin to show that its position is subtracted before the turn.
    // The offset is (64000, 0, 6400): the third matrix row turns its x into the depth 64000, and
    // the first row turns its z into -6400. Both are multiples of 64, so the shift loses nothing.
    view_viewer_position = {1024, 0, 0};
    const int32_t id = make_mobile(1024 + 64000, 0, 6400);
    send_message0(id, getsym("relative_update"));
    const owmobile_instance* const o = owmobile_of(id);
    EXPECT_EQ(o->view_position.x, -6400);
    EXPECT_EQ(o->view_position.z, 64000);
}

TEST_F(Owmobile, RelativeUpdateOfAFarObjectDoesNotWrap)
{
    // Turned an eighth: the two products of the depth sum to more than 32 bits can hold.
    view_viewer_matrix = {{{2896, 0, -2896}, {0, 4096, 0}, {2896, 0, 2896}}, 0, 0, 0};
    // The offset is 24576000 on both axes, or 384000 after the shift by 6. Each product with 2896
    // is 1112064000, which still fits, but their sum 2224128000 is past 2147483647. Shifted down
    // by 6 it gives the expected depth 34752000; sideways the two products cancel to 0.
    view_viewer_position = {-1024000, 0, -1024000};
    const int32_t id = make_mobile(23552000, 0, 23552000);
    send_message0(id, getsym("relative_update"));
    const owmobile_instance* const o = owmobile_of(id);
    EXPECT_EQ(o->view_position.x, 0);
    EXPECT_EQ(o->view_position.z, 34752000);
}

TEST_F(Owmobile, DrawTestHidesWhatLiesWhollyBehind)
{
    const int32_t id = make_mobile(0, 0, 0, 500);
    owmobile_instance* const o = owmobile_of(id);
    // The depth is written straight into the instance, so the test does not depend on
    // relative_update. With radius 500, depth -500 leaves the sphere just touching the viewer's
    // plane and it is drawn; at -501 all of it is behind.
    o->view_position.z = -500;
    EXPECT_EQ(sim_draw_test(id, o), 1);
    o->view_position.z = -501;
    EXPECT_EQ(sim_draw_test(id, o), 0);
    // Being the player's target overrides the depth test, so the object that was hidden a line
    // earlier is drawn.
    player_target_id = id;
    EXPECT_EQ(sim_draw_test(id, o), 1);
}

// One viewer height and one object height, with the answer sim_draw_test should give for the pair.
struct SkyCase {
    const char* what;
    int32_t viewer, y;
    int32_t drawn;
};

TEST_F(Owmobile, DrawTestHidesWhatTheCloudBandCovers)
{
    location_has_sky = 1;
    location_cloud_bottom = 1000;
    location_cloud_top = 2000;
    // The band runs from 1000 to 2000 and its edges belong to it. From outside, an object shows
    // only if it is strictly beyond the edge on the viewer's side: 2001 from above, 999 from
    // below. A viewer at exactly 1000 counts as inside, and from inside only objects from 1000 to
    // 2000 show.
    const SkyCase cases[] = {
        {"above: at the top is hidden", 3000, 2000, 0},     {"above: one unit over the top shows", 3000, 2001, 1},
        {"below: at the bottom is hidden", 500, 1000, 0},   {"below: one unit under the bottom shows", 500, 999, 1},
        {"inside: within the band shows", 1500, 1000, 1},   {"inside: under the band is hidden", 1500, 999, 0},
        {"inside: over the band is hidden", 1500, 2001, 0}, {"inside at the bottom: at the top shows", 1000, 2000, 1},
    };
    const int32_t id = make_mobile(0, 0, 0, 10);
    owmobile_instance* const o = owmobile_of(id);
    for (const SkyCase& c : cases) {
        view_viewer_position.y = c.viewer;
        // Only the heights change between cases, and no relative_update is sent: the cloud test
        // works on world heights, not on the view position.
        world_position_edit(o)->y = c.y;
        EXPECT_EQ(sim_draw_test(id, o), c.drawn) << c.what;
    }
    player_target_id = id;
    // Two reasons to hide the object hold at once: it is under the band while the viewer is over
    // it, and it lies far further behind than its radius of 10.
    view_viewer_position.y = 3000;
    world_position_edit(o)->y = 0;
    o->view_position.z = -100000;
    EXPECT_EQ(sim_draw_test(id, o), 1) << "the player's target is always drawn";
}

TEST_F(Owmobile, DrawWithoutShapeDrawsNothing)
{
    const int32_t id = make_mobile(0, 0, 1000);
    // A "boss" fresh from make_mobile has no shape. Draw still answers the id, and the null draw
    // state shows that nothing was handed to the view.
    EXPECT_EQ(send_message0(id, getsym("draw")), id);
    EXPECT_EQ(owmobile_of(id)->draw_state, nullptr);
}

TEST_F(Owmobile, SharedHandlersAnswerTheirFixedValues)
{
    const int32_t id = make_mobile(0, 0, 0, 77);
    owmobile_of(id)->speed = 12;
    EXPECT_EQ(send_message0(id, getsym("get_speed")), 12);
    EXPECT_EQ(send_message0(id, getsym("get_radius")), 77);
    EXPECT_EQ(send_message0(id, getsym("is_ground_target")), 0);
    EXPECT_EQ(send_message0(id, getsym("is_primary")), 0);
    EXPECT_EQ(send_message1(id, getsym("owner"), 5), 0);
    EXPECT_EQ(send_message1(id, getsym("capture"), 5), 0);
    // These handlers are called as plain functions, since several messages can share one of them;
    // they take the id and three arguments like any handler.
    EXPECT_EQ(answer_one(id, 0, 0, 0), 1);
    EXPECT_EQ(answer_zero(id, 0, 0, 0), 0);
    EXPECT_EQ(record_nothing(id, 0, 0, 0), id);
    // From here on the id is stale. The message answers 0, and so do the two handlers called
    // directly, which shows that they look the instance up themselves before using it.
    delete_object(id);
    EXPECT_EQ(send_message0(id, getsym("get_speed")), 0);
    EXPECT_EQ(owmobile_relative_update(id, 0, 0, 0), 0);
    EXPECT_EQ(owmobile_draw(id, 0, 0, 0), 0);
}

TEST_F(Owmobile, ShockwavesAreNeverMade)
{
    // The answer is 0 for a full set of arguments as well as for a null matrix and id 0, so a
    // caller must be ready to get no object back.
    EXPECT_EQ(new_shockwave(0, make_mobile(0, 0, 0), &identity_matrix, 10, 1, nullptr), 0);
    EXPECT_EQ(new_shockwave(1, 0, nullptr, 0, 0, nullptr), 0);
}

class TakeRecords : public Owmobile {
protected:
    void SetUp() override
    {
        Owmobile::SetUp();
        // The path is made after the base SetUp and freed before the base TearDown. It leads to
        // the folder that text_of and the tests reach as temp.
        folder = fileio_define_path("", main_root);
    }
    void TearDown() override
    {
        fileio_free_path(folder);
        Owmobile::TearDown();
    }
    std::string text_of(const char* name) const
    {
        // Opened as binary so that line ends are compared exactly as they were written.
        std::ifstream in(temp / name, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    fileio_path* folder = nullptr;
};

TEST_F(TakeRecords, RecordIsTheIdClassPositionAndMatrix)
{
    const int32_t id = make_mobile(1, -2, 300000);
    owmobile_instance* const o = owmobile_of(id);
    // Two entries off the diagonal, on opposite sides of it, pin the order of the nine numbers:
    // row by row, the 5 comes second and the -7 seventh. Column by column they would change places
    // with zeros.
    o->orientation.m[0][1] = 5;
    o->orientation.m[2][0] = -7;
    fileio_file* const file = sfopen(folder, "take.txt", "w");
    ASSERT_NE(file, nullptr);
    // The open file travels as the message's integer argument, and the handler turns it back into
    // a pointer.
    EXPECT_EQ(send_message1(id, getsym("video_record"), reinterpret_cast<intptr_t>(file)), id);
    // Closed before text_of opens the same file, so that buffered text has reached it.
    sfclose(file);
    EXPECT_EQ(text_of("take.txt"), "(" + std::to_string(id) + "\nboss\n1 -2 300000\n4096 5 0 0 4096 0 -7 0 4096\n)\n");
}

TEST_F(TakeRecords, ReplayReadsTheRecordBack)
{
    const int32_t id = make_mobile(0, 0, 0);
    // The flag is set by hand so that the last check can show that the replay clears it.
    owmobile_of(id)->flags |= BASE_REPLAY_UNSEEN;
    // The text begins at the class word: the opening bracket and the id that a record starts with
    // are not part of what this handler reads. The unnamed stream closes at the end of the
    // statement, so the file is complete before sfopen.
    std::ofstream(temp / "back.txt") << "boss\n-5 6 2147483647\n1 2 3 4 5 6 7 8 9\n";
    fileio_file* const file = sfopen(folder, "back.txt", "r");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(send_message1(id, getsym("video_replay"), reinterpret_cast<intptr_t>(file)), id);
    sfclose(file);
    const owmobile_instance* const o = owmobile_of(id);
    EXPECT_EQ(o->position.x, -5);
    EXPECT_EQ(o->position.z, 2147483647);
    EXPECT_EQ(o->orientation.m[0][0], 1);
    EXPECT_EQ(o->orientation.m[2][2], 9);
    EXPECT_EQ(o->flags & BASE_REPLAY_UNSEEN, 0u);
}

TEST_F(TakeRecords, OverlongClassWordOrShortRecordLeavesThePlaceAlone)
{
    const int32_t id = make_mobile(7, 8, 9);
    // The class word is far longer than any class name and is followed by only two of the numbers.
    // The 1 must not reach position.x, which stays 7, so nothing is stored from a record that
    // cannot be read whole; the answer is still the id.
    std::ofstream(temp / "bad.txt") << std::string(200, 'x') << "\n1 2\n";
    fileio_file* const file = sfopen(folder, "bad.txt", "r");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(send_message1(id, getsym("video_replay"), reinterpret_cast<intptr_t>(file)), id);
    sfclose(file);
    EXPECT_EQ(owmobile_of(id)->position.x, 7);
    EXPECT_EQ(owmobile_of(id)->orientation.m[0][0], 4096);
}
}  // namespace
