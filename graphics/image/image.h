// Image files: the work buffers shared by the PCX and TARGA readers and the grab, and the load callback
// that fills a file surface's mip levels from the image named in its descriptor.
#pragma once

#include <cstddef>
#include <cstdint>

struct sSurface;
struct fileio_path;

// Sizes of the work buffers: a file row, and a region row of BGRA8888 colours.
constexpr size_t IMAGE_FILE_ROW_BYTES = 16408;
constexpr int32_t IMAGE_ROW_PIXELS = 4098;

// Allocates the work buffers once (fatal without memory) and registers the file-surface load callback;
// 1. Freed again by image_buffers_free.
int image_buffers_alloc();
void image_buffers_free();

// The work buffers; allocated on first use when image_buffers_alloc has not run.
uint8_t* image_file_row();
uint8_t* image_second_row();
uint8_t* image_colours();  // IMAGE_ROW_PIXELS BGRA8888 values

// The load callback of image-file surfaces (registered as the surface layer's load_surface_callback):
// reads the image named in the SurfaceFileDescriptor. 1, or 0 when the file cannot be opened.
int image_load_surface_callback(sSurface* surface, void* descriptor);

// Fills every level of the surface from the image, levels side by side from the column offset on.
int load_surface_levels(sSurface* surface, const fileio_path* path, const char* name, int32_t column_offset,
                        int32_t row_offset);

// Points the framework's image-buffer steps at this module.
void image_link_framework();
