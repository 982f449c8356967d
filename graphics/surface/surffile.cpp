// Surface files (".SUR", "SSURFACE"): prepared images in up to four pixel formats, with mip levels,
// loaded into surfaces whose load callback reads the file again when a lost surface is restored.
#include "graphics/surface/surffile.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/app/cmdline.h"
#include "engine/files/fileio.h"
#include "engine/base/memory.h"
#include "engine/files/stream.h"
#include "graphics/core/gfx.h"
#include "graphics/surface/palette.h"
#include "graphics/surface/surface.h"

namespace {
// Loads prepared image files into surfaces, first to create them and again whenever the load
// callback runs. load_sur_surface reads the header, picks a pixel format, works out which large
// levels to drop and creates the surface with a descriptor; create_surface then calls
// sur_load_callback, which reads the pixels. The first load takes over the open file from the
// descriptor, and later loads reopen it by name. Version 2 files go through load_interleaved, the
// others through sur_load_planes. Files that name a separate image are handed to
// create_file_surface instead.
constexpr size_t header_size = 256;
// A tag is a two-byte kind followed by the four-byte file offset of its format block.
constexpr size_t tag_size = 6;
// Two bytes of pixel type, two of pixel size, sixteen of image name and two of storage.
constexpr size_t format_size = 22;
constexpr size_t version1_format_size = 32;
constexpr int max_tags = 4;
constexpr size_t read_buffer_size = 4096;
constexpr uint32_t texture_flag = SURFACE_TEXTURE;

constexpr uint16_t pixel_indexed = 0;
constexpr uint16_t pixel_bgra = 2;
constexpr uint16_t storage_raw = 0;
constexpr uint16_t storage_rle_planes = 1;
constexpr uint16_t storage_rle_rows = 2;

// Lock flags of the loader: a whole level for writing, and one row of a level for writing.
constexpr uint32_t lock_level = 10;
constexpr uint32_t lock_planes_level = 14;
// LOCK_WHOLE_SURFACE is missing here, so the row's rectangle must be filled in and is checked
// against the level.
constexpr uint32_t lock_row = 6;

// A preference of -1 lets choose_format ask the renderer on each read.
struct SurState {
    int32_t preference = -1;
};
SurState sur;

// The fields of the header and the chosen SurfFormat that the loader uses.
struct SurHeader {
    int32_t version = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t mip_count = 0;
    int32_t texel_size = 0;
    uint32_t flags = 0;
    uint16_t pixel_type = 0;
    uint16_t pixel_size = 0;
    // One byte more than the sixteen stored in the file, so the name is always terminated.
    char image_name[17] = {};
    uint16_t storage = 0;
};

// Messages go to the module's debug channel, which prints nothing.
void sur_debug(const char*, ...) {}

uint16_t le16(const uint8_t* b) { return static_cast<uint16_t>(b[0] | (b[1] << 8)); }
uint32_t le32(const uint8_t* b)
{
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}

// A short read counts as failure. A size of 0 succeeds, so an empty tag table passes here and is
// refused later by choose_format.
bool read_exact(fileio_file* file, void* buffer, size_t size)
{
    return std::fread(buffer, 1, size, file->stream) == size;
}

// Owns one block of block memory for the length of a load.
struct Block {
    // A size of 0 gives a null pointer without being an error, so callers test the size along with
    // the pointer.
    explicit Block(size_t size) : data(size ? static_cast<uint8_t*>(block_alloc_sized(size)) : nullptr) {}
    // Freeing in the destructor lets the loaders return early from any failed read.
    ~Block()
    {
        if (data)
            block_free_sized(data);
    }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    uint8_t* data;
};

void read_format(const uint8_t* bytes, SurHeader* header)
{
    header->pixel_type = le16(bytes);
    header->pixel_size = le16(bytes + 2);
    std::memcpy(header->image_name, bytes + 4, 16);
    header->image_name[16] = '\0';
    header->storage = le16(bytes + 20);
}

// In version 1 the shared header fields lie eight bytes earlier than in later versions, for
// instance the width at 18 instead of 26. The format block directly follows the header, without a
// tag table.
bool read_version1(fileio_file* file, const uint8_t* bytes, const char* name, SurHeader* header)
{
    header->width = le16(bytes + 18);
    header->height = le16(bytes + 20);
    header->mip_count = le16(bytes + 22);
    header->texel_size = le16(bytes + 24);
    header->flags = le16(bytes + 28);
    uint8_t block[version1_format_size];
    if (!read_exact(file, block, sizeof block)) {
        sur_debug("Error reading SurfFormat: %s", name);
        return false;
    }
    // Flags can come from both blocks and are merged.
    header->flags |= le16(block);
    header->pixel_type = le16(block + 8);
    header->pixel_size = le16(block + 12);
    std::memcpy(header->image_name, block + 14, 16);
    header->image_name[16] = '\0';
    header->storage = le16(block + 30);
    return true;
}

// The order in which the tag kinds are tried, or none for a preference outside the tables.
const int* kind_order(bool texture, int32_t preference)
{
    // The row is the preference and its values are tag kinds, best first: preference 2 tries kind
    // 1, then 2, 3 and 0.
    static const int texture_orders[4][4] = {{3, 2, 1, 0}, {2, 3, 1, 0}, {1, 2, 3, 0}, {0, 1, 2, 3}};
    static const int other_orders[2][4] = {{3, 2, 1, 0}, {1, 0, 2, 3}};
    if (texture)
        return preference >= 0 && preference < 4 ? texture_orders[preference] : nullptr;
    return preference >= 0 && preference < 2 ? other_orders[preference] : nullptr;
}

// The file offset of the SurfFormat that suits the renderer, or -1.
int64_t choose_format(const uint8_t* tags, int count, uint32_t flags)
{
    const bool texture = (flags & texture_flag) != 0;
    // A value set through set_sur_preference wins over the renderer's answer. It is used for
    // textures and other surfaces alike, but the table for other surfaces has only rows 0 and 1.
    int32_t preference = sur.preference;
    if (preference == -1)
        preference = texture ? gfx_texture_kind() : gfx_is_true_colour();
    const int* const order = kind_order(texture, preference);
    if (!order)
        return -1;
    // The kinds form the outer loop, so preference beats file order. With tags of kinds 0 and 2 in
    // the file and the order 3, 2, 1, 0, the tag of kind 2 is taken although it comes second.
    for (int k = 0; k < 4; ++k)
        for (int t = 0; t < count; ++t)
            if (le16(tags + t * tag_size) == order[k])
                return le32(tags + t * tag_size + 2);
    // The offset is returned in 64 bits, so no unsigned 32-bit file offset can be mistaken for -1.
    return -1;
}

// Reads the header and the SurfFormat chosen for the flags; the file is left behind the format.
bool sur_read_header(fileio_file* file, const char* name, uint32_t flags, SurHeader* header)
{
    uint8_t bytes[header_size];
    if (!read_exact(file, bytes, sizeof bytes)) {
        sur_debug("Error reading header: %s", name);
        return false;
    }
    // The version is read before the identifier is compared, because version 1 files are accepted
    // without that comparison.
    header->version = le16(bytes + 8);
    if (header->version == 1)
        return read_version1(file, bytes, name, header);
    if (std::memcmp(bytes, "SSURFACE", 8) != 0) {
        sur_debug("Invalid ID [%d]: %s", 0, name);
        return false;
    }
    if (header->version > 3) {
        sur_debug("Unsupported version [%d]: %s", header->version, name);
        return false;
    }
    header->width = le16(bytes + 26);
    header->height = le16(bytes + 28);
    header->mip_count = le16(bytes + 30);
    header->texel_size = le16(bytes + 32);
    const int tag_count = le16(bytes + 34);
    header->flags = le16(bytes + 36);
    // The tag array on the stack has room for four tags, so the count is limited before the table
    // is read.
    if (tag_count > max_tags) {
        sur_debug("Invalid Tag-Table Size [%d]: %s", tag_count, name);
        return false;
    }
    uint8_t tags[max_tags * tag_size];
    if (!read_exact(file, tags, tag_count * tag_size)) {
        sur_debug("Error reading Tag-Table: %s", name);
        return false;
    }
    const int64_t offset = choose_format(tags, tag_count, flags);
    if (offset < 0)
        return false;
    // The offset counts from the start of the file. After the format block the stream stands at
    // the palette or the pixel data, which the loaders read from there.
    if (std::fseek(file->stream, static_cast<long>(offset), SEEK_SET) != 0) {
        sur_debug("Error seeking to SurfFormat: %s", name);
        return false;
    }
    uint8_t format[format_size];
    if (!read_exact(file, format, sizeof format)) {
        sur_debug("Error reading SurfFormat: %s", name);
        return false;
    }
    read_format(format, header);
    return true;
}

// Each type other than indexed counts as four bytes; sur_load_surface_data refuses unknown types
// before pixels are read.
int32_t bytes_per_pixel(const SurHeader& header) { return header.pixel_type == pixel_indexed ? 1 : 4; }

// The number of levels of the file's chain: a level count that no width could halve to is cut, so
// that every level is at least one pixel wide and every shift stays in range.
int32_t bounded_mip_count(int32_t width, int32_t mip_count)
{
    int32_t bound = 0;
    // A width of 256 gives a bound of 8, since 256 >> 8 is 1 and one more shift gives 0. A file
    // claiming 12 levels is then cut to 8.
    while (bound < MAX_MIP_LEVELS - 1 && (width >> (bound + 1)) > 0)
        ++bound;
    return mip_count < bound ? mip_count : bound;
}

// The levels left out at the top for the texture reduction setting (-T); may lower the mip count.
int32_t dropped_levels(const SurHeader& header, int32_t* mip_count)
{
    // A negative setting counts as no reduction. A file without extra levels has nothing to drop
    // to and keeps its full size.
    const int32_t reduction = texture_reduction > 0 ? texture_reduction : 0;
    if (*mip_count == 0 || reduction == 0)
        return 0;
    // Here each dropped level is lost from the chain: a mip count of 5 with a reduction of 2 drops
    // 2 and leaves 3. At most the whole mip count is dropped, so the smallest level remains.
    if (header.version != 3) {
        const int32_t dropped = reduction < *mip_count ? reduction : *mip_count;
        *mip_count -= dropped;
        return dropped;
    }
    // For version 3 the mip count is kept and the chain moves down instead, as far as the widths
    // allow. With width 256 and a minimum of 8, usable is 5.
    int32_t usable = 0;
    while (usable < MAX_MIP_LEVELS - 1 && (header.width >> (usable + 1)) >= texture_min_width &&
           (header.width >> (usable + 1)) > 0)
        ++usable;
    int32_t dropped = 0;
    // With usable 5, a mip count of 3 and a reduction of 1 fit and drop 1. A mip count of 4 and a
    // reduction of 2 do not fit, so only 5 - 4 = 1 is dropped.
    if (*mip_count + reduction <= usable)
        dropped = reduction;
    else if (usable >= *mip_count)
        dropped = usable - *mip_count;
    // Levels below the file's own chain do not exist: keep what is dropped plus kept inside it.
    if (dropped + *mip_count > bounded_mip_count(header.width, MAX_MIP_LEVELS))
        dropped = 0;
    return dropped;
}

// ---- Run-length decoding ----

struct RleReader {
    // The buffer reads ahead of the stream, so once decoding has begun all further bytes must come
    // through the same reader.
    fileio_file* file;
    uint8_t* buffer;
    // Bytes from at up to size are still unread; when both are equal, next_byte refills the
    // buffer.
    size_t size = 0;
    size_t at = 0;
};

bool next_byte(RleReader& reader, uint8_t* out)
{
    if (reader.at == reader.size) {
        reader.size = std::fread(reader.buffer, 1, read_buffer_size, reader.file->stream);
        reader.at = 0;
        if (reader.size == 0)
            return false;  // a truncated file fails rather than decoding stale bytes
    }
    *out = reader.buffer[reader.at++];
    return true;
}

// Writes count values at the destination, step bytes apart; a run past the count is cut there.
bool sur_read_rle(RleReader& reader, uint8_t* destination, int32_t count, int32_t step)
{
    // Each call starts with a fresh code and fills one plane of a level or of a row. With a step
    // of 4 the values land on every fourth byte, so four calls starting at offsets 0 to 3 build
    // whole pixels.
    int32_t written = 0;
    while (written < count) {
        uint8_t b;
        if (!next_byte(reader, &b))
            return false;
        int32_t run = 1;
        // A byte above 192 is a run length in its low six bits, followed by the value: 0xC5, 0x10
        // gives five bytes of 0x10. Lower bytes stand for themselves. A value above 192 therefore
        // needs a run code, even for a single byte.
        if (b > 192) {
            run = b & 0x3F;
            if (!next_byte(reader, &b))
                return false;
        }
        // What is left of a run after count values is discarded and does not spill into the next
        // plane or row.
        for (; run > 0 && written < count; --run, ++written)
            destination[static_cast<size_t>(written) * step] = b;
    }
    return true;
}

// ---- Writing levels ----

void write_row(LockDescriptor* lock, int32_t x, int32_t y, int32_t count, const uint8_t* pixels, bool indexed)
{
    if (indexed)
        lock->write_indexed_span(lock, x, y, count, pixels);
    else
        lock->write_span(lock, x, y, count, pixels);
}

// The palette sits between the format block and the pixels, so it must be read before any level.
bool read_palette(fileio_file* file, sSurface* surface, const char* name)
{
    uint8_t planes[3 * PALETTE_ENTRIES];
    if (!read_exact(file, planes, sizeof planes)) {
        sur_debug("Error reading Palette: %s", name);
        return false;
    }
    uint8_t colours[4 * PALETTE_ENTRIES];
    for (int i = 0; i < PALETTE_ENTRIES; ++i) {
        // The file holds 256 reds, then 256 greens, then 256 blues, while the surface palette
        // wants blue, green, red, alpha for each entry.
        colours[4 * i + 0] = planes[2 * PALETTE_ENTRIES + i];
        colours[4 * i + 1] = planes[PALETTE_ENTRIES + i];
        colours[4 * i + 2] = planes[i];
        // Entry 0 is the transparent one: its alpha of 0 makes the span functions write a
        // transparent pixel on texture and colour-key surfaces.
        colours[4 * i + 3] = i == 0 ? 0 : 255;
    }
    set_palette_entries(surface, 0, PALETTE_ENTRIES, colours);
    return true;
}

// Version 2: file rows hold one segment per level of the chain, largest first.
bool load_interleaved(fileio_file* file, sSurface* surface, const SurHeader& header, int32_t dropped, int32_t x,
                      int32_t y, const char* name)
{
    if (header.storage != storage_raw) {
        sur_debug("Invalid Compression Type [%d]: %s", header.storage, name);
        return false;
    }
    const int32_t bpp = bytes_per_pixel(header);
    const int32_t levels = surface->mip_count + 1;
    const int32_t file_levels = bounded_mip_count(header.width, header.mip_count) + 1;
    int64_t skip_before = 0, kept = 0, skip_after = 0;
    // Splits the bytes of a file row into three parts. With width 64, one byte per pixel, four
    // file levels, one dropped and two kept, 64 bytes are skipped, 32 + 16 = 48 are read and 8 are
    // skipped.
    for (int32_t i = 0; i < file_levels || i < dropped + levels; ++i) {
        const int64_t segment = static_cast<int64_t>(header.width >> i) * bpp;
        (i < dropped ? skip_before : i < dropped + levels ? kept : skip_after) += segment;
    }
    Block row(static_cast<size_t>(kept));
    if (!row.data)
        return false;
    // One file row feeds several levels, so they all stay locked until the last row is done.
    LockDescriptor locks[MAX_MIP_LEVELS];
    int32_t locked = 0;
    bool ok = true;
    // Levels without rows (the small end of a wide chain) are not locked and get nothing.
    int32_t rowed = 0;
    while (rowed < levels && (surface->height >> rowed) > 0 && (surface->width >> rowed) > 0)
        ++rowed;
    for (; locked < rowed && ok; ++locked) {
        locks[locked].flags = lock_level;
        locks[locked].level = static_cast<uint32_t>(locked);
        ok = lock_surface(surface, &locks[locked]) != 0;
    }
    // The loop counter also advances past the failed lock, so it is stepped back and the unlock
    // loop sees only the levels that were locked.
    if (!ok)
        --locked;
    for (int32_t row_y = 0; ok && row_y < surface->height; ++row_y) {
        // The two skips and the read together consume exactly one file row, which leaves the
        // stream at the next one.
        ok = std::fseek(file->stream, static_cast<long>(skip_before), SEEK_CUR) == 0 &&
             read_exact(file, row.data, static_cast<size_t>(kept)) &&
             std::fseek(file->stream, static_cast<long>(skip_after), SEEK_CUR) == 0;
        const uint8_t* source = row.data;
        for (int32_t k = 0; ok && k < levels; ++k) {
            const int32_t width = surface->width >> k;
            // Smaller levels run out of rows sooner. With height 32, row 10 goes to level 0 and to
            // the 16 rows of level 1, but not to the 8 rows of level 2. The source pointer still
            // advances over the unused segment.
            if (k < rowed && row_y < (surface->height >> k))
                write_row(&locks[k], x, y + row_y, width, source, header.pixel_type == pixel_indexed);
            source += static_cast<size_t>(width) * bpp;
        }
    }
    // Reached after success and failure alike, so no lock outlives the call.
    for (int32_t k = 0; k < locked; ++k)
        unlock_surface(&locks[k]);
    if (!ok)
        sur_debug("Error reading data: %s", name);
    return ok;
}

// One level stored as whole planes (storage 0 or 1), written when it is kept.
bool load_plane_level(fileio_file* file, RleReader& reader, sSurface* surface, const SurHeader& header, int32_t level,
                      int32_t width, int32_t height, int32_t x, int32_t y)
{
    const int32_t bpp = bytes_per_pixel(header);
    const size_t count = static_cast<size_t>(width) * height;
    Block pixels(count * bpp);
    // A level can have no pixels when its height has halved to 0; the null block is then fine.
    if (count && !pixels.data)
        return false;
    // The planes follow each other in the file in the order of the pixel's bytes, so plane 0 is
    // blue in a four-byte pixel.
    for (int32_t plane = 0; plane < bpp; ++plane) {
        if (header.storage == storage_rle_planes) {
            if (!sur_read_rle(reader, pixels.data + plane, static_cast<int32_t>(count), bpp))
                return false;
        } else if (bpp == 1) {
            if (!read_exact(file, pixels.data, count))
                return false;
        } else {
            // A raw plane cannot be read straight into pixels that are four bytes apart, so it
            // goes through a temporary block. One-byte pixels are a single plane and are read in
            // place.
            Block plane_bytes(count);
            if (count && (!plane_bytes.data || !read_exact(file, plane_bytes.data, count)))
                return false;
            for (size_t i = 0; i < count; ++i)
                pixels.data[i * bpp + plane] = plane_bytes.data[i];
        }
    }
    // The test comes after decoding because a dropped level still has to be read to bring the
    // stream to the next one.
    if (level < 0 || count == 0)
        return true;
    LockDescriptor lock;
    lock.flags = lock_planes_level;
    lock.level = static_cast<uint32_t>(level);
    if (!lock_surface(surface, &lock))
        return false;
    // The lock covers the whole level, so the position inside the surface is given to each write.
    for (int32_t row = 0; row < height; ++row)
        write_row(&lock, x, y + row, width, pixels.data + static_cast<size_t>(row) * width * bpp,
                  header.pixel_type == pixel_indexed);
    unlock_surface(&lock);
    return true;
}

// One level stored as coded rows (storage 2), each row locked and written on its own when kept.
bool load_row_level(RleReader& reader, sSurface* surface, const SurHeader& header, int32_t level, int32_t width,
                    int32_t height, int32_t x, int32_t y)
{
    const int32_t bpp = bytes_per_pixel(header);
    Block row(static_cast<size_t>(width) * bpp);
    if (width && !row.data)
        return false;
    for (int32_t r = 0; r < height; ++r) {
        // Each row holds its own planes one after another, so a single row of memory is enough for
        // a level of any height.
        for (int32_t plane = 0; plane < bpp; ++plane)
            if (!sur_read_rle(reader, row.data + plane, width, bpp))
                return false;
        // The row has been decoded by now, which a dropped level needs as well to keep its place
        // in the file.
        if (level < 0 || width == 0)
            continue;
        LockDescriptor lock;
        lock.flags = lock_row;
        lock.level = static_cast<uint32_t>(level);
        lock.x = x;
        lock.y = y + r;
        lock.width = width;
        lock.height = 1;
        if (!lock_surface(surface, &lock))
            return false;
        // The lock's rectangle already starts at x, y + r, and span coordinates are relative to
        // it, hence 0, 0.
        write_row(&lock, 0, 0, width, row.data, header.pixel_type == pixel_indexed);
        unlock_surface(&lock);
    }
    return true;
}

// Versions 1 and 3: level after level, largest first, as byte planes.
bool sur_load_planes(fileio_file* file, sSurface* surface, const SurHeader& header, int32_t dropped, int32_t x,
                     int32_t y, const char* name)
{
    if (header.storage > storage_rle_rows) {
        sur_debug("Invalid Compression Type [%d]: %s", header.storage, name);
        return false;
    }
    Block buffer(header.storage == storage_raw ? 0 : read_buffer_size);
    if (header.storage != storage_raw && !buffer.data) {
        sur_debug("Not enough memory for file-buffer");
        return false;
    }
    // A single reader serves all levels, since its buffer may already hold bytes of the next one.
    RleReader reader{file, buffer.data};
    int32_t width = header.width;
    int32_t height = header.height;
    for (int32_t i = 0; i <= dropped + surface->mip_count; ++i) {
        // With one level dropped and a mip count of 3, i runs from 0 to 4 and the surface levels
        // are -1, 0, 1, 2 and 3; -1 means decode and discard.
        const int32_t level = i >= dropped ? i - dropped : -1;
        const bool ok = header.storage == storage_rle_rows
                            ? load_row_level(reader, surface, header, level, width, height, x, y)
                            : load_plane_level(file, reader, surface, header, level, width, height, x, y);
        if (!ok) {
            sur_debug("Error reading data: %s", name);
            return false;
        }
        // The height may reach 0 before the width in a wide image: 256 by 32 has no rows from the
        // seventh level on, and such levels consume no bytes.
        width >>= 1;
        height >>= 1;
    }
    return true;
}

bool sur_load_surface_data(sSurface* surface, sur_load_descriptor* descriptor, int32_t x, int32_t y)
{
    fileio_file* file = descriptor->file;
    // The file now belongs to this call, which closes it at the end. Clearing the field keeps
    // free_descriptor from closing it again and makes the next load open the file by name.
    descriptor->file = nullptr;
    if (file) {
        // load_sur_surface has already read the header from this stream, so it is rewound to parse
        // it once more.
        std::fseek(file->stream, 0, SEEK_SET);
    } else if (!(file = sfopen(descriptor->path, descriptor->name, "rb"))) {
        sur_debug("Error opening file: %s", descriptor->name);
        return false;
    }
    const char* const name = descriptor->name;
    SurHeader header;
    bool ok = sur_read_header(file, name, surface->flags, &header);
    if (ok && header.storage >= 3 && header.storage <= 6) {
        sur_debug("cannot load PSX surfaces on PC: %s", name);
        ok = false;
    }
    if (ok && header.pixel_type == pixel_indexed) {
        if (header.pixel_size != 8) {
            sur_debug("Invalid Indexed Pixel Size [%d]: %s", header.pixel_size, name);
            ok = false;
        } else {
            ok = read_palette(file, surface, name);
        }
    } else if (ok && header.pixel_type == pixel_bgra) {
        // True-colour files have no palette block, so nothing is read between format and pixels.
        if (header.pixel_size != 32) {
            sur_debug("Invalid BGRA8888 Pixel Size [%d]: %s", header.pixel_size, name);
            ok = false;
        }
    } else {
        ok = false;
    }
    // The surface was made for this file's chain: a file that changed since then is refused.
    if (ok && ((header.width >> descriptor->dropped) != surface->width ||
               (header.height >> descriptor->dropped) != surface->height))
        ok = false;
    // Both loaders start at the current stream position, just behind the format block or the
    // palette.
    if (ok)
        ok = header.version == 2 ? load_interleaved(file, surface, header, descriptor->dropped, x, y, name)
                                 : sur_load_planes(file, surface, header, descriptor->dropped, x, y, name);
    // Failures after opening fall through to here instead of returning early, so the file is
    // closed on each path.
    sfclose(file);
    return ok;
}

void free_descriptor(sur_load_descriptor* descriptor)
{
    if (!descriptor)
        return;
    // The file is still open only if no load took it, for example when the driver refused the
    // surface before the callback ran.
    if (descriptor->file)
        sfclose(descriptor->file);
    block_free_sized(descriptor->name);
    block_free(descriptor, sizeof(sur_load_descriptor));
}

uint32_t combined_flags(uint32_t caller, uint32_t file)
{
    // The low two bits, the key flags, come from one side alone, while the other bits are merged.
    // For caller flags 0x6 and file flags 0x5, this branch gives 0x6 and the one below gives 0x5.
    if (caller & SURFACE_LOAD_CALLER_FLAGS)
        return (file & ~3u) | caller;
    return (caller & ~3u) | file;
}

// The name is copied because reloads need it later, but the path is stored as a pointer and must
// outlive the surface. On failure the open file stays with the caller.
sur_load_descriptor* make_descriptor(const fileio_path* path, const char* name, fileio_file* file, int32_t dropped,
                                     int32_t version)
{
    void* const block = block_alloc(sizeof(sur_load_descriptor));
    const size_t length = std::strlen(name) + 1;
    char* const copy = static_cast<char*>(block_alloc_sized(length));
    // Either allocation can fail alone, so whichever succeeded is given back.
    if (!block || !copy) {
        if (block)
            block_free(block, sizeof(sur_load_descriptor));
        if (copy)
            block_free_sized(copy);
        return nullptr;
    }
    std::memcpy(copy, name, length);
    return new (block) sur_load_descriptor{path, copy, file, dropped, version};
}
}  // namespace

