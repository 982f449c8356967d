// Rasteriser throughput for every span mode, shaded or not, affine and perspective, both layouts, small
// and large triangles; against SDL2's software renderer drawing the same textured triangles into a
// surface of the same 16-bit layout (its own native formats RGB555 and RGB565). Screen-aligned
// textured rectangles (1:1 and magnified) against SDL2's rectangle copy (SDL_RenderCopy), and keyed
// texture parts magnified unevenly (the HUD's radar backgrounds) against SDL2's keyed scaled blit.
//
// SDL2 draws two consecutive triangles that make up an axis-aligned rectangle as a rectangle copy, a
// cheaper and different picture: the triangles are listed so that no two in a row share a diagonal.
//
// Fairness: rates are pixels per second of the thread's CPU time; the two sides of each comparison
// run in alternating rounds in this one process and the table gives medians over the rounds. Both
// sides of a comparison are credited with the same pixels, the ones SDL2 writes in one pass over the
// primitives (counted once beforehand, primitive by primitive), so that the ratio is the one of
// primitives drawn per second: our spans reach one pixel further and draw the edges neighbouring
// triangles share on both (a quarter more pixels on triangles of side 8), and are not credited with
// those. The pixels each side writes are shown beside it (px ours / SDL2). Every texel of the timed
// texture carries the 5-5-5 flag bit, so that the keyed and translucent spans write every pixel they
// reach, as the counting's white texture has them do. A row without an SDL2 counterpart is credited
// with the pixels it writes.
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
            t = static_cast<uint16_t>(rng() | 0x8000 | 0x20);
    }
};
Bench& bench()
{
    static Bench b;
    return b;
}

// A tiling of the screen into right triangles of the given side, or into squares (rectangles).
struct Triangles {
    std::vector<ScreenVertex> vertices;  // `corners` per primitive
    int32_t corners = 3;
    size_t count() const { return vertices.size() / size_t(corners); }
    const ScreenVertex* at(size_t i) const { return &vertices[i * size_t(corners)]; }
};

ScreenVertex bench_vertex(int32_t px, int32_t py, int32_t depth, int32_t u, int32_t v, bool shaded)
{
    ScreenVertex s{};
    s.x = px * 4, s.y = py * 4;
    s.depth = depth;
    s.u = u, s.v = v;
    s.colour[vertex_blue] = shaded ? 100 : 255;
    s.colour[vertex_green] = shaded ? 180 : 255;
    s.colour[vertex_red] = shaded ? 230 : 255;
    s.colour[vertex_alpha] = 255;
    s.flags = shaded ? vertex_flag_shaded : 0u;
    return s;
}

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
    // Every tile's upper triangle first, then every lower one: no two triangles in a row make a rectangle.
    for (const bool upper : {true, false})
        for (int32_t y = 0; y + side <= screen_h; y += side) {
            for (int32_t x = 0; x + side <= screen_w; x += side) {
                auto vertex = [&](int32_t px, int32_t py) {
                    const int32_t depth = 200 + (py - y) * 300 / side;  // depth spread: perspective where allowed
                    t.vertices.push_back(
                        bench_vertex(px, py, depth, tex_u(px - x, py - y), tex_v(px - x, py - y), shaded));
                };
                if (upper)
                    vertex(x, y), vertex(x + side, y), vertex(x + side, y + side);
                else
                    vertex(x, y), vertex(x + side, y + side), vertex(x, y + side);
            }
        }
    return t;
}

// Screen-aligned squares of the given side tiling the screen, each showing a square of the texture
// side * texels_per_pixel texels wide, in the texture's own orientation (as the HUD draws its boxes).
// Our spans reach one pixel further than the square's side where the mode is not translucent, so our
// squares' texture corners are one pixel's worth of texels further apart there: one texel per pixel
// is exactly that on both sides.
struct Rectangles {
    Triangles corners;  // 4 per square, clockwise from the top left
    std::vector<int32_t> texel_x, texel_y;
    int32_t texel_side = 0;
    int32_t texel_height = 0;  // parts: the texel rectangle's height (texel_side is its width)
};

