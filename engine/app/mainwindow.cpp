// The main window: its procedure (activation, suspend and resume, menu loops, painting) and its life.
#include "engine/app/mainwindow.h"

#include "engine/app/apphooks.h"
#include "engine/app/appseams.h"
#include "engine/base/frameclock.h"
#include "engine/app/framework.h"
#include "engine/base/list.h"
#include "engine/app/screenconfig.h"
#include "engine/app/snapshot.h"
#include "engine/app/splash.h"
#include "platform/win32/gdi.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/window.h"

// Runs the one main window: makes it or subclasses a host's window, handles its messages and takes
// it down. main_window_proc() updates the shared state first and then hands most messages to
// app_window_proc(), the common end of the path. Losing activation and entering a menu loop both
// go through suspend(), and their opposites through resume(); suspend_depth counts them, so the
// real work is done at the first suspend and the last resume. app_suspended then decides in
// paint() between the snapshot and the live application. destroy_main_window() does nothing unless
// create_main_window() succeeded.
HWND main_hwnd = nullptr;
RECT client_screen_rect = {};
int32_t app_active = 0;
int32_t app_suspended = 0;
int32_t app_menu_mode = 0;
int32_t suspend_depth = 0;
// While this is 1 set_cursor() removes the pointer; suspend() clears it so that the pointer shows
// over a menu or a paused window.
int32_t cursor_hidden = 1;
int32_t screen_restore_pending = 0;

