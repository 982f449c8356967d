// Rasteriser throughput for every span mode, shaded or not, affine and perspective, both layouts, small
// and large triangles; against SDL2's software renderer drawing the same textured triangles into a
// surface of the same 16-bit layout (its own native formats RGB555 and RGB565).
//
// Fairness: rates are pixels per second of the thread's CPU time; the two sides of each comparison
// run in alternating rounds in this one process and the table gives medians over the rounds. Each
// side is credited with the pixels it actually writes in one pass over the triangles (counted once
// beforehand, triangle by triangle), not with the triangles' area: neighbouring triangles may share
// edge pixels on one side and not on the other.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#if DROV_BENCH_SDL2
#include <SDL2/SDL.h>
#endif

#include "bench/bench_timing.h"
#include "raster/rasterise_polygon.h"

namespace {

constexpr int32_t screen_w = 1024, screen_h = 768;
constexpr int32_t texture_side = 256;

enum Mode { opaque, keyed, smoothing, average, additive };
const char* const mode_names[] = {"opaque", "keyed", "smoothing", "average", "additive"};
constexpr bool translucent(Mode m) { return m == average || m == additive; }

struct Bench {
    std::vector<uint16_t> target = std::vector<uint16_t>(size_t(screen_w) * screen_h, 0);
    std::vector<uint16_t> texture = std::vector<uint16_t>(texture_side * texture_side);
    std::vector<uint16_t> white = std::vector<uint16_t>(texture_side * texture_side, 0xFFFF);
    Bench()
    {
        std::mt19937 rng(3);
        for (uint16_t& t : texture)
            t = static_cast<uint16_t>(rng() | (rng() % 8 ? 0x8000 : 0) | 0x20);
    }
};
Bench& bench()
{
    static Bench b;
    return b;
}

// A tiling of the screen into right triangles of the given side.
struct Triangles {
    std::vector<ScreenVertex> vertices;  // 3 per triangle
    size_t count() const { return vertices.size() / 3; }
};

// The texture runs at a slant across every tile (about 14 degrees), so no pair of triangles is a
// plain rectangle copy; texels per pixel: the texture's scale.
Triangles make_triangles(int32_t side, double texels_per_pixel, bool shaded)
{
    Triangles t;
    const double scale = texels_per_pixel * 65536.0 / texture_side;
    const auto tex_u = [&](int32_t dx, int32_t dy) { return static_cast<int32_t>((dx * 0.97 + dy * 0.24) * scale); };
    const auto tex_v = [&](int32_t dx, int32_t dy) {
        return 0x4000 + static_cast<int32_t>((dy * 0.97 - dx * 0.24) * scale);  // within 0..1 for SDL
    };
    for (int32_t y = 0; y + side <= screen_h; y += side) {
        for (int32_t x = 0; x + side <= screen_w; x += side) {
            auto vertex = [&](int32_t px, int32_t py) {
                ScreenVertex s{};
                s.x = px * 4, s.y = py * 4;
                s.depth = 200 + (py - y) * 300 / side;  // depth spread: perspective where allowed
                s.u = tex_u(px - x, py - y), s.v = tex_v(px - x, py - y);
                s.colour[vertex_blue] = shaded ? 100 : 255;
                s.colour[vertex_green] = shaded ? 180 : 255;
                s.colour[vertex_red] = shaded ? 230 : 255;
                s.colour[vertex_alpha] = 255;
                s.flags = shaded ? vertex_flag_shaded : 0u;
                t.vertices.push_back(s);
            };
            vertex(x, y), vertex(x + side, y), vertex(x + side, y + side);
            vertex(x, y), vertex(x + side, y + side), vertex(x, y + side);
        }
    }
    return t;
}

struct Case {
    PixelLayout layout;
    Mode mode;
    bool shaded;
    bool perspective;
    int32_t side;
};

const char* layout_name(PixelLayout l) { return l == PixelLayout::rgb565 ? "5-6-5" : "5-5-5"; }

void set_state(const Case& c, const uint16_t* texels)
{
    Bench& b = bench();
    raster_reset();
    raster_set_target_lock(reinterpret_cast<uint8_t*>(b.target.data()), screen_w * 2, screen_w, screen_h, c.layout);
    raster_set_texture(texels, texture_side, texture_side);
    raster_set_texture_switches(c.shaded, c.mode == smoothing);
    SpanModeWords words;
    words.span_translucent = translucent(c.mode);
    words.span_additive = c.mode == additive;
    words.span_keyed = c.mode == keyed;
    raster_set_span_words(words);
    raster_set_renderer_features(c.perspective ? 0x84F1u : 0x84E1u);
}

// Pixels written by one pass: every triangle drawn alone, with a texture that writes every pixel its
// spans reach, onto a cleared target; the pixels changed are counted and cleared again.
template <class Draw>
double count_written(const Triangles& tris, uint16_t* pixels, int32_t stride, Draw&& draw)
{
    double written = 0;
    for (size_t i = 0; i < tris.count(); ++i) {
        const ScreenVertex* v = &tris.vertices[i * 3];
        int32_t x0 = screen_w, y0 = screen_h, x1 = 0, y1 = 0;
        for (int k = 0; k < 3; ++k) {
            x0 = std::min(x0, v[k].x / 4), x1 = std::max(x1, v[k].x / 4 + 1);
            y0 = std::min(y0, v[k].y / 4), y1 = std::max(y1, v[k].y / 4 + 1);
        }
        x1 = std::min(x1, screen_w), y1 = std::min(y1, screen_h);
        draw(i);
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) {
                uint16_t& p = pixels[size_t(y) * stride + x];
                written += p != 0;
                p = 0;
            }
    }
    return written;
}

