// Painting: device contexts, bitmaps and DIB sections, stock objects, palettes and blits into window images.
#include "platform/win32/gdi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/win32/window.h"
#include "platform/win32/window_backend.h"
#include "platform/win32/windowrecord.h"

// Draws in software over two lists that own the contexts and the created objects, with the
// records' plain addresses as handles. A window context comes from BeginPaint or GetDC, and a
// memory context gets its bitmap through SelectObject. StretchBlt then copies pixel by pixel from
// that bitmap into the window's image or another bitmap, with colours passing between as
// 0x00RRGGBB. Nothing reaches the screen until EndPaint or ReleaseDC presents the window and frees
// the context.
enum class GdiKind { bitmap, brush, palette };

struct GdiObjectRecord {
    GdiKind kind = GdiKind::bitmap;
    bool stock = false;
    // Bitmaps: DIB pixels of 8, 16 (5-5-5) or 32 bits, each row padded to 4 bytes.
    int width = 0;
    int height = 0;
    // Tells whether the first row in memory is the top one; row_of() hides the difference from the
    // drawing code.
    bool top_down = true;
    int bits = 32;
    std::vector<uint8_t> pixels;
    // Palettes keep their entries here as well, filled in by CreatePalette.
    uint32_t colours[256] = {};  // 8-bit colour table, 0x00RRGGBB
    // Brushes: the colour.
    uint32_t colour = 0;
};

// The context owns none of what it points to; DeleteObject clears the bitmap and palette pointers
// when their object goes.
struct DeviceContextRecord {
    HWND window = nullptr;  // a window's client area, or none for a memory or screen context
    bool memory = false;
    HGDIOBJ bitmap = nullptr;
    HPALETTE palette = nullptr;
};

