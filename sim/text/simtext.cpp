// The sim's text tables from "simtext.txt", and the timed messages shown near the top of the flight view.
#include "sim/text/simtext.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "game/texts/guitext.h"
#include "game/utils/setpaths.h"
#include "graphics/core/gfx.h"
#include "sim/hud/hudcore.h"
#include "sim/hud/hudlayout.h"
#include "sim/text/simfont.h"

// Deals the strings of one text file out to five tables in a fixed order, hands lines out by
// index, and keeps a list of timed messages for the flight view. simtext_read checks the whole
// file before it replaces a table, and simtext_load runs it once and stops the program on a bad
// count. Messages take their own path: simtext_add_message puts them at the front of message_list,
// simtext_expire ages and frees them, and simtext_draw shows the first rows. The first message
// creates the list, so expiring and drawing accept a null list.
char* sim_text[SIM_TEXT_COUNT] = {};
char* sim_team_names[SIM_TEAM_NAME_COUNT] = {};
char* sim_mission_type_names[SIM_MISSION_TYPE_NAME_COUNT] = {};
char* sim_system_names[SIM_SYSTEM_NAME_COUNT] = {};
char* sim_notices[SIM_NOTICE_COUNT] = {};

ListNode* message_list = nullptr;
int16_t message_font_kind = 0;

