// Input devices: scripted keys, mouse and joystick states against virtual buttons, channels and callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/joystick.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/app/screenconfig.h"
#include "engine/input/vanalog.h"
#include "engine/input/vbutton.h"
#include "engine/input/vpov.h"
#include "engine/input/input_fixture.h"
#include "engine/input/inputscript.h"

namespace {
// ---- keyboard messages ----

struct KeyMessage {
    UINT message;
    int key;
    // Scan code, which tells the two Shift keys apart: message key 16 with 0x2A is the left one
    // (160), with 0x36 the right one (161).
    BYTE scan;
    // Extended-key bit, which tells keypad Enter from main Enter and right Control or Alt from the
    // left ones, since both halves of a pair share key and scan code.
    bool extended;
    bool repeat;
};

// One table row: the messages are delivered in order, then the two lists are compared with the
// button states left at the end. A button in neither list is not checked.
struct KeyCase {
    const char* name;
    std::vector<KeyMessage> messages;
    std::vector<int> down;  // buttons down afterwards
    std::vector<int> up;    // buttons up afterwards
};

// Takes the release flag from the message itself, so a row cannot pair a key-up message with a
// key-down lParam.
LPARAM lparam_of(const KeyMessage& m)
{
    return key_lparam(m.scan, m.extended, m.repeat, m.message == WM_KEYUP || m.message == WM_SYSKEYUP);
}

// A sided key sets two buttons, the general code and its own side: right Control gives 17 and 163
// while 162 stays up. In caps_lock_twice the second press turns the light off again, and key 20
// stays down because no second release is sent.
const KeyCase key_cases[] = {
    {"main_enter", {{WM_KEYDOWN, 13, 0x1C, false, false}}, {13, VBUTTON_MAIN_ENTER}, {VBUTTON_PAD_ENTER}},
    {"keypad_enter", {{WM_KEYDOWN, 13, 0x1C, true, false}}, {13, VBUTTON_PAD_ENTER}, {VBUTTON_MAIN_ENTER}},
    {"left_shift", {{WM_KEYDOWN, 16, 0x2A, false, false}}, {16, 160}, {161}},
    {"right_shift", {{WM_KEYDOWN, 16, 0x36, false, false}}, {16, 161}, {160}},
    {"right_control", {{WM_KEYDOWN, 17, 0x1D, true, false}}, {17, 163}, {162}},
    {"left_alt_as_a_key_message", {{WM_KEYDOWN, 18, 0x38, false, false}}, {18, 164}, {165}},
    {"right_alt_released", {{WM_KEYDOWN, 18, 0x38, true, false}, {WM_KEYUP, 18, 0x38, true, false}}, {}, {18, 165}},
    // Alt and the keys pressed while it is down arrive as system-key messages: Alt+X must be seen.
    {"system_keys_count_as_keys",
     {{WM_SYSKEYDOWN, 18, 0x38, false, false}, {WM_SYSKEYDOWN, 'X', 0x2D, false, false}},
     {18, 164, 'X'},
     {165}},
    {"system_keys_released",
     {{WM_SYSKEYDOWN, 18, 0x38, false, false},
      {WM_SYSKEYDOWN, 'X', 0x2D, false, false},
      {WM_SYSKEYUP, 'X', 0x2D, false, false},
      {WM_KEYUP, 18, 0x38, false, false}},
     {},
     {18, 164, 'X'}},
    {"caps_lock_flips_its_light",
     {{WM_KEYDOWN, 20, 0x3A, false, false}, {WM_KEYUP, 20, 0x3A, false, false}},
     {VBUTTON_CAPS_TOGGLE},
     {20}},
    {"caps_lock_twice",
     {{WM_KEYDOWN, 20, 0x3A, false, false}, {WM_KEYUP, 20, 0x3A, false, false}, {WM_KEYDOWN, 20, 0x3A, false, false}},
     {20},
     {VBUTTON_CAPS_TOGGLE}},
    {"scroll_lock_repeat_does_not_flip",
     {{WM_KEYDOWN, 145, 0x46, false, false}, {WM_KEYDOWN, 145, 0x46, false, true}},
     {145, VBUTTON_SCROLL_TOGGLE},
     {}},
};

class KeyboardMessages : public InputTest, public testing::WithParamInterface<KeyCase> {};

// Sends a row's messages straight to the keyboard handler, without a window or queue, so a failure
// here points at the handler and not at message delivery.
TEST_P(KeyboardMessages, SetTheButtons)
{
    start_devices();
    // The whole list is delivered before the first check, so a key pressed and released within a
    // row is expected to be up.
    for (const KeyMessage& m : GetParam().messages)
        keyboard_window_message(m.message, static_cast<WPARAM>(m.key), lparam_of(m));
    for (const int button : GetParam().down)
        EXPECT_EQ(vbutton_state(button), 1) << "button " << button;
    for (const int button : GetParam().up)
        EXPECT_EQ(vbutton_state(button), 0) << "button " << button;
}

// The row name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Cases, KeyboardMessages, testing::ValuesIn(key_cases),
                         [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

using Keyboard = InputTest;

TEST_F(Keyboard, RepeatsGiveOnePressAndOneRelease)
{
    start_devices();
    vbutton_map(VBUTTON_BOTH, 'W', 0, 0, log_callback, 'w');
    keyboard_window_message(WM_KEYDOWN, 'W', key_lparam(0x11, false, false, false));
    // Five key-downs with the repeat bit set, as a held key sends them; none may add another w1 to
    // the log.
    for (int i = 0; i < 5; ++i)
        keyboard_window_message(WM_KEYDOWN, 'W', key_lparam(0x11, false, true, false));
    keyboard_window_message(WM_KEYUP, 'W', key_lparam(0x11, false, false, true));
    EXPECT_EQ(input_log(), "w1 w0");
}

std::string hooked;
// The hook is a plain function and cannot capture, so it collects into a variable at namespace
// scope, which the test clears before use.
void char_hook(int character) { hooked += static_cast<char>(character); }

TEST_F(Keyboard, CharacterQueueDropsThe17thButTheHookSeesIt)
{
    start_devices();
    hooked.clear();
    EXPECT_EQ(kbd_set_char_hook(char_hook), nullptr);
    const std::string typed = "abcdefghijklmnopq";  // 17 characters
    // The cast keeps a char above 127 from being sign-extended on its way into WPARAM.
    for (const char c : typed)
        keyboard_window_message(WM_CHAR, static_cast<unsigned char>(c), 1);
    EXPECT_EQ(hooked, typed);
    std::string read;
    // -1 means the queue is empty, which ends the loop.
    for (int c = kbd_get_char(); c != -1; c = kbd_get_char())
        read += static_cast<char>(c);
    // On overflow the earliest characters are kept and the new one is dropped; the hook above
    // still received the full string.
    EXPECT_EQ(read, typed.substr(0, KBD_QUEUE_SIZE));
    // A character above 127 has to come back as 233, not as a negative number that a reader could
    // take for the empty mark.
    keyboard_window_message(WM_CHAR, 0xE9, 1);
    EXPECT_EQ(kbd_get_char(), 0xE9);
    keyboard_window_message(WM_CHAR, 'z', 1);
    kbd_flush_chars();
    EXPECT_EQ(kbd_get_char(), -1);
    // Setting a hook returns the previous one. Passing null here also keeps char_hook from staying
    // installed after the test.
    EXPECT_EQ(kbd_set_char_hook(nullptr), char_hook);
}

TEST_F(Keyboard, SyncReleasesKeysThatAreUpAndFollowsTheLights)
{
    start_devices();
    vbutton_map(VBUTTON_RELEASE, 'Q', 0, 0, log_callback, 'q');
    // Q and E are both pressed in the button table, but only E is also down in the keyboard state
    // set below. That difference is what the sync has to resolve.
    keyboard_key_event('Q', 1, key_lparam(0x10, false, false, false));
    keyboard_key_event('E', 1, key_lparam(0x12, false, false, false));
    headless_set_key_down('E', true);
    headless_set_key_toggled(VK_CAPITAL, true);
    keyboard_sync();
    // The release made by the sync goes through the bindings like a real one, so the release
    // callback for Q runs.
    EXPECT_EQ(input_log(), "q0");
    EXPECT_EQ(vbutton_state('Q'), 0);
    EXPECT_EQ(vbutton_state('E'), 1);
    EXPECT_EQ(vbutton_state(VBUTTON_CAPS_TOGGLE), 1);
    EXPECT_EQ(vbutton_state(VBUTTON_ALWAYS), 1);  // no key behind it: never released
}

// ---- scripted keys through the message queue ----

TEST_F(Keyboard, ScriptedKeysReachTheBindingsThroughTheWindow)
{
    start_devices();
    open_window(0, 0, 320, 200);
    // This binding needs Shift together with A: the third argument selects the modifier and the
    // fourth gives the state it must have.
    vbutton_map(VBUTTON_BOTH, 'A', VBUTTON_SHIFT, VBUTTON_SHIFT, log_callback, 's');
    vbutton_map(VBUTTON_PRESS, VBUTTON_PAD_ENTER, 0, 0, log_callback, 'e');
    vbutton_map(VBUTTON_BOTH, VK_MENU, 0, 0, log_callback, 'm');
    // Script times are offsets from the present tick, 10 ms apart, which fixes the order in which
    // the keys arrive.
    const DWORD now = GetTickCount();
    headless_script_key(now + 10, VK_SHIFT, 0x36, false, true);
    headless_script_key(now + 20, 'A', 0x1E, false, true);
    headless_script_key(now + 30, 'A', 0x1E, false, true, true);
    // Shift goes up before A does. The binding must still report exactly one release, the s0 in
    // the log.
    headless_script_key(now + 40, VK_SHIFT, 0x36, false, false);
    headless_script_key(now + 50, 'A', 0x1E, false, false);
    headless_script_key(now + 60, VK_RETURN, 0x1C, true, true);
    headless_script_key(now + 70, VK_MENU, 0x38, false, true);  // a system key: seen as a key too
    headless_script_char(now + 80, 'x');
    // WaitMessage sleeps until the next scripted input is due and pump dispatches it; the loop
    // ends when the script has nothing left.
    while (headless_script_pending()) {
        WaitMessage();
        pump();
    }
    EXPECT_EQ(input_log(), "s1 s0 e1 m1");
    EXPECT_EQ(vbutton_state(161), 0);
    EXPECT_EQ(vbutton_state(VK_MENU), 1);
    EXPECT_EQ(kbd_get_char(), 13);  // Enter's character comes from the key message
    EXPECT_EQ(kbd_get_char(), 'x');
    // After a focus change the held Alt is read from the keyboard state: it is still down.
    keyboard_sync();
    EXPECT_EQ(vbutton_state(VK_MENU), 1);
}

// Parses script text and plays it frame by frame through the window, checking that the two Enter
// keys stay distinct although both set button 13.
TEST_F(Keyboard, ScriptLinesPressTheKeypadKeysTheyName)
{
    start_devices();
    open_window(0, 0, 320, 200);
    std::vector<InputScriptEvent> events;
    std::string error;
    // Each line gives a frame number, a device, a key name and a direction. On a parse failure the
    // assertion stops the test and prints the parser's message.
    ASSERT_TRUE(input_script_parse("1 key PadEnter down\n1 key Pad0 down\n2 key PadEnter up\n2 key Return down\n",
                                   &events, &error))
        << error;
    // Queues the events of one frame and pumps until they are used up, so the checks after a call
    // see that frame's final state.
    const auto run_frame = [&](int32_t frame) {
        input_script_queue_frame(events, frame);
        while (headless_script_pending()) {
            WaitMessage();
            pump();
        }
    };
    run_frame(1);
    EXPECT_EQ(vbutton_state(VBUTTON_PAD_ENTER), 1);
    EXPECT_EQ(vbutton_state(VBUTTON_MAIN_ENTER), 0);
    EXPECT_EQ(vbutton_state(13), 1);
    EXPECT_EQ(vbutton_state(VK_NUMPAD0), 1);
    // Frame 2 releases the keypad Enter before pressing the main one, so the two side buttons
    // swap.
    run_frame(2);
    EXPECT_EQ(vbutton_state(VBUTTON_PAD_ENTER), 0);
    EXPECT_EQ(vbutton_state(VBUTTON_MAIN_ENTER), 1);
}

// ---- mouse ----

std::vector<MouseMessage> mouse_records;
// Copies the record, so the tests can inspect it after the hook has returned.
void mouse_hook(const MouseMessage* record) { mouse_records.push_back(*record); }

// Puts back what the mouse tests change globally: the message hook is removed and screen_config is
// restored from a copy, so the full-screen settings of one test cannot reach the next.
class Mouse : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        mouse_records.clear();
        saved_config = screen_config;
    }
    void TearDown() override
    {
        mouse_set_message_hook(nullptr);
        screen_config = saved_config;
        InputTest::TearDown();
    }
    ScreenConfig saved_config;
};

