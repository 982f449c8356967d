// The starfield: the fixed stars of "starmap.fsm" in eight octant groups, rotated with the view and
// written into the frame as single pixels that now and then twinkle.
#include "sim/backdrop/starmap.h"

#include <cctype>
#include <cstring>
#include <limits>
#include <string>

#include "engine/files/filenote.h"
#include "engine/base/memory.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "engine/world/world.h"
#include "game/utils/setpaths.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "math/fixmath.h"
#include "math/mstack.h"
#include "sim/frame/simglobals.h"

StarGroup starmap_groups[STARMAP_OCTANTS] = {};
int32_t starmap_loaded = 0;
int32_t star_level = 2;
int32_t starfield_on_surface = 0;
int32_t starfield_twinkle = 0;
uint8_t starmap_colours[STARMAP_COLOURS][4] = {};
uint8_t starmap_dimmed[STARMAP_COLOURS][4] = {};

namespace {
constexpr const char* source_name = "starmap.cpp";
constexpr const char* default_file = "starmap.fsm";
constexpr int32_t initial_star_level = 2;
// The star colours as 0xAARRGGBB.
constexpr uint32_t colour_table[STARMAP_COLOURS] = {0xFFC0C0C0, 0xFFC80000, 0xFFC0C0C0, 0xFFC0C0C0, 0xFF9696B4,
                                                    0xFFC0C0C0, 0xFF7F7F7F, 0xFFFFFF00, 0xFFC0C0C0, 0xFFFF9B32};
// The octant normals, in the order of the file's groups.
constexpr int32_t octant_normals[STARMAP_OCTANTS][3] = {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, -1}, {-1, 1, 1},
                                                        {1, -1, -1},  {1, -1, 1},  {1, 1, -1},  {1, 1, 1}};
// Star directions are scaled up by this before they are turned, so that the projection keeps precision.
constexpr int32_t direction_scale = 256;
constexpr int32_t random_limit = 32767;
// A star within this many quarter pixels of the window's right or bottom edge is not drawn.
constexpr int32_t edge_margin = 4;
constexpr int32_t quarter_shift = 2;
// The star map is a few hundred kilobytes; anything far beyond is not a star map.
constexpr size_t file_limit = 16u << 20;

// Words of the file, white space separated.
class Words {
public:
    explicit Words(const std::string& text) : text_(text) {}
    bool next(std::string* word)
    {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])))
            ++at_;
        const size_t start = at_;
        while (at_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[at_])))
            ++at_;
        *word = text_.substr(start, at_ - start);
        return at_ > start;
    }
    // A whole word that is a decimal number within the range.
    bool number(int64_t low, int64_t high, int64_t* out)
    {
        std::string word;
        if (!next(&word) || word.size() > 12)
            return false;
        size_t i = word[0] == '-' || word[0] == '+' ? 1 : 0;
        if (i == word.size())
            return false;
        int64_t value = 0;
        for (; i < word.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(word[i])))
                return false;
            value = value * 10 + (word[i] - '0');
        }
        *out = word[0] == '-' ? -value : value;
        return *out >= low && *out <= high;
    }
    // The words left, at most.
    size_t words_left() const
    {
        size_t count = 0;
        bool in_word = false;
        for (size_t i = at_; i < text_.size(); ++i) {
            const bool space = std::isspace(static_cast<unsigned char>(text_[i])) != 0;
            if (!space && !in_word)
                ++count;
            in_word = !space;
        }
        return count;
    }

private:
    const std::string& text_;
    size_t at_ = 0;
};

void colour_bytes(uint32_t value, uint8_t* out)
{
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
    out[2] = static_cast<uint8_t>(value >> 16);
    out[3] = static_cast<uint8_t>(value >> 24);
}

void make_colour_tables()
{
    for (int i = 0; i < STARMAP_COLOURS; ++i) {
        colour_bytes(colour_table[i], starmap_colours[i]);
        for (int k = 0; k < 3; ++k)
            starmap_dimmed[i][k] = static_cast<uint8_t>(starmap_colours[i][k] >> 1);
        starmap_dimmed[i][3] = 0;
    }
}

void free_groups()
{
    for (StarGroup& group : starmap_groups) {
        if (group.stars)
            block_free(group.stars, sizeof(int16_t) * 3 * static_cast<size_t>(group.count));
        group = {};
    }
}

std::string read_file(const fileio_path* path, const char* name)
{
    fileio_path* const own_path = path ? nullptr : fileio_define_path("", data_root);
    fileio_file* const file = sfopen(path ? path : own_path, name, "rb");
    fileio_free_path(own_path);
    if (!file)
        stop("Can't open file %s in %s at %d", name, source_name, STARMAP_OPEN_LINE);
    std::string text;
    const int whole = sfread_rest(file, file_limit, &text);
    sfclose(file);
    if (!whole) {
        const FileReading reading(name);
        file_reading_fault("longer than the %zu bytes a star map may have, or a read failed", file_limit);
        stop("%s %d", source_name, STARMAP_DATA_LINE);
    }
    return text;
}

