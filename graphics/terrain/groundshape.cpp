// Ground shapes: the shapes standing on terrain tiles, turned and sheared onto their tile, shared
// through an instance cache, and put into the 3D view while their tile lies in the finest ring.
#include "graphics/terrain/groundshape.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "graphics/core/gfx.h"
#include "graphics/terrain/groundmesh.h"
#include "graphics/terrain/groundtex.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "graphics/shape/shape.h"
#include "graphics/surface/surface.h"
#include "graphics/terrain/terrain.h"
#include "graphics/view/view.h"

namespace {
constexpr uint32_t empty_word = 0xffff;

// State shared by the functions below. A tile's record->placed points at a node of the placed
// list, the node's item is the view element, and the element's owner[0] points at the cached
// instance it draws. Several elements may share one instance, so an entry can be reused only once
// no placed element points at it.
struct ShapeState {
    ListNode* placed = nullptr;
    ground_shape_instance cache[GROUND_SHAPE_CACHE_SIZE] = {};
    int32_t next_slot = 0;
    // The address of this copy goes to view_add_object, so it sits in static storage rather than
    // on a caller's stack.
    Matrix identity = identity_matrix;
};
ShapeState shapes;

// Only the bits under PLACE_SHAPE_MASK choose the file, so placements that differ in rotation or
// flags load the same shape: number 7 gives gs_007.fsd.
void shape_name(char* out, size_t size, uint16_t word)
{
    std::snprintf(out, size, "gs_%03d.fsd", word & PLACE_SHAPE_MASK);
}

// Walks the circular placed list from the node after the head until it meets the head again. The
// test relies on owner[0], which ground_shape_element sets on each element it builds. Before the
// list exists nothing counts as owned.
bool owned_by_placed(const shape* instance)
{
    if (!shapes.placed)
        return false;
    for (ListNode* node = shapes.placed->next; node != shapes.placed; node = node->next) {
        const auto* const element = static_cast<const ViewElement*>(node->item);
        if (element && reinterpret_cast<shape*>(element->owner[0]) == instance)
            return true;
    }
    return false;
}

// Stores a new instance at the replacement index, passing over entries a placed element still owns.
// Answers false, storing nothing, when every entry is owned.
bool cache_store(uint16_t word, shape* instance, uint32_t key)
{
    // One lap at most: next_slot moves on after each refusal and after a store, so replacement
    // goes round the cache in turn and the oldest unowned entries tend to go first.
    for (int tries = 0; tries < GROUND_SHAPE_CACHE_SIZE; ++tries) {
        ground_shape_instance& entry = shapes.cache[shapes.next_slot];
        if (entry.placement_word != empty_word && entry.instance && owned_by_placed(entry.instance)) {
            shapes.next_slot = (shapes.next_slot + 1) % GROUND_SHAPE_CACHE_SIZE;
            continue;
        }
        // No placed element draws this instance any more, so its clone can be freed before the
        // entry is overwritten.
        if (entry.instance)
            free_shape_clone(entry.instance, 1);
        entry = {word, instance, key};
        shapes.next_slot = (shapes.next_slot + 1) % GROUND_SHAPE_CACHE_SIZE;
        return true;
    }
    return false;
}

// The record of the tile whose centre is the position.
rep_tile* record_at(const Vector3& position) { return window_tile(tile_index(position.x), tile_index(position.z)); }

// Clears the flag as well as setting it, because a surface is shared by the instances cloned from
// one shape and may still carry the state of an earlier build.
void set_texture_flag(sSurface* surface, uint16_t flag, bool on)
{
    if (!surface)
        return;
    surface->flags = static_cast<uint16_t>(on ? surface->flags | flag : surface->flags & ~flag);
}

// Gives null for a null element or one that is not a group, which lets ground_shape_animate ignore
// shapes added as a single object.
ListNode* members_of(ViewElement* element)
{
    return element && element->kind == E_GROUP ? static_cast<ViewShape*>(element->body)->members : nullptr;
}

// Needs a record whose placed node is not null. The element is reached through the node, so it
// leaves the view before the node is removed. The instance stays in the cache, where a later
// placement can find it or cache_store can replace it.
void drop_element(rep_tile* record)
{
    ListNode* const node = record->placed;
    record->placed = nullptr;
    view_remove(static_cast<ViewElement*>(node->item));
    list_remove_node(node);
}
}  // namespace

