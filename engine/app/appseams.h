// The framework's calls into modules that are not part of the engine yet: graphics, input devices,
// shapes, world classes, image buffers and network play. Each entry starts
// as a stand-in that does nothing; the module that provides the real step points the entry at it
// (or the framework calls it directly once it exists). Tests replace entries to steer the framework.
#pragma once

#include <cstdint>

#include "platform/win32/win32types.h"

struct ScreenConfig;

// The render target as the screen snapshot sees it: size, bytes per pixel and the pixel format.
struct RenderTargetView {
    uint32_t width;
    uint32_t height;
    uint32_t format_word;         // bits 3..5: bytes per pixel; bit 0x8: an 8-bit palette format
    uint8_t format_positions[4];  // bit positions of the colour channels
    uint8_t format_widths[4];     // bit widths of the colour channels
    void (*unpack)(const uint8_t* pixel, uint8_t bgra[4]);  // one pixel to blue, green, red, alpha
};

struct RenderTargetLock {
    uint8_t* base;
    int32_t pitch;  // bytes from one row to the next
};

struct AppSeams {
    // Start-up, in the order the framework calls them.
    void (*devio_init)();                 // input devices
    int (*image_buffers_alloc)();         // image work buffers
    void (*devio_setup)();                // virtual buttons, analog and point-of-view channels, input maps
    int (*netplay_init)();                // network play; 0 on failure
    const char* (*netplay_error_text)();  // the text of the last network failure
    void (*gfx_register_renderers)();
    int (*gfx_setup_screen)(ScreenConfig* config);  // nonzero on success
    void (*clear_screen_buffers)();
    void (*gfx_set_clip_and_view)(int left, int top, int right, int bottom);
    void (*setup_shape)(const char* base);  // shape folders
    void (*setup_world)();                  // classes Base, World, Mobile and the world lists
    // Every pass.
    void (*netplay_receive)();
    void (*devio_update)();
    int (*drv_drawable)();  // nonzero when the driver can draw (the stand-in says yes)
    // Window procedure.
    int (*screen_up)();                  // the graphics screen exists (the stand-in says no)
    uint32_t (*current_screen_flags)();  // flags of the current screen (0x2 full screen, 0x4 repaint)
    void (*drv_pause)(int on);
    void (*mouse_message)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void (*keyboard_message)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void (*keyboard_sync)();  // release buttons of keys that are up, re-read the lock keys
    // Screen snapshot: the render target, if any.
    int (*render_target_view)(RenderTargetView* view);                  // 0: no render target
    int (*render_target_lock)(uint32_t flags, RenderTargetLock* lock);  // 0 on failure
    void (*render_target_unlock)();
    // Shut-down.
    void (*gfx_tidy_screen)();
    void (*deselect_connection)();
    void (*devio_tidyup)();
    void (*image_buffers_free)();
};

extern AppSeams app_seams;

// Puts every entry back to its stand-in.
void app_seams_reset();
