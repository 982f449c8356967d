// The key configuration page of the options screen: the flight commands with up to three keys each,
// capturing a further key through the swapped-in map "presskey.iom", repeated keys, deletions, the
// default bindings and the player's own input map "player.iom" in the save folder.
#include "game/screens/keycfg.h"

#include <cstdio>
#include <string>

#include "engine/base/list.h"
#include "engine/files/fileio.h"
#include "engine/files/safewrite.h"
#include "engine/files/stream.h"
#include "engine/input/iomap.h"
#include "engine/input/vbutton.h"
#include "game/shell/guiport.h"
#include "game/shell/optionstabs.h"
#include "game/utils/gamecheck.h"
#include "game/utils/gameutil.h"
#include "game/utils/keptaside.h"
#include "game/utils/setpaths.h"
#include "game/utils/textcase.h"
#include "platform/core/vfs.h"

namespace {
// Lets the player see, add and delete the keys bound to commands, with one PageState holding
// everything. Its binding list is the source, and the column texts are worked out from it by
// read_commands, so a change shows only after rebuild_columns. A capture runs in steps:
// keycfg_begin_capture swaps the input maps, keycfg_key_captured adds a binding and asks for the
// end, and keycfg_end_capture later swaps the maps back. A key that repeats another waits in
// repeat_new and repeat_old for keycfg_resolve_duplicate. Edits stay in memory until
// keycfg_save_player_map writes them.
constexpr const char* command_box = "keyconfg_command_listbox";
constexpr const char* column_boxes[3] = {"keyconfg_primary_listbox", "keyconfg_secondry_listbox",
                                         "keyconfg_tertiary_listbox"};
constexpr const char* scroller = "keyconfg_list_scroll";
constexpr const char* add_button = "add_key";
constexpr const char* delete_buttons[3] = {"delete_primary", "delete_secondry", "delete_tertiary"};
constexpr const char* assign_popup = "assign_key";
constexpr const char* repeated_popup = "keycfg_repeated_key";
constexpr const char* repeated_text = "keycfg_repeated_key_text";
constexpr const char* repeated_key_text = "keycfg_repeated_key_button";
constexpr const char* unbound_text = "keycfg_empty_slot_text";
constexpr const char* map_damaged_popup = "keycfg_map_damaged";
constexpr const char* controller = "Quelm_wars_controller";
constexpr int exit_options_screen = 6;

constexpr const char* sim_map = "sim.iom";
constexpr const char* player_map = "player.iom";
constexpr const char* strategy_map = "strategy.iom";
constexpr const char* capture_map = "presskey.iom";
constexpr const char* commands_file = "commands.dat";
constexpr const char* buttons_file = "buttons.dat";
constexpr const char* io_maps_folder = "io_maps";
constexpr const char* save_folder = "save";
constexpr const char* escape_action = "ESC_Pressed";
constexpr const char* empty_column = " ";
// The files the page reads are small; anything past this is not read.
constexpr size_t file_limit = 1 << 20;

constexpr int shift_button = 16;
constexpr int control_button = 17;
constexpr int columns = 3;

struct PageState {
    // repeat_new and repeat_old point at elements of this list. std::list keeps those addresses
    // valid when other elements are added or removed, which a vector would not.
    std::list<keycfg_binding> bindings;
    std::vector<keycfg_command> commands;
    std::vector<keycfg_button_name> names;
    const char* map_file = "";  // the key map the bindings were read from
    // Kept apart from the list's size: a captured key that waits for the player's answer is
    // already in the list but not counted here.
    int count = 0;
    int changed = 0;
    // The binding just captured and the one it repeats; both none when no repeat waits for an answer.
    const keycfg_binding* repeat_new = nullptr;
    const keycfg_binding* repeat_old = nullptr;
    int capturing = 0;
    // Set by the first key of a capture, so that further keys are ignored until keycfg_end_capture
    // clears it.
    int key_taken = 0;
    int end_pending = 0;
    int leave_pending = 0;
};
PageState page;

constexpr KeycfgCalls no_calls = {nullptr};

// What the options screen's tabs use of the page.
constexpr OptionsKeyPage options_key_page = {keycfg_changed, keycfg_clear_changed, keycfg_set_leave_pending,
                                             keycfg_close};

// The ids of the capturable keys, in binding order.
const std::vector<std::string>& capture_ids()
{
    // The order is shared: capture_data and capture_actions walk this list, so number n means the
    // same key in all three. The total must equal KEYCFG_CAPTURE_KEYS, because the accessors check
    // only against that constant before indexing. The groups give 26 + 10 + 17 + 10 + 16 + 24 + 3
    // + 20 + 1 = 127.
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> out;
        for (char c = 'A'; c <= 'Z'; ++c)
            out.emplace_back(1, c);
        for (const char* digit : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"})
            out.emplace_back(digit);
        for (const char* name :
             {"Return", "PadEnter", "BackSpace", "Tab", "Space", "SemiColon", "Equals", "Comma", "Minus", "Dot",
              "Slash", "Quote", "LeftSquare", "BackSlash", "RightSquare", "Hash", "BackQuote"})
            out.emplace_back(name);
        for (int n = 0; n <= 9; ++n)
            out.push_back("Pad" + std::to_string(n));
        for (const char* name :
             {"PadTimes", "PadPlus", "PadMinus", "PadDot", "PadDivide", "LeftArrow", "UpArrow", "RightArrow",
              "DownArrow", "PageUp", "PageDown", "End", "Home", "Insert", "Delete", "Pause"})
            out.emplace_back(name);
        for (int n = 1; n <= 24; ++n)
            out.push_back("F" + std::to_string(n));
        for (const char* name : {"LeftMouse", "RightMouse", "MiddleMouse"})
            out.emplace_back(name);
        const int joystick_buttons[] = {8, 4, 4, 4};
        for (int j = 0; j < 4; ++j)
            for (int b = 0; b < joystick_buttons[j]; ++b)
                out.push_back("Joy" + std::to_string(j) + "Btn" + std::to_string(b));
        out.emplace_back("BTN_e2");
        return out;
    }();
    return ids;
}

const std::vector<std::string>& capture_data()
{
    // Built once and kept until the program ends, so the text pointers that keycfg_begin_capture
    // hands out as callback data stay valid.
    static const std::vector<std::string> data = [] {
        std::vector<std::string> out;
        for (const std::string& id : capture_ids())
            out.push_back("BN" + id);
        return out;
    }();
    return data;
}

const std::vector<std::string>& capture_actions()
{
    static const std::vector<std::string> actions = [] {
        constexpr const char* digit_words[] = {"Zero", "One", "Two",   "Three", "Four",
                                               "Five", "Six", "Seven", "Eight", "Nine"};
        std::vector<std::string> out;
        for (const std::string& id : capture_ids()) {
            // Only one-character ids are spelled out: "7" becomes "Seven_Pressed", while "Pad7"
            // becomes "Pad7_Pressed".
            const bool digit = id.size() == 1 && id[0] >= '0' && id[0] <= '9';
            out.push_back((digit ? std::string(digit_words[id[0] - '0']) : id) + "_Pressed");
        }
        return out;
    }();
    return actions;
}

bool same_blind(const std::string& a, const std::string& b) { return text_same_blind(a.c_str(), b.c_str()) != 0; }

bool is_analog(const keycfg_binding& binding)
{
    // Only the first six letters are compared, so a longer kind that begins with ANALOG counts
    // too.
    return binding.kind.size() >= 6 && text_same_blind(binding.kind.substr(0, 6).c_str(), "ANALOG");
}

// The game's path to a folder below a root, made on first use.
fileio_path* folder_path(fileio_path*& path, const char* folder, fileio_root* root)
{
    // The result is stored in the caller's pointer and used again. With no root the pointer stays
    // null, and a later call tries again.
    if (!path && root)
        path = fileio_define_path(folder, root);
    return path;
}

fileio_path* maps_path() { return folder_path(io_maps_path, io_maps_folder, data_root); }

fileio_path* saves_path()
{
    if (main_root) {
        // The folder is checked on each call, not only when the path is first defined, so one
        // removed in the meantime is made again before it is used.
        const std::string folder = std::string(main_root->folder) + save_folder;
        if (!vfs_folder_exists(folder.c_str()))
            vfs_make_folder(folder.c_str());
    }
    return folder_path(save_path, save_folder, main_root);
}

// The whole file through the path, or false when it does not open.
bool read_whole(const fileio_path* path, const char* name, std::string* out)
{
    // A null path counts as a file that does not open, so callers can pass on the result of
    // maps_path or saves_path unchecked.
    fileio_file* const file = path ? sfopen(path, name, "rb") : nullptr;
    if (!file)
        return false;
    sfread_rest(file, file_limit, out);
    sfclose(file);
    return true;
}

void forget_repeat()
{
    page.repeat_new = nullptr;
    page.repeat_old = nullptr;
}

// Reads the bindings the page shows: the defaults, or the player's own map when there is a good one.
// True when the player's map was found damaged (and kept aside).
bool read_map(bool defaults)
{
    page.bindings.clear();
    page.count = 0;
    forget_repeat();
    std::string text;
    bool damaged = false;
    page.map_file = player_map;
    // The order of the tests matters. With defaults set, the player's map is neither checked nor
    // read, and damaged stays false. Otherwise the damage check comes before the reading, and a
    // map that merely fails to open falls back to the defaults without being reported as damaged.
    if (defaults || (damaged = player_map_set_aside_if_damaged()) || !read_whole(saves_path(), player_map, &text)) {
        page.map_file = sim_map;
        if (!read_whole(maps_path(), sim_map, &text))
            GAME_CHECK_FAILED_ON(sim_map, "missing or unreadable in the folder io_maps: the default keys are unknown");
    }
    for (keycfg_binding& binding : keycfg_parse_map(text)) {
        page.bindings.push_back(std::move(binding));
        ++page.count;
    }
    return damaged;
}

void read_buttons()
{
    std::string text;
    if (!read_whole(language_path, buttons_file, &text))
        GAME_CHECK_FAILED_ON(buttons_file, "missing or unreadable in the language folder");
    page.names = keycfg_parse_buttons(text);
}

// The first empty column text of the command, or none when all three are set.
std::string* free_column(keycfg_command& command)
{
    // Columns fill from left to right, so an empty primary text means that the command has no key,
    // and a set tertiary text means that it has three.
    for (std::string* column : {&command.primary, &command.secondary, &command.tertiary})
        if (column->empty())
            return column;
    return nullptr;
}

keycfg_command* command_of(const std::string& action)
{
    for (keycfg_command& command : page.commands)
        if (same_blind(command.action, action))
            return &command;
    return nullptr;
}

void read_commands()
{
    std::string text;
    if (!read_whole(language_path, commands_file, &text))
        GAME_CHECK_FAILED_ON(commands_file, "missing or unreadable in the language folder");
    // Parsing the list afresh empties the columns, so the loop below starts from nothing. It also
    // replaces the vector, which makes earlier pointers to commands stale.
    page.commands = keycfg_parse_commands(text);
    for (const keycfg_binding& binding : page.bindings) {
        if (is_analog(binding))
            continue;
        keycfg_command* const command = command_of(binding.action);
        // A binding whose action is not in the command list gets no row, but it stays in
        // page.bindings and is written out with the others.
        if (!command)
            continue;
        std::string* const column = free_column(*command);
        // A fourth key for one command cannot be shown, and the message names the map that the
        // bindings came from.
        if (!column) {
            const std::string why = "more than three keys for the command " + binding.action;
            GAME_CHECK_FAILED_ON(page.map_file, why.c_str());
        }
        *column = keycfg_binding_text(page.names, binding);
    }
}

void add_item(const char* box, const std::string& text)
{
    // An empty text goes in as a space, so the four boxes get one item per command and row n means
    // the same command across them.
    gui_send2(box, "GUI_add_item", reinterpret_cast<intptr_t>(text.empty() ? empty_column : text.c_str()));
}

void fill_listboxes()
{
    // Position and scroll are read before the flush and set again after the refill, so the player
    // stays on the same row.
    const int32_t position = gui_get_pos(command_box);
    const int32_t scroll = gui_get_pos(scroller);
    gui_send(command_box, "GUI_flush");
    for (const char* box : column_boxes)
        gui_send(box, "GUI_flush");
    for (const keycfg_command& command : page.commands) {
        add_item(command_box, command.text);
        add_item(column_boxes[0], command.primary);
        add_item(column_boxes[1], command.secondary);
        add_item(column_boxes[2], command.tertiary);
    }
    gui_send2(command_box, "GUI_set_pos", position);
    gui_send2(scroller, "GUI_set_pos", scroll);
}

// The command at the command box's position, or none when the position holds no command.
const keycfg_command* selected_command()
{
    // fill_listboxes adds the rows in the order of page.commands, so the box position serves
    // directly as the index. The pointer returned holds only until read_commands runs again.
    const int32_t position = gui_get_pos(command_box);
    if (position < 0 || static_cast<size_t>(position) >= page.commands.size())
        return nullptr;
    return &page.commands[static_cast<size_t>(position)];
}

// The lists and columns after a change of the bindings, with the buttons kept current, so that a
// command that reached three keys cannot take a fourth.
void rebuild_columns()
{
    read_commands();
    fill_listboxes();
    keycfg_update_buttons();
}

void remove_binding(const keycfg_binding* binding)
{
    // A waiting question must not keep a pointer to an erased element, so both pointers are
    // dropped before the removal.
    if (binding == page.repeat_new || binding == page.repeat_old)
        forget_repeat();
    // Compared by address, not by content, so a second binding with the same fields is left alone.
    page.bindings.remove_if([binding](const keycfg_binding& b) { return &b == binding; });
}

// The first other binding with the same display text, or none.
const keycfg_binding* find_duplicate(const keycfg_binding& binding)
{
    // The displayed text decides, not the separate fields: "F5" with Shift and "F5" alone differ,
    // while two bindings that would look the same in a column are a repeat even if their commands
    // differ.
    const std::string text = keycfg_binding_text(page.names, binding);
    for (const keycfg_binding& other : page.bindings)
        if (&other != &binding && keycfg_binding_text(page.names, other) == text)
            return &other;
    return nullptr;
}

// The question about a repeated key names the key pressed and the command that already has it.
void show_repeat(const keycfg_binding& added, const keycfg_binding& old)
{
    gui_send(repeated_popup, "GUI_enter");
    // The older binding may belong to an action outside the command list; its raw action name is
    // shown then.
    const keycfg_command* const command = command_of(old.action);
    gui_set_text(repeated_text, command ? command->text.c_str() : old.action.c_str());
    if (gui_find(repeated_key_text))
        gui_set_text(repeated_key_text, keycfg_binding_text(page.names, added).c_str());
}

void capture_escape(intptr_t, int) { keycfg_cancel_capture(); }

void leave_options_screen()
{
    gui_send2(controller, "exit_screen", exit_options_screen);
    page.leave_pending = 0;
}

bool write_player_map(fileio_path* path)
{
    const std::string text = keycfg_map_text(page.bindings);
    return sfwrite_whole_bytes(path, player_map, text.data(), text.size()) == 1;
}
}  // namespace

