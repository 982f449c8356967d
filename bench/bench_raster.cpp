// Rasteriser throughput: megapixels and triangles per second for every span mode, shaded or not,
// affine and perspective, both layouts, small and large triangles; against SDL2's software renderer
// drawing the same textured triangles into a 16-bit surface, and a memset ceiling.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#if DROV_BENCH_SDL2
#include <SDL2/SDL.h>
#endif

#include "raster/rasterise_polygon.h"

namespace {

constexpr int32_t screen_w = 1024, screen_h = 768;

struct Bench {
    std::vector<uint16_t> target = std::vector<uint16_t>(size_t(screen_w) * screen_h, 0);
    std::vector<uint16_t> texture = std::vector<uint16_t>(256 * 256);
    std::map<std::string, double> pixel_rates;  // name -> pixels per second
    Bench()
    {
        std::mt19937 rng(3);
        for (uint16_t& t : texture) t = static_cast<uint16_t>(rng() | (rng() % 8 ? 0x8000 : 0) | 0x20);
    }
};
Bench& bench()
{
    static Bench b;
    return b;
}

enum Mode { opaque, keyed, smoothing, average, additive };
const char* const mode_names[] = {"opaque", "keyed", "smoothing", "average", "additive"};

// A tiling of the screen into right triangles of the given side; texture scale: texels per pixel.
struct Triangles {
    std::vector<ScreenVertex> vertices;  // 3 per triangle
    double pixels = 0;                   // pixels covered by one pass
    size_t count() const { return vertices.size() / 3; }
};

// The texture runs at a slant across every tile (about 14 degrees), so no pair of triangles is a
// plain rectangle copy.
Triangles make_triangles(int32_t side, double texels_per_pixel, bool shaded)
{
    Triangles t;
    const double scale = texels_per_pixel * 65536.0 / 256.0;
    const auto tex_u = [&](int32_t dx, int32_t dy) { return static_cast<int32_t>((dx * 0.97 + dy * 0.24) * scale); };
    const auto tex_v = [&](int32_t dx, int32_t dy) {
        return 0x4000 + static_cast<int32_t>((dy * 0.97 - dx * 0.24) * scale);  // within 0..1 for SDL
    };
    for (int32_t y = 0; y + side <= screen_h; y += side) {
        for (int32_t x = 0; x + side <= screen_w; x += side) {
            auto vertex = [&](int32_t px, int32_t py) {
                const int32_t u = tex_u(px - x, py - y), v = tex_v(px - x, py - y);
                ScreenVertex s{};
                s.x = px * 4, s.y = py * 4;
                s.depth = 200 + (py - y) * 300 / side;  // depth spread: perspective where allowed
                s.u = u, s.v = v;
                s.colour[0] = shaded ? 100 : 255, s.colour[1] = shaded ? 180 : 255, s.colour[2] = shaded ? 230 : 255;
                s.colour[3] = 255;
                s.flags = shaded ? 2u : 0u;
                t.vertices.push_back(s);
            };
            vertex(x, y), vertex(x + side, y), vertex(x + side, y + side);
            vertex(x, y), vertex(x + side, y + side), vertex(x, y + side);
            t.pixels += double(side) * side;
        }
    }
    return t;
}

void set_state(PixelLayout layout, Mode mode, bool perspective, bool shaded)
{
    Bench& b = bench();
    raster_reset();
    raster_set_target_lock(reinterpret_cast<uint8_t*>(b.target.data()), screen_w * 2, screen_w, screen_h, layout);
    raster_set_texture(b.texture.data(), 256, 256);
    raster_set_texture_switches(shaded, mode == smoothing);
    SpanModeWords words;
    words.span_translucent = mode == average || mode == additive;
    words.span_additive = mode == additive;
    words.span_keyed = mode == keyed;
    raster_set_span_words(words);
    raster_set_renderer_features(perspective ? 0x84F1u : 0x84E1u);
}

void record(benchmark::State& state, const std::string& key, double pixels_per_iteration,
            std::chrono::steady_clock::duration elapsed, size_t triangles_per_iteration)
{
    const double seconds = std::chrono::duration<double>(elapsed).count();
    const double iterations = static_cast<double>(state.iterations());
    if (seconds > 0) bench().pixel_rates[key] = pixels_per_iteration * iterations / seconds;
    state.counters["Mpixel/s"] =
        benchmark::Counter(pixels_per_iteration * iterations / 1e6, benchmark::Counter::kIsRate);
    state.counters["triangles/s"] =
        benchmark::Counter(double(triangles_per_iteration) * iterations, benchmark::Counter::kIsRate);
}

std::string key_of(const char* who, PixelLayout layout, Mode mode, bool shaded, bool perspective, int32_t side)
{
    return std::string(who) + "/" + (layout == PixelLayout::rgb565 ? "565" : "555") + "/" + mode_names[mode] +
           (shaded ? "/shaded" : "/plain") + (perspective ? "/perspective" : "/affine") + "/" + std::to_string(side);
}

// args: layout (0 555, 1 565), mode, shaded, perspective, triangle side
void BM_Rasterise(benchmark::State& state)
{
    const PixelLayout layout = state.range(0) ? PixelLayout::rgb565 : PixelLayout::rgb555;
    const Mode mode = static_cast<Mode>(state.range(1));
    const bool shaded = state.range(2) != 0, perspective = state.range(3) != 0;
    const int32_t side = static_cast<int32_t>(state.range(4));
    const Triangles tris = make_triangles(side, mode == smoothing ? 0.5 : 1.0, shaded);
    set_state(layout, mode, perspective, shaded);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (size_t i = 0; i < tris.count(); ++i) rasterise_polygon(3, &tris.vertices[i * 3]);
        benchmark::ClobberMemory();
    }
    record(state, key_of("drov", layout, mode, shaded, perspective, side), tris.pixels,
           std::chrono::steady_clock::now() - start, tris.count());
}

