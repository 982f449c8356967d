// Shapes: chains of levels of detail loaded from "QXTShape" files, their textures, the caches by name,
// and the choice of the level of detail that goes into the 3D view.
#include "graphics/shape/shape.h"
#include "graphics/shape/shapeworld.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/app/appseams.h"
#include "engine/files/fileio.h"
#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "graphics/shape/shapeload.h"
#include "graphics/view/view.h"
#include "platform/core/vfs.h"

// Finds shapes by name in a cache or loads them, copies and frees them, and puts the fitting level
// of detail into the view. setup_shape comes first, since it defines the folders and starts an
// empty cache. find_or_load_shape then looks in the cache and falls back to the files, and the
// draw functions walk the chain of levels by distance from the viewer. A loaded shape owns its
// polygon contents while a clone borrows them, so the two have separate free functions that must
// not be mixed.
fileio_path* shape_dir = nullptr;
fileio_path* shape_texture_dir = nullptr;

namespace {
constexpr size_t folder_size = FILEIO_MAX_PATH;

struct ShapeState {
    ListNode* cache = nullptr;  // first records of the loaded shapes, most recently loaded first
};
ShapeState shapes;

// The name as the cache holds it: its first ".fsb" (in any case) becomes ".FSD" and ends it, as the
// loader names what it read from a binary file.
void cache_name(char* out, size_t size, const char* name)
{
    std::snprintf(out, size, "%s", name);
    for (char* at = out; *at; ++at)
        if (strncasecmp(at, ".fsb", 4) == 0) {
            // Five bytes cover the four characters and the terminator, which cuts off what
            // follows: "car.fsb" becomes "car.FSD", and "car.fsb.old" does too.
            if (static_cast<size_t>(at - out) + 5 <= size)
                std::memcpy(at, ".FSD", 5);
            break;
        }
}

shape* find_cached(const char* name)
{
    if (!shapes.cache)
        return nullptr;
    char wanted[SHAPE_NAME_SIZE];
    cache_name(wanted, sizeof wanted, name);
    for (const ListNode* node = shapes.cache->next; node != shapes.cache; node = node->next) {
        auto* const s = static_cast<shape*>(node->item);
        // Both spellings are tried, ignoring case, so a request for "car.fsb" finds a record named
        // "car.FSD". New records go in at the front, so the latest of two equal names wins.
        if (strcasecmp(s->name, name) == 0 || strcasecmp(s->name, wanted) == 0)
            return s;
    }
    return nullptr;
}

// The name with its extension replaced by ".FSB" (or ".FSB" appended).
void binary_name(char* out, const char* name)
{
    // The extension is dropped in the split, so "car.fsd" gives "car.FSB". No size is passed, so
    // out must have room for FILEIO_MAX_PATH characters.
    char drive[FILEIO_MAX_DRIVE], folder[FILEIO_MAX_DIR], base[FILEIO_MAX_FNAME];
    fileio_split_path(name, drive, folder, base, nullptr);
    fileio_make_path(out, drive, folder, base, ".FSB");
}

// The file layer frees every path at its tidy-up: the folders are forgotten then, not freed again.
void forget_shape_folders()
{
    shape_dir = nullptr;
    shape_texture_dir = nullptr;
}

fileio_path* define_folder(const char* folder)
{
    if (fileio_is_absolute(folder))
        return fileio_define_path(folder, nullptr);
    return fileio_define_path(folder, current_root);
}

void free_polygons(shape_geometry* geometry, bool with_contents)
{
    if (!geometry->polygons)
        return;
    const size_t count = static_cast<size_t>(geometry->polygon_count);
    // Corners and textures belong to the loaded shape. Clones pass false, as their records point
    // to the same blocks. The contents go first, while the records naming them still exist.
    if (with_contents)
        for (size_t i = 0; i < count; ++i) {
            shape_polygon* const polygon = geometry->polygons[i];
            block_free(polygon->corners, sizeof(int32_t) * static_cast<size_t>(polygon->corner_count));
            if (polygon->texture)
                block_free(polygon->texture, sizeof(shape_poly_texture));
        }
    // The records lie in one array whose first element the first pointer names.
    block_free(geometry->polygons[0], sizeof(shape_polygon) * count);
    block_free(geometry->polygons, sizeof(shape_polygon*) * count);
}

void free_points(shape_geometry* geometry)
{
    if (geometry->points)
        block_free(geometry->points, sizeof(Vector3) * static_cast<size_t>(geometry->point_count));
}

template <typename T>
T* copy_block(const T* source, size_t count)
{
    if (!source || count == 0)
        return nullptr;
    auto* const copy = static_cast<T*>(block_alloc(sizeof(T) * count));
    if (copy)
        std::memcpy(static_cast<void*>(copy), source, sizeof(T) * count);
    return copy;
}

// A copy of one level: its record, geometry and points, and with copy_polygons its polygon records.
shape* clone_level(const shape* source, bool copy_polygons)
{
    auto* const level = static_cast<shape*>(block_alloc(sizeof(shape)));
    if (!level)
        return nullptr;
    std::memcpy(static_cast<void*>(level), source, sizeof(shape));
    // The byte copy took over the source's pointers. Textures and next are cleared so that the
    // clone neither claims the textures nor links into the source's chain.
    level->textures = nullptr;
    level->next = nullptr;
    if (!source->geometry)
        return level;
    const shape_geometry* const from = source->geometry;
    level->geometry = copy_block(from, 1);
    if (!level->geometry) {
        block_free(level, sizeof(shape));
        return nullptr;
    }
    shape_geometry* const geometry = level->geometry;
    const size_t points = static_cast<size_t>(from->point_count);
    const size_t polygons = static_cast<size_t>(from->polygon_count);
    // Replaces the borrowed pointer at once, so the cleanup below frees the copy's points and not
    // the source's.
    geometry->points = copy_block(from->points, points);
    bool ok = geometry->points || points == 0;
    // Without copy_polygons the geometry keeps pointing to the source's polygon array, which must
    // then outlive the clone.
    if (ok && copy_polygons && polygons > 0) {
        auto* const records = static_cast<shape_polygon*>(block_alloc(sizeof(shape_polygon) * polygons));
        geometry->polygons = static_cast<shape_polygon**>(block_alloc(sizeof(shape_polygon*) * polygons));
        ok = records && geometry->polygons;
        if (ok)
            for (size_t i = 0; i < polygons; ++i) {
                // One array holds the records, as free_polygons expects. Corners and texture
                // pointers stay shared with the source.
                records[i] = *from->polygons[i];
                geometry->polygons[i] = &records[i];
            }
        else {
            if (records)
                block_free(records, sizeof(shape_polygon) * polygons);
            if (geometry->polygons)
                block_free(geometry->polygons, sizeof(shape_polygon*) * polygons);
        }
    }
    if (!ok) {
        free_points(geometry);
        block_free(geometry, sizeof(shape_geometry));
        block_free(level, sizeof(shape));
        return nullptr;
    }
    return level;
}

ViewElement* draw_state(shape* s, int32_t x, int32_t y, int32_t z, Matrix* orientation, ViewElement* element,
                        bool animated)
{
    // Taken in 64 bits because the difference of two 32-bit coordinates can overflow 32.
    const int64_t dx = static_cast<int64_t>(x) - view_viewer_position.x;
    const int64_t dy = static_cast<int64_t>(y) - view_viewer_position.y;
    const int64_t dz = static_cast<int64_t>(z) - view_viewer_position.z;
    if (std::llabs(dx) > s->range || std::llabs(dz) > s->range || std::llabs(dy) > s->range) {
        if (element)
            view_remove(element);
        return nullptr;
    }
    int64_t d = octagonal_length(dx, dy, dz);
    // Zooming in counts as being nearer: at zoom level 4 the distance is divided by 4, which can
    // select a later level. The range test above ignores zoom.
    if (view_zoom_level >= 2)
        d >>= view_zoom_level >> 1;
    shape* level = s;
    // Ranges are expected to fall along the chain. With 10000, 4000 and 1000, a distance of 2500
    // moves on to the second level and stops, since 1000 is not above it.
    while (level->next && level->next->range > d)
        level = level->next;
    // The level's address, kept in owner[1], tells whether the element still fits. If so it is
    // returned untouched: the new position and orientation are not written here.
    if (element && element->owner[1] == reinterpret_cast<intptr_t>(level))
        return element;
    int32_t bias = 0;
    if (element) {
        // Read before the removal and handed to the successor below unless the shape is animated.
        // The old element is gone even if adding the new one fails, so the caller must go on with
        // the returned pointer.
        bias = element->bias;
        view_remove(element);
    }
    const Vector3 position{x, y, z};
    ViewElement* const added = view_add_object(level->geometry, &position, orientation, level->range, animated);
    if (!added)
        return nullptr;
    added->owner[1] = reinterpret_cast<intptr_t>(level);
    if (element && !animated) {
        added->bias = bias;
        view_element_changed(added);
    }
    return added;
}

}  // namespace

