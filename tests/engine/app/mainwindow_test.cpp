// The main window procedure on the headless backend: suspend and resume through activation, menu loops
// and characters; swallowed messages; painting; and the screen snapshot with its 5-5-5 bitmap.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/frameclock.h"
#include "engine/app/mainwindow.h"
#include "engine/base/memory.h"
#include "engine/app/snapshot.h"
#include "engine/app/splash.h"
#include "engine/app/framework_fixture.h"
#include "platform/win32/gdi.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/window.h"

namespace {
// Drives the main window procedure with messages sent straight to it on the headless backend, then
// checks the globals and a text log that hooks write to. The fixture creates a real headless
// window and marks the main loop as running, so suspending, resuming and key messages reach the
// hooks. The later tests put a fake render target behind the window and follow a screen snapshot
// from being taken, through suspension or directly, to being restored or dropped. Window, clock
// and hooks are global state, so the fixture sets them up before each test and unwinds them after
// it.
class MainWindow : public FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        setup_memory();
        reset_frame_clock();
        app_hooks.deactivate_hook = [] { log_call("deactivate"); };
        app_hooks.activate_hook = [] { log_call("activate"); };
        app_hooks.message_hook = [](UINT message, WPARAM wparam, LPARAM) {
            log_call("message " + std::to_string(message) + " " + std::to_string(wparam));
        };
        app_hooks.alt_enter_hook = [] { log_call("alt enter"); };
        // The hooks are in place before the window exists. Creation already activates the window,
        // so app_running is set and the log emptied only afterwards: a test then sees just the
        // entries its own messages cause.
        ASSERT_EQ(create_main_window(nullptr, SW_SHOWNORMAL), 1);
        app_running = 1;
        framework_log.clear();
    }
    void TearDown() override
    {
        destroy_main_window(nullptr);
        // A test may end while suspended, with the clock still paused. Each call with 0 takes one
        // level off the global depth, so the loop repeats until the next test would start with a
        // running clock.
        while (clock_pause_depth)
            pause_frame_clock(0);
        FrameworkTest::TearDown();
    }
    void send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) { SendMessageA(main_hwnd, message, wparam, lparam); }
};

TEST_F(MainWindow, CreationActivatesAndPlacesTheClientAreaCentred)
{
    EXPECT_EQ(app_active, 1);
    EXPECT_EQ(suspend_depth, 0);
    EXPECT_EQ(GetActiveWindow(), main_hwnd);
    // The expected corner follows from a 1024 x 768 screen and a 640 x 480 client area: left is
    // 384 / 2 = 192 and top is 288 / 2 = 144.
    EXPECT_EQ(client_screen_rect.left, (1024 - 640) / 2);
    EXPECT_EQ(client_screen_rect.top, (768 - 480) / 2);
    EXPECT_EQ(client_screen_rect.right - client_screen_rect.left, 640);
    EXPECT_EQ(client_screen_rect.bottom - client_screen_rect.top, 480);
}

// Each row: messages sent in order, then the state expected.
struct SuspendCase {
    const char* name;
    std::vector<std::pair<UINT, WPARAM>> messages;
    int32_t depth;
    int32_t suspended;
    // Compared with cursor_hidden, which is 1 while the application is active and 0 while it is
    // suspended, so it runs opposite to the suspended column.
    int32_t cursor;
    uint32_t pause_depth;
    // Counts of whole log entries. The first row expects one "deactivate" and no "activate",
    // although the second word is contained in the first, so a substring match would not do.
    int deactivations;
    int activations;
};

