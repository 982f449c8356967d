// The shared machinery of the flight's overlay screens: the 640 by 480 work surface they draw into, and
// its presentation on the screen.
#pragma once

#include <cstdint>

struct sSurface;

constexpr int32_t OVERLAY_WIDTH = 640;
constexpr int32_t OVERLAY_HEIGHT = 480;

// The overlay's work surface (none while no overlay draws through one).
extern sSurface* overlay_work_surface;

// The calls of an overlay into the sim classes, filled by the classes' library at program start; the
// defaults serve a flight without them.
struct OverlayLink {
    // Stops the player's engine sound.
    void (*stop_engine_sound)();
    // Silences the looping sounds of attached objects.
    void (*silence_attached_sounds)();
    // The mission controller's status: 0 failed, 2 in progress, 3 succeeded.
    int32_t (*mission_status)(int32_t gamecon);
};
extern OverlayLink overlay_link;
void overlay_link_reset();

// Sets the 2D clip window and the 3D view window over an area of width by height from (0, 0), as they
// are: the screen's clamp would cut an overlay surface larger than the screen.
void overlay_windows_over(int32_t width, int32_t height);

// Makes the work surface (a second call keeps the first); 1 when it exists.
int32_t overlay_create_work_surface();
void overlay_free_work_surface();
// Makes the work surface the render target, with the 2D clip window and the 3D view window over the
// whole work surface (also on screens smaller than it); the previous render target.
sSurface* overlay_draw_begin();
// Puts the previous render target back, the windows over the whole screen, and presents the work
// surface: copied as it is on a 640 by 480 screen, stretched over any other.
void overlay_draw_end(sSurface* previous);
// Presents the work surface onto the render target.
void overlay_present();
