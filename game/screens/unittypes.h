// The unit type tables that the type database screens describe: the destroyer, fighter, station,
// transport and alien types, each read once from its file of object descriptions in file order.
#pragma once

struct object_description;

enum UnitTable : int {
    UNIT_DESTROYERS = 0,
    UNIT_FIGHTERS = 1,
    UNIT_STATIONS = 2,
    UNIT_TRANSPORTS = 3,
    UNIT_ALIENS = 4,
};
constexpr int UNIT_TABLE_COUNT = 5;

// The number of types each table holds.
constexpr int DESTROYER_TYPE_COUNT = 11;
constexpr int FIGHTER_TYPE_COUNT = 13;
constexpr int STATION_TYPE_COUNT = 4;
constexpr int TRANSPORT_TYPE_COUNT = 3;
constexpr int ALIEN_TYPE_COUNT = 16;

// Each reads its table ("destroyr.dat", "fighter.dat", "sstation.dat", "transpor.dat", "aliens.dat"
// in the language folder) unless it is read; a missing file or block stops the program.
void load_destroyer_data();
void load_fighter_data();
void load_station_data();
void load_transport_data();
void load_alien_data();

// The number of types of a table, and a type by its index in file order (none outside the table or
// before the table is read).
int unit_type_count(UnitTable table);
const object_description* unit_type(UnitTable table, int index);

// Frees every table (at shut-down and between tests).
void unittypes_tidyup();
