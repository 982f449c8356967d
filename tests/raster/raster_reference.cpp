// Reference model of the rasteriser (see raster_reference.h).
#include "raster_reference.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace reference {

namespace {
float next_down(float f) { return std::nextafter(f, -std::numeric_limits<float>::infinity()); }
float next_up(float f) { return std::nextafter(f, std::numeric_limits<float>::infinity()); }

// Rounds an exactly known double down to float.
float rd_exact(double d)
{
    // The cast rounds to nearest, so it can land above d by less than one float step. One step
    // down then gives the round-down result: 0.1 casts to 0.100000001 and becomes 0.0999999940. A
    // finite d above the largest float casts to infinity and comes back as the largest float.
    float f = static_cast<float>(d);
    if (static_cast<double>(f) > d)
        f = next_down(f);
    return f;
}
}  // namespace

// Two floats far apart in size do not add exactly in double, so the rounding error e of the double
// sum s is recovered and the exact sum is s + e. Its sign decides the cases where s alone looks
// exact: 1 + (-1e-30) gives s = 1 and e = -1e-30, so the result is the float just below 1.
float rd_add(float a, float b)
{
    const double da = a, db = b;
    const double s = da + db;
    const double bb = s - da;
    const double e = (da - (s - bb)) + (db - bb);
    // Rounding down, an exact zero sum is -0 unless both operands are +0, so x - x gives -0 here
    // where the default mode would give +0.
    if (s == 0.0 && e == 0.0)
        return a == 0.0f && b == 0.0f && !std::signbit(a) && !std::signbit(b) ? 0.0f : -0.0f;
    // Finite floats cannot overflow a double sum, so only infinite or NaN operands get here. They
    // make e meaningless, and s is passed on as it is.
    if (std::isinf(s) || std::isnan(s))
        return rd_exact(s);
    float f = static_cast<float>(s);
    if (static_cast<double>(f) > s || (static_cast<double>(f) == s && e < 0.0))
        f = next_down(f);
    return f;
}

float rd_sub(float a, float b) { return rd_add(a, -b); }

// Two 24-bit significands multiply to at most 48 bits, which a double holds exactly, so the one
// rounding is the one in rd_exact.
float rd_mul(float a, float b) { return rd_exact(static_cast<double>(a) * static_cast<double>(b)); }

// The double quotient is itself rounded and serves only as a first guess. The guess is then
// corrected with the product x * b, which is exact in double. For 1/3 the guess 0.333333343 times
// 3 exceeds 1, so the result is 0.333333313.
float rd_div(float a, float b)
{
    const double q = static_cast<double>(a) / static_cast<double>(b);
    // These quotients need no correction: a zero divisor gives an infinity or NaN, a zero quotient
    // keeps its sign, and the product test below would have nothing finite to compare.
    if (b == 0.0f || !std::isfinite(q) || q == 0.0)
        return static_cast<float>(q);
    float f = static_cast<float>(q);
    // f must be the largest float with f <= a / b.
    auto not_above = [&](float x) {
        const double p = static_cast<double>(x) * static_cast<double>(b);
        // Multiplying x <= a / b by a negative b turns the comparison round.
        return b > 0.0f ? p <= a : p >= a;
    };
    while (std::isfinite(f) && !not_above(f))
        f = next_down(f);
    while (std::isfinite(next_up(f)) && not_above(next_up(f)))
        f = next_up(f);
    return f;
}

float rd_from_int(int64_t i) { return rd_exact(static_cast<double>(i)); }

// Floors rather than truncates, so -0.5 gives -1 and texture positions left of zero wrap correctly
// when masked. The range is tested in double because 2147483647 has no exact float.
int32_t floor_int(float x)
{
    if (std::isnan(x))
        return INT32_MIN;
    const double f = std::floor(static_cast<double>(x));
    if (f < -2147483648.0 || f > 2147483647.0)
        return INT32_MIN;
    return static_cast<int32_t>(f);
}

