// Modal dialogs on the headless backend: sessions of clicks, typing, choices and keys by control id, the notifications in order, control states and results.
#include "platform/dialog/dialogbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/clock.h"
#include "platform/dialog/controls.h"
#include "platform/dialog/dialogdriver.h"
#include "platform/dialog/resources.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/window.h"

namespace {
constexpr int TEST_DIALOG = 500;
constexpr int CHECK = 10;
constexpr int RADIO_A = 11;
constexpr int RADIO_B = 12;
constexpr int NUMBER = 20;
constexpr int NAME = 21;
constexpr int COMBO = 30;
constexpr int LIST = 40;
constexpr int LABEL = 50;
constexpr int PICTURE = 60;
constexpr int PICTURE_ID = 900;
// More rows than the list box can show at once, so choosing a late row has to scroll.
constexpr int LIST_ITEMS = 10;

using Log = std::vector<std::pair<int, int>>;  // (control id, notification code)
// Kept outside the fixture because the dialog procedure is a plain function that reaches it
// without a pointer. It grows across dialogs until it is cleared.
Log notifications;

// Logs each WM_COMMAND before acting on it, so the click that ends the dialog is the last entry.
// OK returns the number in the edit and Cancel returns -1, which lets a test tell from the result
// which button ended it.
INT_PTR test_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        // The limit of 3 works together with ES_NUMBER: typing 12a34 leaves 123, as the letter is
        // refused and the 4 no longer fits.
        SendDlgItemMessageA(dialog, NUMBER, EM_LIMITTEXT, 3, 0);
        for (const char* const item : {"alpha", "beta", "gamma"})
            SendDlgItemMessageA(dialog, COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        // The text of each row is a temporary that dies with its statement, so the list box has to
        // keep its own copy.
        for (int i = 0; i < LIST_ITEMS; ++i)
            SendDlgItemMessageA(dialog, LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(i).c_str()));
        // TRUE leaves the first focus to the dialog, which gives it to the first tab stop, the
        // check box.
        return TRUE;
    case WM_COMMAND:
        notifications.emplace_back(LOWORD(wparam), HIWORD(wparam));
        if (LOWORD(wparam) == IDOK)
            EndDialog(dialog, GetDlgItemInt(dialog, NUMBER, nullptr, FALSE));
        else if (LOWORD(wparam) == IDCANCEL)
            EndDialog(dialog, -1);
        return TRUE;
    default: return FALSE;
    }
}

// Starts each test with no windows, no queued messages and no script, and with one dialog template
// and one bitmap registered. Tests run the dialog through run and look at its controls from inside
// the script, while the dialog exists.
class DialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        headless_windows_reset();
        headless_queue_reset();
        headless_dialog_reset();
        notifications.clear();
        // The order of the controls is the tab order. Radio button B has no WS_TABSTOP, so Tab
        // passes over it, and no WS_GROUP, so it belongs to the group that A opens. Moving a
        // control or changing these styles changes the logs the tests expect.
        resources_add_dialog(
            {TEST_DIALOG,
             "Test",
             200,
             160,
             {
                 {"Button", "Tick", CHECK, 5, 5, 60, 10, WS_TABSTOP | BS_AUTOCHECKBOX, 0},
                 {"Button", "A", RADIO_A, 70, 5, 30, 10, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0},
                 {"Button", "B", RADIO_B, 100, 5, 30, 10, BS_AUTORADIOBUTTON, 0},
                 {"Edit", "", NUMBER, 5, 20, 40, 12, WS_TABSTOP | ES_NUMBER, 0},
                 {"Edit", "", NAME, 50, 20, 80, 12, WS_TABSTOP, 0},
                 {"ComboBox", "", COMBO, 5, 36, 100, 12, WS_TABSTOP | CBS_DROPDOWNLIST, 0},
                 {"ListBox", "", LIST, 110, 36, 60, 30, WS_TABSTOP | LBS_NOTIFY, 0},
                 {"Static", "Label text", LABEL, 5, 100, 100, 10, SS_LEFT, 0},
                 {"Static", "", PICTURE, 120, 100, 10, 10, SS_BITMAP, PICTURE_ID},
                 {"Button", "OK", IDOK, 40, 140, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
                 {"Button", "Cancel", IDCANCEL, 110, 140, 50, 14, WS_TABSTOP, 0},
             }});
        // Four different colours, row by row, so that a swapped row or column in the drawn picture
        // shows.
        resources_add_bitmap({PICTURE_ID, 2, 2, {0x112233, 0x445566, 0x778899, 0xAABBCC}});
    }
    void TearDown() override
    {
        headless_dialog_reset();
        headless_windows_reset();
        headless_queue_reset();
        resources_forget();
    }

    // Runs the dialog with one script; its result.
    static INT_PTR run(const std::function<void(HWND)>& script)
    {
        // The script has to be in place first, since DialogBoxParamA returns only when the dialog
        // is over. A script must therefore end the dialog itself; if the queue runs dry, the
        // result is -1.
        headless_dialog_script(script);
        return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(TEST_DIALOG), nullptr, test_dialog_proc, 0);
    }

    // An unknown id fails the test but does not stop it, and the caller gets a zeroed state.
    static ControlState state(HWND dialog, int id)
    {
        ControlState out = {};
        EXPECT_TRUE(control_state(dialog, id, &out)) << id;
        return out;
    }
};
}  // namespace

