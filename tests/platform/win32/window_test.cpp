// Windows and the message queue on the headless backend: sent and posted messages, WM_QUIT and WM_PAINT,
// activation on showing, the scripted queue and the single-instance registry across processes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/win32/gdi.h"
#include "platform/win32/instance.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/window.h"
#include "test_support.h"

namespace {
// Runs the window and message calls against the headless backend and compares what the window
// procedure was told with an expected list. The procedure appends to one file-level vector, which
// tests clear just before the action under examination so that only its messages remain. The
// fixture resets the process-wide queue, window table and clock, then creates a hidden window;
// tests show it when they need it. Posted messages reach the procedure through pump(), sent ones
// directly. The last two tests fork children that look for the parent's window through a shared
// folder while the parent keeps peeking at its queue.
struct Seen {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};
std::vector<Seen> seen;
// Kept at file level because a window procedure is a plain function and cannot reach the fixture;
// SetUp clears it so that one test's choice does not leak into the next.
bool swallow_paint = false;

// Records before handling, so a message sent from inside the default handling is listed after the
// one that caused it: WM_PAINT, then WM_ERASEBKGND.
LRESULT recording_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    seen.push_back({message, wparam, lparam});
    if (message == WM_PAINT && swallow_paint)
        return 0;  // a procedure that does not validate: WM_PAINT keeps coming
    return DefWindowProcA(window, message, wparam, lparam);
}

std::vector<UINT> messages()
{
    std::vector<UINT> out;
    for (const Seen& s : seen)
        out.push_back(s.message);
    return out;
}

class WindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        headless_queue_reset();
        headless_windows_reset();
        // A fixed start of 1000 ms puts the scripted times used below (2000 and later) in the
        // future.
        headless_clock_set_ms(1000);
        seen.clear();
        swallow_paint = false;
        WNDCLASSEXA window_class = {};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = recording_proc;
        window_class.hbrBackground = GetStockObject(BLACK_BRUSH);
        window_class.lpszClassName = "Recorder";
        ASSERT_NE(RegisterClassExA(&window_class), 0);
        // Without WS_VISIBLE the window starts hidden. Later tests rely on this place and size in
        // WM_MOVE, WM_SIZE and the blit.
        window = CreateWindowExA(0, "Recorder", "Recorder", WS_OVERLAPPEDWINDOW, 10, 20, 64, 48, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        // One test enlarges the screen, and the size would otherwise carry over to the next test.
        headless_set_screen_size(1024, 768);
        headless_windows_reset();
        headless_queue_reset();
    }

    // Dispatches everything pending; the WM_QUIT code, or -1 when the queue ran dry first.
    int pump()
    {
        MSG msg;
        // Removing WM_PAINT does not validate the window, so this loop ends only if the procedure
        // does; with swallow_paint set and a visible window it would run forever.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // WM_QUIT is caught before dispatch and so never appears in seen; whatever is still
            // queued behind it waits for the next pump.
            if (msg.message == WM_QUIT)
                return static_cast<int>(msg.wParam);
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        return -1;
    }

    HWND window = nullptr;
};

TEST_F(WindowTest, CreationSendsMinMaxInfoThenCreateAndNothingIsQueued)
{
    EXPECT_EQ(messages(), (std::vector<UINT>{WM_GETMINMAXINFO, WM_CREATE}));
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));  // hidden: no WM_PAINT either
}

TEST_F(WindowTest, ShowingActivatesAndReportsSizeAndPositionAtOnce)
{
    seen.clear();
    ShowWindow(window, SW_SHOWNORMAL);
    // Asserted rather than expected, because the indexing below needs all four entries.
    ASSERT_EQ(messages(), (std::vector<UINT>{WM_ACTIVATEAPP, WM_ACTIVATE, WM_SIZE, WM_MOVE}));
    EXPECT_EQ(seen[0].wparam, 1u);
    EXPECT_EQ(seen[1].wparam, MAKEWPARAM(WA_ACTIVE, 0));
    // The size reported is the full 64 x 48 of the window: no frame or caption is taken off.
    EXPECT_EQ(seen[2].lparam, MAKELPARAM(64, 48));
    EXPECT_EQ(seen[3].lparam, MAKELPARAM(10, 20));
    EXPECT_EQ(GetActiveWindow(), window);
}

