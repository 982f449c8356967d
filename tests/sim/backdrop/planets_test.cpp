/*
 * Tests the sky behind a mission: the location, mist and star files it is built from, where sun,
 * moons, belt and mist go, how they are drawn, and the fog and horizon that go with them. Backdrop
 * tests write small data files into a temporary folder, fill a mission record with a location
 * number, script the random numbers and build the backdrop. They then read the results through the
 * planets functions, or draw with the projection and drawing calls replaced by recorders. The
 * script is used up in call order, so its numbers must stand in the order the build asks for them.
 */
#include "sim/backdrop/planets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "engine/files/fileio.h"
#include "game/game_folders.h"
#include "game/utils/campstate.h"
#include "game/utils/setpaths.h"
#include "graphics/core/gfx.h"
#include "graphics/surface/surface.h"
#include "graphics/surface/surffile.h"
#include "graphics/view/view.h"
#include "graphics/view/light.h"
#include "graphics/view/render.h"
#include "kit/simkit.h"
#include "sim/backdrop/backfiles.h"
#include "sim/backdrop/horizon.h"
#include "sim/backdrop/sky.h"
#include "sim/frame/missionstart.h"
#include "sim/ground/owground.h"

namespace {
namespace fs = std::filesystem;

// A scripted random source: each call answers the next value, clamped into the asked range.
std::vector<int> random_script;
// Next place in random_script. The build moves it on, so a new script needs it set back to 0.
size_t script_at = 0;
// A used-up script answers the low end a, so a short script still gives a repeatable layout. A
// scripted 50 asked for within 0 to 9 comes out as 9.
int scripted(int a, int b)
{
    const int v = script_at < random_script.size() ? random_script[script_at++] : a;
    return v < a ? a : v > b ? b : v;
}

// The backdrop is tidied up both before and after each test, since its bodies, mist and textures
// live in globals that would carry over.
class Backdrop : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        planets_backdrop_tidyup();
        random_script.clear();
        script_at = 0;
        random_set_range_source(scripted);
        fs::create_directories(temp / "data" / "moons" / "data");
        // Files of the moons are looked up below this root in its data folder, which is why a test
        // writes data/moons/data/ganymede.dat.
        ground_root = fileio_define_root(GameFolders::windows(temp / "data" / "moons").c_str(), nullptr);
    }
    // The root is freed here and set to null, so nothing later follows a pointer into this test's
    // deleted folder.
    void TearDown() override
    {
        random_set_range_source(nullptr);
        planets_backdrop_tidyup();
        fileio_free_root(ground_root);
        ground_root = nullptr;
        horizon_reset();
        surface_mission = 0;
        SimTest::TearDown();
    }
    // Makes missing parent folders first and replaces an existing file, so a test can rewrite one
    // name for each of its cases.
    void write(const fs::path& relative, const std::string& text)
    {
        const fs::path file = temp / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // The caller owns the returned path and frees it with fileio_free_path.
    fileio_path* folder(const char* name)
    {
        fs::create_directories(temp / name);
        return fileio_define_path(GameFolders::windows(temp / name).c_str(), nullptr);
    }
    // A blank mission record with byte 0 set to 1 and the location in bytes 8 and 9, low byte
    // first: 99 becomes 99, 0 and 300 would become 44, 1.
    static void record_of(uint8_t record[312], int16_t location)
    {
        for (int i = 0; i < 312; ++i)
            record[i] = 0;
        record[0] = 1;
        record[8] = static_cast<uint8_t>(location & 0xFF);
        record[9] = static_cast<uint8_t>((location >> 8) & 0xFF);
    }
    // Mine 0 on moon 5, named "Ganymedes", of planet 0.
    static void one_mine()
    {
        // The moon number takes two bytes, low byte first, so 5 is written as 5, 0.
        campaign_state[mine_offset(0) + MI_MOON] = 5;
        campaign_state[mine_offset(0) + MI_MOON + 1] = 0;
        const char name[] = "Ganymedes";
        // sizeof counts the closing zero, so the name is ended properly in the campaign state.
        for (size_t i = 0; i < sizeof name; ++i)
            campaign_state[moon_offset(5) + MN_NAME + i] = static_cast<uint8_t>(name[i]);
        campaign_state[moon_offset(5) + MN_OUTER_PLANET] = 0;
        campaign_state[moon_offset(5) + MN_OUTER_PLANET + 1] = 0;
    }
};

