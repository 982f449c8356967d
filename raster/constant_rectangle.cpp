// Screen-aligned rectangles of one texel: found from the vertices with integer arithmetic only, and
// filled row by row with the one pixel value their mode and shading make of that texel.
#include "raster/constant_rectangle.h"

#include <algorithm>
#include <array>
#include <utility>

#include "raster/span_ops.h"

namespace {
// Texture positions and sizes within which the entry's float texel coordinates are exact: a fraction
// up to 0x10000 converts exactly, the scale by 1/65536 and by a power of two are exact, and the texel
// (and quarter texel) they name stays far inside the integers.
constexpr int32_t fraction_limit = 0x10000;
constexpr int32_t texture_side_limit = 16384;

// The pixel the entry makes of a quarter-pixel coordinate (its low 16 bits, in whole pixels).
int32_t entry_pixel(int32_t quarter) { return static_cast<int32_t>((static_cast<uint32_t>(quarter) & 0xFFFFu) >> 2); }

// The texel all pixels take: its column and row, and the quarter of the texel the sample lies in.
struct TexelAt {
    uint32_t column, row, quarter_u, quarter_v;
};

TexelAt texel_at(const ConstantRectangle& r, const TextureState& t)
{
    // u x width / 65536 in quarters of a texel, rounded down as the float path's conversion does.
    const auto quarters = static_cast<uint32_t>((int64_t{r.u} * t.width) >> 14);
    const auto quarters_v = static_cast<uint32_t>((int64_t{r.v} * t.height) >> 14);
    return {(quarters >> 2) & t.u_mask, (quarters_v >> 2) & t.v_mask, quarters & 3, quarters_v & 3};
}

// The rows first .. end - 1 from column x, count pixels each.
struct RowsAt {
    int32_t first, end, x, count;
};

template <PixelLayout L, SpanMode M, int Group>
void rows_fill(const SpanContext& c, const TexelAt& at, const RowsAt& rows)
{
    using G = ShadingOfGroup<Group>;
    using B = LayoutBits<L>;
    uint16_t value = 0;
    if constexpr (M == SpanMode::smoothing) {
        put_smoothed<L, G>(c, &value, at.column, at.row, at.quarter_u, at.quarter_v);
    } else {
        const uint32_t t = c.texels[(at.row << c.row_shift) + at.column];
        // Every mode but the opaque one leaves the pixels of a texel without the flag bit alone.
        if constexpr (M != SpanMode::opaque) {
            if (!(t & B::flag))
                return;
        }
        if constexpr (is_translucent(M)) {
            for (int32_t row = rows.first; row < rows.end; ++row) {
                uint16_t* const dst =
                    reinterpret_cast<uint16_t*>(c.target + static_cast<intptr_t>(row) * c.pitch) + rows.x;
                for (int32_t k = 0; k < rows.count; ++k)
                    put_texel<L, M, G>(c, dst + k, t, dst[k]);
            }
            return;
        }
        put_texel<L, M, G>(c, &value, t, 0);
    }
    for (int32_t row = rows.first; row < rows.end; ++row)
        std::fill_n(reinterpret_cast<uint16_t*>(c.target + static_cast<intptr_t>(row) * c.pitch) + rows.x, rows.count,
                    value);
}

using FillFn = void (*)(const SpanContext&, const TexelAt&, const RowsAt&);
constexpr size_t variant_count = span_mode_count * shading_group_count;

template <PixelLayout L, size_t... I>
constexpr std::array<FillFn, variant_count> fill_table(std::index_sequence<I...>)
{
    return {{&rows_fill<L, static_cast<SpanMode>(I / shading_group_count), int(I % shading_group_count)>...}};
}

template <PixelLayout L>
constexpr auto fill_variants = fill_table<L>(std::make_index_sequence<variant_count>{});
}  // namespace

bool constant_rectangle_find(const ScreenVertex* sv, const RasterState& state, ConstantRectangle& rect)
{
    const int32_t u = sv[0].u, v = sv[0].v;
    for (int i = 1; i < 4; ++i)
        if (sv[i].u != u || sv[i].v != v)
            return false;
    const TextureState& t = state.texture_state;
    if (u < 0 || u > fraction_limit || v < 0 || v > fraction_limit || t.width > texture_side_limit ||
        t.height > texture_side_limit)
        return false;
    int32_t x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = entry_pixel(sv[i].x);
        y[i] = entry_pixel(sv[i].y);
    }
    // The edges turn at every corner between a row and a column: first a row, or first a column.
    const bool row_first = y[0] == y[1] && x[1] == x[2] && y[2] == y[3] && x[3] == x[0];
    const bool column_first = x[0] == x[1] && y[1] == y[2] && x[2] == x[3] && y[3] == y[0];
    if (!row_first && !column_first)
        return false;
    rect.left = std::min(x[0], x[2]);
    rect.right = std::max(x[0], x[2]);
    rect.top = std::min(y[0], y[2]);
    rect.bottom = std::max(y[0], y[2]);
    rect.u = u;
    rect.v = v;
    return rect.left < rect.right && rect.top < rect.bottom;
}

void constant_rectangle_fill(const RasterState& state, const ConstantRectangle& r)
{
    SpanVariant variant;
    if (!choose_span_variant(state, variant))
        return;
    const SpanContext c = make_span_context(state);
    // The general filler's spans: rows from the top one to the row above the bottom, pixels from the
    // left column to the right one (the translucent modes stop one short), cut at the target's edges.
    const int32_t span = r.right - r.left + (is_translucent(variant.mode) ? 0 : 1);
    const RowsAt rows{r.top, std::min(r.bottom, c.height), r.left, std::min(span, c.width - r.left)};
    if (rows.count <= 0 || rows.first >= rows.end)
        return;
    const size_t index = static_cast<size_t>(variant.mode) * shading_group_count + static_cast<size_t>(variant.group);
    const TexelAt at = texel_at(r, state.texture_state);
    if (state.target_lock.layout == PixelLayout::rgb565)
        fill_variants<PixelLayout::rgb565>[index](c, at, rows);
    else
        fill_variants<PixelLayout::rgb555>[index](c, at, rows);
}
