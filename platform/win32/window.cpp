// Windows: classes, window records with their procedures, sent messages, showing, geometry and painting state.
//
// The windows on the screen are the backend's (platform/desktop/window_desktop.cpp, platform/headless/window_headless.cpp).
#include "platform/win32/window.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/gdi.h"
#include "platform/win32/instance.h"
#include "platform/win32/window_backend.h"
#include "platform/desktop/sdlwindow.h"
#include "platform/win32/windowrecord.h"

// Keeps the program's windows as records and carries out the window calls on them, sending
// messages straight into the window procedures. CreateWindowExA copies what it needs from a
// registered class; showing, placing and activating then change the record and leave the on-screen
// part to the WindowOps backend. A handle is the address of its record, so calls check
// window_is_live before they use one. Procedures may call back in or destroy their window, which
// is why state is mostly set before a message goes out and checked again after it. A window of
// another instance is a remote record, served through instance_request.
struct IconRecord {
    int id;
};
// Has no content of use; it gives the handle from CreateMenu something to point at.
struct MenuRecord {
    int unused;
};

namespace {
struct ClassRecord {
    // The caller's structure with its two text pointers cleared; the texts are held in the strings
    // below.
    WNDCLASSEXA fields;
    std::string name;
    std::string menu_name;
};

struct WindowState {
    std::vector<std::unique_ptr<ClassRecord>> classes;
    std::vector<std::unique_ptr<WindowRecord>> windows;  // kept after destruction so handles stay safe
    std::vector<std::unique_ptr<WindowRecord>> remote_windows;
    std::vector<std::unique_ptr<IconRecord>> icons;
    // Holds both activation and focus; window_set_activation keeps it in step with the active flag
    // of the record.
    HWND active = nullptr;
    // The top-level window shown last, which gets the input when none is active.
    HWND last_shown = nullptr;
    bool cursor_hidden = false;
    bool quit_ends_program = false;
    const WindowOps* ops = &window_desktop_ops;
    std::map<std::string, UINT> registered_messages;
};
WindowState window_state;

bool same_name(const std::string& a, const char* b)
{
    // A null name matches nothing, so lookups by class can pass their argument on unchecked.
    return b && a.size() == std::strlen(b) && strncasecmp(a.c_str(), b, a.size()) == 0;
}

ClassRecord* find_class(const char* name)
{
    for (auto& record : window_state.classes)
        if (same_name(record->name, name))
            return record.get();
    return nullptr;
}

// Only these windows get a backend window from CreateWindowExA, count as last shown, become active
// through ShowWindow and are centred by SetWindowPos.
bool top_level(const WindowRecord* window) { return !(window->style & WS_CHILD); }

void resize_image(WindowRecord* window)
{
    // Each side is widened before the multiplication so that a large product does not overflow an
    // int, and a negative side counts as 0. The assign also clears the picture, so callers that
    // resize a shown window mark it for painting.
    const size_t pixels = static_cast<size_t>(std::max(window_width(window), 0)) *
                          static_cast<size_t>(std::max(window_height(window), 0));
    window->pixels.assign(pixels, 0);
}

LRESULT call(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Messages to a destroyed window or to one without a procedure are dropped and answered with
    // 0. The callers here rely on that and do not check again before each message.
    if (!window_is_live(window) || !window->procedure)
        return 0;
    return window->procedure(window, message, wparam, lparam);
}

void send_size_and_move(HWND window)
{
    // A minimised window reports size 0 by 0, though its rect keeps the real size for the restore.
    // The coordinates are cut to 16 bits, so a left edge of -8 travels as 0xFFF8.
    const WPARAM kind = window->iconic ? SIZE_MINIMIZED : SIZE_RESTORED;
    const LPARAM size =
        window->iconic ? 0
                       : MAKELPARAM(static_cast<WORD>(window_width(window)), static_cast<WORD>(window_height(window)));
    call(window, WM_SIZE, kind, size);
    call(window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(window->rect.left), static_cast<WORD>(window->rect.top)));
}

