// Input map files (".iom"): named actions bound to virtual buttons, joystick axes and hats, loaded and unloaded by file.
#include "engine/input/iomap.h"

#include <cstdio>

#include "engine/files/fileio.h"
#include "engine/files/filenote.h"
#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/files/stream.h"
#include "engine/base/symbol.h"
#include "engine/input/vanalog.h"

namespace {
// Word sizes with their terminators: keywords and type words, names, shift masks and states.
constexpr size_t keyword_size = 11;
// Sixteen characters and a terminator. The same size holds the names that numbered_name builds,
// the longest of which is "JoyAxis11" with nine characters.
constexpr size_t name_size = 17;
// Three characters and a terminator, just enough for all three modifier letters, as in "SCA".
constexpr size_t shift_size = 4;
constexpr int axis_names = 12;  // JoyAxis0..JoyAxis11
constexpr int pov_names = 4;    // JoyPOV0..JoyPOV3

struct KeyName {
    const char* name;
    int button;
};

// Order matters where several names share a number: map_action_key_name reports the first one, so
// 27 comes back as "Escape" and not "Esc". Joystick buttons are numbered 266 + 8 * joystick +
// button, so buttons 8 to 11 of one joystick fall on buttons 0 to 3 of the next: "Joy0Btn8" and
// "Joy1Btn0" are both 274, and the name reported is "Joy1Btn0".
const KeyName key_names[] = {
    {"0", 48},           {"1", 49},           {"2", 50},
    {"3", 51},           {"4", 52},           {"5", 53},
    {"6", 54},           {"7", 55},           {"8", 56},
    {"9", 57},           {"A", 65},           {"B", 66},
    {"C", 67},           {"D", 68},           {"E", 69},
    {"F", 70},           {"G", 71},           {"H", 72},
    {"I", 73},           {"J", 74},           {"K", 75},
    {"L", 76},           {"M", 77},           {"N", 78},
    {"O", 79},           {"P", 80},           {"Q", 81},
    {"R", 82},           {"S", 83},           {"T", 84},
    {"U", 85},           {"V", 86},           {"W", 87},
    {"X", 88},           {"Y", 89},           {"Z", 90},
    {"CapsTgl", 256},    {"NumTgl", 257},     {"ScrollTgl", 258},
    {"Win", 259},        {"Apps", 260},       {"Return", 261},
    {"PadEnter", 262},   {"CtrlBrk", 3},      {"BackSpace", 8},
    {"BSpace", 8},       {"Tab", 9},          {"Enter", 13},
    {"Escape", 27},      {"Esc", 27},         {"Space", 32},
    {"SemiColon", 186},  {"SColon", 186},     {"Equals", 187},
    {"Comma", 188},      {"Minus", 189},      {"Dot", 190},
    {"Slash", 191},      {"FSlash", 191},     {"Quote", 192},
    {"SQuote", 192},     {"LeftSquare", 219}, {"LSquare", 219},
    {"BackSlash", 220},  {"BSlash", 220},     {"RightSquare", 221},
    {"RSquare", 221},    {"Hash", 222},       {"BackQuote", 223},
    {"BQuote", 223},     {"Shift", 16},       {"Ctrl", 17},
    {"Control", 17},     {"Alt", 18},         {"LeftShift", 160},
    {"LShift", 160},     {"RightShift", 161}, {"RShift", 161},
    {"LeftCtrl", 162},   {"LCtrl", 162},      {"RightCtrl", 163},
    {"RCtrl", 163},      {"LeftAlt", 164},    {"LAlt", 164},
    {"RightAlt", 165},   {"RAlt", 165},       {"LeftWin", 91},
    {"LWin", 91},        {"RightWin", 92},    {"RWin", 92},
    {"LeftApps", 263},   {"LApps", 263},      {"RightApps", 93},
    {"RApps", 93},       {"CapsLock", 20},    {"NumLock", 144},
    {"ScrollLock", 145}, {"Pad0", 96},        {"Pad1", 97},
    {"Pad2", 98},        {"Pad3", 99},        {"Pad4", 100},
    {"Pad5", 101},       {"Pad6", 102},       {"Pad7", 103},
    {"Pad8", 104},       {"Pad9", 105},       {"PadTimes", 106},
    {"PadPlus", 107},    {"PadMinus", 109},   {"PadDot", 110},
    {"PadDivide", 111},  {"KeyPad5", 12},     {"LeftArrow", 37},
    {"LArrow", 37},      {"Left", 37},        {"UpArrow", 38},
    {"UArrow", 38},      {"Up", 38},          {"RightArrow", 39},
    {"RArrow", 39},      {"Right", 39},       {"DownArrow", 40},
    {"DArrow", 40},      {"Down", 40},        {"PageUp", 33},
    {"PageU", 33},       {"PgUp", 33},        {"PageDown", 34},
    {"PageD", 34},       {"PgDn", 34},        {"End", 35},
    {"Home", 36},        {"Insert", 45},      {"Delete", 46},
    {"Pause", 19},       {"Select", 41},      {"Print", 42},
    {"Execute", 43},     {"PrtSc", 44},       {"Help", 47},
    {"F1", 112},         {"F2", 113},         {"F3", 114},
    {"F4", 115},         {"F5", 116},         {"F6", 117},
    {"F7", 118},         {"F8", 119},         {"F9", 120},
    {"F10", 121},        {"F11", 122},        {"F12", 123},
    {"F13", 124},        {"F14", 125},        {"F15", 126},
    {"F16", 127},        {"F17", 128},        {"F18", 129},
    {"F19", 130},        {"F20", 131},        {"F21", 132},
    {"F22", 133},        {"F23", 134},        {"F24", 135},
    {"Attn", 246},       {"Crsel", 247},      {"Exsel", 248},
    {"Ereof", 249},      {"Play", 250},       {"Zoom", 251},
    {"Noname", 252},     {"Pa1", 253},        {"OemClr", 254},
    {"LeftMouse", 1},    {"LMouse", 1},       {"RightMouse", 2},
    {"RMouse", 2},       {"MiddleMouse", 4},  {"MMouse", 4},
    {"Joy0Btn0", 266},   {"Joy0Btn1", 267},   {"Joy0Btn2", 268},
    {"Joy0Btn3", 269},   {"Joy1Btn0", 274},   {"Joy1Btn1", 275},
    {"Joy1Btn2", 276},   {"Joy1Btn3", 277},   {"Joy2Btn0", 282},
    {"Joy2Btn1", 283},   {"Joy2Btn2", 284},   {"Joy2Btn3", 285},
    {"Joy3Btn0", 290},   {"Joy3Btn1", 291},   {"Joy3Btn2", 292},
    {"Joy3Btn3", 293},   {"Joy0Btn4", 270},   {"Joy0Btn5", 271},
    {"Joy0Btn6", 272},   {"Joy0Btn7", 273},   {"Joy1Btn4", 278},
    {"Joy1Btn5", 279},   {"Joy1Btn6", 280},   {"Joy1Btn7", 281},
    {"Joy2Btn4", 286},   {"Joy2Btn5", 287},   {"Joy2Btn6", 288},
    {"Joy2Btn7", 289},   {"Joy3Btn4", 294},   {"Joy3Btn5", 295},
    {"Joy3Btn6", 296},   {"Joy3Btn7", 297},   {"Joy0Btn8", 274},
    {"Joy0Btn9", 275},   {"Joy0Btn10", 276},  {"Joy0Btn11", 277},
    {"Joy1Btn8", 282},   {"Joy1Btn9", 283},   {"Joy1Btn10", 284},
    {"Joy1Btn11", 285},  {"Joy2Btn8", 290},   {"Joy2Btn9", 291},
    {"Joy2Btn10", 292},  {"Joy2Btn11", 293},  {"Joy3Btn8", 298},
    {"Joy3Btn9", 299},   {"Joy3Btn10", 300},  {"Joy3Btn11", 301},
};
// A row added or removed has to be matched by a change of this number, so a row lost by accident
// stops the build.
static_assert(sizeof key_names / sizeof key_names[0] == 228, "the key-name table has 228 names");

// Each list is a ring around a head node that carries no entry: walks start at head->next and end
// on coming back to the head. The heads exist only while set_up is true, so the public functions
// test for that before they touch a list. The lists own their entries, which come from block_alloc
// and are freed by the remove functions below.
struct MapState {
    bool set_up = false;
    ListNode* buttons = nullptr;  // map_button_entry, the most recently loaded first
    ListNode* analogs = nullptr;  // map_analog_entry
    ListNode* povs = nullptr;     // map_analog_entry holding a point-of-view channel
};
MapState maps;

// Changes only the letters a to z and does not depend on the locale.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_blind(const char* a, const char* b)
{
    // The loop ends at the end of the shorter word. The last comparison is then true only when
    // both words end there, so "Esc" does not match "Escape".
    for (; *a && *b; ++a, ++b)
        if (upper(*a) != upper(*b))
            return false;
    return *a == *b;
}

int hex_digit(char c)
{
    // Takes either case and gives -1 for anything else, the terminator included; map_button_number
    // relies on that to stop at the end of a short name.
    if (c >= '0' && c <= '9')
        return c - '0';
    if (upper(c) >= 'A' && upper(c) <= 'F')
        return upper(c) - 'A' + 10;
    return -1;
}

// "JoyAxis" or "JoyPOV" followed by a channel number below the limit, without regard to case.
int numbered_name(const char* name, const char* prefix, int limit)
{
    // Builds each allowed name and compares the whole word, so "JoyAxis1" is not taken for the
    // start of "JoyAxis11", and a padded form such as "JoyAxis01" is refused.
    for (int n = 0; n < limit; ++n) {
        char candidate[name_size];
        std::snprintf(candidate, sizeof candidate, "%s%d", prefix, n);
        if (same_blind(name, candidate))
            return n;
    }
    return -1;
}

// Shift mask and state words: exactly "U" for none, else the letters S, C and A in any order and
// case. A letter given twice still stands for its one modifier.
bool parse_shift(const char* word, uint32_t* out)
{
    // Only the capital U is taken here. A small "u", or a U among other letters, reaches the
    // switch below and is refused.
    if (word[0] == 'U' && word[1] == '\0') {
        *out = 0;
        return true;
    }
    uint32_t bits = 0;
    for (const char* c = word; *c; ++c) {
        // The letters add up: "cs" gives VBUTTON_CONTROL | VBUTTON_SHIFT, the same as "SC".
        switch (upper(*c)) {
        case 'S': bits |= VBUTTON_SHIFT; break;
        case 'C': bits |= VBUTTON_CONTROL; break;
        case 'A': bits |= VBUTTON_ALT; break;
        default: return false;
        }
    }
    *out = bits;
    // An empty word would pass the loop with no bits set; it counts as a fault, because "no
    // modifiers" has to be written as U.
    return word[0] != '\0';
}

// ---- loading ----

struct Loader {
    // Opened and closed by read_map_file; the loading functions only read from it, one word after
    // another.
    fileio_file* file;
    const char* name;
    // Stamped on every entry the file produces. map_unload later finds the entries by comparing
    // this pointer.
    Symbol* file_symbol;
    const char* error;  // the message format of the first fault ("%s" the map's name), or none
    // What is wrong, in words that name no file, where the message's own words name the file amiss
    // ("player.ioms" for "player.iom"); none otherwise.
    const char* fault;
};

// Records the fault; false, so that the reading ends.
bool fail(Loader& loader, const char* format, const char* fault = nullptr)
{
    // Only the pointers are kept, and they are used after the loader itself is gone, so both texts
    // must be string literals or live as long. The format is filled in later, by map_load or
    // map_try_load.
    loader.error = format;
    loader.fault = fault;
    return false;
}

bool read_word(Loader& loader, char* buffer, size_t size, const char* message)
{
    // The message is recorded only when the read fails, so a caller can simply return false
    // afterwards.
    return sfread_word(loader.file, buffer, size) || fail(loader, message);
}

bool load_button(Loader& loader, Symbol* action, const char* type)
{
    // The words left on the line are read in a fixed order: button name, shift mask, shift state.
    // For example, a mask of "SC" with a state of "S" is stored as Shift and Control in the mask
    // and Shift alone in the state.
    if (!same_blind(type, "NORMAL"))
        return fail(loader, "Unrecognised button type in map file %s");
    char name[name_size];
    if (!read_word(loader, name, sizeof name, "Unable to read button ID in map file %s"))
        return false;
    const int button = map_button_number(name);
    // Only negative numbers mean an unknown name; 0 is accepted and can be written as "BTN_00".
    if (button < 0)
        return fail(loader, "Unrecognised button ID in map file %s");
    char word[shift_size];
    uint32_t mask = 0;
    uint32_t state = 0;
    if (!read_word(loader, word, sizeof word, "Unable to read shift mask in map file %s"))
        return false;
    if (!parse_shift(word, &mask))
        return fail(loader, "Unable to parse shift mask in map file %ss",
                    "a shift mask that is not made of S, C and A, or U alone");
    if (!read_word(loader, word, sizeof word, "Unable to read shift state in map file %s"))
        return false;
    if (!parse_shift(word, &state))
        return fail(loader, "Unable to parse shift state in map file %ss",
                    "a shift state that is not made of S, C and A, or U alone");
    // Allocated only after every word of the line has been checked, so a fault in the line leaves
    // nothing to free.
    map_button_entry* const entry = static_cast<map_button_entry*>(block_alloc(sizeof(map_button_entry)));
    if (!entry)
        return fail(loader, "Unable to allocate memory for button map in map file %s");
    *entry = {action, loader.file_symbol, button, -1, mask, state};
    // Pushing at the front puts later lines before earlier ones, within a file as well as between
    // files. The searches that take the first match therefore prefer the last line loaded.
    list_push_front(entry, maps.buttons);
    return true;
}

bool add_channel_entry(Loader& loader, Symbol* action, int channel, ListNode* list, const char* message)
{
    // Shared by axes and hats, which differ only in the list they go into and in the message. The
    // entry starts unbound, with id -1.
    map_analog_entry* const entry = static_cast<map_analog_entry*>(block_alloc(sizeof(map_analog_entry)));
    if (!entry)
        return fail(loader, message);
    *entry = {action, loader.file_symbol, channel, -1};
    list_push_front(entry, list);
    return true;
}

bool load_analog(Loader& loader, Symbol* action, const char* type)
{
    char name[name_size];
    // The type word picks both the range of channel names and the list: JOYAXIS takes JoyAxis0 to
    // JoyAxis11 into the analogs, JOYPOV takes JoyPOV0 to JoyPOV3 into the povs.
    if (same_blind(type, "JOYAXIS")) {
        if (!read_word(loader, name, sizeof name, "Unable to read analog ID in map file %s"))
            return false;
        const int channel = numbered_name(name, "JoyAxis", axis_names);
        if (channel < 0)
            return fail(loader, "Unrecognised analog ID in map file %s");
        return add_channel_entry(loader, action, channel, maps.analogs,
                                 "Unable to allocate memory for analog map in map file %s");
    }
    if (same_blind(type, "JOYPOV")) {
        if (!read_word(loader, name, sizeof name, "Unable to read POV ID in map file %s"))
            return false;
        const int channel = numbered_name(name, "JoyPOV", pov_names);
        if (channel < 0)
            return fail(loader, "Unrecognised POV ID in map file %s");
        return add_channel_entry(loader, action, channel, maps.povs,
                                 "Unable to allocate memory for POV map in map file %s");
    }
    return fail(loader, "Unrecognised analog type in map file %s");
}

// Calibration lines are read and checked; nothing of them is kept.
bool load_calibration(Loader& loader, const char* type)
{
    if (!same_blind(type, "JOYAXIS"))
        return fail(loader, "Unrecognised calibration type in map file %s");
    char name[name_size];
    if (!read_word(loader, name, sizeof name, "Unable to calibration device ID in map file %s"))
        return false;
    if (numbered_name(name, "JoyAxis", axis_names) < 0)
        return fail(loader, "Unrecognised calibration device ID in map file %s");
    // The four numbers have to be consumed even though they are dropped, or the next call of
    // load_line would take the first of them for a keyword.
    for (int i = 0; i < 4; ++i) {
        int32_t value = 0;
        if (!sfread_int(loader.file, &value))
            return fail(loader, "Unable to read calibration information in map file %s");
    }
    // A calibration line counts as a line read, so a file made only of such lines does not count
    // as holding no bindings.
    return true;
}

// One line; false at the end of the file or at a fault (recorded in the loader).
bool load_line(Loader& loader)
{
    char keyword[keyword_size];
    if (!sfread_word(loader.file, keyword, sizeof keyword)) {
        // A word that does not fit is a broken line, not the end of the file.
        if (keyword[0] != '\0')
            return fail(loader, "Unrecognised keyword in map file %s");
        // The ordinary end of the file: no error is recorded, and that is how load_lines tells it
        // from a fault.
        return false;
    }
    Symbol* action = nullptr;
    if (!sfread_symbol(loader.file, &action))
        return fail(loader, "Unable to read symbol in map file %s");
    char type[keyword_size];
    if (!read_word(loader, type, sizeof type, "Unable to read type in map file %s"))
        return false;
    // The keyword is judged only after the action and the type have been read. A line with an
    // unknown keyword that also breaks off early is therefore reported for its missing symbol or
    // type.
    if (same_blind(keyword, "BUTTON"))
        return load_button(loader, action, type);
    if (same_blind(keyword, "ANALOG"))
        return load_analog(loader, action, type);
    if (same_blind(keyword, "CALIBR"))
        return load_calibration(loader, type);
    return fail(loader, "Unrecognised keyword in map file %s");
}

// Reads the file's lines into the maps; the number of lines read, or -1 at a fault (its message in
// the loader; the lines before it stay loaded).
int load_lines(Loader& loader)
{
    int lines = 0;
    while (load_line(loader))
        ++lines;
    // On a fault the count is lost: three good lines and then a bad one give -1, not 3. Zero is
    // left to mean a file that was read to its end without a line.
    return loader.error ? -1 : lines;
}

// ---- unbinding and removing ----

void unbind_button_action(Symbol* action)
{
    // Works on the whole action, not on one file: every bound entry of the action is released,
    // whichever map it came from. The entries stay in the list with id -1, ready for map_button to
    // bind again.
    for (ListNode* node = maps.buttons->next; node != maps.buttons; node = node->next) {
        map_button_entry* const entry = static_cast<map_button_entry*>(node->item);
        if (entry->action == action && entry->id != -1) {
            vbutton_unmap(entry->id);
            entry->id = -1;
        }
    }
}

void unbind_analog(map_analog_entry* entry)
{
    // Makes a second call for the same entry harmless, which remove_analog_entry needs when the
    // first entry of the action is also the one being removed.
    if (entry->id == -1)
        return;
    vanalog_unmap(entry->id);
    entry->id = -1;
}

map_analog_entry* first_analog_of(Symbol* action)
{
    // Takes the most recently loaded entry whether or not it is bound; callers look at its id
    // themselves.
    for (ListNode* node = maps.analogs->next; node != maps.analogs; node = node->next) {
        map_analog_entry* const entry = static_cast<map_analog_entry*>(node->item);
        if (entry->action == action)
            return entry;
    }
    return nullptr;
}

void remove_button_entry(ListNode* node)
{
    map_button_entry* const entry = static_cast<map_button_entry*>(node->item);
    // Removing one bound entry unbinds its action everywhere. If two maps bind keys to the same
    // action and one map is unloaded, the other map's entries remain but do nothing until
    // map_button is called again.
    if (entry->id != -1)
        unbind_button_action(entry->action);
    list_remove_node(node);
    block_free(entry, sizeof *entry);
}

void remove_analog_entry(ListNode* node)
{
    map_analog_entry* const entry = static_cast<map_analog_entry*>(node->item);
    if (entry->id != -1) {
        // Example: the entry of map A is bound, then map B puts an entry of the same action in
        // front and that one is bound too. Removing A's entry releases B's first and then its own;
        // B's entry stays in the list, unbound.
        if (map_analog_entry* const first = first_analog_of(entry->action))
            unbind_analog(first);
        // The binding may be this entry's own when a later map has put an entry of the same
        // action first: it goes too, so that no variable stays bound to a freed entry.
        unbind_analog(entry);
    }
    list_remove_node(node);
    block_free(entry, sizeof *entry);
}

void remove_pov_entry(ListNode* node)
{
    // No unbinding here: hat entries are created with id -1 and nothing gives them another, so
    // there is no binding to release.
    map_analog_entry* const entry = static_cast<map_analog_entry*>(node->item);
    list_remove_node(node);
    block_free(entry, sizeof *entry);
}

// Removes the entries of one file (or of every file when file is none).
template <typename Entry>
void remove_entries(ListNode* list, Symbol* file, void (*remove)(ListNode*))
{
    ListNode* node = list->next;
    while (node != list) {
        // Taken before the call, because remove frees the node's entry and takes the node out of
        // the list. This holds only as long as a remove function takes out no node but the one it
        // is given.
        ListNode* const next = node->next;
        if (!file || static_cast<const Entry*>(node->item)->file == file)
            remove(node);
        node = next;
    }
}
}  // namespace

