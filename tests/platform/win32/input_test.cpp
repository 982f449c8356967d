// Platform input calls on the headless backend: key state and messages, cursor warps, mouse events, key translation.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/clock.h"
#include "platform/win32/input.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/window.h"

namespace {
// Feeds keys, cursor warps and mouse events into the headless backend and checks the window
// messages, key state and cursor position that result. The window procedure appends key and mouse
// messages to this list, which is global because a window procedure is a plain function without
// access to the fixture. Input called for by a test reaches the list when pump() takes it from the
// queue and dispatches it, so tests look at the list after pumping. The key translation table at
// the end needs no window and calls the translator directly.
std::vector<MSG> received;

LRESULT record_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // The two ranges leave out the messages that creating and showing the window cause, so tests
    // can count entries exactly. WM_CHAR lies inside the first range, but pump() does not call
    // TranslateMessage, so none arises there.
    if ((message >= WM_KEYDOWN && message <= WM_SYSKEYUP) || (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK))
        received.push_back({window, message, wparam, lparam, 0, {}});
    return DefWindowProcA(window, message, wparam, lparam);
}

class PlatformInput : public testing::Test {
protected:
    void SetUp() override
    {
        headless_input_reset();
        headless_queue_reset();
        headless_windows_reset();
        headless_set_screen_size(800, 600);
        received.clear();
        WNDCLASSEXA window_class = {};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = record_proc;
        window_class.lpszClassName = "PlatformInputTest";
        RegisterClassExA(&window_class);
        // A popup window has no frame, so its client area starts at screen position (100, 50). The
        // expected mouse coordinates in the tests are screen positions less that offset.
        window = CreateWindowExA(0, "PlatformInputTest", "t", WS_POPUP, 100, 50, 640, 480, nullptr, nullptr, nullptr,
                                 nullptr);
        ShowWindow(window, SW_SHOW);
    }
    void TearDown() override
    {
        headless_windows_reset();
        headless_queue_reset();
        headless_input_reset();
    }
    // Delivers the script, dispatching as it goes.
    void pump()
    {
        // The body runs at least once, so messages already queued by direct calls are delivered
        // even without a script.
        do {
            // Waiting is done just while scripted input is due; with nothing pending, WaitMessage
            // could have nothing to wake it.
            if (headless_script_pending())
                WaitMessage();
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT)
                DispatchMessageA(&msg);
        } while (headless_script_pending());
    }
    HWND window = nullptr;
};

TEST_F(PlatformInput, ScriptedKeysChangeTheStateAndArriveAsKeyMessages)
{
    // The script entries are timed from the current tick count, one tick apart, which fixes their
    // order.
    const DWORD now = GetTickCount();
    headless_script_key(now + 1, VK_SHIFT, 0x36, false, true);
    headless_script_key(now + 2, 'A', 0x1E, false, true);
    headless_script_key(now + 3, 'A', 0x1E, false, true, true);
    headless_script_key(now + 4, VK_MENU, 0x38, true, true);
    headless_script_key(now + 5, 'B', 0x30, false, true);
    headless_script_key(now + 6, VK_MENU, 0x38, true, false);
    headless_script_key(now + 7, VK_F10, 0x44, false, true);
    headless_script_key(now + 8, VK_CAPITAL, 0x3A, false, true);
    pump();
    ASSERT_EQ(received.size(), 8u);
    // Alt turns its own press and the B pressed under it into system key messages, and so does its
    // release here. F10 is a system key even without Alt, while Caps Lock is an ordinary one.
    const UINT expected[] = {WM_KEYDOWN,    WM_KEYDOWN,  WM_KEYDOWN,    WM_SYSKEYDOWN,
                             WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSKEYDOWN, WM_KEYDOWN};
    for (size_t i = 0; i < received.size(); ++i)
        EXPECT_EQ(received[i].message, expected[i]) << i;
    // Bits 16 to 23 of lParam hold the scan code and bit 24 the extended flag, so the mask 0x1FF
    // keeps both. The right Alt key, scan 0x38 with the flag, reads as 0x138.
    EXPECT_EQ((received[0].lParam >> 16) & 0x1FF, 0x36);
    // Bit 30 tells whether the key was already down: clear for the first A, set for its repeat.
    EXPECT_EQ(received[1].lParam & (LPARAM{1} << 30), 0);
    EXPECT_NE(received[2].lParam & (LPARAM{1} << 30), 0);  // auto-repeat
    EXPECT_EQ((received[3].lParam >> 16) & 0x1FF, 0x138);
    BYTE keys[256];
    ASSERT_TRUE(GetKeyboardState(keys));
    EXPECT_EQ(keys[VK_SHIFT] & 0x80, 0x80);
    // The script names just VK_SHIFT; scan code 0x36 is what marks it as the right-hand key.
    EXPECT_EQ(keys[VK_RSHIFT] & 0x80, 0x80);
    EXPECT_EQ(keys[VK_LSHIFT] & 0x80, 0);
    EXPECT_EQ(keys[VK_MENU] & 0x80, 0);
    EXPECT_EQ(keys[VK_CAPITAL] & 0x01, 0x01);  // the light went on
    EXPECT_EQ(keys[0], 0);
}

TEST_F(PlatformInput, KeyDownOfEnterTranslatesToItsCharacter)
{
    headless_script_key(GetTickCount() + 1, VK_RETURN, 0x1C, true, true);
    MSG msg = {};
    while (msg.message != WM_KEYDOWN) {
        // Ends the test if the program is told to quit, since the key message would then not come
        // and the loop would have no end.
        ASSERT_NE(msg.message, WM_QUIT);
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            WaitMessage();
        else
            DispatchMessageA(&msg);
    }
    // Translation posts the character to the queue rather than returning it, so it is fetched with
    // another PeekMessageA. Carriage return is character 13, for this extended Enter too.
    TranslateMessage(&msg);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_CHAR);
    EXPECT_EQ(msg.wParam, 13u);
}

