// The unit type tables that the type database screens describe: the destroyer, fighter, station,
// transport and alien types, each read once from its file of object descriptions in file order.
#include "game/screens/unittypes.h"

#include "game/utils/gamecheck.h"
#include "game/utils/objdesc.h"

namespace {
// This is the width of each row in the types array, so it must stay the highest of the five counts
// (11, 13, 4, 3 and 16). A shorter table leaves the end of its row null.
constexpr int largest_table = ALIEN_TYPE_COUNT;

struct TableFile {
    const char* file;
    int count;
};
// The rows stand in the order of UnitTable, because the enum value is the index here and in both
// arrays of UnitTables.
constexpr TableFile table_files[UNIT_TABLE_COUNT] = {
    {"destroyr.dat", DESTROYER_TYPE_COUNT}, {"fighter.dat", FIGHTER_TYPE_COUNT}, {"sstation.dat", STATION_TYPE_COUNT},
    {"transpor.dat", TRANSPORT_TYPE_COUNT}, {"aliens.dat", ALIEN_TYPE_COUNT},
};

struct UnitTables {
    bool read[UNIT_TABLE_COUNT] = {};
    object_description* types[UNIT_TABLE_COUNT][largest_table] = {};
};
UnitTables tables;

bool valid_table(int table) { return table >= 0 && table < UNIT_TABLE_COUNT; }

void load_table(UnitTable table)
{
    if (tables.read[table])
        return;
    read_object_descriptions(table_files[table].file, table_files[table].count, tables.types[table]);
    tables.read[table] = true;
    // Entries that the reader left null mean that the file ran out early; with 13 fighter types,
    // indexes 0 to 12 must all be filled.
    for (int index = 0; index < table_files[table].count; ++index)
        if (!tables.types[table][index])
            GAME_CHECK_FAILED_ON(table_files[table].file, "holds fewer types than the game has of its kind");
}
}  // namespace

void load_destroyer_data() { load_table(UNIT_DESTROYERS); }

void load_fighter_data() { load_table(UNIT_FIGHTERS); }

void load_station_data() { load_table(UNIT_STATIONS); }

void load_transport_data() { load_table(UNIT_TRANSPORTS); }

void load_alien_data() { load_table(UNIT_ALIENS); }

int unit_type_count(UnitTable table) { return valid_table(table) ? table_files[table].count : 0; }

const object_description* unit_type(UnitTable table, int index)
{
    // The bound is the table's own count, not the row width, so index 4 of the stations gives null
    // although the row has 16 places.
    if (!valid_table(table) || index < 0 || index >= table_files[table].count)
        return nullptr;
    return tables.types[table][index];
}

void unittypes_tidyup()
{
    for (int table = 0; table < UNIT_TABLE_COUNT; ++table) {
        for (object_description*& type : tables.types[table]) {
            free_object_description(type);
            type = nullptr;
        }
        // Clearing the flag together with the pointers lets the next load call read the file
        // again; a flag left set would leave the table empty.
        tables.read[table] = false;
    }
}