TEST_F(DialogTest, SessionsGiveTheNotificationsInOrderAndTheResult)
{
    // Each session is one run of the dialog: what the script does, the exact notifications it must
    // cause and the result. A notification too many fails it just as a missing one does.
    struct Session {
        const char* name;
        std::function<void(HWND)> script;
        Log log;
        INT_PTR result;
    };
    const Session sessions[] = {
        {"typing digits, then OK: the edit loses the focus before the click",
         [](HWND d) {
             // Only 1, 2 and 3 are accepted, so there are three EN_CHANGE for five keys. The click
             // then takes the focus from the edit, so EN_KILLFOCUS comes before BN_CLICKED.
             dialog_driver_type(d, NUMBER, "12a34");
             dialog_driver_click(d, IDOK);
         },
         {{NUMBER, EN_SETFOCUS},
          {NUMBER, EN_CHANGE},
          {NUMBER, EN_CHANGE},
          {NUMBER, EN_CHANGE},
          {NUMBER, EN_KILLFOCUS},
          {IDOK, BN_CLICKED}},
         123},
        {"Backspace takes the last character",
         [](HWND d) {
             // The text goes 4, 45, 4, 47, one EN_CHANGE for each step. Enter presses the default
             // button without moving the focus, so there is no EN_KILLFOCUS here.
             dialog_driver_type(d, NUMBER, "45\b7");
             dialog_driver_key(d, VK_RETURN);
         },
         {{NUMBER, EN_SETFOCUS},
          {NUMBER, EN_CHANGE},
          {NUMBER, EN_CHANGE},
          {NUMBER, EN_CHANGE},
          {NUMBER, EN_CHANGE},
          {IDOK, BN_CLICKED}},
         47},
        {"Escape cancels", [](HWND d) { dialog_driver_key(d, VK_ESCAPE); }, {{IDCANCEL, BN_CLICKED}}, -1},
        {"Tab walks the tab stops; Enter on a focused push button clicks it",
         [](HWND d) {
             // From the check box seven Tabs lead to radio button A, the number, the name, the
             // combo box, the list, OK and Cancel. The buttons report no focus change, so only the
             // four controls between them appear in the log. Enter then clicks Cancel, not the
             // default OK, because a push button has the focus.
             for (int i = 0; i < 7; ++i)
                 dialog_driver_key(d, VK_TAB);
             dialog_driver_key(d, VK_RETURN);
         },
         {{NUMBER, EN_SETFOCUS},
          {NUMBER, EN_KILLFOCUS},
          {NAME, EN_SETFOCUS},
          {NAME, EN_KILLFOCUS},
          {COMBO, CBN_SETFOCUS},
          {COMBO, CBN_KILLFOCUS},
          {LIST, LBN_SETFOCUS},
          {LIST, LBN_KILLFOCUS},
          {IDCANCEL, BN_CLICKED}},
         -1},
        {"choosing in the drop-down list, then the same item again",
         [](HWND d) {
             // Three steps give only two CBN_SELCHANGE: row 2 is already chosen the second time,
             // and Up then moves to row 1.
             dialog_driver_select(d, COMBO, 2);
             dialog_driver_select(d, COMBO, 2);
             dialog_driver_key(d, VK_UP);
             dialog_driver_key(d, VK_ESCAPE);
         },
         {{COMBO, CBN_SETFOCUS}, {COMBO, CBN_SELCHANGE}, {COMBO, CBN_SELCHANGE}, {IDCANCEL, BN_CLICKED}},
         -1},
        {"a disabled OK takes neither clicks nor Enter",
         [](HWND d) {
             // Had either attempt got through, the log would show IDOK and the result would be 0
             // from the empty edit. The click on Cancel is what ends the session.
             EnableWindow(GetDlgItem(d, IDOK), FALSE);
             EXPECT_FALSE(dialog_driver_click(d, IDOK));
             dialog_driver_key(d, VK_RETURN);
             dialog_driver_click(d, IDCANCEL);
         },
         {{IDCANCEL, BN_CLICKED}},
         -1},
        {"closing the window cancels", [](HWND d) { SendMessageA(d, WM_CLOSE, 0, 0); }, {{IDCANCEL, BN_CLICKED}}, -1},
    };
    for (const Session& session : sessions) {
        // The log still holds the session before, so it is emptied for each one.
        notifications.clear();
        EXPECT_EQ(run(session.script), session.result) << session.name;
        EXPECT_EQ(notifications, session.log) << session.name;
    }
}

