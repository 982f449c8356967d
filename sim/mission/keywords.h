// The mission keywords: the words of the mission generator's files, unit kinds first, then the grammar.
#pragma once

#include <cstdint>

// An index into the keyword table. 0 to 35 are the unit kinds that the forces are made of, 36 to 47
// the words of the table grammar.
enum mission_keyword : int32_t {
    MK_PD_CANNON = 0,
    MK_PD_LASER = 1,
    MK_L_CUPOLA = 2,
    MK_MOBILE_SAM = 3,
    MK_LR_SAM = 4,
    MK_ATAV = 5,
    MK_SD_MINES = 6,
    MK_DELTA = 7,
    MK_CATAPULT = 8,
    MK_ASTROFORTRESS = 9,
    MK_FLAT_TOP = 10,
    MK_ASSAULT_TRANSPORT = 11,
    MK_FREIGHTER = 12,
    MK_ONEDIN = 13,
    MK_DEFENSE_SAT1 = 14,
    MK_DEFENSE_SAT2 = 15,
    MK_SPACE_TURRET = 16,
    MK_SPACE_STATION = 17,
    MK_BLOB = 18,
    MK_HUMPER = 19,
    MK_MAGGIS = 20,
    MK_BURROWER = 21,
    MK_GOBBLER = 22,
    MK_BANGER = 23,
    MK_SPITTER = 24,
    MK_FEEDER = 25,
    MK_SLUGGER = 26,
    MK_CRAWLER = 27,
    MK_GLOWBALL = 28,
    MK_THUNDERER = 29,
    MK_SLIDER = 30,
    MK_CRYSTAL = 31,
    MK_MOTHER = 32,
    MK_GAMMA = 33,
    MK_HORNISSE = 34,
    MK_ISHIGAKI = 35,
    MK_LEVEL = 36,
    MK_END_LEVEL = 37,
    MK_TURN = 38,
    MK_LIST = 39,
    MK_WAVE = 40,
    MK_ATTACKER = 41,
    MK_DEFENDER = 42,
    MK_FORMATION = 43,
    MK_COST = 44,
    MK_CORE = 45,
    MK_ESCORT = 46,
    MK_MODIFIERS = 47,
};

constexpr int32_t MISSION_KEYWORD_COUNT = 48;
// The unit kinds that the files can name, and the alien kinds among them that arrive by date.
constexpr int32_t UNIT_KIND_COUNT = 36;
constexpr int32_t FIRST_ALIEN_KIND = MK_BLOB;
constexpr int32_t LAST_ALIEN_KIND = MK_MOTHER;

// The index 0 to 47 of the first keyword equal to the word without regard to case; -1 for an empty
// word, a word that is no keyword, or none.
int32_t missgen_keyword_index(const char* word);
// The keyword's word; "" for an index outside the table.
const char* missgen_keyword_word(int32_t keyword);

inline bool is_unit_kind(int32_t keyword) { return keyword >= 0 && keyword < UNIT_KIND_COUNT; }
inline bool is_alien_kind(int32_t kind) { return kind >= FIRST_ALIEN_KIND && kind <= LAST_ALIEN_KIND; }