TEST_F(Mouse, ButtonsAndTheGuiHook)
{
    start_devices();
    open_window(100, 50, 640, 480);
    mouse_set_message_hook(mouse_hook);
    // Shift is set only in the button table, yet it shows up in the records: the modifiers are
    // taken from button states, not from the message's wParam, which is 0 here.
    vbutton_set_state(VK_SHIFT, 1);
    SendMessageA(window, WM_RBUTTONDOWN, 0, MAKELPARAM(10, 20));
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(65535, 7));
    SendMessageA(window, WM_RBUTTONUP, 0, MAKELPARAM(10, 20));
    // A double-click message stands in for the second press, so it must set the middle button (4)
    // just as a button-down would.
    SendMessageA(window, WM_MBUTTONDBLCLK, 0, MAKELPARAM(1, 2));
    EXPECT_EQ(vbutton_state(2), 0);
    EXPECT_EQ(vbutton_state(4), 1);
    ASSERT_EQ(mouse_records.size(), 4u);
    EXPECT_EQ(mouse_records[0].message, WM_RBUTTONDOWN);
    EXPECT_EQ(mouse_records[0].modifiers, MOUSE_MOD_SHIFT | MOUSE_MOD_RIGHT);
    EXPECT_EQ(mouse_records[1].x, 65535);  // unsigned 16-bit coordinates
    EXPECT_EQ(mouse_records[1].y, 7);
    // The record shows the state after its message: on the right button's release MOUSE_MOD_RIGHT
    // is already gone.
    EXPECT_EQ(mouse_records[2].modifiers, MOUSE_MOD_SHIFT);
    EXPECT_EQ(mouse_records[3].modifiers, MOUSE_MOD_SHIFT | MOUSE_MOD_MIDDLE);
    // Inactive: buttons still count, the GUI hears nothing.
    SendMessageA(window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0);
    SendMessageA(window, WM_LBUTTONDOWN, 0, MAKELPARAM(1, 2));
    EXPECT_EQ(vbutton_state(1), 1);
    EXPECT_EQ(mouse_records.size(), 4u);
}

