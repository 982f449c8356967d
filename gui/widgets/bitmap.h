// Bitmap: a still picture that regions show, loaded from a surface file or another picture file
// while a region shows it, drawn part by part and hit-tested by its see-through pixels.
#pragma once

#include <cstdint>

#include "gui/graphic/graphic.h"

struct class_record;
struct sSurface;

struct bitmap_instance : graphic_instance {
    sSurface* image;  // none while not loaded
};

extern class_record* bitmap_class;

// Declares Bitmap (after Graphic) with its selectors.
class_record* bitmap_declare_class();

// The bitmap record of a live Bitmap, or none.
bitmap_instance* bitmap_of(int32_t id);

// 1 when the surface has see-through pixels (a colour key), which copies leave out and hit tests miss.
int32_t gui_surface_has_see_through(const sSurface* surface);
// 1 when the surface's pixel at (x, y) is not see-through (its alpha byte is not 0); 0 outside it.
int32_t gui_surface_pixel_solid(sSurface* surface, int32_t x, int32_t y);
// 1 when a file name ends in "SUR" in any case (a surface file).
int32_t gui_is_surface_file(const char* name);

// Bitmap's handlers.
int32_t bitmap_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t bitmap_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t bitmap_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t bitmap_graphic_load(int32_t id, intptr_t region, intptr_t, intptr_t);
int32_t bitmap_graphic_update(int32_t id, intptr_t region, intptr_t, intptr_t);
int32_t bitmap_graphic_free(int32_t id, intptr_t region, intptr_t, intptr_t);
int32_t bitmap_set_surface(int32_t id, intptr_t surface, intptr_t part, intptr_t);
int32_t bitmap_hit_test(int32_t id, intptr_t event, intptr_t, intptr_t);
