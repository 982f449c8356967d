// DataWin: a text window of the type database screens: its text file names a unit type, player ship or
// weapon; the window shows the type's name in a title box and lays the rest of the file out into
// lines, with escapes replaced by the type's statistics as numbers, ranges or level words.
#include "game/screens/datawin.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/files/filenote.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "game/screens/unittypes.h"
#include "game/texts/guitext.h"
#include "game/utils/gamecheck.h"
#include "game/utils/objdesc.h"
#include "game/utils/readdata.h"
#include "game/utils/textcase.h"
#include "gui/core/guiblock.h"
#include "gui/core/guisel.h"

class_record* datawin_class = nullptr;

namespace {
constexpr size_t category_size = 20;  // 19 characters and the NUL
constexpr size_t name_size = 50;      // 49 characters and the NUL
// The files are short texts; anything past this is not read.
constexpr size_t text_limit = 1 << 20;

constexpr const char* destroyer_names[] = {"Astrofortress_Mercury", "Astrofortress_Venus", "Astrofortress_Earth",
                                           "Astrofortress_Mars",    "Superfortress",       "Ishigaki",
                                           "Flat_Top_Mercury",      "Flat_Top_Venus",      "Flat_Top_Earth",
                                           "Flat_Top_Mars",         "Supercarrier"};
constexpr const char* fighter_names[] = {"Delta_Mercury",  "Delta_Venus",     "Delta_Earth",      "Delta_Mars",
                                         "Super_Delta",    "Catapult_Pirate", "Catapult_Mercury", "Catapult_Venus",
                                         "Catapult_Earth", "Catapult_Mars",   "Super_Catapult",   "Gamma",
                                         "Hornisse"};
constexpr const char* transport_names[] = {"Assault", "Onedin", "Freighter"};
constexpr const char* station_names[] = {"Satellite_1", "Satellite_2", "Space_Turret", "Space_Station"};
constexpr const char* alien_names[] = {"Maggis",  "Burrower", "Spitter", "Crawler", "Thunderer", "Baby_Alien",
                                       "Slider",  "Feeder",   "Humper",  "Blob_A",  "Slugger",   "Glowball",
                                       "Crystal", "Gobbler",  "Banger",  "Mother"};
constexpr const char* ship_names[] = {"Scout", "Gsr_72", "Aldous", "Cyclone", "Sb_68"};

struct WeaponName {
    const char* name;
    int record;
};
constexpr WeaponName weapon_names[] = {
    {"Le550", 0},       {"Lefl800", 1},        {"Glq_414", 2},       {"Armac", 3},        {"Pw220", 4},
    {"Sky_Bolt", 5},    {"Footfall", 6},       {"Mantis", 7},        {"Torva", 8},        {"Vip", 9},
    {"Harpoon", 10},    {"Captor", 11},        {"Decoy_Pod", 12},    {"Recon_Pod", 13},   {"Cloak", 14},
    {"Power_Pack", 15}, {"Cannon", 16},        {"Vlp_Laser", 18},    {"Lp_Laser", 19},    {"Mp_Laser", 20},
    {"Hp_Laser", 21},   {"Vhp_Laser", 22},     {"Rf_Missile", 23},   {"Sr_Missile", 24},  {"Mr_Missile", 25},
    {"Lr_Missile", 26}, {"Spines", 27},        {"Lycosite", 28},     {"Mining_Beam", 29}, {"Acid_Balls", 30},
    {"Hittile", 31},    {"Energy_Stream", 32}, {"Energy_Bolts", 33},
};

// The category words whose names come from a unit type table, with the table and its names.
struct ClassCategory {
    const char* word;
    UnitTable table;
    const char* const* names;
    int count;
};
constexpr ClassCategory class_categories[] = {
    {"destroyer", UNIT_DESTROYERS, destroyer_names, DESTROYER_TYPE_COUNT},
    {"fighter", UNIT_FIGHTERS, fighter_names, FIGHTER_TYPE_COUNT},
    {"transport", UNIT_TRANSPORTS, transport_names, TRANSPORT_TYPE_COUNT},
    {"sstation", UNIT_STATIONS, station_names, STATION_TYPE_COUNT},
    {"alien", UNIT_ALIENS, alien_names, ALIEN_TYPE_COUNT},
};
static_assert(sizeof destroyer_names / sizeof destroyer_names[0] == DESTROYER_TYPE_COUNT);
static_assert(sizeof fighter_names / sizeof fighter_names[0] == FIGHTER_TYPE_COUNT);
static_assert(sizeof transport_names / sizeof transport_names[0] == TRANSPORT_TYPE_COUNT);
static_assert(sizeof station_names / sizeof station_names[0] == STATION_TYPE_COUNT);
static_assert(sizeof alien_names / sizeof alien_names[0] == ALIEN_TYPE_COUNT);
static_assert(sizeof ship_names / sizeof ship_names[0] == PLAYER_SHIP_COUNT);

// GUI texts of the level words and the materials.
constexpr int text_low = 26;
constexpr int text_medium = 28;
constexpr int text_high = 30;
constexpr int text_feminine = 1;  // the "_fem" keys take the text after each
constexpr int text_crystal = 32;
constexpr int text_flesh = 33;
constexpr int text_ordinary = 34;

// The shield is the strength's share of 5 in 32.
constexpr uint32_t shield_share = 5;
constexpr uint32_t shield_parts = 32;
constexpr uint32_t rof_minute = 60000;
constexpr uint32_t damage_scale = 100;

struct DataWinState {
    Symbol* load_data_structures = nullptr;
    Symbol* unload_text = nullptr;
    Symbol* enable_scroll = nullptr;
    Symbol* disable_scroll = nullptr;
};
DataWinState datawins;

bool same_blind(const char* a, const char* b) { return text_same_blind(a, b) != 0; }

int name_index(const char* const* names, int count, const char* name)
{
    for (int i = 0; i < count; ++i)
        if (same_blind(names[i], name))
            return i;
    return -1;
}

// The n-th 32-bit value (from 1) of a ship or weapon record.
uint32_t nth(const uint32_t* values, int n) { return values[n - 1]; }

datawin_stats class_type_stats(const ClassCategory& category, const char* name)
{
    const int index = name_index(category.names, category.count, name);
    const object_description* const type = index < 0 ? nullptr : unit_type(category.table, index);
    if (!type)
        GAME_CHECK_FAILED_READING("\"%s\" is no type of the category %s", game_shown_word(name).c_str(), category.word);
    datawin_stats stats{};
    stats.title = type->name ? type->name : "";
    stats.strength = static_cast<uint16_t>(type->strength);
    stats.shield = static_cast<uint16_t>(type->strength * shield_share / shield_parts);
    stats.damage_index = static_cast<uint16_t>(type->damage_index);
    stats.material = static_cast<uint16_t>(type->material);
    stats.speed = static_cast<uint16_t>(type->speed);
    stats.agility = static_cast<uint16_t>(type->agility);
    return stats;
}

datawin_stats ship_stats(const char* name)
{
    const int index = name_index(ship_names, PLAYER_SHIP_COUNT, name);
    if (index < 0)
        GAME_CHECK_FAILED_READING("\"%s\" is no ship of the player's", game_shown_word(name).c_str());
    const player_ship_record& ship = player_ships[index];
    datawin_stats stats{};
    stats.title = std::string(ship.name, strnlen(ship.name, sizeof ship.name));
    stats.strength = static_cast<uint16_t>(nth(ship.param, 4));
    stats.shield = static_cast<uint16_t>(nth(ship.param, 5) * shield_share / shield_parts);
    stats.speed = static_cast<uint16_t>(nth(ship.param, 1));
    stats.agility = static_cast<uint16_t>(nth(ship.param, 2));
    return stats;
}

datawin_stats weapon_stats(const char* name)
{
    int record = -1;
    for (const WeaponName& entry : weapon_names)
        if (same_blind(entry.name, name))
            record = entry.record;
    if (record < 0)
        GAME_CHECK_FAILED_READING("\"%s\" is no weapon", game_shown_word(name).c_str());
    const weapon_record& weapon = weapon_table[record];
    const uint32_t* const w = weapon.value;
    datawin_stats stats{};
    stats.title = std::string(weapon.name, strnlen(weapon.name, sizeof weapon.name));
    stats.hardpoints = nth(w, 2);
    stats.rof = nth(w, 3) ? rof_minute / nth(w, 3) : 0;
    stats.ammo = nth(w, 4);
    stats.damage = nth(w, 6) / damage_scale;
    stats.energy = nth(w, 7);
    stats.range = (nth(w, 9) * nth(w, 8) / 1000 + 50) / 100 * 100;
    return stats;
}

// A GUI text used as a format without arguments: "%%" gives "%".
std::string gui_text(int index)
{
    guitext_load();
    const char* const text = gui_texts.text[index] ? gui_texts.text[index] : "";
    std::string out;
    for (const char* c = text; *c; ++c) {
        out += *c;
        if (c[0] == '%' && c[1] == '%')
            ++c;
    }
    return out;
}

std::string level_text(uint32_t value, uint32_t medium_from, uint32_t high_from, bool feminine)
{
    const int level = value < medium_from ? text_low : value < high_from ? text_medium : text_high;
    return gui_text(level + (feminine ? text_feminine : 0));
}

std::string number(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(value));
    return text;
}