void activate(HWND window)
{
    // The old window hears that it lost activation before the new one hears that it gained it. Its
    // own iconic flag goes along for the high word of WM_ACTIVATE.
    if (window_state.active && window_state.active != window)
        window_set_activation(window_state.active, false, window_state.active->iconic);
    window_set_activation(window, true, false);
}

HWND remote_window(const char* class_name)
{
    // Reuses the record made earlier for the class, so repeated searches give the same handle and
    // the list does not grow.
    for (auto& record : window_state.remote_windows)
        if (same_name(record->class_name, class_name))
            return record.get();
    auto record = std::make_unique<WindowRecord>();
    record->class_name = class_name;
    record->remote = true;
    window_state.remote_windows.push_back(std::move(record));
    return window_state.remote_windows.back().get();
}
}  // namespace

// ---- shared with the other platform modules ----

bool window_is_live(HWND window)
{
    // Reads the record before looking it up, so the handle must be null or point at a record that
    // still exists. Destroyed windows qualify because their records are kept.
    if (!window || window->remote)
        return false;
    for (const auto& record : window_state.windows)
        if (record.get() == window)
            return record->alive;
    return false;
}

HWND window_input_target()
{
    if (window_is_live(window_state.active))
        return window_state.active;
    if (window_is_live(window_state.last_shown))
        return window_state.last_shown;
    return nullptr;
}

// The id counts only while sdl_window is set.
HWND window_from_sdl_id(uint32_t id)
{
    for (const auto& record : window_state.windows)
        if (record->alive && record->sdl_window && record->sdl_id == id)
            return record.get();
    return nullptr;
}

HWND window_needing_paint()
{
    // Goes in creation order and clears nothing, so the same window is returned until its invalid
    // flag is reset elsewhere.
    for (const auto& record : window_state.windows)
        if (record->alive && record->visible && record->invalid)
            return record.get();
    return nullptr;
}

void window_set_activation(HWND window, bool active, bool minimised)
{
    if (!window_is_live(window))
        return;
    // No change, no messages. This also ends the recursion when a procedure activates its own
    // window again from WM_ACTIVATE.
    if (window->active == active)
        return;
    // The record and window_state.active are both set before the messages, so a procedure that
    // calls GetActiveWindow sees the new state.
    window->active = active;
    if (active)
        window_state.active = window;
    else if (window_state.active == window)
        window_state.active = nullptr;
    call(window, WM_ACTIVATEAPP, active ? 1 : 0, 0);
    call(window, WM_ACTIVATE, MAKEWPARAM(active ? WA_ACTIVE : WA_INACTIVE, minimised ? 1 : 0), 0);
}