KeycfgCalls keycfg_calls = no_calls;

void keycfg_calls_reset() { keycfg_calls = no_calls; }

void keycfg_open()
{
    options_use_key_page(&options_key_page);
    const bool damaged = read_map(false);
    // The order is fixed: read_commands needs the bindings from read_map to fill the columns and
    // the button names to turn them into display text.
    read_buttons();
    read_commands();
    fill_listboxes();
    keycfg_update_buttons();
    // The page tells a damaged map in its own pop-up: the notice the hub would give is dropped.
    if (damaged) {
        kept_aside_told(KEPT_PLAYER_MAP);
        gui_send(map_damaged_popup, "GUI_enter");
    }
}

void keycfg_close()
{
    // Only the lists, the count and the waiting repeat are cleared. The changed, capture and leave
    // flags keep their values, which keycfg_load_defaults relies on for the changed flag.
    page.bindings.clear();
    page.commands.clear();
    page.names.clear();
    page.count = 0;
    forget_repeat();
    gui_send(command_box, "GUI_flush");
    for (const char* box : column_boxes)
        gui_send(box, "GUI_flush");
}

void keycfg_load_defaults()
{
    options_use_key_page(&options_key_page);
    keycfg_close();
    // The result can be ignored, since the damage check is skipped when the defaults are asked
    // for.
    read_map(true);
    read_buttons();
    read_commands();
    fill_listboxes();
}