// A full turn is 65536 units, so 16384 is a quarter turn and 8192 is 45 degrees.
TEST(HeadingPitch, AnglesTowardsPoints)
{
    build_trig_tables();
    const struct {
        int32_t to[3];
        int32_t pitch, heading;
    } cases[] = {
        {{0, 0, 1000}, 0, 0},           // straight ahead along z
        {{1000, 0, 0}, 0, -16384},      // to the right along x
        {{-1000, 0, 0}, 0, 16384},      // to the left
        {{0, 0, -1000}, 0, -32768},     // behind: -16384 - 16384 stays at the lower end
        {{0, 1000, 0}, 16384, -16384},  // straight up: the heading of a zero ground run
        {{1000, 1000, 0}, 8192, -16384},
    };
    const int32_t from[3] = {0, 0, 0};
    for (const auto& c : cases) {
        // Starting from 7 shows that the function writes the third angle too: it must come back as
        // 0.
        int32_t angles[3] = {7, 7, 7};
        heading_pitch_to(from, c.to, angles);
        EXPECT_EQ(angles[0], c.pitch) << c.to[0] << " " << c.to[1] << " " << c.to[2];
        EXPECT_EQ(angles[2], 0);
        EXPECT_GE(angles[1], -32768);
        EXPECT_LE(angles[1], 32768);
    }
    int32_t behind[3] = {};
    const int32_t back[3] = {0, 0, -1000};
    // Straight behind could be read as plus or minus half a turn; the result is the negative one.
    heading_pitch_to(from, back, behind);
    EXPECT_EQ(behind[1], -32768);
    // Far-apart points do not overflow the difference.
    const int32_t low[3] = {INT32_MIN, 0, 0};
    // The two x values lie 2^32 - 1 apart, more than 32 bits with a sign can hold. Both points are
    // level, so the pitch must still be 0.
    const int32_t high[3] = {INT32_MAX, 0, 0};
    int32_t wide[3] = {};
    heading_pitch_to(low, high, wide);
    EXPECT_EQ(wide[0], 0);
}

// The sky is a sphere of radius 40960 round the viewer. The first angle lifts the direction
// towards y and the second turns it from z towards x, so a quarter turn moves the whole length to
// another axis. The tolerances allow for rounding in the trig tables.
TEST(SkyDirections, LieOnTheSphereAndTurnWithTheAngles)
{
    build_trig_tables();
    const Vector3 ahead = planets_sky_direction(0, 0);
    EXPECT_EQ(ahead.x, 0);
    EXPECT_EQ(ahead.y, 0);
    EXPECT_NEAR(ahead.z, 40960, 40);
    const Vector3 up = planets_sky_direction(16384, 0);
    EXPECT_NEAR(up.y, 40960, 40);
    EXPECT_NEAR(up.z, 0, 20);
    const Vector3 side = planets_sky_direction(0, 16384);
    EXPECT_NEAR(side.x, 40960, 40);
    EXPECT_NEAR(side.z, 0, 20);
}

TEST(BodyCorners, SurroundTheCentreWithoutOverflow)
{
    build_trig_tables();
    // Size 1 makes the table cosines 4096: the corner products reach 2^31.
    for (const int32_t size : {1, 9, 32, 128}) {
        Vector3 corners[4];
        planets_body_corners(size, 0, 0, corners);
        // Sizes 1, 9, 32 and 128 give 12, 112, 400 and 1600. The tiny 12 is left out of the left,
        // right, low and high checks below, which start at 64.
        const int32_t h = size * 25 / 2;
        for (int i = 0; i < 4; ++i) {
            EXPECT_GT(corners[i].z, 39000) << size;
            EXPECT_LE(corners[i].z, 41000) << size;
        }
        // Corner 0 lies left and low, corner 2 right and high.
        if (h >= 64) {
            EXPECT_LT(corners[0].x, 0);
            EXPECT_LT(corners[0].y, 0);
            EXPECT_GT(corners[2].x, 0);
            EXPECT_GT(corners[2].y, 0);
            // The corners go round the square: 0 left low, 1 right low, 2 right high, 3 left high.
            // So 0 and 3 share their x, and 0 and 1 share their y.
            EXPECT_EQ(corners[0].x, corners[3].x);
            EXPECT_EQ(corners[1].y, corners[0].y);
        }
    }
}