TEST_F(WindowTest, MinimisingDeactivatesWithTheMinimisedFlagAndRestoringActivates)
{
    ShowWindow(window, SW_SHOWNORMAL);
    seen.clear();
    ShowWindow(window, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(window));
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[1].message, WM_ACTIVATE);
    // The high word is the minimised flag and the low word the activation state, so this is
    // "inactive, minimised".
    EXPECT_EQ(seen[1].wparam, MAKEWPARAM(WA_INACTIVE, 1));
    seen.clear();
    ShowWindow(window, SW_RESTORE);
    EXPECT_FALSE(IsIconic(window));
    EXPECT_EQ(GetActiveWindow(), window);
}

// A window that changes size where it stands is centred on the screen, whichever size it takes (a
// flight's screen larger than the campaign's, and back); a placement that moves it is kept as given.
TEST_F(WindowTest, ASizeChangeInPlaceCentresTheWindowOnTheScreen)
{
    headless_set_screen_size(1280, 1024);
    struct Case {
        int width, height;
        RECT expected;
    };
    // Each edge is (screen - size) / 2, but not below 0. For 800 x 600: (1280 - 800) / 2 = 240 and
    // (1024 - 600) / 2 = 212, giving right 1040 and bottom 812. For 1600 x 1200 the result would
    // be -160 and -88, so the window sits at 0, 0.
    const Case cases[] = {
        {1024, 768, {128, 128, 1152, 896}}, {800, 600, {240, 212, 1040, 812}}, {320, 200, {480, 412, 800, 612}},
        {640, 480, {320, 272, 960, 752}},   {1280, 1024, {0, 0, 1280, 1024}},  {1600, 1200, {0, 0, 1600, 1200}},
    };
    // The cases run in sequence on one window, each starting from the place the previous one left.
    for (const Case& c : cases) {
        RECT before;
        ASSERT_TRUE(GetWindowRect(window, &before));
        seen.clear();
        ASSERT_TRUE(
            SetWindowPos(window, nullptr, before.left, before.top, c.width, c.height, SWP_NOZORDER | SWP_NOACTIVATE));
        RECT after;
        ASSERT_TRUE(GetWindowRect(window, &after));
        EXPECT_EQ(after.left, c.expected.left) << c.width;
        EXPECT_EQ(after.top, c.expected.top) << c.width;
        EXPECT_EQ(after.right, c.expected.right) << c.width;
        EXPECT_EQ(after.bottom, c.expected.bottom) << c.width;
        // The procedure hears of the new place as of the new size.
        const bool moved = after.left != before.left || after.top != before.top;
        // The last case starts and ends at 0, 0, so there the test expects no matching WM_MOVE; in
        // the earlier ones the place changes and it must be told.
        bool move_told = false;
        for (const Seen& s : seen)
            move_told |= s.message == WM_MOVE && s.lparam == MAKELPARAM(after.left, after.top);
        EXPECT_EQ(move_told, moved) << c.width;
    }
    // Only the size given (SWP_NOMOVE): centred too.
    ASSERT_TRUE(SetWindowPos(window, nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER));
    RECT rect;
    ASSERT_TRUE(GetWindowRect(window, &rect));
    // (1280 - 640) / 2 and (1024 - 480) / 2; under SWP_NOMOVE the zeros passed as position do not
    // count.
    EXPECT_EQ(rect.left, 320);
    EXPECT_EQ(rect.top, 272);
    // A placement that moves the window keeps the place it asks for; one that keeps the size, too.
    ASSERT_TRUE(SetWindowPos(window, nullptr, 700, 600, 1024, 768, SWP_NOZORDER));
    ASSERT_TRUE(GetWindowRect(window, &rect));
    // The right edge would be 1724 on a screen 1280 wide: a requested place is neither centred nor
    // pulled back into view.
    EXPECT_EQ(rect.left, 700);
    EXPECT_EQ(rect.top, 600);
    ASSERT_TRUE(SetWindowPos(window, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    ASSERT_TRUE(GetWindowRect(window, &rect));
    EXPECT_EQ(rect.left, 30);
    // The zero width passed is ignored under SWP_NOSIZE, so the 1024 of the previous call remains.
    EXPECT_EQ(rect.right, 30 + 1024);
}

TEST_F(WindowTest, SentMessagesRunAtOncePostedOnesWaitInOrder)
{
    seen.clear();
    PostMessageA(window, WM_USER + 1, 1, 0);
    PostMessageA(window, WM_USER + 2, 2, 0);
    SendMessageA(window, WM_USER + 3, 3, 0);
    // The sent message overtakes the two posted before it, as it goes to the procedure without
    // passing through the queue.
    EXPECT_EQ(messages(), (std::vector<UINT>{WM_USER + 3}));
    EXPECT_EQ(pump(), -1);
    EXPECT_EQ(messages(), (std::vector<UINT>{WM_USER + 3, WM_USER + 1, WM_USER + 2}));
}

TEST_F(WindowTest, QuitComesAfterPostedMessagesAndTwoPostsGiveOneQuitWithTheLastCode)
{
    seen.clear();
    PostQuitMessage(0);
    PostMessageA(window, WM_USER, 0, 0);
    // A WM_QUIT posted by hand merges with the pending PostQuitMessage(0): its code 7 replaces the
    // 0, and the quit still waits behind the WM_USER posted in between.
    PostMessageA(nullptr, WM_QUIT, 7, 0);
    EXPECT_EQ(pump(), 7);
    EXPECT_EQ(messages(), (std::vector<UINT>{WM_USER}));
    EXPECT_EQ(pump(), -1);  // only one WM_QUIT
}

TEST_F(WindowTest, BroadcastPostsReachNoWindow)
{
    seen.clear();
    // The post reports success although no window receives it, so a caller cannot tell the
    // difference.
    EXPECT_TRUE(PostMessageA(HWND_BROADCAST, RegisterWindowMessageA("WM_TALVO_START_DEBUG"), 0, 0));
    EXPECT_EQ(pump(), -1);
    EXPECT_TRUE(seen.empty());
    // Registered message numbers start at 0xC000, above the WM_USER and WM_APP ranges.
    EXPECT_GE(RegisterWindowMessageA("WM_TALVO_START_DEBUG"), 0xC000u);
}

TEST_F(WindowTest, PaintComesLastOnlyForVisibleWindowsAndStopsOnceValidated)
{
    InvalidateRect(window, nullptr, FALSE);
    EXPECT_EQ(pump(), -1);  // hidden: no WM_PAINT
    ShowWindow(window, SW_SHOW);
    seen.clear();
    PostMessageA(window, WM_USER, 0, 0);
    EXPECT_EQ(pump(), -1);
    // WM_PAINT is produced only once no posted message is left; the default handling then sends
    // WM_ERASEBKGND and validates, which is why the second pump finds nothing.
    EXPECT_EQ(messages(), (std::vector<UINT>{WM_USER, WM_PAINT, WM_ERASEBKGND}));
    seen.clear();
    EXPECT_EQ(pump(), -1);
    EXPECT_TRUE(seen.empty());
}

TEST_F(WindowTest, AProcedureThatDoesNotValidateKeepsGettingPaint)
{
    ShowWindow(window, SW_SHOW);
    swallow_paint = true;
    MSG msg;
    // Three rounds by hand, since pump() would not return while the window stays invalid.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, WM_PAINT);
        DispatchMessageA(&msg);
    }
}

TEST_F(WindowTest, InvalidatingNoWindowDoesNothing)
{
    // Windows itself takes a null window here to mean all windows; this backend refuses it.
    EXPECT_FALSE(InvalidateRect(nullptr, nullptr, FALSE));
    EXPECT_FALSE(UpdateWindow(nullptr));
}

TEST_F(WindowTest, TranslateAddsTheCharacterOfEscapeRightAfterTheKey)
{
    seen.clear();
    // The low word is the repeat count, 1, and bits 16 to 23 hold the scan code, also 1 for
    // Escape.
    PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 1 | (1 << 16));
    PostMessageA(window, WM_USER, 0, 0);
    EXPECT_EQ(pump(), -1);
    // WM_CHAR goes ahead of the WM_USER that was already queued when the key was translated.
    ASSERT_EQ(messages(), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_USER}));
    EXPECT_EQ(seen[1].wparam, 27u);
}