int keycfg_table_full() { return page.count >= KEYCFG_BINDING_LIMIT ? 1 : 0; }

void keycfg_begin_capture()
{
    // A second request during a capture does nothing; otherwise the maps would be swapped twice
    // and key_taken reset halfway.
    if (page.capturing)
        return;
    iomap_swap(strategy_map, capture_map);
    page.capturing = 1;
    page.key_taken = 0;
    map_button(VBUTTON_PRESS, escape_action, capture_escape, 0);
    for (int n = 0; n < KEYCFG_CAPTURE_KEYS; ++n)
        map_button(VBUTTON_PRESS, keycfg_capture_action(n), keycfg_key_captured,
                   reinterpret_cast<intptr_t>(keycfg_capture_datum(n)));
}

void keycfg_cancel_capture()
{
    // Only asks for the end. This also runs inside callbacks of the capture map, so the swap back
    // is left to keycfg_end_capture.
    page.end_pending = 1;
    gui_send(assign_popup, "GUI_exit");
}

void keycfg_key_captured(intptr_t datum, int)
{
    const char* const text = reinterpret_cast<const char*>(datum);
    // The first two characters are read as codes below and the rest as the button id, so a shorter
    // datum is refused, as is a second key in the same capture.
    if (page.key_taken || !text || std::string(text).size() < 2)
        return;
    page.key_taken = 1;
    const keycfg_command* const command = selected_command();
    if (!command) {
        keycfg_cancel_capture();
        return;
    }
    keycfg_binding binding;
    // The datum is taken apart by position: "BNF5" gives the kind BUTTON, the device NORMAL and
    // the button F5.
    binding.kind = text[0] == 'B' ? "BUTTON" : "ANALOG";
    binding.device = text[1] == 'N' ? "NORMAL" : "";
    binding.button = text + 2;
    binding.shift_mask = "SCA";
    // Shift is tested first, so with Shift and Control both held the binding is stored with "S"
    // alone. With neither held it is "U", which is displayed as the bare key.
    binding.shift_state = vbutton_state(shift_button) ? "S" : vbutton_state(control_button) ? "C" : "U";
    binding.action = command->action;
    page.bindings.push_back(binding);
    // This refers to the element inside the list, not to the local variable, so its address can be
    // kept in repeat_new after the function returns.
    const keycfg_binding& added = page.bindings.back();
    keycfg_cancel_capture();
    const keycfg_binding* const old = find_duplicate(added);
    // For a repeated key the function stops here: the columns, the changed flag and the count wait
    // for the player's answer.
    if (old) {
        page.repeat_new = &added;
        page.repeat_old = old;
        show_repeat(added, *old);
        return;
    }
    rebuild_columns();
    page.changed = 1;
    ++page.count;
}

