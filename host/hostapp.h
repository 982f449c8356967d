// The host program's application: its hooks into the framework, the sample world with its camera,
// lights, sound and text line, headless runs from an input script with a screen grab, and the timing
// of the frame's stages.
#pragma once

#include <cstdint>
#include <string>

// Options of the host (after the framework's own; the network build's are in hostnet.h): -HS<script> input script, -HF<frames> close after
// that many frames, -HG<file> write a PCX grab of the last frame, -HT print the stage timings at the end,
// -HM play the movie at once.
struct HostOptions {
    std::string script;
    int32_t frames = 0;  // 0: run until the window is closed
    std::string grab;
    bool timings = false;
    bool movie = false;
};

// Time spent in the stages of the frames drawn so far, in seconds: the render pass without the
// rasteriser, the rasteriser (the driver's draw-polygon entry), presenting (gfx_flip).
struct HostTimings {
    int64_t frames;
    double render_pass;
    double raster;
    double present;
};

// The frame time of a headless run: each frame moves the virtual clock on by this much.
constexpr uint32_t HOST_HEADLESS_FRAME_MS = 20;

// True when the command line holds a host option that asks for a headless run (-HS, -HF, -HG, -HT, -HM).
bool host_wants_headless(int argc, char** argv);

// Fills the framework's hooks; reads DROV_HOST_CLOSE_AFTER_FRAMES as -HF. 1.
int host_register_hooks();

// The framework's option hook: the host's -H options; anything else is fatal.
int host_option(const char* text);
const HostOptions& host_options();

// Points the framework's graphics steps (screen, image buffers, shape folders) at their modules.
void host_link_modules();

// One frame without presenting: controls, world update, the 3D view, the text line and the sound.
void host_draw_frame();
// Presents the frame drawn, timed as the presenting stage.
void host_present_frame();
// Measures the stages of every frame from now on.
void host_start_timing();
// The clock of the timings, in seconds (a thread's CPU time, say); null gives back the monotonic wall
// clock.
void host_set_timing_clock(double (*seconds)());
const HostTimings& host_timings();
// The frames drawn so far.
int32_t host_frame_number();
