// Tests of the ground textures on the generator's sample patch: loading in every ground mode, the
// texture list's checks, the distance textures' sizes, and the u, v of the split mode's callback.
#include <fstream>

#include "engine/app/cmdline.h"
#include "engine/base/list.h"
#include "graphics/terrain/groundshape.h"
#include "graphics/terrain/groundtex.h"
#include "graphics/terrain/gtexmem.h"
#include "graphics/view/project.h"
#include "graphics/surface/surffile.h"
#include "graphics/view/view.h"
#include "graphics/image/image_fixture.h"
#include "graphics/terrain/terrain_fixture.h"

namespace {
// Builds one list entry: id, point count 4, then four u, v pairs. One atlas pixel is 65536 / 256 =
// 256 units, so entry(2, 64) spans u from 16384 to 32768. v is 65536 at the bottom and 0 at the
// top, and each entry takes the full height.
std::string entry(int id, int u)
{
    // A 64-pixel texture at u of the 256 x 64 coarse atlas, as 16.16 fractions.
    const int l = u * 256, r = (u + 64) * 256;
    // The points run bottom left, top left, top right, bottom right. The "order" case below shows
    // that a list starting at another corner is refused.
    return std::to_string(id) + " t 4\n" + std::to_string(l) + " 65536\n" + std::to_string(l) + " 0\n" +
           std::to_string(r) + " 0\n" + std::to_string(r) + " 65536\n";
}

// Gives each test its own copy of the sample patch with no textures loaded, so a test can replace
// a file first and then call load().
class GroundTextures : public ImageTest {
protected:
    void SetUp() override
    {
        ImageTest::SetUp();
        build_trig_tables();
        set_sur_preference(-1);
        texture_min_width = 1;
        view_setup();
        view_clear();
        tile_size = 102400;
        const std::string sample =
            generate_once("/usr/bin/python3 '" + source_path("tools/make_terrain.py") + "' sample {out}");
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_FALSE(sample.empty());
        copy_folder(sample, folder);
        ground_set_terrain_path(path);
        ground_set_texture_path(path);
        ground_init();
        ASSERT_EQ(ground_set_rings(12, 12, 12, 12, 1), 1);
        ground_alt_textures = 0;
        ground_mode = 255;  // nothing loaded yet: the option given is taken
    }
    void TearDown() override
    {
        // The ground is released while its paths are still set and before the base fixture is torn
        // down.
        ground_release();
        view_clear();
        ground_set_terrain_path(nullptr);
        ground_set_texture_path(nullptr);
        ImageTest::TearDown();
    }
    // Returns no result, so callers check ground_mode or catch the exit message. The viewer stands
    // in tile (0, 0), as 1000 is less than the tile size of 102400.
    void load(int32_t mode)
    {
        ground_mode_option = mode;
        const Vector3 viewer = {1000, 30000, 1000};
        ground_load_textures(&viewer);
    }
    // The temporary stream closes at the end of the statement, so the whole text is written before
    // a following load() reads it.
    void write_text(const std::string& name, const std::string& text) const { std::ofstream(host(name)) << text; }
    // Every triangle of the shown ground.
    static std::vector<GPolygon*> triangles()
    {
        std::vector<GPolygon*> out;
        ListNode* const elements = ground_mesh_elements();
        // Anything but exactly one element gives an empty result, which the caller's size check
        // turns into a failure.
        if (!elements || list_count(elements) != 1)
            return out;
        ListNode* const members =
            static_cast<ViewShape*>(static_cast<ViewElement*>(list_first(elements))->body)->members;
        // The member list is circular and its head carries no item, so the walk starts after the
        // head and stops on returning to it.
        for (ListNode* node = members->next; node != members; node = node->next)
            out.push_back(static_cast<GPolygon*>(static_cast<ViewElement*>(node->item)->body));
        return out;
    }
};

TEST_F(GroundTextures, TheSamplePatchLoadsAndTexturesEveryTriangleInEachMode)
{
    for (int32_t mode = 0; mode <= 4; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        load(mode);
        ASSERT_EQ(ground_mode, mode);
        EXPECT_EQ(ground_texture_count, 4);
        ASSERT_NE(ground_whole_piece(4), nullptr);
        EXPECT_EQ(ground_whole_piece(4)->size, 64);
        EXPECT_EQ(ground_whole_piece(5), nullptr);
        for (int slot = 0; slot < 4; ++slot)
            ASSERT_NE(ground_distance_piece(slot), nullptr);
        // Mode 0 expects 8, modes 2 and 3 expect none, and modes 1 and 4 expect 8 * 4 * 4 = 128.
        const int32_t video = mode == 0 ? 8 : mode == 2 || mode == 3 ? 0 : 8 * 4 * 4;
        EXPECT_EQ(ground_video_texture_count(), video);
        const std::vector<GPolygon*> all = triangles();
        // Without this floor an empty or tiny mesh would pass the loop below unchecked.
        ASSERT_GT(all.size(), 500u);
        int untextured = 0;
        for (const GPolygon* p : all) {
            untextured += p->texture == nullptr;
            EXPECT_EQ(p->corner_count, 3);
            EXPECT_EQ(p->colour[2], 0x50);
        }
        EXPECT_EQ(untextured, 0);
        // Each mode starts from a released ground, so pieces of the previous mode cannot satisfy
        // the checks of the next.
        ground_release();
    }
}

TEST_F(GroundTextures, SplitModeCoordinatesUseTheNearAndFarQuirks)
{
    load(2);
    GPolygon polygon{};
    const ground_template* const form = ground_template_of(GROUND_CELL_FULL, 0, 0);  // (0,255) (0,0) (255,0)
    ground_tex_split(&polygon, form, 0, ground_ring_x[0], ground_ring_z[0], 0, 0, 1);
    // The low two bits of x and z pick one of 16 quarter pieces, x counting within a row and z
    // choosing the row: x & 3 = 2 and z & 3 = 1 give piece 6.
    EXPECT_EQ(polygon.texture, ground_quarter_piece(1, (ground_ring_x[0] & 3) + 4 * (ground_ring_z[0] & 3))->surface);
    EXPECT_EQ(polygon.uv[0][0], 0);
    // Near cells scale the template's 0 to 255 by 256, so 255 becomes 0xff00.
    EXPECT_EQ(polygon.uv[0][1], 0xff00);
    EXPECT_EQ(polygon.uv[2][0], 0xff00);
    // Five tiles away a level-0 cell draws a quarter of the half piece: offsets of 0x7fff.
    const int32_t x = ground_ring_x[0] + 5, z = ground_ring_z[0];
    ground_tex_split(&polygon, form, 0, x, z, 0, 0, 1);
    // Odd x takes the upper half of u, while even z takes the upper half of v, because v runs
    // against z.
    const int32_t u0 = (x & 1) ? 0x7fff : 0, v0 = (z & 1) ? 0 : 0x7fff;
    EXPECT_EQ(polygon.uv[1][0], u0);
    EXPECT_EQ(polygon.uv[1][1], v0);
    // The half piece halves the scale to 128: 255 << 7 is 0x7f80, so an odd x ends at 0x7fff +
    // 0x7f80 = 0xff7f.
    EXPECT_EQ(polygon.uv[2][0], u0 + (255 << 7));
    // Mirrored without rotation bit 14: u runs backwards from the far edge.
    ground_tex_split(&polygon, form, 0, ground_ring_x[0] + 4, z, 0, 0, 1 | 0x200);
    // Template u 0 lands on 0xffff and 255 on 0xff. The span is 0xff00 again, so a cell four tiles
    // away is still drawn at full scale, unlike the one at five.
    EXPECT_EQ(polygon.uv[1][0], 0xffff);
    EXPECT_EQ(polygon.uv[2][0], 0xffff - 0xff00);
}

TEST_F(GroundTextures, AtlasModeCoordinatesAreTheRegionsInTheAtlas)
{
    load(3);
    const sGTexure* const whole = ground_whole_piece(1);
    ASSERT_NE(whole, nullptr);
    const sSurface* const atlas = whole->source;
    ASSERT_NE(atlas, nullptr);
    // The constants k and ratio below hold only for a 256 x 64 atlas, so another size must stop
    // the test here.
    ASSERT_EQ(atlas->width, 256);
    ASSERT_EQ(atlas->height, 64);
    // k = 16 - log2(256) = 8; v is scaled by the atlas's width / height, 4.
    const int32_t k = 8, ratio = 4;
    GPolygon polygon{};
    const ground_template* const form = ground_template_of(GROUND_CELL_FULL, 0, 0);  // (0,255) (0,0) (255,0)
    ground_tex_atlas(&polygon, form, 2, ground_ring_x[0], ground_ring_z[0], 0, 0, 1);
    EXPECT_EQ(polygon.texture, atlas);
    const int32_t u0 = whole->source_x << k, v0 = whole->source_y << k;
    EXPECT_EQ(polygon.uv[0][0], u0);
    // The 64-pixel region times template 255 is 16320, a quarter pixel short of its full 16384.
    // Scaled by 4, the v span is 65280.
    EXPECT_EQ(polygon.uv[0][1], ratio * (v0 + 64 * 255));
    EXPECT_EQ(polygon.uv[2][0], u0 + 64 * 255);
    EXPECT_EQ(polygon.uv[2][1], ratio * v0);
    // A level-1 cell nine tiles away draws a quarter of the whole texture: half its size, the half along
    // x by bit 1 of X (upper when set), along z by bit 1 of Z (upper when clear).
    const int32_t x = ground_ring_x[0] + 9, z = ground_ring_z[0];
    ground_tex_atlas(&polygon, form, 1, x, z, 0, 0, 1);
    EXPECT_EQ(polygon.texture, atlas);
    const int32_t far_u0 = u0 + (((x >> 1) & 1) ? 32 << k : 0);
    // The half offset is 32 << 8 = 8192 before v is scaled, so the ratio must multiply the sum and
    // not just the region's origin.
    const int32_t far_v0 = v0 + (((z >> 1) & 1) ? 0 : 32 << k);
    EXPECT_EQ(polygon.uv[1][0], far_u0);
    EXPECT_EQ(polygon.uv[1][1], ratio * far_v0);
    EXPECT_EQ(polygon.uv[2][0], far_u0 + 32 * 255);
}

// One texture list and its expected outcome. The name becomes the test's suffix, so it must be
// unique and hold only characters valid in a test name.
struct ListCase {
    const char* name;
    std::string text;
    std::string message;  // empty: accepted
};

class GroundTextureLists : public GroundTextures, public testing::WithParamInterface<ListCase> {};

TEST_P(GroundTextureLists, AreCheckedAsTheyAreRead)
{
    // Replaces the sample's list, so it must come before load().
    write_text("GNDTEX.FTI", GetParam().text);
    if (GetParam().message.empty()) {
        load(3);
        // The sample's own list has four textures, so a count of three also proves that the
        // replacement was read.
        EXPECT_EQ(ground_texture_count, 3);
    } else {
        EXPECT_EQ(expect_exit([this] { load(3); }), GetParam().message);
    }
}

// Each rejected list is compared with its full message, which also fixes the order of checks: ID
// 256 is out of sequence as well as too large, yet the size message is expected.
INSTANTIATE_TEST_SUITE_P(
    Ground, GroundTextureLists,
    testing::Values(
        ListCase{"sequential", "GNDTEX 4\n" + entry(1, 0) + entry(2, 64) + entry(3, 128), ""},
        ListCase{"gap", "GNDTEX 4\n" + entry(1, 0) + entry(3, 64), "Ground texture IDs not sequential in: GNDTEX.FTI"},
        ListCase{"large", "GNDTEX 4\n" + entry(256, 0), "Ground texture ID too large: ID=256, max=256, in: GNDTEX.FTI"},
        ListCase{"version", "GNDTEX 3\n", "Ground can only load version 4 FTI files: GNDTEX.FTI"},
        ListCase{"points", "GNDTEX 4\n1 t 3\n0 0\n0 0\n0 0\n",
                 "Ground textures must have 4 points: ID=1 in GNDTEX.FTI"},
        ListCase{"order", "GNDTEX 4\n1 t 4\n0 0\n0 65536\n16384 0\n16384 65536\n",
                 "Texture points must start at bottom left: GNDTEX.FTI id: 1"},
        ListCase{"outside", "GNDTEX 4\n1 t 4\n60000 65536\n60000 0\n70000 0\n70000 65536\n",
                 "Ground texture outside its atlas: ID=1 in GNDTEX.FTI"}),
    [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST_F(GroundTextures, DistanceTexturesMustHaveOneOfThreeSizes)
{
    // 64 x 128 is the accepted 128 x 64 with its sides swapped, so a check of the area alone would
    // let it through.
    const std::string command = "/usr/bin/python3 '" + source_path("tools/make_surface.py") + "' '" +
                                host("GNDDIST.SUR") + "' --width 64 --height 128";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(expect_exit([this] { load(3); }), "gnddist.sur must be 64x64, 128x64 or 128x128");
}

TEST_F(GroundTextures, AnUnknownGroundModeStops)
{
    EXPECT_EQ(expect_exit([this] { load(7); }), "Invalid ground mode -gm7");
}

// The setter returns the previous setting, hence 0, 1, 1 over the three calls.
TEST_F(GroundTextures, TheSurfaceFlagFollowsTheSettingAndHooksTheTextureEntry)
{
    load(2);
    // Taken before the flag is first set, so it holds the unhooked entry that clearing the flag
    // must bring back.
    const auto entry = driver_slots.drv_set_texture;
    EXPECT_EQ(ground_set_surface_flag(1), 0);
    EXPECT_EQ(ground_set_surface_flag(1), 1);  // unchanged
    EXPECT_NE(driver_slots.drv_set_texture, entry);
    EXPECT_TRUE(ground_quarter_piece(1, 0)->surface->flags & GROUND_SURFACE_FLAG);
    EXPECT_FALSE(ground_distance_piece(0)->surface->flags & GROUND_SURFACE_FLAG);
    EXPECT_EQ(ground_set_surface_flag(0), 1);
    // One clear after two sets restores the original entry, so the repeated set must not have
    // saved the hook as the entry to return to.
    EXPECT_EQ(driver_slots.drv_set_texture, entry);
    EXPECT_FALSE(ground_quarter_piece(1, 0)->surface->flags & GROUND_SURFACE_FLAG);
}
}  // namespace
