// Tests of the terrain's tile files, window streaming and its height, normal and line-of-sight queries,
// on tile sets written by tools/make_terrain.py.
#include <random>

#include "graphics/terrain/terrain_fixture.h"

namespace {
// Checks the streamed terrain window against values worked out apart from it: pattern functions
// that repeat what the generator writes, and reference_height, which interpolates them in 64-bit
// arithmetic. A test writes tile files, calls ground_init to take the tile size from them, then
// stream_at to load the window around a viewer; queries come after that. Tile size, window origin
// and loaded samples are global state that one call leaves for the next. floor_div rounds down
// rather than towards zero, so that positions below zero fall in the right tile: floor_div(-1, 4)
// is -1, where plain division gives 0.
int64_t floor_div(int64_t v, int64_t d) { return v / d - (v % d != 0 && v < 0 ? 1 : 0); }

// The height at world (x, z) on cells of 2^level tiles, from the generator's pattern (no window).
int64_t reference_height(int64_t x, int64_t z, int level, int32_t (*sample)(int64_t, int64_t) = pattern_height)
{
    // Heights are metres times 1024 and d is the cell width over 1024, so the slope terms come out
    // in the same unit. With tile_size 102400 at level 0, d is 100: a step of 7 m at fx 51200 adds
    // 7 * 51200 / 100 = 3584, which is 3.5 m.
    const int64_t t = tile_size, cell = t << level, step = int64_t{1} << level;
    const int64_t cx = floor_div(x, cell) * step, cz = floor_div(z, cell) * step;
    const int64_t fx = x - cx * t, fz = z - cz * t, d = cell / 1024;
    const int64_t h00 = sample(cx, cz), h10 = sample(cx + step, cz), h01 = sample(cx, cz + step);
    const int64_t h11 = sample(cx + step, cz + step);
    // The cell is split along the line from h00 to h11. Points on that line go with the triangle
    // that has h10 as its third corner.
    if (fz <= fx)
        return h00 * 1024 + (h10 - h00) * fx / d + (h11 - h10) * fz / d;
    return h00 * 1024 + (h01 - h00) * fz / d + (h11 - h01) * fx / d;
}

class TerrainQueries : public TerrainTest {
protected:
    void SetUp() override
    {
        TerrainTest::SetUp();
        // Four files meet at the world origin, so a viewer there has the whole window, tiles -128
        // to 127 on both axes, filled with the pattern.
        files.make("tiles", "--file=-1,-1 --file=-1,0 --file=0,-1 --file=0,0");
        ground_init();
        stream_at(0, 0);
    }
};

TEST_F(TerrainQueries, TheWindowHoldsTheFilesAroundTheViewer)
{
    EXPECT_EQ(ground_window_file_a(), 0);
    EXPECT_EQ(ground_window_file_b(), 0);
    EXPECT_EQ(window_origin_x, -128);
    EXPECT_EQ(window_origin_z, -128);
    for (const auto& [tx, tz] : {std::pair{-128, -128}, {-1, 5}, {0, 0}, {127, 127}, {40, -90}}) {
        EXPECT_EQ(window_sample(tx, tz), pattern_height(tx, tz)) << tx << "," << tz;
        EXPECT_EQ(window_texture_word(tx, tz), pattern_word(floor_div(tx, 4), floor_div(tz, 4))) << tx << "," << tz;
    }
}

TEST_F(TerrainQueries, HeightsMatchTheReferenceAtSamplesDiagonalsAndRandomPoints)
{
    const int32_t t = tile_size;
    // On samples, on the cells' diagonals, and at x = -tile_size exactly (tile -2 at a full tile's offset).
    std::vector<std::pair<int32_t, int32_t>> points = {{0, 0},      {3 * t, -7 * t},  {t / 2, t / 2},          {-t, 0},
                                                       {-t, t / 3}, {-t / 4, -t / 4}, {5 * t + 10, 5 * t + 10}};
    std::mt19937 random(7);
    // Up to 100 tiles from the origin even a level 2 cell, four tiles wide, ends by tile 104 and
    // stays inside the window.
    std::uniform_int_distribution<int32_t> coordinate(-100 * t, 100 * t);
    for (int i = 0; i < 2000; ++i)
        points.emplace_back(coordinate(random), coordinate(random));
    for (const auto& [x, z] : points) {
        EXPECT_EQ(ground_height_level(x, z, 0, nullptr, 0), reference_height(x, z, 0)) << x << "," << z;
        EXPECT_EQ(ground_height_level(x, z, 0, nullptr, 2), reference_height(x, z, 2)) << x << "," << z;
    }
    // On a sample the result is that sample times 1024: pattern_height(-1, 0) is 94 - 30 = 64, so
    // 65536 is expected.
    EXPECT_EQ(ground_height_at(-t, 0), pattern_height(-1, 0) * 1024);
    EXPECT_EQ(ground_height_at(3 * t, -7 * t), pattern_height(3, -7) * 1024);
}

TEST_F(TerrainQueries, TheWindowEdgeIsOutsideOneTileBeforeTheLastSample)
{
    const int32_t t = tile_size;
    // Tile 126 interpolates between samples 126 and 127, the last one held; tile 127 would need
    // sample 128.
    EXPECT_NE(ground_height_at(126 * t, 0), GROUND_NO_HEIGHT);  // tile ox + 254
    EXPECT_EQ(ground_height_at(127 * t, 0), GROUND_NO_HEIGHT);  // tile ox + 255
    EXPECT_EQ(ground_height_at(0, -129 * t), GROUND_NO_HEIGHT);
    // Values that a query outside the window must leave untouched.
    Vector3 normal = {1, 2, 3};
    ground_tile_normal(127 * t, 0, &normal);
    EXPECT_EQ(normal.x, 1);
    // A coarse cell reaching past the last sample is answered by the finest cell that fits.
    const int32_t x = 126 * t + t / 2, z = 40 * t + t / 3;
    // At level 3 tile 126 lies in the cell from 120 to 128, and the cells of levels 2 and 1 also
    // end at 128, past the last sample 127; level 0 ends at 127 and is used.
    EXPECT_EQ(ground_height_level(x, z, 0, nullptr, 3), reference_height(x, z, 0));
}

TEST_F(TerrainQueries, NormalsBelongToTheFullDetailTriangle)
{
    // Tile (0, 0): the lower triangle (fz <= fx) and the upper one have different corner sets.
    const int32_t t = tile_size;
    Vector3 lower{}, upper{};
    ground_height_normal_at(t - 10, 10, 0, &lower);
    ground_height_normal_at(10, t - 10, 0, &upper);
    const Vector3 a = {0, pattern_height(0, 0) * 1024, 0};
    const Vector3 b1 = {t, pattern_height(1, 0) * 1024, 0}, c1 = {t, pattern_height(1, 1) * 1024, t};
    const Vector3 b2 = {t, pattern_height(1, 1) * 1024, t}, c2 = {0, pattern_height(0, 1) * 1024, t};
    Vector3 expected_lower{}, expected_upper{};
    plane_normal(&a, &b1, &c1, &expected_lower);
    plane_normal(&a, &b2, &c2, &expected_upper);
    EXPECT_EQ(lower.x, expected_lower.x);
    EXPECT_EQ(lower.y, expected_lower.y);
    EXPECT_EQ(upper.z, expected_upper.z);
    EXPECT_GT(lower.y, 0);
    EXPECT_GT(upper.y, 0);
}

// A crossed tile is judged by the sample at its own corner, not by the interpolated ground. At
// (4.8, 4.8) the ground rises to 80 m towards the peak, yet a line at 50 m inside tile (4, 4)
// counts as clear, since that tile's sample is 0.
TEST_F(TerrainTest, LineOfSightIsBlockedOnlyByCornerSamplesAboveTheLine)
{
    files.make("tiles", "--file=-1,-1 --file=-1,0 --file=0,-1 --file=0,0 --flat 0 --peak=5,5,100");
    ground_init();
    stream_at(0, 0);
    const int32_t t = tile_size;
    const auto at = [t](double tx, double tz, int32_t metres) {
        return Vector3{static_cast<int32_t>(tx * t), metres * 1024, static_cast<int32_t>(tz * t)};
    };
    struct Case {
        Vector3 from, to;
        // 1 when the line is clear, 0 when it is blocked.
        int expected;
    } const cases[] = {
        {at(1.5, 5.5, 50), at(9.5, 5.5, 50), 0},    // across the peak's tile below its height
        {at(1.5, 5.5, 150), at(9.5, 5.5, 150), 1},  // above it
        {at(1.5, 6.5, 50), at(9.5, 6.5, 50), 1},    // the next row: that tile's corner is flat
        {at(5.5, 1.5, 50), at(5.5, 9.5, 50), 0},    // along z
        {at(1.5, 1.5, 50), at(9.5, 9.5, 50), 0},    // diagonal through tile (5, 5)
        {at(1.5, 5.5, 70), at(9.5, 5.5, 110), 0},   // rising line: 90 m at the peak
        {at(1.5, 5.5, 90), at(9.5, 5.5, 130), 1},   // rising line: 110 m at the peak
        {at(5.2, 5.2, 50), at(5.8, 5.8, 50), 0},    // both ends in the peak's tile
        {at(4.2, 4.2, 50), at(4.8, 4.8, 50), 1},    // both ends in a tile beside it
        {at(5.5, 5.5, 50), at(500.5, 5.5, 50), 1},  // one end outside the window
    };
    for (const Case& c : cases)
        EXPECT_EQ(ground_line_of_sight(&c.from, &c.to), c.expected)
            << c.from.x / t << "," << c.from.z / t << " -> " << c.to.x / t << "," << c.to.z / t;
}

TEST_F(TerrainTest, StreamingMovesHalvesAndReloadsQuadrants)
{
    std::string options;
    for (int fx = -1; fx <= 1; ++fx)
        for (int fz = -1; fz <= 1; ++fz)
            options += " --file=" + std::to_string(fx) + "," + std::to_string(fz);
    files.make("tiles", options);
    ground_init();
    const int32_t span = tile_file_span;
    // Compares a spread of samples over the window. ASSERT_EQ returns from the lambda, not from
    // the test, so a mismatch ends this check and the later moves still run.
    const auto expect_pattern = [](const char* what) {
        for (int32_t z = 0; z < TERRAIN_WINDOW_SIZE; z += 17)
            for (int32_t x = 0; x < TERRAIN_WINDOW_SIZE; x += 13) {
                const int32_t tx = window_origin_x + x, tz = window_origin_z + z;
                ASSERT_EQ(window_sample(tx, tz), pattern_height(tx, tz)) << what << " " << tx << "," << tz;
            }
    };
    stream_at(0, 0);
    expect_pattern("start");
    // Half a file plus 5 units from the origin is enough to shift the window by one file, 128
    // tiles.
    stream_at(span / 2 + 5, 0);  // a moves by +1
    EXPECT_EQ(window_origin_x, 0);
    expect_pattern("+x");
    stream_at(0, 0);  // and back
    EXPECT_EQ(window_origin_x, -128);
    expect_pattern("-x");
    stream_at(0, span / 2 + 5);  // b moves by +1
    EXPECT_EQ(window_origin_z, 0);
    expect_pattern("+z");
    // On x the window moves by one file and on z by two, from origin 0 to -256, so rows -256 to
    // -129 lie in files that were not written.
    stream_at(span / 2 + 5, -span / 2 - 5);  // both move: all four files again
    EXPECT_EQ(window_origin_x, 0);
    EXPECT_EQ(window_origin_z, -256);
    // Files beyond those written read as flat ground with texture word 1.
    EXPECT_EQ(window_sample(0, -256), 0);
    EXPECT_EQ(window_texture_word(0, -256), 1);
    EXPECT_EQ(window_sample(0, -1), pattern_height(0, -1));
}

TEST_F(TerrainTest, PlacementsGoToTheirTileWithRotationShapeAndSortBias)
{
    // The numbers are file x and z, tile x and z, rotation and shape number.
    files.make("tiles", "--file=0,0 --fts-version 1 --shape=0,0,5,0,1,12 --shape=0,0,7,3,2,4099");
    ground_init();
    stream_at(tile_file_span / 2 + 1, tile_file_span / 2 + 1);  // file (0, 0) in quadrant (0, 0)
    EXPECT_EQ(window_tile(5, 0), nullptr);                      // z counts from the file's last row
    const rep_tile* const placed = window_tile(5, 127);
    ASSERT_NE(placed, nullptr);
    // The shape number fills the low 14 bits and the rotation the two above: 12 with rotation 1
    // gives 12 + 16384 = 16396.
    EXPECT_EQ(placed->placement_word, 12 | 1 << 14);
    EXPECT_EQ(placed->sort_bias, 0);
    EXPECT_EQ(placed->shape, nullptr);
    const rep_tile* const sunk = window_tile(7, 124);
    ASSERT_NE(sunk, nullptr);
    EXPECT_EQ(sunk->placement_word, (4099 & 0x3fff) | 2 << 14);
    // With tile_size 102400 this is -50, the amount by which shape 4099 is sunk and shape 12 is
    // not.
    EXPECT_EQ(sunk->sort_bias, -tile_size / 2048);
}

TEST_F(TerrainTest, VersionTwoPlacementsCarryTheirHeight)
{
    files.make("tiles", "--file=0,0 --shape=0,0,1,1,0,3,7 --shape=0,0,2,1,0,4099,7");
    ground_init();
    stream_at(tile_file_span / 2 + 1, tile_file_span / 2 + 1);
    ASSERT_NE(window_tile(1, 126), nullptr);
    EXPECT_EQ(window_tile(1, 126)->sort_bias, 7);
    ASSERT_NE(window_tile(2, 126), nullptr);
    // The sinking is added to the stored height of 7, giving -43.
    EXPECT_EQ(window_tile(2, 126)->sort_bias, 7 - 50);
}

struct BadFileCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    const char* contents;  // written over the generated file
    const char* file;
    const char* message;
    bool pad;  // heights follow the header
};