// Heights in the file are multiplied by 1024: 900 becomes 921600. The upper layer lies 30720
// higher for each unit of the turn, so turn 3 adds 92160, and the second height in the text plays
// no part. With the sky off, the heights come out as 1024000 and 1536000.
TEST_F(Backdrop, LocationFilesByTable)
{
    fileio_path* const path = folder("loc");
    const struct {
        const char* text;
        int32_t sky, fog, lower, upper, fog_far;
        uint8_t fog_red;
    } cases[] = {
        {"TITAN 1 2 10 20 30 ON \"clouds.sur\" 900 5 ON 200 2200 170 130 80", 1, 1, 921600, 921600 + 3 * 30720, 2200,
         170},
        {"IO 0 0 1 2 3 OFF ON 100 3000 9 8 7", 0, 1, 1024000, 1536000, 3000, 9},
        {"# comment\nX 0 0 1 2 3 ON \"c.sur\" 100 0 OFF 1 2 3 4 5", 1, 0, 102400, 102400 + 3 * 30720, 0, 0},
        {"X 0 0 1 2 3 OFF OFF 0 0 0 0 0", 0, 0, 1024000, 1536000, 0, 0},
    };
    for (const auto& c : cases) {
        write("loc/moon.dat", c.text);
        LocationFile file{};
        location_file_defaults(&file);
        // The name is given in capitals while the file on disk is in small letters: the lookup
        // ignores case.
        location_file_read(path, "MOON.DAT", 3, &file);
        EXPECT_EQ(file.has_sky, c.sky) << c.text;
        EXPECT_EQ(file.has_fog, c.fog) << c.text;
        EXPECT_EQ(file.lower_height, c.lower) << c.text;
        EXPECT_EQ(file.upper_height, c.upper) << c.text;
        EXPECT_EQ(file.fog_far, c.fog_far) << c.text;
        // The file gives red, green, blue but the colour is stored blue first, so the 170 of the
        // first row lands in entry 2. With the fog off its five numbers are still in the text, yet
        // far distance and colour stay 0.
        EXPECT_EQ(file.fog_colour[2], c.fog_red) << c.text;
        EXPECT_EQ(file.fog_colour[3], 255) << c.text;
    }
    // Turn 0 puts both layers at one height.
    write("loc/moon.dat", cases[0].text);
    LocationFile file{};
    location_file_defaults(&file);
    location_file_read(path, "moon.dat", 0, &file);
    EXPECT_EQ(file.upper_height, file.lower_height);
    EXPECT_EQ(std::string(file.cloud_texture), "clouds.sur");
    // The same turn-round as for the fog: 10 20 30 in the text is stored as 30, 20, 10.
    EXPECT_EQ(file.distance_colour[0], 30);
    EXPECT_EQ(file.distance_colour[2], 10);
    fileio_free_path(path);
}

// The number after the file name tells which reading step stopped: 1 for the word, 2 for the
// folder numbers, up to 7 for the fog's values. Quoted words are cut to 24 letters in the message.
// The last row shows that the fog's five numbers are required even when the fog is OFF.
TEST_F(Backdrop, BadLocationFilesStop)
{
    fileio_path* const path = folder("loc");
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"", "moon.dat 1\nmoon.dat: the location's word: cut short: a word was expected, and the file ends there"},
        {std::string(150, 'w') + " 0 0",
         "moon.dat 1\nmoon.dat: the location's word: the word \"wwwwwwwwwwwwwwwwwwwwwwww...\" is longer than its 149 "
         "letters"},
        {"W 0",
         "moon.dat 2\nmoon.dat: the height and texture folder numbers: cut short: a number was expected, and the file "
         "ends there"},
        {"W 0 0 1 2",
         "moon.dat 3\nmoon.dat: the distance colour's three numbers: cut short: a number was expected, and the file "
         "ends there"},
        {"W 0 0 1 2 3 MAYBE",
         "moon.dat 4\nmoon.dat: the sky's ON or OFF: ON or OFF was expected, and \"MAYBE\" stands there"},
        {"W 0 0 1 2 3 ON \"a-name-too-long-for-it.sur\" 1 1 OFF 0 0 0 0 0",
         "moon.dat 5\nmoon.dat: the cloud texture in double quotes and its two heights: the text "
         "\"a-name-too-long-for-it.s...\" is longer than its 14 letters"},
        {"W 0 0 1 2 3 ON clouds.sur 1 1 OFF 0 0 0 0 0",
         "moon.dat 5\nmoon.dat: the cloud texture in double quotes and its two heights: a text in double quotes was "
         "expected, and \"clouds.sur\" stands there"},
        {"W 0 0 1 2 3 OFF ON 1 2 3",
         "moon.dat 7\nmoon.dat: the fog's values: cut short: a number was expected, and the file ends there"},
        {"W 0 0 1 2 3 OFF OFF 0 0",
         "moon.dat 7\nmoon.dat: the fog's values: cut short: a number was expected, and the file ends there"},
    };
    for (const auto& c : cases) {
        const std::string text = c.text;
        write("loc/moon.dat", text);
        LocationFile file{};
        location_file_defaults(&file);
        EXPECT_EQ(expect_game_stop([&] { location_file_read(path, "moon.dat", 0, &file); }), c.message) << text;
    }
    LocationFile file{};
    // Only the start of the message is compared, as rfind with position 0 matches nothing but a
    // prefix; what follows " at " is left open.
    EXPECT_EQ(expect_game_stop([&] {
                  location_file_read(path, "none.dat", 0, &file);
              }).rfind("Can't open file none.dat in planets.cpp at ", 0),
              0u);
    fileio_free_path(path);
}

