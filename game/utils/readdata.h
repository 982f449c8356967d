// Game data tables: the player ships, the weapons, the crew and the research projects, read in strict row order.
#pragma once

#include <cstdint>

constexpr int PLAYER_SHIP_COUNT = 5;
constexpr int WEAPON_COUNT = 34;
constexpr int WSO_COUNT = 5;
constexpr int SHIP_PARAMETER_COUNT = 10;
constexpr int WEAPON_VALUE_COUNT = 11;

struct player_ship_record {
    char name[21];
    uint32_t param[SHIP_PARAMETER_COUNT];  // p1 to p10 in file order; p3 is the hardpoint count
    char shape[14];
    char second_shape[14];
};

// Fire functions of a weapon.
enum FireFunction : int16_t {
    FIRE_NULL = 0,
    FIRE_ROTARY = 1,
    FIRE_SCATTER = 2,
    FIRE_GUN = 3,
    FIRE_ROCKET = 4,
    FIRE_MISSILE = 5,
    FIRE_HARPCAPT = 6,
    FIRE_DECOY = 7,
    FIRE_RECON = 8,
    FIRE_CLOAK = 9,
};

struct weapon_record {
    char name[21];
    // w1 to w11 in file order; w4 (value[3]) is signed in the file and kept as its bits; w2 (value[1])
    // is the number of hardpoints the weapon takes.
    uint32_t value[WEAPON_VALUE_COUNT];
    int16_t fire_function;
};

struct wso_record {
    char name[15];
    char second_name[10];
    uint32_t attribute[3];  // a1 to a3
    int16_t injury;         // 0 fit, -1 dead, above 0 turns still to recover; kept by the campaign
};

extern player_ship_record player_ships[PLAYER_SHIP_COUNT];
extern weapon_record weapon_table[WEAPON_COUNT];
extern wso_record wso_table[WSO_COUNT];

// Reads "upnships.dat", "weapons.dat" (language folder), "wizzos.dat" (Data folder) and "dptable.dat"
// (language folder, into the campaign block's research projects), in that order. A missing file or a
// row that does not match its reader stops the program.
void gamedata_read_all();

// Signed weapon words: "NO_WEAPON" is -1.
constexpr int32_t NO_WEAPON = -1;
// The weapon number of a weapon word (any case); any other word stops the program.
int32_t weapon_token_number(const char* word);