// Calling it again changes nothing: the lists and their entries are kept.
void map_setup()
{
    if (maps.set_up)
        return;
    maps.buttons = list_create();
    maps.analogs = list_create();
    maps.povs = list_create();
    maps.set_up = true;
}

void map_tidyup()
{
    if (!maps.set_up)
        return;
    // The entries go before the lists that hold them. Bound ones are released through
    // vbutton_unmap and vanalog_unmap on the way, so callbacks and variables are let go as well.
    remove_entries<map_button_entry>(maps.buttons, nullptr, remove_button_entry);
    remove_entries<map_analog_entry>(maps.analogs, nullptr, remove_analog_entry);
    remove_entries<map_analog_entry>(maps.povs, nullptr, remove_pov_entry);
    list_destroy(maps.buttons);
    list_destroy(maps.analogs);
    list_destroy(maps.povs);
    // Clears the list pointers together with set_up, so later calls return early and map_setup can
    // start afresh.
    maps = MapState{};
}

namespace {
// Opens a map file and reads its bindings; false when it cannot be opened. lines gets load_lines'
// count (negative on a fault, error then holding its message format).
bool read_map_file(const fileio_path* path, const char* name, int& lines, const char*& error, const char*& fault)
{
    fileio_file* const file = sfopen(path, name, "r");
    if (!file)
        return false;
    // The symbol is made from the name alone, not from the path. Files of the same name under
    // different paths therefore share one symbol, and map_unload removes the entries of both.
    Loader loader = {file, name, getsym(name), nullptr, nullptr};
    lines = load_lines(loader);
    error = loader.error;
    fault = loader.fault;
    // Reached after a fault too, so the file is closed on every way out; error and fault point at
    // literals and stay usable.
    sfclose(file);
    return true;
}
}  // namespace

