// Terrain height field: the tile files, the window of height samples kept around the viewer, and the
// height, normal and line-of-sight queries made on it.
#include "graphics/terrain/terrain.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/files/fileio.h"
#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/files/filenote.h"
#include "engine/files/stream.h"
#include "graphics/terrain/groundmesh.h"
#include "graphics/terrain/groundshape.h"
#include "graphics/terrain/groundtex.h"
#include "graphics/view/pick.h"

int32_t tile_size = 102400;
// World units covered by one tile file, 128 tiles along each side.
int32_t tile_file_span = 102400 * 128;
int32_t tile_size_bias = 153600;
terrain_arrays tile_window = {};
// The window's first sample, in tiles. At the starting tile size a 32-bit coordinate gives tiles
// from -20972 to 20971, so with this value tile_in_window refuses every position until files are
// loaded.
int32_t window_origin_x = -128128, window_origin_z = -128128;
Vector3 ground_viewer = {0, 0, 0};

namespace {
constexpr int32_t header_size = 128;
// Largest GAP whose window (256 tiles) still spans less than 2^31 world units.
constexpr int32_t largest_gap = 8191;
// At the starting tile size file numbers stay within 164 of zero, so this value looks like a long
// jump to ground_stream_window, which then loads all four quarters.
constexpr int32_t no_file = -1000;
constexpr int32_t no_origin = -128128;
constexpr uint16_t ground_texture_id_mask = 0x1ff;  // the texture id bits of a texture word
// A placement file holds at most one line per tile of its 128 x 128; longer than 128 bytes a line on
// average, it is no placement file.
constexpr size_t placements_limit = size_t{TERRAIN_FILE_SIZE} * TERRAIN_FILE_SIZE * 128;

struct TerrainState {
    fileio_path* path = nullptr;
    bool initialised = false;
    // The tile records in it belong to the buffer only until ground_load_tile_file hands their
    // pointers to the window.
    terrain_arrays tile_file_buffer = {};                  // one tile file as read
    int32_t window_file_a = -1000, window_file_b = -1000;  // the file pair the window holds
};
TerrainState terrain;

// Rounds down for a positive divisor where plain division rounds towards zero: -1 over 13107200
// gives -1, not 0. Files left of or below the origin depend on it.
int64_t floor_div(int64_t value, int64_t divisor)
{
    const int64_t q = value / divisor;
    return (value % divisor != 0 && value < 0) ? q - 1 : q;
}

// A signed decimal number after the key in the header text, as the header reader takes it; false
// when the key is absent.
bool header_number(const char* header, const char* key, int32_t* out)
{
    const char* p = std::strstr(header, key);
    if (!p)
        return false;
    p += std::strlen(key);
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // A key with no digits after it gives 0 and still counts as found, so a bare "GAP=" is refused
    // by read_header instead of being taken as absent.
    int64_t value = 0;
    while (*p >= '0' && *p <= '9') {
        // The cap keeps a long run of digits from overflowing; the clamp below then brings the
        // value into 32 bits, so 99999999999 ends as INT32_MAX.
        value = std::min<int64_t>(value * 10 + (*p++ - '0'), int64_t{1} << 32);
    }
    value = negative ? -value : value;
    *out = static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    return true;
}

// Reads exactly count bytes; false when the file ends first.
bool read_bytes(fileio_file* file, uint8_t* out, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (sfeof(file))
            return false;
        const int c = sfgetc(file);
        if (c == EOF)
            return false;
        out[i] = static_cast<uint8_t>(c);
    }
    return true;
}

// Reads the 128-byte header (terminated for the text search) and checks its size.
void read_header(fileio_file* file, const char* name, char header[header_size + 1], int32_t* gap)
{
    // The extra zero byte ends the text for strstr even when all 128 bytes are filled.
    std::memset(header, 0, header_size + 1);
    const bool whole = read_bytes(file, reinterpret_cast<uint8_t*>(header), header_size);
    int32_t size = 0;
    if (!whole || !header_number(header, "SIZE=", &size) || size != TERRAIN_FILE_SIZE) {
        sfclose(file);
        file_note(name, "its 128-byte header does not give SIZE=%d", TERRAIN_FILE_SIZE);
        stop("Wrong terrain file size");
    }
    *gap = 0;
    // An absent GAP leaves 0, which callers read as "keep the tile size in effect"; a GAP that is
    // present must be from 1 to 8191.
    if (header_number(header, "GAP=", gap) && (*gap <= 0 || *gap > largest_gap)) {
        sfclose(file);
        stop("Bad terrain tile size GAP=%d in %s", *gap, name);
    }
}

