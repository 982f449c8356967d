// The backdrop's text files: a moon's location file, the star positions and the mist grids.
#include "sim/backdrop/backfiles.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/files/filenote.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "sim/frame/simglobals.h"

namespace {
// Three readers turn text files into plain structs: a moon's location, the table of star positions
// and a mist grid. They share one pattern: open_or_stop yields the file or stops, items are read
// strictly in the order they stand in the text, and an item that does not read is reported, the
// file closed and the program stopped. A reader that returns has therefore read its whole layout,
// and callers get no error code. location_file_defaults must run before location_file_read,
// because items a file switches off leave their fields untouched.
constexpr const char* source_name = "planets.cpp";
// 30 m at 1024 units a metre; 64-bit so that the product with the turn is formed without 32-bit
// overflow.
constexpr int64_t upper_rise_per_turn = 30720;
constexpr int32_t default_lower_height = 1024000;
constexpr int32_t default_upper_height = 1536000;
// Near, far, red, green and blue: as many numbers as read_fog takes when the fog is ON.
constexpr int32_t ignored_fog_values = 5;
constexpr int32_t location_name_length = 8;
constexpr int32_t degree_limit = 1000000;  // mist angles beyond this are not angles
constexpr uint8_t opaque = 255;

// Items of a location file, named in the fatal message of a file that does not match.
enum LocationItem : int {
    // These numbers are printed after the file's name in the stop message, so renumbering them
    // changes what a reported number means.
    ITEM_WORD = 1,
    ITEM_FOLDERS = 2,
    ITEM_DISTANCE_COLOUR = 3,
    ITEM_SKY = 4,
    ITEM_CLOUDS = 5,
    ITEM_FOG = 6,
    ITEM_FOG_VALUES = 7,
};

// The line is the caller's own, so the message tells which reader wanted the file.
fileio_file* open_or_stop(const fileio_path* path, const char* name, int line)
{
    fileio_file* const file = sfopen(path, name, "rb");
    if (!file)
        stop("Can't open file %s in %s at %d", name, source_name, line);
    return file;
}

// What each item of a location file holds, for the lines under the stop of one that does not match.
const char* location_item_text(int item)
{
    switch (item) {
    case ITEM_WORD: return "the location's word";
    case ITEM_FOLDERS: return "the height and texture folder numbers";
    case ITEM_DISTANCE_COLOUR: return "the distance colour's three numbers";
    case ITEM_SKY: return "the sky's ON or OFF";
    case ITEM_CLOUDS: return "the cloud texture in double quotes and its two heights";
    case ITEM_FOG: return "the fog's ON or OFF";
    default: return "the fog's values";
    }
}

long position(fileio_file* file)
{
    long at = 0;
    sfgetpos(file, &at);
    return at;
}

// Stops naming the file and the item; the lines under the message say what was expected there and what
// stands there instead. The token's read began at start (a number reader that fails leaves the position
// there; a word or text reader may not), into a field of size bytes (0: no field).
[[noreturn]] void bad_token(fileio_file* file, const char* name, int item, const char* what, TokenKind kind, long start,
                            size_t size)
{
    // The report takes the open file and the token's start, so it has to come before sfclose.
    file_reading_token_fault(file, start, what, kind, size);
    sfclose(file);
    stop("%s %d", name, item);
}

// For numbers only: a number reader that fails leaves the position at the token, so the current
// position still serves as its start.
[[noreturn]] void bad_contents(fileio_file* file, const char* name, int item, const char* what)
{
    bad_token(file, name, item, what, TokenKind::number, position(file), 0);
}

[[noreturn]] void bad_location_item(fileio_file* file, const char* name, int item, TokenKind kind)
{
    bad_token(file, name, item, location_item_text(item), kind, position(file), 0);
}

// A byte channel: values above 255 keep their low byte, as a byte store does.
uint8_t channel(uint32_t value) { return static_cast<uint8_t>(value & 0xFF); }

// The file gives red, green, blue and memory holds blue, green, red, alpha: "255 128 0" becomes
// {0, 128, 255, 255}.
void read_rgb(fileio_file* file, const char* name, int item, uint8_t colour[4])
{
    uint32_t red = 0, green = 0, blue = 0;
    if (!sfread_uint(file, &red) || !sfread_uint(file, &green) || !sfread_uint(file, &blue))
        bad_location_item(file, name, item, TokenKind::number);
    colour[0] = channel(blue);
    colour[1] = channel(green);
    colour[2] = channel(red);
    colour[3] = opaque;
}

// Multiplies in 64 bits and clamps to the 32-bit range, so an absurd height ends at the limit
// instead of wrapping to the other sign.
int32_t metres_to_units(int32_t metres)
{
    const int64_t units = static_cast<int64_t>(metres) * UNITS_PER_METRE;
    return units > INT32_MAX ? INT32_MAX : units < INT32_MIN ? INT32_MIN : static_cast<int32_t>(units);
}

void read_clouds(fileio_file* file, const char* name, int32_t turn, LocationFile* out)
{
    int32_t lower_metres = 0;
    // The file's second height has to be read to reach the fog item, but its value is dropped; the
    // upper height is computed from the lower one.
    int32_t replaced = 0;
    // Taken before the text is read, because a failing text reader may already have moved the
    // position.
    const long start = position(file);
    if (!sfread_string(file, out->cloud_texture, sizeof out->cloud_texture))
        bad_token(file, name, ITEM_CLOUDS, location_item_text(ITEM_CLOUDS), TokenKind::text, start,
                  sizeof out->cloud_texture);
    if (!sfread_int(file, &lower_metres) || !sfread_int(file, &replaced))
        bad_location_item(file, name, ITEM_CLOUDS, TokenKind::number);
    out->lower_height = metres_to_units(lower_metres);
    // With a lower height of 1000 m and turn 5 this is 1024000 + 5 * 30720 = 1177600; at turn 0
    // both layers lie at the same height.
    const int64_t upper = static_cast<int64_t>(out->lower_height) + upper_rise_per_turn * turn;
    out->upper_height = upper > INT32_MAX ? INT32_MAX : upper < INT32_MIN ? INT32_MIN : static_cast<int32_t>(upper);
}

void read_fog(fileio_file* file, const char* name, LocationFile* out)
{
    if (out->has_fog) {
        if (!sfread_int(file, &out->fog_near) || !sfread_int(file, &out->fog_far))
            bad_location_item(file, name, ITEM_FOG_VALUES, TokenKind::number);
        read_rgb(file, name, ITEM_FOG_VALUES, out->fog_colour);
        return;
    }
    // A file with its fog OFF still carries the five numbers. They must parse, but the fog fields
    // in out keep the values they had.
    for (int i = 0; i < ignored_fog_values; ++i) {
        uint32_t ignored = 0;
        if (!sfread_uint(file, &ignored))
            bad_location_item(file, name, ITEM_FOG_VALUES, TokenKind::number);
    }
}
}  // namespace

