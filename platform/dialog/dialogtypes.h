// Win32-shaped constants of dialogs and controls: styles, control messages and notification codes.
#pragma once

#include "platform/win32/input.h"
#include "platform/win32/win32types.h"

using INT_PTR = intptr_t;
using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Window styles that controls use.
constexpr DWORD WS_TABSTOP = 0x00010000;
// On a control this bit starts a group. In Win32 the same bit on a top-level window asks for a
// minimize box, and the WS_TABSTOP bit for a maximize box, so the meaning depends on the window.
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_VSCROLL = 0x00200000;

// Button styles (the low four bits are the kind).
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_CHECKBOX = 0x2;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
// Mask with this and compare for equality; the kinds are numbers, not flags. BS_AUTOCHECKBOX (3)
// and BS_AUTORADIOBUTTON (9) both contain the bit of BS_DEFPUSHBUTTON (1).
constexpr DWORD BS_TYPEMASK = 0xF;
constexpr DWORD BS_NOTIFY = 0x4000;
// Edit, combo box, list box and static styles.
constexpr DWORD ES_NUMBER = 0x2000;
constexpr DWORD CBS_DROPDOWNLIST = 0x3;
constexpr DWORD LBS_NOTIFY = 0x1;
constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_CENTER = 0x1;
constexpr DWORD SS_BITMAP = 0xE;
// Five bits wide, unlike the four of buttons; SS_BITMAP (0xE) is likewise one number and not a set
// of flags.
constexpr DWORD SS_TYPEMASK = 0x1F;

// Control messages.
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
// The length leaves out the terminator, so a buffer for WM_GETTEXT needs one more character.
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT STM_SETIMAGE = 0x0172;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
// Differs from 0, which is a valid index: compare with CB_ERR rather than testing for zero.
constexpr LRESULT CB_ERR = -1;
constexpr LRESULT LB_ERR = -1;
constexpr WPARAM BST_UNCHECKED = 0;
constexpr WPARAM BST_CHECKED = 1;

// Notification codes (the high word of WM_COMMAND's wParam).
constexpr WORD BN_CLICKED = 0;
constexpr WORD BN_SETFOCUS = 6;
constexpr WORD BN_KILLFOCUS = 7;
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
// In the high word above the control's id: EN_CHANGE from control 5 arrives as wParam 0x03000005.
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_SETFOCUS = 3;
constexpr WORD CBN_KILLFOCUS = 4;
constexpr WORD LBN_SELCHANGE = 1;
// The same number as CBN_KILLFOCUS: a code can be read only once the kind of the sending control
// is known.
constexpr WORD LBN_SETFOCUS = 4;
constexpr WORD LBN_KILLFOCUS = 5;
