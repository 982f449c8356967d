// Shape files: the "QXTShape" reader for the text form (".FSD") and the binary form (".FSB").
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

#include "engine/files/fileio.h"
#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/files/stream.h"
#include "graphics/surface/palette.h"
#include "graphics/shape/shape.h"
#include "graphics/shape/shapeload.h"

namespace {
// Applies to each level separately; read_points stops fatally at 1201, so a point index in a
// loaded polygon is at most 1199.
constexpr int32_t max_points = 1200;
constexpr int32_t max_polygons = 65535;  // the binary form's limit; the text form keeps to it too
constexpr int32_t max_corners = 4;
// Limits for the radius and the switching distance in element units. A level is halved until both
// are within them, see read_level.
constexpr int32_t radius_bound = 200000;
constexpr int32_t range_bound = 0x40000;
// A polygon code below 256 is a plain palette index. From 256 up, the bits above the low byte are
// a texture id: 0x0305 means texture 3 with palette entry 5.
constexpr int32_t textured_code = 256;

// State shared by the reading functions and shape_stop. A fatal stop does not return through the
// readers, so whatever must be closed or freed has to be reachable from here. A level is in either
// partial or pending and never in both, otherwise the stop would free it twice.
struct ReaderState {
    char message_name[FILEIO_MAX_PATH] = {};
    bool binary = false;
    fileio_file* files[2] = {};  // by ShapeFileSlot
    shape* partial = nullptr;    // the levels read so far of the shape being read
    shape* pending = nullptr;    // the level being read, not yet linked to them
};
ReaderState reader;

bool is_white(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The character returned is already consumed, so a caller that does not use it must give it back
// with unget.
int skip_white(fileio_file* file)
{
    int c = sfgetc(file);
    while (is_white(c))
        c = sfgetc(file);
    return c;
}

// EOF is no character and is not pushed back.
void unget(int c, fileio_file* file)
{
    if (c != EOF)
        std::ungetc(c, file->stream);
}

// Gives -1 for anything that is no digit of the base: 'a' is 10 in base 16, but 10 < 10 fails in
// base 10.
int digit_value(int c, int base)
{
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    return v < base ? v : -1;
}

// Digits of one base after an optional sign; the value wraps to 32 bits.
bool scan_number(fileio_file* file, int base, uint32_t* out)
{
    int c = skip_white(file);
    bool negative = false;
    if (c == '-' || c == '+') {
        negative = c == '-';
        c = sfgetc(file);
    }
    // Unsigned arithmetic makes overflow wrap instead of being undefined. "-5" becomes 0u - 5 =
    // 0xFFFFFFFB, which shape_scan_int casts to -5.
    uint32_t value = 0;
    int digits = 0;
    for (int d; (d = digit_value(c, base)) >= 0; c = sfgetc(file), ++digits)
        value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
    // The first character after the number belongs to the next scan.
    unget(c, file);
    *out = negative ? 0u - value : value;
    // A lone sign or a letter leaves 0 in the output and returns false, so callers must test the
    // result before they use the value.
    return digits > 0;
}

[[noreturn]] void shape_fatal(const char* text) { shape_stop("Shape %s - %s\n", reader.message_name, text); }

// ---- Values of either form ----

uint16_t read_short(fileio_file* file, const char* name)
{
    uint16_t value;
    // The value is zero-extended, so a count from the binary form lies between 0 and 65535 and is
    // never negative. The checks for negative counts matter for the text form.
    if (!sfread_u16(file, &value))
        shape_stop("%s, %d: Could not read binary short in file \"%s\"!", "World\\Shape", 648, name);
    return value;
}

int32_t read_long(fileio_file* file, const char* name)
{
    uint32_t value;
    if (!sfread_u32(file, &value))
        shape_stop("%s, %d: Could not read binary long in file \"%s\"!", "World\\Shape", 660, name);
    return static_cast<int32_t>(value);
}

// A count or value: an unsigned 16-bit value of the binary form, or a decimal of the text form.
int32_t read_count(fileio_file* file, const char* name)
{
    if (reader.binary)
        return read_short(file, name);
    int32_t value;
    if (!shape_scan_int(file, &value))
        shape_fatal("Could not read value");
    return value;
}

// Differs from read_count only in the binary form, where coordinates and ranges take 32 signed
// bits and counts take 16 unsigned ones.
int32_t read_coordinate(fileio_file* file, const char* name)
{
    if (reader.binary)
        return read_long(file, name);
    int32_t value;
    if (!shape_scan_int(file, &value))
        shape_fatal("Could not read value");
    return value;
}

// ---- Geometry ----

// Shifts right keeping the sign symmetric: -v becomes -(v >> n).
int32_t shift_symmetric(int32_t v, int32_t n) { return v < 0 ? -((-v) >> n) : v >> n; }

// Points, box and radius have to shrink together to stay in one unit. The shift field is left
// alone: the caller must record n there.
void scale_down(shape_geometry* geometry, int32_t n)
{
    for (int32_t i = 0; i < geometry->point_count; ++i) {
        Vector3& p = geometry->points[i];
        p.x = shift_symmetric(p.x, n);
        p.y = shift_symmetric(p.y, n);
        p.z = shift_symmetric(p.z, n);
    }
    // A plain shift rounds down, so the minimum corner never ends up inside the points: at n = 1 a
    // point at -5 becomes -2 while the box minimum -5 becomes -3.
    for (int32_t& value : geometry->box)
        value >>= n;
    geometry->radius >>= n;
}

// Must run before read_polygons, which checks its indices against point_count and computes normals
// from these points. The geometry has to arrive zeroed.
void read_points(fileio_file* file, const char* name, shape_geometry* geometry)
{
    const int32_t count = read_count(file, name);
    if (count > max_points)
        shape_fatal("Too many points");
    if (count < 0)
        shape_fatal("Bad point count");
    geometry->point_count = count;
    if (count > 0) {
        geometry->points = static_cast<Vector3*>(block_alloc(sizeof(Vector3) * static_cast<size_t>(count)));
        if (!geometry->points)
            shape_fatal("Failed to allocate memory for Points array");
    }
    int32_t radius = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t c[3];
        // File coordinates are halved with truncation towards zero: 7 becomes 3 and -7 becomes -3.
        for (int32_t& value : c)
            value = read_coordinate(file, name) / 2;
        geometry->points[i] = Vector3{c[0], c[1], c[2]};
        // The approximate length is enlarged by 97/84 before it competes for the radius: 8400
        // counts as 9700. The largest value of all points wins.
        const int64_t length = octagonal_length(c[0], c[1], c[2]) * 97 / 84;
        if (length > radius)
            radius = static_cast<int32_t>(length);
        // The box starts as zeros, so it always includes the origin. With minimum <= 0 <= maximum,
        // one value cannot pass both ends, which is why else-if is enough.
        for (int axis = 0; axis < 3; ++axis) {
            if (c[axis] > geometry->box[axis + 3])
                geometry->box[axis + 3] = c[axis];
            else if (c[axis] < geometry->box[axis])
                geometry->box[axis] = c[axis];
        }
    }
    geometry->radius = radius;
    // A radius of 500000 goes to 250000 and then 125000, so the shift is 2; a radius of 200000 or
    // less gives 0 and the points stay as read.
    const int32_t shift = fit_shift(radius, radius_bound);
    if (shift > 0)
        scale_down(geometry, shift);
    geometry->shift = shift;
}

// Needs the corner indices already checked, since it uses them on the point array directly.
void polygon_normal(const shape_geometry* geometry, shape_polygon* polygon)
{
    const Vector3* const p = geometry->points;
    const int32_t* const c = polygon->corners;
    if (polygon->corner_count >= 3) {
        // Only the first three corners count; a fourth has no influence on the normal. The order
        // 1, 0, 2 is part of the result, as swapping two points of a plane turns its normal round.
        plane_normal(&p[c[1]], &p[c[0]], &p[c[2]], &polygon->normal);
    } else if (polygon->corner_count == 2) {
        // For a line the field holds the unit direction from the first corner to the second, not a
        // perpendicular.
        polygon->normal = Vector3{p[c[1]].x - p[c[0]].x, p[c[1]].y - p[c[0]].y, p[c[1]].z - p[c[0]].z};
        vector_normalise(&polygon->normal);
    } else {
        polygon->normal = Vector3{0, 0, 0};  // a point has no direction
    }
}

// Copies what it needs out of the definition, because the definition records are freed when
// another set is read. The surface pointer is shared and the polygon counts no reference of its
// own.
void attach_texture(shape_geometry* geometry, shape_polygon* polygon, uint32_t code, int32_t range)
{
    const char* fti_path = "";
    // May read the whole ".FTI" file on the way, which also loads textures into the current
    // level's list. It never returns null: a missing file or id is a fatal stop.
    const texture_def* const definition = shape_texture_definition(static_cast<int32_t>(code >> 8), &fti_path);
    // Each textured polygon overwrites this, so after the level is read it names the surface of
    // the last one.
    geometry->last_texture = definition->surface;
    void* const block = block_alloc_zeroed(sizeof(shape_poly_texture));
    if (!block)
        shape_stop("No memory for texture from %s", fti_path);
    auto* const texture = new (block) shape_poly_texture{};
    texture->surface = definition->surface;
    // Corners beyond the definition's pairs keep the zeros of the new record.
    for (int32_t i = 0; i < definition->pair_count; ++i) {
        texture->uv[i][0] = definition->uv[i][0];
        texture->uv[i][1] = definition->uv[i][1];
    }
    texture->half_range = range / 2;
    polygon->texture = texture;
}

void read_polygon(fileio_file* file, const char* name, shape_geometry* geometry, shape_polygon* polygon, int32_t range)
{
    uint32_t code;
    int32_t corners;
    // The binary code has 16 bits, so its texture ids end at 255. The text form writes the code in
    // hexadecimal and can go higher.
    if (reader.binary) {
        code = read_short(file, name);
        corners = read_short(file, name);
    } else if (!shape_scan_hex(file, &code) || !shape_scan_int(file, &corners)) {
        shape_fatal("Could not read value");
    }
    // One corner (a point) and two corners (a line) are valid polygons.
    if (corners <= 0)
        shape_fatal("Polygon with no points");
    if (corners > max_corners)
        shape_fatal("Poly with > 4 points");
    polygon->corners = static_cast<int32_t*>(block_alloc(sizeof(int32_t) * static_cast<size_t>(corners)));
    if (!polygon->corners)
        shape_fatal("Failed to allocate memory for Polygon points");
    polygon->corner_count = corners;
    for (int32_t i = 0; i < corners; ++i) {
        const int32_t index = read_count(file, name);
        // This is the only range check on point indices; polygon_normal relies on it.
        if (index < 0 || index >= geometry->point_count)
            shape_fatal("Bad point index");
        polygon->corners[i] = index;
    }
    polygon_normal(geometry, polygon);
    // Palette entries are four bytes apart, and only the low byte selects one: code 0x0305 points
    // 20 bytes into the table. Textured polygons get a colour as well.
    polygon->colour = default_palette_entries() + 4 * (code & 0xFF);
    if (code >= textured_code)
        attach_texture(geometry, polygon, code, range);
}

// All records share one block, and a second block holds a pointer to each. The level's points must
// have their final scale by now.
void read_polygons(fileio_file* file, const char* name, shape_geometry* geometry, int32_t range)
{
    const int32_t count = read_count(file, name);
    if (count < 0 || count > max_polygons)
        shape_fatal("Bad polygon count");
    geometry->polygon_count = count;
    if (count == 0)
        return;
    void* const array = block_alloc_zeroed(sizeof(shape_polygon) * static_cast<size_t>(count));
    if (!array)
        shape_fatal("Failed to allocate memory for Polygon array");
    auto* const polygons = static_cast<shape_polygon*>(array);
    geometry->polygons = static_cast<shape_polygon**>(block_alloc(sizeof(shape_polygon*) * static_cast<size_t>(count)));
    if (!geometry->polygons) {
        // Nothing in the geometry points to the record block yet, so the clean-up in shape_stop
        // could not find it.
        block_free(array, sizeof(shape_polygon) * static_cast<size_t>(count));
        shape_fatal("Failed to allocate memory for Polygon pointers");
    }
    // Every pointer is set before the first polygon is read. A fatal stop halfway then finds empty
    // records, not uninitialised pointers.
    for (int32_t i = 0; i < count; ++i) {
        geometry->polygons[i] = new (&polygons[i]) shape_polygon{};
    }
    for (int32_t i = 0; i < count; ++i)
        read_polygon(file, name, geometry, geometry->polygons[i], range);
}

// One level of detail; null when its record cannot be allocated.
shape* read_level(fileio_file* file, const char* name)
{
    const int32_t metres = read_coordinate(file, name);
    void* const block = block_alloc_zeroed(sizeof(shape));
    if (!block)
        return nullptr;
    shape* const level = new (block) shape{};
    // From here on a fatal stop frees this level, so it has to be set before the next read that
    // can fail.
    reader.pending = level;
    // The file's number times 1024 gives world units: 5 becomes 5120. The unsigned product wraps
    // instead of overflowing.
    level->range = static_cast<int32_t>(static_cast<uint32_t>(metres) * 1024u);
    level->textures = list_create();
    // Textures loaded while the polygons are read put their references into this list, so it must
    // be in place before read_polygons.
    shape_begin_level_textures(level->textures);
    void* const geometry_block = block_alloc_zeroed(sizeof(shape_geometry));
    if (!geometry_block)
        return level;  // the level is left without geometry
    shape_geometry* const geometry = new (geometry_block) shape_geometry{};
    level->geometry = geometry;
    read_points(file, name, geometry);
    // The range can demand more halvings than the radius did. A file value of 1000 is 1024000
    // units, then 512000, then 256000, which fits below 0x40000: shift 2.
    const int32_t range_shift = fit_shift(level->range, range_bound);
    if (range_shift > geometry->shift) {
        // The points already carry geometry->shift halvings, so only the difference is applied.
        // With 1 done and 2 needed, one more follows. The level's range itself stays in world
        // units.
        scale_down(geometry, range_shift - geometry->shift);
        geometry->shift = range_shift;
    }
    read_polygons(file, name, geometry, level->range);
    return level;
}

// The cached name: the file name with its first ".FSB" (or else ".fsb") made ".FSD" and ended there.
void set_cached_name(shape* s, const char* name)
{
    // "TANK.FSB" is cached as "TANK.FSD", so both forms of a shape share one cache name. Other
    // spellings such as ".Fsb" are kept unchanged.
    std::snprintf(s->name, sizeof s->name, "%s", name);
    char* at = std::strstr(s->name, ".FSB");
    if (!at)
        at = std::strstr(s->name, ".fsb");
    // The five bytes are ".FSD" and its terminator, which drops anything that followed the match.
    if (at && static_cast<size_t>(at - s->name) + 5 <= sizeof s->name)
        std::memcpy(at, ".FSD", 5);
}

// Reads the version and, in the text form, the word "QXTShape".
void read_magic(fileio_file* file, const char* name)
{
    int32_t version;
    if (reader.binary) {
        version = read_short(file, name);
    } else {
        // A longer word is cut to 15 characters and still differs from the eight of "QXTShape".
        char word[16];
        if (!shape_scan_int(file, &version) || !shape_scan_word(file, word, sizeof word) ||
            std::strcmp(word, "QXTShape") != 0) {
            shape_fatal("Not shape file");
        }
    }
    // Both versions are read the same way from here on.
    if (version != 1 && version != 2)
        shape_fatal("not version 1 or 2");
}

// Levels are linked in file order. The caller owns the chain, and null means no levels or no
// memory for the first one.
shape* read_shape(fileio_file* file, const char* name)
{
    read_magic(file, name);
    const int32_t count = read_count(file, name);
    if (count <= 0)
        return nullptr;
    shape* const first = read_level(file, name);
    if (!first)
        return nullptr;
    // Ownership for a fatal stop moves from pending to partial. Later levels join the chain
    // through next, so partial stays on the first.
    reader.partial = first;
    reader.pending = nullptr;
    shape* previous = first;
    for (int32_t i = 1; i < count; ++i) {
        shape* const level = read_level(file, name);
        // Running out of memory for a later record ends the chain early and keeps the levels
        // already linked.
        if (!level)
            break;
        previous->next = level;
        previous = level;
        reader.pending = nullptr;
    }
    // The shape is complete and now belongs to the caller; left here, a later stop would free it a
    // second time.
    reader.partial = nullptr;
    shape_begin_level_textures(nullptr);
    set_cached_name(first, name);
    return first;
}
}  // namespace