TEST_F(MainWindow, SuspendAndResumeNestAcrossActivationMenuLoopsAndCharacters)
{
    // The hooks mark the outermost change only. In the menu loop row the window goes inactive
    // while the menu is open; leaving the menu still leaves depth 1, with one "deactivate" logged
    // and no "activate". The row after it adds the activation, which brings the depth to 0 and
    // logs the single "activate".
    const SuspendCase cases[] = {
        {"deactivate", {{WM_ACTIVATE, WA_INACTIVE}}, 1, 1, 0, 1, 1, 0},
        {"deactivate then activate", {{WM_ACTIVATE, WA_INACTIVE}, {WM_ACTIVATE, WA_ACTIVE}}, 0, 0, 1, 0, 1, 1},
        {"activation while minimised counts as inactive", {{WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1)}}, 1, 1, 0, 1, 1, 0},
        {"deactivation inside a menu loop",
         {{WM_ENTERMENULOOP, 0}, {WM_ACTIVATE, WA_INACTIVE}, {WM_EXITMENULOOP, 0}},
         1,
         1,
         0,
         1,
         1,
         0},
        {"menu loop and deactivation both ended",
         {{WM_ENTERMENULOOP, 0}, {WM_ACTIVATE, WA_INACTIVE}, {WM_EXITMENULOOP, 0}, {WM_ACTIVATE, WA_CLICKACTIVE}},
         0,
         0,
         1,
         0,
         1,
         1},
        {"escape leaves the menu loop", {{WM_ENTERMENULOOP, 0}, {WM_CHAR, 27}}, 0, 0, 1, 0, 1, 1},
        {"a character reactivates", {{WM_ACTIVATE, WA_INACTIVE}, {WM_CHAR, 'a'}}, 0, 0, 1, 0, 1, 1},
        {"a NUL character does not deactivate", {{WM_CHAR, 0}}, 0, 0, 1, 0, 0, 0},
    };
    for (const SuspendCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each row, since the hook counts below are per row and the messages that
        // restore the active state also write to the log.
        framework_log.clear();
        for (const auto& [message, wparam] : c.messages)
            send(message, wparam);
        EXPECT_EQ(suspend_depth, c.depth);
        EXPECT_EQ(app_suspended, c.suspended);
        EXPECT_EQ(cursor_hidden, c.cursor);
        EXPECT_EQ(clock_pause_depth, c.pause_depth);
        EXPECT_EQ(count_in_log("deactivate"), c.deactivations);
        EXPECT_EQ(count_in_log("activate"), c.activations);
        // Back to active for the next row.
        send(WM_EXITMENULOOP);
        send(WM_ACTIVATE, WA_ACTIVE);
        // Rows that end active get an unmatched menu exit and a second activation here, and
        // neither may move the depth away from 0. The assertion ends the whole test, because a
        // leftover depth would falsify the rows that follow.
        ASSERT_EQ(suspend_depth, 0);
    }
}

TEST_F(MainWindow, ResumingAsksForTheScreenToBeRestored)
{
    // Cleared first so that only the messages below can set it. The request must come from the
    // resume, not from the suspension before it.
    screen_restore_pending = 0;
    send(WM_ACTIVATE, WA_INACTIVE);
    EXPECT_EQ(screen_restore_pending, 0);
    send(WM_ACTIVATE, WA_ACTIVE);
    EXPECT_EQ(screen_restore_pending, 1);
}

TEST_F(MainWindow, HooksOfSuspendAndAltEnterRunOnlyWhileTheLoopRuns)
{
    app_running = 0;
    send(WM_ACTIVATE, WA_INACTIVE);
    send(WM_ACTIVATE, WA_ACTIVE);
    send(WM_SYSKEYUP, VK_RETURN);
    // The log is not emptied in this test, so the later count of 1 covers both halves: nothing
    // while app_running was 0, then Enter but not Escape.
    EXPECT_EQ(count_in_log("deactivate") + count_in_log("activate") + count_in_log("alt enter"), 0);
    app_running = 1;
    send(WM_SYSKEYUP, VK_RETURN);
    send(WM_SYSKEYUP, VK_ESCAPE);
    EXPECT_EQ(count_in_log("alt enter"), 1);
}

TEST_F(MainWindow, CloseGoesToTheMessageHookAndIsSwallowed)
{
    send(WM_CLOSE);
    EXPECT_EQ(count_in_log("message 16 0"), 1);
    // The default handling of WM_CLOSE would destroy the window, so its survival shows that the
    // message went no further than the hook.
    EXPECT_TRUE(IsWindow(main_hwnd));
}

TEST_F(MainWindow, TaskListScreenSaverAndMonitorPowerAreSwallowed)
{
    // Windows uses the low four bits of a WM_SYSCOMMAND wparam itself, so a command can arrive as
    // SC_MONITORPOWER + 2. It must still be recognised, which a plain comparison of the whole
    // value would miss.
    for (WPARAM command : {SC_TASKLIST, SC_SCREENSAVE, SC_MONITORPOWER + 2, SC_CLOSE})
        send(WM_SYSCOMMAND, command);
    // Only SC_CLOSE reaches the default handling (and the message hook on the way).
    EXPECT_EQ(framework_log, (std::vector<std::string>{"message 274 " + std::to_string(SC_CLOSE)}));
}