namespace {

// Bit masks of one pixel format. Every channel is five bits in both formats, as the flag takes the
// lowest bit of the 565 green. The mask half drops the flag and the lowest red and green bits, so
// two masked words can be added without one channel's carry spoiling the next. The mask halve is
// applied after a shift right by one and removes the bits that slid into the channel or flag
// below.
struct Layout {
    uint32_t red, green, blue, flag, colour, half, halve;
    int rpos, gpos;
};
constexpr Layout l555{0x7C00, 0x03E0, 0x1F, 0x8000, 0x7FFF, 0x7BDF, 0x3DEF, 10, 5};
constexpr Layout l565{0xF800, 0x07C0, 0x1F, 0x0020, 0xFFDF, 0xF79F, 0x7BCF, 11, 6};

// A brightness factor made of shifts: one shift by s, or with pair set the sum of the shifts by a
// and b.
struct Channel {
    bool pair;
    int s, a, b;
};

// A level stands for level/256: 96 is 1/4 + 1/8 = 3/8, and 0 shifts a five-bit channel out
// entirely. Any level without a case leaves the channel unchanged, so draw_polygon turns 224 into
// 192 before calling.
Channel channel_for(int level)
{
    Channel c{};
    switch (level) {
    case 0: c.s = 5; break;
    case 32: c.s = 3; break;
    case 64: c.s = 2; break;
    case 96: c.pair = true, c.a = 2, c.b = 3; break;
    case 128: c.s = 1; break;
    case 160: c.pair = true, c.a = 1, c.b = 3; break;
    case 192: c.pair = true, c.a = 1, c.b = 2; break;
    default: c.s = 0; break;
    }
    return c;
}

// Each shift truncates by itself, so 31 at level 192 gives 15 + 7 = 22, not 23.
uint32_t apply(const Channel& c, uint32_t y) { return c.pair ? (y >> c.a) + (y >> c.b) : y >> c.s; }

struct Shade {
    bool on = false;
    Channel r{}, g{}, b{};
};

// Red is scaled from the whole word, so the green and blue bits below it take part in its
// rounding, while green and blue are masked first. At level 192 in 555, red 1 with green and blue
// full gives 1023 + 511 = 1534, which keeps red at 1; red 1 alone gives 512 + 256 = 768 and red 0.
// Masking red first would change such pixels.
uint32_t shade_whole(const Layout& L, const Shade& sh, uint32_t w)
{
    const uint32_t red = apply(sh.r, w) & L.red;
    const uint32_t green = apply(sh.g, w & L.green) & L.green;
    const uint32_t blue = apply(sh.b, w & L.blue);
    return red | green | blue;
}

uint32_t field(const Layout& L, uint32_t w, int which)
{
    if (which == 0)
        return (w & L.red) >> L.rpos;
    if (which == 1)
        return (w & L.green) >> L.gpos;
    return w & L.blue;
}

// Returns -1 when the pixel is left unchanged.
int32_t op(const Layout& L, const Shade& sh, int mode, uint32_t t, uint32_t d)
{
    const bool flagged = (t & L.flag) != 0;
    switch (mode) {
    // Unshaded texels are written with their flag bit; shaded ones lose it. The flag is masked off
    // before shading, since in 555 it lies above red and would be shifted into it.
    case 0: return sh.on ? int32_t(shade_whole(L, sh, t & L.colour)) : int32_t(t);
    case 1:
        if (!flagged)
            return -1;
        return sh.on ? int32_t(shade_whole(L, sh, t & L.colour)) : int32_t(t);
    case 3: {
        if (!flagged)
            return -1;
        // The sum is formed in 32 bits, so the top carry survives until the shift. A texel 0x7FFF
        // over 0 gives 0x3DEF, which is 15 in each channel. Shading is applied to the finished
        // average, destination included.
        const uint32_t m = ((t & L.half) + (d & L.half)) >> 1;
        return sh.on ? int32_t(shade_whole(L, sh, m)) : int32_t(m);
    }
    // Shaded, the sum of texel and destination is scaled; unshaded, half the texel is added to the
    // full destination. A texel channel of 31 over 20 gives 31 unshaded (15 + 20 = 35, clamped),
    // and 25 at level 128 (51 >> 1).
    case 4: {
        if (!flagged)
            return -1;
        uint32_t c[3];
        const Channel* ch[3] = {&sh.r, &sh.g, &sh.b};
        for (int k = 0; k < 3; ++k) {
            if (sh.on)
                c[k] = apply(*ch[k], field(L, t & L.colour, k) + field(L, d & L.colour, k));
            else
                c[k] = field(L, (t >> 1) & L.halve, k) + field(L, d & L.colour, k);
            if (c[k] > 31)
                c[k] = 31;
        }
        return int32_t((c[0] << L.rpos) | (c[1] << L.gpos) | c[2]);
    }
    }
    return -1;
}

// Smoothing with the integer texel position (already wrapped) and the quarter position.
uint32_t smoothed(const Layout& L, const Inputs& in, const Shade& sh, uint32_t col, uint32_t row, int qu, int qv)
{
    // The texel is split into four by four cells, and a cell on its border is averaged with the
    // neighbour it touches, diagonally in the corners. In a texture 64 wide, column 5 of row 2 is
    // index 133, and quarters (0, 0) blend it with 68, column 4 of row 1. Neighbours are not
    // wrapped: where one would lie outside the texture the texel stands alone. Even then the half
    // mask has cleared the flag and the lowest red and green bits.
    const int32_t w = in.tex_width;
    const int32_t idx = int32_t(row) * w + int32_t(col);
    const uint32_t p = in.texels[size_t(idx)] & L.half;
    auto N = [&](int32_t j) { return (p + (in.texels[size_t(j)] & L.half)) >> 1; };
    const bool first_col = col == 0, last_col = int32_t(col) == w - 1;
    const bool first_row = row == 0, last_row = int32_t(row) == in.tex_height - 1;
    uint32_t f = p;
    if (qu == 0) {
        if (!first_col) {
            if (qv == 0)
                f = first_row ? p : N(idx - w - 1);
            else if (qv == 3)
                f = last_row ? p : N(idx + w - 1);
            else
                f = N(idx - 1);
        }
    } else if (qu == 3) {
        if (!last_col) {
            if (qv == 0)
                f = first_row ? p : N(idx - w + 1);
            else if (qv == 3)
                f = last_row ? p : N(idx + w + 1);
            else
                f = N(idx + 1);
        }
    } else {
        if (qv == 0)
            f = first_row ? p : N(idx - w);
        else if (qv == 3)
            f = last_row ? p : N(idx + w);
    }
    return sh.on ? shade_whole(L, sh, f) : f;
}

// X and Y are whole pixels, U and V are texels. On the perspective path W is the reciprocal depth
// and U and V have been multiplied by it.
struct V {
    float X, Y, W, U, V;
};
// An edge holds indices into Polygon::v, with top the end of smaller Y, and the change of each
// value per row downwards. Horizontal edges keep zero steps.
struct E {
    int top, bottom;
    float dX, dU, dV, dW;
};

// State shared by the drawing steps of one polygon. The masks are texture size minus one, which
// wraps correctly only for sizes that are powers of two.
struct Polygon {
    const Inputs* in;
    std::vector<uint16_t>* target;
    Layout L;
    Shade sh;
    int mode;  // 0 opaque, 1 keyed, 2 smoothing, 3 average, 4 additive
    bool draw = true;
    V v[8];
    int32_t umask, vmask;
};

bool translucent(int mode) { return mode >= 3; }

// Masking wraps negative positions too: column -1 in a texture 64 wide becomes 63. INT32_MIN from
// floor_int becomes 0, so a NaN or huge coordinate still yields an index inside the texture.
int32_t mask_index(const Polygon& P, int32_t iu, int32_t iv)
{
    return ((iv & P.vmask) * P.in->tex_width) + (iu & P.umask);
}

// Draws pixel k of a span at column x of row with texture coordinates (u, v); before = row before the span.
void put(Polygon& P, int32_t row, int32_t x, float u, float v, const std::vector<uint16_t>& before)
{
    // Clipping happens per pixel, after the caller has stepped to it, so pixels left of the target
    // still advance the texture position.
    if (x < 0 || x >= P.in->width)
        return;
    uint16_t& px = (*P.target)[size_t(P.in->base_offset) + size_t(row) * size_t(P.in->pitch_pixels) + size_t(x)];
    if (P.mode == 2) {
        // Scaling by four before the floor gives texel and quarter from one number: 2.8 becomes
        // 11, texel 2 and quarter 3. A slightly negative -0.1 becomes -1, texel -1 and quarter 3.
        const int32_t fu = floor_int(rd_mul(4.0f, u));
        const int32_t fv = floor_int(rd_mul(4.0f, v));
        const int32_t iu = fu >> 2, iv = fv >> 2;
        px = uint16_t(smoothed(P.L, *P.in, P.sh, uint32_t(iu & P.umask), uint32_t(iv & P.vmask), fu & 3, fv & 3));
        return;
    }
    const uint32_t t = P.in->texels[size_t(mask_index(P, floor_int(u), floor_int(v)))];
    const int32_t r = op(P.L, P.sh, P.mode, t, before[size_t(x)]);
    if (r >= 0)
        px = uint16_t(r);
}

struct Cur {
    float x, u, v, w;
};

// Needs l.x <= r.x and a row inside the target; the callers order the sides and check the height.
void span(Polygon& P, int32_t row, const Cur& l, const Cur& r, bool perspective)
{
    const int32_t xl = floor_int(l.x), xr = floor_int(r.x);
    int32_t n;
    float du = 0, dv = 0, dw = 0;
    int32_t div = 0;
    // Translucent spans leave out the right end pixel and the others include it. From column 3 to
    // 10 that is 7 pixels against 8, and the steps are divided by the same number. A translucent
    // span of no width still draws one pixel.
    if (translucent(P.mode)) {
        n = xr - xl;
        if (n >= 1)
            div = n;
        else
            n = 1;
    } else {
        n = xr - xl + 1;
        if (n > 1)
            div = n;
    }
    if (div) {
        // The steps come from multiplying by a rounded-down reciprocal. Dividing each difference
        // directly could differ in the last bit and pick another texel.
        const float rc = rd_div(1.0f, rd_from_int(div));
        du = rd_mul(rd_sub(r.u, l.u), rc);
        dv = rd_mul(rd_sub(r.v, l.v), rc);
        dw = rd_mul(rd_sub(r.w, l.w), rc);
    }
    const ptrdiff_t row_start = ptrdiff_t(P.in->base_offset) + ptrdiff_t(row) * P.in->pitch_pixels;
    std::vector<uint16_t> before(P.target->begin() + row_start, P.target->begin() + row_start + P.in->width);
    if (!perspective) {
        // Positions are accumulated pixel by pixel, so rounding errors add up along the row; start
        // + k * du would not give the same bits.
        float u = l.u, v = l.v;
        for (int32_t k = 0; k < n; ++k) {
            put(P, row, xl + k, u, v, before);
            v = rd_add(v, dv);
            u = rd_add(u, du);
        }
        return;
    }
    float U = l.u, Vv = l.v, W = l.w;
    float Z = rd_div(1.0f, W);
    // Smoothing takes a fresh reciprocal for every pixel, unlike the other modes below, which
    // share one between two pixels.
    if (P.mode == 2) {
        for (int32_t k = 0; k < n; ++k) {
            put(P, row, xl + k, rd_mul(U, Z), rd_mul(Vv, Z), before);
            U = rd_add(U, du), Vv = rd_add(Vv, dv), W = rd_add(W, dw);
            Z = rd_div(1.0f, W);
        }
        return;
    }
    // Per pixel k: the reciprocal in use is that of pixel 0 for k < 2, else that of pixel 2*(k/2) - 1.
    std::vector<float> Us(size_t(n) + 1), Vs(size_t(n) + 1), Ws(size_t(n) + 1);
    Us[0] = U, Vs[0] = Vv, Ws[0] = W;
    for (int32_t k = 1; k <= n; ++k) {
        Us[size_t(k)] = rd_add(Us[size_t(k - 1)], du);
        Vs[size_t(k)] = rd_add(Vs[size_t(k - 1)], dv);
        Ws[size_t(k)] = rd_add(Ws[size_t(k - 1)], dw);
    }
    for (int32_t k = 0; k < n; ++k) {
        // Pixels 0 and 1 use the W of pixel 0, pixels 2 and 3 that of pixel 1, and pixels 4 and 5
        // that of pixel 3.
        const float z = k < 2 ? Z : rd_div(1.0f, Ws[size_t(2 * (k / 2) - 1)]);
        put(P, row, xl + k, rd_mul(Us[size_t(k)], z), rd_mul(Vs[size_t(k)], z), before);
    }
}

// Exact comparison is sound because Y holds whole numbers converted from integers.
bool horizontal(const Polygon& P, const E& e) { return P.v[e.top].Y == P.v[e.bottom].Y; }

void load(const Polygon& P, Cur& c, int vi) { c = Cur{P.v[vi].X, P.v[vi].U, P.v[vi].V, P.v[vi].W}; }
void step(Cur& c, const E& e)
{
    c.x = rd_add(c.x, e.dX), c.u = rd_add(c.u, e.dU), c.v = rd_add(c.v, e.dV), c.w = rd_add(c.w, e.dW);
}

// Splits the triangle at its middle vertex: lg runs the full height while up and then lo form the
// other side. Of the three edge bottoms, one is the middle Y and two are the largest Y, so either
// one edge has the strictly smallest bottom and is up, or all are equal and a horizontal edge is
// lo. The long edge is the one that shares its top vertex with up.
void triangle(Polygon& P, const E& a, const E& b, const E& c, bool persp)
{
    if (!P.draw)
        return;
    const float b0 = P.v[a.bottom].Y, b1 = P.v[b.bottom].Y, b2 = P.v[c.bottom].Y;
    const E *up, *lg, *lo;
    if (b1 > b0 && b2 > b0) {
        up = &a;
        lg = b.top == a.top ? &b : &c;
        lo = lg == &b ? &c : &b;
    } else if (b1 < b0 && b2 > b1) {
        up = &b;
        lg = a.top == b.top ? &a : &c;
        lo = lg == &a ? &c : &a;
    } else if (b2 < b0 && b2 < b1) {
        up = &c;
        lg = a.top == c.top ? &a : &b;
        lo = lg == &a ? &b : &a;
    } else if (horizontal(P, a)) {
        lo = &a, up = &b, lg = &c;
    } else if (horizontal(P, b)) {
        lo = &b, up = &a, lg = &c;
    } else {
        lo = &c, up = &a, lg = &b;
    }
    int32_t row = floor_int(P.v[up->top].Y);
    Cur s{}, l{};
    // The long side is loaded once and keeps stepping through both halves; reloading it at the
    // middle vertex would lose its accumulated position.
    load(P, l, lg->top);
    // Both halves share row, and a false return means the bottom of the target was reached, so the
    // lower half is skipped as well. The row of an edge's bottom is not drawn: with Y at 2, 5 and
    // 9 the upper half covers rows 2 to 4 and the lower 5 to 8.
    auto rows = [&](const E& sh, int32_t count) {
        for (int32_t i = 0; i < count; ++i, ++row) {
            if (row >= P.in->height)
                return false;
            // The sides are compared anew on each row, so neither edge has to be known as the left
            // one.
            if (s.x < l.x)
                span(P, row, s, l, persp);
            else
                span(P, row, l, s, persp);
            step(s, sh);
            step(l, *lg);
        }
        return true;
    };
    if (!horizontal(P, *up)) {
        load(P, s, up->top);
        if (!rows(*up, floor_int(P.v[up->bottom].Y) - row))
            return;
    }
    if (horizontal(P, *lo))
        return;
    load(P, s, lo->top);
    rows(*lo, floor_int(P.v[lo->bottom].Y) - floor_int(P.v[lo->top].Y));
}

// Makes the edge between the two ends that a and b do not share, which closes their triangle. They
// must have a common vertex; the four cases find it from the tops and bottoms.
E diagonal(const Polygon& P, const E& a, const E& b, bool persp)
{
    int p, q;
    if (a.top == b.top)
        p = a.bottom, q = b.bottom;
    else if (b.bottom == a.top)
        p = a.bottom, q = b.top;
    else if (a.bottom == b.top)
        p = a.top, q = b.bottom;
    else
        p = a.top, q = b.top;
    E d{};
    const float dy = rd_sub(P.v[q].Y, P.v[p].Y);
    if (dy != 0.0f) {
        const float r = rd_div(1.0f, dy);
        d.dX = rd_mul(rd_sub(P.v[q].X, P.v[p].X), r);
        d.dU = rd_mul(rd_sub(P.v[q].U, P.v[p].U), r);
        d.dV = rd_mul(rd_sub(P.v[q].V, P.v[p].V), r);
        if (persp)
            d.dW = rd_mul(rd_sub(P.v[q].W, P.v[p].W), r);
    }
    if (P.v[p].Y <= P.v[q].Y)
        d.top = p, d.bottom = q;
    else
        d.top = q, d.bottom = p;
    return d;
}

// Draws a quad whose other two edges are horizontal, so A and B cover the same rows and A's ends
// bound the loop for both. This path is affine only, hence w is zero.
void quad_direct(Polygon& P, const E& A, const E& B)
{
    if (!P.draw)
        return;
    const int32_t y0 = floor_int(P.v[A.top].Y), y1 = floor_int(P.v[A.bottom].Y);
    Cur a{}, b{};
    load(P, a, A.top);
    load(P, b, B.top);
    a.w = b.w = 0;
    for (int32_t row = y0; row < y1 && row < P.in->height; ++row) {
        if (a.x < b.x)
            span(P, row, a, b, false);
        else
            span(P, row, b, a, false);
        step(a, A);
        step(b, B);
    }
}

}  // namespace