class TerrainBadFiles : public TerrainTest, public testing::WithParamInterface<BadFileCase> {};

TEST_P(TerrainBadFiles, StopWithAClearMessage)
{
    const BadFileCase& c = GetParam();
    files.make("tiles", "--file=0,0 --file=1,0");
    ground_init();
    // Start-up has already read good files, so the replaced one is met by streaming. The zero
    // bytes after a header keep the file's length from deciding the result before the header
    // checks do.
    files.write(c.file, std::string(c.contents) + (c.pad ? std::string(40000, '\0') : std::string()));
    EXPECT_EQ(expect_exit([] { stream_at(tile_file_span / 2 + 1, 0); }), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Terrain, TerrainBadFiles,
    testing::Values(
        BadFileCase{"size", "SIZE=64", "T001000.FTD", "Wrong terrain file size", true},
        BadFileCase{"nosize", "GAP=100", "T001000.FTD", "Wrong terrain file size", true},
        BadFileCase{"gap", "SIZE=128 GAP=50", "T001000.FTD", "Cannot change terrain tile size in T001000.FTD", true},
        BadFileCase{"gapzero", "SIZE=128 GAP=0", "T001000.FTD", "Bad terrain tile size GAP=0 in T001000.FTD", true},
        BadFileCase{"short",
                    "SIZE=128 GAP=100                                                         "
                    "                                                       ab",
                    "T001000.FTD", "Terrain file too short: T001000.FTD", false},
        BadFileCase{"version", "FTS 3\n1 1 0 3\n", "T001000.FTS", "unknown fts version 3", false},
        BadFileCase{"tile", "FTS 1\n1 128 0 3\n", "T001000.FTS", "Bad tile 1 128 in T001000.FTS", false},
        BadFileCase{"negative", "FTS 1\n-1 0 0 3\n", "T001000.FTS", "Bad tile -1 0 in T001000.FTS", false}),
    [](const testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

TEST_F(TerrainTest, StartUpTakesTheTileSizeFromTheFirstFileAndRefusesGapZero)
{
    files.make("tiles", "--file=0,0 --gap 50");
    ground_init();
    EXPECT_EQ(tile_size, 50 * 1024);
    EXPECT_EQ(tile_file_span, 50 * 131072);
    EXPECT_EQ(tile_size_bias, 75 * 1024);
    files.make("tiles", "--file=0,0 --gap 0");
    EXPECT_EQ(expect_exit([] { ground_init(); }), "Bad terrain tile size GAP=0 in T000000.FTD");
    tile_size = 102400;
}

TEST_F(TerrainTest, LargeHeightStepsOnWideTilesDoNotOverflow)
{
    files.make("tiles",
               "--file=0,0 --file=-1,0 --file=0,-1 --file=-1,-1 --gap 4000 --flat -30000 --peak=8,0,30000 "
               "--peak=8,8,30000");
    ground_init();
    ASSERT_EQ(tile_size, 4000 * 1024);
    stream_at(0, 0);
    const auto sample = [](int64_t gx, int64_t gz) -> int32_t {
        return (gx == 8 && (gz == 0 || gz == 8)) ? 30000 : -30000;
    };
    // The cell from sample 0 to 8 rises by 60000 m; at i = 1 the product 60000 * 4096000 is about
    // 2.5e11, far beyond 32 bits. At i = 4 the height is 0, halfway up.
    for (int32_t i = 1; i < 8; ++i) {
        const int32_t x = static_cast<int32_t>(int64_t{tile_size} * i), z = tile_size / 3;
        EXPECT_EQ(ground_height_level(x, z, 0, nullptr, 3), reference_height(x, z, 3, sample)) << i;
    }
}

TEST(TerrainNames, FileNamesSpellNegativeCoordinatesWithAnUnderscore)
{
    char name[TILE_FILE_NAME_SIZE];
    tile_file_name(name, 0, 0, "FTD");
    EXPECT_STREQ(name, "T000000.FTD");
    // A coordinate takes three characters, and the underscore uses up the first of them: -1
    // becomes _01.
    tile_file_name(name, -1, 2, "FTD");
    EXPECT_STREQ(name, "T_01002.FTD");
    tile_file_name(name, 12, -3, "FTS");
    EXPECT_STREQ(name, "T012_03.FTS");
}
}  // namespace