std::string pair(int32_t low, int32_t high)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d - %d ", low, high);
    return text;
}

// 80 and 120 per cent of the value, each rounded to the nearest ten.
std::string rounded_range(uint32_t v)
{
    return pair(static_cast<int32_t>((8 * v / 10 + 5) / 10 * 10), static_cast<int32_t>((12 * v / 10 + 5) / 10 * 10));
}

// The statistics that have level words, their thresholds and their keys.
struct LevelKey {
    const char* key;
    uint16_t datawin_stats::*stat;
    uint32_t medium_from;
    uint32_t high_from;
    bool feminine;
};
constexpr LevelKey level_keys[] = {
    {"strength_low_detail", &datawin_stats::strength, 3900, 20000, false},
    {"strength_low_detail_fem", &datawin_stats::strength, 3900, 20000, true},
    {"shield_low_detail", &datawin_stats::shield, 860, 2500, false},
    {"shield_low_detail_fem", &datawin_stats::shield, 860, 2500, true},
    {"speed_low_detail", &datawin_stats::speed, 55, 85, false},
    {"speed_low_detail_fem", &datawin_stats::speed, 55, 85, true},
    {"agility_low_detail", &datawin_stats::agility, 4, 15, false},
};

struct NumberKey {
    const char* key;
    uint32_t (*value)(const datawin_stats& stats);
};
constexpr NumberKey number_keys[] = {
    {"shield", [](const datawin_stats& s) -> uint32_t { return s.shield; }},
    {"damage_index", [](const datawin_stats& s) -> uint32_t { return s.damage_index; }},
    {"speed", [](const datawin_stats& s) -> uint32_t { return s.speed; }},
    {"agility", [](const datawin_stats& s) -> uint32_t { return s.agility; }},
    {"hardpoints", [](const datawin_stats& s) { return s.hardpoints; }},
    {"rof", [](const datawin_stats& s) { return s.rof; }},
    {"ammo", [](const datawin_stats& s) { return s.ammo; }},
    {"damage", [](const datawin_stats& s) { return s.damage; }},
    {"energy", [](const datawin_stats& s) { return s.energy; }},
    {"range", [](const datawin_stats& s) { return s.range; }},
};