double drov_written(const Case& c, const Triangles& tris)
{
    Bench& b = bench();
    set_state(c, b.white.data());
    std::fill(b.target.begin(), b.target.end(), 0);
    return count_written(tris, b.target.data(), screen_w,
                         [&](size_t i) { rasterise_polygon(3, &tris.vertices[i * 3]); });
}

// Our side of a case: the pass draws every triangle once.
bench_timing::Side drov_side(const Case& c, const Triangles& tris)
{
    const double written = drov_written(c, tris);
    set_state(c, bench().texture.data());
    return {[c, &tris] {
                set_state(c, bench().texture.data());
                for (size_t i = 0; i < tris.count(); ++i)
                    rasterise_polygon(3, &tris.vertices[i * 3]);
                benchmark::ClobberMemory();
            },
            written};
}

#if DROV_BENCH_SDL2
// SDL2's software renderer on a surface and texture of the layout's native format: opaque (no
// blending), average (alpha 128), additive; tinted by the same vertex colours when shaded.
struct SdlRig {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* texture_surface = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<SDL_Vertex> vertices;

    SdlRig(const Case& c, const Triangles& tris, const uint16_t* texels)
    {
        const Uint32 format = c.layout == PixelLayout::rgb565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
        surface = SDL_CreateRGBSurfaceWithFormat(0, screen_w, screen_h, 16, format);
        renderer = SDL_CreateSoftwareRenderer(surface);
        texture_surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint16_t*>(texels), texture_side, texture_side,
                                                             16, texture_side * 2, format);
        texture = SDL_CreateTextureFromSurface(renderer, texture_surface);
        SDL_SetTextureBlendMode(texture, c.mode == opaque     ? SDL_BLENDMODE_NONE
                                         : c.mode == additive ? SDL_BLENDMODE_ADD
                                                              : SDL_BLENDMODE_BLEND);
        for (const ScreenVertex& s : tris.vertices) {
            SDL_Vertex v;
            v.position = SDL_FPoint{float(s.x / 4), float(s.y / 4)};
            v.color = SDL_Color{s.colour[vertex_red], s.colour[vertex_green], s.colour[vertex_blue],
                                Uint8(c.mode == average ? 128 : 255)};
            v.tex_coord = SDL_FPoint{float(s.u) / 65536.0f, float(s.v) / 65536.0f};
            vertices.push_back(v);
        }
    }
    ~SdlRig()
    {
        SDL_DestroyTexture(texture);
        SDL_FreeSurface(texture_surface);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    bool draw(size_t first, size_t count)
    {
        return SDL_RenderGeometry(renderer, texture, &vertices[first], int(count), nullptr, 0) == 0 &&
               SDL_RenderFlush(renderer) == 0;
    }
};

double sdl_written(const Case& c, const Triangles& tris)
{
    Case opaque_case = c;
    opaque_case.mode = opaque;  // every pixel reached is written
    SdlRig rig(opaque_case, tris, bench().white.data());
    SDL_FillRect(rig.surface, nullptr, 0);
    return count_written(tris, static_cast<uint16_t*>(rig.surface->pixels), rig.surface->pitch / 2,
                         [&](size_t i) { rig.draw(i * 3, 3); });
}
#endif

struct Row {
    Case c;
    double drov = 0;  // Mpixel/s
    double sdl = 0;   // Mpixel/s; 0: no SDL2 counterpart
    double ratio = 0;
};

