// Headless runs of the framework: start-up and shut-down order, the quiet exits, the main-loop pass,
// how the loop ends, the graphics retry, the splash window, the stop hook and frame functions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/files/fileio.h"
#include "engine/base/frameclock.h"
#include "engine/base/framefunc.h"
#include "engine/app/mainwindow.h"
#include "engine/app/splash.h"
#include "engine/base/stop.h"
#include "engine/app/framework_fixture.h"
#include "platform/core/clock.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/window.h"
#include "test_support.h"

namespace {
// Drives whole framework runs through WinMain and checks the order of the log, the exit code and
// the state left behind, then tests the list of frame functions on its own. A typical run test
// assigns test_registration, whose lambda installs the hooks. It then calls run, and one of those
// hooks ends the loop by setting app_quit. Time comes from the headless clock, so scripted
// messages and sleeps happen at exact moments. Hooks cannot capture locals, so they share these
// counters and static variables with the test.
int frames = 0;
int idles = 0;
int quit_after = 0;  // the frame or idle hook sets app_quit on this call; 0: never

void counting_frame()
{
    log_call("frame");
    // Counts before comparing, so quit_after = 1 ends the loop in the first call. The count is at
    // least 1 here, which is why 0 never matches.
    if (++frames == quit_after)
        app_quit = 1;
}

void counting_idle()
{
    // Uses its own counter but the same quit_after as the frame hook. With both installed,
    // whichever reaches the number first ends the run.
    log_call("idle");
    if (++idles == quit_after)
        app_quit = 1;
}

class FrameworkRun : public FrameworkTest {
protected:
    void SetUp() override
    {
        // The base set-up must run first, as it resets the framework and installs the seams that
        // the run needs.
        FrameworkTest::SetUp();
        frames = 0;
        idles = 0;
        quit_after = 0;
    }
};

TEST_F(FrameworkRun, StartUpAndShutDownRunInTheirOrder)
{
    // The plus sign turns the lambda into a plain function pointer, the type of test_registration.
    test_registration = +[] {
        log_call("register");
        record_lifetime_hooks();
        // Replaces the init hook that record_lifetime_hooks has just installed. The entry tells
        // whether program_path was set at that moment, which shows that the file layer is up
        // during both init and tidy.
        app_hooks.init_hook = [] { log_call(program_path ? "init with paths" : "init without paths"); };
        app_hooks.tidy_hook = [] { log_call(program_path ? "tidy with paths" : "tidy without paths"); };
        app_hooks.config_hook = [](ScreenConfig*) { log_call("config"); };
        app_hooks.frame_hook = counting_frame;
        return 1;
    };
    quit_after = 1;
    EXPECT_EQ(run(), 0);
    // The full sequence is compared, so an added, missing or moved call fails the test. The clip
    // rectangle keeps 4 pixels free on each side of 640x480: 640 - 5 = 635 and 480 - 5 = 475 are
    // the last columns and rows inside.
    const std::vector<std::string> expected = {"register",
                                               "devio_init",
                                               "image_buffers_alloc",
                                               "devio_setup",
                                               "init with paths",
                                               "gfx_register_renderers",
                                               "config",
                                               "gfx_setup_screen",
                                               "clear_screen_buffers",
                                               "clear_screen_buffers",
                                               "clip 4 4 635 475",
                                               "setup_shape",
                                               "setup_world",
                                               "start",
                                               "devio_update",
                                               "frame",
                                               "end",
                                               "gfx_tidy_screen",
                                               "tidy with paths",
                                               "devio_tidyup",
                                               "image_buffers_free"};
    EXPECT_EQ(framework_log, expected);
    EXPECT_EQ(program_path, nullptr);  // the file layer was tidied after the tidy hook
    // The main window's class carries the application title, so searching by that name shows
    // whether the window outlived the run.
    EXPECT_FALSE(IsWindow(FindWindowA("Teko Application Framework", nullptr)));
    EXPECT_EQ(app_running, 0);
}

// The three quiet ends of start-up: exit code 0 and no engine module set up.
TEST_F(FrameworkRun, QuietExitsEndBeforeAnyModuleIsSetUp)
{
    struct Case {
        const char* name;
        int (*registration)();
        const char* command_line;
    };
    // None of these registrations writes to the log itself, and two of them install the lifetime
    // hooks. Any entry after the run therefore comes from a seam or hook that should not have been
    // reached.
    const Case cases[] = {
        {"registration refuses", +[] { return 0; }, ""},
        {"an option hook ends parsing",
         +[] {
             app_hooks.option_hook = [](const char*) { return 0; };
             record_lifetime_hooks();
             return 1;
         },
         "-anf"},
        {"an argument hook ends parsing",
         +[] {
             app_hooks.argument_hook = [](const char*) { return 0; };
             record_lifetime_hooks();
             return 1;
         },
         "word"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        framework_log.clear();
        test_registration = c.registration;
        EXPECT_EQ(run(c.command_line), 0);
        EXPECT_TRUE(framework_log.empty());
        // Clears the hooks of this case before the next. The seams are then installed again so
        // that the next run is recorded too.
        app_reset_for_tests();
        record_seams();
    }
}

LRESULT plain_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcA(window, message, wparam, lparam);
}

TEST_F(FrameworkRun, ASecondInstanceRestoresAndRaisesTheFirstSaysWhyAndEndsWithZero)
{
    WNDCLASSEXA window_class = {};
    // RegisterClassExA requires the structure's size in this field.
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = plain_proc;
    // Plays the part of the running first instance. Its class name must equal the title that the
    // registration sets below, since that is how the framework finds it.
    window_class.lpszClassName = "Drovanthe";
    ASSERT_NE(RegisterClassExA(&window_class), 0);
    HWND const first = CreateWindowExA(0, "Drovanthe", "Drovanthe", WS_OVERLAPPEDWINDOW, 0, 0, 64, 48, nullptr, nullptr,
                                       nullptr, nullptr);
    // Starts minimised, so that the later IsIconic check can tell whether the window was really
    // restored.
    ShowWindow(first, SW_MINIMIZE);
    test_registration = +[] {
        std::snprintf(app_hooks.app_title, APP_TITLE_SIZE, "%s", "Drovanthe");
        record_lifetime_hooks();
        return 1;
    };
    // Capturing must begin before the run, because the message is written to stderr while WinMain
    // is still working.
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Drovanthe is already running on this desktop: its window was brought to the front.\n");
    EXPECT_TRUE(framework_log.empty());
    EXPECT_FALSE(IsIconic(first));
    EXPECT_EQ(GetActiveWindow(), first);
}

TEST_F(FrameworkRun, QuitSetByStartHookSkipsTheLoopButEndHookRuns)
{
    test_registration = +[] {
        record_lifetime_hooks();
        // Assigned after record_lifetime_hooks, which would otherwise put back the plain recording
        // version and leave app_quit unset.
        app_hooks.start_hook = [] {
            log_call("start");
            app_quit = 1;
        };
        app_hooks.idle_hook = counting_idle;
        app_hooks.frame_hook = counting_frame;
        return 1;
    };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(count_in_log("end"), 1);
    // Input is not updated either, so the loop body was not entered even once.
    EXPECT_EQ(count_in_log("idle") + count_in_log("frame") + count_in_log("devio_update"), 0);
}

TEST_F(FrameworkRun, DestroyingTheMainWindowEndsTheLoopWithExitCodeZero)
{
    test_registration = +[] {
        record_lifetime_hooks();
        app_hooks.frame_hook = [] {
            log_call("frame");
            // The window goes away in the middle of a pass. That the count stays at 3 shows that
            // no further frame hook runs after it, and the end hook still gets its call.
            if (++frames == 3)
                DestroyWindow(main_hwnd);
        };
        return 1;
    };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(count_in_log("frame"), 3);
    EXPECT_EQ(count_in_log("end"), 1);
    EXPECT_EQ(main_hwnd, nullptr);
}

TEST_F(FrameworkRun, TheCodeOfTheQuitMessageBecomesTheExitCode)
{
    test_registration = +[] {
        // Leaves app_quit alone: the loop ends through the posted quit message, and the 42 carried
        // by that message is what WinMain returns.
        app_hooks.frame_hook = [] { PostQuitMessage(42); };
        return 1;
    };
    EXPECT_EQ(run(), 42);
}

TEST_F(FrameworkRun, TheCloseButtonAloneDoesNotEndTheLoop)
{
    test_registration = +[] {
        record_lifetime_hooks();
        // Only notes the message. The window must survive it, which the end hook checks by testing
        // main_hwnd.
        app_hooks.message_hook = [](UINT message, WPARAM, LPARAM) {
            if (message == WM_CLOSE)
                log_call("close seen");
        };
        app_hooks.frame_hook = [] {
            ++frames;
            if (GetTickCount() >= 2000)  // well after the close
                app_quit = 1;
            // Moves the headless clock on by 10 ms per frame, so the run gets from 1000 ms past
            // the close at 1200 to the limit at 2000.
            Sleep(10);
        };
        app_hooks.end_hook = [] { log_call(IsWindow(main_hwnd) ? "end with window" : "end without window"); };
        return 1;
    };
    headless_script_message(1200, WM_CLOSE, 0, 0);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(count_in_log("close seen"), 1);
    EXPECT_EQ(count_in_log("end with window"), 1);
    // About 20 frames fit before the close at 1200 ms, so more than 50 means that the loop went on
    // well beyond it.
    EXPECT_GT(frames, 50);
}

TEST_F(FrameworkRun, WithoutIdleAndFrameHooksTheLoopSleepsInWaitMessage)
{
    test_registration = +[] { return 1; };
    // The one message in the script lies four seconds ahead. With nothing to call, the loop can
    // reach it only by waiting, which takes the clock to 5000.
    headless_script_message(5000, WM_USER, 0, 0);
    // The registration has no way to quit, so the run ends with the code that the headless queue
    // gives once it has nothing left to deliver.
    EXPECT_EQ(run(), HEADLESS_STARVED_QUIT_CODE);
    EXPECT_GE(headless_wait_count(), 2);  // woke for the message, then waited again until nothing was left
    EXPECT_GE(GetTickCount(), 5000u);
}

TEST_F(FrameworkRun, WithAnIdleHookButNoFrameHookTheLoopRunsWithoutWaiting)
{
    test_registration = +[] {
        app_hooks.idle_hook = counting_idle;
        return 1;
    };
    quit_after = 20;
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(idles, 20);
    EXPECT_EQ(headless_wait_count(), 0);
    // The idle hook comes before the input update in a pass, so the twentieth call sets app_quit
    // and that pass stops short: 20 idles, 19 updates.
    EXPECT_EQ(count_in_log("devio_update"), 19);  // not in the pass that set app_quit
}

TEST_F(FrameworkRun, WhileTheDriverCannotDrawInputIsUpdatedButFrameHookIsNotCalled)
{
    // Set before run and kept by it, so the driver counts as unable to draw from the first pass to
    // the last.
    app_seams.drv_drawable = [] { return 0; };
    test_registration = +[] {
        app_hooks.idle_hook = counting_idle;
        app_hooks.frame_hook = counting_frame;
        return 1;
    };
    // Only the idle hook can reach this number, because the frame hook is expected not to run at
    // all.
    quit_after = 5;
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(count_in_log("devio_update"), 4);  // not in the pass that set app_quit
    EXPECT_EQ(count_in_log("frame"), 0);
}

// Alt+Tab away and back: the clock is paused throughout, each hook runs once, and the screen is
// restored before the next frame hook; while inactive the loop only waits.
TEST_F(FrameworkRun, DeactivationPausesTheClockAndTheScreenIsRestoredBeforeTheNextFrame)
{
    // The pitch of 16 is twice the 8 bytes of a row, so a save or restore that ignored it would
    // miss the second row, where the watched pixel lies.
    install_fake_render_target(4, 2, 16);
    test_registration = +[] {
        app_hooks.deactivate_hook = [] { log_call("deactivate"); };
        app_hooks.activate_hook = [] { log_call("activate"); };
        app_hooks.frame_hook = [] {
            const uint32_t now = GetTickCount();
            // The limits are exclusive, so a frame at exactly 1500 or 3000 ms, where the
            // activation changes, is not counted as a fault.
            if (now > 1500 && now < 3000)
                log_call("frame while away");
            // The first frame is exempt, because the target starts as zeros and the mark is
            // written further down in this hook.
            if (fake_pixel(3, 1) != 0x1234 && frames > 0)
                log_call("frame without the screen");
            set_fake_pixel(3, 1, 0x1234);
            ++frames;
            if (now >= 4000)
                app_quit = 1;
            Sleep(10);
        };
        return 1;
    };
    headless_script_activation(1500, false, false);
    // Overwrites the mark while the application is away. If the framework did not put the saved
    // picture back, the first frame after 3000 ms would find 0xdead.
    headless_script_call(
        2000, [](void*) { set_fake_pixel(3, 1, 0xdead); }, nullptr);  // the screen is lost
    headless_script_activation(3000, true, false);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(count_in_log("deactivate"), 1);
    EXPECT_EQ(count_in_log("activate"), 1);
    EXPECT_EQ(count_in_log("frame while away"), 0);
    EXPECT_EQ(count_in_log("frame without the screen"), 0);
    EXPECT_EQ(count_in_log("drv_pause 1"), 1);
    EXPECT_EQ(count_in_log("drv_pause 0"), 1);
    // The 1.5 s of play count (game ticks are hundredths), the 1.5 s spent away do not.
    EXPECT_LT(game_ticks, 200u);
    // Play lasts from 1000 to 1500 ms and from 3000 to 4000 ms, about 150 ticks. Counting the
    // absence as well would give about 300, and the lower limit catches a clock that stays paused
    // after the return.
    EXPECT_GT(game_ticks, 130u);
}

TEST_F(FrameworkRun, AFailingGraphicsSetUpIsRetriedWhileTheRetryHookAsks)
{
    static int failures_left;
    static int retries;
    // Set here and not only in the declaration, because static variables keep their values if the
    // test is repeated in the same process.
    failures_left = 2;
    retries = 0;
    // Tests the old value and then lowers it: 2 and 1 fail, 0 succeeds, so set-up is tried three
    // times with two retries between. This replaces the recording seam, so these calls leave no
    // log entry.
    app_seams.gfx_setup_screen = [](ScreenConfig*) { return failures_left-- > 0 ? 0 : 1; };
    test_registration = +[] {
        app_hooks.retry_hook = [](ScreenConfig* config) {
            ++retries;
            // Changes the configuration between attempts. The clip rectangle below ends at 320 - 5
            // = 315, which proves that the changed width was used, while the height keeps its 480.
            config->width = 320;
            return 1;
        };
        app_hooks.start_hook = [] { app_quit = 1; };
        return 1;
    };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(retries, 2);
    EXPECT_EQ(count_in_log("clip 4 4 315 475"), 1);
}

TEST_F(FrameworkRun, AGraphicsSetUpThatCannotBeRetriedIsFatalAndTheWindowsAreGone)
{
    app_seams.gfx_setup_screen = [](ScreenConfig*) { return 0; };
    test_registration = +[] {
        // A result of 0 declines another attempt, which turns the failed set-up into a fatal stop.
        app_hooks.retry_hook = [](ScreenConfig*) { return 0; };
        return 1;
    };
    // Begins at a value other than the expected 1, so the check below fails if no exit code is
    // delivered.
    int code = -1;
    const std::string text = expect_exit([this] { run(); }, &code);
    EXPECT_EQ(text,
              "Unable to initialise graphics system,\nplease check system configuration and ensure\n"
              "that the latest version of Direct X and drivers\nhave been installed.\n");
    EXPECT_EQ(code, 1);
}

TEST_F(FrameworkRun, AStopWhileRunningTidiesTheScreenAndDestroysTheWindowsFirst)
{
    static HWND window;
    test_registration = +[] {
        app_hooks.frame_hook = [] {
            // Kept in a static variable because the check needs the handle after the stop, when
            // main_hwnd may no longer hold it.
            window = main_hwnd;
            stop("Broken %d", 7);
        };
        return 1;
    };
    const std::string text = expect_exit([this] { run(); });
    EXPECT_EQ(text, "Broken 7");
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(app_running, 0);
    EXPECT_EQ(count_in_log("gfx_tidy_screen"), 1);
}

TEST_F(FrameworkRun, TheSplashWindowShowsDuringStartUpUnlessFFIsGiven)
{
    static HWND splash_during_init;
    static RECT splash_rect;
    // The same run is made twice, first with the splash window and then with -FF, which suppresses
    // it.
    for (const char* line : {"", "-FF"}) {
        SCOPED_TRACE(line);
        // Removes what the previous round left, such as its hooks, and the recording seams then
        // have to be installed again.
        app_reset_for_tests();
        record_seams();
        // Clears the handle of the round before, so that the null check for -FF does not see an
        // old window.
        splash_during_init = nullptr;
        test_registration = +[] {
            app_hooks.init_hook = [] {
                splash_during_init = splash_window();
                GetWindowRect(splash_during_init, &splash_rect);
            };
            app_hooks.start_hook = [] {
                // By the start hook the splash window must be gone, with or without the option. An
                // entry is written only if it is still there.
                if (splash_window())
                    log_call("splash still there");
                app_quit = 1;
            };
            return 1;
        };
        EXPECT_EQ(run(line), 0);
        if (*line) {
            EXPECT_EQ(splash_during_init, nullptr);
        } else {
            ASSERT_NE(splash_during_init, nullptr);
            EXPECT_EQ(splash_rect.right - splash_rect.left, 320);
            EXPECT_EQ(splash_rect.bottom - splash_rect.top, 240);
            // Centred on a screen 1024 wide: (1024 - 320) / 2 = 352.
            EXPECT_EQ(splash_rect.left, (1024 - 320) / 2);
        }
        EXPECT_EQ(count_in_log("splash still there"), 0);
    }
}

// ---- frame functions ----

std::vector<std::string> frame_function_runs;

// The data must be a zero-terminated string, as it becomes the label of the entry. Elapsed is in
// ticks, or in passes for entries that count passes.
void record_run(void* data, uint32_t elapsed)
{
    frame_function_runs.push_back(std::string(static_cast<const char*>(data)) + " " + std::to_string(elapsed));
}

class FrameFunctions : public testing::Test {
protected:
    // Works without the framework: list, log and frame clock are reset here so that ticks and
    // passes start alike in each test.
    void SetUp() override
    {
        frame_functions_reset_for_tests();
        frame_function_runs.clear();
        reset_frame_clock();
        ASSERT_EQ(setup_frame_functions(), 1);
        ASSERT_EQ(setup_frame_functions(), 1);  // a second set-up keeps the list
    }
    void TearDown() override { frame_functions_reset_for_tests(); }
    // One pass: the clock advances by 10 ms (one tick), then the due functions run.
    void pass()
    {
        // The order matters: the clock has to move and be read before the update, since that is
        // when entries are compared with the current tick.
        Sleep(10);
        tick_frame_clock();
        update_frame_functions();
    }
};

TEST_F(FrameFunctions, PeriodZeroRunsOnEveryPassOnceDue)
{
    // Due two ticks ahead, so the first of the four passes skips it. The second run reports 2,
    // counted from when the entry was added, and the last two report 1 each.
    add_frame_function(record_run, const_cast<char*>("a"), 0, 0, game_ticks + 2);
    for (int i = 0; i < 4; ++i)
        pass();
    EXPECT_EQ(frame_function_runs, (std::vector<std::string>{"a 2", "a 1", "a 1"}));
}

TEST_F(FrameFunctions, ARunOnceEntryIsRemovedAfterItsFirstRun)
{
    // Both entries are due at 0, so they run in the first pass, in the order they were added.
    // Removing the first must not make the update skip the one behind it.
    add_frame_function(record_run, const_cast<char*>("once"), 0, FRAME_FUNCTION_RUN_ONCE, 0);
    add_frame_function(record_run, const_cast<char*>("always"), 0, 0, 0);
    pass();
    pass();
    EXPECT_EQ(frame_function_runs, (std::vector<std::string>{"once 1", "always 1", "always 1"}));
}

TEST_F(FrameFunctions, PassCountingEntriesFollowFrameCountAndLatenessIsNotCaughtUp)
{
    // The period and the first due time are both counted in passes here: first at pass 1, then
    // every 3 passes.
    add_frame_function(record_run, const_cast<char*>("p"), 3, FRAME_FUNCTION_COUNT_PASSES, 1);
    for (int i = 0; i < 7; ++i)
        pass();
    // Due at passes 1, 4 and 7.
    EXPECT_EQ(frame_function_runs, (std::vector<std::string>{"p 1", "p 3", "p 3"}));
    // Empties only the record. The entry "p" stays in the list and may still run, which is why the
    // final check counts just the lines that begin with "late".
    frame_function_runs.clear();
    // Due at once with a period of 5 ticks. Catching up on the 20 ticks that follow would take
    // several runs, but one is expected, and the next pass comes just 1 tick later, too early for
    // another.
    add_frame_function(record_run, const_cast<char*>("late"), 5, 0, game_ticks);
    Sleep(200);  // a long frame: 20 ticks late for nothing, but only one run
    tick_frame_clock();
    update_frame_functions();
    pass();
    ASSERT_FALSE(frame_function_runs.empty());
    EXPECT_EQ(std::count_if(frame_function_runs.begin(), frame_function_runs.end(),
                            [](const std::string& s) { return s.rfind("late", 0) == 0; }),
              1);
}

TEST_F(FrameFunctions, UpdateWithoutSetUpDoesNothing)
{
    // Undoes the set-up made by the fixture. Without it, an update must return quietly and an add
    // must report failure with null.
    frame_functions_reset_for_tests();
    update_frame_functions();
    EXPECT_EQ(add_frame_function(record_run, nullptr, 0, 0, 0), nullptr);
}
}  // namespace