// The list is created once, but the cache entries are reset without freeing what they hold, so
// this belongs before the first placement. ground_shapes_forget_instances is the call that empties
// a filled cache.
void ground_shapes_init()
{
    if (!shapes.placed)
        shapes.placed = list_create();
    for (ground_shape_instance& entry : shapes.cache)
        entry = {empty_word, nullptr, 0};
    shapes.next_slot = 0;
}

ListNode* ground_placed_list() { return shapes.placed; }

const ground_shape_instance* ground_shape_cache() { return shapes.cache; }

// Takes the corners in the order (x, z), (x+1, z), (x+1, z+1), (x, z+1), lowest byte first.
// Samples 10, 12, 11, 10 have the minimum 10 and give 0x00010200. With the minimum taken off,
// tiles of equal slope at different altitudes get the same key and can share an instance; a level
// tile gives 0.
uint32_t ground_corner_key(int32_t x, int32_t z)
{
    const int32_t a = window_sample(x, z), b = window_sample(x + 1, z);
    const int32_t c = window_sample(x + 1, z + 1), d = window_sample(x, z + 1);
    const int32_t m = std::min({a, b, c, d});
    return static_cast<uint32_t>(a - m) | static_cast<uint32_t>(b - m) << 8 | static_cast<uint32_t>(c - m) << 16 |
           static_cast<uint32_t>(d - m) << 24;
}

