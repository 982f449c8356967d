// The backdrop's text files: a moon's location file, the star positions and the mist grids.
#include "sim/backdrop/backfiles.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "sim/frame/simglobals.h"

namespace {
constexpr const char* source_name = "planets.cpp";
constexpr int64_t upper_rise_per_turn = 30720;
constexpr int32_t default_lower_height = 1024000;
constexpr int32_t default_upper_height = 1536000;
constexpr int32_t ignored_fog_values = 5;
constexpr int32_t location_name_length = 8;
constexpr int32_t degree_limit = 1000000;  // mist angles beyond this are not angles
constexpr uint8_t opaque = 255;

// Items of a location file, named in the fatal message of a file that does not match.
enum LocationItem : int {
    ITEM_WORD = 1,
    ITEM_FOLDERS = 2,
    ITEM_DISTANCE_COLOUR = 3,
    ITEM_SKY = 4,
    ITEM_CLOUDS = 5,
    ITEM_FOG = 6,
    ITEM_FOG_VALUES = 7,
};

fileio_file* open_or_stop(const fileio_path* path, const char* name, int line)
{
    fileio_file* const file = sfopen(path, name, "rb");
    if (!file)
        stop("Can't open file %s in %s at %d", name, source_name, line);
    return file;
}

[[noreturn]] void bad_contents(fileio_file* file, const char* name, int item)
{
    sfclose(file);
    stop("%s %d", name, item);
}

// A byte channel: values above 255 keep their low byte, as a byte store does.
uint8_t channel(uint32_t value) { return static_cast<uint8_t>(value & 0xFF); }

void read_rgb(fileio_file* file, const char* name, int item, uint8_t colour[4])
{
    uint32_t red = 0, green = 0, blue = 0;
    if (!sfread_uint(file, &red) || !sfread_uint(file, &green) || !sfread_uint(file, &blue))
        bad_contents(file, name, item);
    colour[0] = channel(blue);
    colour[1] = channel(green);
    colour[2] = channel(red);
    colour[3] = opaque;
}

int32_t metres_to_units(int32_t metres)
{
    const int64_t units = static_cast<int64_t>(metres) * UNITS_PER_METRE;
    return units > INT32_MAX ? INT32_MAX : units < INT32_MIN ? INT32_MIN : static_cast<int32_t>(units);
}

void read_clouds(fileio_file* file, const char* name, int32_t turn, LocationFile* out)
{
    int32_t lower_metres = 0;
    int32_t replaced = 0;
    if (!sfread_string(file, out->cloud_texture, sizeof out->cloud_texture) || !sfread_int(file, &lower_metres) ||
        !sfread_int(file, &replaced))
        bad_contents(file, name, ITEM_CLOUDS);
    out->lower_height = metres_to_units(lower_metres);
    const int64_t upper = static_cast<int64_t>(out->lower_height) + upper_rise_per_turn * turn;
    out->upper_height = upper > INT32_MAX ? INT32_MAX : upper < INT32_MIN ? INT32_MIN : static_cast<int32_t>(upper);
}

void read_fog(fileio_file* file, const char* name, LocationFile* out)
{
    if (out->has_fog) {
        if (!sfread_int(file, &out->fog_near) || !sfread_int(file, &out->fog_far))
            bad_contents(file, name, ITEM_FOG_VALUES);
        read_rgb(file, name, ITEM_FOG_VALUES, out->fog_colour);
        return;
    }
    for (int i = 0; i < ignored_fog_values; ++i) {
        uint32_t ignored = 0;
        if (!sfread_uint(file, &ignored))
            bad_contents(file, name, ITEM_FOG_VALUES);
    }
}
}  // namespace

void location_file_defaults(LocationFile* out)
{
    *out = LocationFile{};
    out->distance_colour[2] = opaque;
    out->distance_colour[3] = opaque;
    out->fog_colour[3] = opaque;
    out->lower_height = default_lower_height;
    out->upper_height = default_upper_height;
}

void location_file_name(const char* moon_name, char out[LOCATION_FILE_NAME_SIZE])
{
    std::snprintf(out, LOCATION_FILE_NAME_SIZE, "%.*s.dat", location_name_length, moon_name);
}

