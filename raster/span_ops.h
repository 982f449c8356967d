// Span pixel operations: the five span modes, per-channel shading by shifts and the two-texel
// smoothing filter, for the 5-5-5 and the 5-6-5 pixel layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "raster/raster_state.h"

enum class SpanMode : uint8_t { opaque, keyed, smoothing, average, additive };
constexpr int span_mode_count = 5;
// Shading groups: 0 unshaded; 1 + 4 * red pair + 2 * green pair + blue pair.
constexpr int shading_group_count = 9;

constexpr bool is_translucent(SpanMode mode) { return mode == SpanMode::average || mode == SpanMode::additive; }

template <PixelLayout L>
struct LayoutBits;

template <>
struct LayoutBits<PixelLayout::rgb555> {
    static constexpr uint32_t red = 0x7C00, green = 0x03E0, blue = 0x001F, flag = 0x8000;
    static constexpr uint32_t colour = 0x7FFF, half = 0x7BDF, halve = 0x3DEF;
    static constexpr int red_pos = 10, green_pos = 5;
};

template <>
struct LayoutBits<PixelLayout::rgb565> {
    static constexpr uint32_t red = 0xF800, green = 0x07C0, blue = 0x001F, flag = 0x0020;
    static constexpr uint32_t colour = 0xFFDF, half = 0xF79F, halve = 0x7BCF;
    static constexpr int red_pos = 11, green_pos = 6;
};

// The shifts of one channel: the single one and the pair.
struct ChannelShifts {
    uint32_t single = 0;
    uint32_t a = 0;
    uint32_t b = 0;
};

// Everything a span loop needs, gathered once per filler call.
struct SpanContext {
    uint8_t* target = nullptr;
    int32_t pitch = 0;  // bytes, bit 0 cleared
    int32_t width = 0;
    int32_t height = 0;
    const uint16_t* texels = nullptr;
    uint32_t u_mask = 0;
    uint32_t v_mask = 0;
    int32_t row_shift = 0;
    uint16_t* span_copy = nullptr;
    uint32_t* span_columns = nullptr;
    ChannelShifts red, green, blue;
};

// The mode and shading group of the current polygon; false when a channel needs more than a pair of
// shifts (nothing is drawn then).
struct SpanVariant {
    SpanMode mode = SpanMode::opaque;
    int group = 0;
};

inline ChannelShifts channel_shifts(const ShadeChannel& c)
{
    ChannelShifts s;
    s.single = c.shade_shift;
    if (c.shade_level > 160) {
        s.a = 1, s.b = 2;
    } else if (c.shade_level == 160) {
        s.a = 1, s.b = 3;
    } else {
        s.a = 2, s.b = 3;
    }
    return s;
}

inline bool choose_span_variant(const RasterState& state, SpanVariant& out)
{
    out.group = 0;
    if (state.shading.shade_active == 1) {
        const uint32_t r = state.shading.red.shade_extra;
        const uint32_t g = state.shading.green.shade_extra;
        const uint32_t b = state.shading.blue.shade_extra;
        if (r > 1 || g > 1 || b > 1)
            return false;
        out.group = 1 + static_cast<int>(4 * r + 2 * g + b);
    }
    const SpanModeWords& w = state.span_words;
    if (w.span_translucent == 1)
        out.mode = w.span_additive == 1 ? SpanMode::additive : SpanMode::average;
    else if (w.span_keyed == 1)
        out.mode = SpanMode::keyed;
    else if (state.texture_magnified == 1)
        out.mode = SpanMode::smoothing;
    else
        out.mode = SpanMode::opaque;
    return true;
}

inline SpanContext make_span_context(const RasterState& state)
{
    SpanContext c;
    const TargetLock& t = state.target_lock;
    c.target = t.base;
    c.pitch = t.pitch & ~1;
    c.width = t.width;
    c.height = t.height;
    const TextureState& x = state.texture_state;
    c.texels = x.texels;
    c.u_mask = x.u_mask;
    c.v_mask = x.v_mask;
    c.row_shift = x.row_shift;
    c.span_copy = raster_span_copy();
    c.span_columns = raster_span_columns();
    c.red = channel_shifts(state.shading.red);
    c.green = channel_shifts(state.shading.green);
    c.blue = channel_shifts(state.shading.blue);
    return c;
}

// A shading group as types: unshaded, or shaded with one shift or a pair per channel.
template <bool Shaded, bool RedPair, bool GreenPair, bool BluePair>
struct Shading {
    static constexpr bool shaded = Shaded;
    static constexpr bool red_pair = RedPair, green_pair = GreenPair, blue_pair = BluePair;
};

template <int G>
using ShadingOfGroup =
    Shading<G != 0, G != 0 && (((G - 1) >> 2) & 1), G != 0 && (((G - 1) >> 1) & 1), G != 0 && ((G - 1) & 1)>;

