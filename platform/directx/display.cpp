// The display behind the DirectDraw primary surfaces: 16-bit frames converted and shown in a window or kept in memory.
#include "platform/directx/display.h"
#include "platform/directx/present_convert.h"
#include "platform/directx/present_pace.h"

#include <SDL.h>

#include <cstring>

#include "platform/win32/window.h"
#include "platform/win32/windowrecord.h"

namespace {
struct DisplayState {
    int frames_shown = 0;
    // Headless: the last frame shown, where it lies (the rows it was shown from, or copied to), or in
    // kept once the owner of those rows has asked for a copy.
    const uint16_t* shown = nullptr;
    int shown_stride = 0;
    std::vector<uint16_t> kept;
    std::vector<uint32_t> readable;  // headless: that frame converted, once something reads it
    bool readable_current = false;
    bool frame_555 = false;
    int frame_width = 0;
    int frame_height = 0;
    // Desktop: the streaming texture of the window shown last.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int texture_width = 0;
    int texture_height = 0;
};
DisplayState display_state;

SDL_Window* sdl_window_of(HWND window)
{
    return window_is_live(window) ? static_cast<SDL_Window*>(window->sdl_window) : nullptr;
}

// A 5-bit field widened to 8 bits by repeating its top bits.
constexpr uint32_t widen5(uint32_t v) { return (v << 3) | (v >> 2); }
constexpr uint32_t widen6(uint32_t v) { return (v << 2) | (v >> 4); }

SDL_Renderer* renderer_for(SDL_Window* window)
{
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    if (!renderer)
        renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer != display_state.renderer) {
        if (display_state.texture)
            SDL_DestroyTexture(display_state.texture);
        display_state.texture = nullptr;
        display_state.renderer = renderer;
    }
    return renderer;
}

SDL_Texture* texture_for(SDL_Renderer* renderer, int width, int height)
{
    if (display_state.texture && display_state.texture_width == width && display_state.texture_height == height)
        return display_state.texture;
    if (display_state.texture)
        SDL_DestroyTexture(display_state.texture);
    display_state.texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    display_state.texture_width = width;
    display_state.texture_height = height;
    return display_state.texture;
}

void convert(const uint16_t* source, int source_stride, int width, int height, uint32_t* out, int out_stride,
             bool layout_555)
{
    present_convert(source, source_stride, width, height, out, out_stride, layout_555);
}

// Rows of 16-bit pixels copied, rows strides apart.
void copy_rows(const uint16_t* source, int source_stride, int width, int height, uint16_t* to, int to_stride)
{
    for (int y = 0; y < height; ++y)
        std::memmove(to + static_cast<ptrdiff_t>(y) * to_stride, source + static_cast<ptrdiff_t>(y) * source_stride,
                     static_cast<size_t>(width) * 2);
}

// Converts straight into the window's streaming texture (copying the rows on to copy_to, when set),
// then scales it with the aspect kept.
void show_in_window(SDL_Window* window, const uint16_t* source, int source_stride, int width, int height,
                    bool layout_555, uint16_t* copy_to, int copy_stride)
{
    SDL_Renderer* const renderer = renderer_for(window);
    SDL_Texture* const texture = renderer ? texture_for(renderer, width, height) : nullptr;
    if (!texture) {
        if (copy_to)
            copy_rows(source, source_stride, width, height, copy_to, copy_stride);
        return;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
        if (copy_to)
            copy_rows(source, source_stride, width, height, copy_to, copy_stride);
        return;
    }
    if (copy_to)
        present_convert_and_copy(source, source_stride, width, height, static_cast<uint32_t*>(pixels), pitch / 4,
                                 copy_to, copy_stride, layout_555);
    else
        convert(source, source_stride, width, height, static_cast<uint32_t*>(pixels), pitch / 4, layout_555);
    SDL_UnlockTexture(texture);
    SDL_RenderSetLogicalSize(renderer, width, height);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    // A page is shown at the display's refresh, as a flip that waits for it is: drawn free, a frame
    // takes a millisecond or two and the flight's time (at least 10 ms a frame) would run ahead.
    SDL_DisplayMode mode{};
    present_pace_wait(SDL_GetWindowDisplayMode(window, &mode) == 0 ? mode.refresh_rate : 0);
    SDL_RenderPresent(renderer);
}

// The expansion of every field is a sum of a part from the pixel's low byte and a part from its
// high byte (the fields' bits do not overlap after widening), so two 256-entry tables convert a
// pixel with two look-ups.
struct ConversionTables {
    uint32_t low[256];
    uint32_t high[256];
};

ConversionTables make_tables(bool layout_555)
{
    ConversionTables tables{};
    const auto expand = [layout_555](uint32_t p) {
        if (layout_555)
            return (widen5((p >> 10) & 31) << 16) | (widen5((p >> 5) & 31) << 8) | widen5(p & 31);
        return (widen5(p >> 11) << 16) | (widen6((p >> 5) & 63) << 8) | widen5(p & 31);
    };
    for (uint32_t b = 0; b < 256; ++b) {
        tables.low[b] = expand(b);
        tables.high[b] = expand(b << 8);
    }
    return tables;
}

