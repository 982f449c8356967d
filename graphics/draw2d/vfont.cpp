// Segment vector font: digits, letters and the minus sign from 16 scalable line segments, drawn as clipped 2D lines.
#include "graphics/draw2d/vfont.h"

#include "graphics/draw2d/draw2d.h"

namespace {
struct Segment {
    int32_t x0, y0, x1, y1;
};

// The 16 segments on a 3 × 3 grid (x to the right, y downwards).
constexpr Segment segment_template[16] = {
    {0, 0, 1, 0}, {1, 0, 2, 0}, {0, 0, 0, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}, {2, 0, 2, 1}, {0, 1, 1, 1},
    {1, 1, 2, 1}, {0, 1, 0, 2}, {1, 1, 0, 2}, {1, 1, 1, 2}, {1, 1, 2, 2}, {2, 1, 2, 2}, {0, 2, 1, 2}, {1, 2, 2, 2},
};

// Bit n set: segment n is drawn.
constexpr uint16_t digit_masks[10] = {0xe667, 0x0810, 0xc3c3, 0xe1c3, 0x21c4, 0xe187, 0xe387, 0x2043, 0xe3c7, 0xe1c7};
constexpr uint16_t letter_masks[26] = {
    0x23c7, 0xd2a7, 0xc207, 0xe247, 0xc287, 0x0287, 0xe307, 0x23c4, 0xc813, 0xe042, 0x12a4, 0xc204, 0x226c,
    0x324c, 0xe247, 0x03c7, 0xf247, 0x13c7, 0xe187, 0x0813, 0xe244, 0x3048, 0x3644, 0x1428, 0x0828, 0xc423,
};
constexpr uint16_t minus_mask = 0x0180;

struct VectorFontState {
    Segment scaled[16] = {};
    VectorFontSize size = {};
};
VectorFontState vfont;

uint16_t mask_of(char character)
{
    if (character >= '0' && character <= '9')
        return digit_masks[character - '0'];
    if (character >= 'A' && character <= 'Z')
        return letter_masks[character - 'A'];
    if (character >= 'a' && character <= 'z')
        return letter_masks[character - 'a'];
    if (character == '-')
        return minus_mask;
    return 0;
}

// Half a cell's extent less one pixel, as the grid step: (extent - 1) >> 1, never below 0.
int32_t grid_step(int32_t extent) { return extent < 1 ? 0 : (extent - 1) >> 1; }
}  // namespace

VectorFontSize vector_font_size() { return vfont.size; }

void set_vector_font_size(int32_t width, int32_t height, int32_t spacing)
{
    vfont.size = {width, height, spacing};
    const int32_t hx = grid_step(width), hy = grid_step(height);
    for (int i = 0; i < 16; ++i) {
        const Segment& s = segment_template[i];
        vfont.scaled[i] = {s.x0 * hx, s.y0 * hy, s.x1 * hx, s.y1 * hy};
    }
}

void draw_vector_char(int32_t x, int32_t y, char character, const uint8_t* colour)
{
    const uint16_t mask = mask_of(character);
    for (int i = 15; i >= 0; --i) {
        if (!(mask & (1u << i)))
            continue;
        const Segment& s = vfont.scaled[i];
        draw_line(x + s.x0, y + s.y0, x + s.x1, y + s.y1, colour);
    }
}

void draw_vector_text(int32_t x, int32_t y, const char* text, const uint8_t* colour)
{
    for (; *text; ++text) {
        draw_vector_char(x, y, *text, colour);
        x += vfont.size.width + vfont.size.spacing;
    }
}
