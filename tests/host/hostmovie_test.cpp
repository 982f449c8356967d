// Tests of the host program's movie and animation: headless runs checked from their screen grabs
// against the colours the sample generators draw (tools/make_flc.py and tools/make_smk.py, --sample).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/hostapp.h"
#include "host/hostmovie.h"
#include "host_run.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
using Colour = std::array<int, 3>;

// A grab with its pixels read as signed channels, for comparing with tolerance.
struct Grab {
    HostPicture picture;
    Colour at(int x, int y) const
    {
        const auto& p = picture.at(x, y);
        return {p[0], p[1], p[2]};
    }
};

// The screen keeps 5 or 6 bits a channel.
::testing::AssertionResult near_colour(const Colour& seen, const Colour& expected)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(seen[c] - expected[c]) > 8)
            return ::testing::AssertionFailure()
                   << "seen (" << seen[0] << ", " << seen[1] << ", " << seen[2] << "), expected (" << expected[0]
                   << ", " << expected[1] << ", " << expected[2] << ")";
    return ::testing::AssertionSuccess();
}

// The animation (160 x 120) stands 8 pixels from the top and right edges of the 640 x 480 screen.
constexpr int anim_x = 640 - 160 - HOST_ANIM_MARGIN, anim_y = HOST_ANIM_MARGIN;
// The movie (160 x 120) fills the 640 x 480 screen: one movie pixel is 4 x 4 screen pixels.
constexpr int movie_scale = 4;

// Sample animation colours (make_flc.py): the panel's edge and inside, the ball.
constexpr Colour anim_edge{200, 200, 255}, anim_panel{30, 20, 70}, anim_ball{255, 140, 0};
// Sample movie colours (make_smk.py, six-bit levels widened as the decoder does): panel, title.
constexpr Colour movie_panel{20, 24, 81}, movie_white{255, 255, 255};
constexpr Colour marker_green{0, 255, 0};

class HostMovieRun : public testing::Test {
protected:
    void SetUp() override { dir = make_temp_dir(); }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the program headless from the sample data for frames frames with the extra arguments and
    // the script (none when empty); the grab of the last frame.
    Grab run(int frames, const std::string& extra, const std::string& script = "")
    {
        const std::string grab = dir + "/grab" + std::to_string(++runs) + ".pcx";
        std::string arguments = "-HF" + std::to_string(frames) + " -HG" + grab + " " + extra;
        if (!script.empty()) {
            const std::string name = dir + "/script" + std::to_string(runs) + ".txt";
            std::ofstream(name) << script;
            arguments += " -HS" + name;
        }
        int code = -1;
        const std::string output = run_host_program(arguments, &code);
        EXPECT_EQ(code, 0) << output;
        EXPECT_NE(output.find("ended after " + std::to_string(frames) + " frames"), std::string::npos) << output;
        EXPECT_EQ(output.find("not played"), std::string::npos) << output;
        bytes = read_whole_file(grab);
        return Grab{read_host_picture(bytes)};
    }

    static Colour movie_pixel(const Grab& grab, int x, int y)
    {
        return grab.at(movie_scale * x + movie_scale / 2, movie_scale * y + movie_scale / 2);
    }
    // The scene: the green marker board straight ahead on the screen's centre.
    static bool shows_scene(const Grab& grab) { return near_colour(grab.at(320, 240), marker_green); }
    static bool shows_movie_panel(const Grab& grab) { return near_colour(movie_pixel(grab, 25, 35), movie_panel); }

    std::string dir, bytes;
    int runs = 0;
};