namespace {
struct GdiState {
    std::vector<std::unique_ptr<DeviceContextRecord>> contexts;
    std::vector<std::unique_ptr<GdiObjectRecord>> objects;
    // Kept outside the owned objects, so their addresses stay fixed and DeleteObject leaves them
    // alone.
    GdiObjectRecord stock_brushes[5];
    bool stock_ready = false;
};
GdiState gdi;

HDC new_context(HWND window, bool memory)
{
    auto context = std::make_unique<DeviceContextRecord>();
    context->window = window;
    context->memory = memory;
    gdi.contexts.push_back(std::move(context));
    return gdi.contexts.back().get();
}

// Only compares addresses and never reads through dc, so it can be asked about a context that has
// already been freed.
bool known_context(HDC dc)
{
    return std::any_of(gdi.contexts.begin(), gdi.contexts.end(),
                       [dc](const auto& context) { return context.get() == dc; });
}

void free_context(HDC dc)
{
    auto& contexts = gdi.contexts;
    contexts.erase(
        std::remove_if(contexts.begin(), contexts.end(), [dc](const auto& context) { return context.get() == dc; }),
        contexts.end());
}

GdiObjectRecord* new_object(GdiKind kind)
{
    auto object = std::make_unique<GdiObjectRecord>();
    object->kind = kind;
    gdi.objects.push_back(std::move(object));
    return gdi.objects.back().get();
}

// Rounds up to a multiple of four: 3 pixels of 16 bits take 6 bytes and are stored in 8.
int row_bytes(const GdiObjectRecord* bitmap) { return ((bitmap->width * bitmap->bits / 8) + 3) & ~3; }

uint8_t* row_of(GdiObjectRecord* bitmap, int y)
{
    // In a bottom-up bitmap of height 4, the top row (y = 0) is stored last, as row 3.
    const int stored_row = bitmap->top_down ? y : bitmap->height - 1 - y;
    return bitmap->pixels.data() + static_cast<size_t>(stored_row) * row_bytes(bitmap);
}

// Repeats the top bits at the bottom so that the full range is reached: 31 becomes 255, where a
// plain shift would stop at 248, and 16 becomes 132.
uint32_t expand5(uint32_t value) { return (value << 3) | (value >> 2); }

// Does no bounds check; StretchBlt skips source positions outside the bitmap before it calls this.
uint32_t read_pixel(GdiObjectRecord* bitmap, int x, int y)
{
    const uint8_t* const row = row_of(bitmap, y);
    switch (bitmap->bits) {
    case 8: return bitmap->colours[row[x]];
    case 16: {
        const uint32_t value = row[x * 2] | (row[x * 2 + 1] << 8);
        return expand5((value >> 10) & 31) << 16 | expand5((value >> 5) & 31) << 8 | expand5(value & 31);
    }
    default: {
        // The bytes are blue, green, red and one that is ignored.
        const uint8_t* const p = row + x * 4;
        return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
    }
    }
}

void write_pixel(GdiObjectRecord* bitmap, int x, int y, uint32_t colour)
{
    uint8_t* const row = row_of(bitmap, y);
    switch (bitmap->bits) {
    case 16: {
        // Keeps the top five bits of each channel: 0xFF8040 gives 31, 16 and 8, stored as 0x7E08.
        // The low bits are lost.
        const uint32_t value = ((colour >> 19) & 31) << 10 | ((colour >> 11) & 31) << 5 | ((colour >> 3) & 31);
        row[x * 2] = static_cast<uint8_t>(value);
        row[x * 2 + 1] = static_cast<uint8_t>(value >> 8);
        break;
    }
    case 32: {
        uint8_t* const p = row + x * 4;
        p[0] = static_cast<uint8_t>(colour);
        p[1] = static_cast<uint8_t>(colour >> 8);
        p[2] = static_cast<uint8_t>(colour >> 16);
        p[3] = 0;
        break;
    }
    default: break;  // 8-bit targets are not drawn into
    }
}

// A bitmap of the header's size and depth; none for an unsupported header.
GdiObjectRecord* make_bitmap(const BITMAPINFOHEADER* header)
{
    // A negative height is valid and means top-down rows. INT32_MIN is refused because it has no
    // positive counterpart for std::abs.
    if (!header || header->biWidth <= 0 || header->biHeight == 0 || header->biHeight == INT32_MIN)
        return nullptr;
    if (header->biBitCount != 8 && header->biBitCount != 16 && header->biBitCount != 32)
        return nullptr;
    // The size limit also keeps the int arithmetic of row_bytes() in range: 16384 pixels of 32
    // bits are 524288 bits.
    if (header->biCompression != BI_RGB || header->biWidth > 16384 || std::abs(header->biHeight) > 16384)
        return nullptr;
    // Made only after the checks, so a refused header leaves no object behind in the list.
    GdiObjectRecord* const bitmap = new_object(GdiKind::bitmap);
    bitmap->width = header->biWidth;
    bitmap->height = std::abs(header->biHeight);
    bitmap->top_down = header->biHeight < 0;
    bitmap->bits = header->biBitCount;
    // Starts out black, and the vector must not be resized afterwards, since CreateDIBSection
    // gives its address to the caller.
    bitmap->pixels.assign(static_cast<size_t>(row_bytes(bitmap)) * bitmap->height, 0);
    return bitmap;
}

// Where a context draws: a window's client image or a memory context's 16/32-bit bitmap.
struct Target {
    uint32_t* window_pixels = nullptr;
    GdiObjectRecord* bitmap = nullptr;
    int width = 0;
    int height = 0;
};

Target target_of(HDC dc)
{
    Target target;
    if (!known_context(dc))
        return target;
    if (dc->window) {
        // The context does not keep its window alive, so the window is checked again at each use.
        if (!IsWindow(dc->window) || dc->window->pixels.empty())
            return target;
        target.window_pixels = dc->window->pixels.data();
        // This is also the row length that put() uses to find a pixel in the window's image.
        target.width = window_width(dc->window);
        target.height = window_height(dc->window);
    } else if (dc->memory && dc->bitmap && dc->bitmap->kind == GdiKind::bitmap) {
        target.bitmap = dc->bitmap;
        target.width = dc->bitmap->width;
        target.height = dc->bitmap->height;
    }
    return target;
}

void put(Target& target, int x, int y, uint32_t colour)
{
    // Clips a blit that hangs over an edge. A target left at size 0 by target_of() drops every
    // pixel here.
    if (x < 0 || y < 0 || x >= target.width || y >= target.height)
        return;
    if (target.window_pixels)
        target.window_pixels[static_cast<size_t>(y) * target.width + x] = colour;
    else if (target.bitmap)
        write_pixel(target.bitmap, x, y, colour);
}

void present(HDC dc)
{
    if (!known_context(dc) || !dc->window)
        return;
    if (IsWindow(dc->window))
        window_present_on_screen(dc->window);
}

// The system palette: a 6-6-6 colour cube followed by a grey ramp.
PALETTEENTRY system_palette_entry(UINT index)
{
    PALETTEENTRY entry = {};
    // 216 is 6 x 6 x 6, and steps of 51 run from 0 to 255. Index 100 splits into 2, 4 and 4,
    // giving red 102, green 204 and blue 204.
    if (index < 216) {
        entry.peRed = static_cast<BYTE>((index / 36) * 51);
        entry.peGreen = static_cast<BYTE>(((index / 6) % 6) * 51);
        entry.peBlue = static_cast<BYTE>((index % 6) * 51);
    } else {
        // The 40 remaining entries make 39 steps: 216 is black, 217 is grey 6 and 255 is white.
        const BYTE grey = static_cast<BYTE>((index - 216) * 255 / 39);
        entry.peRed = entry.peGreen = entry.peBlue = grey;
    }
    return entry;
}
}  // namespace

