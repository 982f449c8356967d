// Shape textures: the ".FTI" texture definitions of the shape being read and the reference-counted
// cache of texture surfaces shared by all shapes.
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

#include "engine/files/fileio.h"
#include "engine/files/filenote.h"
#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "graphics/image/image.h"
#include "graphics/shape/shape.h"
#include "graphics/shape/shapeload.h"
#include "graphics/surface/surface.h"
#include "graphics/surface/surffile.h"
#include "graphics/view/view.h"

namespace {
// Equals the number of pairs a texture_def has room for; read_pairs checks it before writing.
constexpr int max_pairs = 4;
// Limits width and height of textures read from images; surface files are not measured against it.
constexpr int32_t max_image_texture = 256;
constexpr size_t token_size = FILEIO_MAX_PATH;

// The cache owns its entries, while level_textures is borrowed from the level being read and
// points at the same entries. The definitions hold bare surface pointers without a reference.
struct TextureState {
    ListNode* cache = nullptr;                    // shape_texture entries, most recently made first
    ListNode* level_textures = nullptr;           // the texture list of the level being read
    ListNode* definitions = nullptr;              // texture_def records, the last read first
    char definitions_name[FILEIO_MAX_PATH] = {};  // the shape they were read for
    char fti_path[FILEIO_MAX_PATH] = {};
};
TextureState tex;

// The list is made on first use, so tex.cache can be null until a texture has been loaded.
ListNode* texture_cache_list()
{
    if (!tex.cache)
        tex.cache = list_create();
    return tex.cache;
}

shape_texture* find_texture(const ListNode* list, const char* name)
{
    // Null is normal here: no level is being read, or nothing has been cached yet.
    if (!list)
        return nullptr;
    // The list is a ring whose head carries no item, so the walk ends on returning to the head.
    // Names compare without regard to case.
    for (const ListNode* node = list->next; node != list; node = node->next) {
        auto* const entry = static_cast<shape_texture*>(node->item);
        if (strncasecmp(entry->name, name, sizeof entry->name) == 0)
            return entry;
    }
    return nullptr;
}

// Empties the list but keeps it for the next file. The surfaces are left alone, because their
// references are counted in the levels' lists.
void free_definitions()
{
    if (!tex.definitions)
        return;
    while (void* const item = list_pop_front(tex.definitions))
        block_free(item, sizeof(texture_def));
}

void add_definition(const texture_def& definition)
{
    void* const block = block_alloc(sizeof(texture_def));
    if (!block)
        shape_stop("No memory for texture def");
    if (!tex.definitions)
        tex.definitions = list_create();
    // Stores a copy at the front, so when an id occurs twice the later record is the one found.
    list_push_front(new (block) texture_def(definition), tex.definitions);
}

// Replaces the extension of name (or appends one) into out.
void with_extension(char* out, const char* name, const char* extension)
{
    char drive[FILEIO_MAX_DRIVE], folder[FILEIO_MAX_DIR], base[FILEIO_MAX_FNAME];
    // The old extension is not asked for and so drops out: "TANK.FSD" with ".FTI" gives
    // "TANK.FTI".
    fileio_split_path(name, drive, folder, base, nullptr);
    fileio_make_path(out, drive, folder, base, extension);
}

// The pairs of one record: count lines of u and v. False when the count is outside the format or the
// pairs are not all there.
bool read_pairs(fileio_file* file, texture_def* definition, int shift)
{
    // Checked before the loop, as the count comes straight from the file. Zero is valid and leaves
    // all pairs at 0.
    if (definition->pair_count < 0 || definition->pair_count > max_pairs)
        return false;
    for (int i = 0; i < definition->pair_count; ++i) {
        int32_t u, v;
        if (!shape_scan_int(file, &u) || !shape_scan_int(file, &v))
            return false;
        // A shift of 16 drops the fraction of a texel position: 0x1F8000, or 31.5, becomes 31.
        // Version 4 passes 0 and keeps the value whole.
        definition->uv[i][0] = u >> shift;
        definition->uv[i][1] = v >> shift;
    }
    return true;
}

// Version 4: records of id, texture name and pair count; the pairs are 16.16 fractions already.
bool read_version4(fileio_file* file)
{
    for (;;) {
        texture_def definition{};
        char name[token_size];
        // The limit is four short of the buffer, which leaves room for the ".SUR" added below. A
        // record head that cannot be read in full ends the list as a success, since that is how
        // the end of the file shows.
        if (!shape_scan_int(file, &definition.id) || !shape_scan_word(file, name, sizeof name - 4) ||
            !shape_scan_int(file, &definition.pair_count))
            return true;
        if (!read_pairs(file, &definition, 0))
            return false;
        std::strcat(name, ".SUR");
        // The size is passed as 0, 0 because the ".SUR" ending selects the surface file branch,
        // which does not use it.
        definition.surface = load_shape_texture(name, 0, 0);
        if (!definition.surface)
            return false;
        add_definition(definition);
    }
}

// Version 3: records of id and pair count, the pairs in texels, then each record's texture and size.
bool read_version3(fileio_file* file)
{
    for (;;) {
        texture_def definition{};
        if (!shape_scan_int(file, &definition.id) || !shape_scan_int(file, &definition.pair_count))
            return true;
        // The pairs come before the texture size in the file, so they stay in whole texels until
        // the width is known.
        if (!read_pairs(file, &definition, 16))
            return false;
        char name[token_size];
        int32_t width, height;
        if (!shape_scan_word(file, name, sizeof name) || !shape_scan_int(file, &width) ||
            !shape_scan_int(file, &height))
            return false;
        definition.surface = load_shape_texture(name, width, height);
        if (!definition.surface)
            return false;
        // Turns the texels into 16.16 fractions, the unit version 4 files already use.
        clamp_texture_uv(&definition, width);
        add_definition(definition);
    }
}

// Version 2 and the others: one texture for every record, named in the file (version 2) or after the
// shape; then records of id and pair count with the pairs in texels.
bool read_one_texture_version(fileio_file* file, int32_t version)
{
    char name[token_size];
    if (version == 2) {
        if (!shape_scan_word(file, name, sizeof name - 4))
            return false;
        char extension[FILEIO_MAX_EXT];
        fileio_split_path(name, nullptr, nullptr, nullptr, extension);
        // Only a name without any extension gets ".PCX"; one that has its own is used as it is.
        if (!extension[0])
            std::strcat(name, ".PCX");
    } else {
        // Relies on shape_texture_definition having stored the shape's name before it loads the
        // file.
        with_extension(name, tex.definitions_name, ".PCX");
    }
    int32_t width, height;
    if (!shape_scan_int(file, &width) || !shape_scan_int(file, &height))
        return false;
    // Loaded once ahead of the records, which all share this surface and its single reference.
    sSurface* const surface = load_shape_texture(name, width, height);
    if (!surface)
        return false;
    for (;;) {
        texture_def definition{};
        if (!shape_scan_int(file, &definition.id) || !shape_scan_int(file, &definition.pair_count))
            return true;
        if (!read_pairs(file, &definition, 16))
            return false;
        definition.surface = surface;
        clamp_texture_uv(&definition, width);
        add_definition(definition);
    }
}

// Rounds down, so 64 and 100 both give 6. Values of 1 or less give 0.
int32_t floor_log2(int32_t value)
{
    int32_t log = 0;
    while (value > 1) {
        value >>= 1;
        ++log;
    }
    return log;
}
}  // namespace