// Nothing checks whether the file is loaded already: loading it twice leaves two entries for each
// binding line, and map_button then binds both. One map_unload removes them all.
int map_load(const fileio_path* path, const char* name)
{
    // Tested before the name, so without set-up even a missing name gives 1.
    if (!maps.set_up)
        return 1;
    if (!name)
        return 0;
    int lines = 0;
    const char* error = nullptr;
    const char* fault = nullptr;
    if (!read_map_file(path, name, lines, error, fault))
        return 0;
    if (lines < 0) {
        // A message that names the file amiss gets a line under it that names it rightly.
        const FileReading reading(name);
        if (fault)
            file_reading_fault("%s", fault);
        // The error is itself the format, with one "%s" for the map's name.
        stop(error, name);
    }
    // A file without lines is still a successful load here, with only a note made; map_try_load
    // treats the same file as a failure.
    if (lines == 0)
        file_note(name, "holds no bindings");
    return 1;
}

int map_try_load(const fileio_path* path, const char* name, char* why, size_t why_size)
{
    // Emptied before anything else, so that on every return why holds either a message or an empty
    // string. It may be left out by passing null or a size of 0.
    if (why && why_size)
        why[0] = '\0';
    if (!maps.set_up)
        return 1;
    if (!name)
        return 0;
    int lines = 0;
    const char* error = nullptr;
    const char* fault = nullptr;
    if (!read_map_file(path, name, lines, error, fault))
        return 0;
    if (lines > 0)
        return 1;
    // Removes by file name, so entries of an earlier, successful load of the same name go as well,
    // together with their bindings. A failed reload leaves nothing of that map.
    map_unload(name);
    if (why && why_size) {
        // With no lines there is no error either, so this case must come before the one that uses
        // error as a format.
        if (lines == 0)
            std::snprintf(why, why_size, "holds no bindings");
        else if (fault)
            std::snprintf(why, why_size, "%s", fault);
        else
            std::snprintf(why, why_size, error, name);
    }
    return -1;
}