// Reloads choose the format anew, so a change also affects surfaces that already exist the next
// time their callback runs.
void set_sur_preference(int32_t value) { sur.preference = value; }

// Runs inside create_surface for the first load and again for later reloads; returning 0 the first
// time makes the creation fail.
int sur_load_callback(sSurface* surface, void* descriptor)
{
    if (!surface || !descriptor)
        return 0;
    return sur_load_surface_data(surface, static_cast<sur_load_descriptor*>(descriptor), 0, 0) ? 1 : 0;
}

sSurface* load_sur_surface(const fileio_path* path, const char* name, uint32_t flags)
{
    fileio_file* const file = sfopen(path, name, "rb");
    if (!file) {
        sur_debug("Error opening file: %s", name);
        return nullptr;
    }
    SurHeader header;
    if (!sur_read_header(file, name, flags, &header)) {
        sfclose(file);
        return nullptr;
    }
    const uint32_t surface_flags = combined_flags(flags, header.flags);
    // The separate test for 0 still holds when the configured minimum is 0 or less.
    if (header.width < texture_min_width || header.width == 0) {
        sur_debug("Texture width [%d] smaller than legal minimum [%d] in %s", header.width, texture_min_width, name);
        sfclose(file);
        return nullptr;
    }
    // The chain is bounded before levels are dropped, and dropped_levels may lower the count
    // further, so the sizes below are computed after both.
    int32_t mip_count = bounded_mip_count(header.width, header.mip_count);
    const int32_t dropped = dropped_levels(header, &mip_count);
    const int32_t width = header.width >> dropped;
    const int32_t height = header.height >> dropped;
    // Each dropped level halves the width, so one texel covers twice as much: a size of 4 with two
    // levels dropped becomes 16.
    const uint32_t texel_size = static_cast<uint32_t>(header.texel_size) << dropped;
    // Trims levels narrower than the minimum. With width 64, minimum 8 and a count of 5, widths 2
    // and 4 are rejected and the count ends at 3.
    while (mip_count > 0 && (width >> mip_count) < texture_min_width)
        --mip_count;
    // The pixels come from a separate image, so this file served only for its header and is
    // closed.
    if (header.image_name[0]) {
        sfclose(file);
        uint32_t column = 0;
        // Adds up the widths of the dropped levels: width 256 with two dropped gives 256 + 128 =
        // 384.
        for (int32_t i = 0; i < dropped; ++i)
            column += static_cast<uint32_t>(header.width >> i);
        return create_file_surface(static_cast<uint16_t>(surface_flags), width, height, mip_count, texel_size << 10,
                                   256, const_cast<fileio_path*>(path), header.image_name, column, 0);
    }
    // From here on the open file belongs to the descriptor, unless making the descriptor fails.
    sur_load_descriptor* const descriptor = make_descriptor(path, name, file, dropped, header.version);
    if (!descriptor) {
        sfclose(file);
        return nullptr;
    }
    sSurface* const surface = create_surface(static_cast<uint16_t>(surface_flags), width, height, mip_count,
                                             texel_size << 10, 256, sur_load_callback, descriptor);
    // create_surface leaves the descriptor to its caller on failure; freeing it also closes the
    // file if the load never took it.
    if (!surface)
        free_descriptor(descriptor);
    return surface;
}

// Meant for surfaces created with sur_load_callback. Those made through create_file_surface carry
// a different descriptor type and belong to free_file_surface.
void free_sur_surface(sSurface* surface)
{
    // Tested before the descriptor goes, since free_surface would keep the render target and its
    // callback would then find no descriptor.
    if (!surface || surface == render_target)
        return;
    free_descriptor(static_cast<sur_load_descriptor*>(surface->descriptor));
    surface->descriptor = nullptr;
    free_surface(surface);
}