Row run_case(const Case& c)
{
    const Triangles tris = make_triangles(c.side, c.mode == smoothing ? 0.5 : 1.0, c.shaded);
    const bench_timing::Side ours = drov_side(c, tris);
    Row row{c};
#if DROV_BENCH_SDL2
    const bool comparable = !c.perspective && (c.mode == opaque || c.mode == average || c.mode == additive);
    if (comparable) {
        SdlRig rig(c, tris, bench().texture.data());
        bool failed = false;
        const bench_timing::Side theirs{[&] { failed |= !rig.draw(0, rig.vertices.size()); }, sdl_written(c, tris)};
        const bench_timing::Comparison cmp = bench_timing::compare(ours, theirs);
        if (!failed) {
            row.drov = cmp.rate_a / 1e6, row.sdl = cmp.rate_b / 1e6, row.ratio = cmp.ratio;
            return row;
        }
        std::fprintf(stderr, "SDL2 failed: %s\n", SDL_GetError());
    }
#endif
    row.drov = bench_timing::measure(ours) / 1e6;
    return row;
}

std::string case_name(const Case& c) { return std::string(mode_names[c.mode]) + (c.shaded ? " shaded" : " plain"); }

void print_row(const Row& r)
{
    char sdl[32] = "-", ratio[32] = "-";
    if (r.sdl > 0) {
        std::snprintf(sdl, sizeof sdl, "%.1f", r.sdl);
        std::snprintf(ratio, sizeof ratio, "%.2f", r.ratio);
    }
    std::printf("%-18s %5d %7s %12.1f %12.1f %8s\n", case_name(r.c).c_str(), r.c.side, layout_name(r.c.layout), r.drov,
                r.sdl > 0 ? r.sdl : 0.0, ratio);
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv)
{
    // Optional arguments: only cases whose name contains the first (for example "opaque plain"), only
    // triangles of the side given by the second (8 or 128; profiling).
    const std::string only = argc > 1 ? argv[1] : "";
    const int32_t only_side = argc > 2 ? std::atoi(argv[2]) : 0;
    const int32_t sides[] = {8, 128};
    std::printf(
        "pixels per second of CPU time, each side credited with the pixels it writes; medians of\n"
        "interleaved rounds; ratio: ours / SDL2 software renderer\n\n");
    std::printf("%-18s %5s %7s %12s %12s %8s\n", "affine", "side", "layout", "Mpixel/s", "SDL2", "ratio");
    std::vector<Row> rows;
    for (const PixelLayout layout : {PixelLayout::rgb555, PixelLayout::rgb565})
        for (int m = 0; m < 5; ++m)
            for (const bool shaded : {false, true})
                for (const int32_t side : sides) {
                    const Case c{layout, static_cast<Mode>(m), shaded, false, side};
                    if (case_name(c).find(only) == std::string::npos)
                        continue;
                    if (only_side != 0 && side != only_side)
                        continue;
                    rows.push_back(run_case(c));
                    print_row(rows.back());
                }
    std::printf("\n%-18s %5s %7s %12s\n", "perspective", "side", "layout", "Mpixel/s");
    for (const PixelLayout layout : {PixelLayout::rgb555, PixelLayout::rgb565})
        for (int m = 0; m < 5; ++m)
            for (const bool shaded : {false, true}) {
                const Case c{layout, static_cast<Mode>(m), shaded, true, 128};  // small ones are always affine
                if (case_name(c).find(only) == std::string::npos || (only_side != 0 && only_side != c.side))
                    continue;
                const Row r = run_case(c);
                std::printf("%-18s %5d %7s %12.1f\n", case_name(c).c_str(), c.side, layout_name(layout), r.drov);
                std::fflush(stdout);
            }

    const Row* slowest = nullptr;
    double shaded_opaque = 0;
    for (const Row& r : rows) {
        if (r.sdl > 0 && (!slowest || r.ratio < slowest->ratio))
            slowest = &r;
        if (r.c.mode == opaque && r.c.shaded && r.c.side == 128)
            shaded_opaque = shaded_opaque == 0 ? r.drov : std::min(shaded_opaque, r.drov);
    }
    std::printf("\n");
    if (slowest)
        std::printf("slowest ratio against SDL2: %.2f (%s, %d, %s)\n", slowest->ratio, case_name(slowest->c).c_str(),
                    slowest->c.side, layout_name(slowest->c.layout));
    else
        std::printf("slowest ratio against SDL2: - (no SDL2 comparison)\n");
    std::printf("shaded affine opaque: %.0f Mpx/s\n", shaded_opaque);
    return 0;
}