// Names are cut at eight characters and never padded: "Prometheus" loses its last two letters,
// "Io" stays as it is. The longest result is 12 characters and the closing zero.
TEST(LocationNames, KeepEightCharacters)
{
    char name[LOCATION_FILE_NAME_SIZE];
    location_file_name("Ganymede", name);
    EXPECT_STREQ(name, "Ganymede.dat");
    location_file_name("Prometheus", name);
    EXPECT_STREQ(name, "Promethe.dat");
    location_file_name("Io", name);
    EXPECT_STREQ(name, "Io.dat");
}

TEST_F(Backdrop, MistAndStarFiles)
{
    fileio_path* const path = folder("files");
    // After rows and columns each point has six numbers: azimuth, elevation, alpha, then red,
    // green and blue. The last point, 21 5 64 10 11 12, is stored blue first as 12, 11, 10, 64.
    write("files/mist.dat", "2 2  10 -5 255 1 2 3  11 5 128 4 5 6  20 -5 0 7 8 9  21 5 64 10 11 12");
    MistGrid grid{};
    mist_grid_read(path, "mist.dat", &grid);
    EXPECT_EQ(grid.rows, 2);
    EXPECT_EQ(grid.columns, 2);
    // Column by column: the second point is row 1 of column 0.
    EXPECT_EQ(grid.azimuth[1][0], 11);
    EXPECT_EQ(grid.elevation[0][1], -5);
    EXPECT_EQ(grid.colour[1][1][3], 64);
    EXPECT_EQ(grid.colour[1][1][2], 10);
    EXPECT_EQ(grid.colour[1][1][0], 12);
    // The number after the file name is the value refused here, 11 rows or 6 columns; for a file
    // cut short it is the number of the point that could not be read.
    write("files/mist.dat", "11 2");
    EXPECT_EQ(
        expect_game_stop([&] { mist_grid_read(path, "mist.dat", &grid); }),
        "mist.dat 11\nmist.dat: a grid of 11 rows and 2 columns, more than the 10 rows and 5 columns it may have");
    write("files/mist.dat", "2 6");
    EXPECT_EQ(expect_game_stop([&] { mist_grid_read(path, "mist.dat", &grid); }),
              "mist.dat 6\nmist.dat: a grid of 2 rows and 6 columns, more than the 10 rows and 5 columns it may have");
    write("files/mist.dat", "2 2 1 1 1 1 1 1");
    EXPECT_EQ(expect_game_stop([&] { mist_grid_read(path, "mist.dat", &grid); }),
              "mist.dat 2\nmist.dat: point 2 of 4 (its six numbers): cut short: a number was expected, and the file "
              "ends there");

    // A count, then elevation and azimuth for each star: -300 is the second star's elevation and
    // -600 the third star's azimuth.
    write("files/stars.dat", "3  100 200  -300 400  500 -600");
    int32_t count = 0;
    StarPosition* const stars = star_positions_read(path, "stars.dat", &count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(stars[1].elevation, -300);
    EXPECT_EQ(stars[2].azimuth, -600);
    // Places start out free; the build marks the ones it gives to a body.
    EXPECT_EQ(stars[0].used, 0);
    star_positions_free(stars);
    // The count is too large for a signed 32-bit number, yet reading goes star by star and stops
    // at the first missing one, the second.
    write("files/stars.dat", "4000000000  1 2");
    EXPECT_EQ(
        expect_game_stop([&] { star_positions_read(path, "stars.dat", &count); }),
        "stars.dat 2\nstars.dat: star 2 of 4000000000: cut short: a number was expected, and the file ends there");
    fileio_free_path(path);
}

TEST_F(Backdrop, SpaceBeltLayoutFromTheScriptedRandomSource)
{
    // Sun azimuth 90, elevation sign 1 then 30 degrees; then three moons: position, texture, size each.
    script_at = 0;
    // Azimuth 90, sign 1 and elevation 30 place the sun. Then come three moons: place 0, texture
    // 2, size 20; place 0, texture 3, size 9; place 0, texture 6, size 32.
    random_script = {90, 1, 30, 0, 2, 20, 0, 3, 9, 0, 6, 32};
    uint8_t record[312];
    record_of(record, 99);
    detail_flags &= ~DETAIL_SPACE_MIST;
    // A moon's background left the view's own clear on in its fog colour: space starts without it.
    const uint8_t moon_fog[4] = {35, 75, 120, 255};
    gfx_set_clear_colour(2, moon_fog);
    planets_build_backdrop(record);
    EXPECT_EQ(gfx_screen.clear_flag, 0);
    EXPECT_EQ(std::vector<uint8_t>(gfx_screen.clear_colour, gfx_screen.clear_colour + 4),
              (std::vector<uint8_t>{0, 0, 0, 255}));
    EXPECT_EQ(planets_belt_shown(), 1);
    EXPECT_EQ(planets_sun_size(), 150);
    EXPECT_EQ(planets_body_count(), 3);
    EXPECT_EQ(location_has_sky, 0);
    // Columns 0 and 8 lie on the horizon, 1 and 7 half way up.
    EXPECT_EQ(planets_belt_point(0, 0)->y, 0);
    EXPECT_EQ(planets_belt_point(8, 1)->y, 0);
    // Angles use 182 units a degree. The belt's lower edge lies at -1274, 7 degrees down, and the
    // upper edge 2730, or 15 degrees, above it, at 1456. Column 1 has half of that, 728, and
    // stands at step 1 + 8 = 9 of 15 degrees each.
    EXPECT_EQ(planets_belt_point(1, 1)->y, planets_sky_direction((2730 - 1274) / 2, 9 * 2730).y);
    EXPECT_EQ(planets_belt_point(4, 0)->y, planets_sky_direction(-1274, 12 * 2730).y);
    // The sun direction follows the scripted angles: azimuth 90 degrees, elevation 30 degrees.
    EXPECT_GT(sun_light.direction.y, 0);
    Vector3 corners[4];
    sSurface* texture = nullptr;
    planets_body_at(0, corners, &texture);
    // The first moon stands at the sample's first place (35 and 10 degrees) with size 20.
    Vector3 expected[4];
    // In angle units the place is 35 x 182 = 6370 and 10 x 182 = 1820.
    planets_body_corners(20, 35 * 182, 10 * 182, expected);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(corners[i].x, expected[i].x);
        EXPECT_EQ(corners[i].y, expected[i].y);
        EXPECT_EQ(corners[i].z, expected[i].z);
    }
}

