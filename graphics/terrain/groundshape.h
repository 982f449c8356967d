// Ground shapes: the shapes standing on terrain tiles, turned and sheared onto their tile, shared
// through an instance cache, and put into the 3D view while their tile lies in the finest ring.
#pragma once

#include <cstdint>

#include "math/fixmath.h"

struct ListNode;
struct ViewElement;
struct rep_tile;
struct shape;

constexpr int GROUND_SHAPE_CACHE_SIZE = 250;

// One cached instance: a copy of a ground shape turned and bent for one placement word and corner key.
struct ground_shape_instance {
    uint32_t placement_word;  // 0xffff: empty
    shape* instance;
    uint32_t corner_key;
};

// Creates the placed list and empties the instance cache (start-up).
void ground_shapes_init();
void ground_shape_place(int32_t x, int32_t z);
void ground_shape_remove(int32_t x, int32_t z);
void ground_shapes_update(uint32_t dirty, const int32_t finest_rect[4]);
void ground_shapes_refresh();
void ground_shapes_unload(int free_shapes);
// Takes one record's shape out of the view (when its tile leaves the window).
void ground_shape_drop(rep_tile* record);
// Frees every cached instance and marks the cache empty.
void ground_shapes_forget_instances();
ViewElement* ground_shape_element(shape* instance, const Vector3* position, ViewElement* element,
                                  const rep_tile* record);
void ground_shape_animate(ViewElement* element);
// The corner key of a tile: its four samples above the lowest, one byte each.
uint32_t ground_corner_key(int32_t x, int32_t z);
// Turns and bends a copy of a shape for a placement word and the tile's corner samples.
void ground_shape_bend(shape* copy, uint16_t placement_word, uint32_t corner_key, const int32_t corners[4]);

// Inspection for tests and tools.
ListNode* ground_placed_list();
const ground_shape_instance* ground_shape_cache();
