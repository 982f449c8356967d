// A picture the HUD draws the same way every frame (a radar's background): drawn once into a kept
// copy of the pixels its drawing wrote, and copied from there 1:1 on the next frames, for as long as
// nothing the drawing depends on changes (the screen, the place, the clip, the picture, the render
// state). Drawings that blend with what lies under them are drawn afresh every time.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "sim/hud/hudlayout.h"

// What a drawing of the picture depends on; the kept pixels are made again when any of it changes.
struct KeptPictureKey {
    HudTintedTexelsFn draw = nullptr;
    void (*draw_polygon)(int32_t count, const ScreenVertex* vertices) = nullptr;
    const sSurface* target = nullptr;
    uint32_t target_width = 0, target_height = 0, target_format = 0;
    sSurface* texture = nullptr;
    const void* texture_data = nullptr;
    uint32_t texture_flags = 0, texture_width = 0, texture_height = 0;
    int32_t place[4] = {0, 0, 0, 0};  // x, y, w, h
    int32_t texels[4] = {0, 0, 0, 0};
    uint8_t colour[4] = {0, 0, 0, 0};
    ClipWindow clip{0, 0, 0, 0};
    uint32_t render_flags = 0;
    uint32_t mode_words[2] = {0, 0};
    int32_t alpha_code = 0;
    int32_t renderer = 0;
};

// A run of kept pixels on one screen row.
struct KeptRun {
    int32_t x, y, count;
    uint32_t first;  // index of its first pixel in KeptPicture::pixels
};

struct KeptPicture {
    KeptPictureKey key;
    // Made for the key: the runs are copied; not kept: the picture is drawn afresh.
    bool made = false;
    bool kept = false;
    std::vector<KeptRun> runs;
    std::vector<uint16_t> pixels;
};

// The texels (tx0, ty0)-(tx1, ty1) of the texture over x, y, w, h as the context's tinted_texels entry
// draws them, tinted by the colour: from the kept pixels where it can be.
void kept_picture_draw(KeptPicture* kept, int32_t x, int32_t y, int32_t w, int32_t h, const int32_t texels[4],
                       sSurface* texture, const uint8_t* colour);
// Whether kept_picture_draw with the same arguments, in the drawing state of now, would copy kept
// pixels that cover every pixel of the box (x0, y0, x1, y1 inclusive): whatever is drawn inside the
// box just before it is then overwritten.
bool kept_picture_covers(const KeptPicture* kept, int32_t x, int32_t y, int32_t w, int32_t h, const int32_t texels[4],
                         sSurface* texture, const uint8_t* colour, const int32_t box[4]);
// Drops the kept pixels (the picture is made again on its next drawing).
void kept_picture_forget(KeptPicture* kept);