TEST_F(WindowTest, CloseByDefaultDestroysTheWindowAndTheHandleStaysSafe)
{
    seen.clear();
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(messages(), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(window));
    // The stale handle is still passed on purpose: sending yields 0, while posting and destroying
    // report failure.
    EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessageA(window, WM_USER, 0, 0));
    EXPECT_FALSE(DestroyWindow(window));
}

TEST_F(WindowTest, WaitMovesTheVirtualClockToTheNextScriptedEvent)
{
    ShowWindow(window, SW_SHOW);
    // Uses up the first paint, which would otherwise be recorded among the scripted messages.
    pump();
    seen.clear();
    // Scripted later event first, to show that delivery follows the due time and not the order of
    // the calls.
    headless_script_message(5000, WM_USER + 5, 0, 0);
    headless_script_message(3000, WM_USER + 3, 0, 0);
    EXPECT_EQ(pump(), -1);
    EXPECT_TRUE(seen.empty());  // not due yet
    // The clock jumps from 1000 to 3000 without real waiting; the message due at 5000 stays back
    // until the second wait.
    WaitMessage();
    EXPECT_EQ(GetTickCount(), 3000u);
    EXPECT_EQ(pump(), -1);
    WaitMessage();
    EXPECT_EQ(GetTickCount(), 5000u);
    EXPECT_EQ(pump(), -1);
    EXPECT_EQ(messages(), (std::vector<UINT>{WM_USER + 3, WM_USER + 5}));
    // With no event left to wait for, the wait queues a quit, so a message loop ends instead of
    // hanging.
    WaitMessage();  // nothing left: the starve code ends the pump
    EXPECT_EQ(pump(), HEADLESS_STARVED_QUIT_CODE);
    EXPECT_EQ(headless_wait_count(), 3);
}

