// The campaign state block: the one little-endian record of a campaign, its field offsets and byte access.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t CAMPAIGN_STATE_SIZE = 17698;
extern uint8_t campaign_state[CAMPAIGN_STATE_SIZE];

// The block's regions in block order: offset and size. Each region starts where the one before it ends
// and the last ends at the block's end (checked below), so no region can overlap another.
constexpr size_t CS_TITLE = 0;  // text, at most 31 characters
constexpr size_t CS_TITLE_SIZE = 32;
constexpr size_t CS_CAMPAIGN_TURN = 32;            // i16
constexpr size_t CS_ALIEN_STATE = 34;              // i32: 0 no aliens, 2 arrived this turn, 1 present
constexpr size_t CS_ALIEN_ATTACKS = 38;            // i16
constexpr size_t CS_MINES_LOST = 40;               // i16
constexpr size_t CS_ALIEN_ARRIVAL_TURN = 42;       // i16
constexpr size_t CS_PIRATE_LEVEL = 44;             // i16
constexpr size_t CS_NEXT_OFFERS = 46;              // 6 mission records, slots 12 to 17
constexpr size_t CS_NEXT_PRIORITY_SLOT = 1918;     // i16
constexpr size_t CS_CURRENT_OFFERS = 1920;         // 6 mission records, slots 0 to 5
constexpr size_t CS_SELECTED_MISSION_SLOT = 3792;  // i16
constexpr size_t CS_PRIORITY_SLOT = 3794;          // i16
constexpr size_t CS_PREEMPTED_SLOT = 3796;         // i16
constexpr size_t CS_SINGLE_MISSION = 3798;         // the mission record of slot 18
constexpr size_t CS_LAST_OFFERS = 4110;            // 6 mission records, slots 6 to 11
constexpr size_t CS_SAVED_OPTION_SET = 5982;       // i16
constexpr size_t CS_SAVED_OPTION_FLAGS = 5984;     // i32
constexpr size_t CS_ARCADE_MISSION_COUNT = 5988;   // i16
constexpr size_t CS_ARCADE_MISSIONS = 5990;        // 10 mission records
constexpr size_t CS_RECON_SUCCESSES = 9110;        // i16
constexpr size_t CS_RESERVED_WORD = 9112;          // i16
constexpr size_t CS_RD_RECON_TURN = 9114;          // i16
constexpr size_t CS_EVENT_DRAWN = 9116;            // i16
constexpr size_t CS_TURN_PENDING = 9118;           // i32
constexpr size_t CS_END_STATE = 9122;              // i32
constexpr size_t CS_INNER_PLANETS = 9126;          // 4 planet records
constexpr size_t CS_OUTER_PLANETS = 9942;          // 5 outer planet records
constexpr size_t CS_MOONS = 10162;                 // 58 moon records
constexpr size_t CS_MINES = 11206;                 // 58 mine records
constexpr size_t CS_PLAYER_NAME = 11670;           // text, at most 19 characters
constexpr size_t CS_PLAYER_NAME_SIZE = 20;
constexpr size_t CS_CHEAT_SWITCH_WORD = 11690;  // i32, packed from cheat_switch_word
constexpr size_t CS_SPARE_WORD = 11694;         // i16, packed from campaign_spare_word
constexpr size_t CS_PLAYER_SHIP_TYPE = 11696;   // i16
constexpr size_t CS_WSO_INDEX = 11698;          // i16
constexpr size_t CS_WINGMAN_FLAG = 11700;       // i32
constexpr size_t CS_WINGMAN_INDEX = 11704;      // i16, -1 none
constexpr size_t CS_LOADOUT_LENGTHS = 11706;    // u8 per player ship type
constexpr size_t CS_LOADOUT_WEAPONS = 11711;    // 20 u8 per player ship type
constexpr size_t CS_SCORE_TOTAL = 11811;        // i32
constexpr size_t CS_CHATTER_FLAGS = 11815;      // 6 u8
constexpr size_t CS_HUD_LAYOUTS = 11821;        // 4 layouts x 20 slots x {type i16, value i16}
constexpr size_t CS_HUD_LAYOUT_INDEX = 12141;   // i16
constexpr size_t CS_RESEARCH_POOL = 12143;      // i16
constexpr size_t CS_RD_PROJECTS = 12145;        // 18 research projects
constexpr size_t CS_SIM_RESULT = 16573;         // copy of the flight's 180-byte result
constexpr size_t CS_SIM_RESULT_SIZE = 180;
constexpr size_t CS_CREW_INJURIES = 16753;       // i16 per crew member
constexpr size_t CS_UNUSED_AFTER_CREW = 16763;   // 2 bytes
constexpr size_t CS_NEWS_QUEUE = 16765;          // u8 news numbers, the rest 0xFF
constexpr size_t CS_UNUSED_AFTER_QUEUE = 16898;  // 2 bytes
constexpr size_t CS_NEWS_ARCHIVE = 16900;        // u8 news numbers, the rest 0xFF
constexpr size_t CS_NEWS_FLAGS = 17166;          // i32
constexpr size_t CS_NEWS_USE_COUNT = 17170;      // i32
constexpr size_t CS_GAME_ID = 17174;             // i32
constexpr size_t CS_SEED = 17178;                // i32
constexpr size_t CS_CHECKSUM = 17182;            // i32, the value 0 to 255
constexpr size_t CS_UNUSED_TAIL = 17186;         // 512 bytes