void map_unload(const char* name)
{
    if (!maps.set_up || !name)
        return;
    // Has to be the same name that was given when loading, since entries are matched by its
    // symbol. A name that was not loaded matches nothing.
    Symbol* const file = getsym(name);
    remove_entries<map_button_entry>(maps.buttons, file, remove_button_entry);
    remove_entries<map_analog_entry>(maps.analogs, file, remove_analog_entry);
    remove_entries<map_analog_entry>(maps.povs, file, remove_pov_entry);
}

void map_button(int type, const char* action, VButtonCallback callback, intptr_t data)
{
    if (!maps.set_up || !action)
        return;
    Symbol* const symbol = getsym(action);
    // Goes through the whole list, so an action with several keys gets the same callback for each
    // of them. Entries already bound are passed over: a second call does not replace their
    // callback or data, but does bind entries loaded since the first.
    for (ListNode* node = maps.buttons->next; node != maps.buttons; node = node->next) {
        map_button_entry* const entry = static_cast<map_button_entry*>(node->item);
        if (entry->action == symbol && entry->id == -1)
            entry->id = vbutton_map(type, entry->button, entry->shift_mask, entry->shift_state, callback, data);
    }
}

void map_analog(const char* action, int32_t* variable)
{
    if (!maps.set_up || !action)
        return;
    map_analog_entry* const entry = first_analog_of(getsym(action));
    // Only the first entry is considered. If it is bound already, the call does nothing and the
    // earlier variable stays; older entries of the action are not tried instead.
    if (entry && entry->id == -1)
        entry->id = vanalog_map(entry->channel, variable);
}

