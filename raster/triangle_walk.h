// The edge walk shared by the affine and the perspective triangle fillers: edge roles, the upper and
// lower part, and the choice of the left and right cursor of each row.
#pragma once

#include <cstdint>

#include "raster/raster_types.h"

// The values of one edge on the current row.
struct EdgeCursor {
    float x = 0.0f, u = 0.0f, v = 0.0f, w = 0.0f;
};

template <bool Perspective>
inline void cursor_load(EdgeCursor& c, const PreparedVertex& p)
{
    c.x = p.X;
    c.u = p.U;
    c.v = p.V;
    if constexpr (Perspective)
        c.w = p.W;
}

template <bool Perspective>
inline void cursor_step(EdgeCursor& c, const EdgeRecord& e)
{
    c.x += e.dX;
    c.u += e.dU;
    c.v += e.dV;
    if constexpr (Perspective)
        c.w += e.dW;
}

// Roles of a triangle's three edges: upper (top to middle), long (top to bottom), lower (middle to
// bottom). The long edge is found by vertex identity.
struct TriangleRoles {
    const EdgeRecord* upper;
    const EdgeRecord* lng;
    const EdgeRecord* lower;
};

inline TriangleRoles triangle_roles(const EdgeRecord& a, const EdgeRecord& b, const EdgeRecord& c)
{
    const float b0 = a.bottom->Y, b1 = b.bottom->Y, b2 = c.bottom->Y;
    if (b1 > b0 && b2 > b0) {
        const EdgeRecord* lng = b.top == a.top ? &b : &c;
        return {&a, lng, lng == &b ? &c : &b};
    }
    if (b1 < b0 && b2 > b1) {
        const EdgeRecord* lng = a.top == b.top ? &a : &c;
        return {&b, lng, lng == &a ? &c : &a};
    }
    if (b2 < b0 && b2 < b1) {
        const EdgeRecord* lng = a.top == c.top ? &a : &b;
        return {&c, lng, lng == &a ? &b : &a};
    }
    if (edge_is_horizontal(a))
        return {&b, &c, &a};
    if (edge_is_horizontal(b))
        return {&a, &c, &b};
    return {&a, &b, &c};
}

// Walks the triangle from its top row down to the row above its bottom, calling
// sides_fn(row, short_side, long_side) for every row; rows at or below `height` end the walk.
template <bool Perspective, class Cursor = EdgeCursor, class SidesFn>
inline void walk_triangle_sides(const EdgeRecord& a, const EdgeRecord& b, const EdgeRecord& c, int32_t height,
                                SidesFn&& sides_fn)
{
    const TriangleRoles r = triangle_roles(a, b, c);
    Cursor s, l;
    int32_t row = to_int_down(r.upper->top->Y);
    cursor_load<Perspective>(l, *r.lng->top);
    auto run = [&](const EdgeRecord& shrt, int32_t rows) {
        for (; rows > 0; --rows, ++row) {
            if (row >= height)
                return false;
            sides_fn(row, s, l);
            cursor_step<Perspective>(s, shrt);
            cursor_step<Perspective>(l, *r.lng);
        }
        return true;
    };
    if (!edge_is_horizontal(*r.upper)) {
        cursor_load<Perspective>(s, *r.upper->top);
        if (!run(*r.upper, to_int_down(r.lower->top->Y) - row))
            return;
    }
    if (edge_is_horizontal(*r.lower))
        return;
    cursor_load<Perspective>(s, *r.lower->top);
    run(*r.lower, to_int_down(r.lower->bottom->Y) - to_int_down(r.lower->top->Y));
}

// The same walk calling row_fn(row, left, right): the left cursor is the one with the smaller x, the
// long edge's on a tie.
template <bool Perspective, class RowFn>
inline void walk_triangle(const EdgeRecord& a, const EdgeRecord& b, const EdgeRecord& c, int32_t height, RowFn&& row_fn)
{
    walk_triangle_sides<Perspective>(a, b, c, height, [&row_fn](int32_t row, const EdgeCursor& s, const EdgeCursor& l) {
        if (s.x < l.x)
            row_fn(row, s, l);
        else
            row_fn(row, l, s);
    });
}
