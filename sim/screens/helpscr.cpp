// The help pages overlay: the flight's commands under their topics, each with the keys of the input
// map the flight uses, in scrolling columns.
#include "sim/screens/helpscr.h"

#include <algorithm>
#include <string_view>

#include "engine/base/frameclock.h"
#include "engine/base/stop.h"
#include "engine/files/filenote.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "engine/input/iomap.h"
#include "engine/input/vbutton.h"
#include "game/screens/keycfgfile.h"
#include "game/utils/gameutil.h"
#include "game/utils/setpaths.h"
#include "game/utils/textcase.h"
#include "graphics/surface/surface.h"
#include "sim/input/simacts.h"
#include "sim/screens/overlay.h"
#include "sim/text/simfont.h"

// Kept outside HelpState, so help_free leaves it alone. It counts rows, not pixels, and
// build_lines lowers it when a rebuilt layout allows less scrolling.
int32_t help_scroll_position = 0;

namespace {
constexpr const char* help_map = "help.iom";
constexpr const char* sim_map = "sim.iom";
constexpr const char* player_map = "player.iom";
constexpr const char* commands_file = "commands.dat";
constexpr const char* buttons_file = "buttons.dat";
constexpr const char* io_maps_folder = "io_maps";
constexpr const char* save_folder = "save";
constexpr const char* source_name = "helpscr.cpp";
// Printed by the stop messages as the place of the failure. They are fixed values and do not move
// when the code does.
constexpr int32_t map_missing_line = 126;
constexpr int32_t buttons_missing_line = 259;
constexpr int32_t commands_missing_line = 362;
// CommandReader::quoted cuts a longer name to these limits instead of rejecting it; they count
// chars, that is bytes.
constexpr size_t command_name_limit = 39;
constexpr size_t topic_name_limit = 24;
// The files the help reads are small; anything past this is not read.
constexpr size_t file_limit = 1 << 20;
constexpr int32_t page_font = SIMFONT_HUD;
constexpr int32_t bindings_per_command = 3;

// The page: columns over 540 pixels from x 100, rows over 400 pixels from y 40.
constexpr int32_t page_width = 540, page_height = 400;
constexpr int32_t page_left = 100, page_top = 40;
constexpr int32_t line_gap = 2;
constexpr int32_t arrow_x = 49, up_y = 5, down_y = 32;
constexpr int32_t arrow_width = 26, arrow_height = 21;
constexpr uint8_t white[4] = {255, 255, 255, 255};

// These values travel through map_button as its number argument and come back to help_scroll by
// way of scroll_action, so they must agree with the numbers the header gives for help_scroll.
enum Scroll : int32_t { scroll_up = 0, scroll_down = 1, scroll_end = 2, scroll_top = 3 };

// For a topic, name is the heading, and action and bindings stay empty. A command becomes one
// display line per binding, or a single line when it has none.
struct HelpCommand {
    bool topic;
    std::string action;
    std::string name;
    std::vector<std::string> bindings;  // at most three
};

// Each list feeds the next: entries and names give the commands their key texts, commands give the
// lines, and the lines give the layout. Those last from help_load to help_free, while the pictures
// and the hum belong to one visit to the screen.
struct HelpState {
    std::vector<keycfg_binding> entries;
    std::vector<keycfg_button_name> names;
    std::vector<HelpCommand> commands;
    std::vector<std::string> lines;
    HelpLayout layout{};
    sSurface* background = nullptr;
    sSurface* up = nullptr;
    sSurface* down = nullptr;
    int32_t hum = 0;
};
HelpState state;

// The path is taken by reference, so a folder defined here stays in the caller's global and is not
// defined again. With neither a path nor a root the result is null, which read_whole takes as a
// failed open.
fileio_path* folder_path(fileio_path*& path, const char* folder, fileio_root* root)
{
    if (!path && root)
        path = fileio_define_path(folder, root);
    return path;
}

// True means that the file was opened, so an empty file counts as read. On false, out is untouched
// and the caller can try another file with the same string.
bool read_whole(const fileio_path* path, const char* name, std::string* out)
{
    fileio_file* const file = path ? sfopen(path, name, "rb") : nullptr;
    if (!file)
        return false;
    sfread_rest(file, file_limit, out);
    sfclose(file);
    return true;
}

// The player's own map when it exists, else the game's; neither stops the program.
void read_bindings()
{
    std::string text;
    // The second read runs only when the first fails, so a player's map that opens is used alone
    // and is not merged with the game's.
    if (!read_whole(folder_path(save_path, save_folder, main_root), player_map, &text) &&
        !read_whole(folder_path(io_maps_path, io_maps_folder, data_root), sim_map, &text))
        stop("Can't open file %s in %s at %d", sim_map, source_name, map_missing_line);
    state.entries = keycfg_parse_map(text);
}

// Unlike the save and map folders, language_path is not defined on demand here. It must be set
// before help_load, since a null path ends in the stop below.
void read_buttons()
{
    std::string text;
    if (!read_whole(language_path, buttons_file, &text)) {
        // The message names the module and line; the lines under it the file and what is wrong.
        const FileReading reading(buttons_file);
        file_reading_fault("missing from the language folder, or it cannot be read");
        stop("%s %d", source_name, buttons_missing_line);
    }
    state.names = keycfg_parse_buttons(text);
}

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Words and quoted names of "commands.dat": white space and "#" comments to the line's end come between.
struct CommandReader {
    // Only a view: the parsed text must outlive the reader. The words and names handed out are
    // copies and may be kept longer.
    std::string_view text;
    size_t at = 0;