// The animation shows frame (n - 1) / 4 in the n-th host frame (80 ms frames, 20 ms host frames).
// Its rainbow bands move down two rows a frame, the ball goes right along a bouncing path.
TEST_F(HostMovieRun, TheAnimationPlaysInTheTopRightCorner)
{
    struct Case {
        int frames;
        Colour band;         // at (4, 4) of the animation
        int ball_x, ball_y;  // the ball's centre
    } const cases[] = {
        {1, {255, 48, 0}, 14, 104},   // animation frame 0
        {41, {255, 0, 191}, 96, 86},  // animation frame 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        const Grab grab = run(c.frames, "");
        ASSERT_EQ(grab.picture.width, 640);
        ASSERT_EQ(grab.picture.height, 480);
        EXPECT_TRUE(near_colour(grab.at(anim_x + 4, anim_y + 4), c.band));
        EXPECT_TRUE(near_colour(grab.at(anim_x + 24, anim_y + 34), anim_edge));
        EXPECT_TRUE(near_colour(grab.at(anim_x + 30, anim_y + 40), anim_panel));
        EXPECT_TRUE(near_colour(grab.at(anim_x + c.ball_x, anim_y + c.ball_y), anim_ball));
        EXPECT_TRUE(shows_scene(grab));
        // Nothing of it left of its corner.
        EXPECT_FALSE(near_colour(grab.at(anim_x - 1, anim_y + 4), c.band));
    }
    // Frame 0's ball has moved on by frame 10.
    EXPECT_FALSE(near_colour(run(41, "").at(anim_x + 14, anim_y + 104), anim_ball));
}

// The movie shows frame k in host frame 1 + 75 k / 20 (rounded up): its bands rise a block a frame
// behind the panel with the title.
TEST_F(HostMovieRun, TheMovieStartedAtOnceFillsTheScreen)
{
    struct Case {
        int frames;
        Colour band;  // at movie pixel (0, 0)
    } const cases[] = {{1, {255, 0, 0}}, {9, {255, 97, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        const Grab grab = run(c.frames, "-HM");
        ASSERT_EQ(grab.picture.width, 640);
        EXPECT_TRUE(near_colour(movie_pixel(grab, 0, 0), c.band));
        EXPECT_TRUE(shows_movie_panel(grab));
        EXPECT_TRUE(near_colour(movie_pixel(grab, 46, 43), movie_white));  // the top of the title's D
        EXPECT_FALSE(shows_scene(grab));
        EXPECT_FALSE(near_colour(grab.at(anim_x + 24, anim_y + 34), anim_edge));  // no animation over it
    }
}

// The last of the 40 frames shows in host frame 148; then the scene is back with its animation.
TEST_F(HostMovieRun, TheSceneComesBackWhenTheMovieEnds)
{
    const Grab last = run(148, "-HM");
    EXPECT_TRUE(shows_movie_panel(last));
    const Grab after = run(152, "-HM");
    EXPECT_TRUE(shows_scene(after));
    EXPECT_FALSE(shows_movie_panel(after));
    EXPECT_TRUE(near_colour(after.at(anim_x + 24, anim_y + 34), anim_edge));
}

TEST_F(HostMovieRun, TheMKeyStartsTheMovieAndEscapeEndsItWithoutQuitting)
{
    const std::string press_m = "3 key M down\n4 key M up\n";
    EXPECT_TRUE(shows_movie_panel(run(12, "", press_m)));
    const Grab stopped = run(30, "", press_m + "20 key Escape down\n21 key Escape up\n");
    EXPECT_TRUE(shows_scene(stopped));
    EXPECT_FALSE(shows_movie_panel(stopped));
}

TEST_F(HostMovieRun, TheSameScriptGivesTheSamePictureWithTheMovieAndTheAnimation)
{
    const std::string script = "2 key Left down\n6 key Left up\n8 key M down\n9 key M up\n";
    run(20, "", script);
    const std::string movie = bytes;
    run(20, "", script);
    ASSERT_GT(movie.size(), 128u);
    EXPECT_EQ(movie, bytes);
    const std::string stopped = script + "30 key Escape down\n31 key Escape up\n";
    run(45, "", stopped);
    const std::string scene = bytes;
    run(45, "", stopped);
    EXPECT_EQ(scene, bytes);
}

TEST(HostMovieOptions, TheMovieOptionAsksForTheMovieAndAHeadlessRun)
{
    host_register_hooks();
    EXPECT_FALSE(host_options().movie);
    EXPECT_EQ(host_option("HM"), 1);
    EXPECT_TRUE(host_options().movie);
    char program[] = "drovhost", movie[] = "-hm";
    char* arguments[] = {program, movie};
    EXPECT_TRUE(host_wants_headless(2, arguments));
}
}  // namespace