// ---- the layout ----

void append_line(textwin_instance* w, const std::string& text)
{
    auto* const line = static_cast<text_line*>(block_alloc_zeroed(sizeof(text_line)));
    char* const copy = line ? static_cast<char*>(block_alloc(text.size() + 1)) : nullptr;
    if (!copy)
        GAME_CHECK_FAILED();
    std::memcpy(copy, text.c_str(), text.size() + 1);
    line->text = copy;
    line->number = w->line_count;
    list_push_back(line, w->lines);
    ++w->line_count;
}

// Lays the text out line by line. b is the buffer's length, k the break point (has_break: the line has
// one), resume the text position the next line starts from, d the pending tab offset.
class Layout {
public:
    Layout(int32_t id, const datawin_stats& stats, const std::string& text) : id(id), stats(stats), text(text) {}

    void run()
    {
        start_line(0);
        for (;;) {
            while (at < text.size()) {
                if (buffer.size() >= static_cast<size_t>(DATAWIN_LINE_BUFFER - 1)) {
                    finish_line(at);
                    continue;
                }
                step();
            }
            // A last word that runs past the edge moves onto a line of its own (a last line that ends
            // exactly at the edge stays), and the text after the break point is laid out again.
            if (!has_break || measured() + d <= window()->text_area.w)
                break;
            finish_line(text.size());
        }
        append_line(window(), buffer);
    }

private:
    textwin_instance* window() const
    {
        textwin_instance* const w = textwin_of(id);
        if (!w)
            GAME_CHECK_FAILED();
        return w;
    }