TEST_F(MainWindow, DestroyingPostsQuitWithZeroAndForgetsTheWindow)
{
    // The handle is kept in a local because main_hwnd is null once DestroyWindow returns.
    HWND const window = main_hwnd;
    DestroyWindow(window);
    EXPECT_EQ(main_hwnd, nullptr);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 0u);
}

TEST_F(MainWindow, BeforeTheScreenIsUpTheBuiltInPictureFillsTheClientArea)
{
    InvalidateRect(main_hwnd, nullptr, TRUE);
    // UpdateWindow sends WM_PAINT at once for the invalidated area, so the pixels can be read
    // without running a message loop.
    UpdateWindow(main_hwnd);
    int width = 0, height = 0;
    const uint32_t* const image = headless_window_pixels(main_hwnd, &width, &height);
    ASSERT_NE(image, nullptr);
    const uint32_t* const picture = builtin_picture_pixels();
    // The client area is twice the picture's size: every picture pixel covers 2 x 2.
    EXPECT_EQ(image[0], picture[0]);
    // Client pixel (400, 300) lies in the 2 x 2 block of picture pixel (200, 150). The next check
    // pairs the last pixel of both images, so a wrong scale or a short last row shows up.
    EXPECT_EQ(image[(2 * 150) * width + 2 * 200], picture[150 * BUILTIN_PICTURE_WIDTH + 200]);
    EXPECT_EQ(image[(height - 1) * width + width - 1], picture[BUILTIN_PICTURE_WIDTH * BUILTIN_PICTURE_HEIGHT - 1]);
}

TEST_F(MainWindow, NoDefaultImageLeavesTheWindowUnpainted)
{
    app_hooks.no_default_image = 1;
    int width = 0, height = 0;
    // The marker colour is written directly into the window's own pixels. The invalidation then
    // passes FALSE, asking for no background erase, so a changed pixel could only come from the
    // paint handling.
    uint32_t* const image = const_cast<uint32_t*>(headless_window_pixels(main_hwnd, &width, &height));
    std::fill(image, image + width * height, 0x123456u);
    InvalidateRect(main_hwnd, nullptr, FALSE);
    UpdateWindow(main_hwnd);
    EXPECT_EQ(image[0], 0x123456u);
}

// ---- the screen snapshot ----

