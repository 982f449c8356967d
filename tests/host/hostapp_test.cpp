// Tests of the host program: the free camera, its options, the sample data against its
// generator, and headless runs of the program itself checked from their screen grabs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "host/hostapp.h"
#include "graphics/terrain/terrain.h"
#include "host/hostcamera.h"
#include "host/hostmovie.h"
#include "host_run.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
// ---- the camera ----

// The camera turns through the trigonometric tables, which the screen set-up builds.
class HostCamera : public testing::Test {
protected:
    void SetUp() override { build_trig_tables(); }
};

TEST_F(HostCamera, MovesAlongItsHeadingForTheFrameTime)
{
    ::HostCamera camera{{0, 0, 0}, 0, 0};
    HostControls controls{};
    controls.forward = true;
    host_camera_step(&camera, &controls, 500);
    EXPECT_EQ(camera.position.x, 0);
    EXPECT_EQ(camera.position.y, 0);
    EXPECT_EQ(camera.position.z, HOST_MOVE_SPEED / 2);

    // A quarter turn to the left: forward is then -x, and right is +z.
    camera = ::HostCamera{{0, 0, 0}, 0, 16384};
    host_camera_step(&camera, &controls, 1000);
    EXPECT_NEAR(camera.position.x, -HOST_MOVE_SPEED, 4);
    EXPECT_NEAR(camera.position.z, 0, 4);
    controls = HostControls{};
    controls.right = true;
    controls.rise = true;
    camera.position = {0, 0, 0};
    host_camera_step(&camera, &controls, 1000);
    EXPECT_NEAR(camera.position.z, HOST_MOVE_SPEED, 4);
    EXPECT_EQ(camera.position.y, HOST_MOVE_SPEED);
}

TEST_F(HostCamera, OpposedControlsCancelAndTurnsFollowKeysAndDrags)
{
    ::HostCamera camera{{100, 200, 300}, 0, 0};
    HostControls controls{};
    controls.forward = controls.back = controls.left = controls.right = true;
    controls.turn_left = controls.turn_right = true;
    host_camera_step(&camera, &controls, 1000);
    EXPECT_EQ(camera.position.x, 100);
    EXPECT_EQ(camera.position.y, 200);
    EXPECT_EQ(camera.position.z, 300);
    EXPECT_EQ(camera.heading, 0);

    controls = HostControls{};
    controls.turn_left = true;
    host_camera_step(&camera, &controls, 250);
    EXPECT_EQ(camera.heading, HOST_TURN_SPEED / 4);
    controls = HostControls{};
    controls.drag_x = 10;  // dragging right turns right
    controls.drag_y = -5;  // dragging up looks up
    host_camera_step(&camera, &controls, 20);
    EXPECT_EQ(camera.heading, HOST_TURN_SPEED / 4 - 10 * HOST_DRAG_ANGLE);
    EXPECT_EQ(camera.pitch, 5 * HOST_DRAG_ANGLE);
}

TEST_F(HostCamera, PitchStopsAtTheLimitAndHeadingWraps)
{
    ::HostCamera camera{{0, 0, 0}, 0, 32000};
    HostControls controls{};
    controls.look_up = true;
    controls.turn_left = true;
    host_camera_step(&camera, &controls, 1000);
    EXPECT_EQ(camera.pitch, HOST_PITCH_LIMIT);
    EXPECT_EQ(camera.heading, static_cast<int16_t>(32000 + HOST_TURN_SPEED));
    controls = HostControls{};
    controls.drag_y = 100000;
    host_camera_step(&camera, &controls, 0);
    EXPECT_EQ(camera.pitch, -HOST_PITCH_LIMIT);
}