    int32_t measured() const
    {
        const textwin_instance* const w = window();
        int32_t size[4] = {0, 0, 0, 0};
        send_message2(gui_ref_id(w->font), gui_sel.GUI_get_size, reinterpret_cast<intptr_t>(buffer.c_str()),
                      reinterpret_cast<intptr_t>(size));
        return size[2];
    }

    // Nothing on the line yet but the indent a hanging line starts with.
    bool only_indent() const { return buffer.empty() || buffer == "\t"; }

    bool fits() const { return measured() + d < window()->text_area.w; }

    void start_line(size_t position)
    {
        at = position;
        buffer.clear();
        has_break = false;
        k = 0;
        d = 0;
        resume = position;
        if (hanging) {
            buffer += '\t';
            d = window()->tab_stop;
        }
    }

    // Ends the line at the break point and goes on after it. A line with no break point yet is cut
    // before the item that did not fit (which starts the next line), unless nothing but an indent is
    // on it: then the item stays on this line, so that every line takes something.
    void finish_line(size_t item)
    {
        if (has_break) {
            append_line(window(), buffer.substr(0, k));
            start_line(resume);
            return;
        }
        if (only_indent()) {
            forced = true;
            return;
        }
        append_line(window(), buffer);
        // A blank that did not fit is the cut itself.
        start_line(text[item] == ' ' ? item + 1 : item);
    }

    // A break character or escape that needs a width test: true when it fits (the line goes on).
    bool width_test(size_t item)
    {
        if (fits())
            return true;
        finish_line(item);
        if (forced) {
            forced = false;
            return true;
        }
        return false;
    }

    void step()
    {
        const size_t item = at;
        const char c = text[at];
        if (c == '\\' && at + 1 < text.size()) {
            escape(item);
            return;
        }
        if (c == '\0' || c == '\n' || c == '\r' || c == ' ' || c == '-') {
            if (!width_test(item))
                return;
            ++at;
            if (c == ' ') {
                k = buffer.size();
                buffer += ' ';
                mark(at);
            } else if (c == '-') {
                buffer += '-';
                k = buffer.size();
                mark(at);
            }
            return;
        }
        buffer += c;
        ++at;
    }

    void mark(size_t position)
    {
        has_break = true;
        resume = position;
    }

    void escape(size_t item)
    {
        const char code = text[at + 1];
        switch (code) {
        case '%': key(); return;
        case '\\':
            buffer += '\\';
            at += 2;
            return;
        case 't':
        case 'i': tab(item, code == 'i'); return;
        case 'n': new_line(item); return;
        default:
            buffer += '\\';
            at += 2;
            return;
        }
    }

