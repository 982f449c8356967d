// Headless form of the window system (platform/win32/window): windows exist only as records; the
// screen has the size a test set.
#include "platform/win32/window.h"
#include "platform/win32/window_backend.h"

namespace {
struct HeadlessScreenState {
    int width = 1024;
    int height = 768;
};
HeadlessScreenState headless_screen;

bool create(WindowRecord*) { return true; }

void on_window(WindowRecord*) {}

void show(WindowRecord*, int) {}

void set_cursor_visible(bool) {}

void screen_size(int* width, int* height)
{
    *width = headless_screen.width;
    *height = headless_screen.height;
}
}  // namespace

extern const WindowOps window_headless_ops = {create,     show, on_window, on_window, on_window, set_cursor_visible,
                                              screen_size};

void headless_set_screen_size(int width, int height)
{
    headless_screen.width = width;
    headless_screen.height = height;
}