TEST_F(DialogTest, CheckBoxesAndRadioGroupsChangeBeforeTheirClickIsReported)
{
    // Collects the states right after each click. The two radio buttons share one number, A times
    // 10 plus B: 1 means only B is set and 10 only A, while 11 or 0 would mean the group failed to
    // keep exactly one.
    std::vector<int> seen;
    run([&](HWND d) {
        EXPECT_EQ(state(d, CHECK).focused, true);  // the first tab stop
        dialog_driver_click(d, CHECK);
        seen.push_back(state(d, CHECK).check);
        dialog_driver_click(d, RADIO_B);
        seen.push_back(state(d, RADIO_A).check * 10 + state(d, RADIO_B).check);
        dialog_driver_click(d, RADIO_A);
        seen.push_back(state(d, RADIO_A).check * 10 + state(d, RADIO_B).check);
        dialog_driver_click(d, CHECK);
        seen.push_back(state(d, CHECK).check);
        dialog_driver_key(d, VK_ESCAPE);
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 10, 0}));
    // The 0 that closes the log is BN_CLICKED, sent by Escape as a click on Cancel.
    EXPECT_EQ(
        notifications,
        (Log{{CHECK, BN_CLICKED}, {RADIO_B, BN_CLICKED}, {RADIO_A, BN_CLICKED}, {CHECK, BN_CLICKED}, {IDCANCEL, 0}}));
}

TEST_F(DialogTest, ListBoxesScrollToTheChosenRowAndReportEachChange)
{
    ControlState list = {};
    run([&](HWND d) {
        dialog_driver_select(d, LIST, 1);
        dialog_driver_select(d, LIST, 7);
        // Copied out while the dialog is open, because its controls are gone once run returns.
        list = state(d, LIST);
        dialog_driver_key(d, VK_ESCAPE);
    });
    EXPECT_EQ(list.selection, 7);
    EXPECT_EQ(list.text, "7");
    EXPECT_GT(list.top, 0);
    int changes = 0;
    for (const auto& [id, code] : notifications)
        changes += id == LIST && code == LBN_SELCHANGE;
    EXPECT_EQ(changes, 7);  // row 1 by a click, then 2 to 7 by the keyboard
}

TEST_F(DialogTest, ProgramChangesNotifyAsWin32DoesAndTheImageShowsTheControls)
{
    run([&](HWND d) {
        // Setting the text from the program raises EN_CHANGE although the edit has no focus. Both
        // calls are handled before they return, so the log can be compared at once.
        SetDlgItemTextA(d, NAME, "abc");
        SendDlgItemMessageA(d, COMBO, CB_SETCURSEL, 1, 0);
        EXPECT_EQ(notifications, (Log{{NAME, EN_CHANGE}}));  // CB_SETCURSEL notifies nothing
        EXPECT_EQ(state(d, COMBO).text, "beta");
        char text[8];
        EXPECT_EQ(GetDlgItemTextA(d, NAME, text, sizeof text), 3u);
        EXPECT_STREQ(text, "abc");
        // The combo box has rows 0 to 2, so asking for row 5 gives CB_ERR.
        EXPECT_EQ(SendDlgItemMessageA(d, COMBO, CB_GETLBTEXT, 5, reinterpret_cast<LPARAM>(text)), CB_ERR);
        EXPECT_EQ(GetDlgItem(d, 999), nullptr);
        int width = 0;
        int height = 0;
        const uint32_t* const pixels = headless_window_pixels(d, &width, &height);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(width, dialog_units_x(200));
        // The rectangle counts from the image's top left corner, so a pixel is found at row times
        // width plus column. The two checks are the bitmap's first and last pixels, which also
        // shows that it is drawn unscaled.
        const RECT at = state(d, PICTURE).rect;
        EXPECT_EQ(pixels[at.top * width + at.left], 0x112233u);
        EXPECT_EQ(pixels[(at.top + 1) * width + at.left + 1], 0xAABBCCu);
        dialog_driver_key(d, VK_ESCAPE);
    });
}

TEST_F(DialogTest, AMissingTemplateOrAQuitEndsTheDialogWithMinusOne)
{
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(TEST_DIALOG + 1), nullptr, test_dialog_proc, 0), -1);
    // No script: the scripted queue starves, posts WM_QUIT, and the loop hands it on.
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(TEST_DIALOG), nullptr, test_dialog_proc, 0), -1);
    // The dialog's loop took WM_QUIT off the queue and must post it again, or the program's outer
    // loop would never learn that it should stop. Reading it here also removes it.
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(dialog_active(), nullptr);
}