TEST_F(Mouse, RelativeModeGivesTheMoveOnceAndRecentres)
{
    start_devices();
    open_window(100, 50, 640, 480);
    mouse_set_message_hook(mouse_hook);
    // The return value is the previous mode, 0 here and 1 when the mode is switched off again
    // below.
    EXPECT_EQ(mouse_set_relative(1), 0);
    // Screen position of the client centre: window origin plus half the size, (420, 290).
    const POINT centre = {100 + 320, 50 + 240};
    // Ten pixels right of the centre. In relative mode this is a push and not a position, so the
    // GUI hook gets no record.
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(320 + 10, 240));
    EXPECT_TRUE(mouse_records.empty());
    devio_update();
    EXPECT_EQ(headless_cursor_position().x, centre.x);
    EXPECT_EQ(headless_cursor_position().y, centre.y);
    pump();  // the warp's own move message brings the push back to 0
    // Starts at -1 so that a call which writes nothing cannot pass for a zero move.
    int32_t dx = -1;
    int32_t dy = -1;
    mouse_get_delta(&dx, &dy);
    EXPECT_EQ(dx, 10);
    EXPECT_EQ(dy, 0);
    // Reading takes the move away: a second read in the same frame gives 0, so two readers cannot
    // both apply it.
    mouse_get_delta(&dx, &dy);
    EXPECT_EQ(dx, 0);
    devio_update();
    pump();
    mouse_get_delta(&dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    EXPECT_EQ(mouse_set_relative(0), 1);
    devio_update();
    mouse_get_delta(&dx, &dy);
    EXPECT_EQ(dx, 0);
}

