// PCX images: the region reader (8-bit indexed with a 256-colour palette, or 24-bit in three planes)
// and the screen grab that writes the render target as a 24-bit PCX file.
#include "graphics/image/pcx.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/files/fileio.h"
#include "engine/files/filenote.h"
#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "engine/files/stream.h"
#include "graphics/core/gfx.h"
#include "graphics/image/image.h"
#include "graphics/surface/palette.h"
#include "graphics/surface/surface.h"
#include "platform/core/vfs.h"

namespace {
constexpr size_t header_size = 128;
constexpr long palette_distance = 769;  // the marker byte's distance from the end of the file
constexpr uint8_t palette_marker = 12;

struct PcxHeader {
    uint8_t manufacturer;
    uint8_t version;
    uint8_t encoding;
    uint8_t bits_per_pixel;
    int32_t width;
    int32_t height;
    uint8_t planes;
    int32_t bytes_per_line;
};

uint16_t le16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }

void put_le16(uint8_t* bytes, uint32_t value)
{
    bytes[0] = static_cast<uint8_t>(value & 0xFF);
    bytes[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// A short header reads as zeros, which the manufacturer check then refuses; *whole tells whether all
// of it was there.
PcxHeader read_header(fileio_file* file, bool* whole)
{
    uint8_t bytes[header_size] = {};
    *whole = std::fread(bytes, 1, header_size, file->stream) == header_size;
    PcxHeader header{};
    header.manufacturer = bytes[0];
    header.version = bytes[1];
    header.encoding = bytes[2];
    header.bits_per_pixel = bytes[3];
    header.width = static_cast<int32_t>(le16(bytes + 8)) - static_cast<int32_t>(le16(bytes + 4)) + 1;
    header.height = static_cast<int32_t>(le16(bytes + 10)) - static_cast<int32_t>(le16(bytes + 6)) + 1;
    header.planes = bytes[65];
    header.bytes_per_line = le16(bytes + 66);
    return header;
}

// Sets the surface palette from the 768 bytes behind the marker, when the marker is there.
void pcx_read_palette(fileio_file* file, const char* name, sSurface* surface)
{
    const bool marked = sfseek(file, SEEK_END, -palette_distance) && sfgetc(file) == palette_marker;
    if (!marked)
        file_note(name, "no palette at its end: the colours stay as they were");
    if (marked) {
        uint8_t rgb[3 * PALETTE_ENTRIES];
        if (std::fread(rgb, 1, sizeof rgb, file->stream) == sizeof rgb) {
            uint8_t* const colours = image_colours();
            for (int i = 0; i < PALETTE_ENTRIES; ++i) {
                colours[4 * i + 0] = rgb[3 * i + 2];
                colours[4 * i + 1] = rgb[3 * i + 1];
                colours[4 * i + 2] = rgb[3 * i + 0];
                colours[4 * i + 3] = i == 0 ? 0 : 255;
            }
            set_palette_entries(surface, 0, PALETTE_ENTRIES, colours);
        }
    }
    sfseek(file, SEEK_SET, static_cast<long>(header_size));
}

// Run-length decoder of the pixel data. A run that reaches past the end of a row goes on into the next
// row; past the end of the file every value is 0.
struct RowDecoder {
    fileio_file* file;
    int pending = 0;
    uint8_t value = 0;
    bool ended = false;  // the file ended before the rows did
};

void pcx_read_indexed_row(RowDecoder& decoder, uint8_t* row, int32_t count)
{
    int32_t at = 0;
    while (at < count) {
        if (decoder.pending > 0) {
            const int32_t n = std::min<int32_t>(decoder.pending, count - at);
            std::memset(row + at, decoder.value, static_cast<size_t>(n));
            at += n;
            decoder.pending -= n;
            continue;
        }
        const int c = sfgetc(decoder.file);
        if (c == EOF) {
            std::memset(row + at, 0, static_cast<size_t>(count - at));
            decoder.ended = true;
            return;
        }
        if ((c & 0xC0) == 0xC0) {
            const int v = sfgetc(decoder.file);
            decoder.value = static_cast<uint8_t>(v == EOF ? 0 : v);
            decoder.pending = c & 0x3F;
        } else {
            row[at++] = static_cast<uint8_t>(c);
        }
    }
}

LockDescriptor* current_lock(sSurface* surface)
{
    return surface && surface->lock_list ? static_cast<LockDescriptor*>(list_first(surface->lock_list)) : nullptr;
}

// Decodes the rows of the region and writes them through the lock's spans; false when the file ends
// before the region's last row (the rest reads as 0) or its rows are too long to decode.
bool read_rows(fileio_file* file, const PcxHeader& header, LockDescriptor* lock, int32_t x, int32_t y, int32_t rows,
               int32_t columns)
{
    const int32_t row_bytes = header.planes * header.bytes_per_line;
    // Each file row must fit the row buffer and each region row the colour buffer; every column read
    // must lie inside a plane's line.
    if (row_bytes > static_cast<int32_t>(IMAGE_FILE_ROW_BYTES))
        return false;
    if (!lock)
        return true;
    columns = std::min({columns, IMAGE_ROW_PIXELS, header.bytes_per_line - x});
    uint8_t* const row = image_file_row();
    uint8_t* const colours = image_colours();
    RowDecoder decoder{file};
    for (int32_t skipped = 0; skipped < y; ++skipped)
        pcx_read_indexed_row(decoder, row, row_bytes);
    for (int32_t r = 0; r < rows; ++r) {
        pcx_read_indexed_row(decoder, row, row_bytes);
        if (columns <= 0)
            continue;
        if (header.planes == 1) {
            for (int32_t i = 0; i < columns; ++i)
                lock->write_indexed_span(lock, i, r, 1, row + x + i);
            continue;
        }
        const uint8_t* const red = row + x;
        const uint8_t* const green = red + header.bytes_per_line;
        const uint8_t* const blue = green + header.bytes_per_line;
        for (int32_t i = 0; i < columns; ++i) {
            colours[4 * i + 0] = blue[i];
            colours[4 * i + 1] = green[i];
            colours[4 * i + 2] = red[i];
            colours[4 * i + 3] = 255;
        }
        lock->write_span(lock, 0, r, columns, colours);
    }
    return !decoder.ended;
}

// Run-length codes one row of planes: runs of at most 63, a lone byte of 192 or more as a run of 1.
bool pcx_write_rows(fileio_file* file, const uint8_t* data, int32_t count)
{
    uint8_t* const out = image_second_row();
    int32_t length = 0;
    for (int32_t at = 0; at < count;) {
        const uint8_t b = data[at];
        int32_t n = 1;
        while (at + n < count && data[at + n] == b)
            ++n;
        at += n;
        if (n == 1 && b < 0xC0) {
            out[length++] = b;
            continue;
        }
        for (; n >= 64; n -= 63) {
            out[length++] = 0xFF;
            out[length++] = b;
        }
        if (n > 0) {
            out[length++] = static_cast<uint8_t>(0xC0 | n);
            out[length++] = b;
        }
    }
    return std::fwrite(out, 1, static_cast<size_t>(length), file->stream) == static_cast<size_t>(length);
}

void fill_grab_header(uint8_t* header, int32_t width, int32_t height)
{
    std::memset(header, 0, header_size);
    header[0] = 10;
    header[1] = 5;
    header[2] = 1;
    header[3] = 8;
    put_le16(header + 8, static_cast<uint32_t>(width - 1));
    put_le16(header + 10, static_cast<uint32_t>(height - 1));
    put_le16(header + 12, static_cast<uint32_t>(width));
    put_le16(header + 14, static_cast<uint32_t>(height));
    header[65] = 3;
    put_le16(header + 66, static_cast<uint32_t>(width + (width & 1)));
    put_le16(header + 68, 1);
}

// Grabs each row of the render target through the one-row surface; false when a write fails.
bool write_target_rows(fileio_file* file, sSurface* row_surface, int32_t width, int32_t height)
{
    const int32_t line = width + (width & 1);
    uint8_t* const colours = image_colours();
    uint8_t* const planes = image_file_row();
    for (int32_t y = 0; y < height; ++y) {
        copy_surface_rect(render_target, 0, y, width, 1, row_surface, 0, 0, 0);
        LockDescriptor lock;
        lock.flags = LOCK_WHOLE_SURFACE | LOCK_READ;
        std::memset(colours, 0, static_cast<size_t>(width) * 4);
        if (lock_surface(row_surface, &lock)) {
            lock.read_span(&lock, 0, 0, width, colours);
            unlock_surface(&lock);
        }
        std::memset(planes, 0, static_cast<size_t>(3 * line));
        for (int32_t i = 0; i < width; ++i) {
            planes[i] = colours[4 * i + 2];
            planes[line + i] = colours[4 * i + 1];
            planes[2 * line + i] = colours[4 * i + 0];
        }
        if (!pcx_write_rows(file, planes, 3 * line))
            return false;
    }
    return true;
}
}  // namespace

int read_pcx_region(const fileio_path* path, const char* name, sSurface* surface, int32_t x, int32_t y, int32_t width,
                    int32_t height)
{
    fileio_file* const file = sfopen(path, name, "rb");
    if (!file)
        return 0;
    bool whole_header = false;
    const PcxHeader header = read_header(file, &whole_header);
    if (header.manufacturer != 10) {
        sfclose(file);
        file_note(name, "no PCX manufacturer byte");
        stop("Not recognised as a PCX image file");
    }
    if (header.version != 2 && header.version != 5) {
        sfclose(file);
        file_note(name, "unknown PCX version");
        stop("Bad PCX version: %d", header.version);
    }
    if (!whole_header)
        file_note(name, "header cut short");
    const bool eight_bit = header.bits_per_pixel == 8;
    if (eight_bit && header.planes == 1)
        pcx_read_palette(file, name, surface);
    if (x <= header.width && y <= header.height) {
        const int32_t rows = std::min(header.height - y, height);
        const int32_t columns = std::min(header.width - x, width);
        // Only 8 bits per plane in one or three planes are decoded; other kinds draw nothing.
        if (header.encoding == 1 && eight_bit && (header.planes == 1 || header.planes == 3)) {
            if (!read_rows(file, header, current_lock(surface), x, y, rows, columns))
                file_note(name, "pixel data cut short or rows too long: the rest is black");
        } else if (whole_header) {
            file_note(name, "a kind of PCX that is not decoded (encoding %d, %d bits, %d planes): nothing drawn",
                      header.encoding, header.bits_per_pixel, header.planes);
        }
    } else {
        file_note(name, "smaller than the region asked for: nothing drawn");
    }
    sfclose(file);
    return 1;
}

int screen_shot_pcx(const fileio_path* path, const char* name)
{
    if (!render_target)
        return 0;
    const int32_t width = render_target->width;
    const int32_t height = render_target->height;
    // A grab row holds three planes of the padded width; wider targets do not fit the row buffers.
    if (width < 1 || height < 1 || width > IMAGE_ROW_PIXELS)
        return 0;
    uint8_t header[header_size];
    fill_grab_header(header, width, height);
    fileio_file* const file = sfopen(path, name, "wb");
    if (!file)
        return 0;
    const std::string written_name = file->name ? file->name : "";
    bool written = std::fwrite(header, 1, header_size, file->stream) == header_size;
    const ClipWindow saved = clip_window;
    gfx_set_clip_and_view(0, width - 1, 0, height - 1);
    sSurface* const row_surface = create_surface(0, width, 1, 0, 0, 256, nullptr, nullptr);
    if (!row_surface) {
        sfclose(file);
        stop("Cannot create surface");
    }
    written = written && write_target_rows(file, row_surface, width, height);
    gfx_set_clip_and_view(saved.x0, saved.x1, saved.y0, saved.y1);
    free_surface(row_surface);
    const int closed = sfclose(file);
    // A grab cut short (a full disk) is removed rather than left as a broken picture; only a regular
    // file is (never a device the name stood for).
    if (!(written && closed) && !written_name.empty() && vfs_file_exists(written_name.c_str()))
        vfs_remove_file(written_name.c_str());
    return written && closed ? 1 : 0;
}
