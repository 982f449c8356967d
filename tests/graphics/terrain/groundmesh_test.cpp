// Tests of the ground mesh: ring counts, the nested rings and their transition borders, shared points,
// rebuild decisions, and a patch of ground rendered through the recording driver.
#include <map>
#include <set>

#include "engine/base/list.h"
#include "graphics/terrain/groundshape.h"
#include "graphics/terrain/groundtex.h"
#include "graphics/terrain/terrain_fixture.h"
#include "graphics/view/view_fixture.h"

namespace {
TEST(GroundRings, CountsAreAcceptedOrRejectedAsAWhole)
{
    struct Case {
        int32_t n[4];
        int accepted;
    } const cases[] = {
        {{12, 12, 12, 12}, 1}, {{0, 12, 12, 12}, 1},  {{12, 12, 0, 0}, 1},
        {{12, 12, 0, 12}, 0},  {{1, 12, 12, 12}, 0},  {{-2, 12, 12, 12}, 0},
        {{12, 7, 12, 12}, 0},  {{12, 16, 12, 12}, 1}, {{0, 0, 0, 0}, 0},      // no level at all
        {{14, 16, 16, 16}, 1}, {{14, 11, 10, 12}, 1}, {{14, 11, 11, 11}, 1},  // finest rings past 13
        {{18, 13, 12, 12}, 1}, {{19, 13, 12, 12}, 0},                         // (2 x 13 - 2 - N0) / 2 is 3, then 2
        {{12, 12, 12, 16}, 1},                        // the coarsest ring may reach past the tile window
        {{12, 12, 32, 0}, 1},  {{12, 12, 33, 0}, 0},  // the normal table holds 32 cells a side
        {{13, 16, 20, 32}, 1}, {{13, 16, 20, 33}, 0}, {{12, 12, 12, 12}, 1},
        {{17, 12, 12, 12}, 0},  // (2 x 12 - 2 - 17) / 2 is 2
    };
    for (const Case& c : cases) {
        const int32_t before[4] = {ground_rings[0], ground_rings[1], ground_rings[2], ground_rings[3]};
        EXPECT_EQ(ground_set_rings(c.n[0], c.n[1], c.n[2], c.n[3], 0), c.accepted)
            << c.n[0] << " " << c.n[1] << " " << c.n[2] << " " << c.n[3];
        if (!c.accepted) {
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(ground_rings[i], before[i]);
        }
    }
    ASSERT_EQ(ground_set_rings(12, 12, 12, 12, 0), 1);
}

class GroundMesh : public ViewDrawing {
protected:
    void SetUp() override
    {
        ViewDrawing::SetUp();
        ground_set_terrain_path(files.path);
        tile_size = 102400;
        files.make("tiles", "--file=-1,-1 --file=-1,0 --file=0,-1 --file=0,0 --flat 0 --shape=0,0,3,127,0,8197");
        ground_init();
        ground_texture_callback = nullptr;
        ground_mode = 0;
        ASSERT_EQ(ground_set_rings(12, 12, 12, 12, 1), 1);
    }
    void TearDown() override
    {
        ground_release();
        ground_mode = 255;
        ground_set_terrain_path(nullptr);
        ViewDrawing::TearDown();
    }
    void start_at(int32_t x, int32_t y, int32_t z)
    {
        ground_mesh_restart(x, z);
        ground_forget_window();
        const Vector3 viewer = {x, y, z};
        ASSERT_EQ(ground_update(&viewer), 1);
    }
    // The triangles of the ground's element.
    static std::vector<GPolygon*> triangles()
    {
        std::vector<GPolygon*> out;
        ListNode* const elements = ground_mesh_elements();
        if (!elements || list_count(elements) != 1)
            return out;
        auto* const group = static_cast<ViewElement*>(list_first(elements));
        ListNode* const members = static_cast<ViewShape*>(group->body)->members;
        for (ListNode* node = members->next; node != members; node = node->next)
            out.push_back(static_cast<GPolygon*>(static_cast<ViewElement*>(node->item)->body));
        return out;
    }
    TerrainFiles files;
};

TEST_F(GroundMesh, AlignedAndOffsetOriginsGiveHolesOfEightAndNineCells)
{
    start_at(tile_size / 2, 1000, tile_size / 2);  // tile (0, 0): every level's origin at 0
    EXPECT_EQ(ground_finest_rect()[2], 12);
    EXPECT_EQ(ground_finest_rect()[3], 12);
    start_at(tile_size + tile_size / 2, 1000, tile_size / 2);  // tile (1, 0): level 0 half a level-1 cell on
    EXPECT_EQ(ground_finest_rect()[0], -6);
    EXPECT_EQ(ground_finest_rect()[2], 14);
    EXPECT_EQ(ground_finest_rect()[3], 12);
}

TEST_F(GroundMesh, RingsShareTheirBoundaryPointsSoNoCracksOpen)
{
    for (const int32_t tx : {0, 1, 3}) {
        start_at(tx * tile_size + 100, 1000, 5 * tile_size + 100);
        const std::vector<GPolygon*> all = triangles();
        ASSERT_FALSE(all.empty());
        std::map<std::pair<ViewPoint*, ViewPoint*>, int> edges;
        int64_t twice_area = 0;
        for (const GPolygon* p : all) {
            ASSERT_EQ(p->corner_count, 3);
            for (int i = 0; i < 3; ++i) {
                ViewPoint *a = p->corners[i], *b = p->corners[(i + 1) % 3];
                ++edges[{std::min(a, b), std::max(a, b)}];
            }
            const Vector3 &a = p->corners[0]->object, &b = p->corners[1]->object, &c = p->corners[2]->object;
            twice_area +=
                std::abs((int64_t{b.x} - a.x) * (int64_t{c.z} - a.z) - (int64_t{b.z} - a.z) * (int64_t{c.x} - a.x));
        }
        // Every inner edge is used by two triangles; the others lie on the outer square, save those of
        // the hole a ground shape's tile leaves at level 0.
        int32_t low = INT32_MAX, high = INT32_MIN;
        for (const GPolygon* p : all)
            for (int i = 0; i < 3; ++i) {
                low = std::min({low, p->corners[i]->object.x, p->corners[i]->object.z});
                high = std::max({high, p->corners[i]->object.x, p->corners[i]->object.z});
            }
        int open = 0;
        for (const auto& [edge, count] : edges) {
            EXPECT_LE(count, 2);
            if (count == 1) {
                const Vector3 &a = edge.first->object, &b = edge.second->object;
                const bool outer =
                    (a.x == b.x && (a.x == low || a.x == high)) || (a.z == b.z && (a.z == low || a.z == high));
                open += !outer;
            }
        }
        // The ground shape's tile (3, 0) is the one hole: its four edges, and its area.
        EXPECT_EQ(open, 4) << "viewer tile " << tx;
        const int shift = static_cast<const ViewElement*>(list_first(ground_mesh_elements()))->shift;
        const int64_t side = high - low, tile = tile_size >> shift;
        EXPECT_EQ(twice_area, 2 * side * side - 2 * tile * tile) << "viewer tile " << tx;
    }
}

TEST_F(GroundMesh, AnUnsunkGroundShapeTileHasNoLevelZeroTriangles)
{
    // File (0, 0) stands shape 5 on its tile (3, 0), never placed as a shape here (no shape files).
    const auto covering = [] {
        const auto* const group = static_cast<const ViewElement*>(list_first(ground_mesh_elements()));
        const int shift = group->shift;
        const int32_t origin_x = group->position.x >> shift, origin_z = group->position.z >> shift;
        int count = 0;
        for (const GPolygon* p : triangles()) {
            int inside = 0;
            for (int i = 0; i < 3; ++i) {
                const int32_t x = p->corners[i]->object.x + origin_x, z = p->corners[i]->object.z + origin_z;
                inside +=
                    x >= (3 * tile_size) >> shift && x <= (4 * tile_size) >> shift && z >= 0 && z <= tile_size >> shift;
            }
            count += inside == 3;
        }
        return count;
    };
    start_at(tile_size / 2, 1000, tile_size / 2);
    EXPECT_EQ(covering(), 0);
    // Sunk, the shape leaves the ground under it.
    window_tile(3, 0)->placement_word |= PLACE_SUNK;
    ground_force_rebuild = 1;
    const Vector3 viewer = {tile_size / 2, 1000, tile_size / 2};
    ASSERT_EQ(ground_update(&viewer), 1);
    EXPECT_EQ(covering(), 2);
}

TEST_F(GroundMesh, RebuildsOnlyWhenARingMovesOrTheAltitudeCrossesTheLimit)
{
    start_at(tile_size / 2, 1000, tile_size / 2);
    Vector3 viewer = {tile_size / 2 + 10, 1000, tile_size / 2};
    EXPECT_EQ(ground_update(&viewer), 0);  // same cell everywhere
    viewer.x += tile_size;
    EXPECT_EQ(ground_update(&viewer), 1);  // level 0 moved
    viewer.y = 600000;
    EXPECT_EQ(ground_update(&viewer), 1);  // above the limit: level 0 gives way
    EXPECT_EQ(ground_finest_drawn_level(), 1);
    viewer.y = 512000;
    EXPECT_EQ(ground_update(&viewer), 1);
    EXPECT_EQ(ground_finest_drawn_level(), 0);
    // Ground modes 2 and 3 show a rebuild two frames after it was built.
    ground_mode = 2;
    viewer.x += tile_size;
    EXPECT_EQ(ground_update(&viewer), 0);
    EXPECT_EQ(ground_update(&viewer), 0);
    EXPECT_EQ(ground_update(&viewer), 1);
}

TEST_F(GroundMesh, APatchOfGroundRendersInsideTheViewWindow)
{
    start_at(tile_size / 2, 20000, tile_size / 2);
    Matrix level = identity_matrix;
    const Vector3 eye = {tile_size / 2, 20000, tile_size / 2};
    move_viewer(&eye, &level);
    frame();
    const std::vector<DriverCall> drawn = calls_of(DriverCall::polygon);
    EXPECT_GT(drawn.size(), 100u);
    expect_polygons_inside_window();
    // Flat ground below the eye fills the lower half of the window and nothing above the horizon.
    for (const DriverCall& call : drawn)
        for (const ScreenVertex& v : call.vertices)
            EXPECT_GE(v.y, 4 * 240 - 8);
}

TEST_F(GroundMesh, AGroundShapeThatFindsNoFreeInstanceEntryIsLeftOut)
{
    start_at(tile_size / 2, 1000, tile_size / 2);
    // The one shape tile (3, 0) stands in for as many tiles as the instance cache holds: each round it
    // carries a new shape number, so it needs an instance of its own, and its placed element stays.
    FaceShape triangle({{-1024, 0, -1024}, {-1024, 0, 1024}, {1024, 0, 1024}}, {{0, 1, 2}}, {{0, 4096, 0}}, nullptr,
                       1024);
    shape own{};
    own.geometry = &triangle.geometry;
    own.range = 1 << 20;
    rep_tile* const record = window_tile(3, 0);
    ASSERT_NE(record, nullptr);
    record->shape = &own;
    for (int i = 0; i < GROUND_SHAPE_CACHE_SIZE; ++i) {
        record->placement_word = static_cast<uint16_t>(i + 1);
        record->placed = nullptr;
        ground_shape_place(3, 0);
        ASSERT_NE(record->placed, nullptr) << i;
    }
    // Every entry is owned: one more shape is not placed, and no shape in view loses its instance.
    record->placement_word = 300;
    record->placed = nullptr;
    ground_shape_place(3, 0);
    EXPECT_EQ(record->placed, nullptr);
    EXPECT_EQ(list_count(ground_placed_list()), GROUND_SHAPE_CACHE_SIZE);
    for (int i = 0; i < GROUND_SHAPE_CACHE_SIZE; ++i)
        EXPECT_NE(ground_shape_cache()[i].placement_word, 300u);
    // Once the placed shapes are gone, the same shape finds an entry.
    ground_shapes_unload(0);
    ground_shape_place(3, 0);
    EXPECT_NE(record->placed, nullptr);
    ground_shapes_unload(0);
    ground_shapes_forget_instances();
    record->shape = nullptr;
}

TEST_F(GroundMesh, GroundShapesShareInstancesTurnAndWaitForTheirGroundMode)
{
    start_at(tile_size / 2, 1000, tile_size / 2);
    FaceShape face({{-1024, 0, -2048}, {-1024, 0, 1024}, {1024, 0, 1024}}, {{0, 1, 2}}, {{0, 4096, 0}}, nullptr, 2048);
    shape own{};
    own.geometry = &face.geometry;
    own.range = 1 << 20;
    rep_tile* const record = window_tile(3, 0);
    ASSERT_NE(record, nullptr);
    record->shape = &own;
    const auto place = [&](uint16_t word) -> const shape* {
        record->placement_word = word;
        record->placed = nullptr;  // as for another tile of the same word and corners
        ground_shape_place(3, 0);
        return record->placed
                   ? reinterpret_cast<const shape*>(static_cast<const ViewElement*>(record->placed->item)->owner[0])
                   : nullptr;
    };
    // On flat ground without a turn the instance is an unchanged copy, and a second tile shares it.
    const shape* const plain = place(5);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain, &own);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(plain->geometry->points[i].x, face.points[i].x);
        EXPECT_EQ(plain->geometry->points[i].z, face.points[i].z);
    }
    EXPECT_EQ(place(5), plain);
    // A quarter turn is a new instance, its points turned: (x, z) to (z, -x).
    const shape* const turned = place(5 | 1 << 14);
    ASSERT_NE(turned, nullptr);
    EXPECT_NE(turned, plain);
    EXPECT_EQ(turned->geometry->points[0].x, -2048);
    EXPECT_EQ(turned->geometry->points[0].z, 1024);
    // A shape with the animated material stands only in the split ground mode.
    for (const int32_t mode :
         {GROUND_MODE_VIDEO_FIXED, GROUND_MODE_VIDEO_SIZED, GROUND_MODE_ATLAS, GROUND_MODE_SPLIT_VIDEO}) {
        ground_mode = mode;
        EXPECT_EQ(place(5 | PLACE_ANIMATED), nullptr) << mode;
    }
    ground_mode = 0;
    ground_shapes_unload(0);
    ground_shapes_forget_instances();
    record->shape = nullptr;
}
}  // namespace
