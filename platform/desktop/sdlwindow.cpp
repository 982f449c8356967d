// Inside the platform layer only: the desktop backend's windows and events over SDL2.
#include "platform/desktop/sdlwindow.h"

#include <SDL.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <iterator>

#include "platform/win32/input.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/window.h"
#include "platform/win32/windowrecord.h"

namespace {
struct SdlState {
    bool started = false;
    bool failed = false;
    Uint16 mouse_buttons = 0;  // MK_ bits of the buttons held
    LPARAM mouse_at = 0;       // the position of the last mouse message
};
SdlState sdl;

// The quit signals SDL handles, and what was in place before the recorder of their number was put in
// front of SDL's handler.
constexpr int QUIT_SIGNALS[] = {SIGINT, SIGTERM};
struct QuitSignalState {
    std::atomic<int> last{0};
    struct sigaction previous[2] = {};
};
QuitSignalState quit_signal;
static_assert(std::atomic<int>::is_always_lock_free);

void record_quit_signal(int number);

// Puts the recorder in place for the signal, keeping what was there as the handler it hands on to.
void put_recorder(size_t i, const struct sigaction& current)
{
    quit_signal.previous[i] = current;
    struct sigaction ours = {};
    ours.sa_handler = record_quit_signal;
    sigemptyset(&ours.sa_mask);
    ::sigaction(QUIT_SIGNALS[i], &ours, nullptr);
}

// Notes the signal's number, then hands the signal on to the handler before it (SDL's, which posts
// the quit event, and puts itself back in place: the recorder is put in front of it again).
void record_quit_signal(int number)
{
    quit_signal.last = number;
    for (size_t i = 0; i < std::size(QUIT_SIGNALS); ++i) {
        if (QUIT_SIGNALS[i] != number)
            continue;
        const struct sigaction before = quit_signal.previous[i];
        if (before.sa_flags & SA_SIGINFO) {
            if (before.sa_sigaction)
                before.sa_sigaction(number, nullptr, nullptr);
        } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN && before.sa_handler) {
            before.sa_handler(number);
        }
        struct sigaction now = {};
        if (::sigaction(number, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) &&
            now.sa_handler != record_quit_signal && now.sa_handler == before.sa_handler)
            put_recorder(i, now);
    }
}

// Puts the recorder in front of the handlers SDL installed for the quit signals (a signal SDL left at
// its default keeps it: it still ends the process at once).
void install_quit_signal_recorder()
{
    for (size_t i = 0; i < std::size(QUIT_SIGNALS); ++i) {
        struct sigaction current = {};
        if (::sigaction(QUIT_SIGNALS[i], nullptr, &current) != 0)
            continue;
        const bool handled = (current.sa_flags & SA_SIGINFO)
                                 ? current.sa_sigaction != nullptr
                                 : current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN;
        if (handled && current.sa_handler != record_quit_signal)
            put_recorder(i, current);
    }
}

SDL_Window* sdl_of(WindowRecord* window) { return static_cast<SDL_Window*>(window->sdl_window); }

// ---- keyboard translation ----
// The keyboard module builds its virtual buttons from WM_KEYDOWN/WM_KEYUP: the virtual-key code in
// wParam and, in lParam, the repeat count (bits 0-15), the set-1 scan code (16-23), the extended-key
// bit (24), the previous key state (30) and the transition state (31). The table below covers the
// keys the window code needs now; the input module extends it.
struct KeyEntry {
    SDL_Scancode scancode;
    WPARAM vk;
    BYTE scan;
    bool extended;
};

constexpr KeyEntry key_table[] = {
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false},  {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, false},
    {SDL_SCANCODE_TAB, VK_TAB, 0x0F, false},        {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true}, {SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false},   {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D, false},  {SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, true},
    {SDL_SCANCODE_LALT, VK_MENU, 0x38, false},      {SDL_SCANCODE_RALT, VK_MENU, 0x38, true},
    {SDL_SCANCODE_LEFT, 0x25, 0x4B, true},          {SDL_SCANCODE_UP, 0x26, 0x48, true},
    {SDL_SCANCODE_RIGHT, 0x27, 0x4D, true},         {SDL_SCANCODE_DOWN, 0x28, 0x50, true},
};

