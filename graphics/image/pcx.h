// PCX images: the region reader (8-bit indexed with a 256-colour palette, or 24-bit in three planes)
// and the screen grab that writes the render target as a 24-bit PCX file.
#pragma once

#include <cstdint>

struct sSurface;
struct fileio_path;

// Reads the region at (x, y) of at most width × height pixels into the surface's locked level at (0, 0).
// 0 only when the file cannot be opened.
int read_pcx_region(const fileio_path* path, const char* name, sSurface* surface, int32_t x, int32_t y, int32_t width,
                    int32_t height);

// Writes the render target as a PCX file: 1 when the whole file was written and closed, else 0.
int screen_shot_pcx(const fileio_path* path, const char* name);
