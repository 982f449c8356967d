// Affine triangle and quad fillers: rows walked by repeated addition, spans with linearly stepped
// texture coordinates drawn four rows at a time, one expanded loop per span mode and shading group.
#include "raster/fill_affine.h"

#include <array>
#include <cstring>
#include <utility>

#include "raster/affine_span.h"
#include "raster/polygon_split.h"
#include "raster/rectangle_rows.h"
#include "raster/span_ops.h"
#include "raster/stepped_row.h"
#include "raster/triangle_walk.h"

namespace {
template <PixelLayout L, SpanMode M, int Group>
void triangle_variant(const SpanContext& c, const EdgeRecord& a, const EdgeRecord& b, const EdgeRecord& e)
{
    using G = ShadingOfGroup<Group>;
    RowBatch batch;
    walk_triangle_sides<false, SideCursor>(a, b, e, c.height,
                                           [&](int32_t row, const SideCursor& s, const SideCursor& l) {
                                               batch_add(batch, row, s, l);
                                               if (batch.count == batch_rows)
                                                   batch_flush<L, M, G>(c, batch);
                                           });
    batch_flush<L, M, G>(c, batch);
}

// Direct scan of a quad with exactly two slanted edges A and B, which both run from the quad's top
// row to its bottom row; B is the left side on a tie.
template <PixelLayout L, SpanMode M, int Group>
void quad_variant(const SpanContext& c, const EdgeRecord& a, const EdgeRecord& b, const EdgeRecord&)
{
    using G = ShadingOfGroup<Group>;
    const int32_t y0 = to_int_down(a.top->Y);
    const int32_t y1 = to_int_down(a.bottom->Y);
    SideCursor ca, cb;
    cursor_load<false>(ca, *a.top);
    cursor_load<false>(cb, *b.top);
    RowBatch batch;
    for (int32_t row = y0; row < y1 && row < c.height; ++row) {
        batch_add(batch, row, ca, cb);
        if (batch.count == batch_rows)
            batch_flush<L, M, G>(c, batch);
        cursor_step<false>(ca, a);
        cursor_step<false>(cb, b);
    }
    batch_flush<L, M, G>(c, batch);
}

// A quad whose two slanted edges are vertical: a rectangle on screen. The rows are walked as the quad
// filler walks them; where every row takes the same texture columns, the columns are found once for
// all rows (and a row whose pixels span more than one texture row is drawn alone), else each row is
// drawn alone with its coordinates stepped in integer runs.
template <PixelLayout L, SpanMode M, int Group>
void rectangle_variant(const SpanContext& c, const EdgeRecord& a, const EdgeRecord& b, const EdgeRecord& e)
{
#if defined(__SSE2__)
    if constexpr (M != SpanMode::smoothing) {
        using G = ShadingOfGroup<Group>;
        const int32_t y0 = to_int_down(a.top->Y);
        const int32_t y1 = to_int_down(a.bottom->Y);
        EdgeCursor ca, cb;
        cursor_load<false>(ca, *a.top);
        cursor_load<false>(cb, *b.top);
        // Side a is the left one where its x is the smaller; b wins a tie (as in the row batches).
        const bool a_left = ca.x < cb.x;
        if (rectangle_same_columns(a, b)) {
            rectangle_rows<L, M, G>(c, y0, y1, a_left ? ca : cb, a_left ? cb : ca, a_left ? a.dV : b.dV,
                                    a_left ? b.dV : a.dV);
            return;
        }
        RowMemo memo;
        for (int32_t row = y0; row < y1 && row < c.height; ++row) {
            if (a_left)
                stepped_row<L, M, G>(c, row, ca, cb, memo);
            else
                stepped_row<L, M, G>(c, row, cb, ca, memo);
            cursor_step<false>(ca, a);
            cursor_step<false>(cb, b);
        }
        return;
    }
#endif
    quad_variant<L, M, Group>(c, a, b, e);
}

using VariantFn = void (*)(const SpanContext&, const EdgeRecord&, const EdgeRecord&, const EdgeRecord&);
constexpr size_t variant_count = span_mode_count * shading_group_count;

template <PixelLayout L, size_t... I>
constexpr std::array<VariantFn, variant_count> triangle_table(std::index_sequence<I...>)
{
    return {{&triangle_variant<L, static_cast<SpanMode>(I / shading_group_count), int(I % shading_group_count)>...}};
}

template <PixelLayout L, size_t... I>
constexpr std::array<VariantFn, variant_count> quad_table(std::index_sequence<I...>)
{
    return {{&quad_variant<L, static_cast<SpanMode>(I / shading_group_count), int(I % shading_group_count)>...}};
}

template <PixelLayout L, size_t... I>
constexpr std::array<VariantFn, variant_count> rectangle_table(std::index_sequence<I...>)
{
    return {{&rectangle_variant<L, static_cast<SpanMode>(I / shading_group_count), int(I % shading_group_count)>...}};
}

template <PixelLayout L>
constexpr auto triangle_variants = triangle_table<L>(std::make_index_sequence<variant_count>{});
template <PixelLayout L>
constexpr auto quad_variants = quad_table<L>(std::make_index_sequence<variant_count>{});
template <PixelLayout L>
constexpr auto rectangle_variants = rectangle_table<L>(std::make_index_sequence<variant_count>{});

size_t variant_index(const SpanVariant& v)
{
    return static_cast<size_t>(v.mode) * shading_group_count + static_cast<size_t>(v.group);
}
}  // namespace