// A mission record and its fields.
constexpr int OFFER_LIST_LENGTH = 6;
constexpr int ARCADE_MISSION_LIMIT = 10;
constexpr size_t MISSION_RECORD_SIZE = 312;
constexpr size_t MR_TYPE = 0;      // i16
constexpr size_t MR_ATTACKER = 2;  // i16
constexpr size_t MR_DEFENDER = 4;  // i16
constexpr size_t MR_SPONSOR = 6;   // i16
constexpr size_t MR_LOCATION = 8;  // i16
constexpr size_t MR_SPEAKER = 10;  // text key
constexpr size_t MR_SPEAKER_SIZE = 40;
constexpr size_t MR_MESSAGE = 50;  // text key
constexpr size_t MR_MESSAGE_SIZE = 256;
constexpr size_t MR_RESULT = 306;            // i32
constexpr size_t MR_STABILITY_EFFECT = 310;  // i16
static_assert(MR_MESSAGE + MR_MESSAGE_SIZE == MR_RESULT && MR_STABILITY_EFFECT + 2 == MISSION_RECORD_SIZE,
              "the mission record's fields fill it");

// The offset of record i of a list of mission records that starts at list.
constexpr size_t mission_record_offset(size_t list, int index)
{
    return list + static_cast<size_t>(index) * MISSION_RECORD_SIZE;
}

// An inner planet record and its fields.
constexpr int INNER_PLANET_COUNT = 4;
constexpr size_t PLANET_RECORD_SIZE = 204;
constexpr size_t PL_NAME = 0;  // text, at most 7 characters
constexpr size_t PL_NAME_SIZE = 8;
constexpr size_t PL_STABILITY = 8;           // i16
constexpr size_t PL_THRESHOLD = 10;          // i16
constexpr size_t PL_CHART_MODIFIER = 12;     // i16
constexpr size_t PL_SECEDED = 14;            // i16
constexpr size_t PL_MAJOR_MINES = 16;        // i16
constexpr size_t PL_MINOR_MINES = 18;        // i16
constexpr size_t PL_STRENGTH_BONUS = 20;     // i16
constexpr size_t PL_RESERVED = 22;           // i16
constexpr size_t PL_STRENGTH_HISTORY = 24;   // i16 per turn index, -1 unset
constexpr size_t PL_STABILITY_HISTORY = 84;  // i16 per turn index, -1 unset
constexpr size_t PL_MINE_LIST = 144;         // i16 mine slots, -1 free
constexpr int PLANET_HISTORY_TURNS = 30;
constexpr int PLANET_MINE_LIST_LENGTH = 30;
static_assert(PL_STRENGTH_HISTORY + 2 * PLANET_HISTORY_TURNS == PL_STABILITY_HISTORY &&
                  PL_STABILITY_HISTORY + 2 * PLANET_HISTORY_TURNS == PL_MINE_LIST &&
                  PL_MINE_LIST + 2 * PLANET_MINE_LIST_LENGTH == PLANET_RECORD_SIZE,
              "the planet record's lists fill it");