namespace {
struct MainWindowState {
    bool painting = true;              // the start-up or quit picture is being painted
    WNDPROC host_procedure = nullptr;  // the subclassed host window's own procedure
    HICON large_icon = nullptr;
    HICON small_icon = nullptr;
    // Kept apart from main_hwnd, which WM_DESTROY sets to null, so destroy_main_window() can still
    // ask whether this window exists.
    HWND window = nullptr;  // the window made by create_main_window
    bool created = false;
    HBITMAP picture = nullptr;  // the built-in picture, made on first use
    ListNode* menus = nullptr;  // menus the framework owns (nothing adds to it here)
};
MainWindowState main_window;

bool full_screen() { return (app_seams.current_screen_flags() & SCREEN_FULL_SCREEN) != 0; }

int screen_width() { return GetSystemMetrics(SM_CXSCREEN); }
int screen_height() { return GetSystemMetrics(SM_CYSCREEN); }

void compute_client_screen_rect()
{
    if (full_screen()) {
        client_screen_rect = {0, 0, screen_width(), screen_height()};
        return;
    }
    // The client rectangle starts at (0, 0), so right and bottom are its size: a 640x480 client
    // area at (100, 120) gives {100, 120, 740, 600}. If the call fails the old rectangle stays.
    RECT client = {};
    if (!GetClientRect(main_hwnd, &client))
        return;
    POINT origin = {0, 0};
    ClientToScreen(main_hwnd, &origin);
    client_screen_rect = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

// The frame around the client area: window rectangle minus client rectangle, both on the screen.
void frame_offsets(int* left, int* top, int* extra_width, int* extra_height)
{
    RECT window = {};
    RECT client = {};
    GetWindowRect(main_hwnd, &window);
    GetClientRect(main_hwnd, &client);
    // For a 656x519 window at (92, 69) with a 640x480 client area at (100, 100), left and top come
    // out as -8 and -31 and the extra width and height as 16 and 39.
    POINT origin = {0, 0};
    ClientToScreen(main_hwnd, &origin);
    *left = window.left - origin.x;
    *top = window.top - origin.y;
    *extra_width = (window.right - window.left) - client.right;
    *extra_height = (window.bottom - window.top) - client.bottom;
}

void suspend()
{
    // Suspends nest: losing activation inside a menu loop takes the depth from 1 to 2 and ends
    // here, so the snapshot, the hook and the driver pause happen once.
    if (++suspend_depth != 1)
        return;
    const bool screen = app_seams.screen_up() != 0;
    if (screen && app_running && !app_quit && !snapshot_exists() && take_screen_snapshot())
        set_snapshot_bitmap(snapshot_to_dib());
    pause_frame_clock(1);
    if (app_hooks.deactivate_hook && app_running)
        app_hooks.deactivate_hook();
    app_suspended = 1;
    if (screen)
        app_seams.drv_pause(1);
    cursor_hidden = 0;
}

void resume()
{
    // The first WM_ACTIVATE of a new window asks for a resume with nothing suspended. Without this
    // check the depth would fall to -1, and the next suspend would bring it to 0 and be ignored.
    if (suspend_depth <= 0)
        return;
    if (--suspend_depth != 0)
        return;
    if (app_seams.screen_up())
        app_seams.drv_pause(0);
    // app_suspended is still 1 here, so the WM_PAINT that UpdateWindow sends at once is drawn by
    // the suspended branch of paint().
    if (app_seams.current_screen_flags() & SCREEN_REPAINT_ON_ACTIVATE) {
        InvalidateRect(main_hwnd, nullptr, FALSE);
        UpdateWindow(main_hwnd);
    }
    app_seams.keyboard_sync();
    pause_frame_clock(0);
    if (app_hooks.activate_hook && app_running)
        app_hooks.activate_hook();
    app_suspended = 0;
    cursor_hidden = 1;
    screen_restore_pending = 1;
}

void activation(WPARAM wparam)
{
    // The low word is the activation state, the high word the minimised state: 0x00000001 gives 1,
    // while 0x00200001, activated but minimised, gives 0.
    const int32_t active = LOWORD(wparam) != 0 && HIWORD(wparam) == 0 ? 1 : 0;
    // Repeats are dropped, so one change of app_active makes one suspend or one resume and
    // suspend_depth stays balanced.
    if (active == app_active)
        return;
    app_active = active;
    if (active)
        resume();
    else
        suspend();
}

// The start-up or quit picture: the application's hook, else the built-in picture.
void paint_picture(HWND window, void (*hook)(HDC))
{
    main_window.painting = true;
    PAINTSTRUCT paint;
    HDC const dc = BeginPaint(window, &paint);
    if (hook) {
        hook(dc);
    } else if (!app_hooks.no_default_image) {
        if (!main_window.picture)
            main_window.picture = create_builtin_picture_bitmap(dc);
        HDC const memory = CreateCompatibleDC(dc);
        HGDIOBJ const old = SelectObject(memory, main_window.picture);
        const RECT to = main_window_paint_rect();
        StretchBlt(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, memory, 0, 0, BUILTIN_PICTURE_WIDTH,
                   BUILTIN_PICTURE_HEIGHT, SRCCOPY);
        // The old bitmap goes back in before the DC is deleted, which leaves main_window.picture
        // free to be selected again or deleted.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    EndPaint(window, &paint);
    main_window.painting = false;
}

LRESULT paint(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (app_suspended) {
        main_window.painting = false;
        PAINTSTRUCT paint;
        HDC const dc = BeginPaint(window, &paint);
        if (app_hooks.paint_inactive_hook)
            app_hooks.paint_inactive_hook(dc);
        else
            paint_snapshot(dc, snapshot_bitmap(), snapshot_palette());
        EndPaint(window, &paint);
        return 0;
    }
    // With the graphics screen up the application gets the message; before that, or once app_quit
    // is set, the start-up or quit picture is painted.
    if (app_seams.screen_up() && !app_quit)
        return app_window_proc(window, message, wparam, lparam);
    paint_picture(window, app_quit ? app_hooks.paint_quit_hook : app_hooks.paint_startup_hook);
    return 0;
}

LRESULT set_cursor(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (cursor_hidden) {
        SetCursor(nullptr);
        return 0;
    }
    return app_window_proc(window, message, wparam, lparam);
}

LRESULT min_max_info(LPARAM lparam)
{
    auto* const info = reinterpret_cast<MINMAXINFO*>(lparam);
    if (!info)
        return 0;
    // keep_client_over_screen() asks for the screen size plus the frame, which a limit of just the
    // screen size would cut off; on a 1920-wide screen the limit becomes 2120.
    const int extra = full_screen() ? 200 : 0;
    info->ptMinTrackSize = {10, 10};
    info->ptMaxTrackSize = {screen_width() + extra, screen_height() + extra};
    return 0;
}

// In full-screen mode the client area keeps covering the screen.
void keep_client_over_screen(LPARAM lparam)
{
    auto* const position = reinterpret_cast<WINDOWPOS*>(lparam);
    // Left alone while suspended, because set_menu_mode() then places the window itself, with its
    // frame and menu bar on the screen.
    if (!position || !full_screen() || app_suspended)
        return;
    int left = 0, top = 0, extra_width = 0, extra_height = 0;
    frame_offsets(&left, &top, &extra_width, &extra_height);
    // With a frame of 8 at the left and 31 at the top the window goes to (-8, -31), which puts the
    // client origin at (0, 0).
    if (!(position->flags & SWP_NOMOVE)) {
        position->x = left;
        position->y = top;
    }
    if (!(position->flags & SWP_NOSIZE)) {
        position->cx = screen_width() + extra_width;
        position->cy = screen_height() + extra_height;
    }
}
}  // namespace

RECT main_window_paint_rect()
{
    RECT rect = {};
    GetClientRect(main_hwnd, &rect);
    if (full_screen() && app_menu_mode) {
        // Example: a 1920-wide window at 0 with 8 of frame on either side has a client width of
        // 1904, so left is -8 and right is -8 + 1904 + 16 = 1912, again 1920 wide.
        int left = 0, top = 0, extra_width = 0, extra_height = 0;
        frame_offsets(&left, &top, &extra_width, &extra_height);
        rect = {left, top, left + rect.right + extra_width, top + rect.bottom + extra_height};
    }
    return rect;
}

int create_main_window(HINSTANCE instance, int show_command)
{
    if (app_hooks.host_window) {
        main_hwnd = app_hooks.host_window;
        main_window.host_procedure = reinterpret_cast<WNDPROC>(
            SetWindowLongA(main_hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(main_window_proc)));
    } else {
        main_window.large_icon = LoadIconA(instance, MAKEINTRESOURCEA(static_cast<WORD>(app_hooks.large_icon_id)));
        main_window.small_icon = LoadIconA(instance, MAKEINTRESOURCEA(static_cast<WORD>(app_hooks.small_icon_id)));
        if (!main_window.large_icon || !main_window.small_icon) {
            DestroyIcon(main_window.large_icon);
            DestroyIcon(main_window.small_icon);
            return 0;
        }
        WNDCLASSEXA window_class = {};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = main_window_proc;
        window_class.hInstance = instance;
        window_class.hIcon = main_window.large_icon;
        window_class.hIconSm = main_window.small_icon;
        window_class.hbrBackground = GetStockObject(BLACK_BRUSH);
        window_class.lpszMenuName = app_hooks.menu_name;
        window_class.lpszClassName = app_hooks.app_title;
        if (!RegisterClassExA(&window_class)) {
            DestroyIcon(main_window.large_icon);
            DestroyIcon(main_window.small_icon);
            return 0;
        }
        const int width = static_cast<int>(screen_config.width);
        const int height = static_cast<int>(screen_config.height);
        // The client area, not the frame, is centred: 640x480 on a 1920x1080 screen starts at
        // (640, 300). AdjustWindowRectEx then grows the rectangle outwards by the frame, and by a
        // menu row if there is a menu name or a menu_hook.
        RECT rect = {(screen_width() - width) / 2, (screen_height() - height) / 2, 0, 0};
        rect.right = rect.left + width;
        rect.bottom = rect.top + height;
        const BOOL menu = app_hooks.menu_name || app_hooks.menu_hook ? TRUE : FALSE;
        AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, menu, WS_EX_APPWINDOW);
        main_hwnd = CreateWindowExA(WS_EX_APPWINDOW, app_hooks.app_title, app_hooks.app_title, WS_OVERLAPPEDWINDOW,
                                    rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr,
                                    nullptr, instance, nullptr);
        if (!main_hwnd) {
            DestroyIcon(main_window.large_icon);
            DestroyIcon(main_window.small_icon);
            UnregisterClassA(app_hooks.app_title, instance);
            return 0;
        }
    }
    main_window.window = main_hwnd;
    SetFocus(main_hwnd);
    ShowWindow(main_hwnd, show_command);
    UpdateWindow(main_hwnd);
    // Messages handled while CreateWindowExA runs find main_hwnd still null, so the rectangle is
    // worked out here even if no move or size follows.
    compute_client_screen_rect();
    main_window.created = true;
    // Set even if no WM_ACTIVATE came, so that the first loss of activation counts as a change and
    // suspends.
    app_active = 1;
    const UINT debug_message = RegisterWindowMessageA("WM_TALVO_START_DEBUG");
    PostMessageA(HWND_BROADCAST, debug_message, reinterpret_cast<WPARAM>(main_hwnd), 0);
    return 1;
}

LRESULT app_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    app_seams.mouse_message(window, message, wparam, lparam);
    app_seams.keyboard_message(window, message, wparam, lparam);
    if (app_hooks.message_hook)
        app_hooks.message_hook(message, wparam, lparam);
    if (message == WM_CLOSE)
        return 0;  // the application decides in its message_hook
    // CallWindowProcA is needed because the value SetWindowLongA returned may be a special handle
    // and not a plain function address.
    if (main_window.host_procedure)
        return CallWindowProcA(main_window.host_procedure, app_hooks.host_window, message, wparam, lparam);
    return DefWindowProcA(window, message, wparam, lparam);
}