// Every body texture the backdrop loads is counted in the view's texture bytes (16 bits a texel): in
// the belt the sun, the belt and the six moons.
TEST_F(Backdrop, LoadedBodyTexturesCountInTheViewsTextureBytes)
{
    const char* const names[] = {"sun.sur",   "ast_belt.sur", "moon1.sur", "moon2.sur",
                                 "moon3.sur", "moon4.sur",    "moon5.sur", "moon6.sur"};
    // The real pictures are copied next to the test's other graphics, so the build finds them by
    // their usual names.
    for (const char* name : names)
        fs::copy_file(fs::path(DROV_SOURCE_DIR) / "data/game/data/graphics" / name, temp / "data" / "graphics" / name);
    // This script places three moons with textures 2, 3 and 6, yet the six moon pictures are all
    // expected in the sum: loading does not depend on which ones are picked.
    random_script = {90, 1, 30, 0, 2, 20, 0, 3, 9, 0, 6, 32};
    uint8_t record[312];
    record_of(record, 99);
    const int64_t before = view_texture_bytes;
    planets_build_backdrop(record);
    int64_t expected = 0;
    for (const char* name : names) {
        sSurface* const texture = load_sur_surface(graphics_path, name, 4);
        ASSERT_NE(texture, nullptr) << name;
        // Two bytes a texel; starting from a 64-bit value keeps the whole product in 64 bits.
        expected += int64_t{texture->width} * texture->height * 2;
        free_sur_surface(texture);
    }
    EXPECT_EQ(view_texture_bytes - before, expected);
}

