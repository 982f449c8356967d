// Game data tables: the player ships, the weapons, the crew and the research projects, read in strict row order.
#include "game/utils/readdata.h"

#include <cstdio>
#include <cstring>

#include "engine/base/stop.h"
#include "engine/files/filenote.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "game/utils/campstate.h"
#include "game/utils/gamecheck.h"
#include "game/utils/setpaths.h"
#include "game/utils/textcase.h"

// Fills three global tables, and the research projects inside the campaign block, from four text
// files. One generic loop, read_table, opens a file and calls a row reader once per row; each row
// reader takes its values through the shared TableReader in a fixed column order, so the order of
// the calls is the file format. The reader also carries the row number, which lets a fault name
// its place. The folders from setpaths must be set up before the tables are read. Looking up a
// weapon word works apart from this, on a constant list.
player_ship_record player_ships[PLAYER_SHIP_COUNT] = {};
weapon_record weapon_table[WEAPON_COUNT] = {};
wso_record wso_table[WSO_COUNT] = {};

namespace {
constexpr const char* ships_file = "upnships.dat";
constexpr const char* weapons_file = "weapons.dat";
constexpr const char* crew_file = "wizzos.dat";
constexpr const char* research_file = "dptable.dat";

constexpr size_t fire_word_size = 100;
// The file gives costs in hundreds: 25 is stored as 2500.
constexpr int32_t research_cost_scale = 100;
constexpr int research_flag_numbers = 3;
constexpr int bonus_class_count = 4;
// Indexed by the file's bonus class: 0 gives RD_BONUS_C, 3 gives RD_NO_BONUS.
constexpr uint8_t bonus_flags[bonus_class_count] = {RD_BONUS_C, RD_BONUS_B, RD_BONUS_A, RD_NO_BONUS};
// The development value that also counts the project against the pool only while aliens are present.
constexpr uint32_t development_aliens_only = 2;

struct FireWord {
    const char* word;
    FireFunction function;
};
constexpr FireWord fire_words[] = {
    {"NULL", FIRE_NULL},     {"ROTARY", FIRE_ROTARY},   {"SCATTER", FIRE_SCATTER},   {"GUN", FIRE_GUN},
    {"ROCKET", FIRE_ROCKET}, {"MISSILE", FIRE_MISSILE}, {"HARPCAPT", FIRE_HARPCAPT}, {"DECOY", FIRE_DECOY},
    {"RECON", FIRE_RECON},   {"CLOAK", FIRE_CLOAK},
};

struct WeaponWord {
    const char* word;
    int32_t number;
};
// The numbers jump from 9 to 16, so an entry's position is not its number and the list has to be
// searched.
constexpr WeaponWord weapon_words[] = {
    {"LE550", 0},
    {"LEFL800", 1},
    {"GLQ_414", 2},
    {"ARMAC", 3},
    {"PW220", 4},
    {"SKY_BOLT", 5},
    {"FOOTFALL", 6},
    {"MANTIS", 7},
    {"TORVA", 8},
    {"VIP", 9},
    {"CANNON", 16},
    {"SCATTER_LASER", 17},
    {"VLP_LASER", 18},
    {"LP_LASER", 19},
    {"MP_LASER", 20},
    {"HP_LASER", 21},
    {"VHP_LASER", 22},
    {"RF_MISSILE", 23},
    {"SR_MISSILE", 24},
    {"MR_MISSILE", 25},
    {"LR_MISSILE", 26},
    {"SPINES", 27},
    {"LYCOSITE", 28},
    {"MINING_BEAM", 29},
    {"ACID_BALLS", 30},
    {"HITTILE", 31},
    {"ENERGY_STREAM", 32},
    {"ENERGY_BOLTS", 33},
    {"NO_WEAPON", NO_WEAPON},
};

// One table file being read: its name and the row being read, for the message of a row that does
// not match the reader; the lines under it say which row of how many, what was expected and what
// stands there.
struct TableReader : FileTokens<TableReader> {
    // Opened and closed by read_table; the row readers only borrow it.
    fileio_file* file;
    const char* name;
    int row;   // from 1
    int rows;  // the rows the table holds