void shape_cache_push(shape* s)
{
    // Makes the list on demand, so a shape can be added before setup_shape has run.
    if (!shapes.cache)
        shapes.cache = list_create();
    list_push_front(s, shapes.cache);
}

ListNode* shape_cache() { return shapes.cache; }

// How many halvings bring value down to bound: 1000 with bound 300 goes to 500, then 250, and
// gives 2. A value already within the bound gives 0. The bound must not be negative, or the loop
// would not end.
int32_t fit_shift(int32_t value, int32_t bound)
{
    int32_t count = 0;
    while (value > bound) {
        value >>= 1;
        ++count;
    }
    return count;
}

void setup_shape(const char* folder)
{
    char full[folder_size] = {};
    if (folder && folder[0]) {
        const std::string path = vfs_full_path(folder);
        std::snprintf(full, sizeof full, "%s", path.c_str());
        const size_t length = std::strlen(full);
        // The separator is added when there is room for it and the terminator. An empty or null
        // folder stays an empty string.
        if (length > 0 && full[length - 1] != '\\' && length + 1 < sizeof full)
            std::strcat(full, "\\");
    }
    if (shapes.cache)
        list_destroy(shapes.cache);
    shapes.cache = list_create();
    fileio_free_path(shape_dir);
    shape_dir = define_folder(full);
    if (!shape_dir)
        stop("setup_shape(): failed to define shape_dir '%s'", full);
    // The texture folder gets a path object of its own although the text is the same, because the
    // two are replaced and freed separately.
    fileio_free_path(shape_texture_dir);
    shape_texture_dir = define_folder(full);
    if (!shape_texture_dir)
        stop("setup_shape(): failed to define shape_texture_dir '%s'", full);
    fileio_notify_tidyup(forget_shape_folders);
    shape_fill_world_services();
}