TEST_F(PlatformInput, AWarpIsFollowedByAMoveAtItsTarget)
{
    SetCursorPos(420, 290);
    SetCursorPos(5000, -10);  // kept on the desktop, outside the window: no message
    pump();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, WM_MOUSEMOVE);
    // Screen (420, 290) less the window's origin (100, 50) is (320, 240).
    EXPECT_EQ(received[0].lParam, MAKELPARAM(320, 240));
    // On the 800 by 600 desktop, 5000 is held at 799 and -10 at 0. Row 0 lies above the window's
    // top at 50, hence no second message, though the warp is still counted.
    EXPECT_EQ(headless_cursor_position().x, 799);
    EXPECT_EQ(headless_cursor_position().y, 0);
    EXPECT_EQ(headless_cursor_warp_count(), 2);
}

TEST_F(PlatformInput, AbsoluteMouseEventsInvertTheScaling)
{
    for (int size : {600, 800}) {
        for (int p = 0; p < size; ++p) {
            // The division drops the fraction, so the backend must not drop it again on the way
            // back. For p = 1 and size 800, 65535 / 799 gives 82, and 82 * 799 / 65535 is just
            // under 1; cutting that off would give 0.
            const DWORD scaled = static_cast<DWORD>(static_cast<int64_t>(p) * 65535 / (size - 1));
            mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, scaled, scaled, 0, 0);
            const POINT at = headless_cursor_position();
            // The scaling fits one axis at a time: 800 is the width and 600 the height, so the
            // other coordinate is ignored.
            ASSERT_EQ(size == 800 ? at.x : at.y, p) << size;
        }
    }
}

TEST_F(PlatformInput, MouseEventsMoveAndPressAtTheCursor)
{
    SetCursorPos(110, 60);
    // The unsigned parameter carries the negative step in two's complement. From (110, 60) the
    // cursor goes to (105, 67), which is (5, 17) in the window.
    mouse_event(MOUSEEVENTF_MOVE, static_cast<DWORD>(-5), 7, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    pump();
    // One move from the warp, one from the relative step, then the button press.
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[1].lParam, MAKELPARAM(5, 17));
    EXPECT_EQ(received[2].message, WM_LBUTTONDOWN);
    EXPECT_EQ(received[2].wParam & MK_LBUTTON, MK_LBUTTON);
    BYTE keys[256];
    GetKeyboardState(keys);
    EXPECT_EQ(keys[VK_LBUTTON] & 0x80, 0x80);
}

TEST_F(PlatformInput, MouseParametersAreKept)
{
    int values[3] = {0, 0, 0};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETMOUSE, 0, values, 0));
    int set[3] = {1, 2, 3};
    ASSERT_TRUE(SystemParametersInfoA(SPI_SETMOUSE, 0, set, 0));
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETMOUSE, 0, values, 0));
    EXPECT_EQ(values[2], 3);
    headless_fail_get_mouse(true);
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETMOUSE, 0, values, 0));
    EXPECT_FALSE(SystemParametersInfoA(99, 0, values, 0));
}

// Key positions are USB usage numbers, which the window system's scan codes follow. The punctuation
// keys here have no character the layout names (key code 0): they take the virtual keys of their places.
struct KeyTranslation {
    int usage;
    // Decides between two meanings of a keypad key: usage 93 is the digit 5 with Num Lock on and
    // VK_CLEAR with it off.
    bool num_lock;
    WPARAM vk;
    BYTE scan;
    // Separates keys that share a scan code, such as the main Enter (usage 40) and the keypad's
    // (usage 88), both 0x1C. The right Shift has a scan code of its own and goes without the flag.
    bool extended;
};

const KeyTranslation translations[] = {
    {4, true, 'A', 0x1E, false},        {39, true, '0', 0x0B, false},
    {88, true, VK_RETURN, 0x1C, true},  {40, true, VK_RETURN, 0x1C, false},
    {229, true, VK_SHIFT, 0x36, false}, {228, true, VK_CONTROL, 0x1D, true},
    {230, true, VK_MENU, 0x38, true},   {93, true, VK_NUMPAD0 + 5, 0x4C, false},
    {93, false, VK_CLEAR, 0x4C, false}, {98, false, VK_INSERT, 0x52, false},
    {73, true, VK_INSERT, 0x52, true},  {53, true, VK_OEM_8, 0x29, false},
    {50, true, VK_OEM_7, 0x2B, false},  {100, true, VK_OEM_5, 0x56, false},
    {52, true, VK_OEM_3, 0x28, false},  {69, true, VK_F1 + 11, 0x58, false},
    {104, true, VK_F13, 0x64, false},   {83, true, VK_NUMLOCK, 0x45, true},
};

TEST(PlatformKeyTranslation, Table)
{
    for (const KeyTranslation& t : translations) {
        WPARAM vk = 0;
        BYTE scan = 0;
        bool extended = false;
        ASSERT_TRUE(platform_translate_key(t.usage, 0, t.num_lock, &vk, &scan, &extended)) << t.usage;
        EXPECT_EQ(vk, t.vk) << t.usage;
        EXPECT_EQ(scan, t.scan) << t.usage;
        EXPECT_EQ(extended, t.extended) << t.usage;
    }
    WPARAM vk = 0;
    BYTE scan = 0;
    bool extended = false;
    // Usage 0 stands for no key, so the translator reports failure instead of making up a virtual
    // key.
    EXPECT_FALSE(platform_translate_key(0, 0, true, &vk, &scan, &extended));
}
}  // namespace