void rasterise_args(benchmark::internal::Benchmark* b)
{
    for (int layout : {0, 1})
        for (int mode = 0; mode < 5; ++mode)
            for (int shaded : {0, 1})
                for (int side : {8, 128}) {
                    b->Args({layout, mode, shaded, 0, side});
                    if (side >= 64) b->Args({layout, mode, shaded, 1, side});  // small ones are always affine
                }
}
BENCHMARK(BM_Rasterise)->Apply(rasterise_args)->MinTime(0.05);

// The ceiling: filling the whole target with memset.
void BM_Memset(benchmark::State& state)
{
    Bench& b = bench();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::memset(b.target.data(), state.iterations() & 0xFF, b.target.size() * 2);
        benchmark::ClobberMemory();
    }
    record(state, "memset", double(b.target.size()), std::chrono::steady_clock::now() - start, 0);
}
BENCHMARK(BM_Memset)->MinTime(0.05);

#if DROV_BENCH_SDL2
// SDL2's software renderer drawing the same triangles: opaque (no blending), average (alpha 128),
// additive, each plain or tinted by the same vertex colours.
void BM_SDL2(benchmark::State& state)
{
    const bool l565 = state.range(0) != 0;
    const Mode mode = static_cast<Mode>(state.range(1));
    const bool shaded = state.range(2) != 0;
    const int32_t side = static_cast<int32_t>(state.range(3));
    const Uint32 format = l565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_ARGB1555;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, screen_w, screen_h, 16, format);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_Surface* tex_surface = SDL_CreateRGBSurfaceWithFormatFrom(bench().texture.data(), 256, 256, 16, 512, format);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, tex_surface);
    SDL_SetTextureBlendMode(texture, mode == opaque ? SDL_BLENDMODE_NONE
                                     : mode == additive ? SDL_BLENDMODE_ADD
                                                        : SDL_BLENDMODE_BLEND);
    const Triangles tris = make_triangles(side, 1.0, shaded);
    std::vector<SDL_Vertex> vertices;
    for (const ScreenVertex& s : tris.vertices) {
        SDL_Vertex v;
        v.position = SDL_FPoint{float(s.x / 4), float(s.y / 4)};
        v.color = SDL_Color{s.colour[2], s.colour[1], s.colour[0], Uint8(mode == average ? 128 : 255)};
        v.tex_coord = SDL_FPoint{float(s.u) / 65536.0f, float(s.v) / 65536.0f};
        vertices.push_back(v);
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (SDL_RenderGeometry(renderer, texture, vertices.data(), int(vertices.size()), nullptr, 0) != 0 ||
            SDL_RenderFlush(renderer) != 0) {
            state.SkipWithError(SDL_GetError());
            break;
        }
    }
    if (state.error_occurred()) return;
    record(state, key_of("sdl2", l565 ? PixelLayout::rgb565 : PixelLayout::rgb555, mode, shaded, false, side),
           tris.pixels, std::chrono::steady_clock::now() - start, tris.count());
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(tex_surface);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

void sdl_args(benchmark::internal::Benchmark* b)
{
    for (int layout : {0, 1})
        for (int mode : {int(opaque), int(average), int(additive)})
            for (int shaded : {0, 1})
                for (int side : {8, 128}) b->Args({layout, mode, shaded, side});
}
BENCHMARK(BM_SDL2)->Apply(sdl_args)->MinTime(0.05);
#endif

void print_ratios()
{
    const auto& rates = bench().pixel_rates;
    const auto memset_rate = rates.find("memset");
    std::printf("\n%-52s %12s %10s %10s\n", "rasteriser (affine unless named)", "Mpixel/s", "vs SDL2", "of memset");
    for (const auto& [key, rate] : rates) {
        if (key.rfind("drov/", 0) != 0) continue;
        std::string sdl_key = "sdl2/" + key.substr(5);
        const size_t p = sdl_key.find("/perspective");
        if (p != std::string::npos) sdl_key.replace(p, 12, "/affine");
        const auto sdl = rates.find(sdl_key);
        char vs[32] = "-";
        if (sdl != rates.end() && sdl->second > 0) std::snprintf(vs, sizeof vs, "%.2fx", rate / sdl->second);
        char ceiling[32] = "-";
        if (memset_rate != rates.end()) std::snprintf(ceiling, sizeof ceiling, "%.1f%%", 100.0 * rate / memset_rate->second);
        std::printf("%-52s %12.1f %10s %10s\n", key.c_str(), rate / 1e6, vs, ceiling);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_ratios();
    return 0;
}