void convert_with(const ConversionTables& tables, const uint16_t* source, int source_stride, int width, int height,
                  uint32_t* out, int out_stride)
{
    for (int y = 0; y < height; ++y) {
        const uint16_t* const row = source + static_cast<ptrdiff_t>(y) * source_stride;
        uint32_t* const to = out + static_cast<ptrdiff_t>(y) * out_stride;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            to[x] = tables.low[p & 0xff] + tables.high[p >> 8];
        }
    }
}
}  // namespace

void convert_555_to_xrgb(const uint16_t* source, int source_stride, int width, int height, uint32_t* out,
                         int out_stride)
{
    static const ConversionTables tables = make_tables(true);
    convert_with(tables, source, source_stride, width, height, out, out_stride);
}

void convert_565_to_xrgb(const uint16_t* source, int source_stride, int width, int height, uint32_t* out,
                         int out_stride)
{
    static const ConversionTables tables = make_tables(false);
    convert_with(tables, source, source_stride, width, height, out, out_stride);
}

void display_show(HWND window, bool full_screen, const uint16_t* source, int source_stride, int width, int height,
                  bool layout_555, uint16_t* copy_to, int copy_stride)
{
    if (width <= 0 || height <= 0)
        return;
    ++display_state.frames_shown;
    SDL_Window* const sdl_window = sdl_window_of(window);
    if (sdl_window) {
        display_state.shown = nullptr;
        show_in_window(sdl_window, source, source_stride, width, height, layout_555, copy_to, copy_stride);
        return;
    }
    // Without a window the frame is only noted where it lies: display_read converts it from there if
    // anything asks.
    if (copy_to)
        copy_rows(source, source_stride, width, height, copy_to, copy_stride);
    display_state.shown = copy_to ? copy_to : source;
    display_state.shown_stride = copy_to ? copy_stride : source_stride;
    display_state.frame_width = width;
    display_state.frame_height = height;
    display_state.frame_555 = layout_555;
    display_state.readable_current = false;
}

void display_keep_shown_from(const uint16_t* begin, size_t count)
{
    const uint16_t* const shown = display_state.shown;
    // Compared as addresses: the rows may lie in any memory.
    const auto at = reinterpret_cast<uintptr_t>(shown);
    const auto first = reinterpret_cast<uintptr_t>(begin);
    if (!shown || shown == display_state.kept.data() || at < first || at >= first + count * sizeof(uint16_t))
        return;
    const int width = display_state.frame_width;
    std::vector<uint16_t> kept(static_cast<size_t>(width) * static_cast<size_t>(display_state.frame_height));
    copy_rows(display_state.shown, display_state.shown_stride, width, display_state.frame_height, kept.data(), width);
    display_state.kept = std::move(kept);
    display_state.shown = display_state.kept.data();
    display_state.shown_stride = width;
}

void display_set_full_screen(HWND window, bool on, int mode_width, int mode_height)
{
    SDL_Window* const sdl_window = sdl_window_of(window);
    if (!sdl_window)
        return;
    SDL_SetWindowFullscreen(sdl_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void display_desktop_size(int* width, int* height)
{
    *width = GetSystemMetrics(SM_CXSCREEN);
    *height = GetSystemMetrics(SM_CYSCREEN);
}

bool display_client_rect(HWND window, RECT* rect)
{
    RECT client;
    POINT origin{0, 0};
    if (!GetClientRect(window, &client) || !ClientToScreen(window, &origin))
        return false;
    *rect = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    return true;
}

bool display_read(std::vector<uint32_t>* pixels, int* width, int* height)
{
    if (display_state.renderer) {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(display_state.renderer, &w, &h) != 0 || w <= 0 || h <= 0)
            return false;
        pixels->resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        // The back buffer is undefined after a present: draw the shown frame again and read that.
        SDL_RenderClear(display_state.renderer);
        if (display_state.texture)
            SDL_RenderCopy(display_state.renderer, display_state.texture, nullptr, nullptr);
        if (SDL_RenderReadPixels(display_state.renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels->data(), w * 4) != 0)
            return false;
        *width = w;
        *height = h;
        return true;
    }
    if (display_state.frames_shown == 0 || !display_state.shown)
        return false;
    if (!display_state.readable_current) {
        const int w = display_state.frame_width;
        display_state.readable.resize(static_cast<size_t>(w) * static_cast<size_t>(display_state.frame_height));
        convert(display_state.shown, display_state.shown_stride, w, display_state.frame_height,
                display_state.readable.data(), w, display_state.frame_555);
        display_state.readable_current = true;
    }
    *pixels = display_state.readable;
    *width = display_state.frame_width;
    *height = display_state.frame_height;
    return true;
}

int display_frames_shown() { return display_state.frames_shown; }
