// TextEntry: typing tables (characters, backspace and delete, the length limit, return in single- and
// multi-line entries, escape), the mouse kept off while editing, the end of editing by focus and by
// leaving the screen, several entries editing at once, the keyboard hook they share, and mixed case typed
// with Shift around each capital.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/input/keyboard.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "gui/region/region.h"
#include "gui/widgets/textentry.h"
#include "platform/core/clock.h"
#include "platform/win32/input.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/win32types.h"
#include "platform/win32/window.h"
#include "widgets/widget_fixture.h"

namespace {
// A stand-in for the manager's mouse: it is on while GF_ENABLED is set.
int32_t mouse_enable(int32_t id, intptr_t, intptr_t, intptr_t)
{
    gui_base_of(id)->gui_flags |= GF_ENABLED;
    return id;
}
int32_t mouse_disable(int32_t id, intptr_t, intptr_t, intptr_t)
{
    gui_base_of(id)->gui_flags &= ~GF_ENABLED;
    return id;
}

// A hook installed before the entries': it records what reaches it.
std::string earlier_hook_saw;
void earlier_hook(int character) { earlier_hook_saw += static_cast<char>(character); }

class TextEntryTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        kbd_flush_chars();
        earlier_hook_saw.clear();
        class_record* const mouse_class =
            new_class(sizeof(class_record), "TestMouse", sizeof(gui_base_instance), find_class("Gui_Base"));
        declare_method(mouse_class, "GUI_enable", 1, mouse_enable);
        declare_method(mouse_class, "GUI_disable", 1, mouse_disable);
        mouse = new_object(mouse_class);
        send_message1(manager, getsym("GUI_set_mouse"), mouse);
        make_probe("log");
    }

    void TearDown() override
    {
        text_entry_reset_for_tests();
        kbd_set_char_hook(nullptr);
        kbd_flush_chars();
        WidgetTest::TearDown();
    }

    // An entry with the keys, at (0, 0); ":Modified" notes to "log".
    void make(const char* name, const std::string& keys)
    {
        load(std::string("TextEntry ") + name + " ( :area 0 0 50 10 :active_area :Modified 1 0 note0 log " + keys +
                 " )",
             std::string(name) + ".scr");
    }

    static void type(int character) { keyboard_window_message(WM_CHAR, static_cast<WPARAM>(character), 0); }
    static void type(const std::string& keys)
    {
        for (const char c : keys)
            type(static_cast<unsigned char>(c));
    }
    static void click(const char* name) { event(name, GUI_EV_MLBUTTONCLK, 1, 1); }
    static std::string text(const char* name)
    {
        const char* const t = region_get_text(named(name));
        return t ? t : "(none)";
    }
    static bool editing(const char* name) { return text_entry_of(named(name))->editing != 0; }
    static size_t modified() { return probe_lines({"note0"}).size(); }
    bool mouse_on() const { return (gui_base_of(mouse)->gui_flags & GF_ENABLED) != 0; }

    int32_t mouse = 0;
};

TEST_F(TextEntryTest, TypingTable)
{
    const std::string sixteen(16, 'x');
    struct Case {
        const char* keys_of_script;
        std::string typed;
        std::string text;
        bool editing;
        size_t modified;
        bool mouse_on;
    } const cases[] = {
        {":text_buf 20", "abc", "abc*", true, 3, true},
        {":text_buf 20 :single_line", "hello\r", "hello", false, 6, true},
        {":text_buf 20", "ab\rc", "ab\rc*", true, 4, true},               // multi-line: a line break
        {":text_buf 20", sixteen + "yz", sixteen + "*", true, 18, true},  // 16 characters at most
        {":text_buf 20", "ab\b", "a*", true, 3, true},
        {":text_buf 20", "ab\x7f\x7f\x7f", "*", true, 5, true},  // delete past the start does nothing
        {":text_buf 20", "\b", "*", true, 1, true},
        {":text_buf 20", "a\x1b", "a\x1b*", true, 2, true},  // escape is a character like any other
        {":text_buf 20 :single_line :non_empty", "\r", "*", true, 1, true},
        {":text_buf 20 :single_line :non_empty", "\rk\r", "k", false, 3, true},
        {":text_buf 20 :single_line :hold_focus", "ok", "ok*", true, 2, false},
        {":text_buf 20 :single_line :hold_focus", "ok\r", "ok", false, 3, true},
        {":text_buf 20 :hold_focus", "ok", "ok*", true, 2, true},  // multi-line entries leave the mouse on
        {":text_buf 6 :text 0 0 ab", "cd", "ab*", true, 2, true},  // 2 characters at most
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys_of_script << " typing " << testing::PrintToString(c.typed));
        const std::string name = "e" + std::to_string(n++);
        make(name.c_str(), c.keys_of_script);
        probe_clear();
        click(name.c_str());
        EXPECT_TRUE(editing(name.c_str()));
        type(c.typed);
        EXPECT_EQ(text(name.c_str()), c.text);
        EXPECT_EQ(editing(name.c_str()), c.editing);
        EXPECT_EQ(modified(), c.modified);
        EXPECT_EQ(mouse_on(), c.mouse_on);
        // Typed characters never reach the queue while an entry edits.
        EXPECT_EQ(kbd_get_char(), -1);
        send_message0(named(name.c_str()), gui_sel.GUI_exit);
        send_message1(mouse, gui_sel.GUI_enable, 0);
        kbd_flush_chars();
    }
    EXPECT_EQ(text_entry_listener_count(), 0);
}