TEST_F(WindowTest, ScriptedActivationReachesTheShownWindow)
{
    ShowWindow(window, SW_SHOW);
    pump();  // the first paint
    seen.clear();
    headless_script_activation(2000, false, false);
    headless_script_activation(3000, true, false);
    WaitMessage();
    // No pump runs between the waits and these checks: the activation messages are delivered from
    // within WaitMessage.
    EXPECT_EQ(GetActiveWindow(), nullptr);
    WaitMessage();
    EXPECT_EQ(GetActiveWindow(), window);
    EXPECT_EQ(messages(), (std::vector<UINT>{WM_ACTIVATEAPP, WM_ACTIVATE, WM_ACTIVATEAPP, WM_ACTIVATE}));
}

TEST_F(WindowTest, BlitsStretchABitmapIntoTheClientImage)
{
    ShowWindow(window, SW_SHOW);
    pump();
    const uint32_t pixels[4] = {0x00ff0000, 0x0000ff00, 0x000000ff, 0x00ffffff};  // 2 x 2, top-down
    // The negative height marks the rows as top-down, so pixels[0] is the top left corner.
    BITMAPINFOHEADER header = {40, 2, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HBITMAP const bitmap = CreateDIBitmap(nullptr, &header, CBM_INIT, pixels, nullptr, DIB_RGB_COLORS);
    ASSERT_NE(bitmap, nullptr);
    HDC const dc = GetDC(window);
    HDC const memory = CreateCompatibleDC(dc);
    SelectObject(memory, bitmap);
    // Each source pixel becomes a block of 32 x 24, so the four corners of the client image show
    // the four colours.
    EXPECT_TRUE(StretchBlt(dc, 0, 0, 64, 48, memory, 0, 0, 2, 2, SRCCOPY));
    // The memory context goes first because a bitmap should not be deleted while it is selected
    // into one.
    DeleteDC(memory);
    ReleaseDC(window, dc);
    int width = 0, height = 0;
    const uint32_t* const image = headless_window_pixels(window, &width, &height);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image[0], 0x00ff0000u);
    EXPECT_EQ(image[63], 0x0000ff00u);
    // Rows are 64 pixels apart and 47 is the last row, so this is the bottom left corner.
    EXPECT_EQ(image[47 * 64], 0x000000ffu);
    EXPECT_EQ(image[47 * 64 + 63], 0x00ffffffu);
    DeleteObject(bitmap);
}

TEST_F(WindowTest, FindWindowLooksUpTheClassWithoutRegardToCase)
{
    // A null title matches whatever title the window has; a given one must match as well as the
    // class.
    EXPECT_EQ(FindWindowA("recorder", nullptr), window);
    EXPECT_EQ(FindWindowA("Recorder", "Other title"), nullptr);
    EXPECT_EQ(FindWindowA("Nobody", nullptr), nullptr);
}