bool shape_scan_int(fileio_file* file, int32_t* out)
{
    uint32_t value;
    // On failure the caller's variable keeps its old value.
    if (!scan_number(file, 10, &value))
        return false;
    *out = static_cast<int32_t>(value);
    return true;
}

// The sign is taken before the prefix is looked for, and the remaining digits go through
// scan_number: "0x1F" gives 31.
bool shape_scan_hex(fileio_file* file, uint32_t* out)
{
    // "%x" takes an optional "0x" prefix.
    int c = skip_white(file);
    bool negative = false;
    if (c == '-' || c == '+') {
        negative = c == '-';
        c = sfgetc(file);
    }
    if (c == '0') {
        const int x = sfgetc(file);
        if (x == 'x' || x == 'X') {
            c = sfgetc(file);
            // A bare "0x" counts as the number 0, and the character after it is given back.
            if (digit_value(c, 16) < 0) {
                unget(c, file);
                *out = 0;
                return true;
            }
        } else {
            unget(x, file);
        }
    }
    unget(c, file);
    uint32_t value;
    if (!scan_number(file, 16, &value))
        return false;
    *out = negative ? 0u - value : value;
    return true;
}

bool shape_scan_word(fileio_file* file, char* buffer, size_t size)
{
    int c = skip_white(file);
    size_t length = 0;
    // One byte is kept for the terminator. With a size of 0 or 1 no character can be stored, so
    // the result is false even when a word was skipped.
    for (; c != EOF && !is_white(c); c = sfgetc(file))
        if (length + 1 < size)
            buffer[length++] = static_cast<char>(c);
    unget(c, file);
    if (size)
        buffer[length] = '\0';
    return length > 0;
}