    // Leaves the position on the first character of a word or at the end of the text. A comment's
    // line break is left for the white space branch to consume.
    void skip()
    {
        while (at < text.size()) {
            if (is_white(text[at]))
                ++at;
            else if (text[at] == '#')
                while (at < text.size() && text[at] != '\n')
                    ++at;
            else
                return;
        }
    }
    // The next word of any length; false at the end of the text.
    bool word(std::string* out)
    {
        skip();
        const size_t start = at;
        // Only white space ends a word. A "#" or a quote inside it is an ordinary character, so
        // fire#1 stays one word.
        while (at < text.size() && !is_white(text[at]))
            ++at;
        *out = std::string(text.substr(start, at - start));
        // skip() stopped on a character that is not white space or at the end, so an empty word
        // can only mean the end.
        return !out->empty();
    }
    // A name between double quotes, cut to the limit; false without both quotes.
    bool quoted(size_t limit, std::string* out)
    {
        skip();
        if (at >= text.size() || text[at] != '"')
            return false;
        const size_t start = ++at;
        // The search runs over line breaks and "#" alike, so both may stand inside a name.
        const size_t end = text.find('"', start);
        if (end == std::string_view::npos)
            return false;
        *out = std::string(text.substr(start, std::min(end - start, limit)));
        // Continues after the closing quote even when the name was cut. With a limit of 39, the
        // last 6 characters of a 45-character name are dropped, not read as further words.
        at = end + 1;
        return true;
    }
};

// The pointer leads into state.commands and holds only until that vector grows or is cleared.
// Topics are passed over because they have no action; case does not matter.
HelpCommand* command_of(const std::string& action)
{
    for (HelpCommand& command : state.commands)
        if (!command.topic && text_same_blind(command.action.c_str(), action.c_str()))
            return &command;
    return nullptr;
}

// Needs the entries and the key names already read, and appends to the list, so help_load clears
// it first. All commands are added before any binding is matched, because command_of hands out
// pointers into the vector.
void read_commands()
{
    std::string text;
    if (!read_whole(language_path, commands_file, &text))
        stop("Can't open file %s in %s at %d", commands_file, source_name, commands_missing_line);
    for (const HelpCommandEntry& entry : help_parse_commands(text))
        state.commands.push_back({entry.topic, entry.action, entry.name, {}});
    // Each binding goes to the first command of its action while that has room.
    for (const keycfg_binding& entry : state.entries) {
        HelpCommand* const command = command_of(entry.action);
        // A fourth binding of the same action is dropped without notice.
        if (command && command->bindings.size() < static_cast<size_t>(bindings_per_command))
            command->bindings.push_back(keycfg_binding_text(state.names, entry));
    }
}

// The page's font at this screen's size (the vector font on small screens, whose texts the page's
// layout measures in page units).
int32_t help_font() { return overlay_font_kind(page_font); }

int32_t text_width(const std::string& text)
{
    int32_t width = 0;
    int32_t height = 0;
    overlay_text_size(help_font(), text, &width, &height);
    return width;
}

void build_lines()
{
    int32_t space_width = 0;
    int32_t space_height = 0;
    overlay_text_size(help_font(), " ", &space_width, &space_height);
    int32_t widest = 0;
    for (const HelpCommand& command : state.commands) {
        if (command.topic) {
            // A blank line parts a topic from what precedes it, except at the very start of the
            // list.
            if (!state.lines.empty())
                state.lines.push_back(" ");
            state.lines.push_back(command.name);
            state.lines.push_back(" ");
            continue;
        }
        // A command without keys still gets its line, so the page lists it all the same.
        if (command.bindings.empty())
            state.lines.push_back(command.name + " :");
        for (const std::string& binding : command.bindings)
            state.lines.push_back(command.name + " : " + binding);
        // Measures just the lines this command added at the end of the list: with 10 lines after a
        // command of three bindings, those at 7, 8 and 9. Topic headings do not count towards the
        // column width.
        for (size_t i = state.lines.size() - (command.bindings.empty() ? 1 : command.bindings.size());
             i < state.lines.size(); ++i) {
            const int32_t width = text_width(state.lines[i]);
            widest = width > widest ? width : widest;
        }
    }
    state.layout = help_layout(static_cast<int32_t>(state.lines.size()), space_height + line_gap, widest);
    // The position may come from an earlier visit with more lines or another font size, so it is
    // brought back within the new layout.
    if (help_scroll_position > state.layout.max_scroll)
        help_scroll_position = state.layout.max_scroll;
}

void leave_action(intptr_t, int) { sim_toggle_help_screen(); }
void scroll_action(intptr_t k, int) { help_scroll(static_cast<int32_t>(k)); }
}  // namespace