void location_file_defaults(LocationFile* out)
{
    *out = LocationFile{};
    // Index 2 is red, so this 255 is full red rather than an alpha; the alpha is the next line.
    out->distance_colour[2] = opaque;
    out->distance_colour[3] = opaque;
    out->fog_colour[3] = opaque;
    out->lower_height = default_lower_height;
    out->upper_height = default_upper_height;
}

void location_file_name(const char* moon_name, char out[LOCATION_FILE_NAME_SIZE])
{
    // The precision cuts the name at eight characters: "Enceladus" gives "Enceladu.dat", which
    // with its terminator fills the 13 bytes exactly.
    std::snprintf(out, LOCATION_FILE_NAME_SIZE, "%.*s.dat", location_name_length, moon_name);
}

void location_file_read(const fileio_path* path, const char* name, int32_t turn, LocationFile* out)
{
    fileio_file* const file = open_or_stop(path, name, __LINE__);
    const FileReading reading(name);
    // The word is read to step past it and to check that it fits; nothing of it reaches out.
    char word[LOCATION_WORD_SIZE];
    const long start = position(file);
    if (!sfread_word(file, word, sizeof word))
        bad_token(file, name, ITEM_WORD, location_item_text(ITEM_WORD), TokenKind::word, start, sizeof word);
    if (!sfread_uint(file, &out->height_folder) || !sfread_uint(file, &out->texture_folder))
        bad_location_item(file, name, ITEM_FOLDERS, TokenKind::number);
    read_rgb(file, name, ITEM_DISTANCE_COLOUR, out->distance_colour);
    if (!sfread_keyword(file, &out->has_sky, "ON", "OFF"))
        bad_location_item(file, name, ITEM_SKY, TokenKind::on_off);
    // Unlike the fog values, the cloud items are read only after ON; after OFF the next item must
    // be the fog's ON or OFF.
    if (out->has_sky)
        read_clouds(file, name, turn, out);
    if (!sfread_keyword(file, &out->has_fog, "ON", "OFF"))
        bad_location_item(file, name, ITEM_FOG, TokenKind::on_off);
    read_fog(file, name, out);
    sfclose(file);
}

