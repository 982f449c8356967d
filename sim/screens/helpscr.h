// The help pages overlay: the flight's commands under their topics, each with the keys of the input
// map the flight uses, in scrolling columns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// previous_state: the screen state the help was opened from.
void help_screen_enter(int32_t previous_state);
void help_screen_leave();
void help_screen_frame();

// The page's measures: rows 400 pixels high and columns 540 wide from (100, 40).
struct HelpLayout {
    int32_t line_height;   // the help font's height of " " + 2
    int32_t column_width;  // the widest command line, kept within 1 to 540
    int32_t columns;       // columns per page
    int32_t rows;          // rows per page
    int32_t per_column;    // display lines in each column
    int32_t max_scroll;    // the furthest scroll position, in rows
};
HelpLayout help_layout(int32_t lines, int32_t line_height, int32_t column_width);

// One record of "commands.dat" as the help reads it, in file order: a topic's heading (no action) or a
// command (an ITEM or an ANALOGITEM line, alike).
struct HelpCommandEntry {
    bool topic;
    std::string action;
    std::string name;  // at most 39 characters, a heading at most 24
};
// Words are read to the end of the text or the first that cannot be read (a quoted name without its
// quotes ends the reading too); any other word is passed over. "#" starts a comment to the line's end.
std::vector<HelpCommandEntry> help_parse_commands(std::string_view text);

// Reads the bindings ("player.iom", else "sim.iom"), the key texts ("buttons.dat") and the commands
// ("commands.dat") and builds the display lines. Any of these files missing stops the program.
void help_load();
// The display lines and the page's measures from the last help_load.
const std::vector<std::string>& help_lines();
const HelpLayout& help_current_layout();
// Frees the entries, the commands, the key texts and the display lines.
void help_free();

// The scroll position in rows, kept from one visit to the next.
extern int32_t help_scroll_position;
// 0 up a row, 1 down a row, 2 to the end, 3 to the top.
void help_scroll(int32_t k);

// A display line where the page shows it.
struct HelpPlacedLine {
    std::string text;
    int32_t x, y;
};
std::vector<HelpPlacedLine> help_visible_lines();

// Tests: the overlay's pictures freed, its lines and scroll position as at program start.
void help_screen_reset();