TEST_F(TextEntryTest, ASecondClickAddsNoSecondCaret)
{
    make("e", ":text_buf 20 :text 0 0 hi");
    click("e");
    click("e");
    EXPECT_EQ(text("e"), "hi*");
    EXPECT_EQ(text_entry_listener_count(), 1);
}

TEST_F(TextEntryTest, LosingTheFocusEndsEditing)
{
    make("e", ":text_buf 20 :single_line :hold_focus");
    make("n", ":text_buf 20 :single_line :non_empty");
    click("e");
    type("ab");
    probe_clear();
    send("e", "GUI_unfocus");
    EXPECT_FALSE(editing("e"));
    EXPECT_EQ(text("e"), "ab");
    EXPECT_EQ(modified(), 1u);
    EXPECT_FALSE(mouse_on());  // only Return switches the mouse on again
    // An empty entry that must not be empty goes on editing.
    click("n");
    send("n", "GUI_unfocus");
    EXPECT_TRUE(editing("n"));
    EXPECT_EQ(text("n"), "*");
}

// Leaving the screen ends editing: the hook goes and the mouse comes back, without actions.
TEST_F(TextEntryTest, LeavingTheScreenEndsEditing)
{
    make("e", ":text_buf 20 :single_line :hold_focus");
    kbd_set_char_hook(earlier_hook);
    click("e");
    type("ab");
    EXPECT_FALSE(mouse_on());
    probe_clear();
    send("e", "GUI_exit");
    EXPECT_FALSE(editing("e"));
    EXPECT_EQ(text("e"), "ab");
    EXPECT_TRUE(mouse_on());
    EXPECT_EQ(modified(), 0u);
    EXPECT_EQ(text_entry_listener_count(), 0);
    EXPECT_EQ(kbd_set_char_hook(earlier_hook), &earlier_hook);
    // Characters are queued again.
    type("z");
    EXPECT_EQ(kbd_get_char(), 'z');
    // A destroyed entry that was editing lets go of the hook as well.
    click("e");
    EXPECT_EQ(text_entry_listener_count(), 1);
    delete_object(named("e"));
    EXPECT_EQ(text_entry_listener_count(), 0);
    EXPECT_TRUE(mouse_on());
}

TEST_F(TextEntryTest, EntriesShareTheHookAndTheEarlierOneStillSeesEverything)
{
    make("a", ":text_buf 20");
    make("b", ":text_buf 20 :single_line");
    kbd_set_char_hook(earlier_hook);
    click("a");
    click("b");
    type("xy\r");
    type("z");
    EXPECT_EQ(text("a"), "xy\rz*");
    EXPECT_EQ(text("b"), "xy");
    EXPECT_EQ(earlier_hook_saw, "xy\rz");
    EXPECT_EQ(kbd_get_char(), -1);
    send("a", "GUI_unfocus");
    EXPECT_EQ(text_entry_listener_count(), 0);
    // The earlier hook is back, and the queue keeps characters again.
    EXPECT_EQ(kbd_set_char_hook(earlier_hook), &earlier_hook);
    type("q");
    EXPECT_EQ(kbd_get_char(), 'q');
}

// An entry whose actions end another's editing: the other leaves the listeners once every listener has
// had the character, and takes no character after its editing ended.
TEST_F(TextEntryTest, EditingEndedDuringADispatchEndsAfterIt)
{
    make("b", ":text_buf 20");
    load("TextEntry a ( :area 0 0 50 10 :active_area :text_buf 20 :Modified 1 0 GUI_unfocus b )", "a.scr");
    click("a");
    click("b");
    type("k");
    EXPECT_EQ(text("a"), "k*");
    EXPECT_FALSE(editing("b"));
    EXPECT_EQ(text("b"), "");
    EXPECT_EQ(text_entry_listener_count(), 1);
    type("m");
    EXPECT_EQ(text("a"), "km*");
    EXPECT_EQ(text("b"), "");
}

