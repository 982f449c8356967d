// Smacker movie player: names, frames in a surface against ffmpeg's decode, changed rectangles only, pause and sound, clipping, failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/core/driver.h"
#include "graphics/movie/smack.h"
#include "graphics/movie/movie_fixture.h"
#include "platform/audio/audio.h"
#include "platform/core/clock.h"
#include "platform/audio/smacker.h"

namespace {
class SmackTest : public MovieTest {
protected:
    void TearDown() override
    {
        if (movie)
            movie_close(movie);
        if (surface)
            free_surface(surface);
        movie_release_sound();
        EXPECT_EQ(audio_user_count(), 0);
        MovieTest::TearDown();
    }

    sSurface* make_surface(int width, int height, uint16_t fill)
    {
        surface = create_surface(0, width, height, 0, 0, 0, nullptr, nullptr);
        EXPECT_NE(surface, nullptr);
        fill_surface(surface, fill);
        return surface;
    }

    std::vector<std::string> write_movie(const std::string& arguments, int width, int height,
                                         const std::string& name = "movie.smk")
    {
        const auto file = run_writer("make_smk.py", name, arguments);
        return have_program("ffmpeg") ? ffmpeg_frames(file, width, height) : std::vector<std::string>{};
    }

    // Runs movie_frame until it shows a frame (advancing the clock by the frame time); its result.
    int next_frame()
    {
        headless_clock_advance_ms(static_cast<DWORD>(movie->ms_per_frame));
        return movie_frame(movie);
    }

