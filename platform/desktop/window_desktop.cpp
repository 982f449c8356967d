// Desktop form of the window system (platform/win32/window): every top-level window has an SDL window.
#include "platform/desktop/sdlwindow.h"
#include "platform/win32/window_backend.h"
#include "platform/win32/windowrecord.h"

namespace {
void show(WindowRecord* window, int command)
{
    if (window->sdl_window)
        sdl_window_show(window, command);
}

void place(WindowRecord* window)
{
    if (window->sdl_window)
        sdl_window_place(window);
}

void raise(WindowRecord* window)
{
    if (window->sdl_window)
        sdl_window_raise(window);
}
}  // namespace

extern const WindowOps window_desktop_ops = {sdl_window_create,      show,           place, raise, sdl_window_present,
                                             sdl_set_cursor_visible, sdl_screen_size};