// The three sizes depend on one another and are set together. GAP=100 gives 102400 per tile,
// 13107200 per file and a bias of 153600, one and a half tiles. At the largest GAP the file span
// is 1073610752, which still fits in 32 bits.
void set_tile_size(int32_t gap)
{
    tile_size = gap * 1024;
    tile_file_span = gap * 131072;
    tile_size_bias = tile_size + tile_size / 2;
}

// Texture words naming a ground texture that the texture list does not define stop the drawing of
// their blocks later; the note names the file they came from. Nothing to check before the list is read.
void note_undefined_textures(const char* name, const uint16_t* words, size_t count)
{
    if (ground_texture_count <= 0)
        return;
    // Undefined words are only counted, for one note per file; the words themselves are left as
    // they are.
    size_t undefined = 0;
    for (size_t i = 0; i < count; ++i)
        if (!ground_whole_piece(words[i] & ground_texture_id_mask))
            ++undefined;
    if (undefined)
        file_note(name, "%zu of its %zu texture words name ground textures that GNDTEX.FTI does not define", undefined,
                  count);
}

// The memory is zeroed, and release_record relies on that: a tile slot never filled must be null.
void* alloc_or_stop(size_t size, const char* message)
{
    void* const block = block_alloc_zeroed(size);
    if (!block)
        stop("%s", message);
    return block;
}

// Heights and tile records have one entry per sample, texture words one per block of 4 x 4
// samples. A size of 128 gives 16384 samples and 1024 words.
void alloc_arrays(terrain_arrays* arrays, int32_t size)
{
    const size_t count = static_cast<size_t>(size) * size;
    arrays->width = arrays->height = size;
    arrays->heights = static_cast<int16_t*>(alloc_or_stop(count * sizeof(int16_t), "No memory for terrain heights"));
    arrays->tiles =
        static_cast<rep_tile**>(alloc_or_stop(count * sizeof(rep_tile*), "No memory for terrain tile flags"));
    arrays->texture_words =
        static_cast<uint16_t*>(alloc_or_stop(count / 16 * sizeof(uint16_t), "No memory for terrain ids"));
}

// Gives back one tile record: its placed shape leaves the view first.
void release_record(rep_tile*& record)
{
    if (!record)
        return;
    ground_shape_drop(record);
    block_free(record, sizeof(rep_tile));
    record = nullptr;
}

// Releases the records of a rectangle of the window (samples).
void release_records(int32_t x0, int32_t z0, int32_t w, int32_t h)
{
    for (int32_t z = z0; z < z0 + h; ++z)
        for (int32_t x = x0; x < x0 + w; ++x)
            release_record(tile_window.tiles[z * tile_window.width + x]);
}

// Copies a rectangle of every layer (samples, tile records, and the texture words of its 4 x 4 blocks)
// from one area to another; rectangles are multiples of 4 samples.
void ground_copy_block(const terrain_arrays& from, int32_t sx, int32_t sz, terrain_arrays& to, int32_t dx, int32_t dz,
                       int32_t w, int32_t h)
{
    // The tile layer holds pointers, so after the copy both areas name the same records. The
    // caller must clear the source's pointers, or the records would later be freed twice.
    for (int32_t row = 0; row < h; ++row) {
        const int32_t s = (sz + row) * from.width + sx;
        const int32_t d = (dz + row) * to.width + dx;
        std::memmove(to.heights + d, from.heights + s, static_cast<size_t>(w) * sizeof(int16_t));
        std::memmove(to.tiles + d, from.tiles + s, static_cast<size_t>(w) * sizeof(rep_tile*));
    }
    const int32_t from_blocks = from.width / 4, to_blocks = to.width / 4;
    for (int32_t row = 0; row < h / 4; ++row)
        std::memmove(to.texture_words + (dz / 4 + row) * to_blocks + dx / 4,
                     from.texture_words + (sz / 4 + row) * from_blocks + sx / 4,
                     static_cast<size_t>(w / 4) * sizeof(uint16_t));
}