template <bool Pair>
inline uint32_t shade_value(uint32_t y, const ChannelShifts& s)
{
    if constexpr (Pair)
        return (y >> s.a) + (y >> s.b);
    else
        return y >> s.single;
}

// S(w): shades a colour word (flag bit clear). Red is shifted on the whole word, so the shifted
// green and blue bits may carry into it.
template <PixelLayout L, class G>
inline uint32_t shade_word(const SpanContext& c, uint32_t w)
{
    using B = LayoutBits<L>;
    const uint32_t red = shade_value<G::red_pair>(w, c.red) & B::red;
    const uint32_t green = shade_value<G::green_pair>(w & B::green, c.green) & B::green;
    const uint32_t blue = shade_value<G::blue_pair>(w & B::blue, c.blue);
    return red | green | blue;
}

template <PixelLayout L>
inline uint32_t red_of(uint32_t w)
{
    return (w & LayoutBits<L>::red) >> LayoutBits<L>::red_pos;
}
template <PixelLayout L>
inline uint32_t green_of(uint32_t w)
{
    return (w & LayoutBits<L>::green) >> LayoutBits<L>::green_pos;
}
template <PixelLayout L>
inline uint32_t blue_of(uint32_t w)
{
    return w & LayoutBits<L>::blue;
}

inline uint32_t clamp31(uint32_t c) { return c > 31 ? 31 : c; }

template <PixelLayout L>
inline uint32_t pack_channels(uint32_t r, uint32_t g, uint32_t b)
{
    return (r << LayoutBits<L>::red_pos) | (g << LayoutBits<L>::green_pos) | b;
}

// One pixel of every mode but smoothing: t is the texel, d the destination before the span.
template <PixelLayout L, SpanMode M, class G>
inline void put_texel(const SpanContext& c, uint16_t* pixel, uint32_t t, uint32_t d)
{
    using B = LayoutBits<L>;
    if constexpr (M == SpanMode::opaque) {
        if constexpr (G::shaded)
            *pixel = static_cast<uint16_t>(shade_word<L, G>(c, t & B::colour));
        else
            *pixel = static_cast<uint16_t>(t);
    } else if constexpr (M == SpanMode::keyed) {
        if (!(t & B::flag))
            return;
        if constexpr (G::shaded)
            *pixel = static_cast<uint16_t>(shade_word<L, G>(c, t & B::colour));
        else
            *pixel = static_cast<uint16_t>(t);
    } else if constexpr (M == SpanMode::average) {
        if (!(t & B::flag))
            return;
        const uint32_t m = ((t & B::half) + (d & B::half)) >> 1;
        if constexpr (G::shaded)
            *pixel = static_cast<uint16_t>(shade_word<L, G>(c, m));
        else
            *pixel = static_cast<uint16_t>(m);
    } else if constexpr (M == SpanMode::additive) {
        if (!(t & B::flag))
            return;
        const uint32_t dc = d & B::colour;
        uint32_t r, g, b;
        if constexpr (G::shaded) {
            const uint32_t x = t & B::colour;
            r = shade_value<G::red_pair>(red_of<L>(x) + red_of<L>(dc), c.red);
            g = shade_value<G::green_pair>(green_of<L>(x) + green_of<L>(dc), c.green);
            b = shade_value<G::blue_pair>(blue_of<L>(x) + blue_of<L>(dc), c.blue);
        } else {
            const uint32_t h = (t >> 1) & B::halve;
            r = red_of<L>(h) + red_of<L>(dc);
            g = green_of<L>(h) + green_of<L>(dc);
            b = blue_of<L>(h) + blue_of<L>(dc);
        }
        *pixel = static_cast<uint16_t>(pack_channels<L>(clamp31(r), clamp31(g), clamp31(b)));
    }
}

// Smoothing: the texel at (column, row), already masked, blended with at most one neighbour picked
// by the quarter of the texel (qu, qv in 0..3) the sample lies in; never across a texture border.
template <PixelLayout L, class G>
inline void put_smoothed(const SpanContext& c, uint16_t* pixel, uint32_t column, uint32_t row, uint32_t qu, uint32_t qv)
{
    using B = LayoutBits<L>;
    static constexpr int32_t step[4] = {-1, 0, 0, 1};
    const uint32_t p = c.texels[(row << c.row_shift) + column] & B::half;
    const uint32_t dc = static_cast<uint32_t>(step[qu]);
    const uint32_t dr = static_cast<uint32_t>(step[qv]);
    const uint32_t ncol = column + dc;
    const uint32_t nrow = row + dr;
    uint32_t f = p;
    if ((dc | dr) != 0 && ncol <= c.u_mask && nrow <= c.v_mask)
        f = (p + (c.texels[(nrow << c.row_shift) + ncol] & B::half)) >> 1;
    if constexpr (G::shaded)
        *pixel = static_cast<uint16_t>(shade_word<L, G>(c, f));
    else
        *pixel = static_cast<uint16_t>(f);
}
