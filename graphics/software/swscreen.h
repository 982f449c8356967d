// Software renderer driver, screen: registration, set-up and tidy-up over DirectDraw, window placement and presenting.
#pragma once

#include <cstdint>

#include "platform/win32/win32types.h"

struct ScreenConfig;
struct sSurface;
struct RendererInfo;
struct RendererDriver;

// How a finished frame reaches the display.
enum PresentMethod : int32_t {
    PRESENT_FLIP = 0,            // page flip
    PRESENT_WINDOW_BLIT = 1,     // blit into the window's client area of the primary
    PRESENT_PRIMARY_BLIT = 2,    // blit to the whole primary
    PRESENT_BLIT_THEN_FLIP = 3,  // blit into the flip chain's back buffer, then flip
};

// The surface that stands for the drawing surface; the render target after set-up.
extern sSurface screen_surface;
// 1 when frames are flipped (the GUI then repaints both pages).
extern int32_t screen_flips;

// The software renderer as the graphics interface reaches it (screen type 11).
const RendererDriver* software_renderer_driver();

void software_renderer_info();
void software_renderer_unregister();
RendererInfo* software_renderer();
int software_renderer_setup(ScreenConfig* config);
int software_renderer_reset(ScreenConfig* config);
void software_renderer_tidy();

// Entries of the driver table that belong to the screen.
int32_t software_present();
void software_wait_vblank();
int32_t software_drawable();
void software_pause(int32_t on);
int32_t software_draw_to_front(int32_t on);
void software_set_clip(int32_t x0, int32_t x1, int32_t y0, int32_t y1);

// For DirectDraw operations on a surface: the origin its rectangles move by (the client area's
// origin when the surface is drawn to the front in a window, else 0, 0).
POINT software_surface_origin(const sSurface* surface);
// The DirectDraw lock flags for a surface (no DDLOCK_NOSYSLOCK for the front in a window).
bool software_surface_is_windowed_front(const sSurface* surface);

// Current state, for tests.
struct SoftwareScreenInfo {
    int32_t present_method;
    int32_t page_toggle;
    int32_t draw_to_front;
    HRESULT last_result;
    bool layout_555;
    DWORD cooperative_level;
};
SoftwareScreenInfo software_screen_info();
