// The screen snapshot: the render target's pixels kept while the application is in the background.
#include "engine/app/snapshot.h"

#include <cstring>

#include "engine/app/appseams.h"
#include "engine/app/framework.h"
#include "engine/app/mainwindow.h"
#include "engine/base/memory.h"
#include "platform/win32/gdi.h"

namespace {
// Keeps a packed copy of the render target's pixels, and can turn it into a bitmap for window
// painting or write it back to the target. take_screen_snapshot records the shape and fills the
// block, snapshot_to_dib builds a GDI bitmap from it, and restore_screen_snapshot copies the rows
// back and frees the block. They share one static record, in which a non-null pixels pointer means
// that a snapshot is held. The shape fields must not change while it is held, because the block's
// size is worked out from them again when it is freed.
struct Snapshot {
    uint8_t* pixels = nullptr;  // rows packed: width * bytes per pixel each
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytes_per_pixel = 0;
    uint32_t format_word = 0;
    uint8_t format_positions[4] = {};
    uint8_t format_widths[4] = {};
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
};
Snapshot snapshot;

// The byte count sits in bits 3 to 5 of the format word: 0x8 gives 1 and 0x10 gives 2.
uint32_t bytes_per_pixel_of(uint32_t format_word) { return (format_word >> 3) & 7; }

size_t snapshot_size() { return static_cast<size_t>(snapshot.width) * snapshot.height * snapshot.bytes_per_pixel; }

size_t snapshot_row() { return static_cast<size_t>(snapshot.width) * snapshot.bytes_per_pixel; }

// block_free needs the size, which is recomputed from the shape, so this must run before the shape
// is changed or cleared. The shape itself survives the call, and a second call does nothing.
void free_pixels()
{
    if (snapshot.pixels)
        block_free(snapshot.pixels, snapshot_size());
    snapshot.pixels = nullptr;
}

// The render target still holds a screen of the snapshot's shape: the same width, height, bytes
// per pixel and pixel format (equal byte counts alone could hide a different row length).
bool same_shape(const RenderTargetView& view)
{
    return view.width == snapshot.width && view.height == snapshot.height &&
           bytes_per_pixel_of(view.format_word) == snapshot.bytes_per_pixel &&
           view.format_word == snapshot.format_word &&
           std::memcmp(view.format_positions, snapshot.format_positions, sizeof snapshot.format_positions) == 0 &&
           std::memcmp(view.format_widths, snapshot.format_widths, sizeof snapshot.format_widths) == 0;
}

// DIB rows are padded to a multiple of four bytes: 3 pixels of 16 bits take 6 bytes and become 8.
int dib_row_bytes(int width, int bits) { return ((width * bits / 8) + 3) & ~3; }

// The bitmap is returned to the caller, but the logical palette goes straight into the shared
// record, where free_snapshot_bitmaps deletes it.
HBITMAP eight_bit_dib(const RenderTargetView& view)
{
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info = {};
    PALETTEENTRY system[256];
    GetSystemPaletteEntries(nullptr, 0, 256, system);
    // RGBQUAD runs blue, green, red and PALETTEENTRY red, green, blue, so the channels are swapped
    // one by one.
    for (int i = 0; i < 256; ++i)
        info.colours[i] = {system[i].peBlue, system[i].peGreen, system[i].peRed, 0};
    info.header = {
        40, static_cast<LONG>(snapshot.width), static_cast<LONG>(snapshot.height), 1, 8, BI_RGB, 0, 2834, 2834, 256, 0};
    void* bits = nullptr;
    HBITMAP const bitmap =
        CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits)
        return nullptr;
    const int row_bytes = dib_row_bytes(static_cast<int>(snapshot.width), 8);
    // A positive height makes the DIB bottom-up, so the rows are written in reverse: of 480 rows,
    // row 0 lands in row 479.
    for (uint32_t y = 0; y < snapshot.height; ++y)
        std::memcpy(static_cast<uint8_t*>(bits) + static_cast<size_t>(snapshot.height - 1 - y) * row_bytes,
                    snapshot.pixels + y * snapshot_row(), snapshot.width);
    if (view.format_word & 0x8) {
        // Laid out like LOGPALETTE, which declares room for a single entry, but with space for all
        // 256.
        struct {
            WORD version;
            WORD count;
            PALETTEENTRY entries[256];
        } logical = {0x300, 256, {}};
        for (int i = 0; i < 256; ++i)
            logical.entries[i] = {system[i].peRed, system[i].peGreen, system[i].peBlue, 0};
        snapshot.palette = CreatePalette(reinterpret_cast<LOGPALETTE*>(&logical));
    }
    return bitmap;
}

