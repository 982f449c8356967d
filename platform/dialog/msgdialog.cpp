// A message box drawn as one of the program's own dialogs, for a desktop where the system's box cannot be shown.
#include "platform/dialog/msgdialog.h"

#include <algorithm>
#include <string>

#include "platform/dialog/controls.h"
#include "platform/dialog/dialogbox.h"
#include "platform/dialog/resources.h"
#include "platform/win32/msgbox.h"
#include "platform/win32/window.h"

namespace {
constexpr int MESSAGE_DIALOG_ID = 0x7F01;  // a template id no program's resources use
constexpr int MESSAGE_TEXT_ID = 0x7F02;
// In dialog units (4 by 8 to the base units of 6 by 12 pixels): the text wraps at this many characters
// of the 6-pixel cell, and every line takes the static control's row of 12 pixels.
constexpr int CHARACTER_WIDTH = 4;
constexpr int LINE_HEIGHT = 8;
constexpr size_t CHARACTERS_PER_LINE = 56;
constexpr int MARGIN = 8;
constexpr int BUTTON_WIDTH = 50;
constexpr int BUTTON_HEIGHT = 14;
constexpr int BUTTON_GAP = 6;

bool retry_cancel(UINT flags) { return (flags & 0xF) == MB_RETRYCANCEL; }

// Lines the text takes when wrapped at the line length as the static control wraps it: at its own line
// breaks, then at blanks, a word that does not fit moving whole to the next line (one longer than a
// line cut at the line's end).
int line_count(const std::string& text)
{
    int lines = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string paragraph = text.substr(start, end - start);
        size_t column = 0;
        ++lines;
        for (size_t word = 0; word <= paragraph.size();) {
            size_t blank = paragraph.find(' ', word);
            if (blank == std::string::npos)
                blank = paragraph.size();
            size_t length = blank - word;
            if (column > 0 && column + 1 + length > CHARACTERS_PER_LINE) {
                ++lines;
                column = 0;
            }
            // A word longer than a line is cut at the line's end.
            for (; column == 0 && length > CHARACTERS_PER_LINE; length -= CHARACTERS_PER_LINE)
                ++lines;
            column += (column > 0 ? 1 : 0) + length;
            word = blank + 1;
        }
        start = end + 1;
    }
    return lines;
}

DialogTemplate template_for(const std::string& text, const char* caption, UINT flags)
{
    const int longest = static_cast<int>(std::min(text.size(), CHARACTERS_PER_LINE));
    const int buttons = retry_cancel(flags) ? 2 : 1;
    const int buttons_width = buttons * BUTTON_WIDTH + (buttons - 1) * BUTTON_GAP;
    const int text_width = std::max(longest * CHARACTER_WIDTH, buttons_width);
    const int text_height = line_count(text) * LINE_HEIGHT;
    const int width = text_width + 2 * MARGIN;
    const int buttons_top = MARGIN + text_height + MARGIN;
    DialogTemplate dialog = {MESSAGE_DIALOG_ID, caption, width, buttons_top + BUTTON_HEIGHT + MARGIN, {}};
    dialog.controls.push_back(
        {"Static", nullptr, MESSAGE_TEXT_ID, MARGIN, MARGIN, text_width, text_height, SS_LEFT, 0});
    const int left = (width - buttons_width) / 2;
    if (buttons == 2) {
        dialog.controls.push_back({"Button", "Retry", IDRETRY, left, buttons_top, BUTTON_WIDTH, BUTTON_HEIGHT,
                                   BS_DEFPUSHBUTTON | WS_TABSTOP, 0});
        dialog.controls.push_back({"Button", "Cancel", IDCANCEL, left + BUTTON_WIDTH + BUTTON_GAP, buttons_top,
                                   BUTTON_WIDTH, BUTTON_HEIGHT, BS_PUSHBUTTON | WS_TABSTOP, 0});
    } else {
        dialog.controls.push_back(
            {"Button", "OK", IDOK, left, buttons_top, BUTTON_WIDTH, BUTTON_HEIGHT, BS_DEFPUSHBUTTON | WS_TABSTOP, 0});
    }
    return dialog;
}

// What the box shows, and the window it belongs to (none: the desktop).
struct MessageBoxCall {
    const char* text;
    HWND owner;
};

// Centres the box on its owner window, or on the screen without one.
void centre_on_owner(HWND dialog, HWND owner)
{
    RECT box;
    if (!GetWindowRect(dialog, &box))
        return;
    RECT over = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner && IsWindow(owner))
        GetWindowRect(owner, &over);
    const int x = over.left + ((over.right - over.left) - (box.right - box.left)) / 2;
    const int y = over.top + ((over.bottom - over.top) - (box.bottom - box.top)) / 2;
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

INT_PTR message_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_INITDIALOG) {
        const auto* const call = reinterpret_cast<const MessageBoxCall*>(lparam);
        // The text is set here rather than in the template, which keeps no copy of it.
        SetDlgItemTextA(dialog, MESSAGE_TEXT_ID, call->text);
        centre_on_owner(dialog, call->owner);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wparam);
    if (id == IDOK || id == IDRETRY || id == IDCANCEL) {
        EndDialog(dialog, id);
        return TRUE;
    }
    return FALSE;
}
}  // namespace

int dialog_message_box(HWND owner, const char* text, const char* caption, UINT flags)
{
    const std::string shown = text ? text : "";
    resources_add_dialog(template_for(shown, caption ? caption : "", flags));
    const MessageBoxCall call = {shown.c_str(), owner};
    const INT_PTR answer = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(MESSAGE_DIALOG_ID), owner, message_proc,
                                           reinterpret_cast<LPARAM>(&call));
    if (answer == IDCANCEL && !retry_cancel(flags))
        return IDOK;  // Escape or closing a box with OK alone
    return answer > 0 ? static_cast<int>(answer) : -1;
}

void dialog_message_box_install() { msgbox_set_fallback(dialog_message_box); }