LRESULT main_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // A case that breaks goes on to app_window_proc() with the state already changed; a case that
    // returns settles for itself whether the input modules and message_hook see the message.
    switch (message) {
    case WM_DESTROY:
        if (main_window.host_procedure)
            SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(main_window.host_procedure));
        PostQuitMessage(0);
        main_hwnd = nullptr;
        break;
    case WM_MOVE:
    case WM_SIZE: compute_client_screen_rect(); break;
    case WM_PAINT: return paint(window, message, wparam, lparam);
    case WM_ERASEBKGND:
        // Answering 1 says the background is done, so the black class brush does not wipe the
        // window between paints.
        if (!main_window.painting)
            return 1;
        return set_cursor(window, message, wparam, lparam);
    case WM_SETCURSOR: return set_cursor(window, message, wparam, lparam);
    case WM_GETMINMAXINFO: return min_max_info(lparam);
    case WM_WINDOWPOSCHANGING: keep_client_over_screen(lparam); break;
    case WM_CHAR:
        if (wparam == 27)
            set_menu_mode(0);
        // A character counts as an activation; a NUL character (Ctrl+2) must not count as a
        // deactivation, so it is left out.
        if (wparam != 0)
            activation(wparam);
        break;
    case WM_ACTIVATE: activation(wparam); break;
    case WM_SYSKEYUP:
        if (wparam == VK_RETURN && app_running && app_hooks.alt_enter_hook)
            app_hooks.alt_enter_hook();
        break;
    case WM_COMMAND:
        if (app_hooks.command_hook)
            app_hooks.command_hook(wparam);
        break;
    case WM_SYSCOMMAND: {
        // Windows uses the low four bits of the command internally, so 0xf142 has to be compared
        // as 0xf140, SC_SCREENSAVE.
        const WPARAM command = wparam & 0xfff0;
        if (command == SC_TASKLIST || command == SC_SCREENSAVE || command == SC_MONITORPOWER)
            return 0;
        break;
    }
    case WM_INITMENUPOPUP:
        if (app_hooks.menu_popup_hook)
            app_hooks.menu_popup_hook();
        break;
    case WM_ENTERMENULOOP: set_menu_mode(1); break;
    case WM_EXITMENULOOP: set_menu_mode(0); break;
    default: break;
    }
    return app_window_proc(window, message, wparam, lparam);
}

