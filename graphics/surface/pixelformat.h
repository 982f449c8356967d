// Pixel formats: the driver's 16-bit 5-5-5 and 5-6-5 layouts, their BGRA8888 converters and span functions.
#pragma once

#include <cstdint>

#include "raster/raster_state.h"  // PixelLayout

struct sSurface;
struct LockDescriptor;

// A colour handed to the graphics engine is four bytes: blue, green, red, alpha.
enum : int { COLOUR_BLUE = 0, COLOUR_GREEN = 1, COLOUR_RED = 2, COLOUR_ALPHA = 3 };

using PackFunction = uint32_t (*)(const sSurface* surface, const uint8_t* colour);
using UnpackFunction = void (*)(const sSurface* surface, uint32_t pixel, uint8_t* colour);

// Format word bits.
constexpr uint32_t FORMAT_DEPTH_MASK = 0x3f;
constexpr uint32_t FORMAT_PALETTISED = 0x40;
constexpr uint32_t FORMAT_ONE_ALPHA_BIT = 0x100;
constexpr uint32_t FORMAT_ALPHA_BITS = 0x200;

// The part of a format that every surface keeps.
struct SurfacePixelFormat {
    uint32_t format_word = 0;
    uint8_t alpha_position = 0, alpha_width = 0;
    uint8_t red_position = 0, red_width = 0;
    uint8_t green_position = 0, green_width = 0;
    uint8_t blue_position = 0, blue_width = 0;
    PackFunction pack = nullptr;
    UnpackFunction unpack = nullptr;
};

// The format the software driver gives every surface for the screen's layout.
SurfacePixelFormat driver_pixel_format(PixelLayout layout);

// Surface flags read by the converters: 4 texture with one-bit alpha (checked first), 1 colour key.
uint32_t pack_555(const sSurface* surface, const uint8_t* colour);
void unpack_555(const sSurface* surface, uint32_t pixel, uint8_t* colour);
uint32_t pack_565(const sSurface* surface, const uint8_t* colour);
void unpack_565(const sSurface* surface, uint32_t pixel, uint8_t* colour);

// Lock span functions: x, y relative to the locked rectangle, count pixels; colours are count BGRA
// quadruples, indexes count bytes.
void span_write_555(LockDescriptor* lock, int32_t x, int32_t y, int32_t count, const uint8_t* colours);
void span_read_555(LockDescriptor* lock, int32_t x, int32_t y, int32_t count, uint8_t* colours);
void span_write_indexed_555(LockDescriptor* lock, int32_t x, int32_t y, int32_t count, const uint8_t* indexes);
void span_read_indexed_555(LockDescriptor* lock, int32_t x, int32_t y, int32_t count, uint8_t* indexes);
void span_write_565(LockDescriptor* lock, int32_t x, int32_t y, int32_t count, const uint8_t* colours);
void span_read_565(LockDescriptor* lock, int32_t x, int32_t y, int32_t count, uint8_t* colours);
void span_write_indexed_565(LockDescriptor* lock, int32_t x, int32_t y, int32_t count, const uint8_t* indexes);
void span_read_indexed_565(LockDescriptor* lock, int32_t x, int32_t y, int32_t count, uint8_t* indexes);

// Sets the four span functions of a lock for the layout.
void set_lock_span_functions(LockDescriptor* lock, PixelLayout layout);