Rectangles make_rectangles(int32_t side, int32_t texels_per_pixel_x2, bool shaded, bool translucent)
{
    Rectangles r;
    r.corners.corners = 4;
    r.texel_side = side * texels_per_pixel_x2 / 2;
    const int32_t spans = side + (translucent ? 0 : 1);
    const int32_t unit = 65536 / texture_side;  // one texel
    const int32_t reach = spans * unit * texels_per_pixel_x2 / 2;
    int32_t tile = 0;
    for (int32_t y = 0; y + side <= screen_h; y += side)
        for (int32_t x = 0; x + side <= screen_w; x += side, ++tile) {
            const int32_t room = texture_side - r.texel_side - 1;
            const int32_t tx = (tile * 37) % room, ty = (tile * 11) % room;
            const int32_t u0 = tx * unit, u1 = u0 + reach;
            const int32_t v0 = ty * unit, v1 = v0 + reach;
            r.corners.vertices.push_back(bench_vertex(x, y, 300, u0, v0, shaded));
            r.corners.vertices.push_back(bench_vertex(x + side, y, 300, u1, v0, shaded));
            r.corners.vertices.push_back(bench_vertex(x + side, y + side, 300, u1, v1, shaded));
            r.corners.vertices.push_back(bench_vertex(x, y + side, 300, u0, v1, shaded));
            r.texel_x.push_back(tx);
            r.texel_y.push_back(ty);
        }
    return r;
}

struct Case {
    PixelLayout layout;
    Mode mode;
    bool shaded;
    bool perspective;
    int32_t side;
    int32_t rectangle_scale = 0;     // rectangles: texels per pixel times 2 (2: 1:1); 0: triangles
    int32_t part_w = 0, part_h = 0;  // parts: a texel rectangle of this size on each square
};

// Squares of the given side each showing a part_w x part_h texel rectangle, as the HUD draws its
// pictures (the radar's background is 97 x 63 texels on 160 x 160 pixels): corners clockwise from the
// top left on the square's first and last pixel, the part's texel edges on them.
Rectangles make_parts(int32_t side, int32_t part_w, int32_t part_h, bool shaded)
{
    Rectangles r;
    r.corners.corners = 4;
    r.texel_side = part_w;
    r.texel_height = part_h;
    const int32_t unit = 65536 / texture_side;
    int32_t tile = 0;
    for (int32_t y = 0; y + side <= screen_h; y += side)
        for (int32_t x = 0; x + side <= screen_w; x += side, ++tile) {
            const int32_t tx = (tile * 37) % (texture_side - part_w), ty = (tile * 11) % (texture_side - part_h);
            const int32_t u0 = tx * unit, u1 = (tx + part_w) * unit;
            const int32_t v0 = ty * unit, v1 = (ty + part_h) * unit;
            const int32_t right = x + side - 1, bottom = y + side - 1;
            r.corners.vertices.push_back(bench_vertex(x, y, 300, u0, v0, shaded));
            r.corners.vertices.push_back(bench_vertex(right, y, 300, u1, v0, shaded));
            r.corners.vertices.push_back(bench_vertex(right, bottom, 300, u1, v1, shaded));
            r.corners.vertices.push_back(bench_vertex(x, bottom, 300, u0, v1, shaded));
            r.texel_x.push_back(tx);
            r.texel_y.push_back(ty);
        }
    return r;
}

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
        const ScreenVertex* v = tris.at(i);
        int32_t x0 = screen_w, y0 = screen_h, x1 = 0, y1 = 0;
        for (int k = 0; k < tris.corners; ++k) {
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
                         [&](size_t i) { rasterise_polygon(tris.corners, tris.at(i)); });
}

// Our side of a case: the pass draws every triangle once; credited with the pixels given.
bench_timing::Side drov_side(const Case& c, const Triangles& tris, double written)
{
    set_state(c, bench().texture.data());
    return {[c, &tris] {
                set_state(c, bench().texture.data());
                for (size_t i = 0; i < tris.count(); ++i)
                    rasterise_polygon(tris.corners, tris.at(i));
                benchmark::ClobberMemory();
            },
            written};
}

// The primitives of a case: triangles, or squares with their texture squares.
struct Primitives {
    Rectangles rects;  // corners: the triangles or the squares' corners
    const Triangles& shapes() const { return rects.corners; }
};