TEST_F(Mouse, MovingTheWindowKeepsItsSizeForTheCentre)
{
    start_devices();
    open_window(100, 50, 640, 480);
    mouse_set_relative(1);
    // SWP_NOSIZE makes the two zero sizes meaningless. The centre must still use 640 by 480,
    // giving (520, 340), and the cursor is there without a devio_update.
    SetWindowPos(window, nullptr, 200, 100, 0, 0, SWP_NOSIZE);
    EXPECT_EQ(headless_cursor_position().x, 200 + 320);
    EXPECT_EQ(headless_cursor_position().y, 100 + 240);
}

TEST_F(Mouse, AbsoluteEventsLandOnTheGivenClientPixel)
{
    headless_set_screen_size(800, 600);
    start_devices();
    open_window(100, 50, 640, 480);
    screen_config.flags = 0;  // windowed: client pixels, the desktop's size
    // Windows takes absolute moves in units of 0 to 65535 across the screen, so each pixel must
    // survive a scaling there and back. The list has both extreme corners and an uneven point:
    // client (5, 401) must land on screen (105, 451).
    for (const POINT p : {POINT{0, 0}, POINT{320, 240}, POINT{639, 479}, POINT{5, 401}}) {
        mouse_send_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, p.x, p.y);
        EXPECT_EQ(headless_cursor_position().x, 100 + p.x);
        EXPECT_EQ(headless_cursor_position().y, 50 + p.y);
    }
    headless_set_screen_size(640, 480);
    // In full-screen mode the pixel is a screen position: the window's origin of (100, 50) is no
    // longer added.
    screen_config.flags = SCREEN_FULL_SCREEN;
    screen_config.width = 640;
    screen_config.height = 480;
    mouse_send_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, 320, 240);
    EXPECT_EQ(headless_cursor_position().x, 320);
    EXPECT_EQ(headless_cursor_position().y, 240);
    // Positions outside the screen are clamped to its edges, 639 on the right and 0 at the top.
    mouse_send_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, 5000, -3);
    EXPECT_EQ(headless_cursor_position().x, 639);
    EXPECT_EQ(headless_cursor_position().y, 0);
}

