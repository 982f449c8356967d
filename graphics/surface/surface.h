// Surfaces: the images the engine draws from and into, their locks, copies, and the list of every surface.
#pragma once

#include <cstdint>

#include "graphics/surface/pixelformat.h"

struct ListNode;
struct Palette;
struct SurfaceDriverData;
struct fileio_path;

// Surface flags.
constexpr uint16_t SURFACE_COLOUR_KEY = 0x1;
constexpr uint16_t SURFACE_TEXTURE_KEY = 0x2;
constexpr uint16_t SURFACE_TEXTURE = 0x4;  // has mip levels; pixels carry one-bit alpha
// Set by the texture creators; this module only stores them. The ground's video textures carry
// 0x100. 0x200 is set on the ground's distance textures and on the scrolled materials of ground
// shapes; the view maps texture coordinates from corner normals on such a surface without clamping.
constexpr uint16_t SURFACE_VIDEO_TEXTURE = 0x100;
constexpr uint16_t SURFACE_SCROLLED = 0x200;
constexpr uint16_t SURFACE_TEXMEM_A = 0x400;
constexpr uint16_t SURFACE_TEXMEM_B = 0x800;

constexpr int MAX_MIP_LEVELS = 16;

// Fills a surface's pixels after creation and after every screen set-up; 0 fails the creation.
using SurfaceLoadCallback = int (*)(sSurface* surface, void* descriptor);

struct sSurface {
    uint16_t flags = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    SurfaceLoadCallback load_callback = nullptr;
    void* descriptor = nullptr;
    Palette* palette = nullptr;
    uint16_t log2_width = 0;  // texture surfaces only
    uint16_t mip_count = 0;   // levels beyond level 0; texture surfaces only
    uint32_t mip_data = 0;    // texture surfaces only; meaning belongs to the texture creators
    uint32_t last_use = 0;    // gfx_frame_counter when it last became the texture
    SurfacePixelFormat format;
    ListNode* lock_list = nullptr;  // the LockDescriptors locked on this surface
    SurfaceDriverData* driver_data = nullptr;
};

// Lock flags.
constexpr uint32_t LOCK_READ = 0x1;
constexpr uint32_t LOCK_WRITE = 0x2;
constexpr uint32_t LOCK_WHOLE_SURFACE = 0x8;
constexpr uint32_t LOCK_NOT_LOCKED = 0x10;

using SpanWriteFunction = void (*)(LockDescriptor* lock, int32_t x, int32_t y, int32_t count, const uint8_t* colours);
using SpanReadFunction = void (*)(LockDescriptor* lock, int32_t x, int32_t y, int32_t count, uint8_t* colours);

// One locked rectangle of one mip level; owned by the caller.
struct LockDescriptor {
    uint32_t flags = 0;
    uint32_t level = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    uint8_t* base = nullptr;  // first pixel of the rectangle
    int32_t pitch = 0;        // bytes from one row to the next
    SpanWriteFunction write_span = nullptr;
    SpanReadFunction read_span = nullptr;
    SpanWriteFunction write_indexed_span = nullptr;  // byte indexes through the surface's palette
    SpanReadFunction read_indexed_span = nullptr;
    sSurface* surface = nullptr;
};

// Descriptor of a surface loaded from an image file on demand.
struct SurfaceFileDescriptor {
    fileio_path* path = nullptr;
    char name[16] = {};  // not terminated when the name has 16 characters or more
    uint32_t zero = 0;   // terminates a 16-character name
    uint32_t word1 = 0, word2 = 0;
};

// The surface drawing goes to; the screen's drawing surface after set-up.
extern sSurface* render_target;

sSurface* create_surface(uint16_t flags, int32_t width, int32_t height, int32_t mip_count, uint32_t mip_data,
                         uint32_t ignored, SurfaceLoadCallback load_callback, void* descriptor);
void free_surface(sSurface* surface);
// The loader callback of file surfaces (set by the image loaders; none until they register it).
extern SurfaceLoadCallback load_surface_callback;
sSurface* create_file_surface(uint16_t flags, int32_t width, int32_t height, int32_t mip_count, uint32_t mip_data,
                              uint32_t ignored, fileio_path* path, const char* name, uint32_t word1, uint32_t word2);
void free_file_surface(sSurface* surface);

// A none surface means the render target. flags bit 0: keyed copy.
void copy_surface_rect(sSurface* source, int32_t sx, int32_t sy, int32_t width, int32_t height, sSurface* destination,
                       int32_t dx, int32_t dy, uint32_t flags);
void copy_surface(sSurface* source, sSurface* destination, int32_t dx, int32_t dy, uint32_t flags);
void stretch_surface_rect(sSurface* source, int32_t sx, int32_t sy, int32_t source_width, int32_t source_height,
                          sSurface* destination, int32_t dx, int32_t dy, int32_t destination_width,
                          int32_t destination_height);

int lock_surface(sSurface* surface, LockDescriptor* lock);
int unlock_surface(LockDescriptor* lock);

void create_surface_list();
void free_all_surfaces();
// The surface list, newest first (for the driver's reload after a screen set-up).
ListNode* surface_list();

// The last text given to the warning channel (it shows nothing); for tests.
const char* surface_last_warning();
