// The backdrop's text files: a moon's location file, the star positions and the mist grids.
#pragma once

#include <cstdint>

struct fileio_path;

constexpr int32_t LOCATION_WORD_SIZE = 150;      // the first word: at most 149 characters
constexpr int32_t CLOUD_TEXTURE_NAME_SIZE = 15;  // a quoted name of at most 14 characters
constexpr int32_t LOCATION_FILE_NAME_SIZE = 13;  // eight characters of the moon's name and ".dat"

// What a location file says of its moon; heights are world units, fog distances metres.
struct LocationFile {
    uint32_t height_folder;
    uint32_t texture_folder;
    uint8_t distance_colour[4];  // blue, green, red, alpha
    int32_t has_sky;
    char cloud_texture[CLOUD_TEXTURE_NAME_SIZE];
    int32_t lower_height;
    int32_t upper_height;
    int32_t has_fog;
    int32_t fog_near;
    int32_t fog_far;
    uint8_t fog_colour[4];
};

// The values before any file: clouds at 1000 m and 1500 m, black fog, red distance colour.
void location_file_defaults(LocationFile* out);
// "<name>.dat" with at most the first eight characters of the moon's name.
void location_file_name(const char* moon_name, char out[LOCATION_FILE_NAME_SIZE]);
// Reads a location file over the defaults already in out; the upper cloud layer lies 30 m higher for
// every campaign turn. A missing file stops with "Can't open file %s in %s at %d", contents that do
// not match the layout with "%s %d" (the file's name and the item).
void location_file_read(const fileio_path* path, const char* name, int32_t turn, LocationFile* out);

// The star positions: 16-bit elevation and azimuth of every place a body may stand, and whether a
// body took it.
struct StarPosition {
    int16_t elevation;
    int16_t azimuth;
    int16_t used;
};
// Reads "starposn.dat" into a new table (count entries); the caller frees it with star_positions_free.
StarPosition* star_positions_read(const fileio_path* path, const char* name, int32_t* count);
void star_positions_free(StarPosition* table);

constexpr int32_t MIST_MAX_ROWS = 10;
constexpr int32_t MIST_MAX_COLUMNS = 5;
// One mist file's grid: azimuth and elevation (degrees) and colour (blue, green, red, alpha) per point.
struct MistGrid {
    int32_t rows;
    int32_t columns;
    int32_t azimuth[MIST_MAX_ROWS][MIST_MAX_COLUMNS];
    int32_t elevation[MIST_MAX_ROWS][MIST_MAX_COLUMNS];
    uint8_t colour[MIST_MAX_ROWS][MIST_MAX_COLUMNS][4];
};
// Reads a mist file (column by column, each column row by row). More than 10 rows or 5 columns stops
// with "%s %d"; so does a short file.
void mist_grid_read(const fileio_path* path, const char* name, MistGrid* out);
