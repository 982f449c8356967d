// The intro movies on the headless backend: a movie plays to its end centred on the screen, low-detail
// variants at twice their size, a key skips the rest, a missing movie is skipped, and the window's state
// and a quit message end the loop.
#include "game/shell/intromovie.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/app/framework.h"
#include "engine/app/mainwindow.h"
#include "engine/input/keyboard.h"
#include "game/shell/gamehooks.h"
#include "game/utils/setpaths.h"
#include "graphics/movie/movie_fixture.h"
#include "graphics/movie/smack.h"
#include "platform/core/clock.h"
#include "platform/core/vfs.h"
#include "platform/win32/input.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/window.h"

namespace fs = std::filesystem;

namespace {
constexpr int SCREEN_W = 64;
constexpr int SCREEN_H = 48;
constexpr int INTRO_FRAME_MS = 100;
constexpr int INTRO_FRAMES = 10;

// Characters reach the keyboard queue and the window can be deactivated, as through the game's window.
LRESULT movie_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_CHAR)
        keyboard_window_message(message, wparam, lparam);
    if (message == WM_ACTIVATEAPP && wparam == 0)
        app_active = 0;
    return DefWindowProcA(window, message, wparam, lparam);
}

class IntroMovieTest : public MovieTest {
protected:
    void SetUp() override
    {
        MovieTest::SetUp();
        SetWindowLongA(main_hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(movie_window_proc));
        ShowWindow(main_hwnd, SW_SHOW);  // the active window takes the keys
        fs::create_directories(temp / "video" / "intro");
        fs::create_directories(temp / "video" / "news");
        video_root = fileio_define_root((vfs_windows_path((temp / "video").c_str()) + "\\").c_str(), nullptr);
        ASSERT_NE(video_root, nullptr);
        aux_video_root = nullptr;
        app_active = 1;
        app_suspended = app_menu_mode = app_quit = 0;
        movie_high_detail = 0;
        kbd_flush_chars();
        black = packed(render_target, BLACK_RGB);
        fill(WHITE);
    }
    void TearDown() override
    {
        video_root = aux_video_root = nullptr;  // freed with the file layer
        app_active = app_quit = movie_high_detail = 0;
        kbd_flush_chars();
        headless_queue_reset();
        headless_input_reset();
        MovieTest::TearDown();
    }

    void write(const std::string& folder, const std::string& name, int width = 16, int height = 12)
    {
        run_writer("make_smk.py", "video/" + folder + "/" + name,
                   "--width " + std::to_string(width) + " --height " + std::to_string(height) + " --frames " +
                       std::to_string(INTRO_FRAMES) + " --rate " + std::to_string(INTRO_FRAME_MS));
    }
    void fill(uint16_t value) { fill_surface(render_target, value); }
    // The virtual milliseconds that a movie call took.
    DWORD play(int32_t number, int32_t skippable = 1)
    {
        const DWORD start = GetTickCount();
        play_intro_movie(number, skippable);
        return GetTickCount() - start;
    }
    // Counts the screen's pixels inside and outside a rectangle that are black.
    void count_black(int x, int y, int w, int h, int* inside, int* outside)
    {
        const std::vector<uint16_t> pixels = target_pixels();
        *inside = *outside = 0;
        for (int row = 0; row < SCREEN_H; ++row)
            for (int column = 0; column < SCREEN_W; ++column) {
                const bool in = column >= x && column < x + w && row >= y && row < y + h;
                if (pixels[static_cast<size_t>(row) * render_target->width + column] == black)
                    ++(in ? *inside : *outside);
            }
    }

    static constexpr uint8_t BLACK_RGB[3] = {0, 0, 0};
    static constexpr uint16_t WHITE = 0xFFFF;
    uint16_t black = 0;
};

TEST_F(IntroMovieTest, AMoviePlaysToItsEndCentredOnABlackScreen)
{
    write("intro", "Quavrel.smk", 16, 12);
    const DWORD took = play(0);
    EXPECT_GE(took, static_cast<DWORD>((INTRO_FRAMES - 1) * INTRO_FRAME_MS)) << "every frame waited for its time";
    EXPECT_LT(took, static_cast<DWORD>((INTRO_FRAMES + 2) * INTRO_FRAME_MS));
    int inside = 0, outside = 0;
    count_black(24, 18, 16, 12, &inside, &outside);
    EXPECT_EQ(outside, SCREEN_W * SCREEN_H - 16 * 12) << "the screen around the movie is cleared";
    EXPECT_LT(inside, 16 * 12) << "the movie's pictures are on the screen";
    EXPECT_EQ(app_quit, 0);
    EXPECT_EQ(fileio_open_file_count(), 0);
}

TEST_F(IntroMovieTest, LowDetailVariantsFillTwiceTheirSizeAndHighDetailTakesTheFullMovie)
{
    write("intro", "logo320.smk", 16, 12);
    write("news", "alien320.smk", 16, 12);
    for (const int32_t number : {2, 4}) {
        fill(WHITE);
        play(number);
        int inside = 0, outside = 0;
        count_black(16, 12, 32, 24, &inside, &outside);
        EXPECT_EQ(outside, SCREEN_W * SCREEN_H - 32 * 24) << number;
        EXPECT_LT(inside, 32 * 24) << number;
    }
    // With high detail "logo.smk" is asked for, and there is none: nothing is shown.
    movie_high_detail = 1;
    fill(WHITE);
    EXPECT_EQ(play(2), 0u);
    EXPECT_EQ(target_pixel(0, 0), WHITE);
}

