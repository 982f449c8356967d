// Modal dialogs from templates: their window, controls, WM_INITDIALOG, Enter and Escape, and the modal loop.
#include "platform/dialog/dialogbox.h"

#include <deque>
#include <memory>
#include <vector>

#include "platform/core/backend.h"
#include "platform/dialog/controls.h"
#include "platform/dialog/resources.h"
#include "platform/win32/gdi.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/window.h"
#include "platform/win32/windowrecord.h"

namespace {
// The modal state of one open dialog. EndDialog only fills in ended and result; the window itself
// stays until run_loop has seen the flag and DialogBoxParamA has destroyed it.
struct Dialog {
    HWND window = nullptr;
    DLGPROC procedure = nullptr;
    bool ended = false;
    INT_PTR result = 0;
};

struct DialogState {
    // Held by pointer so that each Dialog keeps its address: DialogBoxParamA and run_loop hold a
    // plain pointer while a nested dialog may make the vector grow.
    std::vector<std::unique_ptr<Dialog>> open;  // innermost last
    std::deque<std::function<void(HWND)>> scripts;
};
DialogState dialog_state;

constexpr char DIALOG_CLASS[] = "DrovDialog";
constexpr uint32_t DIALOG_FACE = 0xC0C0C0;

Dialog* find_dialog(HWND window)
{
    for (const auto& dialog : dialog_state.open)
        if (dialog->window == window)
            return dialog.get();
    return nullptr;
}

// The id that Enter stands for: the default push button's, else IDOK.
int default_id(HWND window)
{
    // The first match in the order of control_ids wins. The kind is checked as well as the style,
    // because the low style bits mean something else on other control classes.
    for (const int id : control_ids(window)) {
        ControlState state;
        if (control_state(window, id, &state) && state.kind == ControlKind::push_button &&
            (GetWindowLongA(GetDlgItem(window, id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return id;
    }
    return IDOK;
}

// Sends the dialog the WM_COMMAND that a click on the control would. A disabled control swallows
// it; a missing one does not, so Escape still sends IDCANCEL, with a null handle, to a dialog
// without a Cancel button.
void command(HWND window, int id)
{
    HWND const control = GetDlgItem(window, id);
    if (control && !IsWindowEnabled(control))
        return;
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

LRESULT dialog_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    Dialog* const dialog = find_dialog(window);
    // Messages sent while CreateWindowExA is still running arrive before the dialog has its entry
    // in the list, and get the default treatment.
    if (!dialog)
        return DefWindowProcA(window, message, wparam, lparam);
    // Painted before the procedure is asked, so a dialog procedure does not get to see
    // WM_ERASEBKGND.
    if (message == WM_ERASEBKGND) {
        std::fill(window->pixels.begin(), window->pixels.end(), DIALOG_FACE);
        return 1;
    }
    const INT_PTR handled = dialog->procedure ? dialog->procedure(window, message, wparam, lparam) : FALSE;
    // A handled message skips the defaults below, so a procedure that answers nonzero to
    // WM_KEYDOWN or WM_CLOSE replaces Enter, Escape and closing. Only WM_INITDIALOG passes the
    // procedure's own value on.
    if (handled)
        return message == WM_INITDIALOG ? handled : TRUE;
    switch (message) {
    case WM_KEYDOWN:
        if (wparam == VK_RETURN)
            command(window, default_id(window));
        else if (wparam == VK_ESCAPE)
            command(window, IDCANCEL);
        return 0;
    case WM_CLOSE: command(window, IDCANCEL); return 0;
    case WM_INITDIALOG: return TRUE;
    default: return DefWindowProcA(window, message, wparam, lparam);
    }
}

void register_dialog_class()
{
    WNDCLASSEXA window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = dialog_window_proc;
    window_class.lpszClassName = DIALOG_CLASS;
    RegisterClassExA(&window_class);  // 0 when it is already there
}

void make_controls(HWND window, const DialogTemplate& dialog)
{
    for (const DialogControlTemplate& item : dialog.controls) {
        // A bitmap travels as text: bitmap_id 12 becomes "#12". With id 0 the template's text is
        // used, and a null text becomes an empty one.
        const std::string text = item.bitmap_id ? "#" + std::to_string(item.bitmap_id) : (item.text ? item.text : "");
        control_create(window, item.class_name, text.c_str(), item.style | WS_VISIBLE, dialog_units_x(item.x),
                       dialog_units_y(item.y), dialog_units_x(item.width), dialog_units_y(item.height), item.id);
    }
}

// The control offered for the first focus: enabled, with WS_TABSTOP, and of a kind that takes
// input. Null when there is none; WM_INITDIALOG then carries a null handle.
HWND first_tab_stop(HWND window)
{
    for (const int id : control_ids(window)) {
        HWND const control = GetDlgItem(window, id);
        ControlState state;
        if (control_state(window, id, &state) && state.enabled && (GetWindowLongA(control, GWL_STYLE) & WS_TABSTOP) &&
            state.kind != ControlKind::static_text && state.kind != ControlKind::static_bitmap &&
            state.kind != ControlKind::group_box)
            return control;
    }
    return nullptr;
}

bool is_input(UINT message)
{
    return (message >= WM_KEYDOWN && message <= WM_SYSCHAR) || (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL);
}

// One message for the dialog's modal loop: input to other windows is dropped (the owner and other
// windows take no input while the dialog is up; a press on one still closes the dialog's open list,
// as a press anywhere outside the list does), everything else is dispatched.
void handle_message(HWND window, const MSG& msg)
{
    if (is_input(msg.message) && msg.hwnd != window) {
        if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN || msg.message == WM_MBUTTONDOWN)
            controls_close_lists(window);
        return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

// Pumps messages until the dialog ends; false when WM_QUIT came first.
bool run_loop(Dialog* dialog)
{
    HWND const window = dialog->window;
    // The IsWindow test ends the loop for a window destroyed without EndDialog; the result is then
    // still 0.
    while (!dialog->ended && IsWindow(window)) {
        MSG msg;
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            // Taking WM_QUIT removed it from the queue. It is posted again so that each enclosing
            // loop, an outer dialog's included, sees it and ends too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        handle_message(window, msg);
    }
    return true;
}
}  // namespace

INT_PTR DialogBoxParamA(HINSTANCE, const char* template_name, HWND owner, DLGPROC procedure, LPARAM param)
{
    // Templates are found by number alone: the id is the low 16 bits of the pointer, as
    // MAKEINTRESOURCEA packs it.
    const DialogTemplate* const found =
        resources_find_dialog(static_cast<int>(reinterpret_cast<uintptr_t>(template_name) & 0xffff));
    if (!found)
        return -1;
    // A copy, because the found pointer leads into the resource map, which may be changed or
    // emptied while the dialog is up. The title and the control texts are still the registrant's
    // pointers.
    const DialogTemplate dialog_template = *found;
    register_dialog_class();
    RECT owner_rect = {};
    if (IsWindow(owner))
        GetWindowRect(owner, &owner_rect);
    HWND const window = CreateWindowExA(0, DIALOG_CLASS, dialog_template.title, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                        owner_rect.left, owner_rect.top, dialog_units_x(dialog_template.width),
                                        dialog_units_y(dialog_template.height), owner, nullptr, nullptr, nullptr);
    if (!window)
        return -1;
    // The entry has to exist before WM_INITDIALOG goes out: without it find_dialog fails, the
    // procedure is not called and EndDialog answers FALSE.
    dialog_state.open.push_back(std::make_unique<Dialog>());
    Dialog* const dialog = dialog_state.open.back().get();
    dialog->window = window;
    dialog->procedure = procedure;
    make_controls(window, dialog_template);
    HWND const focus = first_tab_stop(window);
    // The default focus is set only if the procedure has not already given the focus to a control
    // of its own.
    if (SendMessageA(window, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), param) && focus && !control_focus(window))
        control_set_focus(focus);
    // Remembered so that an owner that was disabled beforehand is left disabled at the end.
    const bool owner_was_enabled = IsWindow(owner) && IsWindowEnabled(owner);
    if (owner_was_enabled)
        EnableWindow(owner, FALSE);
    // A procedure may call EndDialog during WM_INITDIALOG. The dialog is then not shown and takes
    // no script, and run_loop returns at once with the result already set.
    if (!dialog->ended) {
        ShowWindow(window, SW_SHOW);
        if (platform_headless() && !dialog_state.scripts.empty()) {
            // Taken off the queue before it runs: a script may open a nested dialog, which must
            // get the next script and not this one again.
            const std::function<void(HWND)> script = std::move(dialog_state.scripts.front());
            dialog_state.scripts.pop_front();
            script(window);
        }
    }
    const bool ended = run_loop(dialog);
    // Read now, as the erase below frees the Dialog.
    const INT_PTR result = ended ? dialog->result : -1;
    if (owner_was_enabled)
        EnableWindow(owner, TRUE);
    // The window goes while its entry is still listed, so messages sent during its destruction
    // still reach the procedure.
    DestroyWindow(window);
    for (auto it = dialog_state.open.begin(); it != dialog_state.open.end(); ++it) {
        if (it->get() == dialog) {
            dialog_state.open.erase(it);
            break;
        }
    }
    if (IsWindow(owner))
        SetForegroundWindow(owner);
    return result;
}

BOOL EndDialog(HWND window, INT_PTR result)
{
    Dialog* const dialog = find_dialog(window);
    if (!dialog)
        return FALSE;
    // Takes effect when the current message has been handled and control is back in the loop;
    // until then a further call replaces the result.
    dialog->ended = true;
    dialog->result = result;
    return TRUE;
}

bool dialog_pump(HWND window)
{
    Dialog* const dialog = find_dialog(window);
    MSG msg;
    // Tested again before each message, since the one just handled may have ended the dialog or
    // destroyed its window.
    while (dialog && !dialog->ended && IsWindow(window) && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        handle_message(window, msg);
    }
    return dialog && !dialog->ended && IsWindow(window);
}

HWND dialog_active()
{
    // Dialogs that have ended but are not yet unwound are skipped, so the one outside them is
    // answered.
    for (auto it = dialog_state.open.rbegin(); it != dialog_state.open.rend(); ++it)
        if (!(*it)->ended && IsWindow((*it)->window))
            return (*it)->window;
    return nullptr;
}

void headless_dialog_script(std::function<void(HWND dialog)> script)
{
    dialog_state.scripts.push_back(std::move(script));
}

int headless_dialog_scripts_left() { return static_cast<int>(dialog_state.scripts.size()); }

void headless_dialog_reset()
{
    dialog_state.open.clear();
    dialog_state.scripts.clear();
    headless_controls_reset();
}