// Collects the entries in a vector and copies them to a block of the exact size once the file is
// closed. A stop names 0 for a bad count and the star's number, from 1, for a bad entry.
StarPosition* star_positions_read(const fileio_path* path, const char* name, int32_t* count)
{
    fileio_file* const file = open_or_stop(path, name, __LINE__);
    const FileReading reading(name);
    uint32_t stated = 0;
    if (!sfread_uint(file, &stated))
        bad_contents(file, name, 0, "the count of stars");
    // Grown entry by entry, so that a count larger than the file holds ends at the file's end.
    std::vector<StarPosition> read;
    for (uint32_t i = 0; i < stated; ++i) {
        int32_t elevation = 0, azimuth = 0;
        if (!sfread_int(file, &elevation) || !sfread_int(file, &azimuth)) {
            const std::string what = "star " + std::to_string(i + 1) + " of " + std::to_string(stated);
            bad_contents(file, name, static_cast<int>(i + 1), what.c_str());
        }
        // The casts keep the low 16 bits, so 40000 is stored as -25536; used starts at 0, meaning
        // that no body has taken the place.
        read.push_back({static_cast<int16_t>(elevation), static_cast<int16_t>(azimuth), 0});
    }
    sfclose(file);
    *count = static_cast<int32_t>(read.size());
    // A count of 0 still asks for one entry's room, so the caller gets a real block to free and a
    // null result can only mean that the allocation failed.
    const size_t bytes = (read.size() ? read.size() : 1) * sizeof(StarPosition);
    auto* const table = static_cast<StarPosition*>(block_alloc_sized(bytes));
    if (!table)
        stop("%s - can't block_alloc struct at line %d", source_name, __LINE__);
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!read.empty())
        std::memcpy(table, read.data(), read.size() * sizeof(StarPosition));
    return table;
}

// Accepts null, and pairs block_free_sized with the block_alloc_sized of star_positions_read.
void star_positions_free(StarPosition* table)
{
    if (table)
        block_free_sized(table);
}

void mist_grid_read(const fileio_path* path, const char* name, MistGrid* out)
{
    fileio_file* const file = open_or_stop(path, name, __LINE__);
    const FileReading reading(name);
    *out = MistGrid{};
    uint32_t rows = 0, columns = 0;
    if (!sfread_uint(file, &rows) || !sfread_uint(file, &columns))
        bad_contents(file, name, 0, "the grid's rows and columns");
    // Must stand before the loop, since the grid's arrays have a fixed size. The counts are
    // unsigned, so an upper bound is enough, and a zero count gives a grid without points.
    if (rows > MIST_MAX_ROWS || columns > MIST_MAX_COLUMNS) {
        file_reading_fault("a grid of %u rows and %u columns, more than the %d rows and %d columns it may have", rows,
                           columns, static_cast<int>(MIST_MAX_ROWS), static_cast<int>(MIST_MAX_COLUMNS));
        sfclose(file);
        // Names the count that is too large, rows first: 12 rows and 7 columns print 12.
        stop("%s %d", name, static_cast<int>(rows > MIST_MAX_ROWS ? rows : columns));
    }
    // The file runs down a column before the next one, while the arrays are indexed row first. The
    // point number follows the file: with 4 rows, c = 2 and r = 1 is point 2 * 4 + 1 + 1 = 10.
    for (uint32_t c = 0; c < columns; ++c)
        for (uint32_t r = 0; r < rows; ++r) {
            int32_t azimuth = 0, elevation = 0;
            uint32_t alpha = 0, red = 0, green = 0, blue = 0;
            if (!sfread_int(file, &azimuth) || !sfread_int(file, &elevation) || !sfread_uint(file, &alpha) ||
                !sfread_uint(file, &red) || !sfread_uint(file, &green) || !sfread_uint(file, &blue)) {
                const std::string what = "point " + std::to_string(c * rows + r + 1) + " of " +
                                         std::to_string(rows * columns) + " (its six numbers)";
                bad_contents(file, name, static_cast<int>(c * rows + r + 1), what.c_str());
            }
            // Degrees become 16-bit angles later; far-off values would only overflow that product.
            if (azimuth > degree_limit || azimuth < -degree_limit || elevation > degree_limit ||
                elevation < -degree_limit) {
                file_reading_fault("point %u of %u: an angle beyond %d degrees", c * rows + r + 1, rows * columns,
                                   static_cast<int>(degree_limit));
                sfclose(file);
                stop("%s %d", name, static_cast<int>(c * rows + r + 1));
            }
            out->azimuth[r][c] = azimuth;
            out->elevation[r][c] = elevation;
            // The file names alpha before red, green and blue; in memory the order is reversed and
            // alpha comes last.
            out->colour[r][c][0] = channel(blue);
            out->colour[r][c][1] = channel(green);
            out->colour[r][c][2] = channel(red);
            out->colour[r][c][3] = channel(alpha);
        }
    out->rows = static_cast<int32_t>(rows);
    out->columns = static_cast<int32_t>(columns);
    sfclose(file);
}