TEST_F(Mouse, AccelerationIsOffAroundARelativeMove)
{
    start_devices();
    mouse_send_event(MOUSEEVENTF_MOVE | MOUSE_EVENT_NO_ACCELERATION, 3, 4);
    mouse_send_event(MOUSEEVENTF_MOVE, 3, 4);
    const auto& events = headless_mouse_events();
    ASSERT_EQ(events.size(), 2u);
    // MOUSE_EVENT_NO_ACCELERATION is the engine's own flag and has to be removed before the event
    // reaches the system.
    EXPECT_EQ(events[0].flags, MOUSEEVENTF_MOVE);
    EXPECT_EQ(events[0].accel[0] + events[0].accel[1] + events[0].accel[2], 0);
    EXPECT_EQ(events[1].accel[1], 10);  // restored afterwards
    // A failed read restores zeros.
    headless_fail_get_mouse(true);
    mouse_send_event(MOUSEEVENTF_MOVE | MOUSE_EVENT_NO_ACCELERATION, 1, 1);
    headless_fail_get_mouse(false);
    // Filled with -1 so that a query that writes nothing gives a sum of -3 and fails the check.
    int now[3] = {-1, -1, -1};
    SystemParametersInfoA(SPI_GETMOUSE, 0, now, 0);
    EXPECT_EQ(now[0] + now[1] + now[2], 0);
}