// An outer planet record and its fields.
constexpr int OUTER_PLANET_COUNT = 5;
constexpr size_t OUTER_PLANET_SIZE = 44;
constexpr size_t OP_NAME = 0;  // text, at most 7 characters
constexpr size_t OP_NAME_SIZE = 8;
constexpr size_t OP_MOON_LIST = 8;  // i16 moon indices, -1 free
constexpr int OUTER_PLANET_MOON_LIMIT = 18;
static_assert(OP_MOON_LIST + 2 * OUTER_PLANET_MOON_LIMIT == OUTER_PLANET_SIZE, "the moon list ends the record");

// A moon record and its fields.
constexpr int MOON_COUNT = 58;
constexpr size_t MOON_RECORD_SIZE = 18;
constexpr size_t MN_NAME = 0;  // text, at most 11 characters
constexpr size_t MN_NAME_SIZE = 12;
constexpr size_t MN_OUTER_PLANET = 12;  // i16
constexpr size_t MN_MINE_SLOT = 14;     // i16: -1 none, 101 destroyed, else a mine slot
constexpr size_t MN_SITE_KIND = 16;     // i16: 1 minor, 2 major
static_assert(MN_SITE_KIND + 2 == MOON_RECORD_SIZE, "the site kind ends the record");

// A mine record and its fields.
constexpr int MINE_COUNT = 58;
constexpr size_t MINE_RECORD_SIZE = 8;
constexpr size_t MI_OWNER = 0;        // i16: -1 free slot, else an inner planet
constexpr size_t MI_SIZE = 2;         // i16: 1 minor, 2 major
constexpr size_t MI_INFESTATION = 4;  // u16, 0 clean
constexpr size_t MI_MOON = 6;         // i16

// HUD layouts: a slot is {type i16, value i16}.
constexpr int HUD_LAYOUT_COUNT = 4;
constexpr int HUD_SLOT_COUNT = 20;
constexpr size_t HUD_SLOT_SIZE = 4;
constexpr size_t HUD_TYPE = 0;
constexpr size_t HUD_VALUE = 2;

// Load-outs, crew, chatter and news.
constexpr int LOADOUT_SHIP_COUNT = 5;
constexpr int LOADOUT_WEAPON_LIMIT = 20;
constexpr int CHATTER_FLAG_COUNT = 6;
constexpr int CREW_COUNT = 5;
constexpr int NEWS_QUEUE_LIMIT = 133;
constexpr int NEWS_ARCHIVE_LIMIT = 266;
constexpr size_t CS_UNUSED_TAIL_SIZE = 512;

// A research project record and its fields.
constexpr int RD_PROJECT_COUNT = 18;
constexpr size_t RD_PROJECT_SIZE = 246;
constexpr size_t RD_NAME = 0;
constexpr size_t RD_NAME_SIZE = 25;
constexpr size_t RD_FLAGS = 25;  // u8
constexpr size_t RD_COST = 26;   // i16 per turn index
constexpr int RD_COST_TURNS = 30;
constexpr size_t RD_ALLOCATION = 86;          // i16, percent of the funding
constexpr size_t RD_PREVIOUS_REMAINING = 88;  // i16
constexpr size_t RD_REMAINING = 90;           // i16
constexpr size_t RD_PROGRESS = 92;            // u16
constexpr size_t RD_NEWS = 94;                // i16
constexpr size_t RD_DESCRIPTION = 96;
constexpr size_t RD_DESCRIPTION_SIZE = 150;
static_assert(RD_COST + 2 * RD_COST_TURNS == RD_ALLOCATION, "the allocation follows the costs");
static_assert(RD_DESCRIPTION + RD_DESCRIPTION_SIZE == RD_PROJECT_SIZE, "the description ends the record");