    // The details are reported before stop, because nothing after it runs.
    [[noreturn]] void fail(long start, TokenKind kind, size_t size) const
    {
        char where[48];
        std::snprintf(where, sizeof where, "row %d of %d", row, rows);
        file_reading_token_fault(file, start, where, kind, size);
        stop("%s %d", name, row);
    }
};

template <typename ReadRow>
void read_table(const fileio_path* path, const char* name, int rows, ReadRow read_row)
{
    // The empty braces initialise the FileTokens base; row stays 0 until the loop sets it.
    TableReader reader{{}, GAME_OPEN_OR_STOP(path, name, "rb"), name, 0, rows};
    // Lives until the function returns, so it spans the reading of all rows.
    const FileReading reading(name);
    for (int row = 0; row < rows; ++row) {
        // Messages count rows from 1, while the row readers index their tables from 0.
        reader.row = row + 1;
        read_row(reader, row);
    }
    sfclose(reader.file);
}

// The comparison is case-sensitive, unlike the one in weapon_token_number: "gun" does not match
// "GUN".
int16_t fire_function_of(const char* word, const char* weapon_name)
{
    for (const FireWord& entry : fire_words)
        if (std::strcmp(word, entry.word) == 0)
            return entry.function;
    file_reading_fault("\"%s\" is no fire word the game knows", game_shown_word(word).c_str());
    stop("Don't recognise fire function for weapon %s", weapon_name);
}

void read_ship(const TableReader& reader, int row)
{
    player_ship_record& ship = player_ships[row];
    ship = {};
    reader.text(ship.name, sizeof ship.name);
    for (uint32_t& value : ship.param)
        value = reader.number();
    reader.text(ship.shape, sizeof ship.shape);
    reader.text(ship.second_shape, sizeof ship.second_shape);
}

void read_weapon(const TableReader& reader, int row)
{
    // An index from 0, so 3 is the fourth value. A -1 there is kept as 0xFFFFFFFF and must be cast
    // back to int32_t when used.
    constexpr int signed_value = 3;  // w4
    weapon_record& weapon = weapon_table[row];
    weapon = {};
    reader.text(weapon.name, sizeof weapon.name);
    for (int i = 0; i < WEAPON_VALUE_COUNT; ++i)
        weapon.value[i] = i == signed_value ? static_cast<uint32_t>(reader.signed_number()) : reader.number();
    char word[fire_word_size];
    reader.word(word, sizeof word);
    weapon.fire_function = fire_function_of(word, weapon.name);
}

void read_wso(const TableReader& reader, int row)
{
    wso_record& wso = wso_table[row];
    // The file has no column for injury, so this clearing is what sets it to 0, fit; reading the
    // table again resets it too.
    wso = {};
    reader.text(wso.name, sizeof wso.name);
    reader.text(wso.second_name, sizeof wso.second_name);
    for (uint32_t& value : wso.attribute)
        value = reader.number();
}

// The numbers 1, 2, 0 give RD_CHAINED, RD_IN_DEVELOPMENT, RD_ALIENS_ONLY and RD_BONUS_C together.
// A bonus class of 4 or more adds no flag.
uint8_t research_flags(uint32_t chained, uint32_t development, uint32_t bonus_class)
{
    uint8_t flags = 0;
    if (chained)
        flags |= RD_CHAINED;
    if (development)
        flags |= RD_IN_DEVELOPMENT;
    if (development == development_aliens_only)
        flags |= RD_ALIENS_ONLY;
    if (bonus_class < bonus_class_count)
        flags |= bonus_flags[bonus_class];
    return flags;
}

// Writes straight into the campaign block, so a reading replaces these fields of the project
// there.
void read_research(const TableReader& reader, int row)
{
    const size_t record = rd_project_offset(row);
    char name[RD_NAME_SIZE];
    reader.text(name, sizeof name);
    campaign_write_text(record + RD_NAME, RD_NAME_SIZE, name);
    for (int turn = 0; turn < RD_COST_TURNS; ++turn) {
        // Widened to 64 bits first, so that a huge number cannot overflow before the range check
        // sees it.
        const int64_t cost = static_cast<int64_t>(reader.signed_number()) * research_cost_scale;
        if (cost < INT16_MIN || cost > INT16_MAX) {
            // Cost and limits are divided back to the file's own units: 327 passes as 32700, while
            // 328 would be 32800 and is refused with the range -327 to 327.
            file_reading_fault("row %d of %d: the cost %lld of turn %d is out of range (%d to %d)", reader.row,
                               reader.rows, static_cast<long long>(cost / research_cost_scale), turn + 1,
                               INT16_MIN / research_cost_scale, INT16_MAX / research_cost_scale);
            stop("%s %d", reader.name, reader.row);
        }
        // Each cost takes two bytes, so the fourth turn (turn 3) lies at RD_COST + 6.
        campaign_write_i16(record + RD_COST + 2 * static_cast<size_t>(turn), static_cast<int16_t>(cost));
    }
    uint32_t flag_numbers[research_flag_numbers];
    for (uint32_t& value : flag_numbers)
        value = reader.number();
    campaign_write_u8(record + RD_FLAGS, research_flags(flag_numbers[0], flag_numbers[1], flag_numbers[2]));
    campaign_write_i16(record + RD_NEWS, static_cast<int16_t>(reader.number()));
    char description[RD_DESCRIPTION_SIZE];
    reader.text(description, sizeof description);
    campaign_write_text(record + RD_DESCRIPTION, RD_DESCRIPTION_SIZE, description);
}

// Defines the path once and keeps it for later readings; setpaths_tidyup frees it and sets it back
// to null, after which the next call defines it anew.
void data_folder_open()
{
    if (data_path)
        return;
    data_path = fileio_define_path("", data_root);
    if (!data_path)
        GAME_CHECK_FAILED_ON(game_real_name(data_root ? data_root->folder : "").c_str(), "missing");
}
}  // namespace

// Needs language_path and data_root, which setpaths_read_ini sets. The Data path is made first
// because the crew table is read through it.
void gamedata_read_all()
{
    data_folder_open();
    read_table(language_path, ships_file, PLAYER_SHIP_COUNT, read_ship);
    read_table(language_path, weapons_file, WEAPON_COUNT, read_weapon);
    read_table(data_path, crew_file, WSO_COUNT, read_wso);
    read_table(language_path, research_file, RD_PROJECT_COUNT, read_research);
}

int32_t weapon_token_number(const char* word)
{
    for (const WeaponWord& entry : weapon_words)
        if (text_same_blind(word, entry.word))
            return entry.number;
    GAME_CHECK_FAILED_READING("\"%s\" where a weapon's word was expected", game_shown_word(word).c_str());
}