// Set-1 scan codes of the letter keys A..Z.
constexpr BYTE letter_scans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                   0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

bool translate_key(SDL_Scancode scancode, SDL_Keycode keycode, WPARAM* vk, BYTE* scan, bool* extended)
{
    *extended = false;
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        *vk = 'A' + (scancode - SDL_SCANCODE_A);
        *scan = letter_scans[scancode - SDL_SCANCODE_A];
        return true;
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
        const int index = scancode - SDL_SCANCODE_1;  // 1..9 then 0
        *vk = index == 9 ? '0' : '1' + index;
        *scan = static_cast<BYTE>(0x02 + index);
        return true;
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
        *vk = 0x70 + (scancode - SDL_SCANCODE_F1);
        *scan = static_cast<BYTE>(0x3B + (scancode - SDL_SCANCODE_F1));
        return true;
    }
    for (const KeyEntry& entry : key_table) {
        if (entry.scancode == scancode) {
            *vk = entry.vk;
            *scan = entry.scan;
            *extended = entry.extended;
            return true;
        }
    }
    // Every other key of the keyboard, from the input module's table.
    return platform_translate_key(scancode, keycode, (SDL_GetModState() & KMOD_NUM) != 0, vk, scan, extended);
}

void post_key(HWND window, const SDL_KeyboardEvent& key)
{
    WPARAM vk = 0;
    BYTE scan = 0;
    bool extended = false;
    if (!translate_key(key.keysym.scancode, key.keysym.sym, &vk, &scan, &extended))
        return;
    const bool down = key.type == SDL_KEYDOWN;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    // Keys with Alt held, and F10, are system keys as the window system reports them; so is Alt
    // itself going up (its own release no longer shows Alt held).
    const bool system = alt || vk == 0x79 || vk == VK_MENU;
    LPARAM lparam = 1 | (static_cast<LPARAM>(scan) << 16) | (extended ? (1 << 24) : 0);
    if (alt)
        lparam |= 1 << 29;
    if (!down || key.repeat)
        lparam |= 1 << 30;
    if (!down)
        lparam |= static_cast<LPARAM>(1u << 31);
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    PostMessageA(window, message, vk, lparam);
}

void post_text(HWND window, const char* text)
{
    // Single-byte characters go through as they are; two-byte UTF-8 sequences of the Latin-1 range
    // become their one-byte codes; every other character is dropped.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        if (*c < 0x80) {
            PostMessageA(window, WM_CHAR, *c, 1);
        } else if ((*c == 0xC2 || *c == 0xC3) && (c[1] & 0xC0) == 0x80) {
            const unsigned code = ((*c & 0x1Fu) << 6) | (c[1] & 0x3Fu);
            if (code >= 0xA0)
                PostMessageA(window, WM_CHAR, code, 1);
            ++c;
        }
    }
}

// ---- mouse translation ----

WPARAM mouse_key_state()
{
    WPARAM state = sdl.mouse_buttons;
    const SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_SHIFT)
        state |= MK_SHIFT;
    if (mod & KMOD_CTRL)
        state |= MK_CONTROL;
    return state;
}

LPARAM mouse_position(int x, int y)
{
    sdl.mouse_at = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
    return sdl.mouse_at;
}

// A window that loses the focus with buttons held would never see their release: each held button
// is released at the last position, while the window is still active, so no press stays captured.
void release_held_buttons(HWND window)
{
    struct Held {
        WPARAM bit;
        UINT message;
    };
    constexpr Held held[] = {{MK_LBUTTON, WM_LBUTTONUP}, {MK_RBUTTON, WM_RBUTTONUP}, {MK_MBUTTON, WM_MBUTTONUP}};
    for (const Held& button : held) {
        if (!(sdl.mouse_buttons & button.bit))
            continue;
        sdl.mouse_buttons &= static_cast<Uint16>(~button.bit);
        SendMessageA(window, button.message, mouse_key_state(), sdl.mouse_at);
    }
}