ListNode* shape_texture_cache() { return tex.cache; }

// Expects whole texels and must run once per definition, because a second pass would take the
// fractions for texels.
void clamp_texture_uv(texture_def* definition, int32_t size)
{
    // Sizes beyond 2^16 texels have no 16.16 fraction for one texel; they are taken as 2^16.
    const int32_t k = floor_log2(size) > 16 ? 16 : floor_log2(size);
    // For size 64, k is 6 and the largest texel is 63. A value of 70 is cut to 63 and shifted by
    // 10 to 64512, just below 65536, so a fraction never reaches 1. Texel 32 gives 32768, one
    // half.
    const int32_t largest = (1 << k) - 1;
    // Covers all four pairs, whatever pair_count says; unused ones are 0 and stay 0.
    for (auto& pair : definition->uv)
        for (int32_t& value : pair) {
            if (value < 0)
                value = 0;
            else if (value > largest)
                value = largest;
            value <<= 16 - k;
        }
}

// Returns 1 when every record was taken and 0 otherwise. After a failure the records read so far
// remain in the list.
int load_texture_defs(const char* path)
{
    fileio_file* const file = sfopen(shape_dir, path, "r");
    if (!file) {
        file_note(path, "missing or unreadable");
        return 0;
    }
    char word[token_size];
    int32_t version = 0;
    if (!shape_scan_word(file, word, sizeof word) || !shape_scan_int(file, &version)) {
        sfclose(file);
        file_note(path, "no version line");
        return 0;
    }
    // Tracked before the records are read, because loading their textures can stop fatally while
    // this file and the shape file are both open.
    shape_track_file(ShapeFileSlot::definitions, file);
    bool ok;
    if (version == 4)
        ok = read_version4(file);
    else if (version == 3)
        ok = read_version3(file);
    else
        ok = read_one_texture_version(file, version);
    shape_track_file(ShapeFileSlot::definitions, nullptr);
    sfclose(file);
    return ok ? 1 : 0;
}