Primitives make_primitives(const Case& c)
{
    Primitives p;
    if (c.part_w != 0)
        p.rects = make_parts(c.side, c.part_w, c.part_h, c.shaded);
    else if (c.rectangle_scale != 0)
        p.rects = make_rectangles(c.side, c.rectangle_scale, c.shaded, translucent(c.mode));
    else
        p.rects.corners = make_triangles(c.side, c.mode == smoothing ? 0.5 : 1.0, c.shaded);
    return p;
}

#if DROV_BENCH_SDL2
// SDL2's software renderer on a surface and texture of the layout's native format: opaque (no
// blending), average (alpha 128), additive; tinted by the same vertex colours when shaded. Squares go
// through SDL_RenderCopy, one call per square, tinted by the colour and alpha modulation; keyed parts
// through SDL_BlitScaled from a colour-keyed surface of the same format (the copy SDL_RenderCopy makes
// of a keyed surface, without the renderer's conversion of the texture to one with alpha).
struct SdlRig {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* texture_surface = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<SDL_Vertex> vertices;
    std::vector<SDL_Rect> from, to;  // squares
    bool keyed_parts = false;
    SDL_Surface* keyed_surface = nullptr;  // keyed parts: a keyed copy of the texture

    SdlRig(const Case& c, const Primitives& p, const uint16_t* texels)
    {
        const Uint32 format = c.layout == PixelLayout::rgb565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
        surface = SDL_CreateRGBSurfaceWithFormat(0, screen_w, screen_h, 16, format);
        renderer = SDL_CreateSoftwareRenderer(surface);
        texture_surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint16_t*>(texels), texture_side, texture_side,
                                                             16, texture_side * 2, format);
        texture = SDL_CreateTextureFromSurface(renderer, texture_surface);
        keyed_parts = c.mode == keyed && c.part_w != 0;
        SDL_SetTextureBlendMode(texture, c.mode == opaque     ? SDL_BLENDMODE_NONE
                                         : c.mode == additive ? SDL_BLENDMODE_ADD
                                                              : SDL_BLENDMODE_BLEND);
        const Uint8 alpha = c.mode == average ? 128 : 255;
        if (c.rectangle_scale != 0 || c.part_w != 0) {
            const ScreenVertex& s = p.shapes().vertices[0];
            SDL_SetTextureColorMod(texture, s.colour[vertex_red], s.colour[vertex_green], s.colour[vertex_blue]);
            SDL_SetTextureAlphaMod(texture, alpha);
            if (keyed_parts) {
                keyed_surface = SDL_ConvertSurface(texture_surface, texture_surface->format, 0);
                SDL_SetColorKey(keyed_surface, SDL_TRUE, 0x1234);
                if (c.shaded)
                    SDL_SetSurfaceColorMod(keyed_surface, s.colour[vertex_red], s.colour[vertex_green],
                                           s.colour[vertex_blue]);
            }
            for (size_t i = 0; i < p.shapes().count(); ++i) {
                const ScreenVertex* v = p.shapes().at(i);
                // Parts have their corners on the square's last pixels; squares one past them.
                const int32_t side = (v[1].x - v[0].x) / 4 + (c.part_w != 0 ? 1 : 0);
                const int32_t texel_height = c.part_w != 0 ? p.rects.texel_height : p.rects.texel_side;
                from.push_back(SDL_Rect{p.rects.texel_x[i], p.rects.texel_y[i], p.rects.texel_side, texel_height});
                to.push_back(SDL_Rect{v[0].x / 4, v[0].y / 4, side, side});
            }
            return;
        }
        for (const ScreenVertex& s : p.shapes().vertices) {
            SDL_Vertex v;
            v.position = SDL_FPoint{float(s.x / 4), float(s.y / 4)};
            v.color = SDL_Color{s.colour[vertex_red], s.colour[vertex_green], s.colour[vertex_blue], alpha};
            v.tex_coord = SDL_FPoint{float(s.u) / 65536.0f, float(s.v) / 65536.0f};
            vertices.push_back(v);
        }
    }
    ~SdlRig()
    {
        SDL_FreeSurface(keyed_surface);
        SDL_DestroyTexture(texture);
        SDL_FreeSurface(texture_surface);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    size_t count() const { return from.empty() ? vertices.size() / 3 : from.size(); }
    // Primitives first .. first + count - 1.
    bool draw(size_t first, size_t count)
    {
        if (keyed_parts) {
            for (size_t i = first; i < first + count; ++i)
                if (SDL_BlitScaled(keyed_surface, &from[i], surface, &to[i]) != 0)
                    return false;
            return true;
        }
        if (!from.empty()) {
            for (size_t i = first; i < first + count; ++i)
                if (SDL_RenderCopy(renderer, texture, &from[i], &to[i]) != 0)
                    return false;
            return SDL_RenderFlush(renderer) == 0;
        }
        return SDL_RenderGeometry(renderer, texture, &vertices[first * 3], int(count * 3), nullptr, 0) == 0 &&
               SDL_RenderFlush(renderer) == 0;
    }
};

