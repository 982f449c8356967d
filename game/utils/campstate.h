// The campaign state block: the one little-endian record of a campaign, its field offsets and byte access.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t CAMPAIGN_STATE_SIZE = 17698;
extern uint8_t campaign_state[CAMPAIGN_STATE_SIZE];

// Field offsets in the block.
constexpr size_t CS_CAMPAIGN_TURN = 32;        // i16
constexpr size_t CS_ALIEN_STATE = 34;          // i32: 0 no aliens, 2 arrived this turn, 1 present
constexpr size_t CS_ALIEN_ARRIVAL_TURN = 42;   // i16
constexpr size_t CS_SCORE_TOTAL = 11811;       // i32
constexpr size_t CS_RD_PROJECTS = 12145;       // the research projects

// A research project record and its fields.
constexpr int RD_PROJECT_COUNT = 18;
constexpr size_t RD_PROJECT_SIZE = 246;
constexpr size_t RD_NAME = 0;
constexpr size_t RD_NAME_SIZE = 25;
constexpr size_t RD_FLAGS = 25;           // u8
constexpr size_t RD_COST = 26;            // i16 per turn index
constexpr int RD_COST_TURNS = 30;
constexpr size_t RD_NEWS = 94;            // i16
constexpr size_t RD_DESCRIPTION = 96;
constexpr size_t RD_DESCRIPTION_SIZE = 150;
static_assert(RD_COST + 2 * RD_COST_TURNS <= RD_NEWS, "the costs end before the news number");
static_assert(RD_DESCRIPTION + RD_DESCRIPTION_SIZE == RD_PROJECT_SIZE, "the description ends the record");
static_assert(CS_RD_PROJECTS + RD_PROJECT_COUNT * RD_PROJECT_SIZE <= CAMPAIGN_STATE_SIZE, "projects lie in the block");

// Research flag bits.
constexpr uint8_t RD_ALIENS_ONLY = 0x01;
constexpr uint8_t RD_CHAINED = 0x02;
constexpr uint8_t RD_IN_DEVELOPMENT = 0x04;
constexpr uint8_t RD_BONUS_C = 0x08;
constexpr uint8_t RD_BONUS_B = 0x10;
constexpr uint8_t RD_BONUS_A = 0x20;
constexpr uint8_t RD_NO_BONUS = 0x40;
constexpr uint8_t RD_COMPLETE = 0x80;

// The offset of research project i's record (0 to 17).
constexpr size_t rd_project_offset(int project) { return CS_RD_PROJECTS + static_cast<size_t>(project) * RD_PROJECT_SIZE; }

// Little-endian access at a block offset.
uint8_t campaign_read_u8(size_t offset);
int16_t campaign_read_i16(size_t offset);
int32_t campaign_read_i32(size_t offset);
void campaign_write_u8(size_t offset, uint8_t value);
void campaign_write_i16(size_t offset, int16_t value);
void campaign_write_i32(size_t offset, int32_t value);
// Copies a text into a field of size bytes: at most size - 1 characters, the rest of the field zeroed.
void campaign_write_text(size_t offset, size_t size, const char* text);

// Run-time values that a saved campaign packs into the block.
extern int32_t cheat_switch_word;
extern int16_t campaign_spare_word;