// Looks in the level's own list, then in the cache, then on disk. The returned surface stays owned
// by the cache entry.
sSurface* load_shape_texture(const char* name, int32_t width, int32_t height)
{
    // The level already holds a reference, so none is added: one level counts once per texture,
    // however many definitions name it.
    if (shape_texture* const entry = find_texture(tex.level_textures, name))
        return entry->surface;
    if (shape_texture* const entry = find_texture(tex.cache, name)) {
        // A new user of a cached surface. The reference goes into the level's list, from which
        // shape_release_textures later gives it back.
        ++entry->references;
        if (tex.level_textures)
            list_push_front(entry, tex.level_textures);
        return entry->surface;
    }
    char extension[4];
    fileio_upper_extension(name, extension);
    const bool surface_file = std::strcmp(extension, "SUR") == 0;
    sSurface* surface;
    if (surface_file) {
        surface = load_sur_surface(shape_texture_dir, name, SURFACE_TEXTURE);
    } else {
        if (width > max_image_texture || height > max_image_texture)
            shape_stop("texture too big: %d, %d in %s", width, height, shape_message_name());
        // The callback is a global, so it is set right before the surface that is to be filled
        // from an image is created.
        load_surface_callback = image_load_surface_callback;
        surface = create_file_surface(SURFACE_TEXTURE, width, height, 0, 0, 256, shape_texture_dir, name, 0, 0);
    }
    // A failed load leaves no entry in the cache, so the next request for the name tries the file
    // again.
    if (!surface) {
        file_note(name, "missing, unreadable or damaged: the texture is not loaded");
        return nullptr;
    }
    view_account_texture(surface);
    void* const block = block_alloc_zeroed(sizeof(shape_texture));
    if (!block)
        shape_stop("No memory for texture from %s", tex.fti_path);
    auto* const entry = new (block) shape_texture{};
    std::strncpy(entry->name, name, sizeof entry->name);
    // strncpy writes no terminator when the name fills the field.
    entry->name[sizeof entry->name - 1] = '\0';
    entry->surface = surface;
    entry->references = 1;
    // Remembers how the surface was made, because each kind has its own free function in
    // shape_release_textures.
    entry->kind = surface_file ? SHAPE_TEXTURE_SURFACE : SHAPE_TEXTURE_IMAGE;
    // The same record goes into both lists. It may be freed only after it has left the cache.
    list_push_front(entry, texture_cache_list());
    if (tex.level_textures)
        list_push_front(entry, tex.level_textures);
    return surface;
}

void shape_begin_level_textures(ListNode* textures) { tex.level_textures = textures; }

// The result points into the definition list and is valid until another set is read, so callers
// copy what they keep.
const texture_def* shape_texture_definition(int32_t id, const char** fti_path)
{
    const char* const name = shape_message_name();
    // The levels of one shape normally share a single read of the file, as the name stays the same
    // between them.
    if (strcasecmp(name, tex.definitions_name) != 0) {
        // A shape named "~view.tmp" uses the definitions of the shape read before it, read again.
        if (strcasecmp(name, "~view.tmp") != 0)
            std::snprintf(tex.definitions_name, sizeof tex.definitions_name, "%s", name);
        with_extension(tex.fti_path, tex.definitions_name, ".FTI");
        // The old records go first; otherwise ids of the previous shape could still be found.
        free_definitions();
        if (!load_texture_defs(tex.fti_path))
            shape_stop("Cannot load .FTI file in %s", tex.fti_path);
    }
    *fti_path = tex.fti_path;
    // The list is null when no file has yet supplied a record; the lookup then ends in the fatal
    // stop below.
    if (tex.definitions)
        for (const ListNode* node = tex.definitions->next; node != tex.definitions; node = node->next) {
            const auto* const definition = static_cast<const texture_def*>(node->item);
            if (definition->id == id)
                return definition;
        }
    file_note(tex.fti_path, "defines no texture %d", id);
    shape_stop("Bad texture id (%d) in %s", id, name);
}

// Only the name is cleared. The old records stay until the next lookup finds a different name and
// replaces them.
void shape_forget_texture_defs() { tex.definitions_name[0] = '\0'; }

void shape_textures_reset_for_tests()
{
    // The surfaces are gone already: only the cache's own records are given back.
    if (tex.cache) {
        while (auto* const entry = static_cast<shape_texture*>(list_pop_front(tex.cache)))
            block_free(entry, sizeof(shape_texture));
        list_destroy(tex.cache);
    }
    // The records must go before the list that leads to them is destroyed.
    free_definitions();
    if (tex.definitions)
        list_destroy(tex.definitions);
    // With the pointers null again, the next load creates new lists.
    tex.level_textures = nullptr;
    tex.cache = nullptr;
    tex.definitions = nullptr;
    tex.definitions_name[0] = '\0';
}

// Takes over the list: it is destroyed here, and the level must not use it afterwards.
void shape_release_textures(ListNode* textures)
{
    if (!textures)
        return;
    while (auto* const entry = static_cast<shape_texture*>(list_pop_front(textures))) {
        // With two levels sharing a texture the count is 2. The first release leaves 1 and keeps
        // the surface, the second reaches 0 and frees it.
        if (--entry->references > 0)
            continue;
        // Leaves the cache before it is freed, so that find_texture cannot return a dead entry.
        if (tex.cache)
            list_remove(entry, tex.cache);
        if (entry->kind == SHAPE_TEXTURE_SURFACE)
            free_sur_surface(entry->surface);
        else
            free_file_surface(entry->surface);
        block_free(entry, sizeof(shape_texture));
    }
    list_destroy(textures);
}