// Places come from the star file and each can hold one body. The first build uses up the three
// there are, the second refuses places that are not above the horizon, and in both cases the moons
// left over are dropped without stopping the mission.
TEST_F(Backdrop, PlacesRunOutAndRefusedPlacesStayFree)
{
    write("data/starposn.dat", "3  0 0  -5000 100  8000 200");
    one_mine();
    // The moon is called "Ganymedes"; cut to eight letters its file is ganymede.dat.
    write("data/moons/data/ganymede.dat", "G 0 0 1 2 3 OFF OFF 0 0 0 0 0");
    uint8_t record[312];
    // In space near mine 0: planet 0 with four moons; only three places exist.
    record_of(record, 100);
    script_at = 0;
    // Three numbers for the sun, one place for the planet, then place, texture and size for each
    // of four moons. The planet and two moons fill the places.
    random_script = {0, 1, 30, 0, 0, 1, 10, 0, 1, 10, 0, 1, 10, 0, 1, 10};
    planets_build_backdrop(record);
    EXPECT_EQ(planets_body_count(), 3);
    EXPECT_EQ(planets_sun_size(), 128);

    // On the surface the planet's place at elevation 0 is refused; the first moon takes the place at
    // 8000; the next moons find only refused places (0 and -5000), which stay free each time.
    surface_mission = 1;
    record_of(record, 0);
    backdrop_calls.prepare_ground = [] {};
    script_at = 0;
    // On the surface the sun takes two numbers, with no sign between them. The planet then asks
    // for place 0, the first moon for place 2 with elevation 8000, and the other three for place 0
    // again.
    random_script = {0, 30, 0, 2, 1, 10, 0, 1, 10, 0, 1, 10, 0, 1, 10};
    planets_build_backdrop(record);
    EXPECT_EQ(planets_body_count(), 1);
    EXPECT_TRUE(horizon_is_set_up());
    EXPECT_EQ(horizon_flags, 0x30);
    EXPECT_EQ(sky_haze_constant, 10500);
}

TEST_F(Backdrop, SunOnScreenUpToHalfItsSizeBeyondTheEdges)
{
    uint8_t record[312];
    record_of(record, 98);
    planets_build_backdrop(record);
    EXPECT_EQ(planets_sun_size(), 24);
    // Static because the replaced calls are plain function pointers: their lambdas cannot capture,
    // so they reach the values this way. The list therefore has to be cleared by hand.
    static int32_t at_x, at_y;
    static std::vector<std::string> sprites;
    sprites.clear();
    backdrop_calls.project = [](const int32_t*, int32_t* x, int32_t* y) {
        *x = at_x;
        *y = at_y;
        return int32_t{1};
    };
    backdrop_calls.sprite = [](int32_t x, int32_t y, int32_t w, int32_t h, sSurface*) {
        sprites.push_back(std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
                          std::to_string(h));
    };
    backdrop_calls.textured_quad = [](const Vector3*, sSurface*) {};
    // 64 wide: size (24 x 64 + 320) / 640 = 2, half 1.
    const struct {
        int32_t x, y;
        int32_t on;
    } cases[] = {{-1, 10, 1}, {-2, 10, 0}, {65, 10, 1}, {66, 10, 0}, {10, -1, 1}, {10, 49, 1}, {10, 50, 0}};
    // With half a size of 1 the sun counts as on screen from -1 to 65 across and from -1 to 49
    // down. The sprite's corner is the centre less 1, so a sun at -1, 10 is drawn at -2, 9 and is
    // 2 by 2.
    for (const auto& c : cases) {
        at_x = c.x;
        at_y = c.y;
        sprites.clear();
        planets_draw_backdrop();
        EXPECT_EQ(sun_on_screen, c.on) << c.x << " " << c.y;
        EXPECT_EQ(sprites.size(), static_cast<size_t>(c.on)) << c.x << " " << c.y;
        // The position is stored even when the sun falls outside, so sun_on_screen has to be asked
        // as well.
        EXPECT_EQ(sun_screen_x, c.x);
        if (c.on && !sprites.empty()) {
            EXPECT_EQ(sprites[0], std::to_string(c.x - 1) + " " + std::to_string(c.y - 1) + " 2 2");
        }
    }
    // A projection that fails turns the sun off, whatever position it had before.
    backdrop_calls.project = [](const int32_t*, int32_t*, int32_t*) { return int32_t{0}; };
    planets_draw_backdrop();
    EXPECT_EQ(sun_on_screen, 0);
}

