// Surface files (".SUR", "SSURFACE"): prepared images in up to four pixel formats, with mip levels,
// loaded into surfaces whose load callback reads the file again when a lost surface is restored.
#pragma once

#include <cstdint>

struct sSurface;
struct fileio_file;
struct fileio_path;

// Kept by each surface made from a surface file (owned by the surface).
struct sur_load_descriptor {
    const fileio_path* path;
    char* name;
    fileio_file* file;  // the file opened at creation, handed to the first load; then none
    int32_t dropped;    // levels of the file's chain left out at the top
    int32_t version;
};

// Loads a surface file; flags are surface flags (4: texture; 0x2000: the caller's two lowest bits win).
// None when the file cannot be read or no format suits.
// A load flag: the caller's surface flags are taken over the file's, not merged under them.
constexpr uint32_t SURFACE_LOAD_CALLER_FLAGS = 0x2000;

sSurface* load_sur_surface(const fileio_path* path, const char* name, uint32_t flags);
void free_sur_surface(sSurface* surface);
// -1 derives the format preference from the renderer; 0 to 3 fix it.
void set_sur_preference(int32_t value);
// The load callback of surface-file surfaces: 1, or 0 after any failure.
int sur_load_callback(sSurface* surface, void* descriptor);