void window_system_moved(HWND window, int x, int y)
{
    if (!window_is_live(window))
        return;
    const int width = window_width(window);
    const int height = window_height(window);
    // Only the position changes; the size is carried over. The backend is not called, as the move
    // is reported to this function and not asked for.
    window->rect = {x, y, x + width, y + height};
    call(window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

void window_system_resized(HWND window, int width, int height)
{
    if (!window_is_live(window))
        return;
    // The top-left corner stays. The new image is blank, hence the marks for erasing and painting
    // before WM_SIZE goes out.
    window->rect.right = window->rect.left + width;
    window->rect.bottom = window->rect.top + height;
    resize_image(window);
    window->invalid = true;
    window->erase_pending = true;
    call(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
}

void window_system_minimised(HWND window, bool minimised)
{
    if (!window_is_live(window) || window->iconic == minimised)
        return;
    window->iconic = minimised;
    // Deactivation comes before WM_SIZE, and its true argument puts 1 into the high word of
    // WM_ACTIVATE. On a restore the order is reversed: size and move first, then activation.
    if (minimised)
        window_set_activation(window, false, true);
    send_size_and_move(window);
    if (!minimised) {
        window->invalid = true;
        activate(window);
    }
}

bool window_cursor_hidden() { return window_state.cursor_hidden; }

void window_set_quit_ends_program(bool on) { window_state.quit_ends_program = on; }

bool window_quit_ends_program() { return window_state.quit_ends_program; }

int window_quit_signal() { return sdl_quit_signal(); }

void window_forget_quit_signal() { sdl_forget_quit_signal(); }

// ---- classes ----

ATOM RegisterClassExA(const WNDCLASSEXA* window_class)
{
    if (!window_class || !window_class->lpszClassName || !window_class->lpfnWndProc)
        return 0;
    // Names are case-blind, so registering "Main" after "MAIN" fails.
    if (find_class(window_class->lpszClassName))
        return 0;
    auto record = std::make_unique<ClassRecord>();
    record->fields = *window_class;
    record->name = window_class->lpszClassName;
    // A menu given by number, such as MAKEINTRESOURCEA(101), is the address 101 and must not be
    // read as text.
    if (window_class->lpszMenuName && reinterpret_cast<uintptr_t>(window_class->lpszMenuName) > 0xffff)
        record->menu_name = window_class->lpszMenuName;
    // The caller's strings may be gone after this call, so the copied pointers are cleared and
    // cannot be followed by mistake.
    record->fields.lpszClassName = nullptr;
    record->fields.lpszMenuName = nullptr;
    window_state.classes.push_back(std::move(record));
    // Taken after the push: the first class gets 0xC001, which leaves 0 free to mean failure.
    return static_cast<ATOM>(0xC000 + window_state.classes.size());
}

BOOL UnregisterClassA(const char* class_name, HINSTANCE)
{
    auto& classes = window_state.classes;
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        if (!same_name((*it)->name, class_name))
            continue;
        // Records of destroyed windows keep their class name, so without the alive test a class
        // once used could never be removed.
        for (const auto& window : window_state.windows)
            if (window->alive && same_name(window->class_name, class_name))
                return FALSE;  // a window of the class still exists
        classes.erase(it);
        return TRUE;
    }
    return FALSE;
}

// ---- creation and destruction ----

HWND CreateWindowExA(DWORD ex_style, const char* class_name, const char* title, DWORD style, int x, int y, int width,
                     int height, HWND, HMENU menu, HINSTANCE, void* param)
{
    const ClassRecord* const window_class = find_class(class_name);
    if (!window_class)
        return nullptr;
    auto owned = std::make_unique<WindowRecord>();
    HWND const window = owned.get();
    window->class_name = window_class->name;
    window->title = title ? title : "";
    window->procedure = window_class->fields.lpfnWndProc;
    // Visibility is kept in the visible flag and not in the style. ShowWindow sets it at the end
    // of the creation, and GetWindowLongA adds the bit back for callers.
    window->style = style & ~WS_VISIBLE;
    window->ex_style = ex_style;
    window->topmost = (ex_style & WS_EX_TOPMOST) != 0;
    window->background = window_class->fields.hbrBackground;
    window->cursor = window_class->fields.hCursor;
    window->menu = menu;
    // A default x makes y 0 as well, whatever was passed; likewise a default width replaces the
    // height, giving 640 by 480.
    if (x == CW_USEDEFAULT)
        x = y = 0;
    if (width == CW_USEDEFAULT) {
        width = 640;
        height = 480;
    }
    window->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
    resize_image(window);
    // Must come before the first message, because call drops messages to windows that are not in
    // the list. The record does not move, so window stays valid after the ownership changes hands.
    window_state.windows.push_back(std::move(owned));

    // On failure the record stays in the list as a dead one, like that of a destroyed window.
    if (top_level(window) && !window_state.ops->create(window)) {
        window->alive = false;
        return nullptr;
    }
    MINMAXINFO limits = {};
    limits.ptMaxTrackSize = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    call(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    // The procedure gets param itself as lParam, not a structure around it. An answer of -1 calls
    // the creation off.
    if (call(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(param)) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    // The procedure may have destroyed the window during WM_CREATE without answering -1.
    if (!window_is_live(window))
        return nullptr;
    // Announces the window's class to other instances, which lets their FindWindowA find it.
    // DestroyWindow and headless_windows_reset release it under the same kind of test.
    if (top_level(window) && !(style & WS_POPUP) && instance_enabled())
        instance_claim(window->class_name.c_str());
    if (style & WS_VISIBLE)
        ShowWindow(window, SW_SHOW);
    return window;
}

BOOL DestroyWindow(HWND window)
{
    if (!window_is_live(window))
        return FALSE;
    // Cleared directly instead of through window_set_activation, so the window being destroyed
    // gets no deactivation messages.
    if (window_state.active == window) {
        window->active = false;
        window_state.active = nullptr;
    }
    // Sent while alive is still true, since call would drop it afterwards.
    call(window, WM_DESTROY, 0, 0);
    window->alive = false;
    window->visible = false;
    if (window_state.last_shown == window)
        window_state.last_shown = nullptr;
    if (window->sdl_window)
        sdl_window_destroy(window);
    if (top_level(window) && !(window->style & WS_POPUP) && instance_enabled())
        instance_release(window->class_name.c_str());
    // The record stays so that the handle stays safe to pass; its client image is given back (a clear
    // alone keeps the memory, and every dialog opened and closed would hold its image for good).
    std::vector<uint32_t>().swap(window->pixels);
    return TRUE;
}

BOOL IsWindow(HWND window) { return window_is_live(window) ? TRUE : FALSE; }

// ---- procedures ----

LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return call(window, message, wparam, lparam);
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (!procedure)
        return 0;
    // Goes past the window_is_live test in call, so the procedure itself has to cope with a dead
    // handle. A replacement procedure uses this to pass messages to the one it got from
    // GetWindowLongA.
    return procedure(window, message, wparam, lparam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (!window_is_live(window))
        return 0;
    switch (message) {
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND: {
        // The answer 0 says that nothing was erased; a window without a background brush keeps its
        // pixels.
        if (!window->background)
            return 0;
        const uint32_t colour = gdi_brush_colour(window->background);
        std::fill(window->pixels.begin(), window->pixels.end(), colour);
        return 1;
    }
    // A window whose class has no cursor hides the pointer here, because SetCursor takes null as
    // hide.
    case WM_SETCURSOR: SetCursor(window->cursor); return TRUE;
    default: return 0;
    }
}

LONG_PTR GetWindowLongA(HWND window, int index)
{
    if (!window_is_live(window))
        return 0;
    switch (index) {
    case GWL_STYLE:
        // Puts the style together again from the stored bits and the flags that ShowWindow keeps.
        return static_cast<LONG_PTR>(window->style | (window->visible ? WS_VISIBLE : 0) |
                                     (window->iconic ? WS_MINIMIZE : 0));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(window->ex_style | (window->topmost ? WS_EX_TOPMOST : 0));
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(window->procedure);
    default: return 0;
    }
}

LONG_PTR SetWindowLongA(HWND window, int index, LONG_PTR value)
{
    if (!window_is_live(window))
        return 0;
    // Read before the change and in the caller's form, so the previous style includes WS_VISIBLE
    // and WS_MINIMIZE where they apply.
    const LONG_PTR previous = GetWindowLongA(window, index);
    switch (index) {
    // The two state bits are dropped: setting them here neither shows nor minimises the window.
    case GWL_STYLE: window->style = static_cast<DWORD>(value) & ~(WS_VISIBLE | WS_MINIMIZE); break;
    case GWL_EXSTYLE:
        window->ex_style = static_cast<DWORD>(value) & ~WS_EX_TOPMOST;
        window->topmost = (static_cast<DWORD>(value) & WS_EX_TOPMOST) != 0;
        break;
    case GWL_WNDPROC: window->procedure = reinterpret_cast<WNDPROC>(value); break;
    default: return 0;
    }
    return previous;
}

// ---- showing and activation ----

BOOL ShowWindow(HWND window, int command)
{
    if (window && window->remote) {
        // Other commands for a window of another instance are answered with TRUE but not passed
        // on.
        if (command == SW_RESTORE)
            instance_request(window->class_name.c_str(), 'r');
        return TRUE;
    }
    if (!window_is_live(window))
        return FALSE;
    // The result is whether the window was visible before, not whether the call worked.
    const BOOL was_visible = window->visible ? TRUE : FALSE;
    // The backend runs before the record changes, so it still finds the old visible and iconic
    // flags there.
    window_state.ops->show(window, command);
    switch (command) {
    case SW_HIDE:
        window->visible = false;
        window_set_activation(window, false, false);
        return was_visible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        window->visible = true;
        // Does nothing for a window that is already minimised, so no second WM_SIZE goes out.
        window_system_minimised(window, true);
        return was_visible;
    default: break;
    }
    // Saved before the flag is cleared; the restore is recognised by it further down.
    const bool was_iconic = window->iconic;
    window->visible = true;
    window->iconic = false;
    window->invalid = true;
    window->erase_pending = true;
    if (top_level(window))
        window_state.last_shown = window;
    const bool activates = command != SW_SHOWNOACTIVATE && command != SW_SHOWNA && top_level(window);
    if (activates)
        activate(window);
    // Only a first showing or a restore tells the size and position. Repeating SW_SHOW on a
    // visible window just marks it for painting again.
    if (!was_visible || was_iconic)
        send_size_and_move(window);
    return was_visible;
}

BOOL IsIconic(HWND window)
{
    // Asks the other instance; an answer other than '1' counts as not minimised.
    if (window && window->remote)
        return instance_request(window->class_name.c_str(), 'i') == '1' ? TRUE : FALSE;
    return window_is_live(window) && window->iconic ? TRUE : FALSE;
}

BOOL SetForegroundWindow(HWND window)
{
    if (window && window->remote)
        return instance_request(window->class_name.c_str(), 'f') == '1' ? TRUE : FALSE;
    if (!window_is_live(window))
        return FALSE;
    window_state.ops->raise(window);
    // A hidden or minimised window is passed to the backend's raise but does not become active,
    // and the call still returns TRUE.
    if (window->visible && !window->iconic)
        activate(window);
    return TRUE;
}

HWND SetFocus(HWND window)
{
    // Focus is the same thing as activation here, so the previous active window is the answer,
    // even when the new one is refused.
    HWND const previous = window_state.active;
    if (window_is_live(window) && window->visible && !window->iconic)
        activate(window);
    return previous;
}

HWND GetActiveWindow() { return window_is_live(window_state.active) ? window_state.active : nullptr; }

HWND FindWindowA(const char* class_name, const char* title)
{
    // Own windows come first, in creation order. A null argument matches anything; the class is
    // compared case-blind and the title exactly.
    for (const auto& record : window_state.windows) {
        if (!record->alive || !top_level(record.get()))
            continue;
        if (class_name && !same_name(record->class_name, class_name))
            continue;
        if (title && record->title != title)
            continue;
        return record.get();
    }
    // Another instance is looked up by class alone; the title plays no part in it.
    if (class_name && instance_enabled() && instance_find(class_name))
        return remote_window(class_name);
    return nullptr;
}

// ---- geometry ----

void window_use_ops(const WindowOps* ops) { window_state.ops = ops; }

void window_present_on_screen(WindowRecord* window) { window_state.ops->present(window); }

int GetSystemMetrics(int index)
{
    int width = 0;
    int height = 0;
    // Asked of the backend on each call, so a changed screen size shows at once. The zeros above
    // remain if the backend sets nothing.
    window_state.ops->screen_size(&width, &height);
    switch (index) {
    case SM_CXSCREEN: return width;
    case SM_CYSCREEN: return height;
    default: return 0;
    }
}

// The records have no frame: GetClientRect and GetWindowRect report the same size, so a client
// rectangle needs no enlarging.
BOOL AdjustWindowRectEx(RECT* rect, DWORD, BOOL, DWORD) { return rect ? TRUE : FALSE; }

BOOL GetClientRect(HWND window, RECT* rect)
{
    if (!window_is_live(window) || !rect)
        return FALSE;
    *rect = {0, 0, window_width(window), window_height(window)};
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    if (!window_is_live(window) || !rect)
        return FALSE;
    *rect = window->rect;
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point)
{
    if (!window_is_live(window) || !point)
        return FALSE;
    point->x += window->rect.left;
    point->y += window->rect.top;
    return TRUE;
}

namespace {
// Whether a placement leaves the window's top-left corner where it is.
bool stays_in_place(const WindowRecord* window, const WINDOWPOS& position)
{
    return (position.flags & SWP_NOMOVE) || (position.x == window->rect.left && position.y == window->rect.top);
}

// Puts a window of the placement's size in the middle of the screen (its top-left corner never above
// or left of the screen's, so a window larger than the screen keeps its caption on it).
void centre_on_screen(WINDOWPOS* position)
{
    int screen_width = 0;
    int screen_height = 0;
    window_state.ops->screen_size(&screen_width, &screen_height);
    // On a 1920 by 1080 screen an 800 by 600 window goes to (560, 240); one 2560 wide would start
    // at -320 and is put at 0.
    position->x = std::max((screen_width - position->cx) / 2, 0);
    position->y = std::max((screen_height - position->cy) / 2, 0);
    // With SWP_NOMOVE left on, SetWindowPos would ignore the new corner.
    position->flags &= ~static_cast<UINT>(SWP_NOMOVE);
}
}  // namespace

// A top-level window that changes size in place is centred on the screen: a screen set up larger than
// the one before would otherwise reach past the desktop's right and bottom edges, and one set up
// smaller again goes back to the middle where the first one stood.
BOOL SetWindowPos(HWND window, HWND insert_after, int x, int y, int width, int height, UINT flags)
{
    if (!window_is_live(window))
        return FALSE;
    // Passed by address: the size and position that the procedure leaves in it are the ones used
    // below.
    WINDOWPOS position = {window, insert_after, x, y, width, height, flags};
    call(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
    // The procedure may have destroyed the window while handling the message.
    if (!window_is_live(window))
        return FALSE;
    if (!(flags & SWP_NOZORDER)) {
        if (insert_after == HWND_TOPMOST)
            window->topmost = true;
        else if (insert_after == HWND_NOTOPMOST)
            window->topmost = false;
    }
    // Decided before rect changes, as the comparison is with the old size.
    const bool sizes =
        !(flags & SWP_NOSIZE) && (position.cx != window_width(window) || position.cy != window_height(window));
    if (sizes && top_level(window) && stays_in_place(window, position))
        centre_on_screen(&position);
    // Tests position.flags and not flags, because centre_on_screen may have cleared SWP_NOMOVE.
    const bool moves =
        !(position.flags & SWP_NOMOVE) && (position.x != window->rect.left || position.y != window->rect.top);
    // The move goes first and keeps the old size; the sizing then counts right and bottom from the
    // new corner.
    if (moves) {
        const int old_width = window_width(window);
        const int old_height = window_height(window);
        window->rect = {position.x, position.y, position.x + old_width, position.y + old_height};
    }
    if (sizes) {
        window->rect.right = window->rect.left + std::max(position.cx, 0);
        window->rect.bottom = window->rect.top + std::max(position.cy, 0);
        resize_image(window);
        window->invalid = true;
    }
    // Called once, when rect and topmost are final, so the backend does not see a half-finished
    // placement.
    window_state.ops->place(window);
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(window, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(window, SW_HIDE);
    // The messages go out last, when the record and the screen are already up to date.
    if (moves)
        call(window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(window->rect.left), static_cast<WORD>(window->rect.top)));
    if (sizes)
        call(window, WM_SIZE, SIZE_RESTORED,
             MAKELPARAM(static_cast<WORD>(window_width(window)), static_cast<WORD>(window_height(window))));
    return TRUE;
}

// ---- painting state ----

BOOL InvalidateRect(HWND window, const RECT*, BOOL erase)
{
    if (!window_is_live(window))
        return FALSE;
    // The rectangle is ignored and the whole window is marked. A later call without erase does not
    // take back an erase asked for earlier.
    window->invalid = true;
    if (erase)
        window->erase_pending = true;
    return TRUE;
}

BOOL UpdateWindow(HWND window)
{
    if (!window_is_live(window))
        return FALSE;
    // Sends WM_PAINT at once. A hidden window keeps its mark and is painted after it is shown.
    if (window->invalid && window->visible)
        call(window, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL RedrawWindow(HWND window, const RECT* rect, void*, UINT flags)
{
    if (!window_is_live(window))
        return FALSE;
    // Marking comes before updating, so one call with both flags repaints the window at once.
    if (flags & RDW_INVALIDATE)
        InvalidateRect(window, rect, (flags & RDW_ERASE) ? TRUE : FALSE);
    if (flags & RDW_UPDATENOW)
        UpdateWindow(window);
    return TRUE;
}

// ---- resources, cursor, menus ----

HICON LoadIconA(HINSTANCE, const char* name)
{
    auto icon = std::make_unique<IconRecord>();
    // Keeps the low 16 bits of the pointer, which is the id when the name comes from
    // MAKEINTRESOURCEA; the name is not read as text.
    icon->id = static_cast<int>(reinterpret_cast<uintptr_t>(name) & 0xffff);
    window_state.icons.push_back(std::move(icon));
    return window_state.icons.back().get();
}

// The record stays in window_state.icons, so the handle still points at something afterwards.
BOOL DestroyIcon(HICON icon) { return icon ? TRUE : FALSE; }

HCURSOR LoadCursorA(HINSTANCE instance, const char* name) { return LoadIconA(instance, name); }

HCURSOR SetCursor(HCURSOR cursor)
{
    const bool hide = cursor == nullptr;
    // The backend is told only when the pointer changes between hidden and shown; going from one
    // cursor to another does not reach it.
    if (hide != window_state.cursor_hidden)
        window_state.ops->set_cursor_visible(!hide);
    window_state.cursor_hidden = hide;
    return nullptr;
}

HMENU CreateMenu()
{
    // One menu shared by all callers: the handles are equal, and DestroyMenu has nothing to free.
    static MenuRecord menu;
    return &menu;
}

BOOL SetMenu(HWND window, HMENU menu)
{
    if (!window_is_live(window))
        return FALSE;
    window->menu = menu;
    return TRUE;
}

BOOL DestroyMenu(HMENU menu) { return menu ? TRUE : FALSE; }

BOOL DrawMenuBar(HWND window) { return window_is_live(window) ? TRUE : FALSE; }

UINT RegisterWindowMessageA(const char* name)
{
    if (!name || !*name)
        return 0;
    auto& messages = window_state.registered_messages;
    const auto found = messages.find(name);
    if (found != messages.end())
        return found->second;
    // Entries are never removed, so the map's size gives a fresh number each time: 0xC000 for the
    // first name, 0xC001 for the second. The same name, in the same case, gets its old number
    // back.
    const UINT message = static_cast<UINT>(0xC000 + messages.size());
    messages.emplace(name, message);
    return message;
}

// ---- headless access ----

void headless_windows_reset()
{
    // Ends the windows without WM_DESTROY or any other message. The records stay as dead ones, so
    // old handles are still recognised and refused; the backend, the icons and the registered
    // messages are left as they are.
    for (auto& record : window_state.windows) {
        if (record->alive && record->sdl_window)
            sdl_window_destroy(record.get());
        if (record->alive && instance_enabled() && top_level(record.get()) && !(record->style & WS_POPUP))
            instance_release(record->class_name.c_str());
        record->alive = false;
    }
    window_state.classes.clear();
    window_state.quit_ends_program = false;
    window_state.active = nullptr;
    window_state.last_shown = nullptr;
    window_state.cursor_hidden = false;
}

const uint32_t* headless_window_pixels(HWND window, int* width, int* height)
{
    if (!window_is_live(window))
        return nullptr;
    if (width)
        *width = window_width(window);
    if (height)
        *height = window_height(window);
    // Points into the record's own image, row after row without gaps. A resize or the destruction
    // of the window makes the pointer invalid.
    return window->pixels.data();
}