double sdl_written(const Case& c, const Primitives& p)
{
    Case opaque_case = c;
    opaque_case.mode = opaque;  // every pixel reached is written
    SdlRig rig(opaque_case, p, bench().white.data());
    SDL_FillRect(rig.surface, nullptr, 0);
    return count_written(p.shapes(), static_cast<uint16_t*>(rig.surface->pixels), rig.surface->pitch / 2,
                         [&](size_t i) { rig.draw(i, 1); });
}
#endif

struct Row {
    Case c;
    double drov = 0;  // Mpixel/s
    double sdl = 0;   // Mpixel/s; 0: no SDL2 counterpart
    double ratio = 0;
    double pixel_share = 0;  // the pixels we write over the ones SDL2 writes
};

Row run_case(const Case& c)
{
    const Primitives p = make_primitives(c);
    const double written = drov_written(c, p.shapes());
    Row row{c};
#if DROV_BENCH_SDL2
    const bool comparable = !c.perspective && (c.mode == opaque || c.mode == average || c.mode == additive ||
                                               (c.mode == keyed && c.part_w != 0));
    if (comparable) {
        const double sdl_pixels = sdl_written(c, p);
        const bench_timing::Side ours = drov_side(c, p.shapes(), sdl_pixels);
        SdlRig rig(c, p, bench().texture.data());
        bool failed = false;
        const bench_timing::Side theirs{[&] { failed |= !rig.draw(0, rig.count()); }, sdl_pixels};
        const bench_timing::Comparison cmp = bench_timing::compare(ours, theirs);
        if (!failed) {
            row.drov = cmp.rate_a / 1e6, row.sdl = cmp.rate_b / 1e6, row.ratio = cmp.ratio;
            row.pixel_share = sdl_pixels > 0 ? written / sdl_pixels : 0.0;
            return row;
        }
        std::fprintf(stderr, "SDL2 failed: %s\n", SDL_GetError());
    }
#endif
    row.drov = bench_timing::measure(drov_side(c, p.shapes(), written)) / 1e6;
    return row;
}

std::string case_name(const Case& c)
{
    std::string name = std::string(mode_names[c.mode]) + (c.shaded ? " shaded" : " plain");
    if (c.part_w != 0)
        name += " " + std::to_string(c.part_w) + "x" + std::to_string(c.part_h);
    else if (c.rectangle_scale == 2)
        name += " 1:1";
    else if (c.rectangle_scale != 0)
        name += " x" + std::to_string(2 / c.rectangle_scale);
    return name;
}

