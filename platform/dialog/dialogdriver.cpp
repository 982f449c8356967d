// Driving dialogs and controls as the user does (tests and the headless backend): clicks, typing, choices and keys by control id.
#include "platform/dialog/dialogdriver.h"

#include "platform/dialog/controls.h"
#include "platform/win32/window.h"

namespace {
constexpr int ROW_HEIGHT = 12;  // the rows of the controls' lists

LPARAM point(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

void press_at(HWND host, int x, int y)
{
    SendMessageA(host, WM_LBUTTONDOWN, MK_LBUTTON, point(x, y));
    // The press may run handlers that destroy the host, so the release goes only to a window that
    // still exists.
    if (IsWindow(host))
        SendMessageA(host, WM_LBUTTONUP, 0, point(x, y));
}

// Fills state as well, and the callers take the control's rectangle and items from it.
bool usable(HWND host, int id, ControlState* state)
{
    return control_state(host, id, state) && state->visible && state->enabled;
}
}  // namespace

bool dialog_driver_click(HWND host, int id)
{
    ControlState state;
    if (!usable(host, id, &state))
        return false;
    press_at(host, (state.rect.left + state.rect.right) / 2, (state.rect.top + state.rect.bottom) / 2);
    return true;
}

bool dialog_driver_type(HWND host, int id, const std::string& text)
{
    if (!dialog_driver_click(host, id))
        return false;
    for (const char c : text)
        if (IsWindow(host))
            SendMessageA(host, WM_CHAR, static_cast<unsigned char>(c), 1);
    return true;
}

bool dialog_driver_select(HWND host, int id, int index)
{
    ControlState state;
    if (!usable(host, id, &state) || index < 0 || index >= static_cast<int>(state.items.size()))
        return false;
    const int x = (state.rect.left + state.rect.right) / 2;
    if (state.kind == ControlKind::combo_box) {
        // The first press opens the list, whose rows begin one pixel below the closed box. With
        // bottom 40 and index 2 the second press lands at 40 + 1 + 24 + 6 = 71, the middle of the
        // third row.
        press_at(host, x, (state.rect.top + state.rect.bottom) / 2);
        press_at(host, x, state.rect.bottom + 1 + index * ROW_HEIGHT + ROW_HEIGHT / 2);
        return true;
    }
    if (state.kind != ControlKind::list_box)
        return false;
    // Whole rows in view, less a pixel at the top and at the bottom: a box 62 high shows 60 / 12 =
    // 5.
    const int rows = (state.rect.bottom - state.rect.top - 2) / ROW_HEIGHT;
    if (index >= state.top && index < state.top + rows) {
        // Counted from the first visible row: with rect.top 10, top 3 and index 4, y is 10 + 1 +
        // 12 + 6 = 29.
        press_at(host, x, state.rect.top + 1 + (index - state.top) * ROW_HEIGHT + ROW_HEIGHT / 2);
        return true;
    }
    // A row out of view: focus the list and move to it with the keyboard, as a user would.
    control_set_focus(GetDlgItem(host, id));
    // The state is read again before each key, and the number of keys is limited to the number of
    // items, so a selection that does not move cannot hang the loop. With no selection (below 0)
    // it starts downwards.
    for (int i = 0;
         i < static_cast<int>(state.items.size()) && control_state(host, id, &state) && state.selection != index; ++i)
        dialog_driver_key(host, state.selection < index || state.selection < 0 ? VK_DOWN : VK_UP);
    return true;
}

void dialog_driver_key(HWND host, WPARAM key)
{
    SendMessageA(host, WM_KEYDOWN, key, 1);
    if (IsWindow(host) && (key == VK_RETURN || key == VK_ESCAPE || key == VK_TAB || key == VK_BACK))
        SendMessageA(host, WM_CHAR, key, 1);
    if (IsWindow(host))
        SendMessageA(host, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}