void location_file_read(const fileio_path* path, const char* name, int32_t turn, LocationFile* out)
{
    fileio_file* const file = open_or_stop(path, name, __LINE__);
    char word[LOCATION_WORD_SIZE];
    if (!sfread_word(file, word, sizeof word))
        bad_contents(file, name, ITEM_WORD);
    if (!sfread_uint(file, &out->height_folder) || !sfread_uint(file, &out->texture_folder))
        bad_contents(file, name, ITEM_FOLDERS);
    read_rgb(file, name, ITEM_DISTANCE_COLOUR, out->distance_colour);
    if (!sfread_keyword(file, &out->has_sky, "ON", "OFF"))
        bad_contents(file, name, ITEM_SKY);
    if (out->has_sky)
        read_clouds(file, name, turn, out);
    if (!sfread_keyword(file, &out->has_fog, "ON", "OFF"))
        bad_contents(file, name, ITEM_FOG);
    read_fog(file, name, out);
    sfclose(file);
}

StarPosition* star_positions_read(const fileio_path* path, const char* name, int32_t* count)
{
    fileio_file* const file = open_or_stop(path, name, __LINE__);
    uint32_t stated = 0;
    if (!sfread_uint(file, &stated))
        bad_contents(file, name, 0);
    // Grown entry by entry, so that a count larger than the file holds ends at the file's end.
    std::vector<StarPosition> read;
    for (uint32_t i = 0; i < stated; ++i) {
        int32_t elevation = 0, azimuth = 0;
        if (!sfread_int(file, &elevation) || !sfread_int(file, &azimuth))
            bad_contents(file, name, static_cast<int>(i + 1));
        read.push_back({static_cast<int16_t>(elevation), static_cast<int16_t>(azimuth), 0});
    }
    sfclose(file);
    *count = static_cast<int32_t>(read.size());
    const size_t bytes = (read.size() ? read.size() : 1) * sizeof(StarPosition);
    auto* const table = static_cast<StarPosition*>(block_alloc_sized(bytes));
    if (!table)
        stop("%s - can't block_alloc struct at line %d", source_name, __LINE__);
    if (!read.empty())
        std::memcpy(table, read.data(), read.size() * sizeof(StarPosition));
    return table;
}

void star_positions_free(StarPosition* table)
{
    if (table)
        block_free_sized(table);
}

void mist_grid_read(const fileio_path* path, const char* name, MistGrid* out)
{
    fileio_file* const file = open_or_stop(path, name, __LINE__);
    *out = MistGrid{};
    uint32_t rows = 0, columns = 0;
    if (!sfread_uint(file, &rows) || !sfread_uint(file, &columns))
        bad_contents(file, name, 0);
    if (rows > MIST_MAX_ROWS || columns > MIST_MAX_COLUMNS) {
        sfclose(file);
        stop("%s %d", name, static_cast<int>(rows > MIST_MAX_ROWS ? rows : columns));
    }
    for (uint32_t c = 0; c < columns; ++c)
        for (uint32_t r = 0; r < rows; ++r) {
            int32_t azimuth = 0, elevation = 0;
            uint32_t alpha = 0, red = 0, green = 0, blue = 0;
            if (!sfread_int(file, &azimuth) || !sfread_int(file, &elevation) || !sfread_uint(file, &alpha) ||
                !sfread_uint(file, &red) || !sfread_uint(file, &green) || !sfread_uint(file, &blue))
                bad_contents(file, name, static_cast<int>(c * rows + r + 1));
            // Degrees become 16-bit angles later; far-off values would only overflow that product.
            if (azimuth > degree_limit || azimuth < -degree_limit || elevation > degree_limit ||
                elevation < -degree_limit)
                bad_contents(file, name, static_cast<int>(c * rows + r + 1));
            out->azimuth[r][c] = azimuth;
            out->elevation[r][c] = elevation;
            out->colour[r][c][0] = channel(blue);
            out->colour[r][c][1] = channel(green);
            out->colour[r][c][2] = channel(red);
            out->colour[r][c][3] = channel(alpha);
        }
    out->rows = static_cast<int32_t>(rows);
    out->columns = static_cast<int32_t>(columns);
    sfclose(file);
}