// One group: its count (no more than the words left can hold), then count lines of four numbers.
void read_group(Words& words, StarGroup* group)
{
    constexpr int words_per_star = 4;
    int64_t count = 0;
    if (!words.number(0, static_cast<int64_t>(words.words_left() / words_per_star), &count)) {
        file_reading_fault(
            "a group's count is not a number from 0 to the stars the rest of the file holds (cut short, "
            "or a word among the numbers)");
        stop("%s %d", source_name, STARMAP_DATA_LINE);
    }
    group->count = static_cast<int32_t>(count);
    if (count == 0)
        return;
    group->stars = static_cast<int16_t*>(block_alloc(sizeof(int16_t) * 3 * static_cast<size_t>(count)));
    if (!group->stars)
        stop("%s %d", source_name, STARMAP_MEMORY_LINE);
    for (int64_t m = 0; m < count; ++m) {
        for (int k = 0; k < words_per_star; ++k) {
            int64_t value = 0;
            if (!words.number(std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max(), &value)) {
                file_reading_fault("a star's value is not a number from -32768 to 32767");
                stop("%s %d", source_name, STARMAP_DATA_LINE);
            }
            if (k < 3)
                group->stars[3 * m + k] = static_cast<int16_t>(value);
        }
    }
}

// The stars of one batch, written to the driver when full and at the end of an octant.
struct StarBatch {
    int32_t count = 0;
    int32_t points[2 * STARMAP_BATCH];
    const uint8_t* colours[STARMAP_BATCH];

    void add(int32_t x, int32_t y, const uint8_t* colour)
    {
        points[2 * count] = x;
        points[2 * count + 1] = y;
        colours[count++] = colour;
        if (count == STARMAP_BATCH)
            flush();
    }
    void flush()
    {
        if (count > 0)
            driver_slots.drv_points_coloured(count, points, colours);
        count = 0;
    }
};

// Projects one star and adds it to the batch when it lands inside the view window.
void draw_star(const int16_t* star, int32_t m, StarBatch* batch)
{
    const Vector3 direction{star[0] * direction_scale, star[1] * direction_scale, star[2] * direction_scale};
    Vector3 turned;
    mstack_transform_vector(&direction, &turned);
    if (turned.z <= 0)
        return;
    const int32_t divisor = view_zoom_1024 > 0 ? view_zoom_1024 : 1;
    const int32_t depth = turned.z / divisor;
    if (depth <= 0)
        return;
    const int64_t sx = static_cast<int64_t>(view_centre_q.x) + turned.x / depth;
    const int64_t sy = static_cast<int64_t>(view_centre_q.y) - turned.y / depth;
    if (sx < view_window.left || sx >= view_window.right - edge_margin || sy < view_window.top ||
        sy >= view_window.bottom - edge_margin)
        return;
    const bool dimmed = random_in_range(0, random_limit) < starfield_twinkle;
    const int colour = m % STARMAP_COLOURS;
    batch->add(static_cast<int32_t>(sx) >> quarter_shift, static_cast<int32_t>(sy) >> quarter_shift,
               dimmed ? starmap_dimmed[colour] : starmap_colours[colour]);
}

bool octant_faces(int octant, const int32_t* forward)
{
    const int32_t* const normal = octant_normals[octant];
    if (starfield_on_surface && normal[1] < 0)
        return false;
    const int64_t dot = static_cast<int64_t>(normal[0]) * forward[0] + static_cast<int64_t>(normal[1]) * forward[1] +
                        static_cast<int64_t>(normal[2]) * forward[2];
    return dot >= 0;
}
}  // namespace

int32_t starmap_load(const fileio_path* path, const char* name)
{
    make_colour_tables();
    const std::string text = read_file(path, name);
    Words words(text);
    std::string word;
    int64_t version = 0;
    // A stop while reading names the file first.
    file_reading_begin(name);
    if (!words.next(&word) || word != STARMAP_WORD || !words.number(STARMAP_VERSION, STARMAP_VERSION, &version)) {
        file_reading_fault("it does not begin with %s %d", STARMAP_WORD, static_cast<int>(STARMAP_VERSION));
        stop("%s %d", source_name, STARMAP_HEADER_LINE);
    }
    free_groups();
    starmap_loaded = 0;
    for (StarGroup& group : starmap_groups)
        read_group(words, &group);
    file_reading_end();
    starmap_loaded = 1;
    return 1;
}

void starmap_draw_software()
{
    if (star_level <= 0)
        return;
    const world_instance* const viewer = world_of(viewer_id);
    if (!viewer)
        return;
    // The flight loads the map at its set-up; a first frame without it reads it from the data folder.
    if (!starmap_loaded)
        starmap_load(nullptr, default_file);
    Matrix view;
    matrix_transpose(&view_viewer_matrix, &view);
    mstack_push(&view);
    const int32_t previous_mode = gfx_set_render_mode(RENDER_MODE_2D);
    const Matrix& orientation = viewer->matrix ? *viewer->matrix : viewer->orientation;
    const int32_t* const forward = orientation.m[2];
    StarBatch batch;
    for (int octant = 0; octant < STARMAP_OCTANTS; ++octant) {
        if (!octant_faces(octant, forward))
            continue;
        const StarGroup& group = starmap_groups[octant];
        for (int32_t m = 0; m < group.count; m += star_level)
            draw_star(group.stars + 3 * m, m, &batch);
        batch.flush();
    }
    gfx_set_render_mode(previous_mode);
    mstack_pop();
}

void starmap_reset()
{
    free_groups();
    starmap_loaded = 0;
    star_level = initial_star_level;
    starfield_on_surface = 0;
    starfield_twinkle = 0;
}
