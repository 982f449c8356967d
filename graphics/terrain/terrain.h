// Terrain height field: the tile files, the window of height samples kept around the viewer, and the
// height, normal and line-of-sight queries made on it.
#pragma once

#include <cstdint>

#include "math/fixmath.h"

struct ListNode;
struct fileio_path;
struct shape;

// Placement word bits (bits 0-9 shape number, 14-15 rotation in quarter turns).
constexpr uint16_t PLACE_SHAPE_MASK = 0x3ff;
constexpr uint16_t PLACE_ANIMATED = 0x400;
constexpr uint16_t PLACE_POLYGONS = 0x0c00;
constexpr uint16_t PLACE_SUNK = 0x1000;
constexpr uint16_t PLACE_NEVER = 0x2000;

// A tile that carries a ground shape.
struct rep_tile {
    ::shape* shape;    // the loaded ground shape, or null until first placed
    ListNode* placed;  // node of the placed list (its item is the view element) while placed
    uint16_t placement_word;
    int16_t sort_bias;  // metres
};

// One area of samples: the file buffer (128 x 128) or the tile window (256 x 256).
struct terrain_arrays {
    int16_t* heights;         // width x height samples in metres, row-major by z
    rep_tile** tiles;         // width x height, null where no ground shape stands
    uint16_t* texture_words;  // (width / 4) x (height / 4) ground texture words, one per 4 x 4 tiles
    int32_t width;
    int32_t height;
};

constexpr int32_t TERRAIN_FILE_SIZE = 128;
constexpr int32_t TERRAIN_WINDOW_SIZE = 256;
// The answer of the height queries outside the window.
constexpr int32_t GROUND_NO_HEIGHT = INT32_MIN;
// Altitude (world units) above which the ground shapes and level 0 of the mesh give way.
constexpr int32_t GROUND_HIGH_ALTITUDE = 512000;

// Edge of a tile in world units (GAP x 1024), the span of one file (128 tiles) and 1.5 tiles.
extern int32_t tile_size;
extern int32_t tile_file_span;
extern int32_t tile_size_bias;
extern terrain_arrays tile_window;
// Tile index of the window's sample (0, 0).
extern int32_t window_origin_x, window_origin_z;
// The file pair the window holds (-1000 each before the first).
int32_t ground_window_file_a();
int32_t ground_window_file_b();
// The viewer's position as the last ground update stored it.
extern Vector3 ground_viewer;

// Tile index of a world coordinate (truncated toward zero, one lower when negative).
int32_t tile_index(int32_t coordinate);
// The tile's record, or null when none or outside the window.
rep_tile* window_tile(int32_t tx, int32_t tz);
// 1 when the tile (all four corner samples) lies inside the window.
int tile_in_window(int32_t tx, int32_t tz);
// The sample at tile corner (tx, tz); 0 outside the window.
int32_t window_sample(int32_t tx, int32_t tz);
// The ground texture word of the 4 x 4 block that holds the tile; 1 outside the window.
uint16_t window_texture_word(int32_t tx, int32_t tz);
// "T000000.FTD" of file (fx, fz) with the extension ("FTD", "FTC", "FTS") into out.
constexpr int TILE_FILE_NAME_SIZE = 40;
void tile_file_name(char* out, int32_t fx, int32_t fz, const char* extension);

void ground_init();
fileio_path* ground_set_terrain_path(fileio_path* path);
int32_t ground_height_at(int32_t x, int32_t z);
int32_t ground_height_normal_at(int32_t x, int32_t z, int use_shapes, Vector3* normal);
int32_t ground_height_level(int32_t x, int32_t z, int use_shapes, Vector3* normal, int32_t level);
int32_t ground_height_through_shape(int32_t x, int32_t z, Vector3* normal);
void ground_tile_normal(int32_t x, int32_t z, Vector3* out);
int ground_line_of_sight(const Vector3* from, const Vector3* to);
void ground_stream_window();
void ground_release();

// Parts of the streaming, for the tools and tests.
void ground_read_heights(int32_t fx, int32_t fz);
void ground_read_texture_words(int32_t fx, int32_t fz);
void ground_read_placements(int32_t fx, int32_t fz);
void ground_load_tile_file(int32_t fx, int32_t fz, int32_t qx, int32_t qz);
// Drops the window's file pair so that nothing is inside (records of the window are released).
void ground_forget_window();
// 1 once ground_init has run.
int ground_initialised();