// Tracking does not transfer the file. Whoever opened it must clear the slot with null before
// closing it, or a later stop would close it again.
void shape_track_file(ShapeFileSlot slot, fileio_file* file) { reader.files[static_cast<int>(slot)] = file; }

void shape_stop(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    // The text is built first, while everything the arguments may point to still exists. Anything
    // over 255 characters is cut.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    for (fileio_file*& file : reader.files) {
        if (file)
            sfclose(file);
        file = nullptr;
    }
    // What was read of the shape is given back before the stop.
    shape* const pending = reader.pending;
    shape* const partial = reader.partial;
    // Cleared before the levels are freed, so that no pointer to freed levels remains in the
    // shared state.
    reader.pending = reader.partial = nullptr;
    // The texture module must not keep the list of a level that is about to go.
    shape_begin_level_textures(nullptr);
    free_shape(pending);
    free_shape(partial);
    // The finished text is passed as an argument, so a percent sign in a file name is not taken as
    // a format.
    stop("%s", text);
}

const char* shape_message_name() { return reader.message_name; }

void shape_set_message_name(const char* name)
{
    std::snprintf(reader.message_name, sizeof reader.message_name, "%s", name ? name : "");
}

shape* load_shape_file(const char* name)
{
    if (!name || strcasecmp(name, "nil") == 0)
        return nullptr;
    // The flag is shared by all the read functions; each return path puts the earlier value back.
    const bool saved_binary = reader.binary;
    // Set before the file is opened, since messages and the ".FTI" lookup during the read go by
    // this name. It stays set after a failed open.
    shape_set_message_name(name);
    char extension[FILEIO_MAX_EXT];
    fileio_split_path(name, nullptr, nullptr, nullptr, extension);
    // Any extension other than ".FSB", in either case, is read as text.
    reader.binary = strcasecmp(extension, ".FSB") == 0;
    fileio_file* const file = sfopen(shape_dir, name, "rb");
    if (!file) {
        reader.binary = saved_binary;
        return nullptr;
    }
    shape_track_file(ShapeFileSlot::shape, file);
    shape* const s = read_shape(file, name);
    // Untracked before the close, see shape_track_file.
    shape_track_file(ShapeFileSlot::shape, nullptr);
    sfclose(file);
    if (s)
        shape_cache_push(s);
    reader.binary = saved_binary;
    return s;
}
