// Inside the platform layer only: what a window-system backend provides (SDL windows, or none at all).
#pragma once

struct WindowRecord;

struct WindowOps {
    bool (*create)(WindowRecord* window);  // a top-level window's counterpart on the screen
    void (*show)(WindowRecord* window, int command);
    void (*place)(WindowRecord* window);
    void (*raise)(WindowRecord* window);
    void (*present)(WindowRecord* window);  // GDI painting reaches the screen
    void (*set_cursor_visible)(bool visible);
    void (*screen_size)(int* width, int* height);
};

extern const WindowOps window_desktop_ops;
extern const WindowOps window_headless_ops;
void window_use_ops(const WindowOps* ops);
// The painted pixels of a window go to the screen (nothing on the headless backend).
void window_present_on_screen(WindowRecord* window);