void post_button(HWND window, const SDL_MouseButtonEvent& button)
{
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    WPARAM bit = 0;
    UINT message = 0;
    switch (button.button) {
    case SDL_BUTTON_LEFT:
        bit = MK_LBUTTON;
        message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        break;
    case SDL_BUTTON_RIGHT:
        bit = MK_RBUTTON;
        message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        break;
    case SDL_BUTTON_MIDDLE:
        bit = MK_MBUTTON;
        message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        break;
    default: return;
    }
    if (down)
        sdl.mouse_buttons |= static_cast<Uint16>(bit);
    else
        sdl.mouse_buttons &= static_cast<Uint16>(~bit);
    PostMessageA(window, message, mouse_key_state(), mouse_position(button.x, button.y));
}

// ---- window events ----

void window_event(HWND window, const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        PostMessageA(window, WM_CLOSE, 0, 0);  // never a quit: the program decides
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: window_set_activation(window, true, false); break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        release_held_buttons(window);
        window_set_activation(window, false, false);
        break;
    case SDL_WINDOWEVENT_MINIMIZED: window_system_minimised(window, true); break;
    case SDL_WINDOWEVENT_RESTORED: window_system_minimised(window, false); break;
    case SDL_WINDOWEVENT_MOVED:
        if (event.data1 != window->rect.left || event.data2 != window->rect.top)
            window_system_moved(window, event.data1, event.data2);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (event.data1 != window_width(window) || event.data2 != window_height(window))
            window_system_resized(window, event.data1, event.data2);
        break;
    case SDL_WINDOWEVENT_EXPOSED: InvalidateRect(window, nullptr, FALSE); break;
    default: break;
    }
}

void translate_event(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        // An interrupt or a session end asks to close, like the close button, or (where the program
        // asked for it) ends the program's loops.
        if (window_quit_ends_program())
            PostQuitMessage(0);
        else if (HWND const target = window_input_target())
            PostMessageA(target, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT:
        if (HWND const window = window_from_sdl_id(event.window.windowID))
            window_event(window, event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (HWND const window = window_from_sdl_id(event.key.windowID))
            post_key(window, event.key);
        break;
    case SDL_TEXTINPUT:
        if (HWND const window = window_from_sdl_id(event.text.windowID))
            post_text(window, event.text.text);
        break;
    case SDL_MOUSEMOTION:
        if (HWND const window = window_from_sdl_id(event.motion.windowID)) {
            SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), 1);
            PostMessageA(window, WM_MOUSEMOVE, mouse_key_state(), mouse_position(event.motion.x, event.motion.y));
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (HWND const window = window_from_sdl_id(event.button.windowID))
            post_button(window, event.button);
        break;
    default: break;
    }
}
}  // namespace

bool sdl_video_start()
{
    if (sdl.started)
        return true;
    if (sdl.failed)
        return false;
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
        sdl.failed = true;
        return false;
    }
    sdl.started = true;
    install_quit_signal_recorder();
    return true;
}

int sdl_quit_signal() { return quit_signal.last; }

void sdl_forget_quit_signal() { quit_signal.last = 0; }

void sdl_screen_size(int* width, int* height)
{
    SDL_DisplayMode mode;
    if (sdl_video_start() && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        *width = mode.w;
        *height = mode.h;
    }
}