HBITMAP sixteen_bit_dib(const RenderTargetView& view)
{
    // Pixels are converted by the view's own unpack function, so without one there is no bitmap.
    if (!view.unpack)
        return nullptr;
    BITMAPINFO info = {};
    info.bmiHeader = {
        40, static_cast<LONG>(snapshot.width), static_cast<LONG>(snapshot.height), 1, 16, BI_RGB, 0, 2834, 2834, 0, 0};
    void* bits = nullptr;
    HBITMAP const bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits)
        return nullptr;
    const int row_bytes = dib_row_bytes(static_cast<int>(snapshot.width), 16);
    for (uint32_t y = 0; y < snapshot.height; ++y) {
        uint8_t* const out = static_cast<uint8_t*>(bits) + static_cast<size_t>(snapshot.height - 1 - y) * row_bytes;
        const uint8_t* in = snapshot.pixels + y * snapshot_row();
        for (uint32_t x = 0; x < snapshot.width; ++x, in += snapshot.bytes_per_pixel) {
            uint8_t bgra[4] = {};
            view.unpack(in, bgra);
            // Five bits are kept of each channel, red on top: red 255, green 128, blue 0 become
            // 31, 16, 0 and pack to 0x7E00.
            const uint16_t packed = static_cast<uint16_t>((bgra[2] >> 3) << 10 | (bgra[1] >> 3) << 5 | (bgra[0] >> 3));
            out[x * 2] = static_cast<uint8_t>(packed);
            out[x * 2 + 1] = static_cast<uint8_t>(packed >> 8);
        }
    }
    return bitmap;
}
}  // namespace

int take_screen_snapshot()
{
    RenderTargetView view = {};
    // A held snapshot is never overwritten; it has to be restored or dropped before another can be
    // taken.
    if (!app_seams.render_target_view(&view) || !app_seams.drv_drawable() || snapshot.pixels)
        return 0;
    const uint32_t bytes_per_pixel = bytes_per_pixel_of(view.format_word);
    if (view.width == 0 || view.height == 0 || bytes_per_pixel == 0)
        return 0;
    snapshot.width = view.width;
    snapshot.height = view.height;
    snapshot.bytes_per_pixel = bytes_per_pixel;
    snapshot.format_word = view.format_word;
    std::memcpy(snapshot.format_positions, view.format_positions, sizeof snapshot.format_positions);
    std::memcpy(snapshot.format_widths, view.format_widths, sizeof snapshot.format_widths);
    // snapshot_size reads the shape fields, so they are filled in before the allocation.
    snapshot.pixels = static_cast<uint8_t*>(block_alloc(snapshot_size()));
    if (!snapshot.pixels)
        return 0;
    RenderTargetLock lock = {};
    if (!app_seams.render_target_lock(8, &lock) || !lock.base) {
        // Without this the block would count as a snapshot although no pixels were copied, and
        // later attempts would be refused.
        free_pixels();
        return 0;
    }
    // Rows are copied one at a time because the target's pitch may differ from the packed row
    // length.
    for (uint32_t y = 0; y < snapshot.height; ++y)
        std::memcpy(snapshot.pixels + y * snapshot_row(), lock.base + static_cast<ptrdiff_t>(y) * lock.pitch,
                    snapshot_row());
    app_seams.render_target_unlock();
    return 1;
}