void keycfg_end_capture()
{
    if (!page.end_pending)
        return;
    page.end_pending = 0;
    page.key_taken = 0;
    // A cancel with no capture running gets this far and has only its flags cleared; the maps are
    // left as they are.
    if (!page.capturing)
        return;
    page.capturing = 0;
    // The capture map goes out before the strategy map comes back, by way of the registered call
    // or, without one, directly.
    iomap_swap(capture_map, nullptr);
    if (keycfg_calls.register_strategy_actions)
        keycfg_calls.register_strategy_actions();
    else
        iomap_swap(nullptr, strategy_map);
}

void keycfg_resolve_duplicate(int keep_old)
{
    // The new key is already in the list, so either answer only removes one of the pair. The count
    // stays the same: with 40 counted bindings and one waiting, the list goes from 41 back to 40.
    if (keep_old) {
        if (page.repeat_new)
            remove_binding(page.repeat_new);
    } else if (page.repeat_old) {
        remove_binding(page.repeat_old);
        page.changed = 1;
    }
    forget_repeat();
    rebuild_columns();
}

void keycfg_delete_binding(int k)
{
    const keycfg_command* const command = selected_command();
    if (!command || k < 1 || k > columns)
        return;
    // Counts the command's bindings in list order and skips analog ones, just as read_commands
    // fills the columns, so k = 2 finds the secondary key. After the rebuild the later keys move
    // left: deleting the first of A, B and C leaves B and C in the first two columns.
    int seen = 0;
    const keycfg_binding* found = nullptr;
    for (const keycfg_binding& binding : page.bindings)
        if (!is_analog(binding) && same_blind(binding.action, command->action) && ++seen == k) {
            found = &binding;
            break;
        }
    if (!found)
        return;
    // A repeated key waiting for its answer is not counted yet.
    const bool counted = found != page.repeat_new;
    // The counted flag had to be worked out before this call, which clears repeat_new and frees
    // the element that found points to.
    remove_binding(found);
    rebuild_columns();
    if (page.capturing)
        keycfg_cancel_capture();
    page.changed = 1;
    if (counted)
        --page.count;
}