TEST_F(Backdrop, MistCellsDrawTheTrianglesWhoseCornersProjected)
{
    // The points are listed column by column, so grey 2 belongs to row 1 of column 0 and grey 3 to
    // row 0 of column 1.
    write("data/p_mist0.dat", "2 2  0 0 255 1 1 1  0 10 255 2 2 2  10 0 255 3 3 3  10 10 255 4 4 4");
    detail_flags |= DETAIL_SPACE_MIST;
    script_at = 0;
    random_script = {0, 1, 30, 0};
    uint8_t record[312];
    record_of(record, 98);
    planets_build_backdrop(record);
    ASSERT_EQ(planets_mist_rows(), 2);
    static int32_t calls;
    static std::vector<int32_t> hidden;
    static std::vector<std::string> triangles;
    // Numbers the projections and returns that number as the screen position, so a triangle's
    // corners can be told apart later. Numbers listed in hidden report failure.
    backdrop_calls.project = [](const int32_t*, int32_t* x, int32_t* y) {
        const int32_t n = calls++;
        *x = n;
        *y = n;
        for (const int32_t h : hidden)
            if (h == n)
                return int32_t{0};
        return int32_t{1};
    };
    backdrop_calls.sprite = [](int32_t, int32_t, int32_t, int32_t, sSurface*) {};
    backdrop_calls.textured_quad = [](const Vector3*, sSurface*) {};
    backdrop_calls.gouraud_polygon = [](int32_t count, const int32_t* const* points, const uint8_t* const* colours) {
        std::string t;
        // Each corner is written as projection number and grey: "1:3" is the second point
        // projected, row 0 of column 1, with grey 3.
        for (int32_t i = 0; i < count; ++i)
            t += std::to_string(points[i][0]) + ":" + std::to_string(colours[i][0]) + " ";
        triangles.push_back(t);
    };
    // Points project in row order: (0,0)=0, (0,1)=1, (1,0)=2, (1,1)=3; the sun's projection comes after.
    const struct {
        // The cell's two triangles share the diagonal from 0 to 3. Hiding either end of it loses
        // both, while hiding 1 or 2 loses just the triangle that uses that corner.
        std::vector<int32_t> hidden;
        std::vector<std::string> triangles;
    } cases[] = {
        {{}, {"0:1 1:3 3:4 ", "0:1 3:4 2:2 "}}, {{1}, {"0:1 3:4 2:2 "}}, {{2}, {"0:1 1:3 3:4 "}}, {{3}, {}}, {{0}, {}},
    };
    for (const auto& c : cases) {
        calls = 0;
        hidden = c.hidden;
        triangles.clear();
        planets_draw_backdrop();
        EXPECT_EQ(triangles, c.triangles);
    }
}

// The rasteriser would fill a mist triangle opaque, in one colour, over the stars: a triangle with a
// see-through corner (alpha below 255) is left out, so the stars stay visible through that mist; the
// wholly opaque triangles are drawn.
TEST_F(Backdrop, SeeThroughMistLeavesTheStarsVisible)
{
    static std::vector<std::string> triangles;
    backdrop_calls.project = [](const int32_t*, int32_t* x, int32_t* y) {
        *x = 0;
        *y = 0;
        return int32_t{1};
    };
    backdrop_calls.sprite = [](int32_t, int32_t, int32_t, int32_t, sSurface*) {};
    backdrop_calls.textured_quad = [](const Vector3*, sSurface*) {};
    backdrop_calls.gouraud_polygon = [](int32_t count, const int32_t* const*, const uint8_t* const* colours) {
        std::string t;
        for (int32_t i = 0; i < count; ++i)
            t += std::to_string(colours[i][0]) + " ";
        triangles.push_back(t);
    };
    detail_flags |= DETAIL_SPACE_MIST;
    // Corners (0,0) 1, (1,0) 2, (0,1) 3, (1,1) 4 by their grey level; the triangles are 1 3 4 and 1 4 2.
    const struct {
        // One alpha below 255 is enough to drop a triangle, even 254. In the second row only grey
        // 2 is see-through, so triangle 1 3 4 stays; corners 1 and 4 belong to both triangles, so
        // the last row draws nothing.
        const char* alphas;  // of (0,0), (1,0), (0,1), (1,1)
        std::vector<std::string> triangles;
    } cases[] = {
        {"255 255 255 255", {"1 3 4 ", "1 4 2 "}},
        {"255 0 255 255", {"1 3 4 "}},
        {"255 255 254 255", {"1 4 2 "}},
        {"90 90 90 90", {}},
        {"255 255 255 0", {}},
    };
    for (const auto& c : cases) {
        int a[4];
        ASSERT_EQ(std::sscanf(c.alphas, "%d %d %d %d", &a[0], &a[1], &a[2], &a[3]), 4);
        // Greys 1 to 4 in file order, column by column, each with its own alpha in front of the
        // colour.
        const std::string text = "2 2  0 0 " + std::to_string(a[0]) + " 1 1 1  0 10 " + std::to_string(a[1]) +
                                 " 2 2 2  10 0 " + std::to_string(a[2]) + " 3 3 3  10 10 " + std::to_string(a[3]) +
                                 " 4 4 4";
        write("data/p_mist0.dat", text);
        script_at = 0;
        random_script = {0, 1, 30, 0};
        uint8_t record[312];
        record_of(record, 98);
        // The mist file is read during the build, so each row needs a new build, and with it the
        // script from the start.
        planets_build_backdrop(record);
        triangles.clear();
        planets_draw_backdrop();
        EXPECT_EQ(triangles, c.triangles) << c.alphas;
    }
}