// ---- joysticks ----

class Joysticks : public InputTest {
protected:
    // The bound channels write here. As members the two values outlive the test body, and 99 is a
    // value no check expects, so a channel that was never fed shows up.
    int32_t x = 99;
    int32_t y = 99;
};

TEST_F(Joysticks, BoundControlsFeedButtonsChannelsAndTheHat)
{
    headless_joystick_attach(1, 2, 4, true);
    start_devices();
    // Each joystick owns six channels, so joystick 1 starts at channel 6.
    ASSERT_EQ(vanalog_map(6 * 1 + 0, &x), 6);
    ASSERT_EQ(vanalog_map(6 * 1 + 1, &y), 7);
    // Joysticks have eight buttons each; the third button of joystick 1 is bit 0x4 in the mask set
    // below.
    vbutton_map(VBUTTON_BOTH, VBUTTON_JOYSTICK_FIRST + 8 * 1 + 2, 0, 0, log_callback, 'b');
    headless_joystick_set_axis(1, 0, 40000);
    headless_joystick_set_axis(1, 1, 0);
    headless_joystick_set_buttons(1, 0x4);
    headless_joystick_set_pov(1, 9000);
    devio_update();
    EXPECT_EQ(x, 40000 - 32768);
    EXPECT_EQ(y, -32768);
    EXPECT_EQ(input_log(), "b1");
    // The hat angle comes in hundredths of a degree and is scaled to about 65536 per turn: 9000
    // gives 16380, roughly a quarter.
    EXPECT_EQ(vpov_value(1), 9000 * 182 / 100);
    headless_joystick_set_buttons(1, 0);
    headless_joystick_set_pov(1, JOY_POVCENTERED);
    headless_joystick_set_axis(1, 0, 32768 + 100);  // inside the dead zone
    devio_update();
    EXPECT_EQ(input_log(), "b1 b0");
    EXPECT_EQ(vpov_value(1), VPOV_CENTRED);
    EXPECT_EQ(x, 0);
}

TEST_F(Joysticks, UnboundJoysticksAreNeverPolled)
{
    headless_joystick_attach(0, 6, 8, true);
    start_devices();
    const int after_setup = headless_joystick_poll_count(0);
    // Setup itself polls once, so the later counts are compared with this baseline.
    EXPECT_EQ(after_setup, 1);
    for (int i = 0; i < 5; ++i)
        devio_update();
    EXPECT_EQ(headless_joystick_poll_count(0), after_setup);
    // Binding one channel is enough to have the joystick polled once per update, and unmapping it
    // stops the polling again.
    const int id = vanalog_map(2, &x);
    devio_update();
    EXPECT_EQ(headless_joystick_poll_count(0), after_setup + 1);
    vanalog_unmap(id);
    devio_update();
    EXPECT_EQ(headless_joystick_poll_count(0), after_setup + 1);
}

