// Image files: the work buffers shared by the PCX and TARGA readers and the grab, and the load callback
// that fills a file surface's mip levels from the image named in its descriptor.
#include "graphics/image/image.h"

#include <cstring>

#include "engine/app/appseams.h"
#include "engine/files/fileio.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "graphics/image/pcx.h"
#include "graphics/surface/surface.h"
#include "graphics/image/tga.h"

namespace {
// Sizes of the expand and merge buffers and of the colour buffer.
constexpr size_t small_buffer_bytes = 4098;
// IMAGE_ROW_PIXELS colours of 4 bytes each: 4098 * 4 = 16392.
constexpr size_t colour_buffer_bytes = 16392;

struct ImageState {
    uint8_t* expand = nullptr;
    uint8_t* merge = nullptr;
    uint8_t* file_row = nullptr;
    uint8_t* second_row = nullptr;
    uint8_t* colours = nullptr;
};
ImageState image;

uint8_t* alloc_buffer(size_t size, const char* message)
{
    auto* const block = static_cast<uint8_t*>(block_alloc_sized(size));
    if (!block)
        stop("%s", message);
    return block;
}

// Takes the pointer by reference to null it, so a second free does nothing and the buffers can be
// allocated again.
void free_buffer(uint8_t*& block)
{
    if (block)
        block_free_sized(block);
    block = nullptr;
}

void ensure_buffers()
{
    // The colour buffer is allocated last, so when it is set the other four exist too.
    if (!image.colours)
        image_buffers_alloc();
}

// Textures halve per level, rounding down: a size of 4 gives 4, 2, 1, then 0. Other surfaces keep
// their full size at every level.
int32_t level_size(int32_t size, const sSurface* surface, uint32_t level)
{
    return (surface->flags & SURFACE_TEXTURE) ? size >> level : size;
}
}  // namespace

int image_buffers_alloc()
{
    // Set before the early return, so a repeated call still registers the callback.
    load_surface_callback = image_load_surface_callback;
    if (image.colours)
        return 1;
    image.expand = alloc_buffer(small_buffer_bytes, "No memory for expand buffer");
    image.merge = alloc_buffer(small_buffer_bytes, "No memory for merge buffer");
    image.file_row = alloc_buffer(IMAGE_FILE_ROW_BYTES, "No memory for rgb buffer");
    image.second_row = alloc_buffer(IMAGE_FILE_ROW_BYTES, "No memory for rgb buffer 2");
    image.colours = alloc_buffer(colour_buffer_bytes, "No memory for sColour buffer");
    return 1;
}

// Pointers handed out earlier by the buffer getters are invalid after this; the next getter call
// allocates a fresh set.
void image_buffers_free()
{
    free_buffer(image.expand);
    free_buffer(image.merge);
    free_buffer(image.file_row);
    free_buffer(image.second_row);
    free_buffer(image.colours);
}

uint8_t* image_file_row()
{
    ensure_buffers();
    return image.file_row;
}

uint8_t* image_second_row()
{
    ensure_buffers();
    return image.second_row;
}

uint8_t* image_colours()
{
    ensure_buffers();
    return image.colours;
}

int load_surface_levels(sSurface* surface, const fileio_path* path, const char* name, int32_t column_offset,
                        int32_t row_offset)
{
    char extension[4];
    fileio_upper_extension(name, extension);
    // The extension arrives in upper case, so the match ignores case; anything other than PCX goes
    // to the TARGA reader.
    const bool pcx = std::strcmp(extension, "PCX") == 0;
    // Stays 0 if every level is empty; otherwise the last level read decides it.
    int result = 0;
    int32_t column = column_offset;
    for (uint32_t level = 0; level <= surface->mip_count; ++level) {
        const int32_t width = level_size(surface->width, surface, level);
        const int32_t height = level_size(surface->height, surface, level);
        // The small levels of a narrow chain can have no rows: there is nothing to read for them.
        if (width == 0 || height == 0)
            continue;
        LockDescriptor lock;
        lock.flags = LOCK_WHOLE_SURFACE | LOCK_WRITE;
        lock.level = level;
        // The lock must be held during the read, since the PCX reader writes through the first
        // entry of the surface's lock list.
        if (!lock_surface(surface, &lock))
            return 0;
        result = pcx ? read_pcx_region(path, name, surface, column, row_offset, width, height)
                     : read_tga_region(path, name, surface, column, row_offset, width, height);
        unlock_surface(&lock);
        // A texture 64 wide at offset 0 reads its levels from columns 0, 64 and 96, all starting
        // at the same row.
        column += width;
    }
    return result;
}

int image_load_surface_callback(sSurface* surface, void* descriptor)
{
    const auto* const file = static_cast<const SurfaceFileDescriptor*>(descriptor);
    if (!file || !file->name[0])
        stop("load_surface_callback: Invalid filename in sSurface descriptor.");
    // The name may fill its whole field without a terminator, so the copy has one byte more.
    char name[sizeof file->name + 1];
    std::memcpy(name, file->name, sizeof file->name);
    name[sizeof file->name] = '\0';
    return load_surface_levels(surface, file->path, name, static_cast<int32_t>(file->word1),
                               static_cast<int32_t>(file->word2));
}

// Allocates nothing itself: the buffers come through the seam or on first use.
void image_link_framework()
{
    load_surface_callback = image_load_surface_callback;
    app_seams.image_buffers_alloc = image_buffers_alloc;
    app_seams.image_buffers_free = image_buffers_free;
}