TEST_F(HostCamera, StaysAboveTheGroundByTheMargin)
{
    struct Case {
        int32_t y, ground, expected;
    } const cases[] = {
        {2048, 0, 2048},                              // high enough: left alone
        {0, 0, HOST_GROUND_MARGIN},                   // on the ground: lifted
        {-50000, 0, HOST_GROUND_MARGIN},              // below it: lifted
        {10000, 9000, 9000 + HOST_GROUND_MARGIN},     // a hill under it
        {-4096, -6000, -4096},                        // above a dip
        {-50000, GROUND_NO_HEIGHT, -50000},           // outside the terrain
        {HOST_GROUND_MARGIN, 0, HOST_GROUND_MARGIN},  // exactly at the margin
    };
    for (const Case& c : cases) {
        ::HostCamera camera{{5, c.y, 7}, 100, 200};
        host_camera_keep_above(&camera, c.ground);
        EXPECT_EQ(camera.position.y, c.expected) << c.y << " over " << c.ground;
        EXPECT_EQ(camera.position.x, 5);
        EXPECT_EQ(camera.position.z, 7);
    }
}

// ---- options ----

TEST(HostOptions, ReadsTheHeadlessOptionsAndStopsOnBadOnes)
{
    host_register_hooks();
    EXPECT_EQ(host_option("HS/tmp/walk.txt"), 1);
    EXPECT_EQ(host_option("HF25"), 1);
    EXPECT_EQ(host_option("hgout.pcx"), 1);
    EXPECT_EQ(host_options().script, "/tmp/walk.txt");
    EXPECT_EQ(host_options().frames, 25);
    EXPECT_EQ(host_options().grab, "out.pcx");
    EXPECT_EQ(expect_exit([] { host_option("HF0"); }), "Frame count not understood: -HF0");
    EXPECT_EQ(expect_exit([] { host_option("HF12x"); }), "Frame count not understood: -HF12x");
    EXPECT_EQ(expect_exit([] { host_option("HG"); }), "Grab file missing: -HG");
    EXPECT_EQ(expect_exit([] { host_option("HQ"); }), "Unknown option on command line -HQ");
    EXPECT_EQ(expect_exit([] { host_option("Z"); }), "Unknown option on command line -Z");
}

TEST(HostOptions, AnyHostOptionAsksForAHeadlessRun)
{
    char program[] = "drovhost", window[] = "-W", frames[] = "-HF3", grab[] = "/hgx.pcx";
    char* plain[] = {program, window};
    char* with_frames[] = {program, window, frames};
    char* with_grab[] = {program, grab};
    EXPECT_FALSE(host_wants_headless(2, plain));
    EXPECT_TRUE(host_wants_headless(3, with_frames));
    EXPECT_TRUE(host_wants_headless(2, with_grab));
}

// ---- the sample data ----

TEST(HostData, RegeneratingTheSampleDataGivesTheSameBytes)
{
    const fs::path out = make_temp_dir();
    const std::string command =
        "/usr/bin/python3 " + source_path("tools/make_host_data.py") + " " + out.string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int compared = 0, terrain = 0;
    uintmax_t terrain_bytes = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file())
            continue;
        const fs::path relative = fs::relative(entry.path(), out);
        EXPECT_EQ(read_whole_file(entry.path()), read_whole_file(fs::path(host_data_folder()) / relative)) << relative;
        ++compared;
        if (relative.begin()->string() == "terrain") {
            ++terrain;
            terrain_bytes += entry.file_size();
        }
    }
    EXPECT_GT(compared, 20);
    // Four tile files of heights and texture words, the placements, four atlases, the distance
    // textures and the texture list; kept small.
    EXPECT_EQ(terrain, 15);
    EXPECT_LT(terrain_bytes, 400u * 1024u);
    fs::remove_all(out);
}

TEST(HostData, SamplesAreMonoImaAdpcmWithTheSixtyByteHead)
{
    for (const char* const name : {"wavs/hum.wav", "wavs/chime.wav"}) {
        const std::string bytes = read_whole_file(fs::path(host_data_folder()) / name);
        ASSERT_GT(bytes.size(), 60u) << name;
        EXPECT_EQ(bytes.substr(0, 4), "RIFF") << name;
        EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ") << name;
        EXPECT_EQ(static_cast<uint8_t>(bytes[20]), 0x11) << name;  // IMA ADPCM
        EXPECT_EQ(static_cast<uint8_t>(bytes[22]), 1) << name;     // mono
        EXPECT_EQ(bytes.substr(40, 4), "fact") << name;
        EXPECT_EQ(bytes.substr(52, 4), "data") << name;
    }
}

