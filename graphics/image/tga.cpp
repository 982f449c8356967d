// TARGA images: the region reader for uncompressed 32-bit true-colour files, rows stored bottom up.
#include "graphics/image/tga.h"

#include <algorithm>
#include <cstdio>

#include "engine/files/fileio.h"
#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "graphics/image/image.h"
#include "graphics/surface/surface.h"

namespace {
// Copies a rectangle of an uncompressed 32-bit TARGA image into the pixels of a surface that is
// already locked. The header is read first, then checked, and the file is closed before a refusal
// is reported. The rectangle is then cut to the image and its rows go one at a time through the
// shared image row buffer to the lock's span writer. Without a lock on the surface nothing is
// copied, yet the call still returns 1.
constexpr size_t header_size = 18;
constexpr int32_t bytes_per_pixel = 4;

struct TgaHeader {
    uint8_t id_length;
    uint8_t colour_map_type;
    uint8_t image_type;
    int32_t width;
    int32_t height;
    uint8_t bits_per_pixel;
};

TgaHeader read_header(fileio_file* file)
{
    // The zero fill gives a file shorter than the header defined values; one with no pixel depth
    // byte then fails the 32-bit test.
    uint8_t bytes[header_size] = {};
    std::fread(bytes, 1, header_size, file->stream);
    TgaHeader header{};
    header.id_length = bytes[0];
    header.colour_map_type = bytes[1];
    header.image_type = bytes[2];
    // Sizes are stored low byte first: bytes 0x80, 0x02 give 0x0280, which is 640.
    header.width = bytes[12] | (bytes[13] << 8);
    header.height = bytes[14] | (bytes[15] << 8);
    header.bits_per_pixel = bytes[16];
    return header;
}

void check_header(fileio_file* file, const TgaHeader& header, const char* name)
{
    if (header.id_length != 0 || header.colour_map_type != 0) {
        sfclose(file);
        stop("Not a supported TARGA image file %s", name);
    }
    if (header.bits_per_pixel != 32) {
        sfclose(file);
        stop("Not 32 bit pixels in %s", name);
    }
    if (header.image_type != 2) {
        sfclose(file);
        stop("Bad TARGA image type: %s: %d", name, header.image_type);
    }
}

// Reads the region's rows: the file holds the image's bottom row first, so the rows below the region
// are skipped and the region is filled from its last row up.
void read_rows(fileio_file* file, const TgaHeader& header, LockDescriptor* lock, int32_t x, int32_t y, int32_t rows,
               int32_t columns)
{
    const size_t row_bytes = static_cast<size_t>(header.width) * bytes_per_pixel;
    // A file row must fit the row buffer.
    if (!lock || row_bytes > IMAGE_FILE_ROW_BYTES)
        return;
    columns = std::min(columns, IMAGE_ROW_PIXELS);
    // With an image 100 rows high, y = 10 and rows = 20, 70 rows are skipped; the next file row is
    // image row 29, which lands at r = 19.
    const long skipped = static_cast<long>(header.height - y - rows) * static_cast<long>(row_bytes);
    if (std::fseek(file->stream, static_cast<long>(header_size) + skipped, SEEK_SET) != 0)
        return;
    uint8_t* const row = image_file_row();
    for (int32_t r = rows - 1; r >= 0; --r) {
        if (std::fread(row, 1, row_bytes, file->stream) != row_bytes)
            return;
        if (columns > 0)
            lock->write_span(lock, 0, r, columns, row + static_cast<size_t>(x) * bytes_per_pixel);
    }
}
}  // namespace

int read_tga_region(const fileio_path* path, const char* name, sSurface* surface, int32_t x, int32_t y, int32_t width,
                    int32_t height)
{
    fileio_file* const file = sfopen(path, name, "rb");
    if (!file)
        return 0;
    const TgaHeader header = read_header(file);
    check_header(file, header, name);
    // A start exactly on the right or bottom edge passes, but leaves 0 columns or 0 rows, so
    // nothing is written.
    if (x <= header.width && y <= header.height) {
        const int32_t rows = std::min(header.height - y, height);
        const int32_t columns = std::min(header.width - x, width);
        LockDescriptor* const lock =
            surface && surface->lock_list ? static_cast<LockDescriptor*>(list_first(surface->lock_list)) : nullptr;
        read_rows(file, header, lock, x, y, rows, columns);
    }
    sfclose(file);
    return 1;
}