// Research flag bits.
constexpr uint8_t RD_ALIENS_ONLY = 0x01;
constexpr uint8_t RD_CHAINED = 0x02;
constexpr uint8_t RD_IN_DEVELOPMENT = 0x04;
constexpr uint8_t RD_BONUS_C = 0x08;
constexpr uint8_t RD_BONUS_B = 0x10;
constexpr uint8_t RD_BONUS_A = 0x20;
constexpr uint8_t RD_NO_BONUS = 0x40;
constexpr uint8_t RD_COMPLETE = 0x80;

// The regions tile the block: each ends where the next begins.
namespace campstate_layout {
struct Region {
    size_t offset;
    size_t size;
};
constexpr Region regions[] = {
    {CS_TITLE, CS_TITLE_SIZE},
    {CS_CAMPAIGN_TURN, 2},
    {CS_ALIEN_STATE, 4},
    {CS_ALIEN_ATTACKS, 2},
    {CS_MINES_LOST, 2},
    {CS_ALIEN_ARRIVAL_TURN, 2},
    {CS_PIRATE_LEVEL, 2},
    {CS_NEXT_OFFERS, OFFER_LIST_LENGTH* MISSION_RECORD_SIZE},
    {CS_NEXT_PRIORITY_SLOT, 2},
    {CS_CURRENT_OFFERS, OFFER_LIST_LENGTH* MISSION_RECORD_SIZE},
    {CS_SELECTED_MISSION_SLOT, 2},
    {CS_PRIORITY_SLOT, 2},
    {CS_PREEMPTED_SLOT, 2},
    {CS_SINGLE_MISSION, MISSION_RECORD_SIZE},
    {CS_LAST_OFFERS, OFFER_LIST_LENGTH* MISSION_RECORD_SIZE},
    {CS_SAVED_OPTION_SET, 2},
    {CS_SAVED_OPTION_FLAGS, 4},
    {CS_ARCADE_MISSION_COUNT, 2},
    {CS_ARCADE_MISSIONS, ARCADE_MISSION_LIMIT* MISSION_RECORD_SIZE},
    {CS_RECON_SUCCESSES, 2},
    {CS_RESERVED_WORD, 2},
    {CS_RD_RECON_TURN, 2},
    {CS_EVENT_DRAWN, 2},
    {CS_TURN_PENDING, 4},
    {CS_END_STATE, 4},
    {CS_INNER_PLANETS, INNER_PLANET_COUNT* PLANET_RECORD_SIZE},
    {CS_OUTER_PLANETS, OUTER_PLANET_COUNT* OUTER_PLANET_SIZE},
    {CS_MOONS, MOON_COUNT* MOON_RECORD_SIZE},
    {CS_MINES, MINE_COUNT* MINE_RECORD_SIZE},
    {CS_PLAYER_NAME, CS_PLAYER_NAME_SIZE},
    {CS_CHEAT_SWITCH_WORD, 4},
    {CS_SPARE_WORD, 2},
    {CS_PLAYER_SHIP_TYPE, 2},
    {CS_WSO_INDEX, 2},
    {CS_WINGMAN_FLAG, 4},
    {CS_WINGMAN_INDEX, 2},
    {CS_LOADOUT_LENGTHS, LOADOUT_SHIP_COUNT},
    {CS_LOADOUT_WEAPONS, LOADOUT_SHIP_COUNT* LOADOUT_WEAPON_LIMIT},
    {CS_SCORE_TOTAL, 4},
    {CS_CHATTER_FLAGS, CHATTER_FLAG_COUNT},
    {CS_HUD_LAYOUTS, HUD_LAYOUT_COUNT* HUD_SLOT_COUNT* HUD_SLOT_SIZE},
    {CS_HUD_LAYOUT_INDEX, 2},
    {CS_RESEARCH_POOL, 2},
    {CS_RD_PROJECTS, RD_PROJECT_COUNT* RD_PROJECT_SIZE},
    {CS_SIM_RESULT, CS_SIM_RESULT_SIZE},
    {CS_CREW_INJURIES, 2 * CREW_COUNT},
    {CS_UNUSED_AFTER_CREW, 2},
    {CS_NEWS_QUEUE, NEWS_QUEUE_LIMIT},
    {CS_UNUSED_AFTER_QUEUE, 2},
    {CS_NEWS_ARCHIVE, NEWS_ARCHIVE_LIMIT},
    {CS_NEWS_FLAGS, 4},
    {CS_NEWS_USE_COUNT, 4},
    {CS_GAME_ID, 4},
    {CS_SEED, 4},
    {CS_CHECKSUM, 4},
    {CS_UNUSED_TAIL, CS_UNUSED_TAIL_SIZE},
};

constexpr bool regions_tile_the_block()
{
    size_t at = 0;
    for (const Region& region : regions) {
        if (region.offset != at)
            return false;
        at += region.size;
    }
    return at == CAMPAIGN_STATE_SIZE;
}
static_assert(regions_tile_the_block(), "the regions tile the block without gap or overlap");
}  // namespace campstate_layout