// ---- headless runs of the program ----

struct Run {
    int first, last;
};

// The first and last x of the pixels on row y that the test accepts, or {-1, -1}.
template <typename Test>
Run run_on_row(const HostPicture& picture, int y, Test test)
{
    int first = -1, last = -1;
    for (int x = 0; x < picture.width; ++x)
        if (test(picture.at(x, y))) {
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last};
}

bool red(const std::array<uint8_t, 3>& c) { return c[0] > 200 && c[1] < 60 && c[2] < 60; }
bool green(const std::array<uint8_t, 3>& c) { return c[0] < 60 && c[1] > 200 && c[2] < 60; }
bool blue(const std::array<uint8_t, 3>& c) { return c[0] < 60 && c[1] < 60 && c[2] > 200; }

// The sky: the clear colour, dark blue. The ground's textures are greys and browns, red never below
// blue.
bool sky(const std::array<uint8_t, 3>& c) { return c[0] < 50 && c[1] < 70 && c[2] > 70 && c[2] < 110; }
bool ground_coloured(const std::array<uint8_t, 3>& c) { return !sky(c) && c[0] + 8 >= c[2] && c[0] + c[1] + c[2] > 40; }

// The animation (160 x 120) in the top-right corner of the 640 x 480 screen covers the sky there.
constexpr int anim_left = 640 - 160 - HOST_ANIM_MARGIN, anim_bottom = HOST_ANIM_MARGIN + 120;

// The first row from the top of column x that is not sky (the picture's height when all is sky),
// looking below the animation in its columns.
int skyline(const HostPicture& picture, int x)
{
    int y = x >= anim_left ? anim_bottom : 0;
    while (y < picture.height && sky(picture.at(x, y)))
        ++y;
    return y;
}

class HostRun : public testing::Test {
protected:
    void SetUp() override { dir = make_temp_dir(); }
    void TearDown() override { fs::remove_all(dir); }

    // Runs frames with the script text (none when empty) and returns the grab's bytes.
    std::string grab(int frames, const std::string& script, const std::string& name)
    {
        std::string arguments = "-HF" + std::to_string(frames) + " -HG" + dir + "/" + name + ".pcx";
        if (!script.empty()) {
            std::ofstream(dir + "/" + name + ".txt") << script;
            arguments += " -HS" + dir + "/" + name + ".txt";
        }
        int code = -1;
        const std::string output = run_host_program(arguments, &code);
        EXPECT_EQ(code, 0) << output;
        EXPECT_NE(output.find("ended after " + std::to_string(frames) + " frames"), std::string::npos) << output;
        return read_whole_file(dir + "/" + name + ".pcx");
    }

    std::string dir;
};

TEST_F(HostRun, MarkersAppearWhereTheCameraLooks)
{
    const HostPicture picture = read_host_picture(grab(3, "", "start"));
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 480);
    // The camera looks along +z at eye height: the green board straight ahead is on the centre, the
    // red and the blue boards 4 metres to either side at the same depth are mirror images about it.
    const int row = picture.height / 2;
    const auto g = run_on_row(picture, row, green);
    const auto r = run_on_row(picture, row, red);
    const auto b = run_on_row(picture, row, blue);
    ASSERT_GE(g.first, 0);
    ASSERT_GE(r.first, 0);
    ASSERT_GE(b.first, 0);
    EXPECT_NEAR((g.first + g.last) / 2.0, 319.5, 2.0);
    EXPECT_LT(r.last, g.first);
    EXPECT_GT(b.first, g.last);
    EXPECT_NEAR(r.first + b.last, 639, 3);
    EXPECT_NEAR(r.last - r.first, b.last - b.first, 2);
    EXPECT_NEAR(r.last - r.first, g.last - g.first, 2);
    // The board is as high as it is wide, centred on the horizon.
    int top = row, bottom = row;
    while (top > 0 && green(picture.at(320, top - 1)))
        --top;
    while (bottom < picture.height - 1 && green(picture.at(320, bottom + 1)))
        ++bottom;
    EXPECT_NEAR(bottom - top, g.last - g.first, 2);
    EXPECT_NEAR((top + bottom) / 2.0, 239.5, 2.0);
    // No marker colour in the sky far above them.
    EXPECT_EQ(run_on_row(picture, 40, green).first, -1);
}

