// The key page's files: the input-map lines it keeps, the command list "commands.dat", the button
// names "buttons.dat", the display text of a binding and the text of the player's own "player.iom".
#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <vector>

// Field limits in characters.
constexpr size_t KEYCFG_KIND_LIMIT = 9;
constexpr size_t KEYCFG_DEVICE_LIMIT = 10;
constexpr size_t KEYCFG_BUTTON_LIMIT = 16;
constexpr size_t KEYCFG_SHIFT_LIMIT = 3;
constexpr size_t KEYCFG_COMMAND_TEXT_LIMIT = 59;
constexpr size_t KEYCFG_COLUMN_TEXT_LIMIT = 31;
constexpr size_t KEYCFG_BUTTON_NAME_LIMIT = 19;
constexpr size_t KEYCFG_MODIFIER_TEXT_LIMIT = 11;

// One binding of an input map, in the order of the map file.
struct keycfg_binding {
    std::string kind;    // "BUTTON" or "ANALOG"
    std::string action;  // the input action's name
    std::string device;  // "NORMAL", "JOYAXIS" or "JOYPOV"
    std::string button;  // the button or analog id as the map spells it
    std::string shift_state;
    std::string shift_mask;
};

// One command of the page: its action, its text and the display texts of its first three button
// bindings ("" when there is none).
struct keycfg_command {
    std::string action;
    std::string text;
    std::string primary;
    std::string secondary;
    std::string tertiary;
};

// One record of "commands.dat" in file order: a topic's heading (no action) or a command.
struct keycfg_command_entry {
    bool topic;
    std::string action;
    std::string text;
};

// One entry of "buttons.dat": a button id (or "Control", "Shift" or "Alt") and its display text.
struct keycfg_button_name {
    std::string name;
    std::string text;
};

// The map lines that start with "BUTTON" or "ANALOG" (without regard to case), in file order; every
// other line (comments, calibration lines) is dropped. Line ends may be LF or CR LF.
std::vector<keycfg_binding> keycfg_parse_map(std::string_view text);
// The ITEM records of "commands.dat" in list order, which is the reverse of the file's; the three
// binding texts are empty.
std::vector<keycfg_command> keycfg_parse_commands(std::string_view text);
// The TOPIC and ITEM records of "commands.dat" in file order (the flight's help lists them so).
std::vector<keycfg_command_entry> keycfg_parse_command_list(std::string_view text);
// The ITEM records of "buttons.dat" in file order.
std::vector<keycfg_button_name> keycfg_parse_buttons(std::string_view text);

// The display text of a button name: the last entry of that name in the file wins (the name compared
// without regard to case); a name without an entry shows as itself.
std::string keycfg_button_text(const std::vector<keycfg_button_name>& names, const std::string& name);
// The binding's display text: the button's text after the Control, Shift or Alt texts its shift state
// asks for ("SC", "S", "C", "A"; anything else gives the button's text alone), at most a column's width.
std::string keycfg_binding_text(const std::vector<keycfg_button_name>& names, const keycfg_binding& binding);

// The whole text of "player.iom" for the bindings (lines end with CR LF).
std::string keycfg_map_text(const std::list<keycfg_binding>& bindings);