TEST_F(Joysticks, SetUpReadsHeldButtonsWithoutCalling)
{
    headless_joystick_attach(0, 2, 2, false);
    // Bit 1 is set before the devices start, so the state of button 1 must come from the setup
    // poll; no update runs in this test.
    headless_joystick_set_buttons(0, 0x2);
    start_devices();
    EXPECT_EQ(vbutton_state(VBUTTON_JOYSTICK_FIRST + 1), 1);
    EXPECT_EQ(vbutton_state(VBUTTON_JOYSTICK_FIRST + 0), 0);
    EXPECT_EQ(input_log(), "");
}

TEST_F(Joysticks, AnUnpluggedJoystickReadsCentredAndIsLookedForAgain)
{
    headless_joystick_set_device_count(1);
    headless_joystick_attach(0, 2, 2, false);
    start_devices();
    vanalog_map(0, &x);
    headless_joystick_set_axis(0, 0, 60000);
    devio_update();
    EXPECT_EQ(x, 60000 - 32768);
    headless_joystick_detach(0);
    devio_update();
    EXPECT_EQ(x, 0);  // centred
    // Plugged in again with a different axis value, so a correct result later can only come from a
    // fresh read.
    headless_joystick_attach(0, 2, 2, false);
    headless_joystick_set_axis(0, 0, 50000);
    const int polls = headless_joystick_poll_count(0);
    // Each update adds 10 to the retry timer while the joystick is absent, and the next search
    // waits for 300.
    for (int i = 0; i < 29; ++i)  // 290 hundredths of game time
        devio_update();
    EXPECT_EQ(headless_joystick_poll_count(0), polls);
    EXPECT_EQ(x, 0);
    devio_update();  // 300: looked for again, found, fed
    EXPECT_EQ(headless_joystick_poll_count(0), polls + 1);
    EXPECT_EQ(x, 50000 - 32768);
}

TEST_F(Joysticks, TwoAbsentJoysticksShareTheTimer)
{
    headless_joystick_set_device_count(2);
    start_devices();  // both absent
    headless_joystick_attach(0, 2, 2, false);
    headless_joystick_attach(1, 2, 2, false);
    // Both absent joysticks add 10 per update to the one timer: 14 updates give 280. In the 15th,
    // joystick 0 brings it to 290 and joystick 1 to 300, so only joystick 1 is looked for.
    for (int i = 0; i < 14; ++i)
        devio_update();
    EXPECT_EQ(headless_joystick_poll_count(0) + headless_joystick_poll_count(1), 0);
    devio_update();  // the second joystick brings the timer to 300
    EXPECT_EQ(headless_joystick_poll_count(0), 0);
    EXPECT_EQ(headless_joystick_poll_count(1), 1);
}

TEST_F(Joysticks, NoMoreThanSixteen)
{
    headless_joystick_set_device_count(20);
    // Index 16 is the first past the limit and 15 the last within it; only the latter may be
    // polled at setup.
    headless_joystick_attach(16, 2, 2, false);
    headless_joystick_attach(15, 2, 2, false);
    start_devices();
    EXPECT_EQ(headless_joystick_poll_count(16), 0);
    EXPECT_EQ(headless_joystick_poll_count(15), 1);
}

TEST_F(Joysticks, ControlsThatAreNotThereAreNotCounted)
{
    headless_joystick_attach(0, 2, 0, false);  // no buttons, no Z axis
    start_devices();
    // Channel 2 is the Z axis, which a two-axis joystick lacks, and the button below is missing
    // too. Such bindings must not cause polling, so the count stays at the one from setup.
    vanalog_map(2, &x);
    vbutton_map(VBUTTON_PRESS, VBUTTON_JOYSTICK_FIRST, 0, 0, log_callback, 'b');
    devio_update();
    EXPECT_EQ(headless_joystick_poll_count(0), 1);
}

TEST(Counters, DifferenceInPlace)
{
    const int64_t a = 5000000000;
    // The second argument is both the earlier count and the result: b becomes a minus b. The
    // values exceed 32 bits, so a truncated subtraction would show.
    int64_t b = 1000;
    counter64_diff(&a, &b);
    EXPECT_EQ(b, 4999999000);
}
}  // namespace