    void key()
    {
        at += 2;
        std::string word;
        while (at < text.size() && word.size() < static_cast<size_t>(DATAWIN_KEY_LIMIT) &&
               (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_'))
            word += text[at++];
        buffer += datawin_key_text(stats, word.c_str());
    }

    void tab(size_t item, bool indent)
    {
        if (indent)
            hanging = true;
        if (!width_test(item))
            return;
        const int32_t width = measured();
        const int32_t tab_stop = window()->tab_stop;
        if (width < tab_stop) {
            // The tab is the break point (a line cut there starts again with this escape), unless
            // nothing is before it on the line: a cut there would begin the same line again.
            if (!only_indent()) {
                k = buffer.size();
                mark(item);
            }
            buffer += '\t';
            d = tab_stop - width;
            at += 2;
            return;
        }
        hanging = false;
        if (has_break) {
            finish_line(item);
            return;
        }
        if (only_indent()) {
            // A tab stop at the line's start: the tab is kept without an offset.
            buffer += '\t';
            d = 0;
            at += 2;
            return;
        }
        // Past the tab stop with nothing to cut at: the line ends here and the tab starts the next.
        append_line(window(), buffer);
        start_line(item);
    }

    void new_line(size_t item)
    {
        if (!width_test(item))
            return;
        at += 2;
        hanging = false;
        append_line(window(), buffer);
        start_line(at);
    }

    const int32_t id;
    const datawin_stats& stats;
    const std::string& text;
    std::string buffer;
    size_t at = 0;
    size_t k = 0;
    size_t resume = 0;
    int32_t d = 0;
    bool has_break = false;
    bool hanging = false;
    bool forced = false;
};

// Reads the category, the name or title and the rest of the file.
datawin_stats read_type_file(const textwin_instance* w, std::string* rest)
{
    fileio_file* const file = w->text_path ? sfopen(w->text_path, w->file_name, "rb") : nullptr;
    if (!file)
        GAME_CHECK_FAILED_ON(w->file_name, "missing or unreadable in the folder of the type files");
    char category[category_size] = "";
    char name[name_size] = "";
    sfread_word(file, category, sizeof category);
    if (same_blind(category, "NULL"))
        sfread_string(file, name, sizeof name);
    else
        sfread_word(file, name, sizeof name);
    sfread_rest(file, text_limit, rest);
    sfclose(file);
    return datawin_type_stats(category, name);
}

void read_title_box(int32_t id, param_block* block)
{
    if (!param_find_keyword(block, ":titlebox"))
        return;
    char name[GUI_NAME_SIZE] = "";
    gui_read_name(block, name);
    const int32_t box = gui_named_object(name);
    if (datawin_instance* const w = datawin_of(id))
        w->title_box = box;
}

int32_t datawin_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    textwin_reset(id, 0, 0, 0);
    if (!datawin_of(id))
        return 0;
    send_message0(id, datawins.load_data_structures);
    return id;
}

int32_t datawin_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    if (!textwin_fd_read(id, block_word, 0, 0) || !datawin_of(id))
        return 0;
    read_title_box(id, reinterpret_cast<param_block*>(block_word));
    return id;
}

int32_t datawin_load_data_structures(int32_t id, intptr_t, intptr_t, intptr_t)
{
    load_destroyer_data();
    load_fighter_data();
    load_station_data();
    load_transport_data();
    load_alien_data();
    return id;
}

int32_t datawin_unload_data_structures(int32_t id, intptr_t, intptr_t, intptr_t) { return id; }

