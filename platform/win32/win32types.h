// Win32-shaped types and constants that the engine is written against (our own declarations).
#pragma once

#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using BOOL = int32_t;
using LONG = int32_t;
using HRESULT = int32_t;

// COM result codes shared by the DirectX-shaped interfaces.
constexpr HRESULT S_OK = 0;
// A success code as well: failures are negative and this is not, so a test for equality with S_OK
// alone would take it for a failure.
constexpr HRESULT S_FALSE = 1;
// The literal does not fit a signed 32-bit number, hence the cast. It comes out as -2147467263,
// and the negative sign is what marks a failure.
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
// Codes of the form 0x8007xxxx carry a Win32 error number in the low word: E_INVALIDARG ends in
// 0x57, which is 87, the value of ERROR_INVALID_PARAMETER.
constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

// Declared but not defined here: users of the handle can pass it on but not look inside, and the
// compiler refuses an HWND where an HDC is wanted.
struct WindowRecord;
using HWND = WindowRecord*;
struct DeviceContextRecord;
using HDC = DeviceContextRecord*;

// The members add up to 16 bytes with no padding between them.
struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};

// The right and bottom edges lie just outside the rectangle, so the width is right - left and the
// height is bottom - top.
struct RECT {
    LONG left, top, right, bottom;
};

struct POINT {
    LONG x, y;
};

// A BOOL is a 32-bit integer and any value but zero counts as true, so test it against zero and
// not for equality with TRUE.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// The multimedia calls' (joystick, mixer) code for a bad argument.
constexpr UINT MMSYSERR_INVALPARAM = 11;

// Message box flags and answers.
constexpr UINT MB_OK = 0x0000;
// The low hex digit picks the buttons and the next one the icon, so one of each is joined with
// "|": MB_RETRYCANCEL | MB_ICONHAND is 0x0015.
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_ICONHAND = 0x0010;
// The same number as MB_ICONHAND, so a switch cannot have a case for both.
constexpr UINT MB_ICONERROR = 0x0010;
// Contains the bit of MB_ICONHAND; compare the whole digit (flags & 0xF0) instead of testing one
// bit.
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDRETRY = 4;

// ---- Windows, messages and painting ----

struct GdiObjectRecord;
using HGDIOBJ = GdiObjectRecord*;
using HBITMAP = GdiObjectRecord*;
using HBRUSH = GdiObjectRecord*;
using HPALETTE = GdiObjectRecord*;
struct InstanceRecord;
using HINSTANCE = InstanceRecord*;
// Icons and cursors share this record type, which lets LoadCursorA hand out what LoadIconA makes.
struct IconRecord;
using HICON = IconRecord*;
using HCURSOR = IconRecord*;
struct MenuRecord;
using HMENU = MenuRecord*;
using ATOM = WORD;
using LONG_PTR = intptr_t;

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    // Either text or a small resource number made by MAKEINTRESOURCEA, so check that it is above
    // 0xffff before reading it as a string.
    const char* lpszMenuName;
    const char* lpszClassName;
    HICON hIconSm;
};

// WM_WINDOWPOSCHANGING carries the address of one of these. The window procedure may change the
// numbers, and SetWindowPos goes on with the changed position and size.
struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    // cx and cy are a width and a height, not the right and bottom edges.
    int x, y, cx, cy;
    UINT flags;
};

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

// Blue comes first, the reverse of PALETTEENTRY, so colours have to be converted member by member
// and not copied as bytes.
struct RGBQUAD {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // negative: rows run top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
// 12 bytes of biSize, width and height, 4 of planes and bit count, and 24 of the six members after
// them. Padding or a wider type would shift the data that is read or written in this layout.
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // Stands for a table of any length; the space for the further entries must be allocated behind
    // the structure. With 256 colours that is 40 + 256 * 4 = 1064 bytes.
    RGBQUAD bmiColors[1];
};

struct PALETTEENTRY {
    BYTE peRed, peGreen, peBlue, peFlags;
};

// The result is unsigned. A coordinate has to be cast to a signed 16-bit type afterwards: -5 is
// packed as 0xFFFB and comes back from here as 65531.
constexpr WORD LOWORD(uintptr_t value) { return static_cast<WORD>(value & 0xffff); }
constexpr WORD HIWORD(uintptr_t value) { return static_cast<WORD>((value >> 16) & 0xffff); }
constexpr WPARAM MAKEWPARAM(WORD low, WORD high)
{
    // The high word is widened before the shift: MAKEWPARAM(1, 1) is 0x00010001.
    return static_cast<WPARAM>(low) | (static_cast<WPARAM>(high) << 16);
}
constexpr LPARAM MAKELPARAM(WORD low, WORD high)
{
    // Joined as an unsigned 32-bit number, so a high word of 0x8000 or more does not shift into
    // the sign of an int. Where LPARAM has 64 bits the upper half stays zero: (10, 0xFFFF) gives
    // 0xFFFF000A.
    return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
// The pointer is just a number in disguise and must not be read through; the low 16 bits give the
// id back.
inline const char* MAKEINTRESOURCEA(WORD id) { return reinterpret_cast<const char*>(static_cast<uintptr_t>(id)); }

// These three are markers and not records, so compare them and do not read through them. They are
// inline const because a constexpr may not use reinterpret_cast.
inline HWND const HWND_BROADCAST = reinterpret_cast<HWND>(static_cast<intptr_t>(0xffff));
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<intptr_t>(-2));

// Window messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
// The SYS forms come for keys pressed while Alt is held, and for F10.
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_EXITMENULOOP = 0x0212;
// Numbers from here to 0x7FFF are for a window class's own use; those that RegisterWindowMessageA
// gives out start at 0xC000.
constexpr UINT WM_USER = 0x0400;

// WM_ACTIVATE states; WM_SIZE kinds.
constexpr WORD WA_INACTIVE = 0;
// Travels in the low word of wParam. The high word tells whether the window is minimised, so take
// LOWORD before comparing.
constexpr WORD WA_ACTIVE = 1;
constexpr WORD WA_CLICKACTIVE = 2;
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// Mouse-message key state bits.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// System commands (wParam of WM_SYSCOMMAND masked with 0xfff0).
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_TASKLIST = 0xF130;
constexpr WPARAM SC_SCREENSAVE = 0xF140;
constexpr WPARAM SC_MONITORPOWER = 0xF170;

// PeekMessage.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
// ShowWindow shows the window for this command and for SW_SHOWNA but leaves the activation as it
// was.
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// SetWindowPos flags.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
// Two bits (border and dialog frame), so compare (style & WS_CAPTION) with WS_CAPTION; a non-zero
// result alone may be just a border.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
// The smallest int. Compare with it before doing arithmetic on a position or a size.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// GetWindowLong indices.
constexpr int GWL_WNDPROC = -4;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;

// GetSystemMetrics.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

// RedrawWindow.
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_UPDATENOW = 0x0100;

// Stock objects, cursors and raster operations.
constexpr int WHITE_BRUSH = 0;
constexpr int GRAY_BRUSH = 2;
constexpr int BLACK_BRUSH = 4;
constexpr WORD IDC_ARROW_ID = 32512;
constexpr WORD IDC_WAIT_ID = 32514;
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD CBM_INIT = 0x04;

// Virtual keys named by the window code; the keyboard module adds the rest.
constexpr WPARAM VK_BACK = 0x08;
constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_SHIFT = 0x10;
constexpr WPARAM VK_CONTROL = 0x11;
// The Alt key.
constexpr WPARAM VK_MENU = 0x12;
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_SPACE = 0x20;