TEST_F(MainWindow, SuspendTakesASnapshotWhoseBitmapIs555AndBottomUp)
{
    // The arguments are width, height and pitch in bytes. A row of two 16-bit pixels fills 4 of
    // the 8 bytes, so the snapshot has to step by the pitch to find the second row.
    install_fake_render_target(2, 2, 8);
    set_fake_pixel(0, 0, 0xF800);  // red
    set_fake_pixel(1, 0, 0x07E0);  // green
    set_fake_pixel(0, 1, 0x001F);  // blue
    set_fake_pixel(1, 1, 0xFFFF);  // white
    // No snapshot function is called here: the suspension itself has to take it.
    send(WM_ACTIVATE, WA_INACTIVE);
    ASSERT_EQ(snapshot_exists(), 1);
    HBITMAP const bitmap = snapshot_bitmap();
    ASSERT_NE(bitmap, nullptr);
    // Paint the bitmap into a 2 x 2 32-bit bitmap to read it back in top-down order.
    void* bits = nullptr;
    BITMAPINFO info = {};
    // The negative height makes the readback bitmap top-down, so out[0] is the top left pixel
    // whichever way up the source is stored.
    info.bmiHeader = {40, 2, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HBITMAP const readback = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC const source = CreateCompatibleDC(nullptr);
    HDC const target = CreateCompatibleDC(nullptr);
    SelectObject(source, bitmap);
    SelectObject(target, readback);
    BitBlt(target, 0, 0, 2, 2, source, 0, 0, SRCCOPY);
    const uint32_t* const out = static_cast<const uint32_t*>(bits);
    // 5-bit channels widened back: 0xF8 -> 0xFF.
    EXPECT_EQ(out[0], 0xFF0000u);
    EXPECT_EQ(out[1], 0x00FF00u);
    EXPECT_EQ(out[2], 0x0000FFu);
    EXPECT_EQ(out[3], 0xFFFFFFu);
    // The device contexts go first, since a bitmap cannot be deleted while it is selected into
    // one.
    DeleteDC(source);
    DeleteDC(target);
    DeleteObject(readback);
    EXPECT_EQ(count_in_log("drv_pause 1"), 1);
}

TEST_F(MainWindow, RestoreCopiesTheSnapshotBackAlongTheLockPitch)
{
    install_fake_render_target(3, 2, 10);
    set_fake_pixel(2, 1, 0xABCD);
    // Three 16-bit pixels take 6 bytes, so bytes 6 to 9 of the 10-byte pitch are padding. Pixel
    // (2, 1) sits at byte 10 + 4 = 14; rows written without the pitch would put it at byte 10.
    fake_target.pixels[6] = 0x77;  // padding past the row: never touched
    ASSERT_EQ(take_screen_snapshot(), 1);
    set_fake_pixel(2, 1, 0);
    EXPECT_EQ(restore_screen_snapshot(), 1);
    EXPECT_EQ(fake_pixel(2, 1), 0xABCD);
    EXPECT_EQ(fake_target.pixels[6], 0x77);
    EXPECT_EQ(snapshot_exists(), 0);
}

TEST_F(MainWindow, ALockFailureKeepsTheSnapshotForTheNextTry)
{
    install_fake_render_target(2, 2, 4);
    set_fake_pixel(0, 0, 0x1111);
    ASSERT_EQ(take_screen_snapshot(), 1);
    // The refused second call must also leave the first snapshot alone: 0x1111 still comes back at
    // the end.
    EXPECT_EQ(take_screen_snapshot(), 0);  // one at a time
    set_fake_pixel(0, 0, 0);
    fake_target.lock_fails = true;
    EXPECT_EQ(restore_screen_snapshot(), 0);
    EXPECT_EQ(snapshot_exists(), 1);
    fake_target.lock_fails = false;
    EXPECT_EQ(restore_screen_snapshot(), 1);
    EXPECT_EQ(fake_pixel(0, 0), 0x1111);
}

// A screen of another shape drops the snapshot, even one of the same byte count (4 x 2 and 2 x 4):
// copying rows of the old width at the new pitch would write past the surface.
TEST_F(MainWindow, AScreenOfAnotherShapeDropsTheSnapshot)
{
    struct Case {
        const char* name;
        uint32_t width, height, format_word;
    };
    // The snapshot is taken at 4 x 2 with 16-bit pixels, 16 bytes. The first row is 16 bytes as
    // well, so comparing sizes alone would accept it; the last differs in the format word only.
    const Case cases[] = {
        {"same byte count, other width", 2, 4, 2 << 3},
        {"other size", 8, 2, 2 << 3},
        {"other pixel format", 4, 2, (2 << 3) | 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        install_fake_render_target(4, 2, 8);
        ASSERT_EQ(take_screen_snapshot(), 1);
        // The target changes underneath the snapshot already held, as when the display mode is
        // different on return.
        fake_target.width = c.width;
        fake_target.height = c.height;
        fake_target.format_word = c.format_word;
        fake_target.pixels.assign(64, 0x5A);
        // Dropping the snapshot counts as success although nothing is copied. The filled bytes
        // must therefore all keep their value.
        EXPECT_EQ(restore_screen_snapshot(), 1);
        EXPECT_EQ(snapshot_exists(), 0);
        EXPECT_EQ(fake_target.pixels, std::vector<uint8_t>(64, 0x5A));
    }
}

TEST_F(MainWindow, RestoreFailsWhileQuittingAndSucceedsWithoutASnapshot)
{
    install_fake_render_target(2, 2, 4);
    EXPECT_EQ(restore_screen_snapshot(), 1);
    app_quit = 1;
    // There is no snapshot in either call, so the different answers show that quitting takes
    // precedence over having nothing to restore.
    EXPECT_EQ(restore_screen_snapshot(), 0);
}

TEST_F(MainWindow, NoSnapshotWhileTheDriverCannotDraw)
{
    install_fake_render_target(2, 2, 4);
    // Only the driver's answer differs from the tests above: the render target is there and could
    // be locked, yet the snapshot is refused.
    app_seams.drv_drawable = [] { return 0; };
    EXPECT_EQ(take_screen_snapshot(), 0);
    EXPECT_EQ(snapshot_exists(), 0);
}
}  // namespace
