// The hand-over to the debrief when the mission is over, and the flight's own debrief screen.
#include "sim/screens/debrief.h"

#include <cstdio>

#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/sound/sstage.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "game/utils/gameimage.h"
#include "game/utils/gameutil.h"
#include "game/utils/setpaths.h"
#include "game/utils/simresult.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/surface/surface.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"
#include "sim/text/simfont.h"

namespace {
// Ends the flight with a page of mission statistics. debrief_begin switches the simulation to its
// mission-over state, after which debrief_draw paints the background and, while the mission
// controller exists, its figures. The controller is asked once to store its counts in sim_result;
// from then on the texts are rebuilt from that record on each draw, so take_counts has to come
// before debrief_texts. The record is read by fixed byte offsets, which must agree with what the
// controller stores. The shared DebriefState keeps the picture and the flags for work done only
// once.
constexpr const char* background_file = "sky.sur";
constexpr const char* graphics_folder = "graphics";
constexpr uint32_t layout_width = 640;
constexpr uint32_t layout_height = 480;
constexpr int32_t font_small = 1;
constexpr int32_t font_large = 2;
constexpr int32_t result_success = 3;
constexpr int32_t wso_lost = -1;
constexpr int32_t ms_per_second = 1000;
constexpr int32_t seconds_per_minute = 60;
constexpr size_t text_size = 64;

constexpr uint8_t opaque_black[4] = {0, 0, 0, 255};
constexpr uint8_t red[4] = {0, 0, 255, 255};
constexpr uint8_t green[4] = {0, 255, 0, 255};
constexpr uint8_t yellow[4] = {0, 255, 255, 255};
constexpr uint8_t white[4] = {255, 255, 255, 255};

// The mission controller's counts in the result record, by byte offset.
constexpr size_t sr_mission_time = 0;    // i32, milliseconds
// Each pair takes 4 bytes, so the three groups fill bytes 76 to 87, right up to the kills at 88.
constexpr size_t sr_group_counts = 76;   // three (fired, hit) pairs of i16
constexpr size_t sr_enemy_kills = 88;    // i16
// The four values follow each other at 100, 102, 104 and 106; the page shows the last two in
// swapped order.
constexpr size_t sr_primaries = 100;     // i16: registered, destroyed, escaped, captured
constexpr size_t sr_closing_text = 110;  // 50 characters, zero-terminated
constexpr size_t closing_text_size = 50;
constexpr size_t sr_detections = 162;     // i32
constexpr size_t sr_detection_sum = 166;  // i32, world units
constexpr size_t sr_locks = 170;          // i32
constexpr size_t sr_lock_time_sum = 174;  // i32

struct WeaponGroup {
    const char* name;
    int32_t row;
};
// The index in this table also picks the pair in the record, so the order of the entries must stay
// that of the stored counts. The second value is the pixel row.
constexpr WeaponGroup weapon_groups[] = {{"Guns", 120}, {"Rockets", 132}, {"Missiles", 144}};

struct DebriefState {
    bool background_loaded = false;  // the picture is loaded once per program run
    sSurface* background = nullptr;
    bool counts_taken = false;  // the controller filled the result record (and scored) once
};
DebriefState debrief;

// The format must contain exactly one integer conversion, as one value is passed. Longer results
// are cut to 63 characters.
std::string formatted(const char* format, int32_t value)
{
    char text[text_size];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string closing_text()
{
    char text[closing_text_size];
    for (size_t i = 0; i < closing_text_size; ++i)
        text[i] = static_cast<char>(sim_result[sr_closing_text + i]);
    // The last byte is overwritten so that a field filled without a zero still ends; at most 49
    // characters are shown.
    text[closing_text_size - 1] = '\0';
    return text;
}

void add(std::vector<DebriefText>* texts, int32_t x, int32_t y, int32_t kind, const uint8_t* colour, std::string text)
{
    texts->push_back({x, y, kind, colour, std::move(text)});
}

void add_outcome(std::vector<DebriefText>* texts, int32_t record_result)
{
    add(texts, 100, 50, font_large, red, closing_text());
    // Only 3 counts as success; any other result, including the 0 given when there is no current
    // mission, is reported as a failure.
    if (record_result == result_success)
        add(texts, 100, 80, font_large, green, "MISSION WAS A SUCCESS");
    else
        add(texts, 100, 80, font_small, red, "MISSION WAS A FAILURE");
    // Three cases: -1 is a death, 0 adds no line, and any other value is reported as an ejection.
    const int16_t wso_fate = sim_result_read_i16(SR_WSO_STATUS);
    if (wso_fate == wso_lost)
        add(texts, 100, 92, font_small, red, "WSO was killed");
    else if (wso_fate != 0)
        add(texts, 100, 92, font_small, yellow, "WSO ejected - on sick list for 2 turns");
}

void add_weapon_groups(std::vector<DebriefText>* texts)
{
    add(texts, 190, 105, font_small, yellow, "Shots");
    add(texts, 230, 105, font_small, yellow, "Hits");
    for (size_t g = 0; g < sizeof weapon_groups / sizeof weapon_groups[0]; ++g) {
        const int32_t row = weapon_groups[g].row;
        // Rockets, with g = 1, are read at 76 + 4 = 80 for the shots and at 82 for the hits.
        const int32_t shots = sim_result_read_i16(sr_group_counts + 4 * g);
        const int32_t hits = sim_result_read_i16(sr_group_counts + 4 * g + 2);
        add(texts, 110, row, font_small, yellow, weapon_groups[g].name);
        add(texts, 200, row, font_small, yellow, formatted("%d", shots));
        add(texts, 230, row, font_small, yellow, formatted("%d", hits));
        // The percentage is cut, not rounded: 7 hits from 9 shots give 700 / 9 = 77%. With no
        // shots a dash avoids the division by zero. The product cannot overflow, since the counts
        // come from 16-bit fields.
        add(texts, 260, row, font_small, yellow, shots != 0 ? formatted("%d%%", hits * 100 / shots) : " -");
    }
}

void add_counts(std::vector<DebriefText>* texts)
{
    add(texts, 110, 158, font_small, white, formatted("Player kills %d", sim_result_read_i16(sr_enemy_kills)));
    add(texts, 110, 176, font_small, white,
        formatted("Primary targets : initial %d", sim_result_read_i16(sr_primaries)));
    add(texts, 110, 188, font_small, white,
        formatted("                : lost %d", sim_result_read_i16(sr_primaries + 2)));
    add(texts, 110, 200, font_small, white,
        formatted("                : captured %d", sim_result_read_i16(sr_primaries + 6)));
    add(texts, 110, 212, font_small, white,
        formatted("                : safe %d", sim_result_read_i16(sr_primaries + 4)));
    const int32_t detections = sim_result_read_i32(sr_detections);
    // The mean exists only if something was detected; with a count of 0 the line is left out and
    // the division never happens. The lock time below follows the same rule.
    if (detections != 0)
        add(texts, 110, 234, font_small, white,
            formatted("WSO mean detection range %dm",
                      sim_result_read_i32(sr_detection_sum) / detections / UNITS_PER_METRE));
    const int32_t locks = sim_result_read_i32(sr_locks);
    if (locks != 0)
        add(texts, 110, 248, font_small, white,
            formatted("WSO mean lockon time %dcs", sim_result_read_i32(sr_lock_time_sum) / locks));
}

void add_time_and_score(std::vector<DebriefText>* texts)
{
    // Half a second is added before the division to round to the nearest second: 125600 ms becomes
    // 126100 / 1000 = 126 seconds, shown as 2:06.
    const int32_t seconds = (sim_result_read_i32(sr_mission_time) + ms_per_second / 2) / ms_per_second;
    char text[text_size];
    std::snprintf(text, sizeof text, "Time to complete mission %d:%02d", seconds / seconds_per_minute,
                  seconds % seconds_per_minute);
    add(texts, 110, 280, font_small, white, text);
    add(texts, 110, 320, font_small, white, formatted("Score %d", sim_result_read_i32(SR_MISSION_SCORE)));
    add(texts, 270, 430, font_small, white, "Hit ESCAPE to exit");
    add(texts, 270, 445, font_small, white, "Hit ENTER to replay mission");
}

// The game's graphics folder is there (opening it when it is missing would stop the program).
bool graphics_folder_exists()
{
    // An open path settles the question. Otherwise a path is defined under data_root purely as a
    // probe and freed again, leaving graphics_path as it was.
    if (graphics_path)
        return true;
    fileio_path* const probe = data_root ? fileio_define_path(graphics_folder, data_root) : nullptr;
    if (!probe)
        return false;
    fileio_free_path(probe);
    return true;
}

// The sky picture at the screen's size, loaded on the first call of the run (none when missing).
sSurface* background_picture()
{
    if (debrief.background_loaded)
        return debrief.background;
    // Set before the attempts below, so that a missing folder or file is not looked for again on
    // every frame.
    debrief.background_loaded = true;
    if (!graphics_folder_exists())
        return nullptr;
    graphics_folder_open();
    if (!graphics_path || !file_exists_in(graphics_path, background_file))
        return nullptr;
    // Works out to the screen's own width: for 800 it is (512000 + 320) / 640 = 800. The height
    // follows in the same way.
    const int32_t width = static_cast<int32_t>((gfx_screen.width * layout_width + layout_width / 2) / layout_width);
    const int32_t height =
        static_cast<int32_t>((gfx_screen.height * layout_height + layout_height / 2) / layout_height);
    debrief.background = load_image_sized(background_file, width, height);
    return debrief.background;
}

void draw_background()
{
    sSurface* const picture = background_picture();
    // Screens larger than 640 by 480 are cleared to black before the picture is copied. The last
    // row is inclusive, hence height - 1.
    if (gfx_screen.width > layout_width || gfx_screen.height > layout_height)
        driver_slots.drv_clear_rows(0, static_cast<int32_t>(gfx_screen.height) - 1, opaque_black);
    if (picture)
        copy_surface(picture, nullptr, 0, 0, 0);
}

// The controller's counts reach the result record through its store_data, which also asks for the
// score; that is done once, so the score shown stays the one of the first frame.
void take_counts()
{
    if (debrief.counts_taken)
        return;
    debrief.counts_taken = true;
    send_message0(gamecon_id, getsym("store_data"));
}

int32_t flown_record_result()
{
    if (!current_mission)
        return 0;
    // The field is put together from single bytes, lowest first, so neither its alignment nor the
    // machine's byte order matters: 3, 0, 0, 0 gives 3. The casts to unsigned keep the shift by 24
    // out of the sign bit.
    const uint8_t* const field = current_mission + MR_RESULT;
    return static_cast<int32_t>(static_cast<uint32_t>(field[0]) | static_cast<uint32_t>(field[1]) << 8 |
                                static_cast<uint32_t>(field[2]) << 16 | static_cast<uint32_t>(field[3]) << 24);
}
}  // namespace

void debrief_begin()
{
    sim_screen_state = SIM_STATE_MISSION_OVER;
    sstage_kill_all();
}

// Only reads the record and asks nobody for new counts, so it can be called with any result value.
std::vector<DebriefText> debrief_texts(int32_t record_result)
{
    std::vector<DebriefText> texts;
    add_outcome(&texts, record_result);
    add_weapon_groups(&texts);
    add_counts(&texts);
    add_time_and_score(&texts);
    return texts;
}

void debrief_draw()
{
    draw_background();
    // The id may be set while its object is already gone, so both are checked; without the
    // controller the page is just the background.
    if (!gamecon_id || !object_instance(gamecon_id))
        return;
    take_counts();
    for (const DebriefText& text : debrief_texts(flown_record_result()))
        simfont_draw_text(text.text.c_str(), text.x, text.y, text.kind, text.colour);
}

void debrief_reset()
{
    if (debrief.background)
        free_surface(debrief.background);
    // Clearing both flags makes the next draw load the picture and ask the controller again; the
    // surface is freed first because its pointer is lost here.
    debrief = DebriefState{};
}