HBITMAP snapshot_to_dib()
{
    RenderTargetView view = {};
    if (!snapshot.pixels || !app_seams.render_target_view(&view))
        return nullptr;
    if (snapshot.format_word & 0x8)
        return eight_bit_dib(view);
    return sixteen_bit_dib(view);
}

int restore_screen_snapshot()
{
    // The bitmaps go first, even when the call then returns 0; the pixels stay until they are
    // copied back or found not to fit.
    free_snapshot_bitmaps();
    if (!app_seams.screen_up() || !app_running || app_quit)
        return 0;
    if (!snapshot.pixels)
        return 1;
    RenderTargetView view = {};
    if (!app_seams.render_target_view(&view))
        return 0;
    // A target of another shape cannot take these rows, so the snapshot is dropped and the result
    // is 1: trying again would not help.
    if (!same_shape(view)) {
        free_pixels();
        return 1;
    }
    RenderTargetLock lock = {};
    // The pixels are kept here, so a later call can still restore them.
    if (!app_seams.render_target_lock(8, &lock) || !lock.base)
        return 0;
    for (uint32_t y = 0; y < snapshot.height; ++y)
        std::memcpy(lock.base + static_cast<ptrdiff_t>(y) * lock.pitch, snapshot.pixels + y * snapshot_row(),
                    snapshot_row());
    app_seams.render_target_unlock();
    free_pixels();
    return 1;
}

void paint_snapshot(HDC dc, HBITMAP bitmap, HPALETTE palette)
{
    HDC const memory = CreateCompatibleDC(dc);
    HPALETTE old_palette = nullptr;
    HPALETTE old_memory_palette = nullptr;
    if (palette) {
        // The palette is selected and realized in both contexts before the blit, so that source
        // and destination use the same colours.
        old_palette = SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
        old_memory_palette = SelectPalette(memory, palette, FALSE);
        RealizePalette(memory);
    }
    HGDIOBJ const old_bitmap = bitmap ? SelectObject(memory, bitmap) : nullptr;
    const RECT to = main_window_paint_rect();
    // Stretches the whole snapshot over the paint rectangle. The size comes from the shared
    // record, so the bitmap must be one made from the current snapshot.
    StretchBlt(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, memory, 0, 0,
               static_cast<int>(snapshot.width), static_cast<int>(snapshot.height), SRCCOPY);
    // GDI objects are put back before the memory context is deleted, which leaves the caller's
    // bitmap and palette unselected and free to be deleted later.
    if (old_bitmap)
        SelectObject(memory, old_bitmap);
    if (palette) {
        SelectPalette(memory, old_memory_palette, FALSE);
        SelectPalette(dc, old_palette, FALSE);
    }
    DeleteDC(memory);
}

// The handles are cleared after deletion, so repeated calls are harmless. The pixels are not
// touched, and a new bitmap can be made from them.
void free_snapshot_bitmaps()
{
    if (snapshot.bitmap)
        DeleteObject(snapshot.bitmap);
    if (snapshot.palette)
        DeleteObject(snapshot.palette);
    snapshot.bitmap = nullptr;
    snapshot.palette = nullptr;
}

HBITMAP snapshot_bitmap() { return snapshot.bitmap; }

HPALETTE snapshot_palette() { return snapshot.palette; }

// The record takes over the handle: free_snapshot_bitmaps will delete it.
void set_snapshot_bitmap(HBITMAP bitmap) { snapshot.bitmap = bitmap; }

int snapshot_exists() { return snapshot.pixels ? 1 : 0; }

void snapshot_reset_for_tests()
{
    free_snapshot_bitmaps();
    // Has to come before the record is cleared, since the block's size depends on the shape.
    free_pixels();
    snapshot = Snapshot{};
}
