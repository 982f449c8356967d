// TARGA images: the region reader for uncompressed 32-bit true-colour files, rows stored bottom up.
#pragma once

#include <cstdint>

struct sSurface;
struct fileio_path;

// Reads the region at (x, y) of at most width × height pixels into the surface's locked level at (0, 0).
// 0 only when the file cannot be opened.
int read_tga_region(const fileio_path* path, const char* name, sSurface* surface, int32_t x, int32_t y, int32_t width,
                    int32_t height);
