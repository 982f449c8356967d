// What a window's present pays on top of a headless one: the headless display only copies a frame
// into its primary; a window (platform/directx/display.cpp) locks its streaming texture, converts the
// frame from 16 to 32 bits into it, unlocks it, clears the renderer, copies the texture and presents.
// The benchmarks that run headless add this time to their frames for the line a window would see.
// With SDL2 at hand the whole sequence runs on SDL's software renderer drawing into a surface of the
// frame's size (a window's renderer would hand the last copy to the screen instead, which no headless
// run can time); without it, the conversion alone.
#pragma once

#include <cstdint>
#include <vector>

#if defined(DROV_BENCH_SDL2)
#include <SDL.h>
#endif

#include "bench/bench_timing.h"
#include "platform/directx/present_convert.h"

namespace bench_window {

// Milliseconds of a window's present of one frame of the size in the layout (median of rounds), on
// the monotonic clock as the frames it is added to.
inline double present_ms(int width, int height, bool layout_555)
{
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint16_t> frame(pixels);
    for (size_t i = 0; i < pixels; ++i)
        frame[i] = static_cast<uint16_t>(i * 37);
    std::vector<uint32_t> converted(pixels);
    bench_timing::Side present{
        [&] { present_convert(frame.data(), width, width, height, converted.data(), width, layout_555); }, 1.0};
#if defined(DROV_BENCH_SDL2)
    SDL_Surface* const target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* const renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    SDL_Texture* const texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height)
                 : nullptr;
    if (texture)
        present.pass = [&] {
            void* locked = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(texture, nullptr, &locked, &pitch) != 0)
                return;
            present_convert(frame.data(), width, width, height, static_cast<uint32_t*>(locked), pitch / 4, layout_555);
            SDL_UnlockTexture(texture);
            SDL_RenderSetLogicalSize(renderer, width, height);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
        };
#endif
    const double frames_per_second = bench_timing::measure(present, 5, 0.05, bench_timing::monotonic_seconds);
#if defined(DROV_BENCH_SDL2)
    if (texture)
        SDL_DestroyTexture(texture);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (target)
        SDL_FreeSurface(target);
#endif
    return frames_per_second > 0 ? 1000.0 / frames_per_second : 0.0;
}

}  // namespace bench_window