// Clears the tile records of a window rectangle without releasing them (they moved elsewhere).
void forget_records(int32_t x0, int32_t z0, int32_t w, int32_t h)
{
    for (int32_t z = z0; z < z0 + h; ++z)
        std::fill_n(tile_window.tiles + z * tile_window.width + x0, w, nullptr);
}

// Moves one half of the window onto the other: dx, dz give the direction (+1: the upper half moves down).
void move_half(int32_t dx, int32_t dz)
{
    // For dx = 1 the half starting at sample 128 is copied to sample 0, over the full height. The
    // target's records are released first, since the copy overwrites the only pointers to them,
    // and the source's are forgotten afterwards, since they now belong to the target. The source
    // half keeps its old heights and words until the caller loads new files over it.
    constexpr int32_t half = TERRAIN_FILE_SIZE, full = TERRAIN_WINDOW_SIZE;
    const int32_t w = dx ? half : full, h = dz ? half : full;
    const int32_t sx = dx > 0 ? half : 0, sz = dz > 0 ? half : 0;
    const int32_t tx = dx < 0 ? half : 0, tz = dz < 0 ? half : 0;
    release_records(tx, tz, w, h);
    ground_copy_block(tile_window, sx, sz, tile_window, tx, tz, w, h);
    forget_records(sx, sz, w, h);
}

// Tokens of the placements text, read as the C library's scanning of "%s" and "%d" does.
struct TextScanner {
    const char* p;
    const char* end;