TEST_F(IntroMovieTest, AMissingMovieOrNumberIsSkippedWithoutTouchingTheScreen)
{
    for (const int32_t number : {1, 3, -1, 5}) {
        EXPECT_EQ(play(number), 0u) << number;
        EXPECT_EQ(target_pixel(0, 0), WHITE) << number;
    }
    EXPECT_EQ(fileio_open_file_count(), 0);
}

// A movie file that is empty or damaged is named on the error output and skipped like a missing one:
// the screen is not touched and the game goes on.
TEST_F(IntroMovieTest, ADamagedMovieIsNamedAndSkipped)
{
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"empty", ""},
                 {"random bytes", std::string("\x93\xfe\x01SMK2 \x7f\x10\x88 not a movie at all\n")},
                 {"a header without its movie", std::string("SMK2") + std::string(100, '\x01')}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file_bytes(temp / "video" / "intro" / "Quavrel.smk", c.bytes);
        testing::internal::CaptureStderr();
        EXPECT_EQ(play(0), 0u);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "drov: Quavrel.smk: cannot be decoded (empty, damaged or no Smacker movie): not played\n");
        EXPECT_EQ(target_pixel(0, 0), WHITE);
        EXPECT_EQ(app_quit, 0);
        EXPECT_EQ(fileio_open_file_count(), 0);
    }
}

// A movie that is not there leaves one line naming it and the folder it was looked for in; one that
// cannot be opened is named once, also when both video roots are the same folder (as by default).
TEST_F(IntroMovieTest, AMissingOrUnopenableMovieIsNamedOnce)
{
    aux_video_root = fileio_define_root((vfs_windows_path((temp / "video").c_str()) + "\\").c_str(), nullptr);
    ASSERT_NE(aux_video_root, nullptr);
    const struct {
        const char* name;
        void (*place)(const fs::path& file);
        std::string line;
    } cases[] = {
        {"missing", [](const fs::path&) {},
         "drov: Quavrel.smk: missing (looked for in " + (temp / "video" / "intro").string() +
             "): the movie is skipped\n"},
        {"a folder in its place", [](const fs::path& file) { fs::create_directories(file); },
         "drov: " + (temp / "video" / "intro" / "Quavrel.smk").string() + ": a folder, not a file: not opened\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = temp / "video" / "intro" / "Quavrel.smk";
        fs::remove_all(file);
        c.place(file);
        testing::internal::CaptureStderr();
        EXPECT_EQ(play(0), 0u);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        EXPECT_EQ(target_pixel(0, 0), WHITE);
        fs::remove_all(file);
    }
    testing::internal::CaptureStderr();
    fs::remove_all(temp / "video" / "news");
    EXPECT_EQ(play(4), 0u);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("drov: alien320.smk: missing (no folder \"news\""),
              std::string::npos);
}

TEST_F(IntroMovieTest, AMovieIsFoundOnTheAuxiliaryVideoRootToo)
{
    fs::create_directories(temp / "aux" / "intro");
    run_writer("make_smk.py", "aux/intro/Vok.smk",
               "--width 16 --height 12 --frames " + std::to_string(INTRO_FRAMES) + " --rate " +
                   std::to_string(INTRO_FRAME_MS));
    EXPECT_EQ(play(1), 0u) << "not on the video root";
    aux_video_root = fileio_define_root((vfs_windows_path((temp / "aux").c_str()) + "\\").c_str(), nullptr);
    ASSERT_NE(aux_video_root, nullptr);
    EXPECT_GE(play(1), static_cast<DWORD>((INTRO_FRAMES - 1) * INTRO_FRAME_MS));
}

TEST_F(IntroMovieTest, AKeySkipsTheRestOnlyWhenSkippableAndKeysFromBeforeAreDropped)
{
    write("intro", "Vok.smk");
    const DWORD full = static_cast<DWORD>((INTRO_FRAMES - 1) * INTRO_FRAME_MS);
    // A key typed before the movie starts does not skip it.
    headless_script_char(GetTickCount(), 'a');
    dispatch_pending_messages();
    ASSERT_EQ(kbd_get_char(), 'a');
    headless_script_char(GetTickCount(), 'b');
    dispatch_pending_messages();
    EXPECT_GE(play(1), full);

    const DWORD at = 3 * INTRO_FRAME_MS;
    headless_script_char(GetTickCount() + at, 27);
    const DWORD skipped = play(1);
    EXPECT_GE(skipped, at);
    EXPECT_LT(skipped, full) << "the key ended the movie";
    EXPECT_EQ(kbd_get_char(), -1) << "the queue is flushed";

    headless_script_char(GetTickCount() + at, ' ');
    EXPECT_GE(play(1, 0), full) << "without the flag keys do not skip";
}

TEST_F(IntroMovieTest, AnInactiveWindowOrAQuitMessageEndsTheMovie)
{
    write("intro", "intro320.smk");
    app_suspended = 1;
    EXPECT_LT(play(3), static_cast<DWORD>(INTRO_FRAME_MS));
    app_suspended = 0;

    PostMessageA(main_hwnd, WM_ACTIVATEAPP, 0, 0);
    EXPECT_LT(play(3), static_cast<DWORD>(INTRO_FRAME_MS));
    EXPECT_EQ(app_active, 0);
    EXPECT_EQ(app_quit, 0);
    app_active = 1;

    PostQuitMessage(0);
    EXPECT_LT(play(3), static_cast<DWORD>(INTRO_FRAME_MS));
    EXPECT_EQ(app_quit, 1) << "the main loop ends after the movie";
    EXPECT_EQ(fileio_open_file_count(), 0);
}
}  // namespace