    movie_handle* movie = nullptr;
    sSurface* surface = nullptr;
};

TEST_F(SmackTest, OnlyNamesEndingInSmkOpen)
{
    write_movie("--frames 1", 32, 16, "x.smk");
    write_movie("--frames 1", 32, 16, "Y.SmK");
    struct {
        const char* name;
        bool opens;
    } const cases[] = {{"x.smk", true}, {"X.SMK", true}, {"y.smk", true},       {"a.flc", false},
                       {"ab", false},   {"", false},     {"missing.smk", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        movie_handle* const opened = movie_open(path, c.name, 0);
        EXPECT_EQ(opened != nullptr, c.opens);
        if (opened) {
            EXPECT_EQ(opened->kind, MOVIE_KIND_SMACKER);
            EXPECT_EQ(opened->movie_width, 32);
            EXPECT_EQ(opened->movie_height, 16);
            EXPECT_FLOAT_EQ(opened->ms_per_frame, 100.0f);
            movie_close(opened);
        }
    }
    movie_open(path, "a.flc", 0);
    EXPECT_STREQ(movie_last_message(), "Unknown codec / filetype: a.flc [Video\\Movie]");
    movie_open(path, "missing.smk", 0);
    EXPECT_STREQ(movie_last_message(), "Cannot open movie file: missing.smk [Video\\Movie]");
}

// The movie plays into a rectangle of a surface as ffmpeg decodes it, and ends after its last frame.
TEST_F(SmackTest, FramesReachTheTargetRectangle)
{
    if (!have_program("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    const std::vector<std::string> expected = write_movie("--frames 5 --ring --palette-change", 32, 16);
    ASSERT_GE(expected.size(), 5u);
    make_surface(40, 24, 0x1111);
    movie = movie_open(path, "MOVIE.SMK", 0);
    ASSERT_NE(movie, nullptr);
    ASSERT_EQ(movie_start(movie, surface, 0, 5, 3, 32, 16, 0), 1);
    std::vector<int> results;
    for (int frame = 0; frame < 5; ++frame) {
        SCOPED_TRACE(frame);
        results.push_back(next_frame());
        EXPECT_EQ(movie_current_frame(movie), static_cast<uint32_t>(frame == 4 ? 4 : frame + 1));
        const std::vector<uint16_t> pixels = surface_pixels(surface);
        // Frame 2 changes the palette: the whole picture is drawn again.
        EXPECT_EQ(differences(surface, pixels, 5, 3, 32, 16, expected[static_cast<size_t>(frame)]), 0);
        EXPECT_EQ(pixels[0], 0x1111);
        EXPECT_EQ(pixels[static_cast<size_t>(19) * 40 + 37], 0x1111);
    }
    EXPECT_EQ(results, (std::vector<int>{1, 1, 1, 1, 0}));
}

TEST_F(SmackTest, OneFrameMovieEndsAtItsFirstFrame)
{
    write_movie("--frames 1", 32, 16);
    make_surface(32, 16, 0);
    movie = movie_open(path, "movie.smk", 0);
    ASSERT_NE(movie, nullptr);
    ASSERT_EQ(movie_start(movie, surface, 0, 0, 0, 32, 16, 0), 1);
    EXPECT_EQ(movie_frame(movie), 0);
    EXPECT_NE(surface_pixels(surface)[0], 0);
}

TEST_F(SmackTest, FrameNotDueDrawsNothing)
{
    write_movie("--frames 4", 32, 16);
    make_surface(32, 16, 0);
    movie = movie_open(path, "movie.smk", 0);
    ASSERT_NE(movie, nullptr);
    ASSERT_EQ(movie_start(movie, surface, 0, 0, 0, 32, 16, 0), 1);
    ASSERT_EQ(movie_frame(movie), 1);
    const std::vector<uint16_t> first = surface_pixels(surface);
    fill_surface(surface, 0x2222);
    headless_clock_advance_ms(60);
    EXPECT_EQ(movie_frame(movie), 1);
    EXPECT_EQ(movie_current_frame(movie), 1u);
    EXPECT_EQ(surface_pixels(surface), std::vector<uint16_t>(32 * 16, 0x2222));
}

// A later frame writes only the rectangles that changed: a band without change keeps what was drawn
// over it.
TEST_F(SmackTest, OnlyChangedRectanglesAreWritten)
{
    write_movie("--frames 4 --width 32 --height 16", 32, 16);
    make_surface(32, 16, 0);
    movie = movie_open(path, "movie.smk", 0);
    ASSERT_NE(movie, nullptr);
    ASSERT_EQ(movie_start(movie, surface, 0, 0, 0, 32, 16, 0), 1);
    ASSERT_EQ(movie_frame(movie), 1);
    fill_surface(surface, 0x5A5A);
    ASSERT_EQ(next_frame(), 1);  // frame 1: the moving block (rows 0-3) and nothing else changes
    const std::vector<uint16_t> pixels = surface_pixels(surface);
    int kept = 0, redrawn = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool sentinel = pixels[static_cast<size_t>(y) * 32 + x] == 0x5A5A;
            if (y >= 4) {
                EXPECT_TRUE(sentinel) << x << "," << y;
            }
            kept += sentinel;
            redrawn += !sentinel;
        }
    EXPECT_GE(redrawn, 32);  // the block that left and the block that arrived
    EXPECT_GT(kept, 12 * 32);
}

// Doubled movies draw at twice the size; whatever falls outside the target rectangle or the
// surface is cut off.
TEST_F(SmackTest, DoubledMovieIsClippedToItsTarget)
{
    if (!have_program("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    const std::vector<std::string> expected = write_movie("--frames 2 --width 16 --height 8", 16, 8);
    make_surface(30, 14, 0x3333);
    movie = movie_open(path, "movie.smk", 0);
    ASSERT_NE(movie, nullptr);
    // Target 20 × 12 at (4, 1): a doubled movie needs 32 × 16.
    ASSERT_EQ(movie_start(movie, surface, 0, 4, 1, 20, 12, MOVIE_DOUBLED), 1);
    ASSERT_EQ(movie_frame(movie), 1);
    const std::vector<uint16_t> pixels = surface_pixels(surface);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= 4 && x < 24 && y >= 1 && y < 13;
            const uint16_t pixel = pixels[static_cast<size_t>(y) * 30 + x];
            if (!inside) {
                EXPECT_EQ(pixel, 0x3333) << x << "," << y;
                continue;
            }
            const size_t source = (static_cast<size_t>((y - 1) / 2) * 16 + (x - 4) / 2) * 3;
            EXPECT_EQ(pixel, packed(surface, reinterpret_cast<const uint8_t*>(expected[0].data() + source)))
                << x << "," << y;
        }
    movie_close(movie);
    // A target reaching past the surface is cut to it.
    movie = movie_open(path, "movie.smk", 0);
    ASSERT_EQ(movie_start(movie, surface, 0, 20, 10, 32, 16, MOVIE_DOUBLED), 1);
    EXPECT_EQ(movie_frame(movie), 1);
    const std::vector<uint16_t> cut = surface_pixels(surface);
    EXPECT_EQ(cut[static_cast<size_t>(9) * 30 + 19], pixels[static_cast<size_t>(9) * 30 + 19]);
    EXPECT_EQ(cut[static_cast<size_t>(13) * 30 + 29],
              packed(surface, reinterpret_cast<const uint8_t*>(expected[0].data() + (2 * 16 + 4) * 3)));
}

TEST_F(SmackTest, PauseThenFrameTurnsTheSoundBackOnAtOnce)
{
    ASSERT_EQ(movie_init_sound(), 1);
    write_movie("--frames 6 --audio", 32, 16);
    make_surface(32, 16, 0);
    movie = movie_open(path, "movie.smk", 0);
    ASSERT_NE(movie, nullptr);
    ASSERT_EQ(movie_start(movie, surface, 0, 0, 0, 32, 16, MOVIE_SOUND), 1);
    ASSERT_EQ(movie_frame(movie), 1);
    EXPECT_TRUE(smack_sound_playing(movie->smack));
    EXPECT_EQ(movie_pause(movie), 1);
    EXPECT_FALSE(smack_sound_playing(movie->smack));
    EXPECT_EQ(movie_frame(movie), 1);  // not due yet, and the sound is on again
    EXPECT_TRUE(smack_sound_playing(movie->smack));
    EXPECT_EQ(movie_current_frame(movie), 1u);
}

// A movie started without sound stays silent after a pause.
TEST_F(SmackTest, SilentMovieStaysSilentAfterAPause)
{
    ASSERT_EQ(movie_init_sound(), 1);
    write_movie("--frames 6 --audio", 32, 16);
    make_surface(32, 16, 0);
    movie = movie_open(path, "movie.smk", 0);
    ASSERT_NE(movie, nullptr);
    ASSERT_EQ(movie_start(movie, surface, 0, 0, 0, 32, 16, 0), 1);
    movie_frame(movie);
    movie_pause(movie);
    movie_frame(movie);
    next_frame();
    EXPECT_FALSE(smack_sound_playing(movie->smack));
}

TEST_F(SmackTest, WithoutASoundObjectMoviesPlaySilently)
{
    write_movie("--frames 3 --audio", 32, 16);
    make_surface(32, 16, 0);
    movie = movie_open(path, "movie.smk", 0);
    ASSERT_NE(movie, nullptr);
    ASSERT_EQ(movie_start(movie, surface, 0, 0, 0, 32, 16, MOVIE_SOUND), 1);
    EXPECT_STREQ(movie_last_message(), "NULL Direct Sound Object [Video\\Movie]");
    EXPECT_EQ(movie->flags & MOVIE_SOUND, 0u);
    EXPECT_EQ(movie_frame(movie), 1);
}

TEST_F(SmackTest, SoundSetUpFailures)
{
    audio_fail_next_open();
    EXPECT_EQ(movie_init_sound(), 0);
    movie_release_sound();
    smack_fail_next_sound_use();
    EXPECT_EQ(expect_exit([] { movie_init_sound(); }), "Smacker failed to initialise DSound");
}

TEST_F(SmackTest, RewindGoesBackToTheFirstFrame)
{
    write_movie("--frames 4", 32, 16);
    make_surface(32, 16, 0);
    movie = movie_open(path, "movie.smk", 0);
    ASSERT_NE(movie, nullptr);
    ASSERT_EQ(movie_start(movie, surface, 0, 0, 0, 32, 16, 0), 1);
    movie_frame(movie);
    const std::vector<uint16_t> first = surface_pixels(surface);
    next_frame();
    next_frame();
    EXPECT_EQ(movie_current_frame(movie), 3u);
    EXPECT_EQ(movie_rewind(&movie), 1);
    EXPECT_EQ(movie_current_frame(movie), 0u);
    EXPECT_EQ(movie_frame(movie), 1);
    EXPECT_EQ(surface_pixels(surface), first);
    movie_handle* none = nullptr;
    EXPECT_EQ(movie_rewind(&none), 0);
    EXPECT_EQ(movie_current_frame(nullptr), 0u);
}

// The bytes of a Smacker file's frames from the first one named on: their sizes follow the 104-byte
// header, one 32-bit word each (the low two bits are flags).
size_t frame_bytes_from(const std::string& movie_bytes, uint32_t first, uint32_t frames)
{
    size_t total = 0;
    for (uint32_t i = first; i < frames; ++i) {
        const auto* const size = reinterpret_cast<const uint8_t*>(movie_bytes.data()) + 104 + 4 * i;
        total += (size[0] | size[1] << 8 | size[2] << 16 | static_cast<uint32_t>(size[3]) << 24) & ~3u;
    }
    return total;
}

// A movie file cut short in its frame data plays the frames it holds, then ends with one note naming
// the file, however often it is stepped after; the whole file ends at its last frame without one.
TEST_F(SmackTest, AMovieCutShortEndsAfterTheFramesItHoldsAndNamesTheFile)
{
    write_movie("--frames 6", 32, 16);
    const std::string bytes = read_file_bytes(temp / "movie.smk");
    write_file_bytes(temp / "cut.smk", bytes.substr(0, bytes.size() - frame_bytes_from(bytes, 3, 6)));
    make_surface(32, 16, 0);
    struct {
        const char* name;
        std::vector<int> results;
        const char* notes;
    } const cases[] = {
        {"movie.smk", {1, 1, 1, 1, 1, 0, 0}, ""},
        {"cut.smk",
         {1, 1, 1, 0, 0},
         "drov: cut.smk: frame 4 of the 6 its header counts cannot be read (cut short or damaged): the movie "
         "ends there\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        movie = movie_open(path, c.name, 0);
        ASSERT_NE(movie, nullptr);
        ASSERT_EQ(movie_start(movie, surface, 0, 0, 0, 32, 16, 0), 1);
        testing::internal::CaptureStderr();
        std::vector<int> results = {movie_frame(movie)};
        while (results.back() == 1 && results.size() < 10)
            results.push_back(next_frame());
        results.push_back(next_frame());  // stepped once more after its end
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.notes);
        EXPECT_EQ(results, c.results);
        movie_close(movie);
        movie = nullptr;
    }
}

// A movie whose start failed is never stepped; a lost lock ends the movie.
TEST_F(SmackTest, FailedStartsAndLocksEndTheMovie)
{
    write_movie("--frames 4", 32, 16);
    make_surface(32, 16, 0);
    movie = movie_open(path, "movie.smk", 0);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie_frame(movie), 0);  // never started
    sSurface no_data;                  // a surface without driver data cannot take a movie
    EXPECT_EQ(movie_start(movie, &no_data, 0, 0, 0, 32, 16, 0), 0);
    EXPECT_EQ(movie_frame(movie), 0);
    ASSERT_EQ(movie_start(movie, surface, 0, 0, 0, 32, 16, 0), 1);
    driver_slots.drv_free_surface_data(surface);
    EXPECT_EQ(movie_frame(movie), 0);
    EXPECT_STREQ(movie_last_message(), "Cannot lock movie surface [Video\\Movie]");
}

// The screen's own drawing surface takes movies through its DirectDraw surface.
TEST_F(SmackTest, PlaysIntoTheScreen)
{
    if (!have_program("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    const std::vector<std::string> expected = write_movie("--frames 2", 32, 16);
    movie = movie_open(path, "movie.smk", 0);
    ASSERT_NE(movie, nullptr);
    ASSERT_EQ(movie_start(movie, render_target, 0, 8, 8, 32, 16, 0), 1);
    ASSERT_EQ(movie_frame(movie), 1);
    EXPECT_EQ(differences(render_target, surface_pixels(render_target), 8, 8, 32, 16, expected[0]), 0);
}
}  // namespace