std::vector<HelpCommandEntry> help_parse_commands(std::string_view text)
{
    std::vector<HelpCommandEntry> entries;
    CommandReader reader{text};
    std::string word;
    while (reader.word(&word)) {
        HelpCommandEntry entry{false, "", ""};
        if (text_same_blind(word.c_str(), "TOPIC")) {
            entry.topic = true;
            // An entry is added only after all its parts were read, so a broken record is left out
            // while those before it are kept.
            if (!reader.quoted(topic_name_limit, &entry.name))
                break;
        } else if (text_same_blind(word.c_str(), "ITEM") || text_same_blind(word.c_str(), "ANALOGITEM")) {
            if (!reader.word(&entry.action) || !reader.quoted(command_name_limit, &entry.name))
                break;
        } else {
            // Only this one word is passed over; what follows it on the line is read as further
            // words and may itself be a keyword.
            continue;
        }
        entries.push_back(entry);
    }
    return entries;
}

// A column never narrower than a pixel nor wider than the page, so that a page always has a column; the
// furthest scroll shows the last row at the bottom of the page.
HelpLayout help_layout(int32_t lines, int32_t line_height, int32_t column_width)
{
    HelpLayout layout{};
    // Keeps the division for the rows below from dividing by zero.
    layout.line_height = line_height > 0 ? line_height : 1;
    layout.column_width = column_width < 1 ? 1 : column_width > page_width ? page_width : column_width;
    layout.columns = page_width / layout.column_width;
    layout.rows = page_height / layout.line_height;
    // The extra row takes the remainder of the division. For example, 100 lines in columns 200
    // wide give 540 / 200 = 2 columns of 51 lines; at a line height of 14 there are 28 rows, so
    // the furthest scroll is 51 - 28 = 23.
    layout.per_column = lines / layout.columns + 1;
    const int32_t furthest = layout.per_column - layout.rows;
    layout.max_scroll = furthest > 0 ? furthest : 0;
    return layout;
}

void help_load()
{
    // The readers and build_lines append to the lists, so without this a second load would show
    // everything twice. The order after it matters too: the commands need bindings and key names,
    // the lines need the commands.
    help_free();
    read_bindings();
    read_buttons();
    read_commands();
    build_lines();
}

// Both references lead into the shared state, so their contents change with the next help_load or
// help_free.
const std::vector<std::string>& help_lines() { return state.lines; }
const HelpLayout& help_current_layout() { return state.layout; }