int32_t datawin_load_text_file(int32_t id, intptr_t, intptr_t, intptr_t)
{
    textwin_instance* w = textwin_of(id);
    if (!w || !datawin_of(id))
        return 0;
    w->gui_flags |= GF_REDRAW;
    if (w->loaded)
        send_message0(id, datawins.unload_text);
    if (!(w = textwin_of(id)))
        return 0;
    std::string rest;
    // The file's category, name and keys are checked while it is read and laid out.
    const FileReading reading(w->file_name);
    const datawin_stats stats = read_type_file(w, &rest);
    if (const int32_t box = datawin_of(id)->title_box)
        send_message1(box, gui_sel.GUI_set_text, reinterpret_cast<intptr_t>(stats.title.c_str()));
    if (!textwin_of(id))
        return 0;
    Layout(id, stats, rest).run();
    if (!(w = textwin_of(id)))
        return 0;
    w->loaded = 1;
    for (void* item = list_first(w->lines); item; item = list_next(item, w->lines)) {
        auto* const line = static_cast<text_line*>(item);
        if (line->number < w->visible_lines)
            line->visible = 1;
    }
    // Scrolling is offered only when the lines do not all fit.
    send_message0(id, w->line_count > w->visible_lines ? datawins.enable_scroll : datawins.disable_scroll);
    return id;
}

struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding datawin_bindings[] = {
    {"reset", 1, datawin_reset},
    {"fd_read", 2, datawin_fd_read},
    {"load_data_structures", 1, datawin_load_data_structures},
    {"unload_data_structures", 1, datawin_unload_data_structures},
    {"load_text_file", 1, datawin_load_text_file},
};
}  // namespace

class_record* datawin_declare_class()
{
    gui_selectors_lookup();
    datawins.load_data_structures = getsym("load_data_structures");
    datawins.unload_text = getsym("unload_text");
    datawins.enable_scroll = getsym("enable_scroll");
    datawins.disable_scroll = getsym("disable_scroll");
    datawin_class = new_class(sizeof(class_record), "DataWin", sizeof(datawin_instance), textwin_class);
    if (!datawin_class)
        STOP_HERE();
    for (const Binding& binding : datawin_bindings)
        declare_method(datawin_class, binding.selector, binding.arity, binding.handler);
    return datawin_class;
}

datawin_instance* datawin_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !class_derives_from(handle->klass, datawin_class))
        return nullptr;
    return static_cast<datawin_instance*>(handle->instance);
}

datawin_stats datawin_type_stats(const char* category, const char* name)
{
    if (same_blind(category, "NULL")) {
        datawin_stats stats{};
        stats.title = name;
        return stats;
    }
    for (const ClassCategory& entry : class_categories)
        if (same_blind(category, entry.word))
            return class_type_stats(entry, name);
    if (same_blind(category, "upnship"))
        return ship_stats(name);
    if (same_blind(category, "weapon"))
        return weapon_stats(name);
    GAME_CHECK_FAILED_READING("\"%s\" is no category of types", game_shown_word(category).c_str());
}

std::string datawin_key_text(const datawin_stats& stats, const char* key)
{
    if (same_blind(key, "strength"))
        return number(stats.strength) + " ";
    for (const LevelKey& level : level_keys)
        if (same_blind(key, level.key))
            return level_text(stats.*level.stat, level.medium_from, level.high_from, level.feminine);
    if (same_blind(key, "strength_med_detail"))
        return rounded_range(stats.strength);
    if (same_blind(key, "shield_med_detail"))
        return rounded_range(stats.shield);
    if (same_blind(key, "speed_med_detail"))
        return rounded_range(stats.speed);
    if (same_blind(key, "agility_med_detail"))
        return pair(8 * stats.agility / 10, 12 * stats.agility / 10);
    if (same_blind(key, "material"))
        return gui_text(stats.material == MATERIAL_CRYSTAL ? text_crystal
                        : stats.material == MATERIAL_FLESH ? text_flesh
                                                           : text_ordinary);
    for (const NumberKey& entry : number_keys)
        if (same_blind(key, entry.key))
            return number(entry.value(stats));
    GAME_CHECK_FAILED_READING("\"%s\" is no key of a type's values", game_shown_word(key).c_str());
}