// Null, or an object that is not a brush, gives 0, which is black.
uint32_t gdi_brush_colour(HBRUSH brush) { return brush && brush->kind == GdiKind::brush ? brush->colour : 0; }

HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
    if (!IsWindow(window))
        return nullptr;
    HDC const dc = new_context(window, false);
    BOOL erased = TRUE;
    if (window->erase_pending) {
        // Cleared before the message goes out, so a BeginPaint inside the handler does not send it
        // a second time.
        window->erase_pending = false;
        erased = SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    }
    window->invalid = false;
    if (paint) {
        paint->hdc = dc;
        paint->fErase = erased;
        GetClientRect(window, &paint->rcPaint);
    }
    return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint)
{
    // The window argument is ignored, as the context knows its own. A second call with the same
    // paint finds the context gone and returns FALSE.
    if (!paint || !known_context(paint->hdc))
        return FALSE;
    present(paint->hdc);
    free_context(paint->hdc);
    return TRUE;
}

// For a null or dead window the context has nothing to draw into, so blits to it change no pixel.
HDC GetDC(HWND window) { return new_context(IsWindow(window) ? window : nullptr, false); }

int ReleaseDC(HWND, HDC dc)
{
    if (!known_context(dc))
        return 0;
    present(dc);
    free_context(dc);
    return 1;
}

HDC CreateDCA(const char*, const char*, const char*, const void*) { return new_context(nullptr, false); }

HDC CreateCompatibleDC(HDC) { return new_context(nullptr, true); }

BOOL DeleteDC(HDC dc)
{
    if (!known_context(dc))
        return FALSE;
    // Unlike ReleaseDC, this does not present the window first.
    free_context(dc);
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    if (!known_context(dc) || !object)
        return nullptr;
    if (object->kind == GdiKind::bitmap) {
        HGDIOBJ const previous = dc->bitmap;
        dc->bitmap = object;
        // A new context has no default bitmap, so the first selection returns the object itself;
        // null is left to mean failure.
        return previous ? previous : object;
    }
    // Other kinds of object leave the context unchanged; the white brush gives callers a handle
    // they can select back later.
    return GetStockObject(WHITE_BRUSH);
}

BOOL DeleteObject(HGDIOBJ object)
{
    if (!object || object->stock)
        return object ? TRUE : FALSE;
    // Contexts hold plain pointers, so they are cleared before the object is destroyed; a later
    // blit then finds no bitmap instead of freed memory.
    for (auto& context : gdi.contexts) {
        if (context->bitmap == object)
            context->bitmap = nullptr;
        if (context->palette == object)
            context->palette = nullptr;
    }
    auto& objects = gdi.objects;
    const auto found =
        std::find_if(objects.begin(), objects.end(), [object](const auto& owned) { return owned.get() == object; });
    if (found == objects.end())
        return FALSE;
    objects.erase(found);
    return TRUE;
}

HGDIOBJ GetStockObject(int index)
{
    if (!gdi.stock_ready) {
        const uint32_t colours[5] = {0xffffff, 0xc0c0c0, 0x808080, 0x404040, 0x000000};
        for (int i = 0; i < 5; ++i) {
            gdi.stock_brushes[i].kind = GdiKind::brush;
            gdi.stock_brushes[i].stock = true;
            gdi.stock_brushes[i].colour = colours[i];
        }
        gdi.stock_ready = true;
    }
    if (index < 0 || index > BLACK_BRUSH)
        return nullptr;
    return &gdi.stock_brushes[index];
}

