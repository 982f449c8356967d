// FLC animation player: decodes Autodesk FLC frames straight into a target surface, paced by the frame clock.
//
// Runs land in the animation's rectangle at its open position (x, y), as the black chunk does, and
// are cut to the animation's frame and to the target surface; palette packets stop at entry 255. A
// corrupt count therefore never writes outside the frame buffer, the palette or the surface.
#include "graphics/movie/flc.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/files/fileio.h"
#include "engine/base/frameclock.h"
#include "engine/base/memory.h"
#include "graphics/core/driver.h"
#include "graphics/movie/filewrap.h"
#include "graphics/surface/palette.h"
#include "graphics/surface/surface.h"

namespace {
// Plays an FLC animation by turning elapsed time into a target frame and decoding frame records in
// file order until it is reached. sFLC_Open checks the header and leaves the handle stopped;
// sFLC_Pause with 0 lets sFLC_Update run. Each record's chunks change the palette or yield runs of
// indexes, which are cut to the frame, then to the surface, and written as indexes or colours.
// Palette, optional frame buffer and file position live in the handle between updates, because a
// frame may change only part of the one before.
struct FlcState {
    char last_message[160] = "";
};
FlcState flc_state;

// Chunk types handled.
constexpr uint16_t CHUNK_COLOUR_256 = 4;
constexpr uint16_t CHUNK_WORD_DELTA = 7;
constexpr uint16_t CHUNK_BLACK = 13;
constexpr uint16_t CHUNK_BYTE_RUN = 15;

constexpr uint16_t FLC_CLOSED_FLAGS = 3;
constexpr int FRAME_HEADER_SIZE = 16;
constexpr int CHUNK_HEADER_SIZE = 6;
constexpr int MAX_RUN = 256;  // the longest run one packet can give (128 repeated words)

// The module's debug print shows nothing; the text is kept for tests.
int sflc_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Cuts the text to fit the buffer, and returns 0 so that a caller can log and report failure in
// one return statement.
int sflc_log(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(flc_state.last_message, sizeof flc_state.last_message, format, arguments);
    va_end(arguments);
    return 0;
}

uint16_t le16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }
uint32_t le32(const uint8_t* bytes)
{
    // The top byte is widened before its shift because a value of 128 or more shifted by 24 does
    // not fit a signed int.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// File offset of the first frame record, used at open and when looping in a file with no ring
// frame.
uint32_t frame1_offset(const sFLC_Handle* handle) { return le32(handle->header + 80); }
// File offset of the second frame record, where decoding goes on after a ring frame has already
// restored the first picture.
uint32_t frame2_offset(const sFLC_Handle* handle) { return le32(handle->header + 84); }

// The state of one frame's output.
struct FrameOutput {
    sFLC_Handle* handle;
    int32_t width, height;
    LockDescriptor frame_lock;
    bool locked = false;
    int64_t first_changed = -1;  // flags 4, 8 and 16: frame-buffer offsets written this frame
    // Inclusive, so a run of count indexes at offset ends at offset + count - 1.
    int64_t last_written = -1;
};

bool has(const sFLC_Handle* handle, uint32_t flag) { return (handle->flags & flag) != 0; }

// Writes count pixels at (x, y) of the target: colours (BGRA) or indexes, into the frame lock or
// through a one-row lock of their own.
void write_target(FrameOutput& out, int32_t x, int32_t y, int32_t count, const uint8_t* data, bool indexed)
{
    // The frame lock is taken on the whole surface, so x and y are used as they are; the one-row
    // lock below starts at (x, y) itself, so its span starts at 0, 0.
    if (out.locked) {
        (indexed ? out.frame_lock.write_indexed_span : out.frame_lock.write_span)(&out.frame_lock, x, y, count, data);
        return;
    }
    LockDescriptor lock;
    lock.flags = 6;
    lock.x = x;
    lock.y = y;
    lock.width = count;
    lock.height = 1;
    if (!lock_surface(out.handle->surface, &lock))
        return;
    (indexed ? lock.write_indexed_span : lock.write_span)(&lock, 0, 0, count, data);
    unlock_surface(&lock);
}

// The target's part of the animation's row: cuts [column, column + count) of line to the surface.
// Returns false when nothing is left; moves column and count.
bool clip_to_target(const FrameOutput& out, int32_t line, int32_t& column, int32_t& count)
{
    const sSurface* const surface = out.handle->surface;
    const int32_t ty = out.handle->y + line;
    if (ty < 0 || ty >= surface->height)
        return false;
    // Columns count from the animation's left edge. On a surface 640 wide with x = 600, a run of
    // 100 from column 0 keeps 40; with x = -20 it starts at column 20.
    const int32_t start = std::max(column, -out.handle->x);
    const int32_t end = std::min(column + count, surface->width - out.handle->x);
    if (end <= start)
        return false;
    column = start;
    count = end - start;
    return true;
}

void write_indexes(FrameOutput& out, int32_t column, int32_t line, int32_t count, const uint8_t* indexes)
{
    int32_t start = column;
    if (!clip_to_target(out, line, start, count))
        return;
    // Skips the indexes cut off on the left, so the first remaining index still belongs to the
    // first remaining column.
    indexes += start - column;
    const sFLC_Handle* const handle = out.handle;
    if (has(handle, FLC_INDEXED)) {
        write_target(out, handle->x + start, handle->y + line, count, indexes, true);
        return;
    }
    // Holds one packet's run at most. Whole frame-buffer rows, which can be longer, do not come
    // this way: sFLC_Open adds FLC_INDEXED whenever FLC_FRAME_BUFFER is set, so they leave through
    // the branch above.
    uint8_t colours[MAX_RUN * 4];
    for (int32_t i = 0; i < count; ++i)
        std::memcpy(colours + 4 * i, handle->palette + 4 * indexes[i], 4);
    write_target(out, handle->x + start, handle->y + line, count, colours, false);
}

// Output of one decoded run of count indexes at (column, line) of the animation.
void output_run(FrameOutput& out, int32_t column, int32_t line, int32_t count, const uint8_t* indexes)
{
    if (line < 0 || line >= out.height || column >= out.width || count <= 0)
        return;
    const int32_t start = std::max(column, 0);
    // In a frame 320 wide, a run of 64 at column 300 is cut to 20.
    const int32_t end = std::min(column + count, out.width);
    if (end <= start)
        return;
    indexes += start - column;
    count = end - start;
    sFLC_Handle* const handle = out.handle;
    if (has(handle, FLC_FRAME_BUFFER)) {
        const int64_t offset = static_cast<int64_t>(line) * out.width + start;
        std::memcpy(handle->frame_buffer + offset, indexes, static_cast<size_t>(count));
        // With the frame lock held, only the changed range is noted and flush_frame_buffer writes
        // it once at the end. Without it the run goes to the surface at once.
        if (out.locked) {
            out.first_changed = out.first_changed < 0 ? offset : std::min(out.first_changed, offset);
            out.last_written = std::max(out.last_written, offset + count - 1);
            return;
        }
        write_indexes(out, start, line, count, handle->frame_buffer + offset);
        return;
    }
    write_indexes(out, start, line, count, indexes);
}

// Flags 4, 8 and 16: the frame buffer from the first changed to the last written position, row by row.
void flush_frame_buffer(FrameOutput& out)
{
    if (out.first_changed < 0)
        return;
    for (int64_t offset = out.first_changed; offset <= out.last_written;) {
        const int32_t line = static_cast<int32_t>(offset / out.width);
        const int32_t column = static_cast<int32_t>(offset % out.width);
        const int32_t count =
            static_cast<int32_t>(std::min<int64_t>(out.width - column, out.last_written - offset + 1));
        write_indexes(out, column, line, count, out.handle->frame_buffer + offset);
        offset += count;
    }
}

bool read_byte(sFLC_Handle* handle, uint8_t* value) { return sFileWrap_GetUByte(handle->file, value) == 1; }
bool read_word(sFLC_Handle* handle, uint16_t* value) { return sFileWrap_GetUWord(handle->file, value) == 1; }

// Turns the file's red, green, blue order into the palette's BGRA with full alpha. The index must
// be below PALETTE_ENTRIES; decode_palette tests it.
void set_colour(sFLC_Handle* handle, int index, const uint8_t* rgb)
{
    uint8_t* const entry = handle->palette + 4 * index;
    entry[0] = rgb[2];
    entry[1] = rgb[1];
    entry[2] = rgb[0];
    entry[3] = 255;
}

// Chunk 4: packets of (skip, count, count colours); colours past entry 255 are read and dropped.
bool decode_palette(FrameOutput& out)
{
    sFLC_Handle* const handle = out.handle;
    uint16_t packets = 0;
    if (!read_word(handle, &packets))
        return false;
    // Runs on across packets, since each skip counts from the end of the packet before: skip 10
    // with 5 colours sets 10 to 14, and a following skip of 2 starts at 17.
    int index = 0;
    for (uint16_t packet = 0; packet < packets; ++packet) {
        uint8_t skip = 0, count_byte = 0;
        if (!read_byte(handle, &skip) || !read_byte(handle, &count_byte))
            return false;
        index += skip;
        // A count byte of 0 stands for 256, which a byte cannot hold.
        const int count = count_byte ? count_byte : 256;
        for (int i = 0; i < count; ++i, ++index) {
            uint8_t rgb[3];
            // Read even when the entry is out of range, so that the file position still ends up
            // behind the packet's data.
            if (sFileWrap_GetBlock(handle->file, 3, rgb, nullptr) != 1)
                return false;
            if (index < PALETTE_ENTRIES)
                set_colour(handle, index, rgb);
        }
    }
    // Must follow the packets, because set_colour gives entry 0 full alpha again whenever the
    // chunk sets it.
    if (handle->colour0_transparent)
        handle->palette[3] = 0;
    // An indexed surface needs the new palette itself. On other surfaces the change affects only
    // pixels converted from here on.
    if (has(handle, FLC_INDEXED))
        set_palette_entries(handle->surface, 0, PALETTE_ENTRIES, handle->palette);
    return true;
}

// Chunk 7: per line, skip words and a packet count; packets of column skip and word runs.
bool decode_word_delta(FrameOutput& out)
{
    sFLC_Handle* const handle = out.handle;
    uint16_t lines = 0;
    if (!read_word(handle, &lines))
        return false;
    int32_t line = 0;
    for (uint16_t l = 0; l < lines; ++l) {
        uint16_t word = 0;
        // Words are read until one has both top bits clear; that word is the line's packet count.
        for (;;) {
            if (!read_word(handle, &word))
                return false;
            const uint16_t kind = word & 0xC000;
            if (kind == 0)
                break;
            if (kind != 0xC000)
                return sflc_log("Found invalid content type %x in FLI_WORD_LC in expand_frame()", word);
            // A word with both top bits set is a negative line skip: 0xFFFE is -2 as a signed word
            // and moves down 2 lines.
            line += -static_cast<int16_t>(word);
            if (line >= out.height)
                return true;  // every later line lies below the frame
        }
        int32_t column = 0;
        for (uint16_t packet = 0; packet < word; ++packet) {
            uint8_t skip = 0;
            int8_t count = 0;
            if (!read_byte(handle, &skip) || sFileWrap_GetSByte(handle->file, &count) != 1)
                return false;
            // The skip is relative to the end of the previous run, not to the left edge.
            column += skip;
            uint8_t run[MAX_RUN];
            int32_t pixels = 0;
            // A positive count gives that many literal words and a negative one repeats a single
            // word, so 3 reads 6 bytes and -3 reads 2 bytes and fills 6. A count of 0 reads no
            // data and only keeps the skip.
            if (count > 0) {
                pixels = 2 * count;
                if (sFileWrap_GetBlock(handle->file, static_cast<uint32_t>(pixels), run, nullptr) != 1)
                    return false;
            } else if (count < 0) {
                uint8_t pair[2];
                if (sFileWrap_GetBlock(handle->file, 2, pair, nullptr) != 1)
                    return false;
                pixels = -2 * count;
                for (int32_t i = 0; i < pixels; i += 2) {
                    run[i] = pair[0];
                    run[i + 1] = pair[1];
                }
            }
            output_run(out, column, line, pixels, run);
            column += pixels;
        }
        ++line;
    }
    return true;
}

// Chunk 15: every line of the height, runs until the column reaches the width.
bool decode_byte_run(FrameOutput& out)
{
    sFLC_Handle* const handle = out.handle;
    for (int32_t line = 0; line < out.height; ++line) {
        // This leading byte has to be consumed, but the width, not its value, decides where the
        // line ends.
        uint8_t ignored = 0;
        if (!read_byte(handle, &ignored))
            return false;
        for (int32_t column = 0; column < out.width;) {
            int8_t count = 0;
            if (sFileWrap_GetSByte(handle->file, &count) != 1)
                return false;
            uint8_t run[MAX_RUN];
            int32_t pixels = 0;
            // The signs mean the opposite of those in the word delta chunk: negative is literal
            // and positive repeats. Here -5 reads 5 bytes, while 5 reads one byte and repeats it
            // five times.
            if (count < 0) {
                pixels = -count;
                if (sFileWrap_GetBlock(handle->file, static_cast<uint32_t>(pixels), run, nullptr) != 1)
                    return false;
            } else if (count > 0) {
                uint8_t value = 0;
                if (!read_byte(handle, &value))
                    return false;
                pixels = count;
                std::memset(run, value, static_cast<size_t>(pixels));
            }
            output_run(out, column, line, pixels, run);
            // Advances by the full run even if output_run cut it, so a run reaching past the right
            // edge also ends the line.
            column += pixels;
        }
    }
    return true;
}

// Chunk 13: the animation's rectangle becomes palette entry 0.
void decode_black(FrameOutput& out)
{
    sFLC_Handle* const handle = out.handle;
    // Cleared along with the surface, so later delta frames build on the same picture; index 0
    // matches the entry 0 colour drawn below.
    if (has(handle, FLC_FRAME_BUFFER))
        std::memset(handle->frame_buffer, 0, static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    sSurface* const surface = handle->surface;
    const uint8_t* const colour = handle->palette;
    // An animation that covers the surface exactly can be filled by rows, with the last row
    // inclusive, and needs no change of render target.
    if (out.width == surface->width && out.height == surface->height && handle->x == 0 && handle->y == 0) {
        driver_slots.drv_fill_rows(surface, 0, 0, out.height - 1, colour);
        return;
    }
    // The rectangle fill works on the current render target, so the surface is made the target for
    // the call and the previous one is put back afterwards.
    sSurface* const previous = driver_slots.drv_set_render_target(surface);
    driver_slots.drv_fill_rect(handle->x, handle->y, handle->x + out.width, handle->y + out.height, colour);
    driver_slots.drv_set_render_target(previous);
}

bool decode_chunks(FrameOutput& out, uint16_t chunks)
{
    for (uint16_t chunk = 0; chunk < chunks; ++chunk) {
        uint8_t header[CHUNK_HEADER_SIZE];
        if (sFileWrap_GetBlock(out.handle->file, CHUNK_HEADER_SIZE, header, nullptr) != 1)
            return sflc_log("Failed to read chunk header in expand_frame()");
        // Only the type is taken from the chunk header. The next header is read from wherever the
        // decoder stopped, so a decoder must consume its own data, and an unknown type ends the
        // frame because nothing here steps over it.
        const uint16_t type = le16(header + 4);
        bool ok = true;
        switch (type) {
        case CHUNK_COLOUR_256: ok = decode_palette(out); break;
        case CHUNK_WORD_DELTA: ok = decode_word_delta(out); break;
        case CHUNK_BLACK: decode_black(out); break;
        case CHUNK_BYTE_RUN: ok = decode_byte_run(out); break;
        default: return sflc_log("Unhandled chunk type %d found in expand_frame()", type);
        }
        if (!ok)
            return false;
    }
    return true;
}

// Decodes the frame record at the file position into the target.
bool expand_frame(sFLC_Handle* handle)
{
    uint8_t header[FRAME_HEADER_SIZE];
    if (sFileWrap_GetBlock(handle->file, FRAME_HEADER_SIZE, header, nullptr) != 1)
        return sflc_log("Failed to read FLC frame header in expand_frame()");
    if (le16(header + 4) != FLC_FRAME_MAGIC)
        return sflc_log("Unhandled frame ID %X found in expand_frame()", le16(header + 4));
    FrameOutput out{handle, flc_width(handle), flc_height(handle), LockDescriptor{}};
    if (has(handle, FLC_LOCK_FRAME)) {
        out.frame_lock.flags = LOCK_WHOLE_SURFACE | LOCK_WRITE;
        // If the whole surface cannot be locked, locked stays false and the runs fall back to
        // one-row locks.
        out.locked = lock_surface(handle->surface, &out.frame_lock) == 1;
    }
    const bool ok = decode_chunks(out, le16(header + 6));
    if (out.locked) {
        // The flush writes through the frame lock, so it has to come before the unlock. It also
        // runs after a failed chunk, which puts the runs decoded up to then on the surface.
        flush_frame_buffer(out);
        unlock_surface(&out.frame_lock);
    }
    return ok;
}

// Asked after the last counted frame: data still left there is taken as the ring frame.
bool file_at_end(sFLC_Handle* handle)
{
    uint32_t position = 0;
    sFileWrap_GetPos(handle->file, &position);
    return position >= handle->file->size;
}

// Steps the current frame towards the target one frame record at a time; 1 when a non-looping
// animation ended on the way.
int32_t sflc_decode_to_target(sFLC_Handle* handle)
{
    const uint16_t frames = flc_frame_count(handle);
    int32_t finished = 0;
    // Frames in between cannot be jumped over, since each may build on the one before. With 10
    // looping frames and a ring frame, going from 8 to 1 decodes frame 9, the ring frame and frame
    // 1.
    while (handle->current_frame != handle->target_frame) {
        // A current frame equal to the frame count means no frame of this pass is showing. The
        // first update starts here, and a non-looping animation comes here after its end; setting
        // current to target ends the loop.
        if (handle->current_frame == frames) {
            handle->current_frame = handle->target_frame;
            expand_frame(handle);
            continue;
        }
        if (++handle->current_frame != frames) {
            expand_frame(handle);
            continue;
        }
        if (!handle->loop) {
            handle->stopped = 1;
            finished = 1;
            continue;
        }
        handle->current_frame = 0;
        // The ring frame already yields the first picture, so reading resumes at the second
        // record. Without one, the first record itself is decoded again, which leaves the file at
        // the second.
        if (!file_at_end(handle)) {
            expand_frame(handle);  // the ring frame turns the last frame back into the first
            handle->loop_offset = frame2_offset(handle);
        } else {
            handle->loop_offset = frame1_offset(handle);
            sFileWrap_SetPos(handle->file, handle->loop_offset);
            expand_frame(handle);
            continue;
        }
        sFileWrap_SetPos(handle->file, handle->loop_offset);
    }
    return finished;
}

// Also takes handles from an open that failed part way. The frame buffer exists only once the
// header has been checked, so the header's width and height give back its allocated size.
void free_flc_handle(sFLC_Handle* handle)
{
    if (handle->file)
        sFileWrap_Close(&handle->file);
    if (handle->frame_buffer)
        block_free(handle->frame_buffer, static_cast<size_t>(flc_width(handle)) * flc_height(handle));
    handle->~sFLC_Handle();
    block_free(handle, sizeof(sFLC_Handle));
}

bool check_header(sFLC_Handle* handle, const char* name)
{
    if (le16(handle->header + 4) != FLC_MAGIC)
        return sflc_log("sFLC_Open - File %s invalid, not a FLC file", name);
    if (le16(handle->header + 14) != FLC_CLOSED_FLAGS)
        return sflc_log("sFLC_Open - File %s corrupt, closed flag invalid", name);
    // Zero must be refused here: sFLC_Update takes remainders by the frame count, and
    // flush_frame_buffer divides by the width.
    if (flc_frame_count(handle) == 0 || flc_width(handle) == 0 || flc_height(handle) == 0)
        return sflc_log("sFLC_Open - File %s invalid, no frames", name);
    return true;
}
}  // namespace

const char* sflc_last_message() { return flc_state.last_message; }

// Leaves out a ring frame, so valid frame numbers are 0 to count - 1 and the count itself is free
// to serve as a marker.
uint16_t flc_frame_count(const sFLC_Handle* handle) { return le16(handle->header + 6); }
uint16_t flc_width(const sFLC_Handle* handle) { return le16(handle->header + 8); }
uint16_t flc_height(const sFLC_Handle* handle) { return le16(handle->header + 10); }
// In milliseconds, the unit of the clock that sFLC_Update adds up; 0 means one frame per update.
uint32_t flc_frame_time(const sFLC_Handle* handle) { return le32(handle->header + 16); }

// The first four bytes hold the file's own length. In a file of 1200 bytes a stored 1000 serves
// 1000 and a stored 5000 serves 1200. The stream is left at its end, and sFileWrap_Open moves it
// back.
int sflc_get_size(fileio_file* file, uint32_t* size)
{
    uint8_t bytes[4];
    FILE* const stream = file->stream;
    if (std::fread(bytes, 1, 4, stream) != 4 || std::fseek(stream, 0, SEEK_END) != 0)
        return 0;
    const long length = std::ftell(stream);
    if (length < 0)
        return 0;
    // A size beyond the file's end is cut to the file's length, so no read can pass the end.
    *size = std::min<uint64_t>(le32(bytes), static_cast<uint64_t>(length));
    return 1;
}

int sFLC_Open(sFLC_Handle** out, const fileio_path* path, const char* name, uint32_t flags, sSurface* surface,
              int32_t x, int32_t y, int32_t loop, int32_t colour0_transparent)
{
    if (!name)
        return sflc_log("NULL filename passed - sFLC_Open failed\n");
    if (!out)
        return sflc_log("NULL handle pointer passed - sFLC_Open failed\n");
    if (!path)
        return sflc_log("NULL path passed - sFLC_Open failed\n");
    if (!surface)
        return sflc_log("NULL surface passed - sFLC_Open failed\n");
    *out = nullptr;
    // The frame buffer holds indexes and is written out in whole rows, which only the indexed path
    // in write_indexes can take.
    if (flags & FLC_FRAME_BUFFER)
        flags |= FLC_INDEXED;
    void* const block = block_alloc(sizeof(sFLC_Handle));
    if (!block)
        return sflc_log("Couldn't alloc memory for handle - sFLC_Open failed\n");
    sFLC_Handle* const handle = new (block) sFLC_Handle{};
    handle->flags = flags;
    // The read mode bits are passed on without translation, so their values must agree with the
    // wrapper's mode flags.
    if (!sFileWrap_Open(&handle->file, path, name, sflc_get_size,
                        static_cast<uint16_t>(flags & (FLC_READ_FILE | FLC_READ_MEMORY)))) {
        sflc_log("sFLC_Open - Failed to filewrap file %s", name);
        free_flc_handle(handle);
        return 0;
    }
    if (sFileWrap_GetBlock(handle->file, FLC_HEADER_SIZE, handle->header, nullptr) != 1) {
        sflc_log("Failed to read FLC header in sFLC_Open()");
        free_flc_handle(handle);
        return 0;
    }
    if (!check_header(handle, name)) {
        free_flc_handle(handle);
        return 0;
    }
    // Entries are opaque from the start, because one that no palette chunk sets does not go
    // through set_colour.
    for (int i = 0; i < PALETTE_ENTRIES; ++i)
        handle->palette[4 * i + 3] = 255;
    handle->surface = surface;
    handle->x = x;
    handle->y = y;
    handle->loop = loop;
    handle->colour0_transparent = colour0_transparent;
    handle->stopped = 1;
    handle->loop_offset = frame1_offset(handle);
    // A target equal to the frame count marks an animation that has shown nothing yet; sFLC_Update
    // looks for this value.
    handle->target_frame = flc_frame_count(handle);
    // The wrapper refuses an offset at or past the served size, which catches a header pointing
    // outside the file.
    if (!sFileWrap_SetPos(handle->file, handle->loop_offset)) {
        sflc_log("sFLC_Open - File %s corrupt, no first frame", name);
        free_flc_handle(handle);
        return 0;
    }
    if (flags & FLC_FRAME_BUFFER) {
        const size_t size = static_cast<size_t>(flc_width(handle)) * flc_height(handle);
        // Starts as all index 0, since the first runs may not cover every pixel and
        // flush_frame_buffer can write the gaps between them.
        handle->frame_buffer = static_cast<uint8_t*>(block_alloc_zeroed(size));
        if (!handle->frame_buffer) {
            sflc_log("sFLC_Open - Couldn't alloc memory for 8-bit buffer for %s", name);
            free_flc_handle(handle);
            return 0;
        }
    }
    *out = handle;
    return 1;
}

int sFLC_Update(sFLC_Handle* handle, int32_t* finished)
{
    if (!handle || handle->stopped)
        return 0;
    const uint16_t frames = flc_frame_count(handle);
    // The first running update decodes frame 0 at once and adds no time, so the clock starts with
    // the first picture.
    if (handle->target_frame == frames) {
        handle->current_frame = frames;
        handle->target_frame = 0;
    } else {
        const uint32_t frame_time = flc_frame_time(handle);
        handle->time_ms += frame_ms;
        if (frame_time == 0) {
            // No frame time: one frame per update.
            handle->time_ms = 0;
            handle->target_frame = static_cast<uint16_t>((handle->target_frame + 1u) % frames);
        } else {
            // Returns 0 while no frame is due, leaving finished unwritten; the time added so far
            // is kept.
            if (handle->time_ms < frame_time)
                return 0;
            // Several frames can fall due at once: at 70 ms a frame, 210 ms moves on by 3, so in
            // 10 frames a target of 8 becomes 11 % 10 = 1. sflc_decode_to_target sees that as
            // passing the end.
            handle->target_frame =
                static_cast<uint16_t>((handle->target_frame + handle->time_ms / frame_time) % frames);
            // Keeps the part of a frame left over, so timing does not drift: 99 ms at 70 ms a
            // frame advances one frame and carries 29 ms.
            handle->time_ms %= frame_time;
        }
    }
    const int32_t ended = sflc_decode_to_target(handle);
    if (finished)
        *finished = ended;
    return 1;
}

int sFLC_Pause(sFLC_Handle* handle, int32_t value)
{
    if (!handle)
        return sflc_log("NULL handle passed - sFLC_Pause failed\n");
    // Nonzero stops and 0 runs. While stopped, sFLC_Update returns before adding time, so playback
    // resumes without a jump.
    handle->stopped = value;
    return 1;
}

int sFLC_Loop(sFLC_Handle* handle, int32_t value)
{
    if (!handle)
        return sflc_log("NULL handle passed - sFLC_Loop failed\n");
    // Read only when the last frame is passed, so it can be changed during playback and takes
    // effect at the next end.
    handle->loop = value;
    return 1;
}

int sFLC_Rewind(sFLC_Handle* handle)
{
    if (!handle)
        return sflc_log("NULL handle passed - sFLC_Rewind failed\n");
    return 1;
}

int sFLC_Close(sFLC_Handle** handle)
{
    if (!handle || !*handle)
        return sflc_log("NULL handle passed - sFLC_Close failed\n");
    // Closes the wrapped file and frees the frame buffer with the handle. The target surface is
    // left alone, as it belongs to the caller.
    free_flc_handle(*handle);
    *handle = nullptr;
    return 1;
}