namespace {
constexpr const char* text_file = "simtext.txt";
constexpr const char* source_name = "simtext.cpp";
constexpr int32_t open_line = 53;
constexpr int32_t alloc_line = 40;

struct Table {
    char** entries;
    int count;
};
// The order here is the order of the strings in the file: string 145 becomes the first team name
// and string 176 the first notice. Changing it shifts every later table.
constexpr Table tables[] = {
    {sim_text, SIM_TEXT_COUNT},
    {sim_team_names, SIM_TEAM_NAME_COUNT},
    {sim_mission_type_names, SIM_MISSION_TYPE_NAME_COUNT},
    {sim_system_names, SIM_SYSTEM_NAME_COUNT},
    {sim_notices, SIM_NOTICE_COUNT},
};
constexpr int total_strings =
    SIM_TEXT_COUNT + SIM_TEAM_NAME_COUNT + SIM_MISSION_TYPE_NAME_COUNT + SIM_SYSTEM_NAME_COUNT;
// The notices follow the four tables; a file that ends before them leaves them empty.
constexpr int all_strings = total_strings + SIM_NOTICE_COUNT;

// The lines the mission controller uses as formats with two numbers (minutes and seconds).
constexpr int first_progress_format = 15;
constexpr int last_progress_format = 17;
constexpr int progress_numbers = 2;

// Layout of the messages on a 640 by 480 design screen: 8 pixels a character over 80 columns, rows 10
// apart from row 30; a blinking message shows for the first 250 hundredths of every 400.
constexpr int32_t design_width = 640, design_height = 480;
// The width is half of a character's 8 pixels, so that (columns - length) * 4 is the left margin
// that centres a line.
constexpr int32_t design_columns = 80, design_char_width = 4;
constexpr int32_t first_row = 30, row_step = 10;
constexpr uint32_t blink_cycle = 400, blink_visible = 250;
constexpr int32_t message_kind_plain = 0;

struct TextState {
    bool loaded = false;
};
TextState state;

void free_table_entries()
{
    for (const Table& table : tables)
        for (int i = 0; i < table.count; ++i) {
            // The size handed back is worked out from the string itself, so an entry must keep its
            // length while it is in a table.
            if (table.entries[i])
                block_free(table.entries[i], std::strlen(table.entries[i]) + 1);
            table.entries[i] = nullptr;
        }
}

char* copy_string(const std::string& text)
{
    char* const copy = static_cast<char*>(block_alloc(text.size() + 1));
    if (!copy)
        stop("%s - can't block_alloc string at line %d", source_name, alloc_line);
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

void free_message(TimedMessage* message) { block_free(message, sizeof(TimedMessage)); }
}  // namespace

const char* sim_notice_line(int32_t index)
{
    if (index < 0 || index >= SIM_NOTICE_COUNT || !sim_notices[index])
        return "";
    return sim_notices[index];
}

const char* sim_text_line(int32_t index)
{
    if (index < 0 || index >= SIM_TEXT_COUNT || !sim_text[index])
        return "";
    return sim_text[index];
}

int32_t simtext_format_fits(const char* text) { return guitext_format_fits(text, progress_numbers); }

void simtext_fill_line(const char* line, const char* letters, const char* text, char* out, size_t size)
{
    if (size == 0)
        return;
    size_t n = 0;
    bool filled = false;
    // Characters that no longer fit are dropped, with one byte kept for the terminator: a size of
    // 4 keeps "abc" of "abcdef".
    const auto put = [&](char c) {
        if (n + 1 < size)
            out[n++] = c;
    };
    for (const char* p = line; *p; ++p) {
        // The end-of-line test must come before strchr, which also finds the terminator: a lone
        // "%" at the end would match and the walk would run past the string. Once filled, a second
        // "%s" is copied as it stands.
        if (p[0] == '%' && p[1] != '\0' && std::strchr(letters, p[1]) && !filled) {
            for (const char* q = text; *q; ++q)
                put(*q);
            filled = true;
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            put('%');
            ++p;
        } else {
            put(*p);
        }
    }
    out[n] = '\0';
}

int32_t simtext_read(fileio_file* file)
{
    std::vector<std::string> strings;
    char buffer[SIM_TEXT_LIMIT + 1];
    while (static_cast<int>(strings.size()) < all_strings && sfread_string(file, buffer, sizeof buffer))
        strings.emplace_back(buffer);
    const auto count = static_cast<int32_t>(strings.size());
    // The count of strings read is also the index of the first one missing, which simtext_load
    // prints when it stops.
    if (count < total_strings)
        return count;
    strings.resize(all_strings);
    // A bad format returns its index, 15 to 17. That is below the 176 strings needed, so the
    // caller sees a failure just as for a short file, and the old tables are still untouched.
    for (int line = first_progress_format; line <= last_progress_format; ++line)
        if (!simtext_format_fits(strings[static_cast<size_t>(line)].c_str()))
            return line;
    free_table_entries();
    int number = 0;
    for (const Table& table : tables)
        for (int i = 0; i < table.count; ++i, ++number)
            table.entries[i] = copy_string(strings[static_cast<size_t>(number)]);
    return count;
}

void simtext_load()
{
    if (state.loaded)
        return;
    fileio_file* const file = sfopen(language_path, text_file, "rb");
    if (!file)
        stop("Can't open file %s in %s at %d", text_file, source_name, open_line);
    const int32_t count = simtext_read(file);
    sfclose(file);
    if (count < total_strings)
        stop("%s - bad or missing string %d", text_file, count);
    state.loaded = true;
}

void simtext_add_message(const char* text, int32_t duration, int32_t blink, const uint8_t* colour)
{
    if (!text)
        return;
    if (message_font_kind == 0)
        message_font_kind = hud_draw_context.text_font_kind;
    if (!message_list)
        message_list = list_create();
    if (!message_list)
        return;
    auto* const message = static_cast<TimedMessage*>(block_alloc(sizeof(TimedMessage)));
    if (!message)
        return;
    // strncpy writes no terminator when the text fills the space, so the last byte is set by hand.
    std::strncpy(message->text, text, MESSAGE_TEXT_SIZE - 1);
    message->text[MESSAGE_TEXT_SIZE - 1] = '\0';
    message->remaining = duration;
    message->blink = blink;
    message->colour = colour;
    if (!list_push_front(message, message_list))
        free_message(message);
}

void simtext_expire()
{
    if (!message_list)
        return;
    // Expired messages are gathered first and removed after the walk, since removing one inside
    // the loop would take away the node the loop steps on from.
    std::vector<TimedMessage*> expired;
    for (ListNode* node = message_list->next; node != message_list; node = node->next) {
        auto* const message = static_cast<TimedMessage*>(node->item);
        message->remaining -= static_cast<int32_t>(frame_ms);
        if (message->remaining <= 0)
            expired.push_back(message);
    }
    for (TimedMessage* const message : expired) {
        list_remove(message, message_list);
        free_message(message);
    }
}

void simtext_draw()
{
    if (hud_mode == 0 || !message_list)
        return;
    // All blinking messages share this phase, so they blink together: tick 649 gives 249 and shows
    // them, tick 650 gives 250 and hides them.
    const bool blink_shown = game_ticks % blink_cycle < blink_visible;
    const auto width = static_cast<int64_t>(gfx_screen.width);
    const auto height = static_cast<int64_t>(gfx_screen.height);
    int32_t row = 0;
    // The list is a ring that ends at its head node. A hidden blinking message still uses up its
    // row, so the lines below it do not jump.
    for (ListNode* node = message_list->next; node != message_list && row < MESSAGES_SHOWN; node = node->next, ++row) {
        const auto* const message = static_cast<const TimedMessage*>(node->item);
        if (message->blink && !blink_shown)
            continue;
        const auto length = static_cast<int64_t>(std::strlen(message->text));
        // Scales to the screen with rounding to the nearest pixel, in 64 bits: 20 characters on a
        // screen 1280 wide give (60 * 4 * 1280 + 320) / 640 = 480.
        const auto x = static_cast<int32_t>(((design_columns - length) * design_char_width * width + design_width / 2) /
                                            design_width);
        const auto y =
            static_cast<int32_t>(((first_row + row_step * row) * height + design_height / 2) / design_height);
        simfont_draw_text(message->text, x, y, message_font_kind, message->colour);
    }
}

void simtext_free_all()
{
    if (!message_list)
        return;
    while (list_first(message_list))
        free_message(static_cast<TimedMessage*>(list_pop_front(message_list)));
    list_destroy(message_list);
    message_list = nullptr;
}

void simtext_set_font(int32_t k)
{
    message_font_kind = k == 1 ? static_cast<int16_t>(message_kind_plain) : hud_draw_context.text_font_kind;
}

void simtext_reset()
{
    simtext_free_all();
    free_table_entries();
    message_font_kind = 0;
    state = TextState{};
}