namespace {
// Whether the list was open when the probe message reached the dialog; the probe ends the dialog.
constexpr UINT PROBE_MESSAGE = WM_USER + 1;
// Starts as true, the failing answer, so a probe that never arrives cannot pass the test.
bool list_open_at_probe = true;

// Ends the dialog with 7, which neither Cancel nor a starved queue returns, so the result proves
// that the probe was what ended it. Other messages go on to the usual procedure.
INT_PTR probing_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == PROBE_MESSAGE) {
        ControlState combo = {};
        control_state(dialog, COMBO, &combo);
        list_open_at_probe = combo.dropped;
        EndDialog(dialog, 7);
        return TRUE;
    }
    return test_dialog_proc(dialog, message, wparam, lparam);
}

LRESULT plain_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcA(window, message, wparam, lparam);
}
}  // namespace

TEST_F(DialogTest, AnOpenListClosesOnAPressOutsideTheDialog)
{
    WNDCLASSEXA window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = plain_window_proc;
    window_class.lpszClassName = "Main Behind";
    ASSERT_NE(RegisterClassExA(&window_class), 0);
    // The dialog's owner, a real window that can receive the press in the first case.
    HWND const owner = CreateWindowExA(0, "Main Behind", "Main", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr,
                                       nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    struct Case {
        const char* name;
        std::function<void(HWND)> press_outside;  // then the probe
    };
    const Case cases[] = {
        {"a press on the main window behind the dialog",
         [owner](HWND d) {
             // Posted messages keep their order: the press is handled first, so the list must be
             // closed by the time the probe is read.
             PostMessageA(owner, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
             PostMessageA(d, PROBE_MESSAGE, 0, 0);
         }},
        {"a press on the desktop, which makes the dialog inactive",
         [](HWND) {
             // The probe is timed one tick after the loss of activation, so it cannot overtake it.
             headless_script_activation(GetTickCount(), false, false);
             headless_script_message(GetTickCount() + 1, PROBE_MESSAGE, 0, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list_open_at_probe = true;
        bool opened = false;
        headless_dialog_script([&](HWND d) {
            ASSERT_TRUE(dialog_driver_click(d, COMBO));
            // Read before the press, so that a list that never opened is not mistaken for one that
            // closed.
            opened = state(d, COMBO).dropped;
            c.press_outside(d);
        });
        EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(TEST_DIALOG), owner, probing_dialog_proc, 0), 7);
        EXPECT_TRUE(opened);
        EXPECT_FALSE(list_open_at_probe);
    }
    DestroyWindow(owner);
}

TEST_F(DialogTest, AClosedDropDownListLeavesNoRowOverWhatItCovered)
{
    struct Case {
        const char* name;
        std::function<void(HWND)> close;
    };
    const Case cases[] = {
        {"Escape", [](HWND d) { dialog_driver_key(d, VK_ESCAPE); }},
        {"Enter", [](HWND d) { dialog_driver_key(d, VK_RETURN); }},
        {"Tab to the next control", [](HWND d) { dialog_driver_key(d, VK_TAB); }},
        {"a click on a row", [](HWND d) { dialog_driver_select(d, COMBO, 2); }},
        {"a click on the label outside the list", [](HWND d) { dialog_driver_click(d, LABEL); }},
        {"the list disabled", [](HWND d) { EnableWindow(GetDlgItem(d, COMBO), FALSE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run([&](HWND d) {
            // The strip checked runs from the bottom of the combo box to the top of the label and
            // is as wide as the combo box. No other control reaches into it: the combo box ends at
            // 105 dialog units and the list box starts at 110. Only the open list can change its
            // pixels.
            const RECT combo = state(d, COMBO).rect;
            const int below_until = state(d, LABEL).rect.top;
            // The face pixels between the list's box and the label: all of them but while the list is open.
            const auto face_below = [&] {
                int width = 0;
                int height = 0;
                const uint32_t* const pixels = headless_window_pixels(d, &width, &height);
                int face = 0;
                for (int y = combo.bottom; y < below_until; ++y)
                    for (int x = combo.left; x < combo.right; ++x)
                        face += pixels[y * width + x] == 0xC0C0C0u;
                return face;
            };
            const int all = (below_until - combo.bottom) * (combo.right - combo.left);
            // Without this paint the first count would read an image that has not been drawn yet.
            UpdateWindow(d);  // the first paint
            ASSERT_EQ(face_below(), all);
            ASSERT_TRUE(dialog_driver_click(d, COMBO));
            EXPECT_LT(face_below(), all);  // the rows are drawn
            c.close(d);
            EXPECT_EQ(face_below(), all);
            // Closing the list is not meant to end the dialog, so the script does that itself
            // after the last count.
            EndDialog(d, 0);
        });
    }
}