void keycfg_update_buttons()
{
    const keycfg_command* const command = selected_command();
    const std::string none;
    // With no command selected, the three pointers lead to one empty text, which greys the delete
    // buttons below.
    const std::string* const texts[columns] = {command ? &command->primary : &none,
                                               command ? &command->secondary : &none,
                                               command ? &command->tertiary : &none};
    // Testing the third column is enough, as the columns fill from the left. With two keys set,
    // adding stays possible and only the tertiary delete button is greyed.
    gui_send2(add_button, "GUI_grayed", !command || !texts[2]->empty() ? 1 : 0);
    for (int column = columns - 1; column >= 0; --column)
        gui_send2(delete_buttons[column], "GUI_grayed", texts[column]->empty() ? 1 : 0);
}

int keycfg_find_unbound_command(int* index)
{
    // An empty primary column means no key at all. The index is written only when such a command
    // is found, and the caller may pass null for it.
    for (size_t n = 0; n < page.commands.size(); ++n)
        if (page.commands[n].primary.empty()) {
            if (index)
                *index = static_cast<int>(n);
            return 1;
        }
    return 0;
}

void keycfg_show_unbound_command(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= page.commands.size())
        return;
    gui_set_text(unbound_text, page.commands[static_cast<size_t>(index)].text.c_str());
    // The list box's own change action hands the row to the other three columns; the scroller brings
    // the row into view.
    gui_send2(command_box, "GUI_set_pos", index);
    gui_send2(scroller, "GUI_set_pos", index);
}

