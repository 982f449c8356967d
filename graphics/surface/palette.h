// Palettes: the default 256 entries, surface palettes, the global palette and palette files with ".FPI" tables.
#pragma once

#include <cstdint>

struct sSurface;
struct fileio_path;

constexpr int PALETTE_ENTRIES = 256;
constexpr int INVERSE_TABLE_SIZE = 32768;

struct Palette {
    uint16_t count = PALETTE_ENTRIES;
    uint8_t* entries = nullptr;        // count colours of four bytes blue, green, red, alpha
    uint8_t* inverse_table = nullptr;  // global palette only: index of each 15-bit colour
    sSurface* owner = nullptr;         // none for the global palette
    void* screen_palette = nullptr;    // never created by this system's driver
};

extern Palette global_palette;
// The shared default entries (256 × 4 bytes).
uint8_t* default_palette_entries();

void init_palettes();
// A new surface palette sharing the default entries; fatal "Unable to create palette" without memory.
Palette* create_surface_palette(sSurface* owner);
void free_surface_palette(Palette* palette);
void set_palette_entries(sSurface* surface, int32_t first, int32_t count, const uint8_t* colours);
int load_palette(fileio_path* path, const char* name, int32_t first, int32_t last);
void free_inverse_table();
