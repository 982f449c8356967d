// File wrapper: byte, word and block reads from an open file or a memory image of it, each tested against the size.
#include "graphics/movie/filewrap.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/files/fileio.h"
#include "engine/base/memory.h"

namespace {
// Serves sequential reads from a file through one handle, either from the open stream or from a
// copy in memory. sFileWrap_Open asks the caller's size function how many bytes may be served, and
// the read calls test the handle's position against that size before any data moves. The position
// is the common state: in file mode the stream is kept at the same place, in memory mode it
// indexes the image. Failures go through one log function whose result of 0 doubles as the failure
// result.
struct FileWrapState {
    const char* last_message = "";
};
FileWrapState wrap_state;

// The module's debug print shows nothing; the text is kept for tests.
int sfwrap_log(const char* text)
{
    // Only the pointer is kept, so the text must outlive the call; the callers here pass string
    // literals.
    wrap_state.last_message = text;
    return 0;
}

// A read of count bytes at the position fits when it ends at or before the size, so the file's last
// byte can be read.
bool read_fits(const sFileWrap_Handle* handle, uint32_t count)
{
    // The first test keeps the unsigned subtraction from wrapping, and no sum is formed that could
    // overflow. With size 10 and position 8, a count of 2 fits and 3 does not.
    return handle->position <= handle->size && count <= handle->size - handle->position;
}

// Copies count bytes at the position into destination (nothing in neither mode) and moves on.
bool read_bytes(sFileWrap_Handle* handle, uint32_t count, void* destination)
{
    if (handle->mode & FILEWRAP_READ_MEMORY) {
        std::memcpy(destination, handle->image + handle->position, count);
    } else if (handle->mode & FILEWRAP_READ_FILE) {
        FILE* const stream = handle->file->stream;
        if (std::fread(destination, 1, count, stream) != count) {
            // A short read may already have moved the stream, so it is put back to match the
            // unchanged position. The destination may still hold part of the data.
            std::fseek(stream, static_cast<long>(handle->position), SEEK_SET);
            return false;
        }
    }
    handle->position += count;
    return true;
}

// Checks a block layout: only digits 1 to 9 and letters, adding up to count.
bool layout_valid(const char* layout, uint32_t count)
{
    // The 64-bit sum keeps a long layout from wrapping round to a matching count. For example
    // \"4C2\" adds 4 + 2 + 2 and is valid for a count of 8.
    uint64_t total = 0;
    for (const char* c = layout; *c; ++c) {
        if (*c >= '1' && *c <= '9')
            total += static_cast<uint64_t>(*c - '0');
        else if ((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z'))
            total += static_cast<uint64_t>(*c - 'A');
        else
            return false;
    }
    return total == count;
}

// Relies on layout_valid having passed for the same count: it does no bounds test and takes
// anything but a digit 1 to 9 as a skip.
void apply_layout(const char* layout, uint8_t* bytes)
{
    for (const char* c = layout; *c; ++c) {
        if (*c >= '1' && *c <= '9') {
            const int size = *c - '0';
            // Swaps from both ends towards the middle: size 4 exchanges bytes 0 and 3, then 1 and
            // 2. With an odd size the middle byte stays, and size 1 swaps nothing.
            for (int i = 0; i < size / 2; ++i) {
                const uint8_t swap = bytes[i];
                bytes[i] = bytes[size - 1 - i];
                bytes[size - 1 - i] = swap;
            }
            bytes += size;
        } else {
            bytes += *c - 'A';
        }
    }
}

// Also takes handles from an open that failed half way, hence the null tests. The image's size
// must be the one it was allocated with, including the 1 byte used for an empty file.
void free_handle(sFileWrap_Handle* handle)
{
    if (handle->image)
        block_free(handle->image, handle->size ? handle->size : 1);
    if (handle->file)
        sfclose(handle->file);
    // The handle was built by placement new in a raw block, so it is destroyed by hand before the
    // block is returned.
    handle->~sFileWrap_Handle();
    block_free(handle, sizeof(sFileWrap_Handle));
}

// Mode 2: reads the whole size into an image and closes the file.
bool load_image(sFileWrap_Handle* handle)
{
    // On failure the image and the open file stay in the handle; sFileWrap_Open releases them
    // through free_handle.
    handle->image = static_cast<uint8_t*>(block_alloc(handle->size ? handle->size : 1));
    if (!handle->image)
        return sfwrap_log("Couldn't alloc memory for wrapped file - sFileWrap_Open failed\n");
    if (std::fread(handle->image, 1, handle->size, handle->file->stream) != handle->size)
        return sfwrap_log("Failed to read wrapped file into memory - sFileWrap_Open failed\n");
    sfclose(handle->file);
    // Cleared so that free_handle does not close the file a second time.
    handle->file = nullptr;
    return true;
}
}  // namespace

const char* sfwrap_last_message() { return wrap_state.last_message; }

int sFileWrap_Open(sFileWrap_Handle** out, const fileio_path* path, const char* name, sFileWrap_GetSize get_size,
                   uint16_t flags)
{
    if (!out)
        return sfwrap_log("NULL handle pointer passed - sFileWrap_Open failed\n");
    *out = nullptr;
    if (!name)
        return sfwrap_log("NULL filename passed - sFileWrap_Open failed\n");
    if (!get_size)
        return sfwrap_log("NULL size function passed - sFileWrap_Open failed\n");
    if ((flags & FILEWRAP_READ_FILE) && (flags & FILEWRAP_READ_MEMORY))
        return sfwrap_log("Both file and memory modes passed - sFileWrap_Open failed\n");
    void* const block = block_alloc(sizeof(sFileWrap_Handle));
    if (!block)
        return sfwrap_log("Couldn't alloc memory for handle - sFileWrap_Open failed\n");
    sFileWrap_Handle* const handle = new (block) sFileWrap_Handle{};
    handle->mode = flags & (FILEWRAP_READ_FILE | FILEWRAP_READ_MEMORY);
    handle->file = sfopen(path, name, "rb");
    if (!handle->file) {
        free_handle(handle);
        return sfwrap_log("Couldn't open file - sFileWrap_Open failed\n");
    }
    // The size function may leave the stream anywhere, so it is moved back to the start to agree
    // with position 0.
    if (!get_size(handle->file, &handle->size) || std::fseek(handle->file->stream, 0, SEEK_SET) != 0) {
        free_handle(handle);
        return sfwrap_log("Couldn't get size of file - sFileWrap_Open failed\n");
    }
    if ((handle->mode & FILEWRAP_READ_MEMORY) && !load_image(handle)) {
        free_handle(handle);
        return 0;
    }
    *out = handle;
    return 1;
}

int sFileWrap_Close(sFileWrap_Handle** handle)
{
    if (!handle || !*handle)
        return sfwrap_log("NULL handle passed - sFileWrap_Close failed\n");
    free_handle(*handle);
    *handle = nullptr;
    return 1;
}

int sFileWrap_SetPos(sFileWrap_Handle* handle, uint32_t offset)
{
    if (!handle)
        return sfwrap_log("NULL handle passed - sFileWrap_SetPos failed\n");
    // The end itself is refused as a target, although reading the last byte leaves the position
    // there. This test comes before the shortcut below, so asking for the end fails even when
    // already at it.
    if (offset >= handle->size)
        return sfwrap_log("offset passed is not less than size of Wrapped file - sFileWrap_SetPos failed\n");
    if (offset == handle->position)
        return 1;
    // The stream is moved first; if that fails the position keeps its old value.
    if ((handle->mode & FILEWRAP_READ_FILE) && std::fseek(handle->file->stream, static_cast<long>(offset), SEEK_SET))
        return sfwrap_log("Failed to seek in Wrapped file - sFileWrap_SetPos failed\n");
    handle->position = offset;
    return 1;
}

int sFileWrap_GetPos(sFileWrap_Handle* handle, uint32_t* offset)
{
    if (!handle || !offset)
        return sfwrap_log("NULL argument passed - sFileWrap_GetPos failed\n");
    *offset = handle->position;
    return 1;
}

int sFileWrap_GetUByte(sFileWrap_Handle* handle, uint8_t* out)
{
    if (!handle || !out)
        return sfwrap_log("NULL argument passed - sFileWrap_GetUByte failed\n");
    if (!read_fits(handle, 1) || !read_bytes(handle, 1, out))
        return sfwrap_log("Tried to read past end of file - sFileWrap_GetUByte failed\n");
    return 1;
}

int sFileWrap_GetSByte(sFileWrap_Handle* handle, int8_t* out)
{
    if (!handle || !out)
        return sfwrap_log("NULL argument passed - sFileWrap_GetSByte failed\n");
    // The raw byte is stored unchanged, so 0xFE reads back as -2.
    if (!read_fits(handle, 1) || !read_bytes(handle, 1, out))
        return sfwrap_log("Tried to read past end of file - sFileWrap_GetSByte failed\n");
    return 1;
}

int sFileWrap_GetUWord(sFileWrap_Handle* handle, uint16_t* out)
{
    if (!handle || !out)
        return sfwrap_log("NULL argument passed - sFileWrap_GetUWord failed\n");
    // Reading into a local pair leaves the caller's value untouched on failure and makes the
    // result independent of the machine's byte order.
    uint8_t bytes[2] = {};
    if (!read_fits(handle, 2) || !read_bytes(handle, 2, bytes))
        return sfwrap_log("Tried to read past end of file - sFileWrap_GetUWord failed\n");
    *out = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    return 1;
}

int sFileWrap_GetBlock(sFileWrap_Handle* handle, uint32_t count, void* destination, const char* layout)
{
    if (!handle || !destination)
        return sfwrap_log("NULL argument passed - sFileWrap_GetBlock failed\n");
    // Checked before the read, so a refused layout consumes no bytes and leaves the destination
    // alone.
    if (layout && !layout_valid(layout, count))
        return sfwrap_log("Invalid layout passed - sFileWrap_GetBlock failed\n");
    if (!read_fits(handle, count) || !read_bytes(handle, count, destination))
        return sfwrap_log(
            "current offset + block_size passed is not less than size of Wrapped file - sFileWrap_GetBlock failed\n");
    if (layout)
        apply_layout(layout, static_cast<uint8_t*>(destination));
    return 1;
}