// A second process finds the window through the registry, asks whether it is minimised, restores it
// and brings it to the front; the first process answers while it pumps its queue.
TEST_F(WindowTest, ASecondProcessRestoresAndRaisesTheFirstProcessWindow)
{
    const std::string folder = make_temp_dir();
    // Set before the window is created, so that its claim is made in the folder the child will
    // search.
    instance_set_folder(folder.c_str());
    headless_windows_reset();
    WNDCLASSEXA window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = recording_proc;
    window_class.lpszClassName = "Single Instance Test";
    ASSERT_NE(RegisterClassExA(&window_class), 0);
    HWND const first = CreateWindowExA(0, "Single Instance Test", "Single Instance Test", WS_OVERLAPPEDWINDOW, 0, 0, 32,
                                       32, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    ShowWindow(first, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(first));

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        headless_windows_reset();  // the child's own table; the parent's claim stays
        instance_set_folder(folder.c_str());
        HWND const found = FindWindowA("Single Instance Test", nullptr);
        // The exit code names the failed step: 10 not found, 11 not minimised, 12 not restored, 13
        // not raised. A later failure overwrites an earlier one.
        int code = found ? 0 : 10;
        if (found && !IsIconic(found))
            code = 11;
        if (found && !ShowWindow(found, SW_RESTORE))
            code = 12;
        if (found && !SetForegroundWindow(found))
            code = 13;
        // Leaves without running exit handlers or returning into the test runner, which the fork
        // has duplicated.
        _exit(code);
    }
    int status = 0;
    // A blocking waitpid would leave the child's requests unanswered, so the parent polls with
    // WNOHANG and peeks about once a millisecond, for at most 2000 rounds.
    for (int i = 0; i < 2000 && waitpid(child, &status, WNOHANG) == 0; ++i) {
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // answers the child's requests
        usleep(1000);
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Checked in the parent, whose window must have changed through the child's requests alone.
    EXPECT_FALSE(IsIconic(first));
    EXPECT_EQ(GetActiveWindow(), first);
    DestroyWindow(first);
    EXPECT_FALSE(instance_find("Single Instance Test"));  // the claim ends with the window
    instance_set_folder(nullptr);
}

// The check is one program per user and desktop: a second process on another X display finds no
// other instance and claims the class itself; on the same display (whatever its screen number) it
// finds the first.
struct DisplayCase {
    // The value the child puts in DISPLAY; the parent's window is created under ":46.0".
    const char* display;
    bool finds_first;
};
// The first two differ from the parent's display at most in the screen number; the third has
// another display number and the fourth another host.
const DisplayCase display_cases[] = {{":46", true}, {":46.0", true}, {":47", false}, {"otherhost:46", false}};

TEST_F(WindowTest, AnotherDisplayIsAnotherDesktopForTheSingleInstanceCheck)
{
    const std::string folder = make_temp_dir();
    instance_set_folder(folder.c_str());
    const char* const saved_display = std::getenv("DISPLAY");
    // Copied because setenv may invalidate the pointer getenv returned; afterwards the pointer
    // serves only to tell an unset variable from an empty one.
    const std::string display_before = saved_display ? saved_display : "";
    const char* const saved_wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string wayland_before = saved_wayland ? saved_wayland : "";
    setenv("DISPLAY", ":46.0", 1);
    // Removed so that DISPLAY alone varies between parent and children, which inherit this
    // environment.
    unsetenv("WAYLAND_DISPLAY");
    headless_windows_reset();
    WNDCLASSEXA window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = recording_proc;
    window_class.lpszClassName = "Desktop Test";
    ASSERT_NE(RegisterClassExA(&window_class), 0);
    HWND const first = CreateWindowExA(0, "Desktop Test", "Desktop Test", WS_OVERLAPPEDWINDOW, 0, 0, 32, 32, nullptr,
                                       nullptr, nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    for (const DisplayCase& c : display_cases) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            headless_windows_reset();
            instance_set_folder(folder.c_str());
            // Changes only the child's environment, so the parent stays on ":46.0" for the next
            // case.
            setenv("DISPLAY", c.display, 1);
            const bool found = instance_find("Desktop Test");
            // 10 means the lookup disagreed with the table; 11 means nothing was found and yet the
            // child could not claim the class for itself.
            int code = found == c.finds_first ? 0 : 10;
            if (!found && !instance_claim("Desktop Test"))
                code = 11;
            instance_release("Desktop Test");
            _exit(code);
        }
        int status = 0;
        // Polls and peeks as in the previous test, so that a request from the child can be
        // answered.
        for (int i = 0; i < 2000 && waitpid(child, &status, WNOHANG) == 0; ++i) {
            MSG msg;
            PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
            usleep(1000);
        }
        ASSERT_TRUE(WIFEXITED(status)) << c.display;
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.display;
    }
    DestroyWindow(first);
    // A variable that was unset before must be unset again, not left empty.
    if (saved_display)
        setenv("DISPLAY", display_before.c_str(), 1);
    else
        unsetenv("DISPLAY");
    if (saved_wayland)
        setenv("WAYLAND_DISPLAY", wayland_before.c_str(), 1);
    instance_set_folder(nullptr);
}
}  // namespace