fileio_path* set_shape_dir(fileio_path* path)
{
    // The previous path is handed back without being freed, so the caller can restore it later.
    fileio_path* const previous = shape_dir;
    shape_dir = path;
    fileio_notify_tidyup(forget_shape_folders);
    return previous;
}

fileio_path* set_texture_dir(fileio_path* path)
{
    fileio_path* const previous = shape_texture_dir;
    shape_texture_dir = path;
    fileio_notify_tidyup(forget_shape_folders);
    return previous;
}

shape* find_or_load_shape(const char* name, int use_cache)
{
    shape_set_message_name(name);
    shape* found = use_cache ? find_cached(name) : nullptr;
    // "~view" shapes are read again at every request; the load replaces the one read before.
    shape* replaced = nullptr;
    if (found && std::strstr(name, "~view")) {
        replaced = found;
        found = nullptr;
    }
    if (!found) {
        const bool nil = strcasecmp(name, "nil") == 0;
        char binary[FILEIO_MAX_PATH];
        binary_name(binary, name);
        // This bit decides which file is tried first, the name as given or its ".FSB" form; the
        // other is the fallback. The name "nil" gets a single try and may return null, while any
        // other name that fails both stops.
        if (wfm_mode & 2) {
            found = load_shape_file(name);
            if (!found && !nil)
                found = load_shape_file(binary);
        } else {
            found = load_shape_file(binary);
            if (!found && !nil)
                found = load_shape_file(name);
        }
        if (!found && !nil)
            shape_stop("Shape %s - %s\n", shape_message_name(), "not in project directory");
    }
    // Freed after the new load has succeeded. With use_cache 0 nothing was looked up, so an
    // earlier "~view" record stays in place.
    if (replaced && found && replaced != found)
        free_shape(replaced);
    shape_forget_texture_defs();
    return found;
}

shape* get_shape(const char* name) { return find_or_load_shape(name, 1); }

void free_shape(shape* s)
{
    if (!s)
        return;
    // Later levels go first, as the link to them is lost with this record. Not for clones: it
    // would free corners and textures that the source still uses.
    free_shape(s->next);
    if (shape_geometry* const geometry = s->geometry) {
        free_polygons(geometry, true);
        free_points(geometry);
        block_free(geometry, sizeof(shape_geometry));
    }
    shape_release_textures(s->textures);
    if (shapes.cache)
        list_remove(s, shapes.cache);
    block_free(s, sizeof(shape));
}

shape* clone_shape(const shape* source, int all_levels, int copy_polygons)
{
    if (!source)
        return nullptr;
    shape* first = nullptr;
    shape* previous = nullptr;
    for (const shape* level = source; level; level = all_levels ? level->next : nullptr) {
        shape* const copy = clone_level(level, copy_polygons != 0);
        if (!copy) {
            // Frees the levels copied so far; if the first one failed, first is null and nothing
            // happens.
            free_shape_clone(first, copy_polygons);
            return nullptr;
        }
        (previous ? previous->next : first) = copy;
        previous = copy;
    }
    first->name[0] = 'c';
    return first;
}

void free_shape_clone(shape* copy, int with_polygons)
{
    while (copy) {
        shape* const next = copy->next;
        if (shape_geometry* const geometry = copy->geometry) {
            // with_polygons must repeat the copy_polygons given to clone_shape, because without it
            // the polygon array belongs to the source.
            if (with_polygons)
                free_polygons(geometry, false);
            free_points(geometry);
            block_free(geometry, sizeof(shape_geometry));
        }
        block_free(copy, sizeof(shape));
        copy = next;
    }
}

void free_shape_header(shape* record)
{
    if (!record)
        return;
    // Points, polygons and textures are not freed, so the record must not be the last owner of
    // any.
    if (record->geometry)
        block_free(record->geometry, sizeof(shape_geometry));
    block_free(record, sizeof(shape));
}

ViewElement* shape_draw_state(shape* s, int32_t x, int32_t y, int32_t z, Matrix* orientation, ViewElement* element)
{
    return s ? draw_state(s, x, y, z, orientation, element, false) : nullptr;
}

ViewElement* shape_draw_state_animated(shape* s, int32_t x, int32_t y, int32_t z, Matrix* orientation,
                                       ViewElement* element)
{
    return s ? draw_state(s, x, y, z, orientation, element, true) : nullptr;
}

// Run this before the application starts its modules through app_seams, as this is what puts
// setup_shape there.
void shape_link_framework() { app_seams.setup_shape = setup_shape; }