template <PixelLayout L>
void fill_triangle_affine(const EdgeRecord& a, const EdgeRecord& b, const EdgeRecord& c)
{
    const RasterState& state = raster_state();
    SpanVariant variant;
    if (!choose_span_variant(state, variant))
        return;
    const SpanContext ctx = make_span_context(state);
    triangle_variants<L>[variant_index(variant)](ctx, a, b, c);
}

template <PixelLayout L>
void rasterise_quad_affine(const EdgeRecord& e0, const EdgeRecord& e1, const EdgeRecord& e2, const EdgeRecord& e3)
{
    const EdgeRecord* edges[4] = {&e0, &e1, &e2, &e3};
    const EdgeRecord* a = nullptr;
    const EdgeRecord* b = nullptr;
    int slanted = 0;
    for (int i = 0; i < 4; ++i) {
        if (edge_is_horizontal(*edges[i]))
            continue;
        ++slanted;
        if (i == 1)
            b = edges[i];
        else if (i == 0 || a == nullptr)
            a = edges[i];
        else
            b = edges[i];
    }
    if (slanted != 2 || a == nullptr || b == nullptr) {
        const EdgeRecord d = make_diagonal(e0, e1, false);
        fill_triangle_affine<L>(e0, e1, d);
        fill_triangle_affine<L>(e2, e3, d);
        return;
    }
    const RasterState& state = raster_state();
    SpanVariant variant;
    if (!choose_span_variant(state, variant))
        return;
    const SpanContext ctx = make_span_context(state);
    const bool rectangle = a->dX == 0.0f && b->dX == 0.0f;
    (rectangle ? rectangle_variants<L> : quad_variants<L>)[variant_index(variant)](ctx, *a, *b, *a);
}

template void fill_triangle_affine<PixelLayout::rgb555>(const EdgeRecord&, const EdgeRecord&, const EdgeRecord&);
template void fill_triangle_affine<PixelLayout::rgb565>(const EdgeRecord&, const EdgeRecord&, const EdgeRecord&);
template void rasterise_quad_affine<PixelLayout::rgb555>(const EdgeRecord&, const EdgeRecord&, const EdgeRecord&,
                                                         const EdgeRecord&);
template void rasterise_quad_affine<PixelLayout::rgb565>(const EdgeRecord&, const EdgeRecord&, const EdgeRecord&,
                                                         const EdgeRecord&);