int keycfg_save_player_map()
{
    // On failure the changed flag stays set, so the edits still count as unsaved.
    if (!write_player_map(saves_path()))
        return 0;
    page.changed = 0;
    // The next flight loads the map just written in place of "sim.iom".
    player_map_present = 1;
    return 1;
}

void keycfg_leave_or_switch()
{
    // If both a leave and a tab change are waiting, the leave wins here;
    // keycfg_continue_after_question tests them the other way round.
    if (page.leave_pending)
        leave_options_screen();
    else if (options_tab_change_pending())
        options_switch_tab();
}

void keycfg_continue_after_question()
{
    if (options_tab_change_pending())
        options_switch_tab();
    else if (page.leave_pending)
        leave_options_screen();
}

void keycfg_cancel_leave()
{
    page.leave_pending = 0;
    options_forget_tab_change();
}

int keycfg_changed() { return page.changed; }

void keycfg_clear_changed() { page.changed = 0; }

void keycfg_set_leave_pending(int pending) { page.leave_pending = pending; }

const std::list<keycfg_binding>& keycfg_bindings() { return page.bindings; }

const std::vector<keycfg_command>& keycfg_commands() { return page.commands; }

int keycfg_binding_count() { return page.count; }

int keycfg_capturing() { return page.capturing; }

const char* keycfg_capture_datum(int n)
{
    // The range check guards the vector access; a number outside 0 to 126 gives an empty text, not
    // null.
    return n >= 0 && n < KEYCFG_CAPTURE_KEYS ? capture_data()[static_cast<size_t>(n)].c_str() : "";
}

const char* keycfg_capture_action(int n)
{
    return n >= 0 && n < KEYCFG_CAPTURE_KEYS ? capture_actions()[static_cast<size_t>(n)].c_str() : "";
}

void keycfg_tidyup()
{
    // Replacing the whole state drops the lists and the pointers into them together, so no repeat
    // is left pointing at freed bindings.
    page = PageState{};
    keycfg_calls_reset();
    // The tabs are told last that there is no key page, so they do not go on using this one.
    options_use_key_page(nullptr);
}
