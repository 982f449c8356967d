// Message boxes on a desktop without the system's box: the program's own dialog shows the text and takes the answer.
#include "platform/dialog/msgdialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dialog/controls.h"
#include "platform/dialog/dialogbox.h"
#include "platform/dialog/dialogdriver.h"
#include "platform/dialog/resources.h"
#include "platform/win32/msgbox.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/window.h"
#include "platform/win32/windowrecord.h"

namespace {
// Calls MessageBoxA on a headless desktop whose system box reports itself as not shown, so that
// the program's own dialog has to show the text and return the answer once
// dialog_message_box_install has run. A test queues a script with headless_dialog_script before
// the call; the script runs while the box is open, reads the dialog through look_at or the control
// functions, then clicks a button or presses a key so that the call returns. What the script saw
// leaves it through variables captured by reference and is checked afterwards. The fallback and
// the system box's answer outlast a single call, so TearDown puts them back.
class MsgDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        headless_windows_reset();
        headless_queue_reset();
        headless_dialog_reset();
        headless_msgbox_set_answer(MSGBOX_NOT_SHOWN);  // a desktop whose system box cannot be shown
    }
    void TearDown() override
    {
        // The installed fallback would otherwise stay for the next test, and the last test here
        // depends on there being none.
        msgbox_set_fallback(nullptr);
        headless_msgbox_set_answer(0);
        headless_msgbox_forget();
        headless_dialog_reset();
        resources_forget();
    }
};

// What the box showed: its caption, its texts and buttons, and whether each lies inside it.
struct Shown {
    std::string caption;
    std::vector<std::string> statics;
    std::vector<std::string> buttons;
    // Stays true for a dialog without controls, so it only has meaning beside a check of the texts
    // or lines.
    bool inside = true;
};

// Has to be called from a script, while the dialog is open. Every control that is not a static
// counts as a button, and texts keep the order of control_ids, which the expected button lists
// rely on.
Shown look_at(HWND dialog)
{
    Shown shown;
    shown.caption = dialog->title;
    RECT client = {};
    GetClientRect(dialog, &client);
    for (const int id : control_ids(dialog)) {
        ControlState state = {};
        control_state(dialog, id, &state);
        (state.kind == ControlKind::static_text ? shown.statics : shown.buttons).push_back(state.text);
        // Right and bottom edges are exclusive, so a control may end exactly on the client edge.
        shown.inside = shown.inside && state.rect.left >= 0 && state.rect.top >= 0 &&
                       state.rect.right <= client.right && state.rect.bottom <= client.bottom;
    }
    return shown;
}

TEST_F(MsgDialogTest, LineBreaksAndLongPathsAreShownWholeInsideTheBox)
{
    // The path is 67 characters long without a space, so it cannot be wrapped between words. The
    // expected lines cut it after 56 characters, just behind the backslash of "gone", and the
    // remaining 11 share their line with " (a file)".
    const std::string path = "C:\\home\\player\\games\\drovanthe\\installation\\folder\\gone\\drovexe.dat";
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    // The space at which a line wraps belongs to neither line, two line feeds in a row leave an
    // empty line between the paragraphs, and CR LF is a single break: "one\r\ntwo" gives two
    // lines, not three.
    const Case cases[] = {
        {"paragraphs",
         "Failed to locate a required file in your installation. You may need to re-install Drovanthe.\n\nThe "
         "installation folder C:\\x\\gone, named by the registry, does not exist.",
         {"Failed to locate a required file in your installation.", "You may need to re-install Drovanthe.", "",
          "The installation folder C:\\x\\gone, named by the", "registry, does not exist."}},
        {"a path longer than a line",
         "Missing: " + path + " (a file)",
         {"Missing:", path.substr(0, 56), path.substr(56) + " (a file)"}},
        {"CR LF", "one\r\ntwo", {"one", "two"}},
    };
    dialog_message_box_install();
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        int height = 0;
        // Starts false, so a case whose script never ran fails.
        bool inside = false;
        headless_dialog_script([&](HWND dialog) {
            inside = look_at(dialog).inside;
            for (const int id : control_ids(dialog)) {
                ControlState state = {};
                control_state(dialog, id, &state);
                if (state.kind != ControlKind::static_text)
                    continue;
                lines = state.lines;
                height = state.rect.bottom - state.rect.top;
            }
            // The click ends the dialog and becomes the result of MessageBoxA, so everything must
            // be read before it.
            dialog_driver_click(dialog, IDOK);
        });
        EXPECT_EQ(MessageBoxA(nullptr, c.text.c_str(), "Drovanthe", MB_OK | MB_ICONHAND), IDOK) << c.name;
        EXPECT_EQ(lines, c.lines) << c.name;
        // Every line has its row of the static's font inside the static, and the static lies in the box.
        EXPECT_GE(height, static_cast<int>(lines.size()) * 12) << c.name;
        EXPECT_TRUE(inside) << c.name;
    }
}