bool sdl_window_create(WindowRecord* window)
{
    if (!sdl_video_start())
        return false;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (window->style & WS_POPUP)
        flags |= SDL_WINDOW_BORDERLESS;
    if (window->style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    if (window->topmost)
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    const int width = window_width(window) > 0 ? window_width(window) : 1;
    const int height = window_height(window) > 0 ? window_height(window) : 1;
    SDL_Window* const created =
        SDL_CreateWindow(window->title.c_str(), window->rect.left, window->rect.top, width, height, flags);
    if (!created) {
        std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
        return false;
    }
    window->sdl_window = created;
    window->sdl_id = SDL_GetWindowID(created);
    return true;
}

void sdl_window_destroy(WindowRecord* window)
{
    if (!window->sdl_window)
        return;
    SDL_DestroyWindow(sdl_of(window));
    window->sdl_window = nullptr;
    window->sdl_id = 0;
}

void sdl_window_show(WindowRecord* window, int command)
{
    SDL_Window* const sdl_window = sdl_of(window);
    switch (command) {
    case SW_HIDE: SDL_HideWindow(sdl_window); break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        SDL_ShowWindow(sdl_window);
        SDL_MinimizeWindow(sdl_window);
        break;
    case SW_RESTORE:
        SDL_RestoreWindow(sdl_window);
        SDL_ShowWindow(sdl_window);
        break;
    case SW_SHOWMAXIMIZED:
        SDL_ShowWindow(sdl_window);
        SDL_MaximizeWindow(sdl_window);
        break;
    default: SDL_ShowWindow(sdl_window); break;
    }
}

void sdl_window_place(WindowRecord* window)
{
    SDL_Window* const sdl_window = sdl_of(window);
    SDL_SetWindowPosition(sdl_window, window->rect.left, window->rect.top);
    if (window_width(window) > 0 && window_height(window) > 0)
        SDL_SetWindowSize(sdl_window, window_width(window), window_height(window));
    SDL_SetWindowAlwaysOnTop(sdl_window, window->topmost ? SDL_TRUE : SDL_FALSE);
}

void sdl_window_raise(WindowRecord* window) { SDL_RaiseWindow(sdl_of(window)); }

namespace {
// GDI painting reaches the screen here. Once the display has put a renderer on the window, the
// window surface must not be used as well (SDL allows one or the other), so the picture goes
// through a short-lived texture on that renderer instead.
void present_through_renderer(SDL_Renderer* renderer, WindowRecord* window)
{
    const int width = window_width(window);
    const int height = window_height(window);
    SDL_Texture* const texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture)
        return;
    SDL_UpdateTexture(texture, nullptr, window->pixels.data(), width * 4);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    SDL_DestroyTexture(texture);
}
}  // namespace

void sdl_window_present(WindowRecord* window)
{
    SDL_Window* const sdl_window = sdl_of(window);
    if (!sdl_window || window->pixels.empty())
        return;
    if (SDL_Renderer* const renderer = SDL_GetRenderer(sdl_window)) {
        present_through_renderer(renderer, window);
        return;
    }
    SDL_Surface* const surface = SDL_GetWindowSurface(sdl_window);
    if (!surface)
        return;
    // The first window surface may make the system window anew where it was created; it goes back
    // where the program placed it (centred windows were placed before they first showed).
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(sdl_window, &x, &y);
    if (x != window->rect.left || y != window->rect.top)
        SDL_SetWindowPosition(sdl_window, window->rect.left, window->rect.top);
    const int width = window_width(window) < surface->w ? window_width(window) : surface->w;
    const int height = window_height(window) < surface->h ? window_height(window) : surface->h;
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGB888, window->pixels.data(), window_width(window) * 4,
                      surface->format->format, surface->pixels, surface->pitch);
    SDL_UpdateWindowSurface(sdl_window);
}

void sdl_set_cursor_visible(bool visible)
{
    if (sdl.started)
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool sdl_pump_events(int wait_ms)
{
    if (!sdl.started) {
        if (wait_ms > 0)
            SDL_Delay(static_cast<Uint32>(wait_ms));
        return false;
    }
    SDL_Event event;
    bool any = false;
    if (wait_ms > 0 && SDL_WaitEventTimeout(&event, wait_ms)) {
        translate_event(event);
        any = true;
    }
    while (SDL_PollEvent(&event)) {
        translate_event(event);
        any = true;
    }
    return any;
}