int map_button_number(const char* name)
{
    if (!name)
        return -1;
    // The table comes first, without regard to case. The "BTN_" form below needs its prefix in
    // capitals, though its digits may be of either case.
    for (const KeyName& key : key_names)
        if (same_blind(name, key.name))
            return key.button;
    if (name[0] == 'B' && name[1] == 'T' && name[2] == 'N' && name[3] == '_') {
        // Exactly two hexadecimal digits: "BTN_1B" gives 1 * 16 + 11 = 27, the number of "Escape".
        // The form reaches 0 to 255, so the joystick buttons, from 266 up, can be given only by
        // their table names.
        const int high = hex_digit(name[4]);
        // The second digit is looked at only when the first is valid, so a name that ends right
        // after "BTN_" is not read past its terminator.
        const int low = high < 0 ? -1 : hex_digit(name[5]);
        if (low >= 0 && name[6] == '\0')
            return high * 16 + low;
    }
    return -1;
}

int map_action_key_name(const char* action, char* out, size_t size)
{
    if (!out || size == 0)
        return 0;
    out[0] = '\0';
    // The list pointer stands in for set_up here: it is null before map_setup and after
    // map_tidyup.
    Symbol* const wanted = action && maps.buttons ? getsym(action) : nullptr;
    if (!wanted)
        return 0;
    for (const ListNode* node = maps.buttons->next; node != maps.buttons; node = node->next) {
        const auto* const entry = static_cast<const map_button_entry*>(node->item);
        // An entry with any modifier in its mask is passed over, since the key's name alone would
        // not describe it. Whether the entry is bound makes no difference.
        if (entry->action != wanted || entry->shift_mask != 0)
            continue;
        // A button with no name in the table, such as 7 from "BTN_07", finds nothing here, and the
        // search goes on with the action's next entry.
        for (const KeyName& key : key_names)
            if (key.button == entry->button) {
                // A name too long for out is cut to size - 1 characters, and the result is still
                // 1.
                std::snprintf(out, size, "%s", key.name);
                return 1;
            }
    }
    return 0;
}