void draw_polygon(const Inputs& in, std::vector<uint16_t>& target, int32_t n, const ScreenVertex* sv)
{
    // Eight is the capacity of Polygon::v and of the edge array.
    if (n < 3 || n > 8 || in.texels.empty())
        return;
    Polygon P;
    P.in = &in;
    P.target = &target;
    P.L = in.layout565 ? l565 : l555;
    P.umask = in.tex_width - 1;
    P.vmask = in.tex_height - 1;
    const float tw = rd_from_int(in.tex_width), th = rd_from_int(in.tex_height);
    for (int i = 0; i < n; ++i) {
        // Only the low 16 bits count, read as unsigned quarter pixels, and the fraction is
        // dropped: 7 becomes pixel 1. A coordinate of -4 becomes 65532 and so pixel 16383, far
        // right of or below the target, not just outside its near side.
        P.v[i].X = rd_from_int((uint32_t(sv[i].x) & 0xFFFF) / 4);
        P.v[i].Y = rd_from_int((uint32_t(sv[i].y) & 0xFFFF) / 4);
        P.v[i].U = rd_mul(rd_mul(rd_from_int(sv[i].u), 1.0f / 65536.0f), tw);
        P.v[i].V = rd_mul(rd_mul(rd_from_int(sv[i].v), 1.0f / 65536.0f), th);
        P.v[i].W = 0;
    }
    // magnification
    bool magnified = false;
    // Compares twice the signed area in pixels and in texels, ignoring the turning order. A 16 by
    // 16 square with 8 texels across gives 512 against 128 and is magnified; with 16 texels both
    // are 512 and it is not. This must run before the perspective path multiplies U and V by W.
    if (in.smooth_switch) {
        int64_t screen = 0, texture = 0;
        for (int a = 0; a < n; ++a) {
            const int b = (a + 1) % n;
            screen += int64_t(sv[b].x >> 2) * int64_t(sv[a].y >> 2) - int64_t(sv[a].x >> 2) * int64_t(sv[b].y >> 2);
            texture += floor_int(rd_sub(rd_mul(P.v[a].V, P.v[b].U), rd_mul(P.v[a].U, P.v[b].V)));
        }
        magnified = std::llabs(texture) < std::llabs(screen);
    }
    // shading
    if (in.shade_switch && (sv[0].flags & 2)) {
        int lv[3];
        for (int ch = 0; ch < 3; ++ch) {
            unsigned sum = 0;
            for (int i = 0; i < n; ++i)
                sum += sv[i].colour[2 - ch] + 1u;
            // The average of colour + 1 is cut to a multiple of 32: 255 gives 256, 231 gives 232
            // and then 224. Channel 0 is red, stored at colour index 2.
            lv[ch] = int((sum / unsigned(n)) & ~31u);
        }
        // 768 is three times the full level 256. Such a polygon stays unshaded, so its texels also
        // keep their flag bit.
        if (lv[0] + lv[1] + lv[2] != 768) {
            P.sh.on = true;
            for (int& l : lv)
                if (l == 224)
                    l = 192;
            P.sh.r = channel_for(lv[0]);
            P.sh.g = channel_for(lv[1]);
            P.sh.b = channel_for(lv[2]);
        }
    }
    // The order is a priority: translucent beats keyed and keyed beats smoothing. Only the value 1
    // switches a word on; 2 counts as off.
    if (in.span_translucent == 1)
        P.mode = in.span_additive == 1 ? 4 : 3;
    else if (in.span_keyed == 1)
        P.mode = 1;
    else if (magnified)
        P.mode = 2;
    else
        P.mode = 0;
    // path
    int64_t mnx = sv[0].x, mxx = sv[0].x, mny = sv[0].y, mxy = sv[0].y, mnd = sv[0].depth, mxd = sv[0].depth;
    for (int i = 1; i < n; ++i) {
        mnx = std::min<int64_t>(mnx, sv[i].x), mxx = std::max<int64_t>(mxx, sv[i].x);
        mny = std::min<int64_t>(mny, sv[i].y), mxy = std::max<int64_t>(mxy, sv[i].y);
        mnd = std::min<int64_t>(mnd, sv[i].depth), mxd = std::max<int64_t>(mxd, sv[i].depth);
    }
    // Perspective needs the feature bit, a bounding box of at least 1024 square pixels and a depth
    // spread of at least 8. Box and spread use the signed vertex values, not the 16-bit wrapped
    // ones. A force_path of 0 or more overrides all three.
    const bool persp = in.force_path >= 0
                           ? in.force_path == 1
                           : (in.features & 0x10) && ((mxy - mny) >> 2) * ((mxx - mnx) >> 2) >= 1024 && mxd - mnd >= 8;
    if (persp) {
        for (int i = 0; i < n; ++i) {
            // Shifting as unsigned keeps negative depths and lost high bits well defined. A result
            // of 0 makes W infinite, and the texture positions that follow end as masked indices.
            const int32_t d = int32_t(uint32_t(sv[i].depth) << (in.depth_shift & 31));
            P.v[i].W = rd_div(1.0f, rd_from_int(d));
            P.v[i].U = rd_mul(P.v[i].U, P.v[i].W);
            P.v[i].V = rd_mul(P.v[i].V, P.v[i].W);
        }
    }
    E e[8];
    for (int k = 0; k < n; ++k) {
        const int a = k, b = (k + 1) % n;
        e[k] = E{};
        if (P.v[b].Y < P.v[a].Y)
            e[k].top = b, e[k].bottom = a;
        else
            e[k].top = a, e[k].bottom = b;
        // The steps are taken in vertex order, not from top to bottom, because rounding down is
        // not symmetric. For X + 1 over Y + 3 the step is 0.333333313, but the same edge named
        // from its other end gives -1 times -0.333333343, so 0.333333343.
        const float dy = rd_sub(P.v[b].Y, P.v[a].Y);
        if (dy == 0.0f)
            continue;
        const float r = rd_div(1.0f, dy);
        e[k].dX = rd_mul(rd_sub(P.v[b].X, P.v[a].X), r);
        e[k].dU = rd_mul(rd_sub(P.v[b].U, P.v[a].U), r);
        e[k].dV = rd_mul(rd_sub(P.v[b].V, P.v[a].V), r);
        if (persp)
            e[k].dW = rd_mul(rd_sub(P.v[b].W, P.v[a].W), r);
    }
    if (n == 3) {
        triangle(P, e[0], e[1], e[2], persp);
    } else if (n == 4 && persp) {
        // Edges 0 and 1 meet at vertex 1, so the diagonal joins vertices 0 and 2 and serves both
        // triangles.
        const E d = diagonal(P, e[0], e[1], true);
        triangle(P, e[0], e[1], d, true);
        triangle(P, e[2], e[3], d, true);
    } else if (n == 4) {
        // Two slanted edges mean the other two are horizontal, and the quad can be drawn row by
        // row without a diagonal. Edge 0 is taken as A and edge 1 as B when slanted, which matters
        // where both sides have equal x, as span then starts from B's values.
        int slanted = 0;
        const E* A = nullptr;
        const E* B = nullptr;
        for (int i = 0; i < 4; ++i) {
            if (horizontal(P, e[i]))
                continue;
            ++slanted;
            if (i == 0)
                A = &e[0];
            else if (i == 1)
                B = &e[1];
            else if (!A)
                A = &e[i];
            else
                B = &e[i];
        }
        if (slanted == 2 && A && B) {
            quad_direct(P, *A, *B);
        } else {
            const E d = diagonal(P, e[0], e[1], false);
            triangle(P, e[0], e[1], d, false);
            triangle(P, e[2], e[3], d, false);
        }
    } else {
        // Cuts a fan from vertex 0. Each diagonal replaces edge i + 1 and is the first side of the
        // next triangle: with five vertices the triangles are 0 1 2, 0 2 3 and, after the loop, 0
        // 3 4.
        for (int i = 0; i <= n - 4; ++i) {
            const E d = diagonal(P, e[i], e[i + 1], persp);
            triangle(P, e[i], e[i + 1], d, persp);
            e[i + 1] = d;
        }
        triangle(P, e[n - 3], e[n - 2], e[n - 1], persp);
    }
}

uint16_t pixel_op(bool layout565, int mode, uint16_t t, uint16_t d, int red_level, int green_level, int blue_level)
{
    Shade sh;
    // The red level alone decides whether shading is on. Levels go straight to channel_for,
    // without the change of 224 to 192 made for polygons.
    if (red_level >= 0) {
        sh.on = true;
        sh.r = channel_for(red_level);
        sh.g = channel_for(green_level);
        sh.b = channel_for(blue_level);
    }
    const int32_t r = op(layout565 ? l565 : l555, sh, mode, t, d);
    // A pixel that op leaves alone is reported as the destination value.
    return r < 0 ? d : uint16_t(r);
}

}  // namespace reference
