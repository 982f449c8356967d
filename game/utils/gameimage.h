// Picture loaders of the screens and the flight: images from the "graphics" folder, rescaled to a required size.
#pragma once

#include <cstdint>

struct fileio_path;
struct sSurface;

// The surface calls the loaders make; tests point them at counting fakes.
struct GameImageCalls {
    sSurface* (*load_sur_surface)(const fileio_path* path, const char* name, uint32_t flags);
    void (*free_sur_surface)(sSurface* surface);
    sSurface* (*create_surface)(uint16_t flags, int32_t width, int32_t height);
    void (*stretch_surface_rect)(sSurface* source, int32_t sx, int32_t sy, int32_t source_width, int32_t source_height,
                                 sSurface* destination, int32_t dx, int32_t dy, int32_t destination_width,
                                 int32_t destination_height);
    sSurface* (*create_file_surface)(uint16_t flags, int32_t width, int32_t height, fileio_path* path,
                                     const char* name);
};
extern GameImageCalls game_image_calls;
// Points every entry back at the graphics engine.
void game_image_calls_reset();

// Makes graphics_path ("graphics" below Data) once.
void graphics_folder_open();

// The picture as a surface of exactly width by height: a surface file loaded from the path (none:
// graphics_path), replaced by a scaled copy when its size differs. The caller owns the surface.
sSurface* load_image_sized_from(fileio_path* path, const char* name, int32_t width, int32_t height);
sSurface* load_image_sized(const char* name, int32_t width, int32_t height);

// A name ending in "SUR" (any case) is loaded as a surface file in that format; any other name gives
// a surface of the format, width and height filled from the image file when needed.
sSurface* load_image_file(const char* name, uint16_t format, int32_t width, int32_t height);