HBITMAP CreateDIBitmap(HDC, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO*, UINT)
{
    if (!header || header->biBitCount == 8)
        return nullptr;
    GdiObjectRecord* const bitmap = make_bitmap(header);
    // Copies as many bytes as the bitmap holds, so the caller's rows must be padded to 4 bytes
    // too: 16 bytes for 3 x 2 pixels of 16 bits.
    if (bitmap && (init & CBM_INIT) && bits)
        std::memcpy(bitmap->pixels.data(), bits, bitmap->pixels.size());
    return bitmap;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, void*, DWORD)
{
    // Cleared first, so that the caller is left with null on each failure below.
    if (bits)
        *bits = nullptr;
    if (!info)
        return nullptr;
    GdiObjectRecord* const bitmap = make_bitmap(&info->bmiHeader);
    if (!bitmap)
        return nullptr;
    if (bitmap->bits == 8) {
        // A biClrUsed of 0 stands for a full table, and larger counts are cut to the 256 entries
        // of colours. Entries past the count stay black.
        const DWORD used = info->bmiHeader.biClrUsed ? std::min<DWORD>(info->bmiHeader.biClrUsed, 256) : 256;
        for (DWORD i = 0; i < used; ++i) {
            const RGBQUAD& quad = info->bmiColors[i];
            bitmap->colours[i] =
                static_cast<uint32_t>(quad.rgbRed) << 16 | static_cast<uint32_t>(quad.rgbGreen) << 8 | quad.rgbBlue;
        }
    }
    // The caller draws straight into the bitmap's own storage, so this pointer is good only until
    // DeleteObject.
    if (bits)
        *bits = bitmap->pixels.data();
    return bitmap;
}

BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int source_x, int source_y, DWORD rop)
{
    return StretchBlt(target, x, y, width, height, source, source_x, source_y, width, height, rop);
}

BOOL StretchBlt(HDC target, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                int source_width, int source_height, DWORD)
{
    // Reading is done from the selected bitmap only; a window's own pixels are never a source.
    if (!known_context(target) || !known_context(source) || !source->bitmap)
        return FALSE;
    if (width <= 0 || height <= 0 || source_width <= 0 || source_height <= 0)
        return FALSE;
    GdiObjectRecord* const bitmap = source->bitmap;
    // With nothing to draw into, the target has size 0 and the call still returns TRUE.
    Target out = target_of(target);
    for (int row = 0; row < height; ++row) {
        // Takes the nearest source row at or above: 2 source rows stretched over 4 are read as 0,
        // 0, 1, 1. The product is 64 bits wide because two large ints could overflow.
        const int sy = source_y + static_cast<int>(static_cast<int64_t>(row) * source_height / height);
        if (sy < 0 || sy >= bitmap->height)
            continue;
        for (int column = 0; column < width; ++column) {
            const int sx = source_x + static_cast<int>(static_cast<int64_t>(column) * source_width / width);
            if (sx < 0 || sx >= bitmap->width)
                continue;
            put(out, x + column, y + row, read_pixel(bitmap, sx, sy));
        }
    }
    return TRUE;
}

UINT GetSystemPaletteEntries(HDC, UINT start, UINT count, PALETTEENTRY* entries)
{
    if (!entries)
        return 256;
    UINT copied = 0;
    // Stops at the end of the palette: start 250 with count 10 copies 6 entries, and a start of
    // 256 or more copies none.
    for (UINT index = start; index < 256 && copied < count; ++index, ++copied)
        entries[copied] = system_palette_entry(index);
    return copied;
}

HPALETTE CreatePalette(const LOGPALETTE* palette)
{
    // More than 256 entries would run past the colours array.
    if (!palette || palette->palNumEntries == 0 || palette->palNumEntries > 256)
        return nullptr;
    GdiObjectRecord* const object = new_object(GdiKind::palette);
    for (WORD i = 0; i < palette->palNumEntries; ++i) {
        const PALETTEENTRY& entry = palette->palPalEntry[i];
        object->colours[i] =
            static_cast<uint32_t>(entry.peRed) << 16 | static_cast<uint32_t>(entry.peGreen) << 8 | entry.peBlue;
    }
    return object;
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL)
{
    if (!known_context(dc))
        return nullptr;
    HPALETTE const previous = dc->palette;
    // Only remembered for RealizePalette and for the next caller's previous value; blits do not
    // use it.
    dc->palette = palette;
    return previous;
}

// The count is fixed, however many entries the palette has, and no colours are remapped.
UINT RealizePalette(HDC dc) { return known_context(dc) && dc->palette ? 256 : 0; }