void help_free()
{
    state.entries.clear();
    state.names.clear();
    state.commands.clear();
    state.lines.clear();
    // With the measures at zero, help_visible_lines returns nothing and help_scroll cannot move
    // down.
    state.layout = HelpLayout{};
}

void help_scroll(int32_t k)
{
    const int32_t furthest = state.layout.max_scroll;
    switch (k) {
    case scroll_up:
        if (help_scroll_position > 0)
            --help_scroll_position;
        break;
    case scroll_down:
        if (help_scroll_position < furthest)
            ++help_scroll_position;
        break;
    case scroll_end: help_scroll_position = furthest; break;
    case scroll_top: help_scroll_position = 0; break;
    default: break;
    }
}

std::vector<HelpPlacedLine> help_visible_lines()
{
    std::vector<HelpPlacedLine> placed;
    const HelpLayout& layout = state.layout;
    // A cleared layout would otherwise divide by zero below.
    if (layout.columns <= 0 || layout.per_column <= 0)
        return placed;
    const int32_t scrolled = help_scroll_position * layout.line_height;
    // Columns share the whole page width evenly: two columns stand 270 apart even when their text
    // is only 200 wide.
    const int32_t spacing = page_width / layout.columns;
    for (size_t i = 0; i < state.lines.size(); ++i) {
        const int32_t index = static_cast<int32_t>(i);
        const int32_t x = index / layout.per_column * spacing + page_left;
        const int32_t y = index % layout.per_column * layout.line_height + page_top;
        // Only a line's top edge is tested, so the last line shown may reach below the page. All
        // columns scroll together: at position 10 and a height of 14, the rows 0 to 9 drop out of
        // each.
        if (scrolled + page_top <= y && y < scrolled + page_top + page_height)
            placed.push_back({state.lines[i], x, y - scrolled});
    }
    return placed;
}

void help_screen_enter(int32_t previous_state)
{
    pause_frame_clock(1);
    overlay_silence_flight();
    state.hum = overlay_hum_start();
    overlay_create_work_surface();
    if (previous_state == 0)
        iomap_swap(sim_map, help_map);
    map_button(VBUTTON_PRESS, "sim_screen", leave_action, 0);
    map_button(VBUTTON_HELD, "scr_help_move_up", scroll_action, scroll_up);
    map_button(VBUTTON_HELD, "scr_help_move_down", scroll_action, scroll_down);
    // The page keys do not move by a page; they jump to the top and to the end.
    map_button(VBUTTON_HELD, "scr_help_move_pageup", scroll_action, scroll_top);
    map_button(VBUTTON_HELD, "scr_help_move_pagedown", scroll_action, scroll_end);
    simacts_bind_grab();
    state.background = overlay_load_picture("infohelp.sur", OVERLAY_WIDTH, OVERLAY_HEIGHT);
    state.up = overlay_load_picture("up.sur", arrow_width, arrow_height);
    state.down = overlay_load_picture("down.sur", arrow_width, arrow_height);
    help_load();
}

void help_screen_frame()
{
    sSurface* const previous = overlay_draw_begin();
    if (overlay_work_surface) {
        overlay_copy_picture(state.background, 0, 0);
        // An arrow shows only while there is something to scroll to on its side, so a list that
        // fits the page has neither.
        if (help_scroll_position != 0)
            overlay_copy_picture(state.up, arrow_x, up_y);
        if (help_scroll_position != state.layout.max_scroll)
            overlay_copy_picture(state.down, arrow_x, down_y);
        for (const HelpPlacedLine& line : help_visible_lines())
            overlay_draw_text({line.text, line.x, line.y, help_font(), white});
    }
    // Runs even without a work surface, so that each overlay_draw_begin gets its end with the
    // surface it returned.
    overlay_draw_end(previous);
}

void help_screen_leave()
{
    pause_frame_clock(0);
    overlay_hum_stop(state.hum);
    iomap_swap(help_map, sim_map);
    simacts_register();
    overlay_free_work_surface();
    overlay_free_picture(state.background);
    overlay_free_picture(state.up);
    overlay_free_picture(state.down);
    help_free();
}

void help_screen_reset()
{
    overlay_free_picture(state.background);
    overlay_free_picture(state.up);
    overlay_free_picture(state.down);
    help_free();
    // Must follow the freeing calls, since it overwrites the picture pointers they need.
    state = HelpState{};
    help_scroll_position = 0;
}