TEST_F(MsgDialogTest, ABoxTheSystemCannotShowIsShownAsTheProgramsOwnDialogAndAnswered)
{
    const std::string long_text =
        "The network game could not be started: the program was not found in the installation folder.";
    struct Case {
        const char* name;
        std::string text;
        UINT flags;
        int press;  // a button id, or 0 for Escape
        int answer;
        std::vector<std::string> buttons;
    };
    // Escape answers IDCANCEL where the box has a Cancel button and IDOK where OK is the only one.
    const Case cases[] = {
        {"OK", "Unable to start the network game", MB_OK | MB_ICONHAND, IDOK, IDOK, {"OK"}},
        {"Escape on OK alone", "Unable to start", MB_OK, 0, IDOK, {"OK"}},
        {"Retry", long_text, MB_RETRYCANCEL | MB_ICONHAND, IDRETRY, IDRETRY, {"Retry", "Cancel"}},
        {"Cancel", "Insert the CD", MB_RETRYCANCEL, IDCANCEL, IDCANCEL, {"Retry", "Cancel"}},
        {"Escape on Retry/Cancel", "Insert the CD", MB_RETRYCANCEL, 0, IDCANCEL, {"Retry", "Cancel"}},
    };
    dialog_message_box_install();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shown shown;
        headless_dialog_script([&](HWND d) {
            shown = look_at(d);
            if (c.press)
                dialog_driver_click(d, c.press);
            else
                dialog_driver_key(d, VK_ESCAPE);
        });
        EXPECT_EQ(MessageBoxA(nullptr, c.text.c_str(), "Drovanthe", c.flags), c.answer);
        // The answer alone does not prove that a dialog opened, since a box without the fallback
        // also returns IDOK or IDCANCEL. A used-up script does.
        EXPECT_EQ(headless_dialog_scripts_left(), 0);
        EXPECT_EQ(shown.caption, "Drovanthe");
        // The static gives back the text as it was passed in, without the breaks of wrapping, and
        // MB_ICONHAND adds no second static.
        EXPECT_EQ(shown.statics, std::vector<std::string>{c.text});
        EXPECT_EQ(shown.buttons, c.buttons);
        EXPECT_TRUE(shown.inside);
    }
}

// The box opens centred on the window it belongs to, or on the screen when it belongs to none.
TEST_F(MsgDialogTest, TheBoxIsCentredOnItsWindow)
{
    dialog_message_box_install();
    WNDCLASSEXA window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.lpszClassName = "MsgDialogOwner";
    RegisterClassExA(&window_class);
    HWND const owner = CreateWindowExA(0, "MsgDialogOwner", "Owner", WS_OVERLAPPEDWINDOW, 100, 60, 400, 300, nullptr,
                                       nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    const struct {
        const char* name;
        HWND owner;
        // The screen rectangle the box must be centred on; the owner at 100, 60 with size 400 by
        // 300 ends at 500, 360.
        RECT over;
    } cases[] = {
        {"on its window", owner, {100, 60, 500, 360}},
        {"on the screen", nullptr, {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RECT box = {};
        headless_dialog_script([&](HWND d) {
            GetWindowRect(d, &box);
            dialog_driver_click(d, IDOK);
        });
        EXPECT_EQ(MessageBoxA(c.owner, "Unable to start", "Drovanthe", MB_OK), IDOK);
        // The sum of two edges is twice the centre, which avoids halves. A box 201 wide over the
        // owner may lie at 199 to 400, giving 599 against 600, hence the tolerance of 1.
        EXPECT_LE(std::abs((box.left + box.right) - (c.over.left + c.over.right)), 1);
        EXPECT_LE(std::abs((box.top + box.bottom) - (c.over.top + c.over.bottom)), 1);
        // An empty rectangle at the right point would pass both centre checks.
        EXPECT_GT(box.right - box.left, 0);
    }
    // The window goes first, because Windows does not unregister a class that still has windows.
    DestroyWindow(owner);
    UnregisterClassA("MsgDialogOwner", nullptr);
}

TEST_F(MsgDialogTest, WithoutTheFallbackSuchABoxAnswersItsDefaultAndShowsNothing)
{
    // Presses Retry, so a dialog that did open would answer IDRETRY and not the expected IDCANCEL.
    headless_dialog_script([](HWND d) { dialog_driver_click(d, IDRETRY); });
    EXPECT_EQ(MessageBoxA(nullptr, "Insert the CD", "Drovanthe", MB_RETRYCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "Unable to start", "Drovanthe", MB_OK), IDOK);
    EXPECT_EQ(headless_dialog_scripts_left(), 1);  // no dialog opened
}
}  // namespace