void print_row(const Row& r)
{
    char ratio[32] = "-", share[32] = "-";
    if (r.sdl > 0) {
        std::snprintf(ratio, sizeof ratio, "%.2f", r.ratio);
        std::snprintf(share, sizeof share, "%.3f", r.pixel_share);
    }
    std::printf("%-22s %5d %7s %12.1f %12.1f %8s %8s\n", case_name(r.c).c_str(), r.c.side, layout_name(r.c.layout),
                r.drov, r.sdl > 0 ? r.sdl : 0.0, ratio, share);
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv)
{
    const bench_timing::CoreSpeed speed_at_start = bench_timing::core_speed();
    // Optional arguments: only cases whose name contains the first (for example "opaque plain"), only
    // primitives of the side given by the second (8 or 128; 0: any), only the layout given by the third
    // (5-5-5 or 5-6-5; profiling).
    const std::string only = argc > 1 ? argv[1] : "";
    const int32_t only_side = argc > 2 ? std::atoi(argv[2]) : 0;
    const std::string only_layout = argc > 3 ? argv[3] : "";
    const auto wanted = [&](const Case& c) {
        return case_name(c).find(only) != std::string::npos && (only_side == 0 || c.side == only_side) &&
               (only_layout.empty() || only_layout == layout_name(c.layout));
    };
    const int32_t sides[] = {8, 128};
    std::printf(
        "pixels per second of CPU time, both sides credited with the pixels SDL2 writes (alone: the\n"
        "ones it writes); medians of interleaved rounds; ratio: ours / SDL2 software renderer, the\n"
        "same per primitive; px: the pixels ours writes over SDL2's\n\n");
    std::printf("%-22s %5s %7s %12s %12s %8s %8s\n", "affine", "side", "layout", "Mpixel/s", "SDL2", "ratio", "px");
    std::vector<Row> rows;
    for (const PixelLayout layout : {PixelLayout::rgb555, PixelLayout::rgb565})
        for (int m = 0; m < 5; ++m)
            for (const bool shaded : {false, true})
                for (const int32_t side : sides) {
                    const Case c{layout, static_cast<Mode>(m), shaded, false, side};
                    if (!wanted(c))
                        continue;
                    rows.push_back(run_case(c));
                    print_row(rows.back());
                }
    std::printf("\n%-22s %5s %7s %12s %12s %8s %8s\n", "rectangles", "side", "layout", "Mpixel/s", "SDL_RenderCopy",
                "ratio", "px");
    const size_t first_rectangle = rows.size();
    // 1:1 and magnified twice (texels per pixel times 2: 2 and 1).
    for (const PixelLayout layout : {PixelLayout::rgb555, PixelLayout::rgb565})
        for (const Mode m : {opaque, average, additive})
            for (const bool shaded : {false, true})
                for (const int32_t scale : {2, 1})
                    for (const int32_t side : sides) {
                        const Case c{layout, m, shaded, false, side, scale};
                        if (!wanted(c))
                            continue;
                        rows.push_back(run_case(c));
                        print_row(rows.back());
                    }
    // Keyed texture parts magnified unevenly, as the HUD draws the radars' backgrounds.
    for (const PixelLayout layout : {PixelLayout::rgb555, PixelLayout::rgb565})
        for (const bool shaded : {false, true}) {
            const Case c{layout, keyed, shaded, false, 160, 0, 97, 63};
            if (!wanted(c))
                continue;
            rows.push_back(run_case(c));
            print_row(rows.back());
        }
    std::printf("\n%-22s %5s %7s %12s\n", "perspective", "side", "layout", "Mpixel/s");
    for (const PixelLayout layout : {PixelLayout::rgb555, PixelLayout::rgb565})
        for (int m = 0; m < 5; ++m)
            for (const bool shaded : {false, true}) {
                const Case c{layout, static_cast<Mode>(m), shaded, true, 128};  // small ones are always affine
                if (!wanted(c))
                    continue;
                const Row r = run_case(c);
                std::printf("%-22s %5d %7s %12.1f\n", case_name(c).c_str(), c.side, layout_name(layout), r.drov);
                std::fflush(stdout);
            }

    // The slowest ratio of each kind of row: triangles, rectangles.
    const Row* slowest[2] = {nullptr, nullptr};
    double shaded_opaque[2] = {0, 0};  // 5-5-5, 5-6-5
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const Row*& s = slowest[i >= first_rectangle ? 1 : 0];
        if (r.sdl > 0 && (!s || r.ratio < s->ratio))
            s = &r;
        if (i < first_rectangle && r.c.mode == opaque && r.c.shaded && r.c.side == 128)
            shaded_opaque[r.c.layout == PixelLayout::rgb565 ? 1 : 0] = r.drov;
    }
    std::printf("\n");
    const char* const kinds[2] = {"triangles", "rectangles"};
    for (int k = 0; k < 2; ++k) {
        if (slowest[k])
            std::printf("slowest ratio against SDL2: %.2f (%s, %s, %d, %s)\n", slowest[k]->ratio, kinds[k],
                        case_name(slowest[k]->c).c_str(), slowest[k]->c.side, layout_name(slowest[k]->c.layout));
        else
            std::printf("slowest ratio against SDL2: - (%s, no SDL2 comparison)\n", kinds[k]);
    }
    std::printf("shaded affine opaque: %.0f Mpx/s (5-5-5), %.0f Mpx/s (5-6-5)\n", shaded_opaque[0], shaded_opaque[1]);
    bench_timing::print_core_speed(speed_at_start);
    return 0;
}