    void skip_space()
    {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f'))
            ++p;
    }
    // Takes any run of characters up to the next space; what the word says is not looked at.
    bool word()
    {
        skip_space();
        if (p == end)
            return false;
        while (p < end && !(*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f'))
            ++p;
        return true;
    }
    // On failure, out is untouched and the position stays at the start of the token. A sign
    // without digits is a failure.
    bool number(int32_t* out)
    {
        skip_space();
        const char* q = p;
        bool negative = false;
        if (q < end && (*q == '+' || *q == '-'))
            negative = *q++ == '-';
        if (q == end || *q < '0' || *q > '9')
            return false;
        int64_t value = 0;
        while (q < end && *q >= '0' && *q <= '9')
            value = std::min<int64_t>(value * 10 + (*q++ - '0'), int64_t{1} << 32);
        p = q;
        *out = static_cast<int32_t>(negative ? -value : value);
        return true;
    }
};

int32_t finest_level() { return ground_finest_active_level(); }
}  // namespace

int32_t ground_window_file_a() { return terrain.window_file_a; }

int32_t ground_window_file_b() { return terrain.window_file_b; }

// Negative coordinates go one below the truncated quotient, so at a tile size of 102400 both -1
// and 0 get their own tiles, -1 and 0. An exact negative multiple lands on the far edge of the
// tile before it: -102400 gives tile -2. ground_height_level rounds its cells the same way, and
// the two must agree.
int32_t tile_index(int32_t coordinate)
{
    const int32_t t = coordinate / tile_size;
    return coordinate < 0 ? t - 1 : t;
}

// The last row and column of samples are no tiles of their own, because a tile also needs the
// samples at tx + 1 and tz + 1. The differences are taken in 64 bits so that far-off tile numbers
// can't overflow.
int tile_in_window(int32_t tx, int32_t tz)
{
    const int64_t rx = int64_t{tx} - window_origin_x, rz = int64_t{tz} - window_origin_z;
    return rx >= 0 && rx <= TERRAIN_WINDOW_SIZE - 2 && rz >= 0 && rz <= TERRAIN_WINDOW_SIZE - 2;
}

// Unlike tile_in_window, this accepts the last row and column, which serve as the far corners of
// tiles. Outside the window, or before the arrays exist, the height is 0.
int32_t window_sample(int32_t tx, int32_t tz)
{
    const int64_t rx = int64_t{tx} - window_origin_x, rz = int64_t{tz} - window_origin_z;
    if (!tile_window.heights || rx < 0 || rx >= TERRAIN_WINDOW_SIZE || rz < 0 || rz >= TERRAIN_WINDOW_SIZE)
        return 0;
    return tile_window.heights[rz * TERRAIN_WINDOW_SIZE + rx];
}

rep_tile* window_tile(int32_t tx, int32_t tz)
{
    if (!tile_window.tiles || !tile_in_window(tx, tz))
        return nullptr;
    return tile_window.tiles[(tz - window_origin_z) * TERRAIN_WINDOW_SIZE + (tx - window_origin_x)];
}

// One word serves 4 x 4 tiles: window position (130, 5) reads row 1, column 32, which is word 96
// of a 64-word-wide table. Outside the window the answer is word 1, the same value that fills in
// for a missing texture file.
uint16_t window_texture_word(int32_t tx, int32_t tz)
{
    const int64_t rx = int64_t{tx} - window_origin_x, rz = int64_t{tz} - window_origin_z;
    if (!tile_window.texture_words || rx < 0 || rx >= TERRAIN_WINDOW_SIZE || rz < 0 || rz >= TERRAIN_WINDOW_SIZE)
        return 1;
    return tile_window.texture_words[(rz >> 2) * (TERRAIN_WINDOW_SIZE / 4) + (rx >> 2)];
}

// Each number takes three characters up to 99, with an underscore in place of the minus sign:
// files 5 and -3 with "FTD" give T005_03.FTD.
void tile_file_name(char* out, int32_t fx, int32_t fz, const char* extension)
{
    const auto part = [](char* to, int32_t v) {
        if (v >= 0)
            std::snprintf(to, 16, "0%02d", v);
        else
            std::snprintf(to, 16, "_%02lld", -static_cast<long long>(v));
    };
    char x[16], z[16];
    part(x, fx);
    part(z, fz);
    std::snprintf(out, TILE_FILE_NAME_SIZE, "T%s%s.%s", x, z, extension);
}

// Keeps the pointer itself and returns the one before it, so that a caller can put it back.
fileio_path* ground_set_terrain_path(fileio_path* path)
{
    fileio_path* const previous = terrain.path;
    terrain.path = path;
    return previous;
}

int ground_initialised() { return terrain.initialised; }

// The origin file fixes the tile size for all the others, since ground_read_heights stops on a
// file with a different GAP. A second call keeps the arrays and any records in them; marking the
// window as holding no file makes the next ground_stream_window reload every quarter, and that
// releases the old records.
void ground_init()
{
    ground_shapes_init();
    if (fileio_file* const file = sfopen(terrain.path, "T000000.FTD", "rb")) {
        char header[header_size + 1];
        int32_t gap = 0;
        read_header(file, "T000000.FTD", header, &gap);
        sfclose(file);
        if (gap > 0)
            set_tile_size(gap);
    } else {
        file_note("T000000.FTD", "missing: the tile size stays %d", tile_size);
    }
    if (!terrain.initialised) {
        alloc_arrays(&terrain.tile_file_buffer, TERRAIN_FILE_SIZE);
        alloc_arrays(&tile_window, TERRAIN_WINDOW_SIZE);
        std::fill_n(tile_window.texture_words, TERRAIN_WINDOW_SIZE * TERRAIN_WINDOW_SIZE / 16, uint16_t{0x0101});
    }
    ground_textures_init();
    ground_mesh_init();
    terrain.window_file_a = terrain.window_file_b = no_file;
    window_origin_x = window_origin_z = no_origin;
    terrain.initialised = true;
}

// Fills the buffer's heights from the 128 x 128 samples after the header. A missing file gives
// height 0 everywhere, while a file that ends early is fatal.
void ground_read_heights(int32_t fx, int32_t fz)
{
    char name[TILE_FILE_NAME_SIZE];
    tile_file_name(name, fx, fz, "FTD");
    const size_t count = static_cast<size_t>(TERRAIN_FILE_SIZE) * TERRAIN_FILE_SIZE;
    fileio_file* const file = sfopen(terrain.path, name, "rb");
    if (!file) {
        file_note(name, "missing or unreadable: flat ground");
        std::fill_n(terrain.tile_file_buffer.heights, count, int16_t{0});
        return;
    }
    char header[header_size + 1];
    int32_t gap = 0;
    read_header(file, name, header, &gap);
    // A file without a GAP is accepted as it is. The product is taken in 64 bits before it is
    // compared.
    if (gap && static_cast<int64_t>(gap) * 1024 != tile_size) {
        sfclose(file);
        stop("Cannot change terrain tile size in %s", name);
    }
    for (size_t i = 0; i < count; ++i) {
        uint8_t bytes[2];
        if (!read_bytes(file, bytes, 2)) {
            sfclose(file);
            stop("Terrain file too short: %s", name);
        }
        // Samples are signed and stored low byte first: bytes 0x9C 0xFF give -100.
        terrain.tile_file_buffer.heights[i] = static_cast<int16_t>(bytes[0] | bytes[1] << 8);
    }
    sfclose(file);
}

// This file has no header: it is 32 x 32 words, low byte first, one for each block of 4 x 4 tiles.
void ground_read_texture_words(int32_t fx, int32_t fz)
{
    char name[TILE_FILE_NAME_SIZE];
    tile_file_name(name, fx, fz, "FTC");
    const size_t count = static_cast<size_t>(TERRAIN_FILE_SIZE / 4) * (TERRAIN_FILE_SIZE / 4);
    fileio_file* const file = sfopen(terrain.path, name, "rb");
    if (!file) {
        file_note(name, "missing or unreadable: ground texture 1");
        std::fill_n(terrain.tile_file_buffer.texture_words, count, uint16_t{1});
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        uint8_t bytes[2];
        if (!read_bytes(file, bytes, 2)) {
            sfclose(file);
            stop("Terrain file too short: %s", name);
        }
        terrain.tile_file_buffer.texture_words[i] = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    }
    sfclose(file);
    note_undefined_textures(name, terrain.tile_file_buffer.texture_words, count);
}

void ground_read_placements(int32_t fx, int32_t fz)
{
    std::fill_n(terrain.tile_file_buffer.tiles, TERRAIN_FILE_SIZE * TERRAIN_FILE_SIZE, nullptr);
    char name[TILE_FILE_NAME_SIZE];
    tile_file_name(name, fx, fz, "FTS");
    fileio_file* const file = sfopen(terrain.path, name, "r");
    if (!file)  // most files have no ground shapes and no placement file
        return;
    std::string text;
    if (!sfread_rest(file, placements_limit, &text))
        file_note(name, "longer than %zu bytes or unreadable: only what was read is used", placements_limit);
    sfclose(file);
    TextScanner scan{text.data(), text.data() + text.size()};
    int32_t version = 0;
    if (!scan.word() || !scan.number(&version)) {
        file_note(name, "no version line: no ground shapes");
        return;
    }
    if (version != 1 && version != 2) {
        file_note(name, "unknown version");
        stop("unknown fts version %d", version);
    }
    for (;;) {
        // Version 1 lines have four numbers, version 2 lines a fifth, the height, which stays 0
        // otherwise. Reading ends without a note at the first line that does not parse, whether
        // that is the end of the text or a stray word.
        int32_t x, z, rotation, value, height = 0;
        if (!scan.number(&x) || !scan.number(&z) || !scan.number(&rotation) || !scan.number(&value) ||
            (version == 2 && !scan.number(&height)))
            break;
        if (x < 0 || x >= TERRAIN_FILE_SIZE || z < 0 || z >= TERRAIN_FILE_SIZE)
            stop("Bad tile %d %d in %s", x, z, name);
        auto* const record = static_cast<rep_tile*>(block_alloc(sizeof(rep_tile)));
        if (!record)
            stop("error allocating rep_tile structure");
        record->shape = nullptr;
        record->placed = nullptr;
        // The low 14 bits come from the value and the top two from the rotation: value 5 with
        // rotation 3 gives 0xC005.
        record->placement_word = static_cast<uint16_t>((value & 0x3fff) | (rotation & 3) << 14);
        record->sort_bias = static_cast<int16_t>(height);
        // Lowers the bias of a sunk shape by half a tile, counted in height samples of 1024 units:
        // 50 at a tile size of 102400.
        if (record->placement_word & PLACE_SUNK)
            record->sort_bias = static_cast<int16_t>(record->sort_bias - tile_size / 2048);
        // The file counts z from the opposite side, so rows are turned over: x = 3, z = 0 goes to
        // row 127, index 16259.
        rep_tile*& slot = terrain.tile_file_buffer.tiles[(TERRAIN_FILE_SIZE - 1 - z) * TERRAIN_FILE_SIZE + x];
        // Nothing has been placed for this record yet, so it is freed directly, without
        // ground_shape_drop.
        if (slot)  // a later line for the same tile replaces the earlier one
            block_free(slot, sizeof(rep_tile));
        slot = record;
    }
}

// qx and qz, each 0 or 1, choose the quarter of the window. All three files are read into the
// buffer first; then the quarter's old records are released, before the copy overwrites the
// pointers to them.
void ground_load_tile_file(int32_t fx, int32_t fz, int32_t qx, int32_t qz)
{
    ground_read_heights(fx, fz);
    ground_read_texture_words(fx, fz);
    ground_read_placements(fx, fz);
    release_records(qx * TERRAIN_FILE_SIZE, qz * TERRAIN_FILE_SIZE, TERRAIN_FILE_SIZE, TERRAIN_FILE_SIZE);
    ground_copy_block(terrain.tile_file_buffer, 0, 0, tile_window, qx * TERRAIN_FILE_SIZE, qz * TERRAIN_FILE_SIZE,
                      TERRAIN_FILE_SIZE, TERRAIN_FILE_SIZE);
    // The window owns the records now; clearing the buffer's pointers leaves each with one owner.
    std::fill_n(terrain.tile_file_buffer.tiles, TERRAIN_FILE_SIZE * TERRAIN_FILE_SIZE, nullptr);
}

// Keeps files a - 1 and a (and b - 1 and b) in the window, choosing a so that the viewer stays at
// least half a file from the window's edge. With a span of 13107200, x = 0 gives a = 0 and files
// -1 and 0; x = 7000000 gives a = 1 and files 0 and 1. Nothing is read while the pair stays the
// same.
void ground_stream_window()
{
    const int64_t half = tile_file_span / 2;
    const int32_t a = static_cast<int32_t>(floor_div(int64_t{ground_viewer.x} + half, tile_file_span));
    const int32_t b = static_cast<int32_t>(floor_div(int64_t{ground_viewer.z} + half, tile_file_span));
    if (a == terrain.window_file_a && b == terrain.window_file_b)
        return;
    const int64_t da = int64_t{a} - terrain.window_file_a, db = int64_t{b} - terrain.window_file_b;
    // A diagonal step or a jump of more than one file loads all four quarters. A step of one file
    // along one axis moves the half still wanted and loads only the two new files.
    if ((da && db) || da > 1 || da < -1 || db > 1 || db < -1) {
        ground_load_tile_file(a, b, 1, 1);
        ground_load_tile_file(a, b - 1, 1, 0);
        ground_load_tile_file(a - 1, b, 0, 1);
        ground_load_tile_file(a - 1, b - 1, 0, 0);
    } else if (da == 1) {
        move_half(1, 0);
        ground_load_tile_file(a, b, 1, 1);
        ground_load_tile_file(a, b - 1, 1, 0);
    } else if (da == -1) {
        move_half(-1, 0);
        ground_load_tile_file(a - 1, b, 0, 1);
        ground_load_tile_file(a - 1, b - 1, 0, 0);
    } else if (db == 1) {
        move_half(0, 1);
        ground_load_tile_file(a, b, 1, 1);
        ground_load_tile_file(a - 1, b, 0, 1);
    } else {
        move_half(0, -1);
        ground_load_tile_file(a, b - 1, 1, 0);
        ground_load_tile_file(a - 1, b - 1, 0, 0);
    }
    terrain.window_file_a = a;
    terrain.window_file_b = b;
    // File a fills the upper half of the window, so the first sample belongs to file a - 1: a = 1
    // gives origin 0, a = 0 gives -128.
    window_origin_x = (a - 1) * TERRAIN_FILE_SIZE;
    window_origin_z = (b - 1) * TERRAIN_FILE_SIZE;
}

// The heights and words stay in the arrays but can't be reached through the unset origin. The next
// ground_stream_window loads everything again.
void ground_forget_window()
{
    if (tile_window.tiles)
        release_records(0, 0, TERRAIN_WINDOW_SIZE, TERRAIN_WINDOW_SIZE);
    terrain.window_file_a = terrain.window_file_b = no_file;
    window_origin_x = window_origin_z = no_origin;
}

// Returns the height in world units, 1024 to a sample unit, or GROUND_NO_HEIGHT outside the
// window, where normal is left untouched. Higher levels interpolate over cells of 2^level tiles,
// so the answer fits the coarser mesh and not each tile.
int32_t ground_height_level(int32_t x, int32_t z, int use_shapes, Vector3* normal, int32_t level)
{
    const int32_t tx = tile_index(x), tz = tile_index(z);
    if (!tile_window.heights || !tile_in_window(tx, tz))
        return GROUND_NO_HEIGHT;
    // A coarse cell reaching past the window's last sample is taken at the finest level that fits.
    int32_t cx, cz, step;
    for (level = std::clamp(level, 0, 4);; --level) {
        const int64_t cell = int64_t{tile_size} << level;
        step = 1 << level;
        // The cell's first corner as a tile number, rounded to a multiple of the step: at level 2
        // and tile size 102400, x = 563200 gives cx = 4, and the samples used are 4 and 8.
        cx = static_cast<int32_t>((x / cell) << level) - (x < 0 ? step : 0);
        cz = static_cast<int32_t>((z / cell) << level) - (z < 0 ? step : 0);
        // Level 0 ends the loop without this test, because tile_in_window has already shown that
        // its four corners are there.
        if (level == 0 || (int64_t{cx} + step - window_origin_x < TERRAIN_WINDOW_SIZE &&
                           int64_t{cz} + step - window_origin_z < TERRAIN_WINDOW_SIZE && cx >= window_origin_x &&
                           cz >= window_origin_z))
            break;
    }
    // Placed shapes count only at the finest level, on tiles that are not sunk, and while the
    // viewer is below the high altitude.
    if (level == 0 && use_shapes) {
        const rep_tile* const record = window_tile(cx, cz);
        if (record && !(record->placement_word & PLACE_SUNK) && ground_viewer.y < GROUND_HIGH_ALTITUDE)
            return ground_height_through_shape(x, z, normal);
    }
    // The normal is taken from the single tile under the point, even when the height comes from a
    // coarser cell.
    if (normal)
        ground_tile_normal(x, z, normal);
    const int64_t fx = int64_t{x} - int64_t{cx} * tile_size;
    const int64_t fz = int64_t{z} - int64_t{cz} * tile_size;
    const int64_t h00 = window_sample(cx, cz), h10 = window_sample(cx + step, cz);
    const int64_t h01 = window_sample(cx, cz + step), h11 = window_sample(cx + step, cz + step);
    const int64_t d = (int64_t{tile_size} << level) / 1024;
    int64_t result;
    // Each cell is two triangles meeting along the diagonal from h00 to h11, and the point's side
    // of it picks the third corner. With d = 100, h00 = 10, h10 = 20, h11 = 40, fx = 51200 and fz
    // = 25600, the sum is 10240 + 5120 + 5120 = 20480, a sample height of 20.
    if (fz <= fx)
        result = h00 * 1024 + (h10 - h00) * fx / d + (h11 - h10) * fz / d;
    else
        result = h00 * 1024 + (h01 - h00) * fz / d + (h11 - h01) * fx / d;
    return static_cast<int32_t>(result);
}

int32_t ground_height_at(int32_t x, int32_t z) { return ground_height_level(x, z, 1, nullptr, finest_level()); }

int32_t ground_height_normal_at(int32_t x, int32_t z, int use_shapes, Vector3* normal)
{
    return ground_height_level(x, z, use_shapes, normal, finest_level());
}

// Sends a ray upwards from far below through the shape placed on the tile. The fallback at the end
// asks for the height with shapes turned off; with them on, the two functions would call each
// other without end.
int32_t ground_height_through_shape(int32_t x, int32_t z, Vector3* normal)
{
    const int32_t tx = tile_index(x), tz = tile_index(z);
    const rep_tile* const record = window_tile(tx, tz);
    if (record && record->placed && record->placed->item) {
        const Vector3 start = {x, -512000, z};
        const Vector3 up = {0, 4096, 0};
        Vector3 hit{}, scratch{};
        if (element_hit_test_back(static_cast<ViewElement*>(record->placed->item), &start, &up, 51200000, &hit,
                                  normal ? normal : &scratch, 1)) {
            // A hit counts only within two tile sizes of the height of the tile's first corner;
            // beyond that, the plain ground height is used and the normal is set again from it.
            const int64_t corner = int64_t{window_sample(tx, tz)} * 1024;
            const int64_t reach = 2 * int64_t{tile_size};
            if (hit.y >= corner - reach && hit.y <= corner + reach)
                return hit.y;
        }
    }
    return ground_height_level(x, z, 0, normal, finest_level());
}

// Uses the same diagonal as ground_height_level, so height and normal belong to the same triangle.
// Corners are given relative to the tile, and out is left as it was when the tile is outside the
// window.
void ground_tile_normal(int32_t x, int32_t z, Vector3* out)
{
    const int32_t tx = tile_index(x), tz = tile_index(z);
    if (!tile_window.heights || !tile_in_window(tx, tz))
        return;
    const int32_t t = tile_size;
    const int64_t fx = int64_t{x} - int64_t{tx} * t, fz = int64_t{z} - int64_t{tz} * t;
    const int32_t h00 = window_sample(tx, tz) * 1024, h10 = window_sample(tx + 1, tz) * 1024;
    const int32_t h01 = window_sample(tx, tz + 1) * 1024, h11 = window_sample(tx + 1, tz + 1) * 1024;
    const Vector3 a = {0, h00, 0};
    // Both triangles list their corners in the same turning direction, so that their normals point
    // to the same side of the ground. Swapping two points in one of them would turn its normal
    // over.
    if (fz > fx) {
        const Vector3 b = {t, h11, t}, c = {0, h01, t};
        plane_normal(&a, &b, &c, out);
    } else {
        const Vector3 b = {t, h10, 0}, c = {t, h11, t};
        plane_normal(&a, &b, &c, out);
    }
}

// Walks the tiles between the two points and compares one height sample per step with the straight
// line between them. Placed shapes are not looked at, and the sight counts as clear when either
// end is outside the window.
int ground_line_of_sight(const Vector3* from, const Vector3* to)
{
    int32_t tx = tile_index(from->x), tz = tile_index(from->z);
    const int32_t ex = tile_index(to->x), ez = tile_index(to->z);
    if (!tile_window.heights || !tile_in_window(tx, tz) || !tile_in_window(ex, ez))
        return 1;
    const int32_t dx = ex - tx, dz = ez - tz;
    const int32_t ax = std::abs(dx), az = std::abs(dz);
    const int32_t sx = dx < 0 ? -1 : 1, sz = dz < 0 ? -1 : 1;
    const bool x_major = ax >= az;
    const int32_t n = x_major ? ax : az, minor = x_major ? az : ax;
    // The line's rise per step; both ends in one tile mean no steps and a single test.
    const int64_t dy = n ? (int64_t{to->y} - from->y) / n : 0;
    int64_t y = from->y;
    int32_t error = n / 2;
    for (int32_t i = 0; i <= n; ++i) {
        // Shifting by 10 turns world units into sample units. Ground exactly at the line's height
        // does not block it.
        if (window_sample(tx, tz) > (y >> 10))
            return 0;
        if (x_major)
            tx += sx;
        else
            tz += sz;
        // Integer line stepping: the longer axis moves each time, the shorter when the error drops
        // below zero. With 4 tiles by 2, the error starts at 2 and the shorter axis moves after
        // the second and fourth tests, so the last test is made on the end tile.
        error -= minor;
        if (error < 0) {
            if (x_major)
                tz += sz;
            else
                tx += sx;
            error += n;
        }
        y += dy;
    }
    return 1;
}

// The tile records go last, through ground_forget_window. The sample arrays and the initialised
// flag stay, so a later ground_init uses the same memory again.
void ground_release()
{
    ground_release_textures();
    ground_mesh_remove_elements();
    ground_shapes_unload(1);
    ground_shapes_forget_instances();
    ground_mesh_free_points();
    ground_forget_window();
}
