// The flight's result record: the 180 bytes the mission controller fills after a flight and a saved campaign keeps.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t SIM_RESULT_SIZE = 180;
extern uint8_t sim_result[SIM_RESULT_SIZE];

// Fields the campaign reads, by byte offset.
constexpr size_t SR_MISSION_SCORE = 8;     // i32
constexpr size_t SR_OUTCOME = 108;         // i16: 3 success, anything else failure
constexpr size_t SR_WSO_STATUS = 160;      // i16: 0 fit, -1 killed, above 0 turns injured
constexpr size_t SR_WINGMAN_STATUS = 178;  // i16, as the WSO's
static_assert(SR_WINGMAN_STATUS + 2 == SIM_RESULT_SIZE, "the wingman status ends the record");

int16_t sim_result_read_i16(size_t offset);
int32_t sim_result_read_i32(size_t offset);
void sim_result_write_i16(size_t offset, int16_t value);
void sim_result_write_i32(size_t offset, int32_t value);