// The caret and terminator always find room: an entry without a buffer, with only its script's text,
// or with a text set from outside that fills its buffer.
TEST_F(TextEntryTest, TheCaretAlwaysFitsTheBuffer)
{
    make("none", "");
    click("none");
    EXPECT_EQ(text("none"), "*");
    type("abc");  // no room was asked for: nothing is typed
    EXPECT_EQ(text("none"), "*");
    type("\b\r");
    EXPECT_EQ(text("none"), "*");

    make("only", ":text 0 0 word");
    click("only");
    EXPECT_EQ(text("only"), "word*");
    type("\b");
    EXPECT_EQ(text("only"), "wor*");

    make("set", ":text_buf 8");
    const std::string long_text = "a much longer text";
    EXPECT_EQ(send("set", "GUI_set_text", reinterpret_cast<intptr_t>(long_text.c_str())), named("set"));
    EXPECT_EQ(text_entry_of(named("set"))->length, static_cast<int32_t>(long_text.size()));
    click("set");
    EXPECT_EQ(text("set"), long_text + "*");
    type("\b!");
    EXPECT_EQ(text("set"), long_text.substr(0, long_text.size() - 1) + "*");
}

// Mixed case typed as the window system sends it: each capital with Shift pressed before its key and let
// go after, the key's character posted in one of the orders a desktop or a scripted keyboard gives
// (between the key's press and release, after the release, after Shift's release, or with Shift let go
// before the key). The character carries its own case: whatever the order, the capitals stay.
LRESULT keyboard_window(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    keyboard_window_message(message, wparam, lparam);
    return DefWindowProcA(window, message, wparam, lparam);
}

enum class Step { shift_down, shift_up, key_down, key_up, character };

struct CapitalOrder {
    const char* name;
    std::vector<Step> steps;
};

const CapitalOrder capital_orders[] = {
    {"character between the key's press and release",
     {Step::shift_down, Step::key_down, Step::character, Step::key_up, Step::shift_up}},
    {"character after the key's release",
     {Step::shift_down, Step::key_down, Step::key_up, Step::character, Step::shift_up}},
    {"character after Shift's release",
     {Step::shift_down, Step::key_down, Step::key_up, Step::shift_up, Step::character}},
    {"Shift let go before the key", {Step::shift_down, Step::key_down, Step::shift_up, Step::character, Step::key_up}},
};

TEST_F(TextEntryTest, MixedCaseTypedWithShiftAroundEachCapitalKeepsItsCapitals)
{
    constexpr BYTE left_shift_scan = 0x2A;
    headless_windows_reset();
    headless_queue_reset();
    headless_input_reset();
    WNDCLASSEXA window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = keyboard_window;
    window_class.lpszClassName = "TypingWindow";
    ASSERT_NE(RegisterClassExA(&window_class), 0);
    HWND const window =
        CreateWindowExA(0, "TypingWindow", "typing", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window, SW_SHOW);
    const std::string name = "Vera Ostrova";
    int n = 0;
    for (const CapitalOrder& order : capital_orders) {
        SCOPED_TRACE(order.name);
        const std::string entry = "t" + std::to_string(n++);
        make(entry.c_str(), ":text_buf 20 :single_line");
        click(entry.c_str());
        const DWORD now = GetTickCount();
        for (const char c : name) {
            const int key = c == ' ' ? static_cast<int>(VK_SPACE) : std::toupper(static_cast<unsigned char>(c));
            const std::vector<Step> plain = {Step::key_down, Step::character, Step::key_up};
            for (const Step step : std::isupper(static_cast<unsigned char>(c)) ? order.steps : plain) {
                switch (step) {
                case Step::shift_down: headless_script_key(now, VK_SHIFT, left_shift_scan, false, true); break;
                case Step::shift_up: headless_script_key(now, VK_SHIFT, left_shift_scan, false, false); break;
                case Step::key_down: headless_script_key(now, key, 0, false, true); break;
                case Step::key_up: headless_script_key(now, key, 0, false, false); break;
                case Step::character: headless_script_char(now, static_cast<BYTE>(c)); break;
                }
            }
        }
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        EXPECT_EQ(text(entry.c_str()), name + "*");
        send_message0(named(entry.c_str()), gui_sel.GUI_exit);
    }
    DestroyWindow(window);
    headless_windows_reset();
    headless_queue_reset();
    headless_input_reset();
}
}  // namespace
