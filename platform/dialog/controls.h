// Dialog controls: push buttons, check boxes, radio buttons, edits, drop-down lists, list boxes and statics on a host window.
#pragma once

#include <string>
#include <vector>

#include "platform/dialog/dialogtypes.h"

// Makes a control as a child of a host window, at (x, y) of the host's client area in pixels.
// class_name: "Button" (the BS_ kind picks push button, check box, radio button or group box),
// "Edit", "ComboBox" (a drop-down list), "ListBox" or "Static" (text, or SS_BITMAP with the bitmap
// resource named by the text as "#id"). The host's own procedure keeps every message; the controls
// take its mouse and keyboard input first and tell it what happened with WM_COMMAND
// (MAKEWPARAM(id, notification), control handle), as Win32 controls do.
HWND control_create(HWND host, const char* class_name, const char* text, DWORD style, int x, int y, int width,
                    int height, int id);

HWND GetDlgItem(HWND host, int id);
int GetDlgCtrlID(HWND control);
LRESULT SendDlgItemMessageA(HWND host, int id, UINT message, WPARAM wparam, LPARAM lparam);
BOOL SetWindowTextA(HWND control, const char* text);
int GetWindowTextA(HWND control, char* buffer, int size);
BOOL SetDlgItemTextA(HWND host, int id, const char* text);
UINT GetDlgItemTextA(HWND host, int id, char* buffer, int size);
UINT GetDlgItemInt(HWND host, int id, BOOL* translated, BOOL is_signed);
BOOL SetDlgItemInt(HWND host, int id, UINT value, BOOL is_signed);
BOOL CheckDlgButton(HWND host, int id, UINT check);
UINT IsDlgButtonChecked(HWND host, int id);
BOOL CheckRadioButton(HWND host, int first_id, int last_id, int checked_id);
// Controls: a disabled one takes no input and draws grey. Host windows: a disabled one takes no
// mouse or keyboard input.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
// The control with the keyboard focus on a host (none when none has it); moving it sends the
// kill-focus notification of the old control before the set-focus one of the new.
HWND control_focus(HWND host);
void control_set_focus(HWND control);

// Everything a test reads of a control.
enum class ControlKind {
    push_button,
    check_box,
    radio_button,
    group_box,
    edit,
    combo_box,
    list_box,
    static_text,
    static_bitmap
};
struct ControlState {
    ControlKind kind;
    int id;
    std::string text;  // the caption, the edit's text or the selected item's text
    bool enabled;
    bool visible;
    bool focused;
    int check;
    std::vector<std::string> items;
    int selection;                   // -1: none
    int top;                         // the first row a list box shows
    RECT rect;                       // in the host's client area
    bool dropped;                    // a drop-down list: its list is open
    std::vector<std::string> lines;  // a static text: its lines as drawn, wrapped to its width
};
bool control_state(HWND host, int id, ControlState* out);
std::vector<int> control_ids(HWND host);

// Inside the dialog layer: the host procedure that runs after the controls (the dialog manager
// hosts its dialogs through it), redrawing every control of a host, and forgetting a host.
void controls_attach_host(HWND host, WNDPROC next);
void controls_redraw(HWND host);
void controls_forget_host(HWND host);
// Closes the open drop-down list of a host, if any (a click elsewhere, the host made inactive).
void controls_close_lists(HWND host);
// Forgets every host and control (tests; no messages are sent).
void headless_controls_reset();