TEST_F(HostRun, TheTerrainFillsTheLowerHalfAndItsHillsRiseAboveTheHorizon)
{
    const HostPicture picture = read_host_picture(grab(3, "", "terrain"));
    ASSERT_EQ(picture.height, 480);
    // The top is sky across the whole width up to the animation in the corner.
    EXPECT_EQ(run_on_row(picture, 8, [](const auto& c) { return !sky(c); }).first, anim_left);
    // Below the horizon (the middle row, at eye height) the ground fills the 3D view (4 pixels in from
    // the sides) down to the text line, beside the objects standing on it (the crate on the left, the
    // pyramid on the right).
    for (int y = 250; y < 460; y += 10) {
        int ground = 0, seen_sky = 0;
        for (int x = 4; x < picture.width - 4; ++x) {
            ground += ground_coloured(picture.at(x, y));
            seen_sky += sky(picture.at(x, y));
        }
        EXPECT_GT(ground, picture.width / 2) << "row " << y;
        EXPECT_EQ(seen_sky, 0) << "row " << y;
    }
    for (const int x : {8, 160, 480, 630}) {
        EXPECT_TRUE(ground_coloured(picture.at(x, 420))) << x;
        // The hills beyond the level valley stand above the horizon: the skyline is well above the
        // middle row, and below the top.
        const int top = skyline(picture, x);
        EXPECT_LT(top, 220) << x;
        EXPECT_GT(top, 40) << x;
        EXPECT_TRUE(ground_coloured(picture.at(x, top + 2))) << x;
    }
    // The skyline is not one straight line: the hills rise and fall.
    int highest = picture.height, lowest = 0;
    for (int x = 0; x < picture.width; x += 8) {
        highest = std::min(highest, skyline(picture, x));
        lowest = std::max(lowest, skyline(picture, x));
    }
    EXPECT_GT(lowest - highest, 10);
}

TEST_F(HostRun, TheCameraStaysAboveTheGround)
{
    // Two seconds of sinking would take the camera 12 metres down; it stops 1.5 metres above the level
    // valley, half a metre below the boards' centres 20 metres away: they are seen a little above the
    // middle of the picture, and the ground still fills the bottom.
    const HostPicture picture = read_host_picture(grab(110, "1 key F down\n101 key F up\n", "sunk"));
    const auto g = run_on_row(picture, 225, green);
    ASSERT_GE(g.first, 0);
    int top = 225, bottom = 225;
    while (top > 0 && green(picture.at(320, top - 1)))
        --top;
    while (bottom < picture.height - 1 && green(picture.at(320, bottom + 1)))
        ++bottom;
    const double centre = (top + bottom) / 2.0, size = bottom - top;
    EXPECT_NEAR(centre, 239.5 - size / 3.0, 3.0);
    EXPECT_TRUE(ground_coloured(picture.at(40, 420)));
    EXPECT_TRUE(ground_coloured(picture.at(600, 420)));
}

TEST_F(HostRun, TheGroundFollowsTheCamera)
{
    // 34 seconds ahead at 6 metres a second: 200 metres, past the edge of the rings of ground built at
    // the start (192 metres out) and over the hills; the ground is still below the camera.
    const HostPicture picture = read_host_picture(grab(1700, "1 key W down\n", "far"));
    ASSERT_EQ(picture.height, 480);
    for (const int x : {8, 320, 630})
        for (const int y : {300, 400, 460})
            EXPECT_TRUE(ground_coloured(picture.at(x, y))) << x << ", " << y;
}