// The offsets of the records: research project 0 to 17, inner planet 0 to 3, outer planet 0 to 4,
// moon 0 to 57, mine 0 to 57, HUD slot 0 to 19 of layout 0 to 3, the weapons of a player ship type.
constexpr size_t rd_project_offset(int project)
{
    return CS_RD_PROJECTS + static_cast<size_t>(project) * RD_PROJECT_SIZE;
}
constexpr size_t planet_offset(int planet)
{
    return CS_INNER_PLANETS + static_cast<size_t>(planet) * PLANET_RECORD_SIZE;
}
constexpr size_t outer_planet_offset(int planet)
{
    return CS_OUTER_PLANETS + static_cast<size_t>(planet) * OUTER_PLANET_SIZE;
}
constexpr size_t moon_offset(int moon) { return CS_MOONS + static_cast<size_t>(moon) * MOON_RECORD_SIZE; }
constexpr size_t mine_offset(int mine) { return CS_MINES + static_cast<size_t>(mine) * MINE_RECORD_SIZE; }
constexpr size_t hud_slot_offset(int layout, int slot)
{
    return CS_HUD_LAYOUTS + (static_cast<size_t>(layout) * HUD_SLOT_COUNT + static_cast<size_t>(slot)) * HUD_SLOT_SIZE;
}
constexpr size_t loadout_weapons_offset(int ship)
{
    return CS_LOADOUT_WEAPONS + static_cast<size_t>(ship) * LOADOUT_WEAPON_LIMIT;
}

// Little-endian access at a block offset.
uint8_t campaign_read_u8(size_t offset);
int16_t campaign_read_i16(size_t offset);
uint16_t campaign_read_u16(size_t offset);
int32_t campaign_read_i32(size_t offset);
void campaign_write_u8(size_t offset, uint8_t value);
void campaign_write_i16(size_t offset, int16_t value);
void campaign_write_u16(size_t offset, uint16_t value);
void campaign_write_i32(size_t offset, int32_t value);
// Copies a text into a field of size bytes: at most size - 1 characters, the rest of the field zeroed.
void campaign_write_text(size_t offset, size_t size, const char* text);
// Copies a text field of size bytes into out (size bytes): at most size - 1 characters and a NUL, even when
// the field holds no NUL (a loaded block is not trusted).
void campaign_read_text(size_t offset, size_t size, char* out);

// Run-time values that a saved campaign packs into the block.
extern int32_t cheat_switch_word;
extern int16_t campaign_spare_word;