void destroy_main_window(HINSTANCE instance)
{
    if (!main_window.created)
        return;
    // The window may already be gone; if not, DestroyWindow sends WM_DESTROY before it returns,
    // which posts the quit message and clears main_hwnd.
    if (main_window.window && IsWindow(main_window.window))
        DestroyWindow(main_window.window);
    if (main_window.picture)
        DeleteObject(main_window.picture);
    main_window.picture = nullptr;
    UnregisterClassA(app_hooks.app_title, instance);
    main_window.created = false;
}

void repaint_main_window()
{
    InvalidateRect(main_hwnd, nullptr, FALSE);
    UpdateWindow(main_hwnd);
}

void set_menu_mode(int on)
{
    // Escape and WM_EXITMENULOOP can both ask to leave; the second request ends here, so resume()
    // answers the one suspend() made on entry.
    if (on == app_menu_mode)
        return;
    app_menu_mode = on;
    if (on) {
        // Comes first so that app_suspended is set and keep_client_over_screen() lets the
        // SetWindowPos below put the whole window at (0, 0).
        suspend();
        if (full_screen()) {
            SetWindowLongA(main_hwnd, GWL_STYLE,
                           GetWindowLongA(main_hwnd, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_SYSMENU));
            SetWindowPos(main_hwnd, HWND_TOPMOST, 0, 0, screen_width(), screen_height(),
                         SWP_NOCOPYBITS | SWP_NOACTIVATE);
            RedrawWindow(main_hwnd, nullptr, nullptr, RDW_FRAME);
            redraw_menu_bar();
        }
        return;
    }
    if (full_screen()) {
        int left = 0, top = 0, extra_width = 0, extra_height = 0;
        frame_offsets(&left, &top, &extra_width, &extra_height);
        SetWindowPos(main_hwnd, HWND_TOPMOST, left, top, screen_width() + extra_width, screen_height() + extra_height,
                     SWP_NOCOPYBITS | SWP_NOACTIVATE);
    } else {
        SetWindowLongA(main_hwnd, GWL_STYLE, GetWindowLongA(main_hwnd, GWL_STYLE) | WS_SYSMENU);
    }
    // Comes last, so the window is back in place before the application runs again.
    resume();
}

void destroy_app_menus()
{
    if (!main_window.menus)
        return;
    while (void* const menu = list_pop_front(main_window.menus))
        DestroyMenu(static_cast<HMENU>(menu));
    list_destroy(main_window.menus);
    main_window.menus = nullptr;
}

void redraw_menu_bar() { DrawMenuBar(main_hwnd); }

void main_window_reset_for_tests()
{
    // Handles are forgotten here, not released; destroy_main_window() and destroy_app_menus() do
    // the releasing.
    main_window = MainWindowState{};
    main_hwnd = nullptr;
    client_screen_rect = {};
    app_active = 0;
    app_suspended = 0;
    app_menu_mode = 0;
    suspend_depth = 0;
    cursor_hidden = 1;
    screen_restore_pending = 0;
}