TEST_F(HostRun, EveryGroundModeRuns)
{
    // -GM0 to -GM4 (and the alternative texture set, -GT): each run ends normally and shows the ground.
    for (const char* const options : {"-GM0", "-GM1", "-GM2", "-GM3", "-GM4", "-GM1 -GT", "-GM2 -GT"}) {
        SCOPED_TRACE(options);
        int code = -1;
        const std::string name = dir + "/mode.pcx";
        const std::string output = run_host_program(std::string("-HF3 -HG") + name + " " + options, &code);
        EXPECT_EQ(code, 0) << output;
        EXPECT_NE(output.find("ended after 3 frames"), std::string::npos) << output;
        const HostPicture picture = read_host_picture(read_whole_file(name));
        ASSERT_EQ(picture.height, 480);
        EXPECT_TRUE(ground_coloured(picture.at(40, 420)));
        EXPECT_TRUE(ground_coloured(picture.at(600, 420)));
        EXPECT_LT(skyline(picture, 8), 220);
    }
    int code = -1;
    const std::string output = run_host_program("-HF3 -GM7", &code);
    EXPECT_EQ(output.find("ended after"), std::string::npos) << output;
    EXPECT_NE(output.find("Invalid ground mode -gm7"), std::string::npos) << output;
}

TEST_F(HostRun, ScriptedKeysAndDragsMoveTheCamera)
{
    const HostPicture start = read_host_picture(grab(40, "", "still"));
    // 30 frames of 20 ms holding W: 3.6 metres nearer to boards 20 metres away.
    const HostPicture walked = read_host_picture(grab(40, "1 key W down\n31 key W up\n", "walked"));
    const auto before = run_on_row(start, 240, green);
    const auto after = run_on_row(walked, 240, green);
    ASSERT_GE(before.first, 0);
    ASSERT_GE(after.first, 0);
    const double ratio = double(after.last - after.first) / double(before.last - before.first);
    EXPECT_NEAR(ratio, 20.0 / (20.0 - 3.6), 0.04);

    // Dragging 60 pixels to the right turns the camera right: the boards move left on the screen.
    const HostPicture turned = read_host_picture(grab(
        10, "2 mouse move 300 200\n3 mouse press 300 200\n4 mouse move 360 200\n5 mouse release 360 200\n", "turned"));
    const auto moved = run_on_row(turned, 240, green);
    ASSERT_GE(moved.first, 0);
    EXPECT_LT(moved.last, before.first);
}

TEST_F(HostRun, TheSameScriptGivesTheSamePicture)
{
    const std::string script = "1 key Left down\n8 key Left up\n9 key S down\n20 key S up\n21 key Space down\n";
    const std::string first = grab(25, script, "first");
    const std::string second = grab(25, script, "second");
    ASSERT_GT(first.size(), 128u);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, grab(25, "", "still"));
}

TEST_F(HostRun, ABadScriptStopsWithItsLine)
{
    std::ofstream(dir + "/bad.txt") << "1 key W down\n2 key Nokey up\n";
    int code = -1;
    const std::string output = run_host_program("-HF5 -HS" + dir + "/bad.txt", &code);
    EXPECT_EQ(output.find("ended after"), std::string::npos) << output;
    EXPECT_NE(output.find("Input script line 2 not understood: 2 key Nokey up"), std::string::npos) << output;
}
}  // namespace

namespace {
TEST_F(HostRun, ARunEndedByEscapeStillWritesItsGrab)
{
    std::ofstream(dir + "/quit.txt") << "3 key Escape down\n4 key Escape up\n";
    int code = -1;
    const std::string output = run_host_program("-HF50 -HS" + dir + "/quit.txt -HG" + dir + "/quit.pcx", &code);
    EXPECT_EQ(code, 0) << output;
    EXPECT_EQ(output.find("ended after 50 frames"), std::string::npos) << output;
    const HostPicture picture = read_host_picture(read_whole_file(dir + "/quit.pcx"));
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.height, 480);
    EXPECT_EQ(skyline(picture, 10), skyline(read_host_picture(grab(3, "", "start")), 10));
}

TEST(HostStart, OutsideItsDataFolderTheHostSaysWhereToRunIt)
{
    int code = -1;
    const std::string output = run_host_program_in(source_path(""), "-HF1", &code);
    EXPECT_EQ(code, 1) << output;
    EXPECT_NE(output.find("COLS.FCD: not in the current folder"), std::string::npos) << output;
    EXPECT_NE(output.find("Palette COLS.FCD not found"), std::string::npos) << output;
}
}  // namespace