// Changes the points in place at each detail level, so it must be given a private clone and run
// once on it. The corners follow the order of ground_corner_key. Only their differences are used,
// which is why one result serves every tile with the same word and key.
void ground_shape_bend(shape* copy, uint16_t placement_word, uint32_t corner_key, const int32_t corners[4])
{
    const int rotation = placement_word >> 14;
    // One step of a height sample counts as 1024 position units, so dividing a corner difference
    // by this gives a slope. With a tile_size of 4096, t is 4; corners a = 10 and b = 12 give f1 =
    // 0.5, and a point at x = 1000 rises by 500.
    const float t = static_cast<float>(tile_size / 1024);
    const int32_t a = corners[0], b = corners[1], c = corners[2], d = corners[3];
    for (shape* level = copy; level; level = level->next) {
        shape_geometry* const geometry = level->geometry;
        if (!geometry)
            continue;
        for (int32_t i = 0; i < geometry->point_count; ++i) {
            Vector3& p = geometry->points[i];
            const int32_t x = p.x, z = p.z;
            // Quarter turns about the vertical axis: a point at x = 100, z = 0 goes to z = -100
            // for rotation 1, x = -100 for 2 and z = 100 for 3. The turn comes before the bend
            // because the corner heights belong to the tile, not to the unturned shape.
            switch (rotation) {
            case 1: p.x = z, p.z = -x; break;
            case 2: p.x = -x, p.z = -z; break;
            case 3: p.x = -z, p.z = x; break;
            default: break;
            }
            if (corner_key == 0)
                continue;
            float f1, f2;
            // The tile is split along the diagonal from corner a to corner c, and each half has
            // its own pair of slopes. On the diagonal x equals z, and both pairs add up to (c - a)
            // / t, so the halves meet without a step, apart from rounding.
            if (p.z < p.x) {
                f1 = static_cast<float>(b - a) / t;
                f2 = static_cast<float>(c - b) / t;
            } else {
                f1 = static_cast<float>(c - d) / t;
                f2 = static_cast<float>(d - a) / t;
            }
            // The height is cut to an integer after the x term and again after the z term. Merging
            // the two sums could change results by a unit.
            long double y = static_cast<long double>(p.y) + static_cast<long double>(p.x) * f1;
            p.y = static_cast<int32_t>(y);
            y = static_cast<long double>(p.z) * f2 + static_cast<long double>(p.y);
            p.y = static_cast<int32_t>(y);
        }
        // Neither turned nor bent, so the normals copied from the shape still hold.
        if (corner_key == 0 && rotation == 0)
            continue;
        for (int32_t i = 0; i < geometry->polygon_count; ++i) {
            shape_polygon* const polygon = geometry->polygons[i];
            const Vector3* const points = geometry->points;
            if (polygon->corner_count >= 3) {
                plane_normal(&points[polygon->corners[1]], &points[polygon->corners[0]], &points[polygon->corners[2]],
                             &polygon->normal);
            } else if (polygon->corner_count == 2) {
                // A two-corner polygon is a line and has no plane; its normal field holds the unit
                // direction from the first corner to the second.
                const Vector3 &p0 = points[polygon->corners[0]], &p1 = points[polygon->corners[1]];
                polygon->normal = {p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
                vector_normalise(&polygon->normal);
            }
        }
    }
}

// Runs on each call of ground_shape_element for an animated placement, so the scroll advances with
// the refreshes. The step follows frame time: a 20 ms frame adds 40 to the first texture
// coordinate of up to four corners.
void ground_shape_animate(ViewElement* element)
{
    if (!(driver_caps & 0x800000))
        return;
    ListNode* const members = members_of(element);
    if (!members)
        return;
    for (ListNode* node = members->next; node != members; node = node->next) {
        auto* const polygon = static_cast<GPolygon*>(static_cast<ViewElement*>(node->item)->body);
        if (!polygon || polygon->special_index != 253)
            continue;
        set_texture_flag(polygon->texture, SURFACE_SCROLLED, true);
        for (int i = 0; i < std::min(polygon->corner_count, 4); ++i)
            polygon->uv[i][0] += static_cast<int32_t>(2 * frame_ms);
    }
}

// Returns the element to keep in the placed node. The element passed in comes back unchanged if
// its detail level still fits; otherwise it is removed from the view and a new one is built, so
// callers must store the result. A null element asks for a first build, and a null record means
// placement word 0 and no sort bias.
ViewElement* ground_shape_element(shape* instance, const Vector3* position, ViewElement* element,
                                  const rep_tile* record)
{
    Vector3 difference;
    int32_t d = octagonal_distance(&view_viewer_position, position, &difference);
    // Zooming in makes the shape count as nearer: levels 2 and 3 halve the distance, levels 4 and
    // 5 quarter it.
    if (view_zoom_level >= 2)
        d >>= view_zoom_level >> 1;
    shape* lod = instance;
    // Moves to the next level while that level's range still exceeds the distance. With ranges
    // 8000, 4000, 1000 and a distance of 3000 the second level is chosen. The first level is used
    // however far away the viewer is.
    while (lod->next && lod->next->range > d)
        lod = lod->next;
    const uint16_t word = record ? record->placement_word : 0;
    const int32_t bias = (record ? record->sort_bias : 0) * 1024;
    if (!element || reinterpret_cast<shape*>(element->owner[1]) != lod) {
        if (element)
            view_remove(element);
        const int32_t value = lod->range + lod->range / 2;
        const bool flagged = ground_surface_flag_on();
        if (word & PLACE_POLYGONS) {
            if (word & PLACE_ANIMATED)
                view_next_flags |= EF_NOT_PICKABLE;
            element = view_add_shape(lod->geometry, position, nullptr, value, 0);
            ListNode* const members = members_of(element);
            for (ListNode* node = members->next; node != members; node = node->next) {
                auto* const member = static_cast<ViewElement*>(node->item);
                auto* const polygon = static_cast<GPolygon*>(member->body);
                member->bias += bias + tile_size_bias;
                if (word & PLACE_ANIMATED) {
                    if (polygon && polygon->special_index == 252) {
                        member->flags |= 0xc0;
                        member->bias += tile_size_bias;
                        if (driver_caps & 0x800000)
                            set_texture_flag(polygon->texture, SURFACE_SCROLLED, true);
                    }
                    member->bias += bias + 6 * tile_size;
                } else {
                    member->bias += bias + tile_size_bias;
                    if (polygon)
                        set_texture_flag(polygon->texture, GROUND_SURFACE_FLAG, flagged);
                }
                view_element_changed(member);
            }
        } else {
            element = view_add_object(lod->geometry, position, &shapes.identity, value, 0);
            element->bias += bias + tile_size_bias;
            view_element_changed(element);
            for (GPolygon* polygon = static_cast<ViewShape*>(element->body)->polygons; polygon; polygon = polygon->next)
                set_texture_flag(polygon->texture, GROUND_SURFACE_FLAG, flagged);
        }
        // owner[0] keeps the cache entry from being replaced and lets a refresh find the whole
        // instance again; owner[1] records the level drawn, so the next call can tell whether a
        // rebuild is needed.
        element->owner[0] = reinterpret_cast<intptr_t>(instance);
        element->owner[1] = reinterpret_cast<intptr_t>(lod);
    }
    if (word & PLACE_ANIMATED)
        ground_shape_animate(element);
    return element;
}

// Does nothing for a tile that already has an element, so overlapping strips in
// ground_shapes_update are harmless. The shape is loaded on first use and then kept in the record.
void ground_shape_place(int32_t x, int32_t z)
{
    rep_tile* const record = window_tile(x, z);
    if (!record || (record->placement_word & PLACE_NEVER) ||
        ((record->placement_word & PLACE_ANIMATED) && ground_mode != GROUND_MODE_SPLIT))
        return;
    if (!record->shape) {
        char name[32];
        shape_name(name, sizeof name, record->placement_word);
        record->shape = get_shape(name);
        if (!record->shape)
            stop("Can't find shape gs_%03d.fsd", record->placement_word & PLACE_SHAPE_MASK);
    }
    if (record->placed)
        return;
    const int32_t half = tile_size / 2;
    // The centre of the tile, multiplied in 64 bits: with a tile_size of 4096, tile 3 gives 14336.
    // record_at depends on the position lying inside the tile to get back from an element to its
    // record.
    Vector3 position = {static_cast<int32_t>(int64_t{x} * tile_size + half), 0,
                        static_cast<int32_t>(int64_t{z} * tile_size + half)};
    position.y = ground_height_level(position.x, position.z, 0, nullptr, ground_finest_active_level());
    const uint32_t key = ground_corner_key(x, z);
    shape* instance = nullptr;
    // The whole placement word must match, not just the shape number, since the rotation is
    // already worked into the instance's points.
    for (const ground_shape_instance& entry : shapes.cache)
        if (entry.placement_word == record->placement_word && entry.corner_key == key && entry.instance) {
            instance = entry.instance;
            break;
        }
    if (!instance) {
        // The record's own shape may serve other tiles, so the turning and bending are done on a
        // clone.
        instance = clone_shape(record->shape, 1, 1);
        if (!instance)
            stop("No memory for ground shape gs_%03d.fsd", record->placement_word & PLACE_SHAPE_MASK);
        const int32_t corners[4] = {window_sample(x, z), window_sample(x + 1, z), window_sample(x + 1, z + 1),
                                    window_sample(x, z + 1)};
        ground_shape_bend(instance, record->placement_word, key, corners);
        // With every entry held by a placed shape (a finest ring wider than the cache) the tile's shape
        // is left out rather than displacing one in view; a later move of the ring places it.
        if (!cache_store(record->placement_word, instance, key)) {
            free_shape_clone(instance, 1);
            return;
        }
    }
    ViewElement* const element = ground_shape_element(instance, &position, nullptr, record);
    // The record keeps the list node rather than the element, so a refresh can swap the element
    // without touching the record.
    record->placed = list_push_back(element, shapes.placed);
}

void ground_shape_remove(int32_t x, int32_t z)
{
    rep_tile* const record = window_tile(x, z);
    if (record && record->placed)
        drop_element(record);
}

void ground_shape_drop(rep_tile* record)
{
    if (record && record->placed)
        drop_element(record);
}

// The low four bits of dirty tell which sides of the finest ring changed; all four together mean a
// full rebuild. Otherwise the z pair (1, 2) and the x pair (4, 8) are handled separately, so a
// diagonal move does both.
void ground_shapes_update(uint32_t dirty, const int32_t rect[4])
{
    const int32_t x0 = rect[0], z0 = rect[1], w = rect[2], h = rect[3], n0 = ground_rings[0];
    const uint32_t bits = dirty & 15;
    // Comes before the altitude test, so a full rebuild with level 0 off or the viewer high up
    // still clears the old shapes and places none.
    if (bits == 15)
        ground_shapes_unload(0);
    if (n0 == 0 || ground_altitude >= GROUND_HIGH_ALTITUDE)
        return;
    if (bits == 15) {
        for (int32_t z = z0; z < z0 + h; ++z)
            for (int32_t x = x0; x < x0 + w; ++x)
                ground_shape_place(x, z);
        return;
    }
    const auto rows = [&](int32_t from, int32_t to, int32_t za, int32_t zb, bool place) {
        for (int32_t x = from; x < to; ++x) {
            if (place) {
                ground_shape_place(x, za);
                ground_shape_place(x, zb);
            } else {
                ground_shape_remove(x, za);
                ground_shape_remove(x, zb);
            }
        }
    };
    const auto columns = [&](int32_t from, int32_t to, int32_t xa, int32_t xb, bool place) {
        for (int32_t z = from; z < to; ++z) {
            if (place) {
                ground_shape_place(xa, z);
                ground_shape_place(xb, z);
            } else {
                ground_shape_remove(xa, z);
                ground_shape_remove(xb, z);
            }
        }
    };
    // With z0 = 10 and h = 8, bit 1 places rows 17 and 16 while the height differs from the ring
    // count, and otherwise removes rows 9 and 8, just outside the rectangle. Bit 2 does the same
    // at the opposite ends, and the columns below follow this pattern in x. Removal skips tiles
    // that have nothing placed.
    if (bits & 1) {
        if (h != n0)
            rows(x0, x0 + w, z0 + h - 1, z0 + h - 2, true);
        else
            rows(x0 - 6, x0 + w, z0 - 1, z0 - 2, false);
    } else if (bits & 2) {
        if (h != n0)
            rows(x0, x0 + w, z0, z0 + 1, true);
        else
            rows(x0 - 6, x0 + w, z0 + h, z0 + h + 1, false);
    }
    if (bits & 4) {
        if (w != n0)
            columns(z0, z0 + h, x0 + w - 1, x0 + w - 2, true);
        else
            columns(z0 - 6, z0 + h, x0 - 1, x0 - 2, false);
    } else if (bits & 8) {
        if (w != n0)
            columns(z0, z0 + h, x0, x0 + 1, true);
        else
            columns(z0 - 6, z0 + h, x0 + w, x0 + w + 1, false);
    }
}

// Chooses the detail level of each placed shape again for the present viewer position and advances
// the animated ones. Nodes stay where they are, so each record->placed remains valid.
void ground_shapes_refresh()
{
    if (!shapes.placed)
        return;
    for (ListNode* node = shapes.placed->next; node != shapes.placed; node = node->next) {
        auto* const element = static_cast<ViewElement*>(node->item);
        auto* const instance = element ? reinterpret_cast<shape*>(element->owner[0]) : nullptr;
        if (!instance)
            stop("No owner replacement ground shape from element");
        // Copied because ground_shape_element may remove the old element before it uses the
        // position for the new one.
        const Vector3 position = element->position;
        node->item = ground_shape_element(instance, &position, element, record_at(position));
    }
}

// Takes every placed shape out of the view. With free_shapes zero the instances and loaded shapes
// stay for quick placing again; otherwise the instances go too, along with the loaded shapes of
// the placed tiles.
void ground_shapes_unload(int free_shapes)
{
    if (!shapes.placed)
        return;
    // Instances share polygons' textures with their shape: they go before any shape is freed.
    if (free_shapes)
        ground_shapes_forget_instances();
    for (ListNode* node = shapes.placed->next; node != shapes.placed;) {
        // Read first, since the node is removed before the loop moves on.
        ListNode* const next = node->next;
        auto* const element = static_cast<ViewElement*>(node->item);
        rep_tile* const record = record_at(element->position);
        // The record found from the position is cleared only if it points at this very node;
        // otherwise its link belongs to another placement.
        if (record && record->placed == node)
            record->placed = nullptr;
        view_remove(element);
        if (free_shapes && record && record->shape) {
            char name[32];
            shape_name(name, sizeof name, record->placement_word);
            shape* const loaded = record->shape;
            bool cached = false;
            // The pointer is compared before the name, so loaded->name is read only for a shape
            // still listed in the shape cache.
            if (ListNode* const cache = shape_cache())
                for (ListNode* c = cache->next; c != cache; c = c->next)
                    cached = cached || (c->item == loaded && strcasecmp(loaded->name, name) == 0);
            if (cached) {
                free_shape(loaded);
                // Every other tile holding the same shape forgets it too.
                if (tile_window.tiles)
                    for (int32_t i = 0; i < TERRAIN_WINDOW_SIZE * TERRAIN_WINDOW_SIZE; ++i)
                        if (tile_window.tiles[i] && tile_window.tiles[i]->shape == loaded)
                            tile_window.tiles[i]->shape = nullptr;
            }
        }
        list_remove_node(node);
        node = next;
    }
}

// Frees instances without asking whether a placed element owns them, unlike cache_store, and
// starts replacement again at slot 0.
void ground_shapes_forget_instances()
{
    for (ground_shape_instance& entry : shapes.cache) {
        if (entry.instance)
            free_shape_clone(entry.instance, 1);
        entry = {empty_word, nullptr, 0};
    }
    shapes.next_slot = 0;
}