TEST_F(Backdrop, FogChoice)
{
    static std::vector<std::string> requests;
    const uint32_t caps = driver_caps;
    location_fog_far = 3000;
    uint8_t record[312];
    record_of(record, 98);
    planets_build_backdrop(record);
    // With no kind of fog in the driver's capabilities the request leaves the cleared state as it
    // was, with an end of 0.
    driver_caps = caps & ~CAPS_FOG_KINDS;
    fog_state = FogState{};
    planets_request_fog();
    EXPECT_EQ(fog_state.end, 0);
    driver_caps = caps | 0x40000;
    planets_request_fog();
    // Space has its own range of 4000 to 6000 units of 1024; the far distance of 3000 set above
    // does not show in it.
    EXPECT_EQ(fog_state.start, 4096000);
    EXPECT_EQ(fog_state.end, 6144000);
    driver_caps = caps;
}

// Entries 0 to 127 run from the sky to the middle colour, 128 to 255 on to the ground colour, in
// steps of 1/128. The change is cut towards zero before it is added: green at entry 1 is 200 -
// 200/128, where 1.56 becomes 1 and leaves 199.
TEST_F(Backdrop, HorizonColourTableMatchesTheReference)
{
    const uint8_t sky[4] = {10, 200, 30, 255}, mid[4] = {250, 0, 128, 255}, ground[4] = {0, 0, 255, 255};
    for (int i = 0; i < 4; ++i) {
        horizon_sky_colour[i] = sky[i];
        horizon_mid_colour[i] = mid[i];
        horizon_ground_colour[i] = ground[i];
    }
    horizon_build_colours();
    // Double-precision reference (truncation towards zero, limits 0..255).
    const struct {
        int entry;
        uint8_t b, g, r;
    } reference[] = {{0, 10, 200, 30},   {1, 11, 199, 30},   {63, 128, 102, 78}, {127, 248, 2, 127},
                     {128, 250, 0, 128}, {129, 249, 0, 128}, {200, 110, 0, 199}, {255, 2, 0, 254}};
    for (const auto& r : reference) {
        const uint8_t colour[4] = {r.b, r.g, r.r, 255};
        const uint32_t pixel = render_target->format.pack(render_target, colour) & 0xFFFF;
        // The 16-bit pixel stands in both halves of the entry, so one 32-bit write fills two
        // pixels.
        EXPECT_EQ(horizon_colour_table[r.entry], pixel | pixel << 16) << r.entry;
    }
}

TEST_F(Backdrop, HorizonOffsetFromTheAngle)
{
    horizon_setup(0x30, -1274);
    // The angle is 7 degrees downwards, which makes the offset negative. The product is formed in
    // 64 bits and divided last, so no precision is lost before the division.
    EXPECT_EQ(horizon_offset(), static_cast<int32_t>(static_cast<int64_t>(angle_tangent(-1274)) * 8096 / 4096));
    EXPECT_LT(horizon_offset(), 0);
    horizon_setup(0, 0);
    EXPECT_EQ(horizon_offset(), 0);
}
}  // namespace
